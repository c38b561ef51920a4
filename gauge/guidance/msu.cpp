/*
 * IRS mode select unit.
 *
 * One knob per IRS side. Turning it out of OFF starts the side's alignment: the alignment timer
 * from the settings ("irs.val": the quick time, or the "REAL" time from the latitude), the DC
 * test timer, the position the aircraft stands at (to notice a move), a cleared ISDU entry and
 * the position tolerance of a first alignment. NAV and ATT are chosen on the knob at any time;
 * the side goes to them when its alignment ends (the IRS step, guidance/isdu.cpp). Turning NAV
 * back to ALIGN realigns with half the time and the tighter tolerance; ALIGN back to OFF clears
 * the side. When a side's power comes back with its knob out of OFF it aligns again.
 *
 * Lights, on the essential bus: ALIGN while aligning, flashing with the fuel system's blink while
 * the side has ISDU status codes; ON DC during the power-up DC test or while the aircraft runs
 * on battery; the left DC FAIL while a battery is below 25.5 V. The FAULT lights and the right
 * DC FAIL light are registered and never lit. The module has no saved block: the knobs are the
 * IRS records' mode words, saved with the air-data block together with the alignment start
 * positions.
 */
#include "guidance/msu.h"

#include <span>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "systems/elec.h"
#include "systems/fuel.h"
#include "systems/system_common.h"

std::array<int32_t, kIrsSides> MSU_AlignLat{};
std::array<int32_t, kIrsSides> MSU_AlignLon{};

