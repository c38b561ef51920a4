// Autoflight: engagement, lateral and vertical modes, their monitors and the saved block.
//
// Owns every AFCAS_* word of this header, written only by the autoflight's routines. Other
// modules change them through the routines below: the FAC panel the autothrottle field's text
// (AFCAS_SetFmaText), the source selection and the EFIS panel the redraw flag
// (AFCAS_MarkFmaChanged), the baro STD buttons and the callout module the callout request
// (AFCAS_RequestFoCallout; the callout module also clears it once answered); the
// primary flight display clears AFCAS_FmaChanged after drawing. The annunciations, windows,
// lights and callouts are built in guidance/afcas_fma.cpp, the controllers, servo step, steering
// and thrust limits in guidance/afcas_laws.cpp; every word is defined in afcas.cpp.
//
// Some words also go by a second name; the name used in code is on the left:
//
//   AFCAS_FoCalloutRequest       AFCAS_SharedFlag
//   AFCAS_SwitchWords            the FD/FPV switches, the bar flags, path angle and drift
//   AFCAS_AltSel                 AFCAS_SelectedAltitude
//   AFCAS_AltitudeAlertIndicator AFCAS_AltAlertFlag (non-zero: the selected altitude in amber)
//   AFCAS_ThrustEngaged          AFCAS_AtsEngaged
//   AFCAS_RangeToAltitude        AFCAS_AltitudeArcDistance
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/gauge_api.h"

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t AFCAS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Sets the autoflight state to its start values.
void AFCAS_Init();

// Saved panel state: write and read this module's block (2502 bytes), field by field.
struct PanelStateFile;
void AFCAS_SaveState(PanelStateFile& file);
void AFCAS_LoadState(PanelStateFile& file);

// Called after every bus recompute; the autoflight reads the bus words on its own update.
void AFCAS_PowerChanged();

// The autoflight module's copy of the slew word (FSUIPC 0x05DC, 2 bytes), read once per host
// tick; 0 while the aircraft is not slewing. The CDU, the electrical system, the warning
// system, hydraulics and the cabin callouts stand still while it is non-zero.
extern int32_t AFCAS_SlewWord;

// ---------------------------------------------------------------------------------------------
// Engagement and modes
// ---------------------------------------------------------------------------------------------

// AFCAS_ApState: 0 nothing, 1 FD2, 2 FD1, 3 AP2, 4 AP1, 5 both autopilots entered from AP2, 6
// both entered from AP1. 3 and above: an autopilot flies.
enum AfcasApState : int32_t {
  AFCAS_AP_OFF = 0,
  AFCAS_AP_FD2 = 1,
  AFCAS_AP_FD1 = 2,
  AFCAS_AP_AP2 = 3,
  AFCAS_AP_AP1 = 4,
  AFCAS_AP_DUAL_FROM_AP2 = 5,
  AFCAS_AP_DUAL_FROM_AP1 = 6,
};
extern int32_t AFCAS_ApState;
// The active guidance side: 0 side 1 (FD1/AP1, also both autopilots), 1 side 2.
extern int32_t AFCAS_StateWord;
// Mode words: high nibble the family, low nibble the phase.
extern int32_t AFCAS_LateralMode;
extern int32_t AFCAS_VerticalMode;
extern int32_t AFCAS_SpeedMode;
// Vertical mode groups (value AND 0xF0) that neighbours test: 0x50 take-off, 0x70 go-around.
inline constexpr int32_t kVerticalModeGroupMask = 0xF0;
inline constexpr int32_t kVerticalGroupTakeoff = 0x50;
inline constexpr int32_t kVerticalGroupGoAround = 0x70;
extern int32_t AFCAS_ThrustMode;
// 0 while an autopilot drives the flight controls, 1 otherwise.
extern int32_t AFCAS_ServoLink;

// The armed monitors, kept as the index of the routine that runs each guidance pass (the same
// index the saved block holds).
enum AfcasLateralMonitor : int32_t {
  AFCAS_LAT_MONITOR_NONE = 0,
  AFCAS_LAT_MONITOR_NAV = 1,
  AFCAS_LAT_MONITOR_LOC = 2,
  AFCAS_LAT_MONITOR_VORLOC = 3,
  AFCAS_LAT_MONITOR_NAV_NEXT = 4,
  AFCAS_LAT_MONITOR_LAST = AFCAS_LAT_MONITOR_NAV_NEXT,
};
enum AfcasVerticalMonitor : int32_t {
  AFCAS_VERT_MONITOR_NONE = 0,
  AFCAS_VERT_MONITOR_GS = 1,
  AFCAS_VERT_MONITOR_PROF = 2,
  AFCAS_VERT_MONITOR_LAST = AFCAS_VERT_MONITOR_PROF,
};
extern int32_t AFCAS_LateralArmedMonitor;
extern int32_t AFCAS_VerticalArmedMonitor;
// Runs the armed lateral or vertical monitor, if any; called at the start of each guidance pass.
void AFCAS_RunLateralArmedMonitor();
void AFCAS_RunVerticalArmedMonitor();

// The receiver the V/L and LOC modes follow, as its saved index.
enum AfcasNavReceiver : int32_t {
  AFCAS_RECEIVER_NONE = 0,
  AFCAS_RECEIVER_VOR1 = 1,
  AFCAS_RECEIVER_VOR2 = 2,
  AFCAS_RECEIVER_ILS = 3,
  AFCAS_RECEIVER_LAST = AFCAS_RECEIVER_ILS,
};
extern int32_t AFCAS_NavReceiver;
// 0 VOR1, 1 VOR2, -1 localizer.
extern int32_t AFCAS_ReceiverIndex;

// A selection with nothing in its window ("---", "----").
inline constexpr int32_t kAfcasNoSelection = -100000;

