// The test bench: the module and the stand-in host in one process.
//
// A bench makes a host folder of its own (a fresh temporary folder, or one a test names),
// attaches the module linked into the test program and places the sample panel's windows and
// gauges (data/host/panel/panel.cfg, with the MASTER parameters of the options), or a panel a
// test names. A test starts the module, runs frames and reads what a pilot or a neighbour would
// see: the log, named variables, key events, host calls, window pictures.
//
// Time on the bench is the host's: the module's monotonic clock and its local time (a Saturday,
// 1 June 2024, from noon on) move with the frames, 18 a second unless the options say otherwise,
// so no test depends on the wall clock or on how busy the machine is.
//
// Ready states come as presets and fluent steps, so that a test reads like a checklist:
//
//   auto bench = Bench::Powered();               // calibrated, started, battery on, ground power
//   bench->showCduWindows().pressCduKey("INIT");
//
// The aircraft's state (position, altitude, speeds, attitude, wind, baro, weight) is said through
// aircraft() in a pilot's units; the bench writes it in the host's.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/aircraft.h"
#include "host/host.h"

namespace simhost {

struct BenchOptions {
  // The host folder; empty makes a temporary one that the bench removes.
  std::filesystem::path root;
  // The MASTER gauge's parameter string on the sample panel (a named panel keeps its own).
  std::string masterParameters = "00100";
  // A panel configuration to place the gauges from, as a file or as the file's text; with
  // neither the sample panel is placed.
  std::filesystem::path panelFile;
  std::string panelText;
  // Frames per second of the bench's clock.
  int framesPerSecond = 18;
};

class Bench {
 public:
  // Places the panel; a panel that cannot be placed throws, failing the test that asked for it.
  // The aircraft has 1500 gallons in each wing tank.
  explicit Bench(BenchOptions options = {});
  ~Bench();
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // Presets. ColdAndDark: calibration files in place, the aircraft on the ground, the module
  // started, nothing switched on.
  // Powered: ColdAndDark past the start-up, battery on and ground power connected and on.
  static std::unique_ptr<Bench> ColdAndDark(BenchOptions options = {});
  static std::unique_ptr<Bench> Powered(BenchOptions options = {});
  // AlignedOnGround: Powered with both AC cross-ties on, the aircraft parked at the gate (kGateLat, kGateLon) at 28 t, the
  // ISDU window shown, both IRS knobs at NAV, the gate position typed on the ISDU keypad and the
  // alignment run to its end: both IRS navigate.
  // Cruise: AlignedOnGround with the generators on, then airborne at FL350 (Mach 0.76, 257 kt,
  // 438 kt true, 478 kt over the ground with the tailwind, heading and track 090, wind 270/40) with the FAC autothrottle and pitch-trim switches
  // pushed in.
  static std::unique_ptr<Bench> AlignedOnGround(BenchOptions options = {});
  static std::unique_ptr<Bench> Cruise(BenchOptions options = {});

  Host& host() { return host_; }
  const Host& host() const { return host_; }
  Aircraft& aircraft() { return aircraft_; }
  const std::filesystem::path& root() const { return root_; }

  // Starts the module; a module the host refuses throws.
  Bench& start();
  Bench& runFrames(int count);
  Bench& stop();

  // Ready-state steps. Each one that needs the module running starts it and runs it past its
  // start-up first, and each leaves alone what is already so.
  // The throttle and brake references ("thrust.val", "brake.val"), so that the calibration
  // window stays closed; before start.
  Bench& withCalibrationFiles();
  // The module's font files, copied from the build's host folder, so that its displays show
  // text; before start. The process's font configuration keeps listing them, so a bench with
  // them leaves its host folder until the program ends.
  Bench& withHostFonts();
  // The weather radar's database, copied from the build's host folder ("Meridane\DB\FP_WXR",
  // written by tools/gen_host_wxr.py); before start.
  Bench& withWeatherDatabase();
  // The display units, multifunction displays, TRP and CDU views are updated but not drawn: for
  // a long flight that reads no picture (the CDU screen's text does not need its drawing).
  Bench& withoutDisplays();
  // Runs the module until its start-up delay and pop-up windows are over.
  Bench& pastStartup();
  // The battery switch on.
  Bench& batteryOn();
  // External power connected and its switch on.
  Bench& groundPower();
  // Both AC cross-tie switches on, so that external power reaches AC buses 1 and 2.
  Bench& acCrossTiesOn();
  // The engines' generators running (the engines are not simulated yet: their availability is
  // set) and the crew's GLC, APC, CHG and TRU switches on, so that the generators feed both DC
  // buses once the aircraft moves and the ground power drops out.
  Bench& generatorsOn();
  // The aircraft parked at a gate (by default the ready states' one), the ISDU shown, both IRS
  // knobs at NAV, the gate position typed and the alignment run to its end. Needs the IRS
  // powered.
  struct Gate;
  Bench& alignAtGate();
  Bench& alignAtGate(const Gate& gate);
  // Shows every window that holds a CDU view, and the CDU windows 5021 and 5050 where the panel
  // has them, and runs the frame that tells their gauges.
  Bench& showCduWindows();

