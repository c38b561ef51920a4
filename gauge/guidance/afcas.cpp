/*
 * Autoflight: engagement, lateral and vertical modes.
 *
 * The autoflight keeps which flight director or autopilot is engaged, on which side, and the
 * lateral, vertical, speed and thrust modes with their armed modes. Every change of mode goes
 * through a transition routine that takes a small command number:
 *
 *   AFCAS_SetApState        1..10  FD1/FD2 on and off, AP1/AP2 on and off, both autopilots
 *   AFCAS_SetLateralMode    1..27  HDG hold and select, the heading knob, NAV, V/L, LOC, LAND 2
 *   AFCAS_SetVerticalMode   1..43  V/S, ALT, LVL/CHG, the altitude knob and VS wheel, G/S, GA,
 *                                  PROF
 *
 * A transition writes the mode word, the annunciation fields (afcas_fma.cpp), the windows, the
 * controller targets of the control laws, the first-officer callout and the mode alerts, and
 * publishes the panel's lights and windows. Transitions call each other (vertical from lateral,
 * engagement from both) and always finish within the call.
 *
 * Armed modes are monitors run at the start of each guidance pass: V/L and LOC test the beam
 * (AFCAS_CheckBeamCapture), G/S the glideslope; NAV and PROF belong to the guidance.
 *
 * Mode words: the high nibble is the family (lateral 0x1 HDG hold, 0x2 HDG select, 0x3 NAV,
 * 0x4 V/L, 0x5 LOC and LAND; vertical 0x1 V/S, 0x2 ALT, 0x3 LVL/CHG, 0x4 PROF, 0x5 take-off,
 * 0x6 G/S, 0x7 go-around), the low nibble the phase. A degraded mode flashes amber and raises
 * " AFCAS MODE" (once, while it is not active); an altitude deviation raises " ALTITUDE".
 *
 * The saved block (2502 bytes) holds the controllers, the state block of 870 bytes with the
 * windows and fields, and the indices that rebuild the armed monitors, the followed receiver
 * and the field colours. An index the block does not know loads as none (colour white); a
 * block that is short, or that holds a mode word or a selection the mode logic never writes,
 * changes nothing.
 */
#include "guidance/afcas.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <span>

#include "cdu/cdu_engine.h"
#include "core/fs.h"
#include "core/ic.h"
#include "core/log.h"
#include "core/state.h"
#include "core/units.h"
#include "display/du.h"
#include "fms/fms.h"
#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "guidance/ads.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module words
// ---------------------------------------------------------------------------------------------

int32_t AFCAS_SlewWord = 0;
// Indexes the text table in WriteApState, so the numbering matters: 0 is off, then FD2, FD1, AP2,
// AP1 and the two dual states. Tests such as "not above FD1" rely on the flight directors sorting
// below the autopilots.
int32_t AFCAS_ApState = 0;
int32_t AFCAS_StateWord = 0;
int32_t AFCAS_LateralMode = 0;
int32_t AFCAS_VerticalMode = 0;
int32_t AFCAS_SpeedMode = 0;
int32_t AFCAS_ThrustMode = 0;
// 1 while nothing or a flight director is engaged, 0 once WriteApState engages an autopilot state.
int32_t AFCAS_ServoLink = 1;
int32_t AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_NONE;
int32_t AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
int32_t AFCAS_NavReceiver = AFCAS_RECEIVER_NONE;
int32_t AFCAS_ReceiverIndex = 0;
// A selection survives mode changes until a transition writes the marker back. While HDG select is
// not the active family this word holds the preselection that lateral command 3 later takes over.
int32_t AFCAS_HdgSelect = kAfcasNoSelection;
int32_t AFCAS_HdgBug = -1;
std::array<char16_t, 4> AFCAS_HdgBugText{};
// Sense of the commanded turn: 1 or -1 as the heading knob was turned, 0 for no forced sense. Most
// lateral transitions return it to 0 so that an old turn order does not carry into the new mode.
int32_t AFCAS_TurnDirection = 0;
int32_t AFCAS_AltSel = 10000;
int32_t AFCAS_SelectedAltitudeFlags = 0;
int32_t AFCAS_HoldAltitude = 10000;
std::array<char16_t, 4> AFCAS_HoldAltitudeText{};
int32_t AFCAS_VsSel = kAfcasNoSelection;
// The sign is the reverse of the vertical speed: -1 stands for a climb to the selected altitude
// and 1 for a descent. At 8000 ft with 10000 ft selected the value wanted is -1.
int32_t AFCAS_VerticalDirection = -1;
// Set by vertical command 41. AFCAS_SetVerticalMode zeroes it before it runs a command, so the
// next vertical command, even a click of the altitude knob, cancels the arming.
int32_t AFCAS_ImmDescentArmed = 0;
int32_t AFCAS_DecelState = 0;
int32_t AFCAS_ImmDescentVs = -1000;
int32_t AFCAS_IasTarget = 200;
int32_t AFCAS_MachTarget = kAfcasNoSelection;
// Chooses between the IAS and Mach forms of a speed command wherever a vertical transition sets
// the speed from the window, for example 14 for IAS and 16 for Mach.
int32_t AFCAS_MachSelected = 0;
int32_t AFCAS_ProfileMach = 0;
int32_t AFCAS_SpeedCommand = 0;
int32_t AFCAS_SpeedReapply = 0;
int32_t AFCAS_ThrustCommand = 0;
int32_t AFCAS_ThrustReapply = 0;
int32_t AFCAS_ThrustEngaged = 0;
int32_t AFCAS_TakeoffThrustLimit = 0;
// Word 0 belongs to the lateral mode and word 1 to the vertical mode. The mode alert goes up when
// either is set and comes down through AFCAS_ClearModeAlert when both are 0, so write the flag
// before calling the raise or clear routine.
std::array<int32_t, 2> AFCAS_ModeAlertFlags{};
int32_t AFCAS_AltitudeAlertTimer = 0;
int32_t AFCAS_FramePhase = 0;
int32_t AFCAS_SlowDivider = 0;
int32_t AFCAS_LastTick = 0;
int16_t AFCAS_HostPaused = 0;
int32_t AFCAS_CruiseRaiseDelay = 5;
int32_t AFCAS_TrimNoseUpCount = 0;
int32_t AFCAS_TrimNoseDownCount = 0;
int32_t AFCAS_DisconnectHeld = 0;
int32_t AFCAS_FirstInstall = 1;
int32_t AFCAS_ThrottleCommand = 20000;
float AFCAS_RangeToAltitude = 0.0f;
// Mixed contents: most words are switch positions, but the two flight-path words hold the bits of
// a float and must be read through AFCAS_SwitchFloat. The saved block stores these words in
// another order, given by kSwitchOrder.
std::array<int32_t, kAfcasSwitchWordCount> AFCAS_SwitchWords = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
// An alias, not a copy: writing through this name changes the switch word, which is then saved
// with the others.
int32_t& AFCAS_SpdSource = AFCAS_SwitchWords[AFCAS_SW_SPD_SOURCE];
int32_t& AFCAS_BankSelect = AFCAS_SwitchWords[AFCAS_SW_BANK_SELECT];
float AFCAS_BankAngle = 0.0f;
float AFCAS_BankCommand = 0.0f;
float AFCAS_FdPitchCommand = 0.0f;
float AFCAS_CourseInterceptGain = 0.0f;
float AFCAS_GsGainBase = 0.15f;
float AFCAS_TrackInterceptGain = 10.0f;
int16_t AFCAS_RudderServoCommand = 0;
int32_t AFCAS_IlsLandFlag = 0;
int32_t AFCAS_CaptureFlag = 0;
int32_t AFCAS_RolloutFlag = 0;
float AFCAS_RunwayAlignHeading = 0.0f;
// Rows are found by the AFCAS_CTL_ indices and filled by position, so a row or member inserted in
// the middle shifts the meaning of what follows. The gains here are start values; some transitions
// overwrite them, as AFCAS_SetLateralMode does with the roll gain.
std::array<AfcasController, kAfcasControllerCount> AFCAS_Controllers = {{
    {-2000, 0, 0, 0, 0, 0, 0, 0, 0.25f, -16384, 16384, 0, 1, 0, 0, {}, 0, 0.5f, 5},
    {6000, 0.005f, 0, 0, 0, 0, 0, 0, 0.05f, -16384, 16384, 0, 1, 0, 0, {}, 0, -1, -1},
    {30, 0.1f, 0, 0, 0, 0, 0, 0, 0, -16384, 16384, 0, 0, 0, 0, {}, 0, -1, -1},
    {25, 0.02f, 10, 0, 0, 0, 0, 0, 0, -16384, 16384, 0, 0, 0, 500, {}, 0, -1, -1},
    {30, 0.1f, 0, 0, 0, 0, 0, 0, 0, -16384, 16384, 0, 0, 0, 0, {}, 0, -1, -1},
    {2, 0, 0, 0, 0, 0, 0, 0, 0, -25, 25, 0, 0, 0, 0, {}, 25, -1, -1},
    {0.01f, 50, 0, 0, 0, 0, 0, 0, 0, -25, 25, 0, 0, 0, 0, {}, 0, -1, -1},
    {30, 0.1f, 0, 0, 0, 0, 0, 0, 0, -25, 25, 0, 0, 0, 0, {}, 0, -1, -1},
    {0.0005f, 0.2f, 0, 0, 0, 0, 0, 0, 50, -1, 1, 0, 0, 0, 0, {}, 0, -1, -1},
    {0.002f, 0.5f, 0, 0, 0, 0, 0, 0, 300, -25, 15, 0, 0, 0, 0, {}, 0, 0.5f, 500},
    {0.15f, 0.01f, 250, 0, 0, 0, 0, 0, 0, -5, 7.5f, 0, 0, 0, 5, {}, 0, -1, -1},
    {2, 0.5f, 0, 0, 0, 0, 0, 0, 7.5f, -25, 15, 0, 0, 0, 0, {}, 0, -1, -1},
    {-0.3f, 15, 50, 0, 0, 0, 0, 0, 12.5f, -5000, 5000, 0, 0, 0, 0, {}, 10, -1, -1},
    {-0.3f, 15, 50, 0, 0, 0, 0, 0, 20, -5000, 5000, 0, 0, 0, 0, {}, 20, -1, -1},
    {0.01f, 25, 20, 0, 0, 0, 0, 0, 2.5f, 100, 200, 0, 0, 0, 25, {}, 5, -1, -1},
    {0.01f, 10, 20, 0, 0, 0, 0, 0, 2.5f, 100, 200, 0, 0, 0, 50, {}, 10, -1, -1},
    {0.0005f, 0.2f, 0, 0, 0, 0, 0, 0, 50, -1, 1, 0, 0, 0, 0, {}, 0, -1, 1},
    {500, 0.01f, 0, 0, 0, 0, 0, 0, 0, 0, 16384, 0, 0, 0, 0, {}, 0, -1, -1},
    {2, 0.1f, 0.5f, 0, 0, 0, 0, 0, 0, 0, 16384, 0, 0, 0, 0, {}, 0, -1, -1},
}};
// Shares storage with the command slot of the EPR throttle controller, so a write here is at once
// the controller's command and is saved and restored with that controller.
float& AFCAS_EprCommand = AFCAS_Controllers[AFCAS_CTL_EPR_THROTTLE].Auxiliary;
int16_t AFCAS_AileronServoCommand = 0;
int16_t AFCAS_ElevatorServoCommand = 0;
int32_t AFCAS_ThrustRating = AFCAS_RATING_NONE;
int32_t AFCAS_EprLimit = 0;
int32_t AFCAS_EprCeiling = 0;
int32_t AFCAS_ManualEpr = 169;
int32_t AFCAS_FlexTemperature = 40;
int32_t AFCAS_EprTargetShown = 0;
// Not simulated yet: tests set them.
int32_t AFCAS_RatingMarkerShown = 0;
int32_t AFCAS_AtsEprActive = 0;
std::array<int32_t, 4> AFCAS_AlertIndicators{};
int32_t AFCAS_AltitudeAlertIndicator = 0;
std::array<int32_t, 4> AFCAS_SupervisionIndicators{};
std::array<FmaField, kFmaFieldCount> AFCAS_FmaFields{};
int32_t AFCAS_FmaChanged = 0;
int32_t AFCAS_FoCalloutRequest = 0;
std::array<char16_t, 4> AFCAS_HdgWindowText{};
std::array<char16_t, 6> AFCAS_VsWindowText{};
std::array<char16_t, 6> AFCAS_AltWindowText{};
int32_t AFCAS_SpeedTarget = 0;
std::array<char16_t, 4> AFCAS_SpeedTargetText{};

int32_t AFCAS_RememberedVerticalMode = 0;
int32_t AFCAS_RememberedVsSel = 0;
float AFCAS_RememberedSpeedTarget = 0.0f;
int32_t AFCAS_ConstraintAltitude = 0;
int32_t AFCAS_SpeedDeviationThreshold = 0;
int32_t AFCAS_AltAlertLatched = 0;
int32_t AFCAS_DescentSpeedState = 0;
int32_t AFCAS_SpeedLimitAdvised = 0;
int32_t AFCAS_PreviousProfileMach = 0;
int32_t AFCAS_TakeoffSpeedRecorded = 0;
std::array<char16_t, 4> AFCAS_ThrustRatingText{};
int32_t AFCAS_ThrustRatingRefresh = 0;

// A variable that cannot be found and a value that is not finite both read as 0, so callers can
// compute without checks but cannot tell a missing value from a real zero.
double AFCAS_HostToken(int32_t tokenId) {
  HostVarRecord* record = FS_HostVar(tokenId);
  if (record == nullptr) return 0.0;
  double value = FS_RefreshVar(record)->value;
  return std::isfinite(value) ? value : 0.0;
}

