// The pilot script reader and runner.
#include "host/script.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

#include "host/aircraft.h"
#include "host/flight_model.h"
#include "host/input_file.h"

namespace simhost {

namespace {

// A key event's value (and a click's mouse flags) is a 32-bit unsigned word: a whole number from
// 0 to 4294967295.
bool IsKeyEventValue(double value) {
  // NaN and the infinities fail the range test. Whatever passes can be cast to uint32_t without
  // loss, as ApplyScriptAction does.
  return value >= 0.0 && value <= 4294967295.0 && std::trunc(value) == value;
}

// What of the aircraft a script line can say, and how many values it takes. The engine words
// take the engine's number (1 or 2) first: "aircraft n1 2 22.5".
struct AircraftWord {
  const char* name;
  int values;
  bool engine = false;
};
// Each word here needs its branch in SayAircraft, where a name without one would do nothing. The
// count includes the engine's number, so "n1 2 22.5" is a word of two values.
constexpr AircraftWord kAircraftWords[] = {
    {"at", 2},   {"altitude", 1}, {"elevation", 1}, {"ground", 1}, {"vs", 1},       {"ias", 1},
    {"mach", 1}, {"tas", 1},      {"gs", 1},        {"attitude", 2}, {"heading", 1}, {"track", 1},
    {"slip", 1}, {"wind", 2},     {"kohlsman", 1},  {"temp", 1},    {"isa", 1},     {"weight", 1},  {"mass", 1},
    {"n1", 2, true}, {"n2", 2, true}, {"tgt", 2, true}, {"thrust", 2, true}, {"fuelvalve", 2, true},
    {"fuelflow", 2, true}, {"oilpress", 2, true}, {"oiltemp", 2, true}, {"tanks", 2},   {"yoke", 2},
};

// The pilot's control column's full travel either way, in the host's axis units.
constexpr double kYokeFull = 16384.0;

// True for the words whose first value is an engine's number.
bool IsEngineWord(const std::string& name) {
  for (const AircraftWord& word : kAircraftWords) {
    if (name == word.name) return word.engine;
  }
  return false;
}

// The host's mouse flags of a left click.
constexpr double kLeftClick = 0x20000000;

// The largest deviation from the standard atmosphere a day may have, degrees C.
constexpr double kIsaDeviationMaxC = 60.0;

// The number of values `name` takes, 0 for no such word.
int AircraftValues(const std::string& name) {
  for (const AircraftWord& word : kAircraftWords) {
    if (name == word.name) return word.values;
  }
  return 0;
}

// Reads one action; false when the line is not one of the shapes above, or a value is not a
// finite number.
bool ParseLine(const std::string& line, ScriptAction& action) {
  std::istringstream in(line);
  // A new stream takes the global locale; the classic one keeps "22.5" readable where that locale
  // writes a decimal comma.
  in.imbue(std::locale::classic());
  std::string kind;
  // Frames count from 1, so 0 and negative numbers are refused. On a false return the action may
  // be half filled, and ReadScript drops it.
  if (!(in >> action.frame >> kind) || action.frame < 1) return false;
  if (kind == "command") {
    action.kind = ScriptAction::Kind::Command;
    action.value = 1;  // a left click unless said otherwise
    if (!(in >> action.id)) return false;
    in >> action.value;
    // The mouse event is optional: with nothing left on the line the read fails and the 1 set
    // above stands. The failure must be cleared, or the check for leftover text at the end could
    // not read a stray word such as "left" and would let it through.
    in.clear();
  } else if (kind == "token") {
    action.kind = ScriptAction::Kind::Token;
    if (!(in >> action.id >> action.value)) return false;
  } else if (kind == "var") {
    action.kind = ScriptAction::Kind::Var;
    if (!(in >> action.name >> action.value)) return false;
  } else if (kind == "key") {
    action.kind = ScriptAction::Kind::Key;
    if (!(in >> action.id >> action.value) || !IsKeyEventValue(action.value)) return false;
  } else if (kind == "aircraft") {
    action.kind = ScriptAction::Kind::Aircraft;
    if (!(in >> action.name)) return false;
    const int values = AircraftValues(action.name);
    if (values == 0 || !(in >> action.value)) return false;
    if (values == 2 && !(in >> action.value2)) return false;
    // The check at the end covers only the first value, so the second is checked here. For a word
    // of one value it is still 0 and passes.
    if (!std::isfinite(action.value2)) return false;
    // SayAircraft turns this number into an index, so 0, 3 and 1.5 must all stop here.
    if (IsEngineWord(action.name) && action.value != 1.0 && action.value != 2.0) return false;
    if (action.name == "yoke" && (std::fabs(action.value) > kYokeFull || std::fabs(action.value2) > kYokeFull)) return false;
    if (action.name == "isa" && !(std::fabs(action.value) <= kIsaDeviationMaxC)) return false;
  } else if (kind == "fly") {
    action.kind = ScriptAction::Kind::Fly;
  } else if (kind == "weather") {
    action.kind = ScriptAction::Kind::Weather;
    long values[7];
    // Read as long because a stream would take a uint8_t as a single character, and so that the
    // range checks below see an oversized value before it is narrowed.
    for (long& v : values) {
      if (!(in >> v)) return false;
    }
    if (values[0] < 0 || values[0] > 65535 || values[1] < 0 || values[1] > 65535) return false;
    for (int i = 2; i < 7; ++i) {
      if (values[i] < 0 || values[i] > 255) return false;
    }
    // The script gives the lower height first, the layer the upper: "900 9000 6 9 2 1 8" becomes
    // {9000, 900, 6, 9, 2, 1, 8}.
    action.layer = {static_cast<uint16_t>(values[1]), static_cast<uint16_t>(values[0]), static_cast<uint8_t>(values[2]),
                    static_cast<uint8_t>(values[3]), static_cast<uint8_t>(values[4]), static_cast<uint8_t>(values[5]),
                    static_cast<uint8_t>(values[6])};
  } else if (kind == "pictures") {
    action.kind = ScriptAction::Kind::Pictures;
    if (!(in >> action.name) || !IsPictureFolderName(action.name)) return false;
  } else if (kind == "click") {
    action.kind = ScriptAction::Kind::Click;
    action.value = kLeftClick;
    if (!(in >> action.name >> action.id) || action.id < 0 || action.id >= kMouseRectsPerGaugeMax) return false;
    in >> action.value;
    in.clear();
    if (!IsKeyEventValue(action.value)) return false;
  } else if (kind == "show" || kind == "hide") {
    action.kind = kind == "show" ? ScriptAction::Kind::Show : ScriptAction::Kind::Hide;
    if (!(in >> action.id)) return false;
  } else {
    return false;
  }
  // Nothing may follow the last value, so "fly 3" is refused. Kinds that read no value keep the
  // default 0, which is finite.
  std::string rest;
  return !(in >> rest) && std::isfinite(action.value);
}

// Says one thing of the aircraft's state through the aircraft's API.
void SayAircraft(Host& host, const ScriptAction& action) {
  Aircraft aircraft(host);
  const std::string& what = action.name;
  const double v = action.value;
  if (what == "at") aircraft.at(v, action.value2);
  if (what == "altitude") aircraft.altitudeFt(v);
  if (what == "elevation") aircraft.groundElevationFt(v);
  if (what == "ground") aircraft.onGround(v != 0.0);
  if (what == "vs") aircraft.verticalSpeedFpm(v);
  if (what == "ias") aircraft.ias(v);
  if (what == "mach") aircraft.mach(v);
  if (what == "tas") aircraft.tas(v);
  if (what == "gs") aircraft.groundSpeed(v);
  if (what == "attitude") aircraft.attitude(v, action.value2);
  if (what == "heading") aircraft.heading(v);
  if (what == "track") aircraft.track(v);
  if (what == "slip") aircraft.slipBall(v);
  if (what == "wind") aircraft.wind(v, action.value2);
  if (what == "kohlsman") aircraft.kohlsmanHpa(v);
  if (what == "temp") {
    host.SetIsaDeviation(std::nullopt);  // a temperature said stands until said again
    aircraft.staticTempC(v);
  }
  if (what == "isa") host.SetIsaDeviation(v);
  if (what == "weight") aircraft.grossWeightKg(v);
  if (what == "mass") aircraft.massKg(v);
  // Engines count from 1 in a script and from 0 in the API: "n1 2 22.5" becomes engineN1(1, 22.5).
  const int engine = static_cast<int>(v) - 1;  // the parser let only 1 and 2 through
  if (what == "n1") aircraft.engineN1(engine, action.value2);
  if (what == "n2") aircraft.engineN2(engine, action.value2);
  if (what == "tgt") aircraft.engineTgtC(engine, action.value2);
  if (what == "thrust") aircraft.engineThrust(engine, action.value2);
  if (what == "fuelvalve") aircraft.engineFuelValve(engine, action.value2 != 0.0);
  if (what == "fuelflow") aircraft.engineFuelFlowPph(engine, action.value2);
  if (what == "oilpress") aircraft.engineOilPressurePsi(engine, action.value2);
  if (what == "oiltemp") aircraft.engineOilTempC(engine, action.value2);
  if (what == "tanks") aircraft.fuelTankGallons(0.0, v, action.value2);
  if (what == "yoke") aircraft.pilotAxes(v, action.value2, 0.0);
}

// Carries what an aircraft line says of the flown quantities into `state`; false when the line
// says none of them.
bool SayFlown(const ScriptAction& action, FlightState& state) {
  const std::string& what = action.name;
  // The order of the lines matters: "aircraft tas 140" after "aircraft ground 1" stands, while
  // before it the speed is set back to 0 here.
  if (what == "ground" && action.value != 0.0) {
    // Standing on the ground before the model flies: at rest, level, the engines stopped until
    // the host lights them.
    state.onGround = true;
    state.tasKt = 0.0;
    state.verticalSpeedFpm = 0.0;
    state.pitchDeg = 0.0;
    state.bankDeg = 0.0;
    state.throttle = 0.0;
    state.n1Percent = 0.0;
  } else if (what == "ground") {
    state.onGround = false;
  } else if (what == "at") {
    state.latDeg = action.value;
    state.lonDeg = action.value2;
  } else if (what == "altitude") {
    state.altitudeFt = action.value;
  } else if (what == "tas") {
    state.tasKt = action.value;
  } else if (what == "heading") {
    state.headingDeg = action.value;
  } else if (what == "attitude") {
    state.pitchDeg = action.value;
    state.bankDeg = action.value2;
  } else {
    // Words such as ias or kohlsman leave the state untouched, and the false tells RunScripted not
    // to reset a flying model.
    return false;
  }
  return true;
}

}  // namespace

bool IsPictureFolderName(const std::string& name) {
  constexpr size_t kLongest = 64;
  if (name.empty() || name.size() > kLongest) return false;
  // Spelled-out ranges keep the answer independent of the locale. Dots and slashes are out, so a
  // name like ".." or "a/b" cannot lead away from the picture folder.
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

// Appends to the actions already in the list and then sorts them all together. After a bad line
// the list keeps the actions read before it, unsorted, so the result must be looked at before the
// list is used.
bool ReadScript(const std::filesystem::path& file, std::vector<ScriptAction>& actions, std::string& error) {
  std::string bytes;
  if (!ReadInputFile(file, "pilot script", kScriptBytesMax, bytes, error)) return false;
  std::istringstream in(bytes);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so that the number in an error is the line's place in the
    // file.
    ++number;
    // A CRLF file can leave a carriage return here. An empty line would then hold one character
    // that is neither space nor tab, and be refused.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string text = line.substr(0, line.find('#'));
    if (text.find_first_not_of(" \t") == std::string::npos) continue;
    ScriptAction action;
    if (!ParseLine(text, action)) {
      error = file.string() + ":" + std::to_string(number) + ": cannot read \"" + line + "\"";
      return false;
    }
    actions.push_back(action);
  }
  // RunScripted walks the list once by index and needs rising frames. The stable sort keeps lines
  // of one frame in file order, which matters when a later line overrides an earlier one.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
  return true;
}

void ApplyScriptAction(Host& host, const ScriptAction& action) {
  switch (action.kind) {
    case ScriptAction::Kind::Command:
      host.SetNamedVar("XMLIF_mouse_cmd", action.id);
      host.SetNamedVar("pCXMLIF_mouse_flag", action.value);
      break;
    case ScriptAction::Kind::Token:
      host.SetToken(action.id, action.value);
      break;
    case ScriptAction::Kind::Var:
      host.SetNamedVar(action.name, action.value);
      break;
    case ScriptAction::Kind::Show:
      host.ShowWindow(action.id);
      break;
    case ScriptAction::Kind::Hide:
      host.HideWindow(action.id);
      break;
    case ScriptAction::Kind::Click:
      // The parser has held the value to a whole 32-bit number, so the cast loses nothing; an
      // action built by hand must keep to the same range.
      host.ClickGauge(action.name, action.id, static_cast<uint32_t>(action.value));
      break;
    case ScriptAction::Kind::Key:
      host.PressKeyEvent(action.id, static_cast<uint32_t>(action.value));
      break;
    case ScriptAction::Kind::Aircraft:
      SayAircraft(host, action);
      break;
    case ScriptAction::Kind::Fly:
    case ScriptAction::Kind::Pictures:
      break;  // the runner starts the flight model and writes the pictures
    case ScriptAction::Kind::Weather:
      host.Weather().AddLayer(action.layer);
      break;
  }
}

void RunScripted(Host& host, const std::vector<ScriptAction>& actions, int64_t frames, std::ostream* csv,
                 bool realTime, const std::filesystem::path& pictures,
                 const std::function<void(int64_t frame)>& afterFrame) {
  const auto begin = std::chrono::steady_clock::now();
  // Whole microseconds: at 18 frames a second the period is 55555, the fraction dropped. The rate
  // must not be 0.
  const auto framePeriod = std::chrono::microseconds(1000000 / host.FramesPerSecond());
  FlightModel model(host, [&host] { return SurfaceCommandsFromHost(host); });
  FlightState said = LevelCruise();
  bool flying = false;
  size_t next = 0;
  for (int64_t frame = 1; frame <= frames; ++frame) {
    while (next < actions.size() && actions[next].frame <= frame) {
      const ScriptAction& action = actions[next++];
      ApplyScriptAction(host, action);
      if (action.kind == ScriptAction::Kind::Pictures) {
        if (!pictures.empty()) host.WriteSnapshots(pictures / action.name);
      } else if (action.kind == ScriptAction::Kind::Fly && !flying) {
        // A second fly line changes nothing: the model is not reset and the header is not written
        // again.
        flying = true;
        model.reset(said);
        if (csv != nullptr) FlightModel::WriteCsvHeader(*csv);
      } else if (action.kind == ScriptAction::Kind::Aircraft) {
        // Before the flight the line edits the starting state. In flight it edits a copy of the
        // model's state, and the model is reset only if the line named a flown quantity, so
        // "aircraft ias 250" does not reset it.
        if (!flying) {
          SayFlown(action, said);
        } else if (FlightState moved = model.state(); action.name != "ground" && SayFlown(action, moved)) {
          // (the flown aircraft finds the ground itself)
          model.reset(moved);
        }
      }
    }
    // A fly line on frame 300 has already taken effect here, so the model's first step comes
    // before that same frame.
    if (flying) {
      model.step();
      if (csv != nullptr) model.writeCsvLine(*csv);
    }
    // Deadlines are counted from the start, not from the frame before, so one late frame does not
    // delay the rest. At 18 frames a second, frame 1 is due at once and frame 19 after 18 times
    // 55555, or 999990, microseconds.
    if (realTime) std::this_thread::sleep_until(begin + framePeriod * (frame - 1));
    host.RunFrame();
    if (afterFrame) afterFrame(frame);
  }
}

}  // namespace simhost