// Heading window 0..359 or kAfcasNoSelection; the heading handed to the lateral guidance and the
// ND bug (-1 none) with its "%03d" text; the turn direction (0 shortest, 1 right, -1 left).
extern int32_t AFCAS_HdgSelect;
extern int32_t AFCAS_HdgBug;
extern std::array<char16_t, 4> AFCAS_HdgBugText;
extern int32_t AFCAS_TurnDirection;
// Selected altitude, ft 100..40000; the altitude reference of the vertical mode and its text;
// selected vertical speed, ft/min -8000..4000 or kAfcasNoSelection.
inline constexpr int32_t kAfcasAltSelMin = 100;
inline constexpr int32_t kAfcasAltSelMax = 40000;
inline constexpr int32_t kAfcasVsSelMin = -8000;
inline constexpr int32_t kAfcasVsSelMax = 4000;
extern int32_t AFCAS_AltSel;
// Flags of the selected altitude the PFD reads: kAfcasAltMarkHidden takes its mark off the
// altitude scale. No mode of the autoflight sets a flag; the word starts 0.
inline constexpr int32_t kAfcasAltMarkHidden = 8;
extern int32_t AFCAS_SelectedAltitudeFlags;
extern int32_t AFCAS_HoldAltitude;
extern std::array<char16_t, 4> AFCAS_HoldAltitudeText;
extern int32_t AFCAS_VsSel;
// -1 climbing towards AFCAS_AltSel, 1 descending.
extern int32_t AFCAS_VerticalDirection;
extern int32_t AFCAS_ImmDescentArmed;
extern int32_t AFCAS_DecelState;
extern int32_t AFCAS_ImmDescentVs;
// Speed selections: IAS kt 100..399, Mach thousandths 600..800, or kAfcasNoSelection.
extern int32_t AFCAS_IasTarget;
extern int32_t AFCAS_MachTarget;
extern int32_t AFCAS_MachSelected;
extern int32_t AFCAS_ProfileMach;
// The last speed and thrust commands and the flags asking their monitors to issue them again.
extern int32_t AFCAS_SpeedCommand;
extern int32_t AFCAS_SpeedReapply;
extern int32_t AFCAS_ThrustCommand;
extern int32_t AFCAS_ThrustReapply;
extern int32_t AFCAS_ThrustEngaged;
extern int32_t AFCAS_TakeoffThrustLimit;
// Lateral and vertical "mode degraded" flags; ticks left of the altitude alert.
extern std::array<int32_t, 2> AFCAS_ModeAlertFlags;
extern int32_t AFCAS_AltitudeAlertTimer;
// The round-robin step of the guidance (0..3) and the slow-step divider.
extern int32_t AFCAS_FramePhase;
extern int32_t AFCAS_SlowDivider;
extern int32_t AFCAS_LastTick;
// The host's pause word (FSUIPC 0x0264, 2 bytes), read once per host tick.
extern int16_t AFCAS_HostPaused;
// Slow steps left before the FMS cruise altitude follows a higher selected altitude (5..0).
extern int32_t AFCAS_CruiseRaiseDelay;
// Consecutive slow steps with a large nose-up or nose-down elevator servo command.
extern int32_t AFCAS_TrimNoseUpCount;
extern int32_t AFCAS_TrimNoseDownCount;
// 1 while the autopilot disconnect bar is held.
extern int32_t AFCAS_DisconnectHeld;
extern int32_t AFCAS_FirstInstall;
extern int32_t AFCAS_ThrottleCommand;
// Nautical miles to the point where the selected altitude is reached, 0 when not shown.
extern float AFCAS_RangeToAltitude;

// The switch words the displays read by index, each index one word: 0 and 1 the FD/FPV switch
// positions 0..2 of side 1 and 2; 2 and 3 the pitch and roll bars shown (non-zero; set by the
// control laws); 4 and 5 the FD switches of side 1 and 2 (1 on, 0 or 2 off); 6 the flight-path
// angle and 7 the drift (floats, degrees, read with AFCAS_SwitchFloat); 8 the speed-source
// selector (0 V1, 1 SPD, 2 V2); 9 the bank-limit selector 0..2; 10 and 11 reserved. The saved
// block holds them in the order 0, 1, 10, 11, 4, 5, 2, 3, 8, 9, 6, 7.
inline constexpr int kAfcasSwitchWordCount = 12;
enum AfcasSwitchWord : int {
  AFCAS_SW_FDFPV = 0,  // + side
  AFCAS_SW_PITCH_BAR = 2,
  AFCAS_SW_ROLL_BAR = 3,
  AFCAS_SW_FD = 4,  // + side
  AFCAS_SW_FPV_ANGLE = 6,
  AFCAS_SW_FPV_DRIFT = 7,
  AFCAS_SW_SPD_SOURCE = 8,
  AFCAS_SW_BANK_SELECT = 9,
  AFCAS_SW_RESERVED = 10,
};
extern std::array<int32_t, kAfcasSwitchWordCount> AFCAS_SwitchWords;
// Words 8 and 9 by name.
extern int32_t& AFCAS_SpdSource;
extern int32_t& AFCAS_BankSelect;
// A float switch word (6 or 7) as the float it holds; any other index gives 0.
float AFCAS_SwitchFloat(int index);
// The FD switch of side 0 or 1: 1 on, 0 or 2 off.
int32_t AFCAS_FdSwitchOf(int side);
// Sets the FD switch and the FD/FPV switch position of side 0 or 1 (the panel's handlers).
void AFCAS_SetFdSwitches(int side, int32_t fdSwitch, int32_t fdFpvPosition);

// The PFD's bank, roll-bar command and pitch-bar command, degrees; 0 until the control laws run.
extern float AFCAS_BankAngle;
extern float AFCAS_BankCommand;
extern float AFCAS_FdPitchCommand;

