// The test bench: the module and the stand-in host in one process.
//
// A bench makes a host folder of its own (a fresh temporary folder, or one a test names),
// attaches the module linked into the test program, places the MASTER gauge on a shown main
// window, and lets a test start the module, run frames and read what a pilot or a neighbour
// would see: the log, named variables, key events, host calls.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "host/host.h"

namespace simhost {

struct BenchOptions {
  // The host folder; empty makes a temporary one that the bench removes.
  std::filesystem::path root;
  // The MASTER gauge's parameter string.
  std::string masterParameters = "00100";
  // A panel configuration to place the gauges from; empty places MASTER on a shown main
  // window (5000) and the calibration gauge on its hidden window (5027).
  std::filesystem::path panelFile;
};

class Bench {
 public:
  explicit Bench(BenchOptions options = {});
  ~Bench();
  Bench(const Bench&) = delete;
  Bench& operator=(const Bench&) = delete;

  // A started module with calibration files in place and nothing switched on.
  static std::unique_ptr<Bench> ColdAndDark(BenchOptions options = {});

  Host& host() { return host_; }
  const Host& host() const { return host_; }
  const std::filesystem::path& root() const { return root_; }

  Bench& start();
  Bench& runFrames(int count);
  Bench& stop();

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
  BenchOptions options_;
  std::filesystem::path root_;
  bool ownsRoot_ = false;
  Host host_;
};

// The prefix every log line carries: "[Thu Dec 17 00:56:10.042]:".
inline constexpr size_t kLogPrefixLength = 26;

}  // namespace simhost