namespace {

constexpr int32_t kSoundRotary = 47;
// A start-up pop-up bit the draw step clears; it is never set at start.
constexpr uint32_t kStartupWindowMsu = 0x10;
// The battery level below which DC FAIL lights, tenths of a volt.
constexpr int32_t kDcFailBelowLevel = 255;

// ---------------------------------------------------------------------------------------------
// Named variables, in registration order
// ---------------------------------------------------------------------------------------------

enum MsuVar : int {
  VAR_SWITCH_L = 0,
  VAR_SWITCH_R,
  VAR_ALIGN_L,
  VAR_ON_DC_L,
  VAR_DC_FAIL_L,
  VAR_FAULT_L,  // registered, never written
  VAR_ALIGN_R,
  VAR_ON_DC_R,
  VAR_DC_FAIL_R,  // registered, never written
  VAR_FAULT_R,    // registered, never written
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_Switch_MSU_L",         "XML_Switch_MSU_R",          "XML_Light_MSU_L_ALIGN",
    "XML_Light_MSU_L_ON_DC",    "XML_Light_MSU_L_DC_FAIL",   "XML_Light_MSU_L_FAULT",
    "XML_Light_MSU_R_ALIGN",    "XML_Light_MSU_R_ON_DC",     "XML_Light_MSU_R_DC_FAIL",
    "XML_Light_MSU_R_FAULT",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

constexpr std::array<MsuVar, kIrsSides> kSwitchVars = {VAR_SWITCH_L, VAR_SWITCH_R};
constexpr std::array<MsuVar, kIrsSides> kAlignVars = {VAR_ALIGN_L, VAR_ALIGN_R};
constexpr std::array<MsuVar, kIrsSides> kOnDcVars = {VAR_ON_DC_L, VAR_ON_DC_R};

void Publish(MsuVar var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

bool ValidSide(int side) { return side >= 0 && side < kIrsSides; }

void PublishKnob(int side) {
  Publish(kSwitchVars[static_cast<size_t>(side)], IRS_SideWords[static_cast<size_t>(side)][IRS_MODE]);
}

// An alignment begins: its timer, the DC test, where the aircraft stands, the ISDU entry.
void BeginAlignment(int side, bool realign) {
  IRS_StartAlignment(side, IRS_AlignmentTicks(realign));
  MSU_AlignLat[static_cast<size_t>(side)] = IRS_HostPosition.lat8;
  MSU_AlignLon[static_cast<size_t>(side)] = IRS_HostPosition.lon8;
  ISDU_BeginAlignment(realign ? kIsduToleranceRealign : kIsduToleranceAlign);
}


}  // namespace

void MSU_AlignFields(PanelStateFile& file) {
  for (int32_t& lat : MSU_AlignLat) STATE_Field(file, lat);
  for (int32_t& lon : MSU_AlignLon) STATE_Field(file, lon);
}

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

void MSU_ResumeAlignment(int side) {
  if (!ValidSide(side)) return;
  BeginAlignment(side, false);
}

void MSU_PublishLights() {
  const bool batteryLow = ELEC_BatteryLevel[0] < kDcFailBelowLevel || ELEC_BatteryLevel[1] < kDcFailBelowLevel;
  if (ELEC_EssBusPowered == 0) {
    for (int side = 0; side < kIrsSides; ++side) {
      Publish(kAlignVars[static_cast<size_t>(side)], 0.0);
      Publish(kOnDcVars[static_cast<size_t>(side)], 0.0);
    }
    SYS_PublishFlag(gVarIds[VAR_DC_FAIL_L], IRS_SideWords[0][IRS_STATE] <= IRS_STATE_OFF && batteryLow);
    return;
  }
  for (int side = 0; side < kIrsSides; ++side) {
    const size_t s = static_cast<size_t>(side);
    const IrsRecord& record = IRS_SideWords[s];
    const bool align = ISDU_StatusCount[s] > 0 ? FUEL_BlinkPhase < kBlinkPhaseLitBelow : record[IRS_ALIGN_TIMER] > 0;
    const bool onDc = record[IRS_STATE] != IRS_STATE_OFF && (record[IRS_DC_TEST_TIMER] > 0 || ELEC_BatteryDischarging != 0);
    SYS_PublishFlag(gVarIds[static_cast<size_t>(kAlignVars[s])], align);
    SYS_PublishFlag(gVarIds[static_cast<size_t>(kOnDcVars[s])], onDc);
  }
  SYS_PublishFlag(gVarIds[VAR_DC_FAIL_L], batteryLow);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t MSU_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("MSU install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      break;
    case PANEL_SERVICE_PRE_DRAW:
      FS_StartupWindowFlags &= ~kStartupWindowMsu;
      MSU_PublishLights();
      break;
    case PANEL_SERVICE_STATE_LOADED:
      PublishKnob(0);
      PublishKnob(1);
      MSU_PublishLights();
      break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

namespace {

// One position change of a knob: from a mode, with a button, to a mode, and what else it does.
struct KnobStep {
  int32_t from;
  uint32_t button;
  int32_t to;
  void (*then)(int side);
};

void FirstAlignment(int side) { BeginAlignment(side, false); }
void SwitchOff(int side) {
  IRS_ClearSide(side);
  ISDU_ForgetPosition();
}
void Realign(int side) {
  SwitchOff(side);
  BeginAlignment(side, true);
}

constexpr KnobStep kForwardSteps[] = {
    {IRS_MODE_OFF, MOUSE_LEFTSINGLE, IRS_MODE_ALIGN, FirstAlignment},
    {IRS_MODE_ALIGN, MOUSE_LEFTSINGLE, IRS_MODE_NAV, nullptr},
    {IRS_MODE_NAV, MOUSE_RIGHTSINGLE, IRS_MODE_ATT, nullptr},
};
constexpr KnobStep kBackSteps[] = {
    {IRS_MODE_ALIGN, MOUSE_LEFTSINGLE, IRS_MODE_OFF, SwitchOff},
    {IRS_MODE_NAV, MOUSE_RIGHTSINGLE, IRS_MODE_ALIGN, Realign},
    {IRS_MODE_ATT, MOUSE_LEFTSINGLE, IRS_MODE_NAV, nullptr},
};

// Turns a side's knob by the step its mode and the button allow; any other click does nothing.
int32_t TurnKnob(int side, uint32_t mouseFlags, std::span<const KnobStep> steps) {
  if (!ValidSide(side)) return 1;
  const int32_t mode = IRS_SideWords[static_cast<size_t>(side)][IRS_MODE];
  for (const KnobStep& step : steps) {
    if (step.from != mode || (mouseFlags & step.button) == 0) continue;
    IRS_SetMode(side, step.to);
    if (step.then != nullptr) step.then(side);
    SND_Play(kSoundRotary, 0);
    break;
  }
  PublishKnob(side);
  return 1;
}

}  // namespace

int32_t MSU_KnobForward(int side, uint32_t mouseFlags) { return TurnKnob(side, mouseFlags, kForwardSteps); }
int32_t MSU_KnobBack(int side, uint32_t mouseFlags) { return TurnKnob(side, mouseFlags, kBackSteps); }

int32_t MSU_Knob1Forward(MousePoint*, uint32_t mouseFlags) { return MSU_KnobForward(0, mouseFlags); }
int32_t MSU_Knob1Back(MousePoint*, uint32_t mouseFlags) { return MSU_KnobBack(0, mouseFlags); }
int32_t MSU_Knob2Forward(MousePoint*, uint32_t mouseFlags) { return MSU_KnobForward(1, mouseFlags); }
int32_t MSU_Knob2Back(MousePoint*, uint32_t mouseFlags) { return MSU_KnobBack(1, mouseFlags); }