// The course-intercept gain of the VOR and localizer tracking and its companions (control laws).
extern float AFCAS_CourseInterceptGain;
extern float AFCAS_GsGainBase;
extern float AFCAS_TrackInterceptGain;
// The rudder servo command (control laws), set to 0 at rollout.
extern int16_t AFCAS_RudderServoCommand;
// The land flag the ILS receiver reads: 1 while a LAND 2 mode flies.
extern int32_t AFCAS_IlsLandFlag;
// Flags for the guidance: a beam or track has been captured, the rollout has begun.
extern int32_t AFCAS_CaptureFlag;
extern int32_t AFCAS_RolloutFlag;
extern float AFCAS_RunwayAlignHeading;

// One controller of the control laws (84 bytes in the saved block).
struct AfcasController {
  float Gain;
  float IntegralFactor;
  float Damping;
  float PreviousMeasurement;
  double Output;
  float Measurement;
  float Target;
  float Reference;
  float RampStep;
  float OutputMin;
  float OutputMax;
  int32_t ResetRequest;
  float RampMode;
  int32_t Stepped;
  float Auxiliary;
  std::array<int32_t, 2> Spare;
  float ErrorLimit;
  float FineRampFactor;
  float FineRampThreshold;
};
inline constexpr int kAfcasControllerCount = 19;
enum AfcasControllerIndex : int {
  AFCAS_CTL_ROLL = 0,            // bank -> aileron servo
  AFCAS_CTL_PITCH = 1,           // pitch -> elevator servo
  AFCAS_CTL_ALIGN_RUDDER = 2,    // heading error -> rudder (runway alignment)
  AFCAS_CTL_ROLLOUT_YAW = 3,     // yaw rate -> rudder (roll-out)
  AFCAS_CTL_YAW_DAMPER = 4,      // yaw rate -> rudder (both autopilots)
  AFCAS_CTL_HEADING_BANK = 5,    // heading error -> bank command
  AFCAS_CTL_SPARE6 = 6,
  AFCAS_CTL_SPARE7 = 7,
  AFCAS_CTL_VS_PITCH = 8,
  AFCAS_CTL_FLARE_PITCH = 9,
  AFCAS_CTL_GS_PITCH = 10,
  AFCAS_CTL_ALT_CAPTURE = 11,
  AFCAS_CTL_IAS_VS = 12,
  AFCAS_CTL_MACH_VS = 13,
  AFCAS_CTL_IAS_EPR = 14,
  AFCAS_CTL_MACH_EPR = 15,
  AFCAS_CTL_PROFILE_PITCH = 16,
  AFCAS_CTL_EPR_THROTTLE = 17,   // EPR -> throttle position
  AFCAS_CTL_SPARE18 = 18,
};
extern std::array<AfcasController, kAfcasControllerCount> AFCAS_Controllers;
// Asks every controller but the flare's to start again from its measurement. Returns 1.
int32_t AFCAS_ResetControllers();

// =============================================================================================
// Frame driver and update (afcas_frame.cpp)
// =============================================================================================

// The update message's work: the six host values refreshed on every update, the rest once per
// host tick (availability alerts, automatic disconnects, windows without power, thrust limits,
// servo step and frame driver).
void AFCAS_Update();
// Once per tick while the guidance runs: one of the four guidance steps in turn, the range to
// the selected altitude and, every 19th tick, the cruise-altitude follow-up and the trim.
void AFCAS_FrameDriver();

// =============================================================================================
// Flight guidance panel (afcas_panel.cpp)
// =============================================================================================

// The panel's handlers, one per XML command (see afcas_panel.cpp); each returns 1. Flags are
// the host's mouse flags.
int32_t AFCAS_Fd1SwitchDown(MousePoint* point, uint32_t mouseFlags);    // 1
int32_t AFCAS_IasMachButton(MousePoint* point, uint32_t mouseFlags);    // 2
int32_t AFCAS_SpdSourceDown(MousePoint* point, uint32_t mouseFlags);    // 3
int32_t AFCAS_SpdSourceUp(MousePoint* point, uint32_t mouseFlags);      // 4
int32_t AFCAS_SpdKnobDown(MousePoint* point, uint32_t mouseFlags);      // 5
int32_t AFCAS_SpdButton(MousePoint* point, uint32_t mouseFlags);        // 6
int32_t AFCAS_SpdKnobUp(MousePoint* point, uint32_t mouseFlags);        // 7
int32_t AFCAS_AtsButton(MousePoint* point, uint32_t mouseFlags);        // 8
int32_t AFCAS_TogaButton(MousePoint* point, uint32_t mouseFlags);       // 9, 52
int32_t AFCAS_Ap1Button(MousePoint* point, uint32_t mouseFlags);        // 10
int32_t AFCAS_Ap2Button(MousePoint* point, uint32_t mouseFlags);        // 11
int32_t AFCAS_BankLimitDown(MousePoint* point, uint32_t mouseFlags);    // 12
int32_t AFCAS_BankLimitUp(MousePoint* point, uint32_t mouseFlags);      // 13
int32_t AFCAS_HdgKnobDown(MousePoint* point, uint32_t mouseFlags);      // 14
int32_t AFCAS_HdgButton(MousePoint* point, uint32_t mouseFlags);        // 15
int32_t AFCAS_HdgKnobUp(MousePoint* point, uint32_t mouseFlags);        // 16
int32_t AFCAS_VorLocButton(MousePoint* point, uint32_t mouseFlags);     // 18
int32_t AFCAS_LandButton(MousePoint* point, uint32_t mouseFlags);       // 19
int32_t AFCAS_ProfButton(MousePoint* point, uint32_t mouseFlags);       // 20
int32_t AFCAS_LvlChgButton(MousePoint* point, uint32_t mouseFlags);     // 21
int32_t AFCAS_AltKnobDown(MousePoint* point, uint32_t mouseFlags);      // 22
int32_t AFCAS_AltButton(MousePoint* point, uint32_t mouseFlags);        // 23
int32_t AFCAS_AltKnobUp(MousePoint* point, uint32_t mouseFlags);        // 24
int32_t AFCAS_VsWheelDown(MousePoint* point, uint32_t mouseFlags);      // 25
int32_t AFCAS_VsWheelUp(MousePoint* point, uint32_t mouseFlags);        // 26
int32_t AFCAS_Fd1Switch(MousePoint* point, uint32_t mouseFlags);        // 51
int32_t AFCAS_DisconnectBar(MousePoint* point, uint32_t mouseFlags);    // 53
int32_t AFCAS_NavButton(MousePoint* point, uint32_t mouseFlags);        // 54
int32_t AFCAS_NoAutolandReset(MousePoint* point, uint32_t mouseFlags);  // 248
int32_t AFCAS_Fd2Switch(MousePoint* point, uint32_t mouseFlags);        // 408
int32_t AFCAS_Fd2SwitchDown(MousePoint* point, uint32_t mouseFlags);    // 409
// The disconnect bar pressed or released with `mouseFlags`; the trace lines are written only
// when `trace` is set (the automatic disconnect traces only the first of its presses in a row).
int32_t AFCAS_PressDisconnectBar(uint32_t mouseFlags, bool trace);
// Writes the seven system-state lines that follow a handler's trace line.
void AFCAS_TraceState();

