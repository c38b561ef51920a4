// The flight guidance panel through its XML commands: the guards of the mode buttons, the knobs
// that always move, the disconnect bar, the autopilot and flight-director switches, TOGA, the
// V1 and V2 bugs and the trace lines.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cdu/cdu_engine.h"
#include "display/pfd.h"
#include "guidance/afcas.h"
#include "host/bench.h"
#include "platform/gfx/calllog.h"
#include "tests/guidance/afcas_bench.h"

using afcastest::AutoflightBench;

namespace {

// Mouse-event indices of the XML commands.
constexpr int kLeft = 1;
constexpr int kRight = 2;
constexpr int kRelease = 5;

// XML command numbers.
constexpr int kSpdSourceDown = 3, kSpdKnobDown = 5, kSpdKnobUp = 7, kToga = 9, kAp1 = 10, kAp2 = 11,
              kHdgButton = 15, kHdgKnobUp = 16, kVorLoc = 18, kLand = 19, kProf = 20, kLvlChg = 21,
              kAltButton = 23, kAltKnobUp = 24, kVsWheelDown = 25, kVsWheelUp = 26, kFd1Up = 51,
              kDisconnect = 53, kNav = 54, kNoAutolandReset = 248, kFd2Up = 408;

struct Modes {
  int32_t lateral, vertical, lateralArmed, verticalArmed, state;
  bool operator==(const Modes&) const = default;
};
Modes Now() {
  return {AFCAS_LateralMode, AFCAS_VerticalMode, AFCAS_LateralArmedMonitor, AFCAS_VerticalArmedMonitor, AFCAS_ApState};
}

int Count(const std::vector<std::string>& lines, size_t from, const std::string& text) {
  int count = 0;
  for (size_t i = from; i < lines.size(); ++i) count += lines[i].find(text) != std::string::npos ? 1 : 0;
  return count;
}

// One bench a case: the module's state lives as long as the test program.
struct GuardCase {
  const char* name;
  bool inFlight;
  int32_t command;      // AP-state command to set up (0 none)
  int32_t lateralMode;  // forced lateral mode (0 keeps it)
  std::vector<int> guarded;
};
const GuardCase kGuardCases[] = {
    {"NothingEngaged", true, 0, 0,
     {kHdgButton, kNav, kVorLoc, kLand, kProf, kLvlChg, kAltButton, kVsWheelUp, kVsWheelDown}},
    {"OnTheGround", false, 3, 0, {kHdgButton, kLand, kLvlChg, kAltButton, kVsWheelUp, kVsWheelDown}},
    {"Landing", true, 7, 0x57,  // roll-out: the guidance steers on and changes no mode
     {kHdgButton, kNav, kVorLoc, kLand, kProf, kLvlChg, kAltButton, kVsWheelUp, kVsWheelDown}},
};

class GuardedPanel : public ::testing::TestWithParam<GuardCase> {};

TEST_P(GuardedPanel, ButtonsChangeNoModeWhileKnobsStillMove) {
  const GuardCase& c = GetParam();
  AutoflightBench bench(c.inFlight);
  // Below the cruise preset's Mach, so that the overspeed protection leaves the modes alone.
  if (c.inFlight) bench->aircraft().mach(0.72).ias(240);
  if (c.command != 0) AFCAS_SetApState(c.command);
  if (c.lateralMode != 0) AFCAS_LateralMode = c.lateralMode;
  for (int command : c.guarded) {
    SCOPED_TRACE(command);
    const Modes before = Now();
    const size_t lines = bench->logLines().size();
    for (int mouse : {kLeft, kRight}) bench->clickCommand(command, mouse);
    EXPECT_TRUE(Now() == before);
    const auto after = bench->logLines();
    EXPECT_EQ(Count(after, lines, "--> user input:"), 0) << (after.size() > lines ? after[lines] : "");
  }
  if (c.lateralMode != 0) return;
  const int32_t alt = AFCAS_AltSel;
  bench->clickCommand(kAltKnobUp, kLeft);
  EXPECT_EQ(AFCAS_AltSel, alt + 100);
  bench->clickCommand(kHdgKnobUp, kLeft);
  EXPECT_NE(AFCAS_HdgSelect, kAfcasNoSelection);
  const int32_t speedCommand = AFCAS_SpeedCommand;
  AFCAS_MachSelected = 0;
  AFCAS_IasTarget = 250;
  bench->clickCommand(kSpdKnobUp, kLeft);
  EXPECT_EQ(AFCAS_IasTarget, 251);
  EXPECT_EQ(AFCAS_SpeedCommand, speedCommand);  // the knob moves the target, not the mode
}

INSTANTIATE_TEST_SUITE_P(Guards, GuardedPanel, ::testing::ValuesIn(kGuardCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GuidancePanel, NavArmsOnTheGroundWhereHdgDoesNot) {
  AutoflightBench bench(false);
  AFCAS_SetApState(3);
  bench->clickCommand(kNav, kLeft);
  EXPECT_EQ(AFCAS_LateralArmedMonitor, AFCAS_LAT_MONITOR_NAV);
}

// Holding the bar flashes AP amber and loops the sound; releasing it drops to FD1 when its
// switch is on, else disengages, and plays the sound once.
void DisconnectBarPressAndRelease(bool fd1) {
  {
    AutoflightBench bench;
    if (fd1) bench->clickCommand(kFd1Up, kLeft);
    AFCAS_SetApState(7);
    bench->runFrames(2);
    ASSERT_EQ(AFCAS_ApState, AFCAS_AP_AP1);
    AFCAS_FoCalloutRequest = 0;
    bench->clickCommand(kDisconnect, kLeft);
    EXPECT_EQ(AFCAS_DisconnectHeld, 1);
    EXPECT_EQ(AFCAS_ServoLink, 1);
    EXPECT_EQ(AFCAS_FmaFields[FMA_ENGAGEMENT].colour, FMA_AMBER);
    EXPECT_GT(AFCAS_FmaFields[FMA_ENGAGEMENT].blink, kFmaSteady);
    EXPECT_EQ(AFCAS_FoCalloutRequest, CALLOUT_AP_DISCONNECT);
    AFCAS_FoCalloutRequest = 0;
    bench->clickCommand(kDisconnect, kLeft);  // still held: no second callout, no second loop
    EXPECT_EQ(AFCAS_FoCalloutRequest, 0);
    EXPECT_EQ(AutoflightBench::plays(afcastest::kSoundDisconnect, true), 1);
    EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP1);

    bench->clickCommand(kDisconnect, kRelease);
    EXPECT_EQ(AFCAS_DisconnectHeld, 0);
    EXPECT_EQ(AutoflightBench::plays(afcastest::kSoundDisconnect, false), 1);
    EXPECT_EQ(AFCAS_ApState, fd1 ? AFCAS_AP_FD1 : AFCAS_AP_OFF);
    EXPECT_EQ(AFCAS_FmaFields[FMA_ENGAGEMENT].colour, FMA_WHITE);
    EXPECT_EQ(AFCAS_FmaFields[FMA_ENGAGEMENT].blink, kFmaSteady);
  }
}

TEST(GuidancePanel, DisconnectBarReleaseDropsToFlightDirectorOne) { DisconnectBarPressAndRelease(true); }
TEST(GuidancePanel, DisconnectBarReleaseWithoutDirectorsDisengages) { DisconnectBarPressAndRelease(false); }

TEST(GuidancePanel, AutopilotButtons) {
  AutoflightBench bench;
  AFCAS_SetApState(5);  // AP2
  AFCAS_FoCalloutRequest = 0;
  bench->clickCommand(kAp1, kLeft);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP2);
  EXPECT_EQ(AFCAS_FoCalloutRequest, CALLOUT_AP1);
  bench->clickCommand(kDisconnect, kLeft).clickCommand(kDisconnect, kRelease);
  ASSERT_EQ(AFCAS_ApState, AFCAS_AP_OFF);
  bench->clickCommand(kAp1, kLeft);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP1);
  EXPECT_EQ(AFCAS_ServoLink, 0);
  EXPECT_EQ(AFCAS_LateralMode & 0xF0, 0x10);  // from nothing: HDG hold and V/S first
  EXPECT_EQ(AFCAS_VerticalMode & 0xF0, 0x10);
  AFCAS_FoCalloutRequest = 0;
  bench->clickCommand(kAp2, kLeft);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_AP1);  // AP1 flies: AP2 only calls out
  EXPECT_EQ(AFCAS_FoCalloutRequest, CALLOUT_AP2);
}

