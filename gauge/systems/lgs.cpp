/*
 * Landing gear.
 *
 * The host has one gear handle (token 331) and moves its three legs (333 left main, 332 nose,
 * 334 right main; 0 up, 16383 down and locked) after its gear keys (66080 down, 66079 up). The
 * cockpit's lever is this module's own: when the pilot moves the host handle, the update
 * decides what the gear may do and sends the host the key that puts its handle where the
 * aircraft allows:
 *
 *   handle put down   hydraulic system 1 and DC power: down; otherwise the gear is sent up
 *                     again. Either way the cockpit lever is down.
 *   handle raised     on the ground: sent down again, the lever stays as it was; in the air
 *                     with system 1 and DC power: up; without them: down. In the air the lever
 *                     is up either way.
 *
 * LGS_HandleCommand remembers the position last commanded, so that each of the pilot's moves is
 * seen once. Once the legs have settled, a leg that disagrees with the lever raises its alert
 * (" L MAIN LG" and the like for a leg down with the lever up, " ... LG UNSAFE" for a leg not
 * down with the lever down); while a leg moves no alert changes. The module also lists "NORM
 * GEAR INOP" and "NW STEERING INOP" without the power they need, and drives the three green
 * gear lights and the lever's light.
 *
 * Readers: the flight warning module, the brakes, the hydraulics and the ground-proximity
 * warning take LGS_GearDownLocked; the air data takes LGS_GearLever.
 */
#include "systems/lgs.h"

#include <algorithm>

#include "core/fs.h"
#include "core/log.h"
#include "core/state.h"
#include "systems/elec.h"
#include "systems/hydr.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

int32_t LGS_LeverUp = 1;
int32_t LGS_GearLever = 0;
int32_t LGS_HandleCommand = 0;
int32_t LGS_GearInTransit = 0;
int32_t LGS_GearDownLocked = 0;
std::array<int32_t, LGS_LEG_COUNT> LGS_LegDownActive{};
std::array<int32_t, LGS_LEG_COUNT> LGS_LegUnsafeActive{};

