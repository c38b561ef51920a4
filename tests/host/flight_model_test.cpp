// The stand-in host's flight model on its own (no module running): the signs of its controls,
// the turn, the climb by pitch, and the throttle and trim keys with the engines' lag; the ground
// roll, the lift-off and the landing roll; then flown by the autopilot through the guidance
// panel's buttons and knobs as a pilot flies it: turns in altitude hold at two masses and with
// flaps, and a stabilised 3-degree approach on the autothrottle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "guidance/afcas.h"
#include "host/bench.h"
#include "host/flight_model.h"
#include "host/key_table.h"
#include "host/script.h"

using simhost::Bench;
using simhost::FlightModel;
using simhost::FlightState;
using simhost::ServoCommands;

namespace {

FlightState Cruise() { return simhost::LevelCruise(); }

TEST(FlightModel, ControlSignsAndTheTurn) {
  struct Case {
    const char* name;
    ServoCommands servos;
    double initialBank;
    int bankSign, pitchSign, headingSign;  // of the change after two seconds
  };
  const Case kCases[] = {
      {"right aileron rolls right wing down", {4000, 0}, 0, -1, 0, 1},
      {"left aileron rolls left wing down", {-4000, 0}, 0, 1, 0, -1},
      {"up elevator pitches the nose up", {0, 4000}, 0, 0, -1, 0},
      {"left bank turns left", {0, 0}, 20, 0, 0, -1},
      {"right bank turns right", {0, 0}, -20, 0, 0, 1},
  };
  auto sign = [](double v) { return std::abs(v) < 1e-3 ? 0 : (v > 0 ? 1 : -1); };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bench bench;
    FlightModel model(bench.host(), [&] { return c.servos; });
    FlightState start = Cruise();
    start.bankDeg = c.initialBank;
    model.reset(start);
    for (int i = 0; i < 36; ++i) model.step();
    EXPECT_EQ(sign(model.state().bankDeg - start.bankDeg), c.bankSign);
    EXPECT_EQ(sign(model.state().pitchDeg - start.pitchDeg), c.pitchSign);
    EXPECT_EQ(sign(model.state().headingDeg - start.headingDeg), c.headingSign);
    EXPECT_DOUBLE_EQ(bench.host().Token(79), model.state().bankDeg < 0 ? model.state().bankDeg + 360 : model.state().bankDeg);
  }
}

TEST(FlightModel, PitchAboveTheAngleOfAttackClimbs) {
  Bench bench;
  FlightModel model(bench.host(), [] { return ServoCommands{}; });
  FlightState s = Cruise();
  s.pitchDeg = -4.0;
  model.reset(s);
  for (int i = 0; i < 18; ++i) model.step();
  EXPECT_GT(model.state().verticalSpeedFpm, 1000.0);
  EXPECT_GT(model.state().altitudeFt, 35000.0);
  EXPECT_GT(bench.host().Token(65), 0.0);
}

TEST(FlightModel, EnginesSpoolAfterTheLeverWithALag) {
  Bench bench;
  FlightModel model(bench.host(), [] { return ServoCommands{}; });
  FlightState s = Cruise();
  s.throttle = 10650;  // 65 % of the lever's travel asks for 22 + 0.65 x 78 = 72.7 % N1
  s.n1Percent = 40;
  model.reset(s);
  for (int i = 0; i < 18; ++i) model.step();
  EXPECT_GT(model.state().n1Percent, 45.0);
  EXPECT_LT(model.state().n1Percent, 65.0);
  for (int i = 0; i < 18 * 20; ++i) model.step();
  EXPECT_NEAR(model.state().n1Percent, 72.7, 0.5);
  EXPECT_NEAR(bench.host().Token(626), model.state().n1Percent, 1e-9);
  EXPECT_NEAR(bench.host().Token(645), model.state().n1Percent, 1e-9);
  EXPECT_GT(bench.host().Token(633), 0.0);
  EXPECT_DOUBLE_EQ(bench.host().Token(652), bench.host().Token(633));
}