// =============================================================================================
// Control laws (afcas_laws.cpp)
// =============================================================================================

// One step of a controller: the caller writes the measurement (and the target where its law
// sets it) first; the result is the output. Three variants that differ in their reset and
// ramp: the usual one (the reset starts the output state from `start`), one that restarts from
// zero and takes a dead band (`start` unused), and one whose reset adds the present error.
float AFCAS_StepController(AfcasController& c, float start);
float AFCAS_StepControllerFromZero(AfcasController& c, float start);
float AFCAS_StepControllerBiased(AfcasController& c, float start);

// The autopilot servo commands (-16384..16384), applied by the flight controls while
// AFCAS_ServoLink is 0; the elevator's also drives the automatic pitch trim.
extern int16_t AFCAS_AileronServoCommand;
extern int16_t AFCAS_ElevatorServoCommand;
// The EPR command of the speed law (hundredths): the target the throttle law follows.
extern float& AFCAS_EprCommand;
// The flight-path angle and the drift of the flight-path symbol, degrees (switch words 6, 7).
float AFCAS_FpvAngle();
float AFCAS_FpvDrift();

// Once per tick while the guidance runs: the flight-path words, the roll, pitch and throttle
// controllers and their servo commands and throttle position.
void AFCAS_ServoStep();
// The heading-to-bank laws: steer to AFCAS_Controllers[AFCAS_CTL_HEADING_BANK].Auxiliary (the
// heading or track target) from the measured heading or track, degrees. The one-sided law
// banks to one side only: `side` 1 left (the bank command may only go negative), else right.
void AFCAS_SteerHeading(float heading);
void AFCAS_SteerHeadingOneSided(float track, int32_t side);
// The rudder laws: the yaw damper of both autopilots, the runway alignment and the roll-out
// steering on `receiver` (the localizer's).
struct NavReceiver;
void AFCAS_YawDamperStep();
void AFCAS_AlignRudder(const NavReceiver& receiver);
void AFCAS_RolloutSteering(const NavReceiver& receiver);
// The autothrottle speed law: AFCAS_EprCommand from the IAS or Mach target.
void AFCAS_SpeedOnThrust();
// A Mach target in thousandths rounded to a multiple of five (0-2 down, 3-7 to the five, 8-9 up)
// and held within 600..800.
int32_t AFCAS_RoundMachTarget(int32_t value);

// Thrust ratings.
enum AfcasThrustRating : int32_t {
  AFCAS_RATING_TO = 0,
  AFCAS_RATING_GA = 1,
  AFCAS_RATING_FLEX = 2,
  AFCAS_RATING_CLB = 3,
  AFCAS_RATING_MCT = 4,
  AFCAS_RATING_CRZ = 5,
  AFCAS_RATING_MAN = 6,
  AFCAS_RATING_NONE = 10,
};
// The selected rating; the EPR limit of that rating and the ceiling of the speed law (FLEX: the
// take-off limit at the actual temperature), hundredths; the MAN value; the flexible take-off
// temperature (deg C, -99 without AC power); 1 while the engine page shows the EPR target.
extern int32_t AFCAS_ThrustRating;
extern int32_t AFCAS_EprLimit;
extern int32_t AFCAS_EprCeiling;
extern int32_t AFCAS_ManualEpr;
extern int32_t AFCAS_FlexTemperature;
extern int32_t AFCAS_EprTargetShown;
// 1 once a thrust rating has been selected (the engine page's rating marker), and 1 while the
// autothrottle follows the EPR target. Not simulated yet (thrust-rating selection, autothrottle
// modes): both stay 0, tests set them.
extern int32_t AFCAS_RatingMarkerShown;
extern int32_t AFCAS_AtsEprActive;
// The EPR limits of the selected rating from the active side's altitude and the total air
// temperature; with either unknown the limits keep their last values.
void AFCAS_ComputeThrustLimit();
// The limit of one rating's table at `altitudeFt` and `tatC` (TO, GA, CLB or MCT; any other
// rating gives the MCT table's value).
int32_t AFCAS_RatingEpr(int32_t rating, int32_t altitudeFt, int32_t tatC);