namespace {

constexpr char kModule[] = "AFCAS";

// The alert records; each active word is set by the alert service while the alert shows.
AlertRecord gModeAlert = {u" AFCAS MODE", 0x843, 0, kAlertLevelCaution1, kAlertEnginePage,
                          nullptr, nullptr, &AFCAS_AlertIndicators[AFCAS_ALERT_MODE]};
// Unlike the other three records this one also lights the master caution. Its active word stands
// apart from the array of alert indicators and is saved as a field of its own.
AlertRecord gAltitudeAlert = {u" ALTITUDE", 0x8C1, 0, kAlertLevelCaution2, kAlertEnginePage | kAlertMasterCaution,
                              nullptr, nullptr, &AFCAS_AltitudeAlertIndicator};
AlertRecord gTargetAlert = {u" AFCAS TARGET", 0x843, 0, kAlertLevelCaution1, kAlertEnginePage,
                            nullptr, nullptr, &AFCAS_AlertIndicators[AFCAS_ALERT_TARGET]};
AlertRecord gSpeedAlert = {u" AFCAS SPEED", 0x883, 0, kAlertLevelCaution1, kAlertEnginePage,
                           nullptr, nullptr, &AFCAS_AlertIndicators[AFCAS_ALERT_SPEED]};

// Words the block keeps for the guidance and control laws: remembered before a capture, the
// guidance work area and the words the control laws own, held and saved as they are.
std::array<uint8_t, 260> gGuidanceWork{};
// The saved block carries the first two words; the third has no place in it.
std::array<int32_t, 3> gGuidanceWords{};   // offsets 48 and 408 of the state block, and one spare
std::array<uint8_t, 32> gRatingTables{};  // four table references and four EPR values
std::array<int32_t, 4> gReservedWords{};  // state block 762, 766, 846, and the entry-14 word

constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenMach = 64;        // 1/20480 Mach: x 3.2 / 65536
// A raw 256 is 1 m/s, which TokenVerticalSpeed turns into 60 x 3.28095, about 197 ft/min.
constexpr int32_t kTokenVerticalSpeed = 65;  // 1/256 m/s
constexpr int32_t kTokenAltitude = 73;    // metres
constexpr int32_t kTokenHeading = 81;     // degrees
constexpr int32_t kTokenIas = 61;         // kt

constexpr double kFeetPerMetre = 3.28095;
// Check of the scale: a raw 20480 x 3.2 / 65536 gives exactly Mach 1.0.
constexpr double kMachPerToken = 3.2 / 65536.0;
constexpr int32_t kFmsApproachRecordOffset = 14;  // the FMS approach pseudo-record after the N records
// Indices above the record count are still legal up to this margin, because pseudo-records such as
// the FMS approach sit behind the normal ones. Index checks therefore use the count plus this
// margin and the real capacity together.
constexpr int32_t kSpareNavRecords = 255;
constexpr int32_t kArcRecordRadiusWord = 8;      // tenths of a NM
constexpr int32_t kArcRecordDirectionWord = 4;   // 2 right, else left
constexpr int32_t kArcRecordCentreWord = 10;     // the navaid record the arc turns about
// Added to the computed turn lead of a straight beam, so capture starts half a mile before the
// bare turn geometry asks for it. The arc intercept does not use it.
constexpr float kLeadMarginNm = 0.5f;
constexpr float kOnBeamDeg = 0.5f;

double HostToken(int32_t tokenId) { return AFCAS_HostToken(tokenId); }

// A missing token reads as 0 and so counts as airborne; the value must be exactly 1 to count as on
// the ground.
bool Airborne() { return HostToken(kTokenOnGround) != 1.0; }

// The current heading in whole degrees 0..359 (token 81).
int32_t CurrentHeading() {
  // fmod keeps the sign of its argument, so a heading of -0.5 stays negative and needs the 360
  // added, which gives 359.5 and then 359 after the cut.
  double h = std::fmod(HostToken(kTokenHeading), 360.0);
  if (h < 0.0) h += 360.0;
  int32_t whole = static_cast<int32_t>(h);
  // Adding 360 to a tiny negative number can round to exactly 360.0, which would be an invalid
  // heading; it becomes 0.
  return whole > 359 ? 0 : whole;
}

// A vertical speed in ft/min cut to whole hundreds towards zero, within what a word holds.
int32_t CutToHundreds(double fpm) {
  if (!std::isfinite(fpm)) return 0;
  // The limit must come before the conversion, since converting a float beyond the integer range
  // is undefined.
  fpm = std::clamp(fpm, -1.0e6, 1.0e6);
  // The cut goes towards zero for both signs: 1870 becomes 1800 and -1250 becomes -1200, not
  // -1300.
  return static_cast<int32_t>(fpm / 100.0) * 100;
}

// The host's vertical speed in ft/min (token 65).
double TokenVerticalSpeed() { return HostToken(kTokenVerticalSpeed) * 60.0 * kFeetPerMetre / 256.0; }

// The active side, as an index of the per-side records.
size_t Side() { return AFCAS_StateWord == 1 ? 1 : 0; }

// A word of the active side's air-data record, or `fallback` while the side computes none.
double AirData(int32_t AirDataRecord::*word, double fallback) {
  // The word is passed as a pointer to member, so one routine serves altitude, vertical speed and
  // speed. The side is looked up at each call and follows an engagement change at once.
  int32_t value = ADS_AirData[Side()].*word;
  return value == kNoValue ? fallback : value;
}

// The active side's altitude (ft), vertical speed (ft/min) and IAS (kt); the host's own values
// while the side's air data gives none.
double CurrentAltitude() { return AirData(&AirDataRecord::Altitude, HostToken(kTokenAltitude) * kFeetPerMetre); }
double CurrentVerticalSpeed() { return AirData(&AirDataRecord::VerticalSpeed, TokenVerticalSpeed()); }
// The air-data word is in tenths of a knot, so the host's knots are multiplied by 10 first to make
// both sources pass through the same division.
double CurrentIas() { return AirData(&AirDataRecord::Ias, HostToken(kTokenIas) * 10.0) / 10.0; }

// Gives a climb that is at least 250 ft/min, whatever the aircraft is doing: 1870 gives 1800,
// while 180 is cut to 100 and raised to 250, and a descent also gives 250.
int32_t ClimbVs() { return std::max(CutToHundreds(CurrentVerticalSpeed()), 250); }
// The mirror of ClimbVs: -1870 gives -1800, and -180, level flight or a climb give -250.
int32_t DescentVs() { return std::min(CutToHundreds(CurrentVerticalSpeed()), -250); }

// The second addition handles the negative remainder of C++: for -10 the first step leaves -10,
// then 350. 365 gives 5.
int32_t WrapHeading(int32_t h) { return ((h % 360) + 360) % 360; }

int32_t Group(int32_t mode) { return mode & 0xF0; }
// The mask and comparison accept, of the lateral modes listed for the saved block, just 0x54 to
// 0x57: LAND 2, its degraded form, align and rollout. The LOC phases 0x50 to 0x53 of the same
// family do not count as landing.
bool Landing() { return (AFCAS_LateralMode & 0x5F) >= 0x54; }
bool GsMode() { return Group(AFCAS_VerticalMode) == 0x60; }
bool ProfMode() { return Group(AFCAS_VerticalMode) == 0x40; }

// 1 when this seat is the first officer's (the module's option string).
bool gSide2Seat = false;
// Position of the character in the option string that is compared with '1' at install to set the
// seat.
constexpr size_t kSeatOption = 2;

}  // namespace

// Without a link to another seat the own panel answers for either side. With a link it answers
// only when the active side is this seat's side; VorSelected then reads the peer's panel state
// instead.
bool AFCAS_OwnPanelServesActiveSide() { return IC_LinkUp == 0 || static_cast<int32_t>(Side()) == (gSide2Seat ? 1 : 0); }

namespace {

// The APP/VOR selection of the EFIS panel that serves the active side: true for VOR.
bool VorSelected() {
  return (AFCAS_OwnPanelServesActiveSide() ? EFIS_AppVorSelect : EFIS_PeerPanelState.appVorSelect) != 0;
}

}  // namespace

double AFCAS_PressureAltitudeFt() { return ADS_PressureAltitude; }
bool AFCAS_Airborne() { return Airborne(); }
bool AFCAS_LandingMode() { return Landing(); }
double AFCAS_CurrentAltitude() { return CurrentAltitude(); }
double AFCAS_CurrentVerticalSpeed() { return CurrentVerticalSpeed(); }
int32_t AFCAS_CutToHundreds(double fpm) { return CutToHundreds(fpm); }
bool AFCAS_VorSelected() { return VorSelected(); }

bool AFCAS_InertialFix(InertialFix& fix) {
  const IrsRecord& irs = IRS_SideWords[Side()];
  const int32_t track = irs[IRS_TRACK], speed = irs[IRS_GROUND_SPEED];
  const int32_t lat = irs[IRS_LATITUDE], lon = irs[IRS_LONGITUDE];
  if (track == kNoValue || speed == kNoValue || lat == kNoValue || lon == kNoValue) return false;
  fix = InertialFix{lat, lon, static_cast<float>(track) / 10.0f, speed};
  return true;
}

// Side 2 reads the first officer's STD flag; side 1 that of the air-data computer the captain's
// source selection names.
bool AFCAS_StdSelectedOnActiveSide() {
  size_t panel = Side() == 1 ? 1 : (SRCSEL_AdcSource == 1 ? 1 : 0);
  return BARO_StdFlags[panel] != 0;
}

// Only these two words hold float bits. Reading a plain switch word this way would turn a small
// integer into a meaningless tiny float, so other indices return 0.
float AFCAS_SwitchFloat(int index) {
  if (index != AFCAS_SW_FPV_ANGLE && index != AFCAS_SW_FPV_DRIFT) return 0.0f;
  return std::bit_cast<float>(AFCAS_SwitchWords[static_cast<size_t>(index)]);
}

// A side other than 0 or 1 reads as off. Side 0 is the captain's, side 1 the first officer's.
int32_t AFCAS_FdSwitchOf(int side) {
  if (side < 0 || side > 1) return 0;
  return AFCAS_SwitchWords[static_cast<size_t>(AFCAS_SW_FD + side)];
}

void AFCAS_SetFdSwitches(int side, int32_t fdSwitch, int32_t fdFpvPosition) {
  if (side < 0 || side > 1) return;
  AFCAS_SwitchWords[static_cast<size_t>(AFCAS_SW_FD + side)] = fdSwitch;
  AFCAS_SwitchWords[static_cast<size_t>(AFCAS_SW_FDFPV + side)] = fdFpvPosition;
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

// A float or double field: a loaded value that is not finite is logged and refuses the block.
template <typename T>
void FiniteField(PanelStateFile& file, T& value, const char* field) {
  // Works on a copy, so a refused number does not reach the live word. On saving the copy is
  // simply what gets written. Marking the file as rejected lets the caller drop the block as a
  // whole.
  T loaded = value;
  STATE_Field(file, loaded);
  if (file.reading && !std::isfinite(loaded)) {
    LOG_Printf("%s: saved %s is not a finite number", kModule, field);
    file.rejected = true;
    return;
  }
  value = loaded;
}

// This sequence is the file layout, used for both saving and loading. Moving, adding or removing a
// line makes blocks that are already saved load into the wrong words.
void ControllerFields(PanelStateFile& file, AfcasController& c) {
  FiniteField(file, c.Gain, "controller word");
  FiniteField(file, c.IntegralFactor, "controller word");
  FiniteField(file, c.Damping, "controller word");
  FiniteField(file, c.PreviousMeasurement, "controller word");
  FiniteField(file, c.Output, "controller word");
  FiniteField(file, c.Measurement, "controller word");
  FiniteField(file, c.Target, "controller word");
  FiniteField(file, c.Reference, "controller word");
  FiniteField(file, c.RampStep, "controller word");
  FiniteField(file, c.OutputMin, "controller word");
  FiniteField(file, c.OutputMax, "controller word");
  STATE_Field(file, c.ResetRequest);
  FiniteField(file, c.RampMode, "controller word");
  STATE_Field(file, c.Stepped);
  FiniteField(file, c.Auxiliary, "controller word");
  STATE_Field(file, c.Spare[0]);
  STATE_Field(file, c.Spare[1]);
  FiniteField(file, c.ErrorLimit, "controller word");
  FiniteField(file, c.FineRampFactor, "controller word");
  FiniteField(file, c.FineRampThreshold, "controller word");
}

// The saved width may differ from the array's capacity. Characters beyond the capacity are written
// as 0 and read past, so the file position stays right for the field that follows.
template <size_t N>
void WideText(PanelStateFile& file, std::array<char16_t, N>& text, size_t savedChars) {
  for (size_t i = 0; i < savedChars; ++i) {
    uint16_t unit = i < N ? static_cast<uint16_t>(text[i]) : 0;
    STATE_Field(file, unit);
    if (i < N) text[i] = static_cast<char16_t>(unit);
  }
  text[N - 1] = u'\0';  // a loaded text always ends inside its capacity
}

// The thrust rating's text, kept where the block has a reserved text of 4 wide characters:
// empty or one of the six rating texts; any other refuses the block.
void RatingTextField(PanelStateFile& file) {
  std::array<char16_t, 4> text = AFCAS_ThrustRatingText;
  WideText(file, text, text.size());
  if (!file.reading) return;
  constexpr std::u16string_view kTexts[] = {u"", u"TO", u"GA", u"CLB", u"MCT", u"CRZ", u"MAN"};
  // The view is built from a bare pointer and runs to the first zero, which is why WideText must
  // already have put a terminator in the last place.
  const std::u16string_view loaded(text.data());
  if (std::find(std::begin(kTexts), std::end(kTexts), loaded) == std::end(kTexts)) {
    LOG_Printf("%s: saved thrust rating text is not a rating's", kModule);
    file.rejected = true;
    return;
  }
  // The whole array is cleared first, so no letters of a longer earlier text remain behind a
  // shorter one.
  AFCAS_ThrustRatingText.fill(u'\0');
  std::copy(loaded.begin(), loaded.end(), AFCAS_ThrustRatingText.begin());
}

// The mode words the transitions can write (lateral and vertical here, speed and thrust in
// afcas_speed.cpp); a saved word outside its list refuses the block, since the mode logic and the
// panel's guards would otherwise act on a mode that does not exist.
constexpr int32_t kLateralModes[] = {0x00, 0x10, 0x11, 0x20, 0x30, 0x31, 0x32, 0x40, 0x41, 0x42,
                                     0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57};
constexpr int32_t kVerticalModes[] = {0x00, 0x10, 0x11, 0x20, 0x21, 0x22, 0x23, 0x30, 0x40, 0x41, 0x42,
                                      0x43, 0x44, 0x45, 0x46, 0x47, 0x50, 0x51, 0x52, 0x53, 0x60, 0x61,
                                      0x62, 0x63, 0x64, 0x70, 0x71};
constexpr int32_t kSpeedModes[] = {0x00, 0x10, 0x18, 0x20, 0x28, 0x30, 0x40, 0x41, 0x48,
                                   0x49, 0x50, 0x51, 0x58, 0x59, 0x60, 0x70, 0x80};
constexpr int32_t kThrustModes[] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50, 0x55, 0x60, 0x70, 0x80, 0x90};
constexpr int32_t kDeviationThresholds[] = {0, kAfcasDeviationReset, kAfcasDeviationArmed};  // 0 from start

