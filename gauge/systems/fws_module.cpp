/*
 * Flight warning module.
 *
 * Runs the warning system's own logic on top of the alert service (fws.cpp):
 *
 *   - the flight phase FWS_FlightPhase, one bit of twelve, that gates every alert; each change
 *     rebuilds the alerts so that those the new phase admits are shown and chimed;
 *   - the repetitive warning aural (sound 2) and the master warning and caution lights;
 *   - the audio-inhibit switch under its guard, the passenger and cargo doors, the seat-belt and
 *     no-smoking signs with their memos;
 *   - the take-off configuration check with its test button, " LG NOT DOWN", " R MDU INOP";
 *   - the overspeed clacker (sound 118), after every message but the kill.
 *
 * The doors live in named variables ("Main_Door_Left" and the three cargo doors) that XML
 * gauges may write too: each update reads them back, and their values, not FWS_DoorBits, drive
 * the door texts and alerts. The electrical network reads the left door through
 * FWS_MainDoorLeftVar. FWS_DoorsOpen and FWS_GearNotDownActive are rows of the annunciator
 * panel's array.
 *
 * The phase machine is one chain in the order of the phase table: each step tests the phase as
 * the steps before it left it, so one update may move through several phases. Two steps look
 * only at the phase the update began in: the start step ends the chain when it moves (engines
 * that just started wait an update before the take-off steps look at them), and the shut-down
 * countdown starts with the update after the one that entered it, so that the phase holds for
 * its whole 5400 updates even when the engines still turn (a rejected take-off).
 */
#include "systems/fws.h"

#include <algorithm>
#include <cmath>

#include "core/calibration.h"
#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/units.h"
#include "display/mfdu.h"
#include "fms/fms.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/mfds.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fuel.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "systems/light.h"
#include "systems/sap.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

// The module words are defined with the alert service's, in fws.cpp.

