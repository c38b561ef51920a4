// A pilot script for the stand-in host: what a pilot does, frame by frame.
//
// One action a line, "#" starts a comment:
//
//   20 command 91 1        click XML command 91 with mouse event 1 (left click)
//   25 token 323 0         set host token 323 to 0
//   30 var XML_WEIGHT_GW 120000   write a named variable as an XML gauge would
//   40 key 65752 0         the pilot's key event 65752 with value 0
//   50 show 5050           the pilot opens panel window 5050 (hide closes one)
//   55 click THRUST_L 0    the pilot clicks mouse area 0 (the gauge's child areas in list order,
//                          0 to 255) of the gauge THRUST_L, with a left click unless mouse flags
//                          follow (a 32-bit word)
//   60 aircraft altitude 35000     the aircraft's state in a pilot's units (host/aircraft.h):
//                          at LAT LON, altitude FT, elevation FT, ground 0|1, vs FPM, ias KT,
//                          mach M, tas KT, gs KT, attitude PITCH BANK (pitch positive nose down),
//                          heading DEG, track DEG, slip BALL, wind FROM KT, kohlsman HPA,
//                          temp C (the static air temperature, held), isa C (the day's
//                          deviation from the standard atmosphere, -60 to 60: from here on the
//                          host gives the static and total air temperatures and the Mach number
//                          from the altitude and true airspeed, until a temp line),
//                          weight KG, mass KG, tanks LEFT RIGHT (gallons, the centre
//                          tank empty); of engine 1 or 2: n1 ENG PERCENT, n2 ENG PERCENT,
//                          tgt ENG C, thrust ENG LB, fuelvalve ENG 0|1, fuelflow ENG LB/H,
//                          oilpress ENG PSI, oiltemp ENG C; the pilot's control column:
//                          yoke ELEVATOR AILERON (-16384..16384, positive nose up and right;
//                          the flight controls fly it while no autopilot does)
//   70 weather 900 9000 6 9 2 1 8   a cloud layer the host's weather serves everywhere: lower and
//                          upper metres (0 to 65535), coverage, cloud type, turbulence,
//                          precipitation type and rate (0 to 255 each)
//   150 pictures gate      writes the displays' and shown windows' pictures, as they stand after
//                          the frames before this one, into the sub-folder "gate" of the
//                          picture folder (a name of letters, digits, "-" and "_", at most 64)
//   300 fly                the flight model (host/flight_model.h) flies the aircraft from here on,
//                          starting from what the script said of its position, altitude, true
//                          airspeed, heading and attitude (a level cruise at FL350 for the rest;
//                          standing still with the engines stopped after "aircraft ground 1");
//                          a later aircraft line of one of these moves the flown aircraft there,
//                          and the flown aircraft finds the ground by itself (a ground line no
//                          longer moves it)
//
// The host holds what the script says until a later line changes it, so that a script can
// power the aircraft, align its inertial references and hold a cruise for the displays.
// The frame number says before which frame the action happens (1 is the first frame).
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "host/host.h"

namespace simhost {

struct ScriptAction {
  enum class Kind { Command, Token, Var, Key, Show, Hide, Click, Aircraft, Fly, Weather, Pictures };
  int64_t frame = 0;
  Kind kind = Kind::Command;
  int32_t id = 0;        // command number, token id, key event id, panel window or mouse area
  std::string name;      // named variable, what of the aircraft is said, the pictures' folder or
                         // the gauge clicked
  double value = 0.0;    // mouse-event index, token or variable value, key event value, mouse
                         // flags, the aircraft's first value
  double value2 = 0.0;   // the aircraft's second value (at, attitude, wind, the engine words)
  CloudLayer layer;      // a weather line's layer
};

// The largest pilot script read.
inline constexpr size_t kScriptBytesMax = 1 << 20;

// Reads a script; false with `error` naming the file, the line number and the line, or saying
// why the file cannot be read (missing, a folder, a pipe, larger than the limit).
bool ReadScript(const std::filesystem::path& file, std::vector<ScriptAction>& actions, std::string& error);

// Does what an action says to the host.
void ApplyScriptAction(Host& host, const ScriptAction& action);

// Runs `frames` frames, applying each action before its frame. Once a `fly` line has run, the
// flight model steps before every frame, and `csv`, when given, gets its record of the run.
// In real time each frame waits for its moment on the wall clock (the host's frame rate), so
// that two hosts linked to each other keep pace. A `pictures` line writes into its sub-folder
// of `pictures` (with no folder given, it writes nothing).
// `afterFrame`, when given, is called after each frame with its number, so that a test can
// watch the flight as it goes.
void RunScripted(Host& host, const std::vector<ScriptAction>& actions, int64_t frames, std::ostream* csv = nullptr,
                 bool realTime = false, const std::filesystem::path& pictures = {},
                 const std::function<void(int64_t frame)>& afterFrame = {});

// True for a name a `pictures` line may give its folder.
bool IsPictureFolderName(const std::string& name);

}  // namespace simhost