// The speed selections as the knobs and the presets from the air data leave them: the
// marker, or a speed the air data can give (kt, Mach in thousandths).
constexpr int32_t kSavedSpeedMax = 999;

// A word of the block that `accepts` must take; any other is logged and refuses the block.
template <typename Accepts>
void AcceptedField(PanelStateFile& file, int32_t& value, Accepts accepts, const char* field) {
  // The word is read into a copy and tested there. When saving, the routine returns after writing,
  // so a live value outside the rule is still written and is refused when it is loaded.
  int32_t loaded = value;
  STATE_Field(file, loaded);
  if (!file.reading) return;
  if (!accepts(loaded)) {
    LOG_Printf("%s: saved %s %d (0x%X) is not one the mode logic writes", kModule, field, loaded,
               static_cast<unsigned>(loaded));
    file.rejected = true;
    return;
  }
  value = loaded;
}

// A mode word: one of `values`.
void ListedField(PanelStateFile& file, int32_t& value, std::span<const int32_t> values, const char* field) {
  AcceptedField(file, value, [values](int32_t v) { return std::find(values.begin(), values.end(), v) != values.end(); },
                field);
}

// A selection: the marker for none, or lowest..highest.
void SelectionField(PanelStateFile& file, int32_t& value, int32_t lowest, int32_t highest, const char* field) {
  AcceptedField(file, value, [=](int32_t v) { return v == kAfcasNoSelection || (v >= lowest && v <= highest); },
                field);
}

// The index of a colour in the saved block: magenta (and anything else) is kept as white.
int32_t SavedColour(int32_t colour) { return colour >= 0 && colour <= kFmaSavedColourLast ? colour : FMA_WHITE; }

// The four parts of an annunciation field take a fixed place in the state block. The colour
// written here is ignored on loading; BlockFields reads the real one from the index list that
// follows the state block.
void FmaFieldFields(PanelStateFile& file, FmaField& f) {
  STATE_Field(file, f.blink);
  STATE_Field(file, f.box);
  WideText(file, f.text, kFmaTextChars);
  int32_t colour = SavedColour(f.colour);
  STATE_Field(file, colour);  // read past: the colour comes from the block's colour indices
}

// The 870 bytes of the state block.
void StateBlockFields(PanelStateFile& file) {
  // Local copies fill the places of the three selectors so that the layout is kept. What is read
  // into them is dropped, and IndexField later restores the real values with its own range check.
  int32_t rawMonitor = AFCAS_LateralArmedMonitor, rawReceiver = AFCAS_NavReceiver,
          rawVertical = AFCAS_VerticalArmedMonitor;
  STATE_CheckedField(file, AFCAS_ApState, AFCAS_AP_OFF, AFCAS_AP_DUAL_FROM_AP1, kModule, "AP state");
  STATE_CheckedField(file, AFCAS_FramePhase, 0, 3, kModule, "frame phase");
  STATE_CheckedField(file, AFCAS_StateWord, 0, 1, kModule, "side");
  ListedField(file, AFCAS_LateralMode, kLateralModes, "lateral mode");
  STATE_Field(file, rawMonitor);  // rebuilt from entry 7
  STATE_Field(file, rawReceiver);  // rebuilt from entry 8
  ListedField(file, AFCAS_VerticalMode, kVerticalModes, "vertical mode");
  STATE_Field(file, rawVertical);  // rebuilt from entry 9
  ListedField(file, AFCAS_SpeedMode, kSpeedModes, "speed mode");
  STATE_Field(file, AFCAS_SpeedCommand);
  STATE_Field(file, AFCAS_SpeedReapply);
  STATE_Field(file, AFCAS_ProfileMach);
  STATE_Field(file, gGuidanceWords[0]);
  STATE_Field(file, AFCAS_ImmDescentArmed);
  STATE_Field(file, AFCAS_ImmDescentVs);
  STATE_Field(file, AFCAS_DecelState);
  WideText(file, AFCAS_HdgWindowText, 4);
  WideText(file, AFCAS_VsWindowText, 6);
  WideText(file, AFCAS_AltWindowText, 6);
  RatingTextField(file);
  SelectionField(file, AFCAS_HdgSelect, 0, 359, "heading selection");
  STATE_CheckedField(file, AFCAS_HdgBug, -1, 359, kModule, "heading bug");
  WideText(file, AFCAS_HdgBugText, 4);
  STATE_CheckedField(file, AFCAS_TurnDirection, -1, 1, kModule, "turn direction");
  STATE_CheckedField(file, AFCAS_ReceiverIndex, -1, 1, kModule, "receiver index");
  // Carried as raw bytes without a check, so whatever uses this area has to cope with any content
  // after a load.
  STATE_Bytes(file, gGuidanceWork.data(), gGuidanceWork.size());
  SelectionField(file, AFCAS_VsSel, kAfcasVsSelMin, kAfcasVsSelMax, "VS selection");
  STATE_CheckedField(file, AFCAS_AltSel, kAfcasAltSelMin, kAfcasAltSelMax, kModule, "altitude selection");
  STATE_Field(file, AFCAS_ConstraintAltitude);
  STATE_Field(file, AFCAS_HoldAltitude);
  STATE_Field(file, AFCAS_AltitudeAlertTimer);
  STATE_Field(file, gGuidanceWords[1]);
  WideText(file, AFCAS_HoldAltitudeText, 4);
  ListedField(file, AFCAS_RememberedVerticalMode, kVerticalModes, "remembered vertical mode");
  SelectionField(file, AFCAS_RememberedVsSel, kAfcasVsSelMin, kAfcasVsSelMax, "remembered VS selection");
  FiniteField(file, AFCAS_RememberedSpeedTarget, "remembered speed target");
  STATE_CheckedField(file, AFCAS_VerticalDirection, -1, 1, kModule, "vertical direction");
  SelectionField(file, AFCAS_IasTarget, 0, kSavedSpeedMax, "IAS selection");
  SelectionField(file, AFCAS_MachTarget, 0, kSavedSpeedMax, "Mach selection");
  STATE_Field(file, AFCAS_SpeedTarget);
  WideText(file, AFCAS_SpeedTargetText, 4);
  STATE_CheckedField(file, AFCAS_MachSelected, 0, 1, kModule, "Mach selected");
  ListedField(file, AFCAS_SpeedDeviationThreshold, kDeviationThresholds, "speed deviation threshold");
  STATE_CheckedField(file, AFCAS_ThrustRatingRefresh, 0, 1, kModule, "rating refresh flag");
  for (FmaField& f : AFCAS_FmaFields) FmaFieldFields(file, f);
  STATE_Field(file, AFCAS_FmaChanged);
  ListedField(file, AFCAS_ThrustMode, kThrustModes, "thrust mode");
  STATE_Field(file, AFCAS_ThrustCommand);
  STATE_Field(file, AFCAS_ThrustReapply);
  STATE_Field(file, AFCAS_TakeoffThrustLimit);
  STATE_Field(file, AFCAS_ThrustEngaged);
  STATE_Field(file, gReservedWords[0]);
  STATE_Field(file, gReservedWords[1]);
  // The switch words in the block's order: 0, 1, 10, 11, 4, 5, 2, 3, 8, 9, 6, 7.
  constexpr std::array<int, kAfcasSwitchWordCount> kSwitchOrder = {0, 1, 10, 11, 4, 5, 2, 3, 8, 9, 6, 7};
  // Each entry is the array index stored at that place of the block: the third word in the file,
  // for example, belongs to AFCAS_SwitchWords[10].
  for (int index : kSwitchOrder) STATE_Field(file, AFCAS_SwitchWords[static_cast<size_t>(index)]);
  // These two were read as plain integers in the loop above, so the finite test has to follow it.
  // Bits that form a NaN or infinity refuse the block.
  for (int index : {int{AFCAS_SW_FPV_ANGLE}, int{AFCAS_SW_FPV_DRIFT}}) {
    if (file.reading && !std::isfinite(AFCAS_SwitchFloat(index))) {
      LOG_Printf("%s: saved flight-path word %d is not a finite number", kModule, index);
      file.rejected = true;
    }
  }
  for (int32_t& indicator : AFCAS_AlertIndicators) STATE_Field(file, indicator);
  STATE_Field(file, AFCAS_AltitudeAlertIndicator);
  for (int32_t& flag : AFCAS_ModeAlertFlags) STATE_Field(file, flag);
  STATE_Field(file, gReservedWords[2]);
  for (int32_t& indicator : AFCAS_SupervisionIndicators) STATE_Field(file, indicator);
  FiniteField(file, AFCAS_RangeToAltitude, "range to altitude");
}

// An index of the block's entries 7 to 10: one the block does not know loads as `none`.
void IndexField(PanelStateFile& file, int32_t& value, int32_t last, int32_t none, const char* field) {
  // More lenient than ListedField: an unknown index becomes `none` and the load continues, because
  // losing an armed mode or a colour leaves a state the logic can still run from.
  int32_t loaded = value;
  STATE_Field(file, loaded);
  if (!file.reading) return;
  if (loaded < 0 || loaded > last) {
    LOG_Printf("%s: saved %s %d unknown, loaded as none", kModule, field, loaded);
    loaded = none;
  }
  value = loaded;
}

// The whole block, in the file's order.
void BlockFields(PanelStateFile& file) {
  // One routine describes the layout for saving and loading, so the two cannot drift apart. The
  // order of the calls is the file format.
  STATE_CheckedField(file, AFCAS_ServoLink, 0, 1, kModule, "servo link");
  for (int i = 0; i < kAfcasControllerCount; ++i) {
    // The skip applies in both directions and keeps the later controllers at their places; after a
    // load the flare controller simply holds the values it had.
    if (i == AFCAS_CTL_FLARE_PITCH) continue;  // the flare law's controller is not kept
    ControllerFields(file, AFCAS_Controllers[static_cast<size_t>(i)]);
  }
  FiniteField(file, AFCAS_CourseInterceptGain, "guidance gain");
  FiniteField(file, AFCAS_GsGainBase, "guidance gain");
  FiniteField(file, AFCAS_TrackInterceptGain, "guidance gain");
  STATE_Bytes(file, gRatingTables.data(), gRatingTables.size());
  StateBlockFields(file);
  IndexField(file, AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_LAST, AFCAS_LAT_MONITOR_NONE, "lateral monitor");
  IndexField(file, AFCAS_NavReceiver, AFCAS_RECEIVER_LAST, AFCAS_RECEIVER_NONE, "receiver");
  IndexField(file, AFCAS_VerticalArmedMonitor, AFCAS_VERT_MONITOR_LAST, AFCAS_VERT_MONITOR_NONE, "vertical monitor");
  // Colours come as a separate list after the state block. Magenta has no index here and goes out
  // as white, so a magenta field comes back white until it is written again.
  for (FmaField& f : AFCAS_FmaFields) {
    int32_t colour = SavedColour(f.colour);
    IndexField(file, colour, kFmaSavedColourLast, FMA_WHITE, "field colour");
    if (file.reading) f.colour = colour;
  }
  // The word passes through 16 bits on saving too, and the narrowed value is stored back. It must
  // stay within -32768 to 32767 to be unchanged; 70000 would turn into 4464.
  int16_t slew = static_cast<int16_t>(AFCAS_SlewWord);  // kept in the block as 2 bytes
  STATE_Field(file, slew);
  AFCAS_SlewWord = slew;
  STATE_Field(file, AFCAS_HostPaused);
  STATE_Field(file, AFCAS_ThrottleCommand);
  STATE_Field(file, gReservedWords[3]);
  STATE_Field(file, AFCAS_SlowDivider);
  STATE_Field(file, AFCAS_LastTick);
}

}  // namespace

// Saving runs the same field list as loading. Some helpers also write to the live words on this
// path, for example the terminator that WideText puts in the last character.
void AFCAS_SaveState(PanelStateFile& file) { BlockFields(file); }

// A block that is short, or whose checked fields are out of range, changes nothing.
void AFCAS_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, BlockFields, kModule); }

// ---------------------------------------------------------------------------------------------
// Alerts and controllers
// ---------------------------------------------------------------------------------------------

int32_t AFCAS_ResetControllers() {
  // Only leaves a request in each controller; the restart happens when the control laws next
  // handle it. The flare controller is left out and is not restarted from here.
  for (int i = 0; i < kAfcasControllerCount; ++i) {
    if (i != AFCAS_CTL_FLARE_PITCH) AFCAS_Controllers[static_cast<size_t>(i)].ResetRequest = 1;
  }
  return 1;
}

// Does nothing unless a flag is already set, so callers must set the lateral or vertical flag
// first.
void AFCAS_RaiseModeAlert() {
  if (AFCAS_ModeAlertFlags[0] != 0 || AFCAS_ModeAlertFlags[1] != 0) SYS_SetAlert(gModeAlert, true);
}

// A mode that recovers must not take down the alert the other axis still needs. With the lateral
// flag cleared but the vertical one still 1, this call leaves the alert showing.
void AFCAS_ClearModeAlert() {
  if (AFCAS_ModeAlertFlags[0] == 0 && AFCAS_ModeAlertFlags[1] == 0) SYS_SetAlert(gModeAlert, false);
}

// Compares with the active word the alert service maintains and calls the service only on a
// change, so this can be called on every pass without raising the alert again.
void AFCAS_SetTargetAlert(bool on) {
  if ((AFCAS_AlertIndicators[AFCAS_ALERT_TARGET] != 0) != on) SYS_SetAlert(gTargetAlert, on);
}