namespace {

constexpr char kModule[] = "FWS";

// Host tokens.
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenSpeed = 61;       // kt
constexpr int32_t kTokenThrottle1 = 128;  // raw lever, calibrated by CAL_ThrustCalib
constexpr int32_t kTokenParkingBrake = 323;

// Phase thresholds: N1 in tenths of a percent, speed in knots, heights in feet.
constexpr int32_t kN1Running = 10;
constexpr int32_t kN1TakeoffPower = 800;
constexpr double kTakeoffSpeedKt = 80.0;
constexpr double kHeight400Ft = 400.0;
constexpr double kHeight1000Ft = 1000.0;
constexpr double kGoAroundHeightFt = 100.0;

// Sounds.
constexpr int32_t kSoundWarningAural = 2;
constexpr int32_t kSoundNoSmokingSwitch = 47;
constexpr int32_t kSoundSwitch = 48;
constexpr int32_t kSoundClacker = 118;
constexpr int32_t kSoundCabinChime = 120;

// Throttle above idle (raw lever units past CAL_ThrustCalib): the take-off check from
// kTakeoffThrust on, the thrust " LG NOT DOWN" at or below kGearWarningThrust.
constexpr double kTakeoffThrust = 6062.0;
constexpr double kGearWarningThrust = 5462.0;
// " LG NOT DOWN" with the flaps beyond this angle (degrees), below this radio altitude (ft).
constexpr int32_t kGearWarningFlapDeg = 23;
constexpr int32_t kGearWarningRadioAltFt = 1000;
// The take-off configuration alert for the flaps from this flap position on.
constexpr int32_t kTakeoffFlapIndexLast = 2;
// The clacker needs a maximum operating speed above this (kt).
constexpr int32_t kClackerVmaxFloorKt = 100;
// The first-officer callout of a normal take-off configuration.
constexpr int32_t kCalloutTakeoffConfigNorm = 46;
// The light test that holds the clacker.
constexpr int32_t kLightTestHoldsClacker = 2;
// The master lights are dark while the fuel module's blink phase is above this.
constexpr int32_t kBlinkDarkAbove = 8;

// ---------------------------------------------------------------------------------------------
// Alerts and texts
// ---------------------------------------------------------------------------------------------

constexpr uint32_t kCautionFlags = kAlertEnginePage | kAlertMasterCaution;
constexpr uint32_t kWarningFlags = kAlertEnginePage | kAlertMasterWarning;
constexpr uint32_t kContinuousWarningFlags = kWarningFlags | kAlertContinuousAural;

// The doors in the order the update reads them.
enum DoorIndex : int { DOOR_PAX = 0, DOOR_FWD, DOOR_AFT, DOOR_CENTER, DOOR_COUNT };
constexpr std::array<int32_t, DOOR_COUNT> kDoorBit = {FWS_DOOR_PAX, FWS_DOOR_CARGO_FWD, FWS_DOOR_CARGO_AFT,
                                                      FWS_DOOR_CARGO_CENTER};
constexpr std::array<const char16_t*, DOOR_COUNT> kDoorTexts = {u"PAX DOOR", u"FWD CARGO DOOR", u"AFT CARGO DOOR",
                                                               u"MID CARGO DOOR"};
std::array<int32_t, DOOR_COUNT> gDoorTextShown{};
std::array<int32_t, DOOR_COUNT> gDoorAlertActive{};
constexpr uint32_t kDoorPhases = 0x4C6;
std::array<AlertRecord, DOOR_COUNT> gDoorAlerts = {{
    {u" PAX DOOR", kDoorPhases, 0, kAlertLevelCaution2, kCautionFlags, nullptr, nullptr, &gDoorAlertActive[DOOR_PAX]},
    {u" FWD CARGO DOOR", kDoorPhases, 0, kAlertLevelCaution2, kCautionFlags, nullptr, nullptr, &gDoorAlertActive[DOOR_FWD]},
    {u" AFT CARGO DOOR", kDoorPhases, 0, kAlertLevelCaution2, kCautionFlags, nullptr, nullptr, &gDoorAlertActive[DOOR_AFT]},
    {u" MID CARGO DOOR", kDoorPhases, 0, kAlertLevelCaution2, kCautionFlags, nullptr, nullptr,
     &gDoorAlertActive[DOOR_CENTER]},
}};

// " LG NOT DOWN": with the flaps out (continuous aural) and with the thrust levers back.
constexpr uint32_t kGearPhases = 0x981;
int32_t gGearFlapsActive = 0;
int32_t gGearThrustActive = 0;
AlertRecord gGearFlapsAlert = {u" LG NOT DOWN", kGearPhases, 0, kAlertLevelWarning, kContinuousWarningFlags,
                               nullptr, nullptr, &gGearFlapsActive};
AlertRecord gGearThrustAlert = {u" LG NOT DOWN", kGearPhases, 0, kAlertLevelWarning, kWarningFlags,
                                nullptr, nullptr, &gGearThrustActive};

AlertRecord gMduInopAlert = {u" R MDU INOP", 0x843, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr,
                             &FWS_MduInopActive};

// The take-off configuration alerts, in the order the check tests them.
enum TakeoffItem : int { TO_FLAP = 0, TO_STAB, TO_PARK_BRK, TO_SPBK, TO_CTL_LOCK, TO_EL, TO_COUNT };
std::array<int32_t, TO_COUNT> gTakeoffActive{};
std::array<AlertRecord, TO_COUNT> gTakeoffAlerts = {{
    {u" T-O CONFIG FLAP", 0xC0F, 0, kAlertLevelWarning, kContinuousWarningFlags, nullptr, nullptr, &gTakeoffActive[TO_FLAP]},
    {u" T-O CONFIG STAB", 0xC0F, 0, kAlertLevelWarning, kContinuousWarningFlags, nullptr, nullptr, &gTakeoffActive[TO_STAB]},
    {u" T-O CONFIG PARK BRK", 0xC0E, 0, kAlertLevelWarning, kContinuousWarningFlags, nullptr, nullptr,
     &gTakeoffActive[TO_PARK_BRK]},
    {u" T-O CONFIG SPBK", 0xC0E, 0, kAlertLevelWarning, kContinuousWarningFlags, nullptr, nullptr, &gTakeoffActive[TO_SPBK]},
    {u" T-O CONFIG CTL LOCK", 0xC0E, 0, kAlertLevelWarning, kContinuousWarningFlags, nullptr, nullptr,
     &gTakeoffActive[TO_CTL_LOCK]},
    {u" T-O CONFIG EL", 0xC0E, 0, kAlertLevelWarning, kContinuousWarningFlags, nullptr, nullptr, &gTakeoffActive[TO_EL]},
}};

constexpr const char16_t* kTakeoffNormMemo = u" T-O CONFIG NORM";
constexpr const char16_t* kSeatBeltMemo = u" SEAT BELT ON";
constexpr const char16_t* kNoSmokingMemo = u" NO SMKG ON";
int32_t gSeatBeltMemoShown = 0;
int32_t gNoSmokingMemoShown = 0;

// Field 8 of the block: kept as read, 0 from start.
int32_t gReservedWord = 0;
// The door fields of the block (0/1 each, in the block's order passenger, forward, aft,
// centre): filled from the door variables before a save, turned into FWS_DoorBits after a load.
std::array<int32_t, DOOR_COUNT> gDoorFields{};

// ---------------------------------------------------------------------------------------------
// Named variables
// ---------------------------------------------------------------------------------------------

enum FwsVar : int {
  VAR_MCL = 0,
  VAR_MWL,
  VAR_INH_SWITCH,
  VAR_INH_GUARD,
  VAR_INH_LIGHT,
  VAR_DOOR_PAX,
  VAR_DOOR_FWD,
  VAR_DOOR_AFT,
  VAR_DOOR_CENTER,
  VAR_SEATBELT,
  VAR_NOSMOKING,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "FWS_MCL",         "FWS_MWL",        "XML_FWS_Switch_INH_Audio", "XML_FWS_Switch_INH_Audio_Lock",
    "XML_FWS_Light_INH_Audio", "Main_Door_Left", "Main_Cargo_Fwd", "Main_Cargo_Aft",
    "Main_Cargo_Center", "XML_PAX_SEATBELT", "XML_PAX_NOSMKNG"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();
constexpr std::array<int, DOOR_COUNT> kDoorVar = {VAR_DOOR_PAX, VAR_DOOR_FWD, VAR_DOOR_AFT, VAR_DOOR_CENTER};

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

// A door variable as an XML gauge left it: anything but 0 is open, a value that is not finite
// too (as the electrical network reads it).
bool DoorOpen(int door) {
  const int32_t id = gVarIds[static_cast<size_t>(kDoorVar[static_cast<size_t>(door)])];
  if (id < 0) return false;
  const double value = FS_GetNamedVar(id);
  return !std::isfinite(value) || value != 0.0;
}

bool LongBody() { return FMS_AircraftVariant == 2; }

// The master lights' requests. The warning light follows the master-warning bit alone: after
// the push only the continuous aural of an alert may go on, the light is out.
bool MasterWarningRequested() { return (FWS_WarningFlags & kAlertMasterWarning) != 0; }
bool MasterCautionRequested() { return FWS_CautionFlags > 0; }

void PublishStateVars() {
  SYS_PublishFlag(gVarIds[VAR_MCL], MasterCautionRequested());
  SYS_PublishFlag(gVarIds[VAR_MWL], MasterWarningRequested());
  Publish(VAR_INH_SWITCH, FWS_AudioInhibit);
  Publish(VAR_INH_GUARD, FWS_AudioInhibitGuard);
  Publish(VAR_SEATBELT, FWS_SeatBeltSign);
  Publish(VAR_NOSMOKING, FWS_NoSmokingSign);
  for (int door = 0; door < DOOR_COUNT; ++door) {
    SYS_PublishFlag(gVarIds[static_cast<size_t>(kDoorVar[static_cast<size_t>(door)])],
                    (FWS_DoorBits & kDoorBit[static_cast<size_t>(door)]) != 0);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

// The phase is one of the twelve phase bits.
void PhaseField(PanelStateFile& file) {
  const uint32_t held = FWS_FlightPhase;
  STATE_Field(file, FWS_FlightPhase);
  if (!file.reading) return;
  const uint32_t phase = FWS_FlightPhase;
  if (phase != 0 && phase <= FWS_PHASE_ENGINE_SHUTDOWN && (phase & (phase - 1)) == 0) return;
  LOG_Printf("%s: saved flight phase %u is no phase", kModule, phase);
  FWS_FlightPhase = held;
  file.rejected = true;
}

// The master requests are recomputed from the listed alerts once the load is settled.
void MasterFlagField(PanelStateFile& file, uint32_t flags) { SYS_RecomputedField(file, static_cast<int32_t>(flags)); }

void FlagField(PanelStateFile& file, int32_t& flag, const char* field) {
  STATE_CheckedField(file, flag, 0, 1, kModule, field);
}

// The block's one field list (17 words).
void FwsBlock(PanelStateFile& file) {
  PhaseField(file);
  STATE_CheckedField(file, FWS_ShutdownTimer, 0, kFwsShutdownUpdates, kModule, "shut-down timer");
  MasterFlagField(file, FWS_WarningFlags);
  MasterFlagField(file, FWS_CautionFlags);
  STATE_CheckedField(file, FWS_AlertPage, 0, kActiveAlertCapacity, kModule, "alert page");
  STATE_CheckedField(file, FWS_StatusPage, 0, kStatusTextCapacity, kModule, "status page");
  FlagField(file, FWS_MduUnpowered, "MDU unpowered");
  STATE_Field(file, gReservedWord);
  SYS_AlertWordField(file, gMduInopAlert, kModule, "R MDU INOP");
  FlagField(file, FWS_SeatBeltSign, "seat-belt sign");
  STATE_CheckedField(file, FWS_NoSmokingSign, 0, 2, kModule, "no-smoking sign");
  FlagField(file, gDoorFields[DOOR_PAX], "passenger door");
  FlagField(file, gDoorFields[DOOR_FWD], "forward cargo door");
  FlagField(file, gDoorFields[DOOR_AFT], "aft cargo door");
  FlagField(file, gDoorFields[DOOR_CENTER], "centre cargo door");
  FlagField(file, FWS_AudioInhibit, "audio inhibit");
  FlagField(file, FWS_AudioInhibitGuard, "audio-inhibit guard");
}

}  // namespace

void FWS_SaveState(PanelStateFile& file) {
  for (int door = 0; door < DOOR_COUNT; ++door) gDoorFields[static_cast<size_t>(door)] = DoorOpen(door) ? 1 : 0;
  FwsBlock(file);
}

void FWS_LoadState(PanelStateFile& file) {
  for (int door = 0; door < DOOR_COUNT; ++door) {
    gDoorFields[static_cast<size_t>(door)] = (FWS_DoorBits & kDoorBit[static_cast<size_t>(door)]) != 0 ? 1 : 0;
  }
  STATE_WholeBlock(file, FwsBlock, kModule);
  FWS_DoorBits = 0;
  for (int door = 0; door < DOOR_COUNT; ++door) {
    if (gDoorFields[static_cast<size_t>(door)] != 0) FWS_DoorBits |= kDoorBit[static_cast<size_t>(door)];
  }
}

// ---------------------------------------------------------------------------------------------
// Flight phase
// ---------------------------------------------------------------------------------------------

namespace {

// What the phase machine reads, taken once per update.
struct PhaseInputs {
  int32_t n1;         // engine 1, tenths of a percent
  double speedKt;     // host token 61
  double heightFt;    // above the ground
  bool onGround;
  bool reverser;      // either engine
};

void EnterPhase(uint32_t phase) {
  FWS_FlightPhase = phase;
  FWS_RebuildAlerts(1);
}

// The shut-down phase with its countdown; after an engine shut-down (not after a rejected
// take-off) the STATUS page is selected once.
void EnterShutdown(bool selectStatus) {
  FWS_ShutdownTimer = kFwsShutdownUpdates;
  EnterPhase(FWS_PHASE_ENGINE_SHUTDOWN);
  if (selectStatus && MFDS_StatusSelected == 0) MFDS_StatusButton(nullptr, 0);
}

bool InPhase(std::initializer_list<uint32_t> phases) {
  return std::find(phases.begin(), phases.end(), FWS_FlightPhase) != phases.end();
}

// The chain, in the order of the phase table; see the head of this file.
void RunPhaseMachine(const PhaseInputs& in) {
  const uint32_t startPhase = FWS_FlightPhase;
  if (FWS_FlightPhase == FWS_PHASE_BEFORE_START) {
    const uint32_t before = FWS_FlightPhase;
    if (in.n1 >= kN1Running) EnterPhase(FWS_PHASE_ENGINES_RUNNING);
    if (!in.onGround) EnterPhase(FWS_PHASE_UP_TO_400FT);
    if (FWS_FlightPhase != before) return;
  }
  if (FWS_FlightPhase == FWS_PHASE_ENGINES_RUNNING && in.n1 >= kN1TakeoffPower) EnterPhase(FWS_PHASE_TAKEOFF_POWER);
  if (InPhase({FWS_PHASE_ENGINES_RUNNING, FWS_PHASE_TAKEOFF_POWER})) {
    if (in.speedKt >= kTakeoffSpeedKt) {
      EnterPhase(FWS_FlightPhase << 1);
    } else if (in.reverser) {
      EnterPhase(FWS_PHASE_BELOW_80KT_GROUND);
    } else if (in.n1 <= kN1Running) {
      EnterShutdown(true);
    } else if (!in.onGround) {
      EnterPhase(FWS_PHASE_UP_TO_400FT);
    }
  }
  if (FWS_FlightPhase == FWS_PHASE_TAKEOFF_ROLL_80KT) {
    if (!in.onGround) {
      EnterPhase(FWS_PHASE_UP_TO_400FT);
    } else if (in.reverser) {
      EnterShutdown(false);
    } else if (in.n1 <= kN1Running) {
      EnterShutdown(true);
    }
  }
  if (InPhase({FWS_PHASE_UP_TO_400FT, FWS_PHASE_UP_TO_1000FT, FWS_PHASE_ABOVE_1000FT, FWS_PHASE_BELOW_1000FT})) {
    const double h = in.heightFt;
    switch (FWS_FlightPhase) {
      case FWS_PHASE_UP_TO_400FT: if (h > kHeight400Ft) EnterPhase(FWS_PHASE_UP_TO_1000FT); break;
      case FWS_PHASE_UP_TO_1000FT: if (h > kHeight1000Ft) EnterPhase(FWS_PHASE_ABOVE_1000FT); break;
      case FWS_PHASE_ABOVE_1000FT: if (h < kHeight1000Ft) EnterPhase(FWS_PHASE_BELOW_1000FT); break;
      default: if (h < kHeight400Ft) EnterPhase(FWS_PHASE_BELOW_400FT); break;
    }
    if (in.onGround) EnterPhase(FWS_PHASE_LANDING_ROLL);
  }
  if (FWS_FlightPhase == FWS_PHASE_BELOW_400FT && in.onGround) EnterPhase(FWS_PHASE_LANDING_ROLL);
  if (FWS_FlightPhase == FWS_PHASE_LANDING_ROLL) {
    if (in.speedKt < kTakeoffSpeedKt) {
      EnterPhase(FWS_PHASE_BELOW_80KT_GROUND);
    } else if (in.heightFt > kGoAroundHeightFt) {
      EnterPhase(FWS_PHASE_UP_TO_400FT);  // touch and go
    }
  }
  if (FWS_FlightPhase == FWS_PHASE_BELOW_80KT_GROUND) {
    if (in.n1 <= kN1Running) {
      EnterShutdown(true);
    } else if (!in.onGround) {
      EnterPhase(FWS_PHASE_UP_TO_400FT);
    }
  }
  if (startPhase == FWS_PHASE_ENGINE_SHUTDOWN && FWS_FlightPhase == FWS_PHASE_ENGINE_SHUTDOWN) {
    if (FWS_ShutdownTimer > 0 && in.n1 <= kN1Running) {
      --FWS_ShutdownTimer;
    } else {
      EnterPhase(FWS_PHASE_BEFORE_START);
    }
    if (!in.onGround) EnterPhase(FWS_PHASE_UP_TO_400FT);
  }
}

// ---------------------------------------------------------------------------------------------
// Aural, lights, doors, signs
// ---------------------------------------------------------------------------------------------

void UpdateWarningAural() {
  const bool wanted = FWS_WarningFlags != 0 && ELEC_AcPowerOnline != 0;
  const bool playing = SND_IsPlaying(kSoundWarningAural) != 0;
  if (wanted && !playing) SND_Play(kSoundWarningAural, 1);
  if (!wanted && playing) SND_Stop(kSoundWarningAural, 1);
}

void UpdateMasterLights() {
  const bool powered = ELEC_DcBus2Powered != 0 || ELEC_Dc1OrAcPowered != 0;
  const bool lit = powered && FUEL_BlinkPhase <= kBlinkDarkAbove;
  SYS_PublishFlag(gVarIds[VAR_MWL], lit && MasterWarningRequested());
  SYS_PublishFlag(gVarIds[VAR_MCL], lit && MasterCautionRequested());
}

void UpdateDoors() {
  if (!LongBody()) {
    Publish(VAR_DOOR_FWD, 0.0);
    Publish(VAR_DOOR_AFT, 0.0);
    FWS_DoorBits &= ~(FWS_DOOR_CARGO_FWD | FWS_DOOR_CARGO_AFT);
  }
  const bool parked = SYS_Token(kTokenParkingBrake) != 0.0;
  for (size_t door = 0; door < DOOR_COUNT; ++door) {
    const bool open = DoorOpen(static_cast<int>(door));
    SYS_SetStatusText(kDoorTexts[door], gDoorTextShown[door], open);
    SYS_SetAlert(gDoorAlerts[door], open && !parked);
  }
  FWS_DoorsOpen = std::any_of(gDoorTextShown.begin(), gDoorTextShown.end(), [](int32_t s) { return s != 0; }) ? 1 : 0;
}

// A sign's memo follows its condition; each change sounds the cabin chime once.
void SetSignMemo(const char16_t* memo, int32_t& shown, bool wanted) {
  const int32_t before = shown;
  SYS_SetMemo(memo, shown, wanted);
  if (shown != before) SND_Play(kSoundCabinChime, 0);
}

void UpdateSigns() {
  SetSignMemo(kSeatBeltMemo, gSeatBeltMemoShown, FWS_SeatBeltSign != 0);
  const bool noSmoking = FWS_NoSmokingSign == 2 || (FWS_NoSmokingSign == 1 && LGS_GearDownLocked != 0);
  SetSignMemo(kNoSmokingMemo, gNoSmokingMemoShown, noSmoking);
}

double ThrottleAboveIdle() { return SYS_Token(kTokenThrottle1) - static_cast<double>(CAL_ThrustCalib); }

void UpdateGearNotDown() {
  const int32_t radioAlt = ADS_RadioAltitude[0];
  const bool low = radioAlt == kNoValue || radioAlt < kGearWarningRadioAltFt;
  const bool warn = low && LGS_GearDownLocked == 0;
  const bool flaps = HYDR_FlapAngle > kGearWarningFlapDeg;
  SYS_SetAlert(gGearFlapsAlert, warn && flaps);
  SYS_SetAlert(gGearThrustAlert, warn && !flaps && ThrottleAboveIdle() <= kGearWarningThrust);
  FWS_GearNotDownActive = (gGearFlapsActive != 0 || gGearThrustActive != 0) ? 1 : 0;
}

// An overspeed on either side: its airspeed above its maximum operating speed. An airspeed
// without a value is never an overspeed.
bool Overspeed() {
  for (const AirDataRecord& side : ADS_AirData) {
    if (side.Ias != kNoValue && side.Ias / 10 > side.Vmax) return true;
  }
  return false;
}

void UpdateClacker() {
  const bool armed = ELEC_EssBusPowered != 0 && AFCAS_SlewWord == 0 && ADS_AirData[0].Vmax > kClackerVmaxFloorKt;
  const bool playing = SND_IsPlaying(kSoundClacker) != 0;
  if (armed && Overspeed()) {
    if (!playing) SND_Play(kSoundClacker, 1);
    return;
  }
  if (playing && LIGHT_AnnunciatorTest < kLightTestHoldsClacker) SND_Stop(kSoundClacker, 1);
}

void OnUpdate() {
  const bool onGround = SYS_Token(kTokenOnGround) != 0.0;
  if (AFCAS_SlewWord == 0) {
    const PhaseInputs in = {ENG_N1[0].value, SYS_Token(kTokenSpeed), ADS_HeightAboveGround, onGround,
                            ENG_Epr[0].reverserDeployed != 0 || ENG_Epr[1].reverserDeployed != 0};
    RunPhaseMachine(in);
  }
  UpdateWarningAural();
  UpdateMasterLights();
  UpdateDoors();
  UpdateSigns();
  FWS_CheckTakeoffConfig(0);
  SYS_PublishFlag(gVarIds[VAR_INH_LIGHT], ELEC_EssBusPowered != 0 && FWS_AudioInhibit != 0);
  UpdateGearNotDown();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Take-off configuration and the MDU alert
// ---------------------------------------------------------------------------------------------

// A condition that holds counts for the result whether its alert was raised now or before, so
// that the test button never calls a configuration normal while one of its alerts stands.
int32_t FWS_CheckTakeoffConfig(int32_t test) {
  if (FWS_TakeoffNormMemoTimer > 0) --FWS_TakeoffNormMemoTimer;
  if (FWS_TakeoffNormMemoTimer == 0) SYS_SetMemo(kTakeoffNormMemo, FWS_TakeoffNormMemoShown, false);

  const bool onGround = SYS_Token(kTokenOnGround) != 0.0;
  const bool active = onGround && (test == 1 || ThrottleAboveIdle() >= kTakeoffThrust);
  if (!active) {
    if (FWS_TakeoffCheckHold > 0) {
      --FWS_TakeoffCheckHold;
      return 0;
    }
    for (AlertRecord& alert : gTakeoffAlerts) SYS_SetAlert(alert, false);
    return 0;
  }
  std::array<bool, TO_COUNT> holds{};
  holds[TO_FLAP] = HYDR_FlapIndex[0] > kTakeoffFlapIndexLast;
  holds[TO_STAB] = HYDR_StabTrim < HYDR_TakeoffBand[0] || HYDR_StabTrim > HYDR_TakeoffBand[1];
  holds[TO_PARK_BRK] = test == 0 && SYS_Token(kTokenParkingBrake) > 0.0;
  holds[TO_SPBK] = HYDR_SpeedBrakePosition > 0;
  holds[TO_CTL_LOCK] = HYDR_ControlLock != 0;
  holds[TO_EL] = HYDR_SystemWords[0][HYDR_W_ELEVATOR] == 0 || HYDR_SystemWords[1][HYDR_W_ELEVATOR] == 0;
  int32_t result = 0;
  for (size_t i = 0; i < TO_COUNT; ++i) {
    SYS_SetAlert(gTakeoffAlerts[i], holds[i]);
    if (holds[i]) result = 1;
  }
  return result;
}

void FWS_UpdateMduInopAlert() {
  if (ELEC_AcPowerOnline == 0 && ELEC_AcBus2Powered == 0) {
    FWS_MduUnpowered = 1;
    return;
  }
  FWS_MduUnpowered = 0;
  SYS_SetAlert(gMduInopAlert, ELEC_AcBus2Powered == 0);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t FWS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("FWS install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      FWS_MainDoorLeftVar = gVarIds[VAR_DOOR_PAX];
      PublishStateVars();
      break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    case PANEL_SERVICE_STATE_LOADED: PublishStateVars(); break;
    default: break;
  }
  // The clacker follows every message but the kill, after which nothing may play.
  if (message != PANEL_SERVICE_PRE_KILL) UpdateClacker();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse commands
// ---------------------------------------------------------------------------------------------

namespace {

int32_t ToggleDoor(int door) {
  const int var = kDoorVar[static_cast<size_t>(door)];
  const int32_t bit = kDoorBit[static_cast<size_t>(door)];
  const bool open = !DoorOpen(door);
  FWS_DoorBits = open ? (FWS_DoorBits | bit) : (FWS_DoorBits & ~bit);
  SYS_PublishFlag(gVarIds[static_cast<size_t>(var)], open);
  return 1;
}

}  // namespace

int32_t FWS_ToggleDoorLeft(MousePoint*, uint32_t) { return ToggleDoor(DOOR_PAX); }
int32_t FWS_ToggleCargoFwd(MousePoint*, uint32_t) { return ToggleDoor(DOOR_FWD); }
int32_t FWS_ToggleCargoCenter(MousePoint*, uint32_t) { return ToggleDoor(DOOR_CENTER); }
int32_t FWS_ToggleCargoAft(MousePoint*, uint32_t) { return ToggleDoor(DOOR_AFT); }

int32_t FWS_SeatBeltSwitch(MousePoint*, uint32_t) {
  SYS_Toggle(FWS_SeatBeltSign);
  Publish(VAR_SEATBELT, FWS_SeatBeltSign);
  SND_Play(kSoundSwitch, 0);
  return 1;
}

int32_t FWS_NoSmokingSwitch(MousePoint*, uint32_t mouseFlags) {
  if (SYS_MultiPositionClick(FWS_NoSmokingSign, 0, 2, mouseFlags)) SND_Play(kSoundNoSmokingSwitch, 0);
  Publish(VAR_NOSMOKING, FWS_NoSmokingSign);
  return 1;
}

int32_t FWS_TakeoffConfigTest(MousePoint*, uint32_t) {
  FWS_TakeoffNormMemoTimer = kFwsTakeoffNormUpdates;
  FWS_TakeoffCheckHold = kFwsTakeoffHoldUpdates;
  const bool normal = FWS_CheckTakeoffConfig(1) == 0;
  if (normal && FWS_TakeoffNormMemoShown == 0) AFCAS_RequestFoCallout(kCalloutTakeoffConfigNorm);
  SYS_SetMemo(kTakeoffNormMemo, FWS_TakeoffNormMemoShown, normal);
  return 1;
}

int32_t FWS_AudioInhibitSwitch(MousePoint*, uint32_t mouseFlags) {
  if (SYS_GuardedSwitchClick(FWS_AudioInhibitGuard, FWS_AudioInhibit, mouseFlags) == SYS_GUARDED_GUARD) {
    SND_Play(kSoundSwitch, 0);
  }
  Publish(VAR_INH_SWITCH, FWS_AudioInhibit);
  Publish(VAR_INH_GUARD, FWS_AudioInhibitGuard);
  return 1;
}