namespace {

constexpr char kModule[] = "LGS";

// Host tokens and key events.
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenHandle = 331;
constexpr std::array<int32_t, LGS_LEG_COUNT> kTokenLeg = {333, 332, 334};
constexpr int32_t kKeyGearDown = 66080;
constexpr int32_t kKeyGearUp = 66079;

// The disagreement alerts: level 2 with the master caution, on the engine page.
constexpr uint32_t kLegAlertFlags = kAlertEnginePage | kAlertMasterCaution;
constexpr uint32_t kLegDownPhases = 0x861;
constexpr uint32_t kLegUnsafePhases = 0xFE7;
std::array<AlertRecord, LGS_LEG_COUNT> gLegDownAlerts = {{
    {u" L MAIN LG", kLegDownPhases, 0, kAlertLevelCaution2, kLegAlertFlags, nullptr, nullptr, &LGS_LegDownActive[LGS_LEFT]},
    {u" NOSE LG", kLegDownPhases, 0, kAlertLevelCaution2, kLegAlertFlags, nullptr, nullptr, &LGS_LegDownActive[LGS_NOSE]},
    {u" R MAIN LG", kLegDownPhases, 0, kAlertLevelCaution2, kLegAlertFlags, nullptr, nullptr, &LGS_LegDownActive[LGS_RIGHT]},
}};
std::array<AlertRecord, LGS_LEG_COUNT> gLegUnsafeAlerts = {{
    {u" L MAIN LG UNSAFE", kLegUnsafePhases, 0, kAlertLevelCaution2, kLegAlertFlags, nullptr, nullptr,
     &LGS_LegUnsafeActive[LGS_LEFT]},
    {u" NOSE LG UNSAFE", kLegUnsafePhases, 0, kAlertLevelCaution2, kLegAlertFlags, nullptr, nullptr,
     &LGS_LegUnsafeActive[LGS_NOSE]},
    {u" R MAIN LG UNSAFE", kLegUnsafePhases, 0, kAlertLevelCaution2, kLegAlertFlags, nullptr, nullptr,
     &LGS_LegUnsafeActive[LGS_RIGHT]},
}};

constexpr const char16_t* kNormGearText = u"NORM GEAR INOP";
constexpr const char16_t* kSteeringText = u"NW STEERING INOP";
int32_t gNormGearListed = 0;
int32_t gSteeringListed = 0;

// The legs as last read, each within 0..kGearLeverDown.
std::array<int32_t, LGS_LEG_COUNT> gLeg{};

// The lever's light: lit (1) or dark (0) with the lever while the gear moves, else off (2).
constexpr int32_t kLeverLightOff = 2;

enum LgsVar : int { VAR_LEVER = 0, VAR_LIGHT_LEFT, VAR_LIGHT_RIGHT, VAR_LIGHT_NOSE, VAR_LEVER_LIGHT, VAR_COUNT };
constexpr std::array<const char*, VAR_COUNT> kVarNames = {"XML_LGS_Lever", "XML_LGS_Light_Left", "XML_LGS_Light_Right",
                                                          "XML_LGS_Light_Nose", "XML_LGS_Lever_Light"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

// The lever and its mirror word.
void SetLeverUp(bool up) {
  LGS_LeverUp = up ? 1 : 0;
  LGS_GearLever = up ? 0 : kGearLeverDown;
}

bool GearPowered() { return HYDR_Sys1Pressure != 0 && ELEC_DcBusAnyPowered != 0; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

// The handle command is one of the two handle positions.
void HandleCommandField(PanelStateFile& file) {
  const int32_t held = LGS_HandleCommand;
  STATE_CheckedField(file, LGS_HandleCommand, 0, kGearLeverDown, kModule, "handle command");
  if (!file.reading || LGS_HandleCommand == 0 || LGS_HandleCommand == kGearLeverDown) return;
  LOG_Printf("%s: saved handle command %d is no handle position", kModule, LGS_HandleCommand);
  LGS_HandleCommand = held;
  file.rejected = true;
}

// The block's one field list. The alerts' active words are recomputed by the update (the alert
// lists are not saved); the lever, the transit word and the handle command are restored.
void LgsBlock(PanelStateFile& file) {
  STATE_CheckedField(file, LGS_LeverUp, 0, 1, kModule, "lever up");
  STATE_CheckedField(file, LGS_GearInTransit, 0, 1, kModule, "gear in transit");
  SYS_RecomputedField(file, LGS_LegDownActive[LGS_LEFT]);
  SYS_RecomputedField(file, LGS_LegDownActive[LGS_RIGHT]);
  SYS_RecomputedField(file, LGS_LegUnsafeActive[LGS_LEFT]);
  SYS_RecomputedField(file, LGS_LegDownActive[LGS_NOSE]);
  SYS_RecomputedField(file, LGS_LegUnsafeActive[LGS_NOSE]);
  SYS_RecomputedField(file, LGS_LegUnsafeActive[LGS_RIGHT]);
  HandleCommandField(file);
}

}  // namespace

void LGS_SaveState(PanelStateFile& file) { LgsBlock(file); }
void LGS_LoadState(PanelStateFile& file) {
  STATE_WholeBlock(file, LgsBlock, kModule);
  SetLeverUp(LGS_LeverUp != 0);
}

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

namespace {

void ReadLegs() {
  bool transit = false;
  bool downLocked = true;
  for (int leg = 0; leg < LGS_LEG_COUNT; ++leg) {
    const double value = std::clamp(SYS_Token(kTokenLeg[static_cast<size_t>(leg)]), 0.0, static_cast<double>(kGearLeverDown));
    gLeg[static_cast<size_t>(leg)] = static_cast<int32_t>(value);
    const int32_t position = gLeg[static_cast<size_t>(leg)];
    if (position > 0 && position < kGearLeverDown) transit = true;
    if (position != kGearLeverDown) downLocked = false;
  }
  LGS_GearInTransit = transit ? 1 : 0;
  LGS_GearDownLocked = downLocked ? 1 : 0;
}

// The pilot moved the host's handle: the key that puts it where the aircraft allows.
void FollowHandle() {
  const double handle = SYS_Token(kTokenHandle);
  if (handle == LGS_HandleCommand) return;
  if (handle == kGearLeverDown) {
    const bool lowered = GearPowered();
    FS_SendOwnKeyEvent(lowered ? kKeyGearDown : kKeyGearUp, 0);
    LGS_HandleCommand = lowered ? kGearLeverDown : 0;
    SetLeverUp(false);
    return;
  }
  if (handle != 0.0) return;  // between the two positions: wait for the handle to arrive
  LGS_HandleCommand = kGearLeverDown;
  if (SYS_Token(kTokenOnGround) != 0.0) {
    FS_SendOwnKeyEvent(kKeyGearDown, 0);  // no retraction on the ground
    return;
  }
  if (GearPowered()) {
    FS_SendOwnKeyEvent(kKeyGearUp, 0);
    LGS_HandleCommand = 0;
  } else {
    FS_SendOwnKeyEvent(kKeyGearDown, 0);
  }
  SetLeverUp(true);
}

// Disagreement between lever and legs, judged only once the legs have settled.
void Alerts() {
  if (LGS_GearInTransit != 0) return;
  for (size_t leg = 0; leg < LGS_LEG_COUNT; ++leg) {
    SYS_SetAlert(gLegDownAlerts[leg], LGS_LeverUp != 0 && gLeg[leg] > 0);
    SYS_SetAlert(gLegUnsafeAlerts[leg], LGS_LeverUp == 0 && gLeg[leg] < kGearLeverDown);
  }
}

void PublishOutputs() {
  Publish(VAR_LEVER, LGS_LeverUp != 0 ? 0 : 1);
  const bool moving = ELEC_DcBusAnyPowered != 0 && LGS_GearInTransit != 0;
  Publish(VAR_LEVER_LIGHT, moving ? (LGS_LeverUp != 0 ? 0 : 1) : kLeverLightOff);
  const bool ess = ELEC_EssBusPowered != 0;
  SYS_PublishFlag(gVarIds[VAR_LIGHT_LEFT], ess && gLeg[LGS_LEFT] == kGearLeverDown);
  SYS_PublishFlag(gVarIds[VAR_LIGHT_RIGHT], ess && gLeg[LGS_RIGHT] == kGearLeverDown);
  SYS_PublishFlag(gVarIds[VAR_LIGHT_NOSE], ess && gLeg[LGS_NOSE] == kGearLeverDown);
}

void OnUpdate() {
  ReadLegs();
  FollowHandle();
  SYS_SetStatusText(kNormGearText, gNormGearListed, !GearPowered());
  SYS_SetStatusText(kSteeringText, gSteeringListed, !(HYDR_Sys1Pressure != 0 && ELEC_DcBus1Powered != 0));
  Alerts();
  PublishOutputs();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t LGS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: SYS_RegisterNamedVars(kVarNames, gVarIds); break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    default: break;
  }
  return 0;
}