TEST(GuidancePanel, FlightDirectorSwitches) {
  AutoflightBench bench;
  bench->clickCommand(kFd2Up, kLeft);
  ASSERT_EQ(AFCAS_ApState, AFCAS_AP_FD2);
  const int before = AutoflightBench::plays(afcastest::kSoundFdSwitch, false);
  bench->clickCommand(kFd1Up, kLeft);  // FD1 takes over from the only director, FD2
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_FD1);
  EXPECT_EQ(AFCAS_FdSwitchOf(0), 1);
  EXPECT_EQ(bench->var("AFCAS_FDFPV_Switch"), 1.0);
  EXPECT_EQ(AutoflightBench::plays(afcastest::kSoundFdSwitch, false), before + 1);
  bench->clickCommand(kFd2Up, kLeft);  // FD2 switch off while FD1 flies: only the switch
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_FD1);
  bench->clickCommand(kFd2Up, kLeft);  // and on again: still FD1
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_FD1);
  EXPECT_EQ(AFCAS_FdSwitchOf(1), 1);
  bench->clickCommand(kFd1Up, kLeft);  // FD1 off hands over to FD2
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_FD2);
  EXPECT_EQ(bench->var("AFCAS_FDFPV_Switch"), 2.0);
  bench->clickCommand(kFd1Up, kRelease);  // the FPV position springs back
  EXPECT_EQ(bench->var("AFCAS_FDFPV_Switch"), 1.0);
}