void AFCAS_SetSpeedAlert(bool on) {
  if ((AFCAS_AlertIndicators[AFCAS_ALERT_SPEED] != 0) != on) SYS_SetAlert(gSpeedAlert, on);
}

// Takes the four alerts down whatever the mode flags say. The flags and the altitude timer are not
// touched here; the mode transitions look after those.
void AFCAS_ClearGuidanceAlerts() {
  SYS_SetAlert(gModeAlert, false);
  SYS_SetAlert(gSpeedAlert, false);
  SYS_SetAlert(gAltitudeAlert, false);
  SYS_SetAlert(gTargetAlert, false);
}

// ---------------------------------------------------------------------------------------------
// Engagement
// ---------------------------------------------------------------------------------------------

namespace {

void SetText(int field, std::u16string_view text) { AFCAS_SetFmaText(field, text); }
void Clear(int field) { AFCAS_SetFmaText(field, u""); }

// Writes an engagement state with its side, field 0 text and servo link.
void WriteApState(int32_t state) {
  // Indexed by the engagement state, so the order must match the state numbers. Both dual states
  // show the same text, since the display does not tell which autopilot came first.
  static constexpr std::array<const char16_t*, 7> kTexts = {u"", u"FD2", u"FD1", u"AP2", u"AP1", u"AP", u"AP"};
  AFCAS_ApState = state;
  // Side 1 goes with FD2 or AP2 alone. Both dual states use side 0, even the one entered from AP2,
  // so air data, inertial data and receivers are then taken from the captain's side.
  AFCAS_StateWord = state == AFCAS_AP_FD2 || state == AFCAS_AP_AP2 ? 1 : 0;
  SetText(FMA_ENGAGEMENT, kTexts[static_cast<size_t>(state)]);
  AFCAS_ServoLink = state >= AFCAS_AP_AP2 ? 0 : 1;
}

// The full reset when the last flight director or autopilot goes off.
void Disengage() {
  // The state goes to off before the modes are cleared, so the transitions below already see
  // nothing engaged. The alerts come last because the transitions can still change the mode flags.
  // The thrust mode is not commanded here.
  AFCAS_ApState = AFCAS_AP_OFF;
  AFCAS_StateWord = 0;
  AFCAS_SetLateralMode(1);
  AFCAS_SetVerticalMode(1);
  AFCAS_SetSpeedMode(1);
  AFCAS_ClearGuidanceAlerts();
  Clear(FMA_ENGAGEMENT);
  AFCAS_ServoLink = 1;
}

// An autopilot goes off: the flight director of a switched-on side stays, else everything goes
// off when the state is one of `engaged`.
void AutopilotOff(int32_t engagedA, int32_t engagedB) {
  // The captain's switch is asked first, so with both flight directors switched on the engagement
  // falls back to FD1. The lateral and vertical modes keep running in that case; only Disengage
  // clears them.
  if (AFCAS_FdSwitchOf(0) == 1) {
    WriteApState(AFCAS_AP_FD1);
  } else if (AFCAS_FdSwitchOf(1) == 1) {
    WriteApState(AFCAS_AP_FD2);
  } else if (AFCAS_ApState == engagedA || AFCAS_ApState == engagedB) {
    Disengage();
  }
  AFCAS_ServoLink = 1;
}

// An autopilot engages; from nothing engaged it first takes HDG hold and V/S.
void AutopilotOn(int32_t state) {
  // Coming from a flight director the modes in use continue under the autopilot. From off there
  // are none, so the present heading and vertical speed become the modes, set before the state is
  // written.
  if (AFCAS_ApState == AFCAS_AP_OFF) {
    AFCAS_SetLateralMode(2);
    AFCAS_SetVerticalMode(2);
  }
  WriteApState(state);
  // The controllers are asked to restart so that the servos do not begin from outputs left over
  // from an earlier engagement.
  AFCAS_ResetControllers();
}

// Both autopilots back to the one they came from.
void DualBackToSingle() {
  // Commands 7 and 5 accept exactly the dual state that came from their own autopilot. After the
  // first line has acted the state is AP1, so the second test fails and only one change happens.
  if (AFCAS_ApState == AFCAS_AP_DUAL_FROM_AP1) AFCAS_SetApState(7);
  if (AFCAS_ApState == AFCAS_AP_DUAL_FROM_AP2) AFCAS_SetApState(5);
}

}  // namespace

void AFCAS_SetApState(int32_t command) {
  // An unknown number returns before anything is touched. A known command that the present state
  // refuses still whitens the two fields and republishes the lights.
  if (command < 1 || command > 10) return;
  AFCAS_SetFmaColour(FMA_ENGAGEMENT, FMA_WHITE);
  AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
  // The state as it was on entry; the cases decide on it even after WriteApState has changed the
  // live word.
  const int32_t s = AFCAS_ApState;
  switch (command) {
    case 1:
      // FD2 engages from off only, so it does not displace FD1. Command 3 is different: FD1 takes
      // over from FD2 and keeps the running modes, resetting just the controllers.
      if (s != AFCAS_AP_OFF) break;
      WriteApState(AFCAS_AP_FD2);
      AFCAS_EngageFdDefaultModes();
      AFCAS_ResetControllers();
      break;
    case 2:
      if (s == AFCAS_AP_FD2) Disengage();
      break;
    case 3:
      if (s == AFCAS_AP_OFF) {
        WriteApState(AFCAS_AP_FD1);
        AFCAS_EngageFdDefaultModes();
        AFCAS_ResetControllers();
      } else if (s == AFCAS_AP_FD2) {
        WriteApState(AFCAS_AP_FD1);
        AFCAS_ResetControllers();
      }
      break;
    case 4:
      if (s != AFCAS_AP_FD1) break;
      // Switching FD1 off hands over to FD2 with the modes unchanged when that side's switch is
      // still on; otherwise everything is cleared.
      if (AFCAS_FdSwitchOf(1) == 1) {
        WriteApState(AFCAS_AP_FD2);
      } else {
        Disengage();
      }
      break;
    case 5:
      // Accepted from off, from either flight director and from the dual state that began with
      // AP2. With AP1 engaged alone the command does nothing.
      if (s <= AFCAS_AP_FD1 || s == AFCAS_AP_DUAL_FROM_AP2) AutopilotOn(AFCAS_AP_AP2);
      break;
    case 6: AutopilotOff(AFCAS_AP_AP2, AFCAS_AP_DUAL_FROM_AP2); break;
    case 7:
      if (s <= AFCAS_AP_FD1 || s == AFCAS_AP_DUAL_FROM_AP1) AutopilotOn(AFCAS_AP_AP1);
      break;
    case 8: AutopilotOff(AFCAS_AP_AP1, AFCAS_AP_DUAL_FROM_AP1); break;
    case 9:
      // Dual engagement needs this single autopilot to be engaged already; from a flight director
      // or off the command is ignored.
      if (s == AFCAS_AP_AP1) WriteApState(AFCAS_AP_DUAL_FROM_AP1);
      break;
    case 10:
      if (s == AFCAS_AP_AP2) WriteApState(AFCAS_AP_DUAL_FROM_AP2);
      break;
    default: break;
  }
  AFCAS_FmaChanged = 1;
  AFCAS_PublishAp1Light();
  AFCAS_PublishAp2Light();
}

void AFCAS_WriteApState(int32_t state) { WriteApState(state); }
void AFCAS_Disengage() { Disengage(); }

// Ground and air get different starts. On the ground the lateral mode is empty, the vertical one
// is the take-off mode 0x53 with a zero pitch target, and two speed commands follow. In the air it
// is HDG hold and V/S, so the aircraft keeps doing what it does.
void AFCAS_EngageFdDefaultModes() {
  if (!Airborne()) {
    AFCAS_SetLateralMode(1);
    AFCAS_SetVerticalMode(10);
    AFCAS_SetVerticalMode(16);
    AFCAS_SetSpeedMode(12);
    AFCAS_SetSpeedMode(11);
    return;
  }
  AFCAS_SetLateralMode(2);
  // Command 10 is the altitude knob turned by nothing, run to show the armed altitude. It may also
  // level off when the selected altitude lies opposite to the stored direction, so the V/S command
  // must follow it and overrule that.
  AFCAS_SetVerticalMode(10);
  AFCAS_SetVerticalMode(2);
}

// ---------------------------------------------------------------------------------------------
// Lateral modes
// ---------------------------------------------------------------------------------------------

