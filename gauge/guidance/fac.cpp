/*
 * Flight augmentation computer panel.
 *
 * Seven push switches and a selector, in two sides:
 *
 *   side 1, AC bus 1:  377 AT1, 379 YD1, 381 STAB1, 383 RUD MAN, 384 rudder limiter HI/LO
 *   side 2, AC bus 2:  378 AT2, 380 YD2, 382 STAB2
 *
 * On every update each powered side turns its switches into engaged channels: FAC_At1Engaged,
 * FAC_Yd1Engaged and FAC_TrimChannels[0] on side 1, the same on side 2. An autothrottle switch
 * pushed in while its side's inertial reference is off engages nothing and counts as a fault of
 * that side: " AUTOTHROTTLE 1" or " AUTOTHROTTLE 2", or " AUTOTHROTTLE 1 AND 2" alone when both
 * sides have one. A switch's light is lit while the switch is released; an unpowered side is dark
 * and engages nothing.
 *
 * The rudder limiter (side 1) hands the flight controls a rudder travel limit: full travel (HI)
 * up to 199.9 kt of side 1's indicated airspeed and limited travel (LO) above, with the selector
 * following. With RUD MAN pushed in the selector decides instead, its HI and LO lights show it
 * and the memo " RUD LMTR MANUAL" is listed.
 *
 * The autothrottle text of the mode annunciations follows the engaged channels: "AT1" or "AT2"
 * with one channel, "AT" with both.
 *
 * The module's block of the saved state is the engaged words and the limit, the autothrottle
 * switches with the alerts' shown words (recomputed, so not restored), then the other switches
 * and the selector: 68 bytes.
 */
#include "guidance/fac.h"

#include "core/fs.h"
#include "core/log.h"
#include "core/state.h"
#include "core/units.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/isdu.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

std::array<int32_t, FAC_SWITCH_COUNT> FAC_Switch{};
int32_t FAC_At1Engaged = 0;
int32_t FAC_At2Engaged = 0;
int32_t FAC_Yd1Engaged = 0;
int32_t FAC_Yd2Engaged = 0;
std::array<int32_t, 2> FAC_TrimChannels{};
int32_t FAC_RudderLimit = kFacRudderFull;
int32_t FAC_RudderHiSelected = 1;
int32_t FAC_MemoShown = 0;

namespace {

constexpr const char* kModule = "FAC";
constexpr const char16_t* kRudderMemo = u" RUD LMTR MANUAL";
// Side 1's indicated airspeed (tenths of a knot) above which the rudder travel is limited.
constexpr int32_t kRudderLimitIasTenths = 1999;

enum FacVar : int {
  VAR_SWITCH_FIRST = 0,  // in FacSwitch order
  VAR_LIGHT_AT1 = VAR_SWITCH_FIRST + FAC_SWITCH_COUNT,
  VAR_LIGHT_AT2,
  VAR_LIGHT_YD1,
  VAR_LIGHT_YD2,
  VAR_LIGHT_STAB1,
  VAR_LIGHT_STAB2,
  VAR_LIGHT_RUD_MAN,
  VAR_LIGHT_RUD_HI,
  VAR_LIGHT_RUD_LO,
  VAR_FAULT_AT1,
  VAR_FAULT_AT2,
  VAR_COUNT
};

constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_FAC_Switch_AT1",   "XML_FAC_Switch_AT2",   "XML_FAC_Switch_YD1",     "XML_FAC_Switch_YD2",
    "XML_FAC_Switch_STAB1", "XML_FAC_Switch_STAB2", "XML_FAC_Switch_RUD_MAN", "XML_FAC_Light_AT1",
    "XML_FAC_Light_AT2",    "XML_FAC_Light_YD1",    "XML_FAC_Light_YD2",      "XML_FAC_Light_STAB1",
    "XML_FAC_Light_STAB2",  "XML_FAC_Light_RUD_MAN", "XML_FAC_Light_RUD_HI",  "XML_FAC_Light_RUD_LO",
    "XML_FAC_Fault_AT1",    "XML_FAC_Fault_AT2",
};

std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

// The autothrottle alerts: one per side, and one for both that replaces them.
enum FacAlert : int { ALERT_AT1 = 0, ALERT_AT2, ALERT_BOTH, ALERT_COUNT };
std::array<int32_t, ALERT_COUNT> gAlertActive{};
std::array<AlertRecord, ALERT_COUNT> gAlerts = {{
    {u" AUTOTHROTTLE 1", 0x843, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr, &gAlertActive[ALERT_AT1]},
    {u" AUTOTHROTTLE 2", 0x843, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr, &gAlertActive[ALERT_AT2]},
    {u" AUTOTHROTTLE 1 AND 2", 0xCE7, 0, kAlertLevelCaution2, kAlertEnginePage | kAlertMasterCaution, nullptr,
     nullptr, &gAlertActive[ALERT_BOTH]},
}};