TEST(GuidancePanel, TogaOnTheGroundStartsTheTakeOff) {
  AutoflightBench bench(false);
  const int32_t thrust = AFCAS_ThrustCommand;
  bench->clickCommand(kToga, kLeft);
  EXPECT_EQ(AFCAS_ThrustCommand, thrust);  // nothing with nothing engaged
  AFCAS_SetApState(3);
  bench->clickCommand(kToga, kLeft);
  EXPECT_EQ(AFCAS_ThrustCommand, 4);
  EXPECT_EQ(AFCAS_LateralMode & 0xF0, 0x10);
  EXPECT_EQ(AFCAS_VerticalMode & 0xF0, kVerticalGroupTakeoff);
  EXPECT_EQ(AFCAS_ThrottleCommand, 20000);
}

TEST(GuidancePanel, TogaInTheAirGoesAround) {
  AutoflightBench bench;
  AFCAS_SetApState(1);  // FD2 becomes FD1
  bench->clickCommand(52, kLeft);
  EXPECT_EQ(AFCAS_ApState, AFCAS_AP_FD1);
  EXPECT_EQ(AFCAS_ThrustCommand, 9);
  EXPECT_EQ(AFCAS_IasTarget, 200);
  EXPECT_EQ(AFCAS_VerticalMode & 0xF0, kVerticalGroupGoAround);
}

TEST(GuidancePanel, VSpeedBugsStayWithin80And180) {
  AutoflightBench bench(false);
  struct Case {
    const char* name;
    int32_t source;  // 0 V1, 2 V2
    int32_t from;
    int command, mouse, times;
    int32_t to;
  };
  const Case kCases[] = {
      {"V1 up once from unset", 0, -1, kSpdKnobUp, kLeft, 1, 100},
      {"V1 down ten times from 85", 0, 85, kSpdKnobDown, kLeft, 10, 80},
      {"V2 up by ten from 175", 2, 175, kSpdKnobUp, kRight, 1, 180},
      {"V2 down by ten from unset", 2, -1, kSpdKnobDown, kRight, 1, 89},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    AFCAS_SpdSource = c.source;
    int32_t& speed = c.source == 0 ? CDU_V1Speed : CDU_V2Speed;
    speed = c.from;
    // The PFD's speed tape is drawn and steady at the gate; the knob makes it repaint, its V-speed
    // line included (the PFD draws on every second frame).
    bench->runFrames(2);
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    for (int i = 0; i < c.times; ++i) bench->clickCommand(c.command, c.mouse);
    bench->runFrames(2);
    gfx::EnableCallLog(false);
    EXPECT_EQ(speed, c.to);
    const double vSpeedLineY = (14.8 - 3.2) * 328.0 * 3.38 / 205.0;
    bool repainted = false;
    for (const gfx::CallRecord& r : gfx::CallLog()) {
      repainted |= r.op == "FillRectangle" && std::abs(r.device.y - vSpeedLineY) < 0.5 && r.device.x < 0.5;
    }
    EXPECT_TRUE(repainted);
  }
  AFCAS_SpdSource = 1;
  bench->clickCommand(kSpdSourceDown, kLeft);
  EXPECT_EQ(AFCAS_SpdSource, 0);
  EXPECT_EQ(bench->var("AFCAS_SPD_SrcSel"), 0.0);
}

TEST(GuidancePanel, HandlerTraceIsOneLineAndSevenStateLines) {
  AutoflightBench bench;
  AFCAS_SetApState(3);
  size_t from = bench->logLines().size();
  bench->clickCommand(kHdgKnobUp, kRight);
  auto lines = bench->logLines();
  EXPECT_EQ(Count(lines, from, "--> user input: AFCAS HDG Sel: "), 1);
  EXPECT_EQ(Count(lines, from, "--> system state:"), 7);
  EXPECT_EQ(Count(lines, from, "--> system state:\t\tAFCAS AP:  Mode 0x2,"), 1);
  EXPECT_EQ(Count(lines, from, "--> system state:\t\tAFCAS FMA active:\t|"), 1);
  from = lines.size();
  bench->clickCommand(kNoAutolandReset, kLeft);
  EXPECT_EQ(Count(bench->logLines(), from, "-->"), 0);
  EXPECT_EQ(bench->var("FWS_NO_ALAND"), 0.0);
}

}  // namespace