namespace {

void ActiveNormal(int field) {
  AFCAS_SetFmaColour(field, FMA_GREEN);
  AFCAS_SetFmaBlink(field, kFmaSteady);
  AFCAS_SetFmaBox(field, false);
}

// Leaves the box as it is, so callers set that themselves. It must run after the transition has
// set the normal colour, or the amber would be overwritten.
void ActiveDegraded(int field) {
  AFCAS_SetFmaBlink(field, kFmaBlinkHidden);
  AFCAS_SetFmaColour(field, FMA_AMBER);
}

// Kept both as a number for drawing and as three digits with leading zeros, so 7 is shown as 007.
// The array's fourth place stays zero as the terminator.
void SetHdgBug(int32_t heading) {
  AFCAS_HdgBug = heading;
  char text[8];
  std::snprintf(text, sizeof text, "%03d", heading);
  AFCAS_HdgBugText.fill(u'\0');
  for (size_t i = 0; i < 3 && text[i] != '\0'; ++i) AFCAS_HdgBugText[i] = static_cast<char16_t>(text[i]);
}

void NoHdgBug() {
  AFCAS_HdgBug = -1;
  AFCAS_HdgBugText.fill(u'\0');
}

// The heading law takes its command from the Auxiliary slot, not from Target.
void SetHeadingTarget(int32_t heading) {
  AFCAS_Controllers[AFCAS_CTL_HEADING_BANK].Auxiliary = static_cast<float>(heading);
}

void ReinitLateral() { AFCAS_Controllers[AFCAS_CTL_HEADING_BANK].ResetRequest = 1; }

void LateralFlag(int32_t value) { AFCAS_ModeAlertFlags[0] = value; }

// Land flag 0, lateral flag 0 (and the mode alert when both are), active field green and
// steady without box, no heading bug.
void CaptureReset() {
  // The lateral flag must be 0 before AFCAS_ClearModeAlert is called, since that routine acts only
  // when it finds both flags clear. The heading selection is left alone; captures that drop it do
  // so themselves.
  AFCAS_IlsLandFlag = 0;
  LateralFlag(0);
  AFCAS_ClearModeAlert();
  ActiveNormal(FMA_LATERAL_ACTIVE);
  NoHdgBug();
}

void DisarmLateral() {
  AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_NONE;
  Clear(FMA_LATERAL_ARMED);
}

// Runs a nested vertical transition with command 24. It is needed when the lateral side arms or
// selects something that cannot carry the glideslope.
void DisarmGsWhenArmed() {
  if (AFCAS_VerticalArmedMonitor == AFCAS_VERT_MONITOR_GS) AFCAS_SetVerticalMode(24);
}

// The receiver the V/L modes follow: the own side's VOR with VOR selected, else the ILS.
void SelectVorLocReceiver() {
  // The index -1 marks the ILS, which belongs to neither side; for a VOR the index equals the
  // active side.
  if (!VorSelected()) {
    AFCAS_NavReceiver = AFCAS_RECEIVER_ILS;
    AFCAS_ReceiverIndex = -1;
    return;
  }
  AFCAS_NavReceiver = AFCAS_StateWord == 1 ? AFCAS_RECEIVER_VOR2 : AFCAS_RECEIVER_VOR1;
  AFCAS_ReceiverIndex = AFCAS_StateWord;
}

void HeadingKnob(int32_t delta) {
  const int32_t heading = CurrentHeading();
  if (Group(AFCAS_LateralMode) == 0x20) {
    int32_t from = AFCAS_HdgSelect == kAfcasNoSelection ? heading : AFCAS_HdgSelect;
    // The selection wraps at north: 355 turned by 10 gives 365 and then 5. Without an earlier
    // selection the count starts at the present heading.
    AFCAS_HdgSelect = WrapHeading(from + delta);
    const int32_t sense = delta > 0 ? 1 : -1;
    // Keeps the turn in the sense the knob was turned, even if that is the long way round. Small
    // differences need no sense, the first larger one takes the knob's, and later clicks can
    // change it only when they go against it and the second window test reports a side.
    if (PFD_ClassifyAngleDiff(heading, AFCAS_HdgSelect, -5, 5) == 0) {
      AFCAS_TurnDirection = 0;
    } else if (AFCAS_TurnDirection == 0) {
      AFCAS_TurnDirection = sense;
    } else {
      int32_t side = PFD_SignedAngleDiffInWindow(static_cast<float>(heading), static_cast<float>(AFCAS_HdgSelect),
                                                 -45.0f, 45.0f);
      if (side != 0 && sense != AFCAS_TurnDirection) AFCAS_TurnDirection = side;
    }
    SetHeadingTarget(AFCAS_HdgSelect);
  } else {
    // Outside HDG select the knob only preselects: the armed field shows the HDGs text, but the
    // controller target is untouched, so the aircraft does not turn until command 3.
    int32_t from = AFCAS_HdgSelect == kAfcasNoSelection ? heading : AFCAS_HdgSelect;
    AFCAS_HdgSelect = WrapHeading(from + delta);
    SetText(FMA_LATERAL_ARMED, u" HDGs");
    AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
  }
  // In HDG hold the preselection gets no bug; in other lateral modes the bug follows the knob.
  if (Group(AFCAS_LateralMode) != 0x10) {
    SetHdgBug(AFCAS_HdgSelect);
    ND_InvalidateHeadingBug();
  }
  PFD_InvalidateAttitude();
}

// With APP selected the EFIS shows no raw navigation source by its nature, so only a VOR
// selection is refused for it.
void ArmVorLoc() {
  // An unusable VOR source returns before any word is changed, so whatever was armed earlier stays
  // armed.
  if (VorSelected() && AFCAS_IsNavSourceInvalid() != 0) return;
  if (!VorSelected()) {
    AFCAS_NavReceiver = AFCAS_RECEIVER_ILS;
    SetText(FMA_LATERAL_ARMED, u" LOC");
    AFCAS_RequestFoCallout(CALLOUT_LOC_ARMED);
  } else if (AFCAS_StateWord == 1) {
    AFCAS_NavReceiver = AFCAS_RECEIVER_VOR2;
    SetText(FMA_LATERAL_ARMED, u" VOR2");
    AFCAS_RequestFoCallout(CALLOUT_VOR2_ARMED);
  } else {
    AFCAS_NavReceiver = AFCAS_RECEIVER_VOR1;
    AFCAS_ReceiverIndex = 0;
    SetText(FMA_LATERAL_ARMED, u" VOR1");
    AFCAS_RequestFoCallout(CALLOUT_VOR1_ARMED);
  }
  AFCAS_IlsLandFlag = 0;
  AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_VORLOC;
  AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
  // Plain V/L arming does not carry a glideslope, so an armed G/S is withdrawn. Command 14 arms
  // LOC for an approach and leaves the G/S arming in place.
  DisarmGsWhenArmed();
}

void VorLocTrack() {
  DisarmLateral();
  AFCAS_TurnDirection = 0;
  // The receiver is chosen again from the present EFIS selection and side, since either may have
  // changed between arming and capture.
  SelectVorLocReceiver();
  if (AFCAS_NavReceiver == AFCAS_RECEIVER_ILS) {
    SetText(FMA_LATERAL_ACTIVE, u" LOC");
    AFCAS_RequestFoCallout(CALLOUT_LOC_TRACKED);
    // The localizer gets a much higher intercept gain than a VOR course, 12.7 against 5.0.
    AFCAS_CourseInterceptGain = 12.7f;
  } else {
    bool side2 = AFCAS_NavReceiver == AFCAS_RECEIVER_VOR2;
    SetText(FMA_LATERAL_ACTIVE, side2 ? u" VOR2" : u" VOR1");
    AFCAS_RequestFoCallout(side2 ? CALLOUT_VOR2_TRACKED : CALLOUT_VOR1_TRACKED);
    AFCAS_CourseInterceptGain = 5.0f;
  }
  AFCAS_LateralMode = 0x41;
  AFCAS_CaptureFlag = 1;
  CaptureReset();
}

// Degraded V/L, localizer or NAV: the active field flashes amber and the heading holds.
void LateralDegraded(int32_t mode) {
  // Common part only: no alert is raised here. Commands 23 and 27 set the lateral flag and raise
  // it, while command 25 leaves that to the vertical transition it calls. The target is the
  // heading at this moment, so the wings come level.
  ActiveDegraded(FMA_LATERAL_ACTIVE);
  SetHeadingTarget(CurrentHeading());
  AFCAS_LateralMode = mode;
  AFCAS_TurnDirection = 0;
  AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_NONE;
  NoHdgBug();
}

// The LAND 2 family and rollout: field 2 text, no armed text, no heading selection.
void LandingMode(std::u16string_view text, int32_t mode) {
  // Shared by align and rollout. The land flag goes to 1 here, whereas most other lateral
  // transitions clear it.
  AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_NONE;
  AFCAS_NavReceiver = AFCAS_RECEIVER_ILS;
  AFCAS_TurnDirection = 0;
  SetText(FMA_LATERAL_ACTIVE, text);
  Clear(FMA_LATERAL_ARMED);
  AFCAS_LateralMode = mode;
  AFCAS_IlsLandFlag = 1;
  AFCAS_SetFmaBox(FMA_LATERAL_ACTIVE, false);
  AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
  NoHdgBug();
}

void LateralCommand(int32_t command) {
  switch (command) {
    case 1:
      AFCAS_LateralMode = 0x00;
      Clear(FMA_LATERAL_ACTIVE);
      Clear(FMA_LATERAL_ARMED);
      AFCAS_SetFmaBox(FMA_LATERAL_ACTIVE, false);
      AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
      AFCAS_HdgSelect = kAfcasNoSelection;
      AFCAS_TurnDirection = 0;
      AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_NONE;
      CaptureReset();
      break;
    case 2:
      // Leaves the armed monitor and armed text alone, so a V/L, LOC or NAV armed earlier stays
      // armed while the heading is held.
      AFCAS_LateralMode = 0x10;
      SetText(FMA_LATERAL_ACTIVE, u" HDG");
      AFCAS_HdgSelect = kAfcasNoSelection;
      AFCAS_TurnDirection = 0;
      AFCAS_IlsLandFlag = 0;
      LateralFlag(0);
      ActiveNormal(FMA_LATERAL_ACTIVE);
      break;
    case 3:
      AFCAS_LateralMode = 0x20;
      SetText(FMA_LATERAL_ACTIVE, u" HDGs");
      Clear(FMA_LATERAL_ARMED);
      // Uses the preselection from the knob if there is one, else the heading flown now, so the
      // selection is valid before the target and bug are written from it.
      if (AFCAS_HdgSelect == kAfcasNoSelection) AFCAS_HdgSelect = CurrentHeading();
      SetHeadingTarget(AFCAS_HdgSelect);
      SetHdgBug(AFCAS_HdgSelect);
      AFCAS_TurnDirection = 0;
      AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_NONE;
      AFCAS_IlsLandFlag = 0;
      ND_InvalidateHeadingBug();
      LateralFlag(0);
      ActiveNormal(FMA_LATERAL_ACTIVE);
      AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
      DisarmGsWhenArmed();
      break;
    case 4: HeadingKnob(1); break;
    case 5: HeadingKnob(-1); break;
    case 6: HeadingKnob(10); break;
    case 7: HeadingKnob(-10); break;
    case 8: ArmVorLoc(); break;
    case 9:
      // Capture phase, shown by the ~ in the text. It restarts the heading law and drops the
      // selection; command 10 later replaces it with the tracking phase and the text without the
      // mark.
      DisarmLateral();
      SelectVorLocReceiver();
      SetText(FMA_LATERAL_ACTIVE, AFCAS_NavReceiver == AFCAS_RECEIVER_ILS    ? u" LOC~"
                                  : AFCAS_NavReceiver == AFCAS_RECEIVER_VOR2 ? u"VOR2~"
                                                                             : u"VOR1~");
      AFCAS_LateralMode = 0x40;
      ReinitLateral();
      CaptureReset();
      AFCAS_HdgSelect = kAfcasNoSelection;
      AFCAS_TurnDirection = 0;
      break;
    case 10: VorLocTrack(); break;
    case 11:
      AFCAS_RequestFoCallout(CALLOUT_NAV_ARMED);
      AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_NAV;
      SetText(FMA_LATERAL_ARMED, u" NAV");
      AFCAS_SetFmaBox(FMA_LATERAL_ARMED, true);
      AFCAS_IlsLandFlag = 0;
      DisarmGsWhenArmed();
      break;
    case 12:
      // The callout belongs to a capture from the armed state, so the monitor has to be tested
      // before DisarmLateral resets it. Direct engagement of NAV stays silent.
      if (AFCAS_LateralArmedMonitor != AFCAS_LAT_MONITOR_NONE) AFCAS_RequestFoCallout(CALLOUT_NAV_CAPTURED);
      DisarmLateral();
      AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
      SetText(FMA_LATERAL_ACTIVE, u" NAV~");
      AFCAS_LateralMode = 0x30;
      AFCAS_IlsLandFlag = 0;
      ReinitLateral();
      LateralFlag(0);
      ActiveNormal(FMA_LATERAL_ACTIVE);
      // The box marks a mode managed by the FMS. ActiveNormal removes it, so it has to be set
      // again afterwards.
      AFCAS_SetFmaBox(FMA_LATERAL_ACTIVE, true);
      NoHdgBug();
      AFCAS_HdgSelect = kAfcasNoSelection;
      break;
    case 13:
      SetText(FMA_LATERAL_ACTIVE, u" NAV");
      AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
      AFCAS_LateralMode = 0x31;
      AFCAS_TurnDirection = 0;
      AFCAS_IlsLandFlag = 0;
      AFCAS_CaptureFlag = 1;
      LateralFlag(0);
      ActiveNormal(FMA_LATERAL_ACTIVE);
      AFCAS_SetFmaBox(FMA_LATERAL_ACTIVE, true);
      NoHdgBug();
      break;
    case 14:
      // Arms LOC as part of an approach. While this monitor is armed, GlideslopeArmedMonitor
      // tolerates a lateral mode outside the LOC family instead of disarming the G/S.
      AFCAS_RequestFoCallout(CALLOUT_LAND_ARMED);
      AFCAS_NavReceiver = AFCAS_RECEIVER_ILS;
      SetText(FMA_LATERAL_ARMED, u" LOC");
      AFCAS_IlsLandFlag = 0;
      AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_LOC;
      AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
      break;
    case 15:
      DisarmLateral();
      AFCAS_NavReceiver = AFCAS_RECEIVER_ILS;
      SetText(FMA_LATERAL_ACTIVE, u" LOC~");
      AFCAS_LateralMode = 0x50;
      ReinitLateral();
      CaptureReset();
      AFCAS_HdgSelect = kAfcasNoSelection;
      AFCAS_TurnDirection = 0;
      break;
    case 16:
      AFCAS_RequestFoCallout(CALLOUT_LOC_TRACKED);
      DisarmLateral();
      AFCAS_NavReceiver = AFCAS_RECEIVER_ILS;
      AFCAS_TurnDirection = 0;
      SetText(FMA_LATERAL_ACTIVE, u" LOC");
      AFCAS_LateralMode = 0x51;
      AFCAS_IlsLandFlag = 0;
      AFCAS_CaptureFlag = 1;
      LateralFlag(0);
      AFCAS_ClearModeAlert();
      AFCAS_CourseInterceptGain = 12.7f;
      ActiveNormal(FMA_LATERAL_ACTIVE);
      NoHdgBug();
      break;
    case 17:
      AFCAS_RequestFoCallout(CALLOUT_LAND2);
      Clear(FMA_LATERAL_ARMED);
      SetText(FMA_LATERAL_ACTIVE, u"LAND 2");
      AFCAS_CourseInterceptGain = 18.0f;
      AFCAS_LateralMode = 0x54;
      AFCAS_IlsLandFlag = 1;
      AFCAS_CaptureFlag = 1;
      // LAND 2 joins the second autopilot to the one engaged. After command 9 the state is a dual
      // one, so the next line does not match. With just a flight director engaged neither line
      // acts and the annunciation changes alone.
      if (AFCAS_ApState == AFCAS_AP_AP1) AFCAS_SetApState(9);
      if (AFCAS_ApState == AFCAS_AP_AP2) AFCAS_SetApState(10);
      AFCAS_SetFmaBox(FMA_LATERAL_ACTIVE, false);
      NoHdgBug();
      break;
    case 18:
      LandingMode(u"LAND 2", 0x56);
      SetText(FMA_LATERAL_ARMED, u" ALN");
      AFCAS_SetFmaColour(FMA_LATERAL_ARMED, FMA_GREEN);
      AFCAS_CourseInterceptGain = 20.0f;
      // Records the heading at this moment as the reference for the alignment.
      AFCAS_RunwayAlignHeading = static_cast<float>(CurrentHeading());
      // AFCAS_SetLateralMode sets the roll gain to -2000 before it runs a command, so this
      // stronger value holds until the next lateral command of any kind.
      AFCAS_Controllers[AFCAS_CTL_ROLL].Gain = -5000.0f;
      break;
    case 19:
      LandingMode(u"ROLLOUT", 0x57);
      AFCAS_RolloutFlag = 1;
      AFCAS_RudderServoCommand = 0;
      AFCAS_Controllers[AFCAS_CTL_ROLL].Gain = -5000.0f;
      break;
    case 20:
    case 21:
    case 22:
      // Disarms only: the active lateral mode and its text keep running.
      DisarmLateral();
      AFCAS_IlsLandFlag = 0;
      AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
      break;
    case 23:
      LateralDegraded(0x42);
      LateralFlag(1);
      AFCAS_RaiseModeAlert();
      AFCAS_SetFmaBox(FMA_LATERAL_ACTIVE, false);
      break;
    case 24:
      Clear(FMA_LATERAL_ARMED);
      AFCAS_NavReceiver = AFCAS_RECEIVER_ILS;
      SetText(FMA_LATERAL_ACTIVE, u"LAND 2");
      ActiveDegraded(FMA_LATERAL_ACTIVE);
      AFCAS_LateralMode = 0x55;
      AFCAS_IlsLandFlag = 0;
      AFCAS_CaptureFlag = 1;
      // Publishes that autoland is not available, together with the amber flashing LAND 2.
      AFCAS_SetVar(AFCAS_VAR_NO_ALAND, 1.0);
      NoHdgBug();
      break;
    case 25:
      SetText(FMA_LATERAL_ACTIVE, u" LOC");
      LateralDegraded(0x53);
      AFCAS_SetFmaBox(FMA_LATERAL_ACTIVE, false);
      // Losing the localizer also degrades the glideslope; that transition sets the vertical flag
      // and raises the mode alert for both.
      AFCAS_SetVerticalMode(25);
      break;
    case 26:
      Clear(FMA_LATERAL_ARMED);
      SetText(FMA_LATERAL_ACTIVE, u" LOC");
      AFCAS_LateralMode = 0x52;
      AFCAS_IlsLandFlag = 0;
      AFCAS_CaptureFlag = 1;
      AFCAS_SetFmaColour(FMA_LATERAL_ACTIVE, FMA_GREEN);
      AFCAS_SetFmaBlink(FMA_LATERAL_ACTIVE, kFmaSteady);
      // Falling back from LAND to plain LOC also ends the dual engagement, because only the
      // landing modes use both autopilots. The one engaged first stays.
      DualBackToSingle();
      NoHdgBug();
      break;
    case 27:
      LateralDegraded(0x32);
      LateralFlag(1);
      AFCAS_RaiseModeAlert();
      AFCAS_SetFmaBox(FMA_LATERAL_ACTIVE, true);
      AFCAS_SetFmaBox(FMA_LATERAL_ARMED, false);
      break;
    default: break;
  }
}

}  // namespace