// Host values that are not numbers (a lever, the trim, the mass, the ground elevation, the flap
// handle, the gear, the brakes) are taken as nothing: the flown state and what the model writes
// back stay finite.
TEST(FlightModel, HostValuesThatAreNotNumbersLeaveTheFlightFinite) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int32_t kTokens[] = {128, 163, 783, 2, 329, 332, 333, 334, 325, 320, 321};
  for (int32_t token : kTokens) {
    SCOPED_TRACE(token);
    Bench bench;
    FlightModel model(bench.host(), [] { return ServoCommands{}; });
    model.reset(Cruise());
    bench.host().SetToken(token, nan);
    bench.aircraft().massKg(nan);
    for (int i = 0; i < 18; ++i) model.step();
    const FlightState& s = model.state();
    for (double v : {s.altitudeFt, s.tasKt, s.pitchDeg, s.verticalSpeedFpm, s.throttle, s.n1Percent, s.trim, s.flapDeg,
                     s.alphaDeg, s.latDeg, s.lonDeg}) {
      EXPECT_TRUE(std::isfinite(v));
    }
    for (int32_t written : {128, 73, 61, 77, 626, 633}) EXPECT_TRUE(std::isfinite(bench.host().Token(written))) << written;
  }
}

// A pilot script's "fly": the model starts from what the script said, flies on the surface
// commands the host holds, records a CSV line a frame, and a later aircraft line moves it.
TEST(FlightModel, TheScriptFliesFromWhatItSaidOnTheHostsSurfaces) {
  using simhost::ScriptAction;
  auto say = [](int64_t frame, const char* what, double v, double v2 = 0.0) {
    ScriptAction action;
    action.frame = frame;
    action.kind = ScriptAction::Kind::Aircraft;
    action.name = what;
    action.value = v;
    action.value2 = v2;
    return action;
  };
  ScriptAction fly;
  fly.frame = 3;
  fly.kind = ScriptAction::Kind::Fly;
  const std::vector<ScriptAction> actions = {say(1, "at", 10, 20), say(1, "altitude", 20000), say(1, "tas", 400),
                                             say(1, "heading", 180), say(2, "attitude", 0, 10), fly,
                                             say(30, "altitude", 25000)};
  Bench bench;
  const int16_t rightAileron = 4000;
  bench.host().PokeOffset(0x0BB6, &rightAileron, sizeof rightAileron);
  std::ostringstream csv;
  simhost::RunScripted(bench.host(), actions, 40, &csv);

  std::istringstream lines(csv.str());
  std::string header, first, line, last;
  std::getline(lines, header);
  EXPECT_EQ(header.rfind("time_s,bank_deg,", 0), 0u);
  std::getline(lines, first);
  int count = 1;
  while (std::getline(lines, line)) last = line, ++count;
  EXPECT_EQ(count, 38);  // frames 3 to 40
  auto field = [](const std::string& csvLine, int index) {
    std::istringstream in(csvLine);
    std::string value;
    for (int i = 0; i <= index; ++i) std::getline(in, value, ',');
    return std::stod(value);
  };
  EXPECT_NEAR(field(first, 8), 10.0, 0.01);   // latitude, moving south
  EXPECT_LT(field(first, 8), 10.0);
  EXPECT_NEAR(field(first, 9), 20.0, 1e-9);
  EXPECT_EQ(field(first, 10), 4000.0);        // the aileron the host holds
  EXPECT_LT(field(last, 1), 10.0);            // rolling right out of the left bank
  EXPECT_NEAR(field(last, 4), 25000.0, 50.0); // moved by the later line
}

}  // namespace