// ---------------------------------------------------------------------------------------------
// Transitions
// ---------------------------------------------------------------------------------------------

// Engagement commands 1..10; any other number does nothing.
void AFCAS_SetApState(int32_t command);
// Lateral commands 1..27 and vertical commands 1..43; any other number runs only the epilogue.
void AFCAS_SetLateralMode(int32_t command);
void AFCAS_SetVerticalMode(int32_t command);
// The immediate descent's target vertical speed (ft/min), as the F-PLN page enters it.
void AFCAS_SetImmDescentVs(int32_t feetPerMinute);
// Starts the deceleration the autoflight offers (AFCAS_DecelState 1 becomes 2); nothing otherwise.
void AFCAS_ActivateDecel();
// Speed commands 1..26 and autothrottle commands 1..18 (afcas_speed.cpp); any other number only
// republishes the SPD SEL or the ATS light.
void AFCAS_SetSpeedMode(int32_t command);
void AFCAS_SetThrustMode(int32_t command);
// Selects thrust rating 0..6 (AfcasThrustRating); refused near the ground (see afcas_speed.cpp).
void AFCAS_SelectThrustRating(int32_t index);
// The per-frame speed, autothrottle and low-speed monitors.
void AFCAS_SpeedModeMonitor();
void AFCAS_ThrustModeMonitor();
void AFCAS_LowSpeedMonitor();
// The idle EPR reference (hundredths) at `altitudeFt`: 100 below 25000 ft, 108 from 29000 ft.
int32_t AFCAS_IdleEprReference(int32_t altitudeFt);
// The managed speed target of the PROF modes, kt; also written as the speed target text.
int32_t AFCAS_ComputeProfileSpeedTarget();
// The part of the flight by the FMS phase, as the plan's legs number their segments: 0 climb
// (phases up to the climb), 1 cruise, 2 descent and approach.
int32_t AFCAS_PhaseSegment();
// The rating's text ("TO", "GA", "CLB", "MCT", "CRZ", "MAN") and the flag asking the thrust
// rating panel to redraw it.
extern std::array<char16_t, 4> AFCAS_ThrustRatingText;
extern int32_t AFCAS_ThrustRatingRefresh;
// The off-target threshold of the speed monitor, kt: 999 after a target change, 15 once the
// speed came within 5 kt of it.
extern int32_t AFCAS_SpeedDeviationThreshold;
inline constexpr int32_t kAfcasDeviationReset = 999;
inline constexpr int32_t kAfcasDeviationArmed = 15;
// The take-off speed the managed target records below the thrust-reduction altitude, kt.
extern int32_t AFCAS_TakeoffSpeedRecorded;
// What a capture remembers: the vertical mode, the V/S selection and the throttle speed target.
extern int32_t AFCAS_RememberedVerticalMode;
extern int32_t AFCAS_RememberedVsSel;
extern float AFCAS_RememberedSpeedTarget;
// Raises (once) or clears " AFCAS TARGET".
void AFCAS_SetTargetAlert(bool on);
// The modes a flight director starts with on the ground and in the air.
void AFCAS_EngageFdDefaultModes();
// Writes an engagement state (AfcasApState) with its side, field 0 text and servo link.
void AFCAS_WriteApState(int32_t state);
// The full disengagement when the last flight director or autopilot goes off.
void AFCAS_Disengage();
// The lateral and vertical guidance passes (afcas_lateral.cpp, afcas_vertical.cpp).
void AFCAS_LateralGuidance();
void AFCAS_VerticalGuidance();
// Raises (once) or clears " AFCAS SPEED".
void AFCAS_SetSpeedAlert(bool on);
// Whether this seat's own EFIS panel serves the active side: always without an exchanging panel
// link, else when the active side is this seat's.
bool AFCAS_OwnPanelServesActiveSide();

// ---------------------------------------------------------------------------------------------
// Lateral guidance (afcas_lateral.cpp)
// ---------------------------------------------------------------------------------------------

struct NavReceiver;
struct AbeamPointRecord;
// The heading or track the heading-to-bank laws steer to: the heading record's auxiliary value.
extern float& AFCAS_HeadingTarget;
// 1 once NAV tracks the leg, and 1 once a VOR or localizer beam is captured. The mode
// transitions' capture flag (AFCAS_CaptureFlag) under the two names the guidance reads it by: a
// lateral mode is either NAV or a beam mode, and each pass of those writes it before reading.
extern int32_t& AFCAS_NavTrackCaptured;
extern int32_t& AFCAS_BeamCaptured;
// The active leg's guidance record as it was when the last leg was sequenced.
extern NavReceiver AFCAS_LnavSnapshot;
// The NAV capture test of the active leg (which 3) or the leg after it (which 4): lateral
// command 12 when the aircraft is on the leg's side of its start fix within its length, or
// within 10 NM of it. The two armed monitors call it.
void AFCAS_CheckNavCapture(int32_t which);
void AFCAS_NavArmedMonitor();
void AFCAS_NavArmedNextMonitor();
// 1 when the EFIS panel serving the active side shows no raw navigation source (APP selected
// or an ND mode below the navigation modes), else 0.
int32_t AFCAS_IsNavSourceInvalid();
// The APP/VOR selection (0 APP, 1 VOR) of the EFIS panel serving the active side, and that of
// the other side's panel (0 without a panel link).
int32_t AFCAS_ActiveAppVorSelect();
int32_t AFCAS_OtherAppVorSelect();
// The lateral command the landing sequence asks for on the localizer `receiver`, 0 for none.
int32_t AFCAS_LandSequence(const NavReceiver& receiver);
// The heading that flies onto an arc of `radiusNm` about a centre (micro-degrees; `cosLat` its
// latitude's cosine) turning right (direction 2) or left, and the distance off the arc (NM).
float AFCAS_ArcInterceptHeading(int32_t centreLat, int32_t centreLon, float cosLat, int32_t turnDirection,
                                float radiusNm, float& distanceError);