void AFCAS_SetLateralMode(int32_t command) {
  // Colour and gain get their normal values before the command runs, so that commands such as 18
  // and 19 can overrule them. Setting them afterwards would undo that.
  AFCAS_SetFmaColour(FMA_LATERAL_ARMED, FMA_CYAN);
  AFCAS_Controllers[AFCAS_CTL_ROLL].Gain = -2000.0f;
  LateralCommand(command);
  // The window text is built before it is published. This tail runs after each command, including
  // those that changed nothing, so panel and mode words stay in step.
  AFCAS_FormatHdgWindow();
  AFCAS_PublishHdgWindow();
  AFCAS_PublishHdgSelLight();
  AFCAS_PublishNavLight();
  AFCAS_PublishVorLocLight();
  AFCAS_PublishAppLight();
}

// ---------------------------------------------------------------------------------------------
// Vertical modes
// ---------------------------------------------------------------------------------------------

namespace {

// The vertical speed and altitude laws take their command in the Auxiliary slot, while the pitch
// law takes it in Target. These helpers keep that difference out of the transitions.
void SetVsTarget(float fpm) { AFCAS_Controllers[AFCAS_CTL_VS_PITCH].Auxiliary = fpm; }
void SetAltitudeTarget(float ft) { AFCAS_Controllers[AFCAS_CTL_ALT_CAPTURE].Auxiliary = ft; }
void SetPitchTarget(float deg) { AFCAS_Controllers[AFCAS_CTL_PITCH].Target = deg; }

// The vertical controllers start again from their measurements.
void Reinitialise() {
  for (int i : {int{AFCAS_CTL_PITCH}, int{AFCAS_CTL_VS_PITCH}, int{AFCAS_CTL_IAS_VS}, int{AFCAS_CTL_MACH_VS}, int{AFCAS_CTL_PROFILE_PITCH}}) {
    AFCAS_Controllers[static_cast<size_t>(i)].ResetRequest = 1;
  }
}

void VsCleared() { AFCAS_VsSel = kAfcasNoSelection; }

void SpeedByWindow() { AFCAS_SetSpeedMode(AFCAS_MachSelected == 1 ? 16 : 14); }
// Chooses by the profile's own Mach flag, whereas SpeedByWindow goes by the pilot's IAS or Mach
// selection.
void ManagedSpeed() { AFCAS_SetSpeedMode(AFCAS_ProfileMach == 1 ? 25 : 24); }

void VerticalFlag(int32_t value) { AFCAS_ModeAlertFlags[1] = value; }

void ClearAltitudeAlert() {
  AFCAS_AltitudeAlertTimer = 0;
  SYS_SetAlert(gAltitudeAlert, false);
}

void LevelTail() {
  // The flag is cleared first, because AFCAS_ClearModeAlert checks it. The last step ends a dual
  // engagement, since these modes run on one autopilot; as a state is engaged then, that call does
  // not set modes again.
  VerticalFlag(0);
  AFCAS_ClearModeAlert();
  ClearAltitudeAlert();
  DualBackToSingle();
}

void HoldUpdate() {
  // Copies the first three characters of the altitude window, so the window must already be
  // formatted for the present selection. AltitudeKnob therefore formats it before it calls this.
  AFCAS_HoldAltitude = AFCAS_AltSel;
  AFCAS_HoldAltitudeText.fill(u'\0');
  for (size_t i = 0; i < 3 && AFCAS_AltWindowText[i] != u'\0'; ++i) AFCAS_HoldAltitudeText[i] = AFCAS_AltWindowText[i];
}

void Remember() {
  // Must run before the transition overwrites the mode and the V/S selection, or the values kept
  // would be those of the new mode.
  AFCAS_RememberedVerticalMode = AFCAS_VerticalMode;
  AFCAS_RememberedVsSel = AFCAS_VsSel;
  AFCAS_RememberedSpeedTarget = AFCAS_Controllers[AFCAS_CTL_IAS_EPR].Target;
}

void VerticalActive(std::u16string_view text, int32_t mode) {
  SetText(FMA_VERTICAL_ACTIVE, text);
  AFCAS_VerticalMode = mode;
}

// Altitude hold at the present altitude, leading the vertical speed by 0.2 minute.
void AltitudeHoldHere() {
  Remember();
  VerticalActive(u" ALT", 0x21);
  VsCleared();
  const double vs = CurrentVerticalSpeed();
  SetVsTarget(static_cast<float>(vs));
  // The lead gives room to level off. At 12340 ft climbing 1500 ft/min it computes 12640 and cuts
  // to 12600; descending at the same rate it gets 12040 and cuts to 12000.
  double hold = std::trunc((CurrentAltitude() + 0.2 * vs) / 100.0) * 100.0;
  AFCAS_HoldAltitude = static_cast<int32_t>(std::clamp(hold, -100000.0, 100000.0));
  char text[16];
  // Shown in hundreds of feet, padded with blanks: 12600 becomes 126 and 900 becomes a 9 behind
  // two blanks.
  std::snprintf(text, sizeof text, "%3d", AFCAS_HoldAltitude / 100);
  AFCAS_HoldAltitudeText.fill(u'\0');
  for (size_t i = 0; i < 3 && text[i] != '\0'; ++i) AFCAS_HoldAltitudeText[i] = static_cast<char16_t>(text[i]);
  SetAltitudeTarget(static_cast<float>(AFCAS_HoldAltitude));
  SpeedByWindow();
  Reinitialise();
  LevelTail();
}

// Returns true when the knob reversed the mode into altitude hold outside PROF.
bool AltitudeKnob(int32_t delta) {
  bool holdHere = false;
  // In the G/S modes the armed field is not the altitude's to write; it may show the flare. In
  // PROF the text gets a box.
  if (!GsMode()) {
    SetText(FMA_VERTICAL_ARMED, u" ALT");
    AFCAS_SetFmaBox(FMA_VERTICAL_ARMED, ProfMode());
  }
  AFCAS_AltSel = std::clamp(AFCAS_AltSel + delta, kAfcasAltSelMin, kAfcasAltSelMax);
  AFCAS_FormatAltWindow();
  // With nothing engaged the knob only moves the selection: no mode may show without a director.
  if (Airborne() && !GsMode() && AFCAS_ApState != AFCAS_AP_OFF) {
    // Turning the selection past the aircraft reverses the direction wanted. Climbing (-1) through
    // 15000 ft with the selection wound down from 20000 to 14000, wanted becomes 1 and the
    // aircraft levels off instead of leaving its target behind. Landing modes and an altitude hold
    // already reached are exempt.
    int32_t wanted = CurrentAltitude() < AFCAS_AltSel ? -1 : 1;
    if (wanted != AFCAS_VerticalDirection && !Landing()) {
      if (ProfMode() && AFCAS_VerticalMode != 0x42) {
        // Mode 0x46 owns the IAS target, so the target is released when that mode ends here.
        // AFCAS_SetVerticalMode does the same for the commands listed in LeavesSpeedHold, but not
        // for the knob.
        if (AFCAS_VerticalMode == 0x46) AFCAS_IasTarget = kAfcasNoSelection;
        VerticalActive(u" ALT", 0x41);
        AFCAS_SetFmaBox(FMA_VERTICAL_ACTIVE, true);
        AFCAS_SetFmaBox(FMA_VERTICAL_ARMED, false);
        VsCleared();
        SetVsTarget(0.0f);
        AFCAS_SetSpeedMode(AFCAS_MachSelected == 1 ? 25 : 24);
      } else if (!ProfMode() && AFCAS_VerticalMode != 0x22) {
        AltitudeHoldHere();
        holdHere = true;
      }
    }
  }
  // While an ALT mode flies, the held altitude must stay at the level being flown, so a new
  // selection does not move it. In other modes the hold value follows the window.
  if (Group(AFCAS_VerticalMode) != 0x20) HoldUpdate();
  return holdHere;
}

void VsWheel(int32_t delta) {
  // The first click starts from the vertical speed flown: at 1850 ft/min it cuts to 1800, and a
  // click up gives 1900. The wheel changes the selection and the target but not the vertical mode.
  if (AFCAS_VsSel == kAfcasNoSelection) AFCAS_VsSel = CutToHundreds(TokenVerticalSpeed());
  AFCAS_VsSel = std::clamp(AFCAS_VsSel + delta, kAfcasVsSelMin, kAfcasVsSelMax);
  SetVsTarget(static_cast<float>(AFCAS_VsSel));
  HoldUpdate();
}

void ProfSetUp() { AFCAS_Controllers[AFCAS_CTL_PROFILE_PITCH].ResetRequest = 1; }

// Commands 36 and 37 differ only in `setTarget`: the first keeps the vertical speed target as it
// is, the second sets it to 0. The hold altitude is not updated here, in contrast to ProfileLevel.
void ProfileAltitudeHold(float vsTarget, bool setTarget) {
  VerticalActive(u" ALT", 0x42);
  AFCAS_SetFmaBox(FMA_VERTICAL_ACTIVE, true);
  AFCAS_SetFmaBox(FMA_VERTICAL_ARMED, false);
  VsCleared();
  if (setTarget) SetVsTarget(vsTarget);
  ManagedSpeed();
  Reinitialise();
  LevelTail();
  AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
}

void ProfileLevel(float vsTarget, bool setTarget) {
  // Writes the mode word directly, so the annunciated text stays what the previous mode showed.
  AFCAS_VerticalMode = 0x44;
  VsCleared();
  if (setTarget) SetVsTarget(vsTarget);
  ManagedSpeed();
  Reinitialise();
  LevelTail();
  HoldUpdate();
  AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
}

void DescentTexts() {
  SetText(FMA_VERTICAL_ACTIVE, u"  DES");
  SetText(FMA_VERTICAL_ARMED, u"  ALT");
  AFCAS_SetFmaBox(FMA_VERTICAL_ACTIVE, true);
  AFCAS_SetFmaBox(FMA_VERTICAL_ARMED, true);
}

void GoAroundCommon() {
  VsCleared();
  AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
  Reinitialise();
  VerticalFlag(0);
  ClearAltitudeAlert();
}

// Runs one vertical command; returns false for the commands that leave the FMS indication.
bool VerticalCommand(int32_t command) {
  switch (command) {
    case 1:
      // Also empties the armed thrust field, which the vertical command shares with PROF arming.
      // The selected altitude is kept.
      VerticalActive(u"", 0x00);
      Clear(FMA_VERTICAL_ARMED);
      AFCAS_SetFmaBox(FMA_VERTICAL_ACTIVE, false);
      AFCAS_SetFmaBox(FMA_VERTICAL_ARMED, false);
      Clear(FMA_THRUST_ARMED);
      AFCAS_SetFmaBox(FMA_THRUST_ARMED, false);
      VsCleared();
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      AFCAS_ClearModeAlert();
      ClearAltitudeAlert();
      return true;
    case 2:
      VerticalActive(u" V/S", 0x10);
      if (AFCAS_VsSel == kAfcasNoSelection) AFCAS_VsSel = CutToHundreds(TokenVerticalSpeed());
      AFCAS_VsSel = std::clamp(AFCAS_VsSel, kAfcasVsSelMin, kAfcasVsSelMax);
      SetVsTarget(static_cast<float>(AFCAS_VsSel));
      SpeedByWindow();
      // Within 50 ft of the selected altitude the other V/S phase is used: at 9970 ft with 10000
      // selected the mode is 0x11, at exactly 50 ft off it stays 0x10. The test must follow
      // VerticalActive, which writes 0x10.
      if (std::fabs(CurrentAltitude() - AFCAS_AltSel) < 50.0) AFCAS_VerticalMode = 0x11;
      Reinitialise();
      LevelTail();
      HoldUpdate();
      return true;
    case 3:
      AFCAS_RequestFoCallout(CALLOUT_ALT_CAPTURE);
      Remember();
      VerticalActive(u" ALT~", 0x20);
      Clear(FMA_VERTICAL_ARMED);
      VsCleared();
      // The capture starts from the vertical speed being flown, so the handover brings no step;
      // the altitude law then works towards the selection.
      SetVsTarget(static_cast<float>(CurrentVerticalSpeed()));
      SetAltitudeTarget(static_cast<float>(AFCAS_AltSel));
      SpeedByWindow();
      Reinitialise();
      LevelTail();
      return true;
    case 4:
      // Sets no new altitude target, so the one written at the capture remains in force.
      VerticalActive(u" ALT", 0x22);
      VsCleared();
      SpeedByWindow();
      Reinitialise();
      LevelTail();
      return true;
    case 5: AltitudeHoldHere(); return true;
    case 6: return AltitudeKnob(-100);
    case 7: return AltitudeKnob(-1000);
    case 8: return AltitudeKnob(100);
    case 9: return AltitudeKnob(1000);
    case 10: return AltitudeKnob(0);
    case 11:
      // Called before the stored direction is used below to choose between a climb of at least 250
      // ft/min and a descent of at least that rate.
      AFCAS_CheckAltCapture();
      VerticalActive(u"", 0x30);
      AFCAS_SetSpeedMode(AFCAS_MachSelected == 1 ? 5 : 3);
      VsCleared();
      SetVsTarget(static_cast<float>(AFCAS_VerticalDirection == -1 ? ClimbVs() : DescentVs()));
      LevelTail();
      HoldUpdate();
      return true;
    case 12:
      SetPitchTarget(-8.0f);
      VerticalActive(u"", 0x50);
      VsCleared();
      LevelTail();
      return true;
    case 13: {
      VerticalActive(u"", 0x52);
      VsCleared();
      double ias = CurrentIas();
      // V2 plus 10 kt when a V2 was entered, otherwise the present speed, and not below the speed
      // already reached or Vmin. With V2 150 it is 160 at 155 kt, 170 at 170 kt, and 175 if Vmin
      // is 175.
      double target = CDU_V2Speed != 0 ? CDU_V2Speed + 10.0 : ias;
      target = std::max(target, ias);
      // An air-data word may hold the no-value marker, which must not be compared as if it were a
      // speed.
      const int32_t vmin = ADS_AirData[Side()].Vmin;
      if (vmin != kNoValue && vmin >= target) target = vmin;
      AFCAS_Controllers[AFCAS_CTL_IAS_VS].Auxiliary = static_cast<float>(target);
      SetVsTarget(static_cast<float>(ClimbVs()));
      AFCAS_Controllers[AFCAS_CTL_PITCH].ResetRequest = 1;
      AFCAS_Controllers[AFCAS_CTL_PITCH].RampStep = 0.2f;
      VerticalFlag(0);
      ClearAltitudeAlert();
      return true;
    }
    case 14:
      VsWheel(100);
      return true;
    case 15:
      VsWheel(-100);
      return true;
    case 16:
      SetPitchTarget(0.0f);
      VerticalActive(u"", 0x53);
      VsCleared();
      DualBackToSingle();
      return true;
    case 17:
      // Arming writes no text itself; GlideslopeArmedMonitor puts G/S in the armed field on its
      // next pass if the field is free.
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_GS;
      AFCAS_Controllers[AFCAS_CTL_GS_PITCH].ResetRequest = 1;
      return true;
    case 18:
      AFCAS_RequestFoCallout(CALLOUT_GS_CAPTURED);
      VerticalActive(u"  G/S", 0x60);
      Clear(FMA_VERTICAL_ARMED);
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      VsCleared();
      SpeedByWindow();
      // The glideslope controller set up: restarted, and the capture's vertical speed flown
      // until the beam is reached.
      AFCAS_Controllers[AFCAS_CTL_GS_PITCH].ResetRequest = 1;
      AFCAS_SetGsCaptureFlag(1.0f);
      VerticalFlag(0);
      ClearAltitudeAlert();
      return true;
    case 21:
      VerticalActive(u"", 0x62);
      SetText(FMA_VERTICAL_ARMED, u" FLR");
      // Replaces the cyan that AFCAS_SetVerticalMode has just given this field, so the flare shows
      // as green.
      AFCAS_SetFmaColour(FMA_VERTICAL_ARMED, FMA_GREEN);
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      VsCleared();
      // The speed mode is cleared before the thrust command and set to its flare command at the
      // end. Each of these calls is a full transition, so their order decides which settings
      // remain.
      AFCAS_SetSpeedMode(1);
      AFCAS_SetThrustMode(8);
      AFCAS_Controllers[AFCAS_CTL_FLARE_PITCH].Auxiliary = -500.0f;
      AFCAS_SetSpeedMode(21);
      return true;
    case 22:
      VerticalActive(u"  G/S", 0x61);
      Clear(FMA_VERTICAL_ARMED);
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      VsCleared();
      SpeedByWindow();
      // Holds a normal approach descent if the beam is no longer followed: -700 stays, -1000
      // becomes -850 and -200 becomes -500.
      SetVsTarget(static_cast<float>(std::clamp(TokenVerticalSpeed(), -850.0, -500.0)));
      Reinitialise();
      return true;
    case 23:
      VerticalActive(u"ROLLOUT", 0x63);
      Clear(FMA_VERTICAL_ARMED);
      SetPitchTarget(15.0f);
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      return true;
    case 24:
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      // The armed field may be showing the altitude or a PROF text by now, so it is cleared only
      // if it still reads exactly what GlideslopeArmedMonitor writes, including the leading blank.
      if (AFCAS_FmaText(FMA_VERTICAL_ARMED) == u" G/S") Clear(FMA_VERTICAL_ARMED);
      return true;
    case 25:
      VerticalActive(u" G/S", 0x64);
      ActiveDegraded(FMA_VERTICAL_ACTIVE);
      Clear(FMA_VERTICAL_ARMED);
      VerticalFlag(1);
      AFCAS_RaiseModeAlert();
      SetVsTarget(static_cast<float>(TokenVerticalSpeed()));
      return true;
    case 26:
      AFCAS_RequestFoCallout(CALLOUT_GO_AROUND);
      VerticalActive(u"  GA", 0x70);
      SetVsTarget(static_cast<float>(ClimbVs()));
      GoAroundCommon();
      // The direction is worked out anew, because the missed approach altitude may lie on the
      // other side of the aircraft from the last target.
      AFCAS_VerticalDirection = CurrentAltitude() < AFCAS_AltSel ? -1 : 1;
      HoldUpdate();
      return true;
    case 27:
      VerticalActive(u"  GA", 0x71);
      AFCAS_SetSpeedMode(14);
      SetVsTarget(2000.0f);
      GoAroundCommon();
      AFCAS_ClearModeAlert();
      HoldUpdate();
      return true;
    case 28:
      AFCAS_RequestFoCallout(CALLOUT_PROF_ARMED);
      ProfSetUp();
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_PROF;
      // Thrust commands 14 and 15 form the pair for arming and disarming PROF; commands 29 and 30
      // use the second to undo this.
      AFCAS_SetThrustMode(14);
      AFCAS_SetFmaBox(FMA_VERTICAL_ARMED, true);
      AFCAS_SetFmaBox(FMA_SPEED_ARMED, true);
      return true;
    case 29:
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      AFCAS_SetThrustMode(15);
      AFCAS_SetFmaBox(FMA_VERTICAL_ARMED, false);
      AFCAS_SetFmaBox(FMA_SPEED_ARMED, false);
      return true;
    case 30:
      AFCAS_SetThrustMode(15);
      // The loop relies on the annunciation fields from vertical active to thrust active being
      // numbered without gaps.
      for (int field = FMA_VERTICAL_ACTIVE; field <= FMA_THRUST_ACTIVE; ++field) AFCAS_SetFmaBox(field, false);
      return true;
    case 31:
      AFCAS_CheckProfileCapture();
      AFCAS_RequestFoCallout(CALLOUT_PROF_ENGAGED);
      Clear(FMA_VERTICAL_ACTIVE);
      AFCAS_SetFmaBox(FMA_VERTICAL_ACTIVE, false);
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      AFCAS_IasTarget = 200;
      // The speed command runs while the mode word still holds the previous vertical mode; the
      // PROF word is written afterwards. The descent in command 33 keeps the same order.
      AFCAS_SetSpeedMode(23);
      AFCAS_VerticalMode = 0x40;
      VsCleared();
      SetVsTarget(static_cast<float>(AFCAS_VerticalDirection == -1 ? ClimbVs() : DescentVs()));
      LevelTail();
      HoldUpdate();
      return true;
    case 33:
      AFCAS_RequestFoCallout(CALLOUT_PROF_DESCENT);
      AFCAS_CheckProfileCapture();
      DescentTexts();
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      AFCAS_SetSpeedMode(26);
      AFCAS_VerticalMode = 0x45;
      VsCleared();
      // The descent path's reference: the FMS's descent vertical speed in the PROF law's command slot.
      AFCAS_Controllers[AFCAS_CTL_PROFILE_PITCH].Auxiliary = static_cast<float>(VNAV_TargetVs);
      ProfSetUp();
      SetVsTarget(static_cast<float>(CurrentVerticalSpeed()));
      LevelTail();
      HoldUpdate();
      return true;
    case 35:
      AFCAS_RequestFoCallout(CALLOUT_ALT_CAPTURE);
      SetAltitudeTarget(static_cast<float>(AFCAS_AltSel));
      Remember();
      VerticalActive(u" ALT~", 0x41);
      AFCAS_SetFmaBox(FMA_VERTICAL_ACTIVE, true);
      Clear(FMA_VERTICAL_ARMED);
      AFCAS_SetFmaBox(FMA_VERTICAL_ARMED, false);
      VsCleared();
      SetVsTarget(static_cast<float>(CurrentVerticalSpeed()));
      ManagedSpeed();
      Reinitialise();
      LevelTail();
      return true;
    case 36: ProfileAltitudeHold(0.0f, false); return true;
    case 37: ProfileAltitudeHold(0.0f, true); return true;
    case 38:
      // Called first so that the mode and speed target in force before the level-off are kept.
      Remember();
      AFCAS_VerticalMode = 0x43;
      VsCleared();
      SetVsTarget(static_cast<float>(CurrentVerticalSpeed()));
      ManagedSpeed();
      Reinitialise();
      LevelTail();
      HoldUpdate();
      return true;
    case 39: ProfileLevel(0.0f, false); return true;
    case 40: ProfileLevel(0.0f, true); return true;
    case 41:
      AFCAS_RequestFoCallout(CALLOUT_PROF_DESCENT_ARMED);
      AFCAS_CheckProfileCapture();
      SetText(FMA_VERTICAL_ARMED, u"  DES");
      AFCAS_SetFmaBox(FMA_VERTICAL_ARMED, true);
      ProfSetUp();
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_PROF;
      // AFCAS_SetVerticalMode has cleared this word just before the command, so setting it here
      // makes it survive until the next vertical command.
      AFCAS_ImmDescentArmed = 1;
      LevelTail();
      return true;
    case 42:
      AFCAS_CheckProfileCapture();
      DescentTexts();
      ProfSetUp();
      AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
      // Puts the descent rate back to its start value, so that a rate set through
      // AFCAS_SetImmDescentVs for an earlier descent is not reused.
      AFCAS_ImmDescentVs = -1000;
      ManagedSpeed();
      AFCAS_VerticalMode = 0x47;
      VsCleared();
      SetVsTarget(0.0f);
      LevelTail();
      HoldUpdate();
      // False keeps the FMS indication on the PFD, which the caller would otherwise clear.
      return false;
    case 43:
      VerticalActive(u" ALT", 0x23);
      ActiveDegraded(FMA_VERTICAL_ACTIVE);
      // The largest count a word holds marks the deviation as already timed out, and the alert is
      // raised at once. ClearAltitudeAlert sets it back to 0 when a normal mode follows.
      AFCAS_AltitudeAlertTimer = 2147483647;
      SYS_SetAlert(gAltitudeAlert, true);
      VsCleared();
      SpeedByWindow();
      Reinitialise();
      DualBackToSingle();
      return true;
    default: return false;
  }
}

bool LeavesSpeedHold(int32_t command) {
  switch (command) {
    case 1: case 2: case 3: case 4: case 5: case 18: case 43: return true;
    default: return false;
  }
}

}  // namespace