namespace {

using simhost::Aircraft;
constexpr int kFramesPerSecond = 18;
constexpr double kFlaps8Handle = 16383.0 * 8.0 / 42.0;

// Standing on the runway at `elevationFt` with the engines at idle, the flaps at take-off.
FlightState StandingOnTheRunway(double elevationFt) {
  FlightState s;
  s.latDeg = 51.4648;
  s.lonDeg = -0.4823;
  s.altitudeFt = elevationFt;
  s.headingDeg = 90;
  s.onGround = true;
  s.tasKt = 0;
  s.throttle = 16383;  // the levers forward
  s.n1Percent = 22.4;
  return s;
}

// The take-off roll at 36 t with flaps 8 and the levers forward: rotated at 135 kt the aircraft
// leaves the ground below 165 kt and climbs; not rotated it stays on its wheels, level and on the
// ground elevation, up to 180 kt.
TEST(FlightModel, TakeOffRollLeavesTheGroundOnlyWhenRotated) {
  for (bool rotate : {true, false}) {
    SCOPED_TRACE(rotate ? "rotated at 135 kt" : "not rotated");
    Bench bench;
    bench.aircraft().massKg(36000).groundElevationFt(83).flapHandle(kFlaps8Handle);
    int32_t pull = 0;
    FlightModel model(bench.host(), [&] { return ServoCommands{0, pull}; });
    model.reset(StandingOnTheRunway(83));
    double liftOffKt = 0.0, rollS = 0.0;
    for (int i = 0; i < 90 * kFramesPerSecond && liftOffKt == 0.0 && model.state().tasKt < 180.0; ++i) {
      const double ias = simhost::IndicatedFromTrue(model.state().tasKt, model.state().altitudeFt);
      pull = rotate && ias >= 135.0 && -model.state().pitchDeg < 8.0 ? 6000 : 0;
      model.step();
      if (model.state().onGround) {
        rollS = model.state().timeS;
        ASSERT_DOUBLE_EQ(model.state().altitudeFt, 83.0);
        ASSERT_EQ(bench.host().Token(60), 1.0);
        if (!rotate) {
          ASSERT_DOUBLE_EQ(model.state().pitchDeg, 0.0);
        }
      } else {
        liftOffKt = ias;
      }
    }
    if (!rotate) {
      EXPECT_EQ(liftOffKt, 0.0);
      EXPECT_GE(model.state().tasKt, 180.0);  // it did run fast enough to fly
      continue;
    }
    EXPECT_GT(liftOffKt, 135.0);
    EXPECT_LT(liftOffKt, 165.0);
    EXPECT_GT(rollS, 20.0);  // a take-off roll, not a jump
    EXPECT_LT(rollS, 50.0);
    for (int i = 0; i < 15 * kFramesPerSecond; ++i) model.step();
    EXPECT_FALSE(model.state().onGround);
    EXPECT_GT(model.state().verticalSpeedFpm, 800.0);
    EXPECT_GT(model.state().altitudeFt, 83.0 + 200.0);
    EXPECT_EQ(bench.host().Token(60), 0.0);
  }
}

// Descending onto the runway at 135 kt with full flaps and the gear down: the touchdown puts the
// aircraft on the ground elevation, and at idle on full brakes it stops within 1500 m and stays
// stopped.
TEST(FlightModel, TouchdownAndTheBrakesStopTheAircraft) {
  Bench bench;
  bench.aircraft().massKg(36000).groundElevationFt(348).flapHandle(16383).gearDown(true);
  FlightModel model(bench.host(), [] { return ServoCommands{}; });
  FlightState s = StandingOnTheRunway(348);
  s.throttle = 0;
  s.onGround = false;
  s.altitudeFt = 348 + 50;
  s.tasKt = 135;
  s.verticalSpeedFpm = -600;
  s.pitchDeg = -1.0;
  model.reset(s);
  int steps = 0;
  for (; steps < 60 * kFramesPerSecond && !model.state().onGround; ++steps) model.step();
  ASSERT_TRUE(model.state().onGround);
  EXPECT_DOUBLE_EQ(model.state().altitudeFt, 348.0);
  const double touchdownLon = model.state().lonDeg;
  bench.aircraft().brakePedals(16383, 16383);
  for (int i = 0; i < 60 * kFramesPerSecond; ++i) model.step();
  EXPECT_EQ(model.state().tasKt, 0.0);
  const double rolledM = (model.state().lonDeg - touchdownLon) * 111120.0 * std::cos(51.4648 * 3.14159265358979 / 180.0);
  EXPECT_GT(rolledM, 300.0);
  EXPECT_LT(rolledM, 1500.0);
  EXPECT_DOUBLE_EQ(model.state().pitchDeg, 0.0);  // the nose came down
  EXPECT_EQ(bench.host().Token(60), 1.0);
}

// The autopilot flying the model through the guidance panel, as a pilot flies it: AP1, ALT,
// the autothrottle on the selected speed, the heading knob, V/S on the wheel; the flaps and the
// gear by the host's keys.
constexpr int kLeft = 1, kRight = 2;
constexpr int kSpdKnobDown = 5, kSpdButton = 6, kSpdKnobUp = 7, kAtsButton = 8, kAp1Button = 10;
constexpr int kHdgButton = 15, kHdgKnobUp = 16, kAltButton = 23, kVsWheelDown = 25, kVsWheelUp = 26;

class PanelFlight {
 public:
  struct Setup {
    double altitudeFt;
    double iasKt;
    double massKg;
    int flapNotches;  // flap key presses
    bool gearDown;
  };
  // Level at `setup`, AP1 in altitude hold, the autothrottle holding the speed set on the knob,
  // settled for a minute and a half.
  void Start(const Setup& setup) {
    bench_->withoutDisplays().generatorsOn();  // the flight is read off the model, no picture
    bench_->host().SetIsaDeviation(0.0);
    bench_->aircraft().massKg(setup.massKg);
    for (int i = 0; i < setup.flapNotches; ++i) bench_->host().PressKeyEvent(simhost::kKeyFlapsIncrement, 0);
    if (setup.gearDown) bench_->host().PressKeyEvent(simhost::kKeyGearDown, 0);
    FlightState s = simhost::LevelCruise();
    s.altitudeFt = setup.altitudeFt;
    s.tasKt = setup.iasKt * setup.iasKt / simhost::IndicatedFromTrue(setup.iasKt, setup.altitudeFt);
    s.headingDeg = 0;
    s.pitchDeg = -3.0;
    s.throttle = 9000;
    s.n1Percent = 60;
    s.flapDeg = 42.0 * bench_->aircraft().flapHandlePosition() / 16383.0;
    model_.reset(s);
    Fly(4);
    click(kAtsButton, kLeft);
    click(kAp1Button, kLeft);
    click(kAltButton, kLeft);
    click(kSpdButton, kRight);
    while (AFCAS_IasTarget > setup.iasKt) click(kSpdKnobDown, kLeft);
    while (AFCAS_IasTarget < setup.iasKt) click(kSpdKnobUp, kLeft);
    Fly(90 * kFramesPerSecond);
  }
  void click(int command, int mouse) {
    model_.step();
    bench_->clickCommand(command, mouse);
  }
  void Fly(int frames) {
    for (int i = 0; i < frames; ++i) {
      model_.step();
      bench_->runFrames(1);
    }
  }
  double Ias() const { return simhost::IndicatedFromTrue(model_.state().tasKt, model_.state().altitudeFt); }