  // Shows the ISDU's window (5021), adding it to a panel that does not have it, and runs the
  // frame that tells it.
  Bench& showIsduWindow();
  // Turns both IRS knobs of the mode select unit from OFF to NAV (two left clicks each).
  Bench& turnIrsKnobsToNav();
  // ISDU keys, pressed through their XML command numbers; each press runs the frame that
  // dispatches it. Names: "0".."9", "N", "S", "E", "W" (the keys 2, 8, 6, 4), "ENTER", "CLR".
  // An unknown name fails the calling test.
  Bench& pressIsduKey(const std::string& name);
  // Presses the key of every character of `text`; blanks and points are passed over, so that
  // "N 45 12.3" types N, 4, 5, 1, 2, 3.
  Bench& typeIsdu(const std::string& text);

  // Moves the clock on by `milliseconds` without running frames.
  Bench& advanceClock(uint64_t milliseconds);
  uint64_t clockMilliseconds() const { return host_.ClockMilliseconds(); }

  // Writes a file under the host folder ("Meridane\Varkel\thrust.val").
  Bench& writeHostFile(const std::string& hostPath, const std::string& bytes);

  // The log's lines with the time prefix taken off (">>>" and "<<<" stay as they are).
  std::vector<std::string> logLines() const;
  double var(const std::string& name) const { return host_.NamedVar(name); }

  // CDU keys, pressed through their XML command numbers; each press runs the frame that
  // dispatches it. Names: the mode keys "INIT", "DIR TO", "REF", "NEXT PAGE", "STRAT", "TACT",
  // "FPLAN", "TO/APPR", "PROGRESS"; one character "A".."Z", "0".."9", "-", "+", "/", ".";
  // "L1".."L6", "R1".."R6", "SLEW BACK", "SLEW FORWARD"; "CLR" (a short press and release);
  // "BRT+", "BRT-" (left clicks). An unknown name fails the calling test.
  Bench& pressCduKey(const std::string& name);
  // Presses the character key of every character of `text`.
  Bench& typeCdu(const std::string& text);
  // Presses CLR, keeps it down for `updates` frames, then releases it.
  Bench& holdCduClr(int updates);
  // Clicks XML command `command` with mouse-event index `mouseIndex` and runs one frame.
  Bench& clickCommand(int command, int mouseIndex);
  // The CDU screen as the pilot reads it: 14 lines of 24 characters (title, six label and data
  // rows, scratchpad).
  std::vector<std::string> cduScreen() const;
  // The XML command number of a CDU key name, or -1.
  static int cduCommand(const std::string& name);

 private:
  void RemoveOwnedRoot();

  BenchOptions options_;
  std::filesystem::path root_;
  bool hostFontsCopied_ = false;
  bool ownsRoot_ = false;
  Host host_;
  Aircraft aircraft_{host_};
};

// The prefix every log line carries: "[Thu Dec 17 00:56:10.042]:".
inline constexpr size_t kLogPrefixLength = 26;
// The gate the ready states park the aircraft at: N 45 12.3, W 123 34.5, 500 ft.
inline constexpr double kGateLat = 45.205;
inline constexpr double kGateLon = -123.575;
inline constexpr double kGateElevationFt = 500.0;
inline constexpr double kGateWeightKg = 28000.0;

// A gate to park and align at: its position, its elevation and the position as the pilot types
// it on the ISDU keypad ("N 45 12.3", "W 123 34.5").
struct Bench::Gate {
  double latDeg;
  double lonDeg;
  double elevationFt;
  const char* typedLat;
  const char* typedLon;
};

// Frames after which the start-up delay is over, the start-up pop-up windows have come and
// gone, and every frame runs the exchange step.
inline constexpr int kStartupFrames = 12;

}  // namespace simhost