void AFCAS_SetVerticalMode(int32_t command) {
  // Normal colours and steady text come first, so that the degraded and flare commands can
  // overrule them during the command.
  AFCAS_SetFmaColour(FMA_VERTICAL_ACTIVE, FMA_GREEN);
  AFCAS_SetFmaBlink(FMA_VERTICAL_ACTIVE, kFmaSteady);
  AFCAS_SetFmaColour(FMA_VERTICAL_ARMED, FMA_CYAN);
  // Any vertical command, the knob included, cancels an armed immediate descent and a pending
  // deceleration. Both words must be cleared before the command, because command 41 sets the first
  // again.
  AFCAS_ImmDescentArmed = 0;
  AFCAS_DecelState = 0;
  // Tested before the command runs, as the command replaces the mode word that this depends on.
  if (AFCAS_VerticalMode == 0x46 && LeavesSpeedHold(command)) AFCAS_IasTarget = kAfcasNoSelection;
  bool setsIndication = VerticalCommand(command);
  AFCAS_FormatVsWindow();
  AFCAS_FormatAltWindow();
  AFCAS_PublishAppLight();
  AFCAS_PublishProfLight();
  AFCAS_PublishLvlChgLight();
  AFCAS_PublishSpdSelLight();
  AFCAS_PublishAltWindow();
  AFCAS_PublishVsWindow(AFCAS_VsSel);
  if (setsIndication) FMS_ClearPfdIndication();
}

void AFCAS_SetImmDescentVs(int32_t feetPerMinute) { AFCAS_ImmDescentVs = feetPerMinute; }

void AFCAS_ActivateDecel() {
  // Steps from 1 to 2 only, so a repeated call or a call with no deceleration pending has no
  // effect.
  if (AFCAS_DecelState == 1) AFCAS_DecelState = 2;
}

void AFCAS_CancelProfile() {
  if (ProfMode()) {
    // Leaves PROF for the nearest manual mode: the level change goes to LVL/CHG, the capture and
    // level phases to altitude hold here. After the first line the mode is 0x30, so the second
    // does not match. Command 30 then removes the boxes and the armed thrust.
    if (AFCAS_VerticalMode == 0x40) AFCAS_SetVerticalMode(11);
    if (AFCAS_VerticalMode >= 0x41 && AFCAS_VerticalMode <= 0x44) AFCAS_SetVerticalMode(5);
    AFCAS_SetVerticalMode(30);
  }
  if (AFCAS_VerticalArmedMonitor == AFCAS_VERT_MONITOR_PROF) {
    AFCAS_VerticalArmedMonitor = AFCAS_VERT_MONITOR_NONE;
    AFCAS_SetVerticalMode(30);
    // The altitude knob turned by nothing puts the armed altitude text back, which the PROF arming
    // had replaced.
    AFCAS_SetVerticalMode(10);
  }
}

// ---------------------------------------------------------------------------------------------
// Armed monitors and the beam capture
// ---------------------------------------------------------------------------------------------