  const FlightState& state() const { return model_.state(); }

 private:
  std::unique_ptr<Bench> bench_ = Bench::Cruise();
  FlightModel model_{bench_->host(), [this] { return simhost::SurfaceCommandsFromHost(bench_->host()); }};
};

// A 90-degree turn on the heading knob in altitude hold, light and heavy, clean and with flaps:
// through the whole turn and the minute after it the altitude stays within 80 ft of where the
// hold began, the bank within 27 degrees and the speed within 10 kt of the selected one; the
// turn ends within 2 degrees of the heading selected. The autopilot's pitch feed-forward raises
// the nose about 1.5 degrees at 25 degrees of bank and 250 kt, where the bank's load factor needs
// 0.5 more angle of attack: the altitude hold takes back the difference, which lifts the light
// aircraft about 70 ft before it settles (first run: 38 t 72 ft, 38 t with flaps 73 ft, 60 t
// 52 ft). (One case a test: the module's state is the process's.)
struct TurnCase {
  const char* name;
  PanelFlight::Setup setup;
};
class TurnInAltitudeHold : public ::testing::TestWithParam<TurnCase> {};

TEST_P(TurnInAltitudeHold, AltitudeHeldThroughA90DegreeTurn) {
  const TurnCase& c = GetParam();
  PanelFlight flight;
  flight.Start(c.setup);
  ASSERT_EQ(AFCAS_VerticalMode & 0xF0, 0x20);
  const double held = AFCAS_HoldAltitude;
  EXPECT_NEAR(flight.state().altitudeFt, held, 50.0);
  flight.click(kHdgButton, kRight);
  const double from = AFCAS_HdgSelect;
  for (int i = 0; i < 9; ++i) flight.click(kHdgKnobUp, kRight);
  const double to = std::fmod(from + 90.0, 360.0);
  ASSERT_EQ(AFCAS_HdgSelect, to);
  double worstAltitude = 0.0, widestBank = 0.0, worstSpeed = 0.0, furthest = -90.0;
  for (int i = 0; i < 90 * kFramesPerSecond; ++i) {
    flight.Fly(1);
    worstAltitude = std::max(worstAltitude, std::fabs(flight.state().altitudeFt - held));
    widestBank = std::max(widestBank, std::fabs(flight.state().bankDeg));
    worstSpeed = std::max(worstSpeed, std::fabs(flight.Ias() - c.setup.iasKt));
    furthest = std::max(furthest, std::remainder(flight.state().headingDeg - to, 360.0));
  }
  EXPECT_LT(worstAltitude, 80.0);
  EXPECT_GT(widestBank, 20.0);  // it did bank
  EXPECT_LT(widestBank, 27.0);
  EXPECT_LT(worstSpeed, 10.0);
  EXPECT_LT(furthest, 2.0);  // overshoot past the selected heading
  EXPECT_NEAR(std::remainder(flight.state().headingDeg - to, 360.0), 0.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(PanelFlight, TurnInAltitudeHold,
                         ::testing::Values(TurnCase{"Light", {10000, 250, 38000, 0, false}},
                                           TurnCase{"Heavy", {10000, 250, 60000, 0, false}},
                                           TurnCase{"LightFlaps8", {5000, 190, 38000, 1, false}}),
                         [](const ::testing::TestParamInfo<TurnCase>& info) { return std::string(info.param.name); });

// A stabilised 3-degree descent at the landing mass with full flaps and the gear down, on V/S
// -700 ft/min at 135 kt and -800 at 155 kt: the autothrottle holds the speed within 5 kt on thrust
// above idle for the whole minute.
struct ApproachCase {
  const char* name;
  double iasKt;
  int32_t vsFpm;  // about 3 degrees at the ground speed
};
class StabilisedApproach : public ::testing::TestWithParam<ApproachCase> {};

TEST_P(StabilisedApproach, NeedsThrustAboveIdle) {
  const ApproachCase& c = GetParam();
  PanelFlight flight;
  flight.Start({4000, c.iasKt, 36000, 4, true});
  ASSERT_NEAR(flight.Ias(), c.iasKt, 5.0);
  flight.click(kVsWheelDown, kLeft);
  for (int i = 0; i < 100 && AFCAS_VsSel > c.vsFpm; ++i) flight.click(kVsWheelDown, kLeft);
  for (int i = 0; i < 100 && AFCAS_VsSel < c.vsFpm; ++i) flight.click(kVsWheelUp, kLeft);
  ASSERT_EQ(AFCAS_VsSel, c.vsFpm);
  ASSERT_EQ(AFCAS_VerticalMode & 0xF0, 0x10);
  flight.Fly(30 * kFramesPerSecond);
  double worstSpeed = 0.0, lowestN1 = 100.0, lowestVs = 0.0, highestVs = -10000.0;
  for (int i = 0; i < 60 * kFramesPerSecond; ++i) {
    flight.Fly(1);
    worstSpeed = std::max(worstSpeed, std::fabs(flight.Ias() - c.iasKt));
    lowestN1 = std::min(lowestN1, flight.state().n1Percent);
    lowestVs = std::min(lowestVs, flight.state().verticalSpeedFpm);
    highestVs = std::max(highestVs, flight.state().verticalSpeedFpm);
  }
  EXPECT_LT(worstSpeed, 5.0);
  EXPECT_GT(lowestN1, 35.0);  // idle is 22 %
  EXPECT_NEAR((lowestVs + highestVs) / 2.0, c.vsFpm, 100.0);
}

INSTANTIATE_TEST_SUITE_P(PanelFlight, StabilisedApproach,
                         ::testing::Values(ApproachCase{"At135Kt", 135, -700}, ApproachCase{"At155Kt", 155, -800}),
                         [](const ::testing::TestParamInfo<ApproachCase>& info) { return std::string(info.param.name); });

}  // namespace
