// The stand-in host's flight model on its own (no module running): the signs of its controls,
// the turn, the climb by pitch, and the throttle and trim keys with the engines' lag.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "host/bench.h"
#include "host/flight_model.h"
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
  s.n1Percent = 40;  // the lever at 10650 asks for 72 %
  model.reset(s);
  for (int i = 0; i < 18; ++i) model.step();
  EXPECT_GT(model.state().n1Percent, 45.0);
  EXPECT_LT(model.state().n1Percent, 65.0);
  for (int i = 0; i < 18 * 20; ++i) model.step();
  EXPECT_NEAR(model.state().n1Percent, 72.0, 0.5);
  EXPECT_NEAR(bench.host().Token(626), model.state().n1Percent, 1e-9);
  EXPECT_NEAR(bench.host().Token(645), model.state().n1Percent, 1e-9);
  EXPECT_GT(bench.host().Token(633), 0.0);
  EXPECT_DOUBLE_EQ(bench.host().Token(652), bench.host().Token(633));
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
