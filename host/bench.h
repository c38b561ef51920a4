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

 private:
  BenchOptions options_;
  std::filesystem::path root_;
  bool ownsRoot_ = false;
  Host host_;
};

// The prefix every log line carries: "[Thu Dec 17 00:56:10.042]:".
inline constexpr size_t kLogPrefixLength = 26;

}  // namespace simhost