// The abeam points (AFCAS_ComputeAbeamPoints, fms/geodesy.h) of course `x` with the record's
// track and x both turned by `offset` degrees, on the side toward which x lies from the track.
void AFCAS_InterceptPoints(float x, AbeamPointRecord& p, float offset);

// ---------------------------------------------------------------------------------------------
// Vertical guidance (afcas_vertical.cpp)
// ---------------------------------------------------------------------------------------------

// 1 while within 750 ft of the selected altitude after the altitude alert was given.
extern int32_t AFCAS_AltAlertLatched;
// The altitude constraint of the active leg a PROF capture aims at, ft.
extern int32_t AFCAS_ConstraintAltitude;
// Speed management of the PROF descent on the path: -1, 0, 1 (too fast), 2 (speed brake).
extern int32_t AFCAS_DescentSpeedState;
// 1 while the speed-limit advisory is posted.
extern int32_t AFCAS_SpeedLimitAdvised;
// AFCAS_ProfileMach as the last PROF pass saw it.
extern int32_t AFCAS_PreviousProfileMach;
// The pitch (degrees, negative nose up) that flies `vsFpm` at the present speed, flaps, bank
// and mass.
float AFCAS_PitchForVs(float vsFpm);
// The pitch laws: each writes the pitch controller's target, gain and ramp.
float AFCAS_VsToPitch();
float AFCAS_HoldAltitudeToPitch();
float AFCAS_GlideslopeToPitch(int32_t radioAltitudeFt, bool apply);
// The glideslope capture flag (the second spare word of the glideslope record, a float): 1.0
// from the glideslope capture until the aircraft first reaches the beam, while mode 0x60 flies
// the capture's vertical speed instead of the beam law.
float AFCAS_GsCaptureFlag();
void AFCAS_SetGsCaptureFlag(float value);
float AFCAS_ProfileVsToPitch(bool apply);
float AFCAS_FlareToPitch();
float AFCAS_SpeedOnPitch();
// The capture tests and the constraint follow-up.
void AFCAS_UpdateConstraintAltitude();
// The PROF armed monitor, run at the start of every vertical pass while PROF is armed.
void AFCAS_ProfileArmedMonitor();
// Takes the vertical mode out of PROF (and disarms it) before a panel action.
void AFCAS_CancelProfile();

// ---------------------------------------------------------------------------------------------
// Alerts
// ---------------------------------------------------------------------------------------------

// Active words of the four mode alerts, set while the alert is shown: " AFCAS TARGET",
// " AFCAS MODE", " AFCAS SPEED", a reserved word; and " ALTITUDE".
enum AfcasAlertIndicator : int {
  AFCAS_ALERT_TARGET = 0,
  AFCAS_ALERT_MODE = 1,
  AFCAS_ALERT_SPEED = 2,
};
extern std::array<int32_t, 4> AFCAS_AlertIndicators;
extern int32_t AFCAS_AltitudeAlertIndicator;
// Active words of the supervision alerts: " NO ALAND", " NO AP BELOW 500FT", " OUT OF TRIM NOSE
// UP", " OUT OF TRIM NOSE DN".
enum AfcasSupervisionIndicator : int {
  AFCAS_SUPERVISION_NO_ALAND = 0,
  AFCAS_SUPERVISION_NO_AP = 1,
  AFCAS_SUPERVISION_TRIM_UP = 2,
  AFCAS_SUPERVISION_TRIM_DOWN = 3,
};
extern std::array<int32_t, 4> AFCAS_SupervisionIndicators;
// Raises " AFCAS MODE" when a mode-alert flag is set; clears it when both are 0.
void AFCAS_RaiseModeAlert();
void AFCAS_ClearModeAlert();
// Clears " AFCAS MODE", " AFCAS SPEED", " ALTITUDE" and " AFCAS TARGET", each when active.
void AFCAS_ClearGuidanceAlerts();

// ---------------------------------------------------------------------------------------------
// Beam capture
// ---------------------------------------------------------------------------------------------

// Where the active side's inertial reference puts the aircraft: position in micro-degrees, true
// track in degrees, ground speed in kt.
struct InertialFix {
  int32_t Lat;
  int32_t Lon;
  float TrackDeg;
  int32_t GroundSpeedKt;
};
// The active side's inertial fix; false while its track has no value (below 81 kt).
bool AFCAS_InertialFix(InertialFix& fix);
// What the capture check leaves for the lateral guidance: the turn lead (NM), the inertial
// track, the course and its difference from the track, and the two intercept points of an arc.
struct BeamWork {
  float LeadNm;
  float Track;
  float Course;
  float CourseDiff;
  int32_t FirstLat, FirstLon, SecondLat, SecondLon;
};
enum BeamCapture : int32_t {
  AFCAS_BEAM_KEEP_ARMED = 0,
  AFCAS_BEAM_START_CAPTURE = 1,
  AFCAS_BEAM_ON_BEAM = 2,
};
// Whether the armed beam of `receiver` should be captured now.
int32_t AFCAS_CheckBeamCapture(const NavReceiver& receiver, BeamWork& work);

// ---------------------------------------------------------------------------------------------
// Neighbours not simulated yet
// ---------------------------------------------------------------------------------------------

// The altitude capture and profile capture checks of the vertical guidance.
void AFCAS_CheckAltCapture();
void AFCAS_CheckProfileCapture();

// =============================================================================================
// Annunciations (afcas_fma.cpp)
// =============================================================================================


// ---------------------------------------------------------------------------------------------
// Mode annunciation fields
// ---------------------------------------------------------------------------------------------