namespace {

// The receiver record the V/L and LOC modes follow, or none.
const NavReceiver* FollowedReceiver() {
  // Returns a pointer into the live receiver records, so the values are current at each call; null
  // means that no receiver is followed and the monitor has nothing to test.
  switch (AFCAS_NavReceiver) {
    case AFCAS_RECEIVER_VOR1: return &VOR_Receivers[0];
    case AFCAS_RECEIVER_VOR2: return &VOR_Receivers[1];
    case AFCAS_RECEIVER_ILS: return &VOR_Receivers[kVorIlsReceiver];
    default: return nullptr;
  }
}

void VorLocArmedMonitor() {
  const NavReceiver* receiver = FollowedReceiver();
  if (receiver == nullptr) return;
  // The FMS approach has no raw radio source to be valid, so for its pseudo-record the
  // invalid-source test must not disarm the mode.
  bool fmsApproach = receiver->StationIndex == NAV_RecordCount + kFmsApproachRecordOffset;
  if (AFCAS_IsNavSourceInvalid() != 0 && !fmsApproach) {
    AFCAS_SetLateralMode(21);
    return;
  }
  // The geometry the check fills in is not used here; the monitor needs just the verdict. That is
  // kept in a local, so at most one of the two transitions follows.
  BeamWork work{};
  int32_t result = AFCAS_CheckBeamCapture(*receiver, work);
  if (result == AFCAS_BEAM_START_CAPTURE) AFCAS_SetLateralMode(9);
  if (result == AFCAS_BEAM_ON_BEAM) AFCAS_SetLateralMode(10);
}

void LocArmedMonitor() {
  if (VorSelected()) {
    AFCAS_SetLateralMode(22);
    return;
  }
  int32_t result = AFCAS_BEAM_ON_BEAM;
  // If V/L is already tracking the localizer there is nothing to capture, so the mode moves
  // straight from 0x41 to LOC track 0x51.
  if (AFCAS_LateralMode != 0x41) {
    BeamWork work{};
    result = AFCAS_CheckBeamCapture(VOR_Receivers[kVorIlsReceiver], work);
  }
  if (result == AFCAS_BEAM_START_CAPTURE) AFCAS_SetLateralMode(15);
  if (result == AFCAS_BEAM_ON_BEAM) AFCAS_SetLateralMode(16);
}

constexpr float kGsCaptureWindow = 50.0f;

void GlideslopeArmedMonitor() {
  // Writes the text only into an empty field, so an armed altitude shown there is not overwritten.
  if (AFCAS_FmaText(FMA_VERTICAL_ARMED).empty()) SetText(FMA_VERTICAL_ARMED, u" G/S");
  const bool landFamily = Group(AFCAS_LateralMode) == 0x50;
  const float gs = VOR_Receivers[kVorIlsReceiver].GlideSlope;
  // Capture needs the lateral side in the LOC family as well as a valid deviation inside the
  // window. The marker for no glideslope is tested before the size, so it cannot pass as a
  // deviation.
  if (landFamily && gs != kVorNoGlideslope && std::isfinite(gs) && std::fabs(gs) <= kGsCaptureWindow) {
    // PROF is cancelled first, as its own transitions change the vertical mode; the capture
    // command has to have the last word.
    AFCAS_CancelProfile();
    AFCAS_SetVerticalMode(18);
    return;
  }
  // A glideslope may stay armed only while LOC is flown or still armed. Once neither is true the
  // arming is withdrawn.
  if (!landFamily && AFCAS_LateralArmedMonitor != AFCAS_LAT_MONITOR_LOC) AFCAS_SetVerticalMode(24);
}

// The turn lead at the inertial ground speed and the bank limit of the host's altitude and Mach.
float TurnLead(int32_t groundSpeedKt) {
  float bank = AFCAS_MaxBankAngle(static_cast<float>(CurrentAltitude()),
                                  static_cast<float>(HostToken(kTokenMach) * kMachPerToken));
  return GUID_TurnLeadDistance(groundSpeedKt, bank);
}

// The intercept of an arc about a navaid: the course along the arc at the aircraft's bearing
// from its centre, and the points abeam of it.
int32_t ArcIntercept(const NavRecord& arc, const InertialFix& fix, BeamWork& work) {
  int32_t centreIndex = arc.Data[kArcRecordCentreWord];
  // The centre index comes from the database record, so it is checked against the margin and the
  // allocated capacity before it is used.
  if (centreIndex < 0 || centreIndex >= NAV_RecordCount + kSpareNavRecords || centreIndex >= NAV_RecordCapacity) {
    return AFCAS_BEAM_KEEP_ARMED;
  }
  const NavRecord& centre = NAV_Records[centreIndex];
  float distance = 0.0f, bearing = 0.0f;
  GEO_DistanceBearing(centre.Lat, centre.Lon, fix.Lat, fix.Lon, distance, bearing, 0.0f);
  if (!std::isfinite(distance) || !std::isfinite(bearing)) return AFCAS_BEAM_KEEP_ARMED;
  const float direction = arc.Data[kArcRecordDirectionWord] == 2 ? 1.0f : -1.0f;
  const float radius = static_cast<float>(arc.Data[kArcRecordRadiusWord]) / 10.0f;
  float course = radius > distance ? bearing + 90.0f * direction : bearing - 90.0f * direction;
  course = static_cast<float>(GEO_FloatMod(course, 360.0));
  work.LeadNm = TurnLead(fix.GroundSpeedKt);
  work.Track = fix.TrackDeg;
  work.Course = course;
  work.CourseDiff = GEO_AngleDiffSigned(course, fix.TrackDeg);
  AbeamPointRecord points{};
  points.Track = fix.TrackDeg;
  // The abeam calculation takes its distance in degrees of arc, so the lead in NM is divided by
  // the miles in a degree.
  points.Distance = work.LeadNm / static_cast<float>(kNmPerDeg);
  points.RefLat = fix.Lat;
  points.RefLon = fix.Lon;
  AFCAS_InterceptPoints(course, points, 0.0f);
  work.FirstLat = points.Lat;
  work.FirstLon = points.Lon;
  work.SecondLat = points.SecondLat;
  work.SecondLon = points.SecondLon;
  // Once the geometry can be computed an arc starts its capture at once; there is no angle test as
  // for a straight beam.
  return AFCAS_BEAM_START_CAPTURE;
}

}  // namespace

void AFCAS_RunLateralArmedMonitor() {
  switch (AFCAS_LateralArmedMonitor) {
    case AFCAS_LAT_MONITOR_LOC: LocArmedMonitor(); break;
    case AFCAS_LAT_MONITOR_VORLOC: VorLocArmedMonitor(); break;
    case AFCAS_LAT_MONITOR_NAV: AFCAS_NavArmedMonitor(); break;
    case AFCAS_LAT_MONITOR_NAV_NEXT: AFCAS_NavArmedNextMonitor(); break;
    default: break;
  }
}

void AFCAS_RunVerticalArmedMonitor() {
  // The word is read again for the second test, after the first monitor may have disarmed or
  // captured.
  if (AFCAS_VerticalArmedMonitor == AFCAS_VERT_MONITOR_GS) GlideslopeArmedMonitor();
  if (AFCAS_VerticalArmedMonitor == AFCAS_VERT_MONITOR_PROF) AFCAS_ProfileArmedMonitor();
}

int32_t AFCAS_CheckBeamCapture(const NavReceiver& receiver, BeamWork& work) {
  const int32_t station = receiver.StationIndex;
  // Covers the time before the database is loaded as well as a receiver without a station. The
  // mode then stays armed instead of being dropped.
  if (NAV_Records == nullptr || station < 0 || station >= NAV_RecordCount + kSpareNavRecords ||
      station >= NAV_RecordCapacity) {
    return AFCAS_BEAM_KEEP_ARMED;
  }
  if (receiver.ToFrom == 0) return AFCAS_BEAM_KEEP_ARMED;
  // Without a valid inertial track (below 81 kt) there is no lead point: the beam stays armed.
  InertialFix fix{};
  if (!AFCAS_InertialFix(fix)) return AFCAS_BEAM_KEEP_ARMED;
  const NavRecord& record = NAV_Records[station];
  if (record.Type == NAV_TYPE_PROC_ARC) return ArcIntercept(record, fix, work);
  // Without a distance the capture starts at once, before the lead-point test is reached.
  if (receiver.Dme10 == 0) return AFCAS_BEAM_START_CAPTURE;
  if (receiver.Bearing10 < 0.0f) return AFCAS_BEAM_KEEP_ARMED;

  const float lead = TurnLead(fix.GroundSpeedKt) + kLeadMarginNm;
  const double trackRad = fix.TrackDeg * std::numbers::pi / 180.0;
  const double cosLat = std::cos(fix.Lat / 1.0e6 * std::numbers::pi / 180.0);
  // The point the aircraft reaches after the lead distance, in micro-degrees. With a lead of 1.5
  // NM on track 090 at 60 degrees north, latitude is unchanged and longitude grows by 25000 / 0.5
  // = 50000, because meridians are closer together there.
  const double leadLat = fix.Lat + lead / 60.0 * 1.0e6 * std::cos(trackRad);
  // Close to a pole the cosine goes to 0; the longitude is then left unchanged to avoid a division
  // by nothing.
  const double leadLon = fix.Lon + (cosLat > 1.0e-6 ? lead / 60.0 * 1.0e6 * std::sin(trackRad) / cosLat : 0.0);
  float leadBearing = 0.0f;
  GEO_Bearing(leadLat, leadLon, record.Lat, record.Lon, leadBearing, record.MagVar);
  const float course = receiver.CourseF;
  const float radial = receiver.Bearing10 / 10.0f;
  if (!std::isfinite(leadBearing) || !std::isfinite(course) || !std::isfinite(radial)) return AFCAS_BEAM_KEEP_ARMED;
  work.LeadNm = lead;
  work.Track = fix.TrackDeg;
  work.Course = course;
  work.CourseDiff = GEO_AngleDiffSigned(course, fix.TrackDeg);

  const float leadAngle = GEO_AngleDiffSigned(leadBearing, course);
  const float radialAngle = GEO_AngleDiffSigned(radial, course);
  const float trackAngle = GEO_AngleDiffSigned(fix.TrackDeg, course);
  // Opposite signs mean the course line lies between the aircraft and its lead point, so the turn
  // must begin. On course 090, bearings of 095 now and 088 from the lead point lie 5 and 2 degrees
  // on different sides, and the product is negative. This test comes first, so it wins over
  // on-beam.
  if (leadAngle * radialAngle <= 0.0f) return AFCAS_BEAM_START_CAPTURE;
  if (trackAngle * radialAngle <= 0.0f) return AFCAS_BEAM_ON_BEAM;
  return std::fabs(radialAngle) <= kOnBeamDeg ? AFCAS_BEAM_ON_BEAM : AFCAS_BEAM_KEEP_ARMED;
}

// ---------------------------------------------------------------------------------------------
// Start and module callback
// ---------------------------------------------------------------------------------------------

void AFCAS_Init() {
  AFCAS_AltSel = 10000;
  AFCAS_VerticalDirection = -1;
  for (int i = 0; i < kFmaFieldCount; ++i) {
    FmaField& f = AFCAS_FmaFields[static_cast<size_t>(i)];
    f = FmaField{kFmaSteady, 0, {}, FMA_WHITE};
    // Relies on the numbering of the fields: from the lateral one on, even numbers are active
    // fields and odd ones armed fields.
    if (i >= FMA_LATERAL_ACTIVE) f.colour = i % 2 == 0 ? FMA_GREEN : FMA_CYAN;
  }
  AFCAS_VsSel = kAfcasNoSelection;
  AFCAS_ApState = 0;
  AFCAS_FramePhase = 0;
  AFCAS_LateralMode = 0;
  AFCAS_VerticalMode = 0;
  AFCAS_FmaChanged = 0;
  AFCAS_ThrustMode = 0;
  AFCAS_TakeoffThrustLimit = 0;
  AFCAS_ThrustEngaged = 0;
  AFCAS_ThrustReapply = 0;
  AFCAS_SpeedReapply = 0;
  AFCAS_IasTarget = 200;
  AFCAS_SpdSource = 1;
  // The transitions read and change the words above, so they run after those have their start
  // values. The monitor, flags and selections below are then set again, whatever the transitions
  // left in them.
  AFCAS_SetLateralMode(1);
  AFCAS_SetVerticalMode(1);
  AFCAS_SetSpeedMode(1);
  AFCAS_SetThrustMode(1);
  AFCAS_LateralArmedMonitor = AFCAS_LAT_MONITOR_NONE;
  AFCAS_IlsLandFlag = 0;
  AFCAS_ModeAlertFlags = {};
  AFCAS_AlertIndicators = {};
  AFCAS_AltitudeAlertIndicator = 0;
  AFCAS_HoldAltitude = 10000;
  AFCAS_MachTarget = kAfcasNoSelection;
  AFCAS_HdgSelect = kAfcasNoSelection;
  AFCAS_FormatHdgWindow();
  // Makes the next install run the first-install sequence once.
  AFCAS_FirstInstall = 1;
}

namespace {

// The first install after module start: both flight directors off unless the side-2 FD switch
// is on; an autopilot engaged in a restored state stays.
void FirstInstall() {
  AFCAS_SetThrustMode(2);
  AFCAS_SetThrustMode(1);
  AFCAS_SetFmaColour(FMA_ENGAGEMENT, FMA_WHITE);
  AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
  // Engages FD1 for a moment so that the default modes and annunciations are set up, then lines
  // further down switch it off again. A restored autopilot state matches none of these tests and
  // is kept.
  if (AFCAS_ApState == AFCAS_AP_OFF) {
    WriteApState(AFCAS_AP_FD1);
    AFCAS_EngageFdDefaultModes();
    AFCAS_ResetControllers();
  } else if (AFCAS_ApState == AFCAS_AP_FD2) {
    WriteApState(AFCAS_AP_FD1);
    AFCAS_ResetControllers();
  }
  AFCAS_SetFmaColour(FMA_ENGAGEMENT, FMA_WHITE);
  AFCAS_SetFmaColour(FMA_AUTOTHROTTLE, FMA_WHITE);
  if (AFCAS_ApState == AFCAS_AP_FD1) {
    // With the first officer's switch on, the engagement ends on FD2 with the modes just set;
    // otherwise Disengage clears them.
    if (AFCAS_FdSwitchOf(1) != 0) {
      WriteApState(AFCAS_AP_FD2);
    } else {
      Disengage();
    }
    AFCAS_ServoLink = 1;
  }
  AFCAS_IasTarget = 200;
  AFCAS_FirstInstall = 0;
  // Removes the armed altitude text that the default modes wrote through the altitude knob
  // command.
  Clear(FMA_VERTICAL_ARMED);
}

}  // namespace

int32_t AFCAS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("AFCAS install...");
      // Read before the first publication, since the choice between the own and the peer's EFIS
      // panel depends on it.
      gSide2Seat = FS_GaugeParameterChar(gauge, kSeatOption) == '1';
      AFCAS_RegisterVars();
      FS_StartupWindowFlags &= ~kStartupWindowMainPanel;  // its window's gauges are up
      // The gauge can be installed again while the module lives on; the flag keeps a later install
      // from resetting the engagement. The republishing below runs each time.
      if (AFCAS_FirstInstall != 0) FirstInstall();
      AFCAS_FmaChanged = 1;
      AFCAS_RepublishAll();
      break;
    case PANEL_SERVICE_STATE_LOADED:
      AFCAS_FmaChanged = 1;  // the fields came back with the block: the PFD redraws them
      AFCAS_RepublishAll();
      break;
    case PANEL_SERVICE_PRE_UPDATE: AFCAS_Update(); break;
    case PANEL_SERVICE_PRE_KILL: LOG_Write("AFCAS PANEL_SERVICE_PRE_KILL..."); break;
    default: break;
  }
  return 0;
}

// Nothing to do: the autoflight reads the bus words on its own update.
void AFCAS_PowerChanged() {}