// One side of the panel: its bus, switches, channels, lights, inertial reference and alert.
struct FacSide {
  const int32_t* acBus;
  FacSwitch at, yd, stab;
  int32_t* atEngaged;
  int32_t* ydEngaged;
  int32_t* trimEngaged;
  FacVar atLight, ydLight, stabLight, faultLight;
  size_t irsSide;
  FacAlert alert;
};
const std::array<FacSide, 2> kSides = {{
    {&ELEC_AcBus1Powered, FAC_SW_AT1, FAC_SW_YD1, FAC_SW_STAB1, &FAC_At1Engaged, &FAC_Yd1Engaged,
     &FAC_TrimChannels[0], VAR_LIGHT_AT1, VAR_LIGHT_YD1, VAR_LIGHT_STAB1, VAR_FAULT_AT1, 0, ALERT_AT1},
    {&ELEC_AcBus2Powered, FAC_SW_AT2, FAC_SW_YD2, FAC_SW_STAB2, &FAC_At2Engaged, &FAC_Yd2Engaged,
     &FAC_TrimChannels[1], VAR_LIGHT_AT2, VAR_LIGHT_YD2, VAR_LIGHT_STAB2, VAR_FAULT_AT2, 1, ALERT_AT2},
}};

void PublishFlag(FacVar var, bool on) { SYS_PublishFlag(gVarIds[static_cast<size_t>(var)], on); }