// The ten fields: 0 AP/FD engagement, 1 autothrottle engagement, 2 lateral active, 3 lateral
// armed, 4 vertical active, 5 vertical armed, 6 speed active, 7 speed armed, 8 thrust active,
// 9 thrust armed.
inline constexpr int kFmaFieldCount = 10;
enum FmaFieldIndex : int {
  FMA_ENGAGEMENT = 0,
  FMA_AUTOTHROTTLE = 1,
  FMA_LATERAL_ACTIVE = 2,
  FMA_LATERAL_ARMED = 3,
  FMA_VERTICAL_ACTIVE = 4,
  FMA_VERTICAL_ARMED = 5,
  FMA_SPEED_ACTIVE = 6,
  FMA_SPEED_ARMED = 7,
  FMA_THRUST_ACTIVE = 8,
  FMA_THRUST_ARMED = 9,
};
inline constexpr int kFmaAutothrottleField = FMA_AUTOTHROTTLE;

// A field's colour, as an index into the PFD's annunciation colours. The saved block keeps
// 0 to 3; magenta is saved as white.
enum FmaColour : int32_t {
  FMA_WHITE = 0,
  FMA_AMBER = 1,
  FMA_CYAN = 2,
  FMA_GREEN = 3,
  FMA_MAGENTA = 4,
};
inline constexpr int32_t kFmaSavedColourLast = FMA_GREEN;

// Blink counters: 1 shown steadily; an odd counter is drawn, an even one hidden, 0 hidden for
// good. A flashing field starts hidden (kFmaBlinkHidden) or shown (kFmaBlinkShown) and counts
// down one per PFD draw.
inline constexpr uint32_t kFmaSteady = 1;
inline constexpr uint32_t kFmaBlinkHidden = 2147483646u;
inline constexpr uint32_t kFmaBlinkShown = 2147483647u;

// A field's text: up to eight wide characters and the terminator.
inline constexpr size_t kFmaTextChars = 9;
// Bytes of a field in the saved block: counter, box, text, colour.
inline constexpr size_t kFmaFieldBytes = 27;
struct FmaField {
  uint32_t blink;                            // see kFmaSteady
  uint8_t box;                               // non-zero draws a box around the text
  std::array<char16_t, kFmaTextChars> text;  // zero-terminated
  int32_t colour;                            // FmaColour
};
extern std::array<FmaField, kFmaFieldCount> AFCAS_FmaFields;
// 1 after a field changed; the primary flight display clears it once it redrew the fields.
extern int32_t AFCAS_FmaChanged;

// Puts `text` (up to eight characters, the rest cut) into field `field` (0 to 9) and sets
// AFCAS_FmaChanged; a field outside the ten is ignored.
void AFCAS_SetFmaText(int32_t field, std::u16string_view text);
// Sets a field's colour, blink counter or box; each sets AFCAS_FmaChanged. Fields outside the
// ten are ignored.
void AFCAS_SetFmaColour(int32_t field, int32_t colour);
void AFCAS_SetFmaBlink(int32_t field, uint32_t blink);
void AFCAS_SetFmaBox(int32_t field, bool box);
// The field's text as a view up to its terminator.
std::u16string_view AFCAS_FmaText(int32_t field);
// Asks the primary flight display to redraw the fields.
void AFCAS_MarkFmaChanged();
// Counts every flashing field's counter down by one; called once per draw of the primary flight
// display. Counters 0 and 1 stay. Returns 1.
int32_t AFCAS_StepFmaBlink();

// ---------------------------------------------------------------------------------------------
// First-officer callouts
// ---------------------------------------------------------------------------------------------

// Codes the autoflight asks for.
enum FoCallout : int32_t {
  CALLOUT_TAKEOFF_THRUST = 10,
  CALLOUT_NAV_ARMED = 17,
  CALLOUT_NAV_CAPTURED = 18,
  CALLOUT_PROF_ARMED = 19,
  CALLOUT_PROF_ENGAGED = 20,
  CALLOUT_PROF_DESCENT_ARMED = 21,
  CALLOUT_PROF_DESCENT = 22,
  CALLOUT_LOC_ARMED = 23,
  CALLOUT_LOC_TRACKED = 24,
  CALLOUT_VOR1_ARMED = 25,
  CALLOUT_VOR1_TRACKED = 26,
  CALLOUT_LAND_ARMED = 27,
  CALLOUT_LAND2 = 28,
  CALLOUT_GS_CAPTURED = 29,
  CALLOUT_AP1 = 30,
  CALLOUT_AP2 = 31,
  CALLOUT_AP_DISCONNECT = 32,
  CALLOUT_VOR2_ARMED = 33,
  CALLOUT_VOR2_TRACKED = 34,
  CALLOUT_GO_AROUND = 37,
  CALLOUT_ALT_CAPTURE = 42,
};
// Codes asked for by other parts of the guidance through the same word: the altitude alert of
// the vertical guidance (approaching the selected altitude) and the baro STD buttons.
inline constexpr int32_t CALLOUT_ALTITUDE_ALERT = 41;
inline constexpr int32_t CALLOUT_BARO_STD = 45;

// The callout asked for, 0 for none; the callout module reads and clears it.
extern int32_t AFCAS_FoCalloutRequest;
// Asks the first officer for callout `callout`.
void AFCAS_RequestFoCallout(int32_t callout);

// ---------------------------------------------------------------------------------------------
// Windows, speed target and lights
// ---------------------------------------------------------------------------------------------

// The window texts the mode logic keeps (zero-terminated): HDG "%03d" or "---", VS "%04d" or
// "----", ALT "%05d".
extern std::array<char16_t, 4> AFCAS_HdgWindowText;
extern std::array<char16_t, 6> AFCAS_VsWindowText;
extern std::array<char16_t, 6> AFCAS_AltWindowText;
// Rewrites the window texts from AFCAS_HdgSelect, AFCAS_VsSel and AFCAS_AltSel.
void AFCAS_FormatHdgWindow();
void AFCAS_FormatVsWindow();
void AFCAS_FormatAltWindow();

// The speed target the PFD speed bug shows, whole kt, and its text: the first three characters
// of the value printed with six decimals ("250", "99.").
extern int32_t AFCAS_SpeedTarget;
extern std::array<char16_t, 4> AFCAS_SpeedTargetText;
// Sets the speed target from an IAS in kt, or from a Mach in thousandths with `isMach`.
void AFCAS_SetSpeedTargetText(float value, bool isMach);

// A digit variable's value for one character of a window text: the character's code minus that
// of "0" (a blank gives -16); 255 stands for a dash.
inline constexpr double kAfcasDigitDash = 255.0;
inline constexpr double kAfcasVsSignMinus = 255.0;
inline constexpr double kAfcasVsSignPlus = 253.0;
inline constexpr double kAfcasDigitBlank = 254.0;  // every window while neither DC bus is powered
inline constexpr double kAfcasAltStdMarker = 31.0;

// The named variables of the autoflight, in registration order.
enum AfcasVar : int {
  AFCAS_VAR_FDFPV_SWITCH = 0,
  AFCAS_VAR_FDFPV2_SWITCH,
  AFCAS_VAR_SPD_WINDOW_1,
  AFCAS_VAR_SPD_WINDOW_2,
  AFCAS_VAR_SPD_WINDOW_3,
  AFCAS_VAR_SPD_SRCSEL,
  AFCAS_VAR_SPD_SELLIGHT,
  AFCAS_VAR_ATS_LIGHT,
  AFCAS_VAR_AP1_LIGHT,
  AFCAS_VAR_AP2_LIGHT,
  AFCAS_VAR_HDG_WINDOW_1,
  AFCAS_VAR_HDG_WINDOW_2,
  AFCAS_VAR_HDG_WINDOW_3,
  AFCAS_VAR_HDG_BANKSEL,
  AFCAS_VAR_HDG_SELLIGHT,
  AFCAS_VAR_NAV_LIGHT,
  AFCAS_VAR_VL_LIGHT,
  AFCAS_VAR_APP_LIGHT,
  AFCAS_VAR_PROF_LIGHT,
  AFCAS_VAR_LVLCH_LIGHT,
  AFCAS_VAR_ALT_WINDOW_1,
  AFCAS_VAR_ALT_WINDOW_2,
  AFCAS_VAR_ALT_WINDOW_3,
  AFCAS_VAR_ALT_WINDOW_4,
  AFCAS_VAR_VS_WINDOW_1,
  AFCAS_VAR_VS_WINDOW_2,
  AFCAS_VAR_VS_WINDOW_3,
  AFCAS_VAR_VS_WINDOW_4,
  AFCAS_VAR_VS_WINDOW_5,
  AFCAS_VAR_NO_ALAND,
  AFCAS_VAR_COUNT,
};
// Registers the 30 variables (the module's install).
void AFCAS_RegisterVars();
// Writes one of them, or reads back what it holds.
void AFCAS_SetVar(int var, double value);
double AFCAS_GetVar(int var);

// Three digit variables from `value`: "%03d" (heading) or "%3d" (altitude in hundreds); the
// no-selection marker gives 255 in all three.
void AFCAS_PublishThreeDigits(int firstVar, int32_t value, bool leadingZeros);
// The five VS variables: sign and four digits.
void AFCAS_PublishVsWindow(int32_t value);
// The heading window from AFCAS_HdgSelect.
void AFCAS_PublishHdgWindow();
// The altitude digits and the STD marker of the side in use.
void AFCAS_PublishAltWindow();
// The speed-source selector and the three speed digits.
void AFCAS_PublishSpeedWindow();
// The panel's lights, each from the current state and bus power.
void AFCAS_PublishNavLight();
void AFCAS_PublishVorLocLight();
void AFCAS_PublishAppLight();
void AFCAS_PublishProfLight();
void AFCAS_PublishHdgSelLight();
void AFCAS_PublishLvlChgLight();
void AFCAS_PublishSpdSelLight();
void AFCAS_PublishAtsLight();
void AFCAS_PublishAp1Light();
void AFCAS_PublishAp2Light();
void AFCAS_PublishFdFpvSwitches();
void AFCAS_PublishBankSelect();
// Every window, light and switch variable, as after install and after a state load.
void AFCAS_RepublishAll();

// ---------------------------------------------------------------------------------------------
// Neighbours' words as the autoflight reads them (afcas.cpp)
// ---------------------------------------------------------------------------------------------

// A host token's value, refreshed now; 0 for a token the table does not hold or a value that
// is not finite.
double AFCAS_HostToken(int32_t tokenId);
// Whether the aircraft is off the ground (host token 60 not 1).
bool AFCAS_Airborne();
// Whether a landing mode flies (lateral mode AND 0x5F at least 0x54).
bool AFCAS_LandingMode();
// The active side's altitude (ft) and vertical speed (ft/min), from its air data.
double AFCAS_CurrentAltitude();
double AFCAS_CurrentVerticalSpeed();
// A vertical speed cut toward zero to whole hundreds of ft/min.
int32_t AFCAS_CutToHundreds(double fpm);
// Whether the EFIS panel serving the active side has VOR selected (else APP).
bool AFCAS_VorSelected();
// The pressure altitude the Mach targets are converted at, ft.
double AFCAS_PressureAltitudeFt();
// Whether the pressure setting in use on the active side is the standard one.
bool AFCAS_StdSelectedOnActiveSide();