void PublishSwitches() {
  for (int s = 0; s < FAC_SWITCH_COUNT; ++s) {
    FS_SetNamedVar(gVarIds[VAR_SWITCH_FIRST + s], FAC_Switch[static_cast<size_t>(s)]);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

void Flag(PanelStateFile& file, int32_t& word, const char* field) {
  STATE_CheckedField(file, word, 0, 1, kModule, field);
}

// The rudder limit: full or limited travel, nothing in between.
void RudderLimitField(PanelStateFile& file) {
  int32_t loaded = FAC_RudderLimit;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  if (loaded != kFacRudderFull && loaded != kFacRudderLimited) {
    LOG_Printf("%s: saved rudder limit %d is neither %d nor %d, kept %d", kModule, loaded, kFacRudderFull,
               kFacRudderLimited, FAC_RudderLimit);
    file.rejected = true;
    return;
  }
  FAC_RudderLimit = loaded;
}

// The block's one field list.
void FacBlock(PanelStateFile& file) {
  Flag(file, FAC_At1Engaged, "AT1 engaged");
  Flag(file, FAC_At2Engaged, "AT2 engaged");
  Flag(file, FAC_Yd1Engaged, "YD1 engaged");
  Flag(file, FAC_Yd2Engaged, "YD2 engaged");
  Flag(file, FAC_TrimChannels[0], "STAB1 engaged");
  Flag(file, FAC_TrimChannels[1], "STAB2 engaged");
  RudderLimitField(file);
  Flag(file, FAC_Switch[FAC_SW_AT1], "AT1 switch");
  Flag(file, FAC_Switch[FAC_SW_AT2], "AT2 switch");
  SYS_RecomputedField(file, gAlerts[ALERT_AT1].shown);
  SYS_RecomputedField(file, gAlerts[ALERT_AT2].shown);
  Flag(file, FAC_Switch[FAC_SW_YD1], "YD1 switch");
  Flag(file, FAC_Switch[FAC_SW_YD2], "YD2 switch");
  Flag(file, FAC_Switch[FAC_SW_STAB1], "STAB1 switch");
  Flag(file, FAC_Switch[FAC_SW_STAB2], "STAB2 switch");
  Flag(file, FAC_Switch[FAC_SW_RUD_MAN], "RUD MAN switch");
  Flag(file, FAC_RudderHiSelected, "rudder selector");
}

}  // namespace

void FAC_SaveState(PanelStateFile& file) { FacBlock(file); }
void FAC_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, FacBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Update
// ---------------------------------------------------------------------------------------------

namespace {

// One side's channels and lights; true when its autothrottle switch is in with no inertial
// output behind it.
bool UpdateSide(const FacSide& side) {
  const auto& sw = FAC_Switch;
  bool powered = *side.acBus != 0;
  bool noInertial = IRS_SideWords[side.irsSide][IRS_STATE] == IRS_STATE_OFF;
  bool fault = powered && sw[side.at] != 0 && noInertial;
  *side.atEngaged = powered && sw[side.at] != 0 && !noInertial ? 1 : 0;
  *side.ydEngaged = powered && sw[side.yd] != 0 ? 1 : 0;
  *side.trimEngaged = powered && sw[side.stab] != 0 ? 1 : 0;
  PublishFlag(side.atLight, powered && sw[side.at] == 0);
  PublishFlag(side.ydLight, powered && sw[side.yd] == 0);
  PublishFlag(side.stabLight, powered && sw[side.stab] == 0);
  PublishFlag(side.faultLight, powered && (gAlertActive[side.alert] != 0 || gAlertActive[ALERT_BOTH] != 0));
  return fault;
}

// The rudder limiter on side 1's bus: with RUD MAN in the selector sets the limit; with it out
// the airspeed does and moves the selector. A speed the air data does not give moves nothing.
void UpdateRudderLimiter() {
  bool powered = ELEC_AcBus1Powered != 0;
  bool manual = powered && FAC_Switch[FAC_SW_RUD_MAN] != 0;
  if (powered && !manual) {
    int32_t ias = ADS_AirData[0].Ias;
    if (ias != kNoValue) FAC_RudderHiSelected = ias > kRudderLimitIasTenths ? 0 : 1;
  }
  FAC_RudderLimit = !powered || FAC_RudderHiSelected != 0 ? kFacRudderFull : kFacRudderLimited;
  SYS_SetMemo(kRudderMemo, FAC_MemoShown, manual);
  PublishFlag(VAR_LIGHT_RUD_MAN, manual);
  PublishFlag(VAR_LIGHT_RUD_HI, manual && FAC_RudderHiSelected != 0);
  PublishFlag(VAR_LIGHT_RUD_LO, manual && FAC_RudderHiSelected == 0);
}

// Both sides' faults raise the common alert alone; otherwise each side's its own.
void UpdateAlerts(bool side1Fault, bool side2Fault) {
  bool both = side1Fault && side2Fault;
  if (both) {
    SYS_SetAlert(gAlerts[ALERT_AT1], false);
    SYS_SetAlert(gAlerts[ALERT_AT2], false);
    SYS_SetAlert(gAlerts[ALERT_BOTH], true);
    return;
  }
  SYS_SetAlert(gAlerts[ALERT_BOTH], false);
  SYS_SetAlert(gAlerts[ALERT_AT1], side1Fault);
  SYS_SetAlert(gAlerts[ALERT_AT2], side2Fault);
}

// The autothrottle field of the mode annunciations names the engaged channels.
void UpdateFmaText() {
  const auto& text = AFCAS_FmaFields[kFmaAutothrottleField].text;
  size_t length = std::u16string_view(text.data(), text.size()).find(u'\0');
  if (length == 0) return;
  int32_t channels = FAC_At1Engaged + 2 * FAC_At2Engaged;
  if (channels == 1 && length == 2) AFCAS_SetFmaText(kFmaAutothrottleField, u"AT1");
  if (channels == 2 && length == 2) AFCAS_SetFmaText(kFmaAutothrottleField, u"AT2");
  if (channels == 3 && length == 3) AFCAS_SetFmaText(kFmaAutothrottleField, u"AT");
}

void FAC_Update() {
  bool side1Fault = UpdateSide(kSides[0]);
  UpdateRudderLimiter();
  bool side2Fault = UpdateSide(kSides[1]);
  UpdateAlerts(side1Fault, side2Fault);
  UpdateFmaText();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t FAC_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("FAC install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      PublishSwitches();
      break;
    case PANEL_SERVICE_PRE_UPDATE: FAC_Update(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishSwitches(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

namespace {

// A push switch moves on any click and shows its new position at once.
int32_t Push(FacSwitch flag) {
  SYS_Toggle(FAC_Switch[flag]);
  FS_SetNamedVar(gVarIds[static_cast<size_t>(VAR_SWITCH_FIRST) + flag], FAC_Switch[flag]);
  return 1;
}

}  // namespace

int32_t FAC_At1Switch(MousePoint*, uint32_t) { return Push(FAC_SW_AT1); }
int32_t FAC_At2Switch(MousePoint*, uint32_t) { return Push(FAC_SW_AT2); }
int32_t FAC_Yd1Switch(MousePoint*, uint32_t) { return Push(FAC_SW_YD1); }
int32_t FAC_Yd2Switch(MousePoint*, uint32_t) { return Push(FAC_SW_YD2); }
int32_t FAC_Stab1Switch(MousePoint*, uint32_t) { return Push(FAC_SW_STAB1); }
int32_t FAC_Stab2Switch(MousePoint*, uint32_t) { return Push(FAC_SW_STAB2); }
int32_t FAC_RudManSwitch(MousePoint*, uint32_t) { return Push(FAC_SW_RUD_MAN); }

int32_t FAC_RudderSelector(MousePoint*, uint32_t) {
  SYS_Toggle(FAC_RudderHiSelected);
  return 1;
}
