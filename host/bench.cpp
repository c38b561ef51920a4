// The test bench.
#include "host/bench.h"

#include <cstdlib>
#include <fstream>

#include "core/master.h"
#include "platform/os/paths.h"

namespace simhost {

namespace {

std::filesystem::path MakeTemporaryRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skarn-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

PlacedGauge Place(const char* name, const std::string& parameters = {}) {
  PlacedGauge gauge;
  gauge.module = "VEK_Skarn";
  gauge.gaugeName = name;
  gauge.parameters = parameters;
  return gauge;
}

}  // namespace

Bench::Bench(BenchOptions options) : options_(std::move(options)) {
  root_ = options_.root;
  if (root_.empty()) {
    root_ = MakeTemporaryRoot();
    ownsRoot_ = true;
  }
  std::filesystem::create_directories(root_ / "Meridane" / "Varkel");
  os::SetHostRoot(root_);
  host_.AttachModule(&ImportTable, &Linkage);

  if (!options_.panelFile.empty()) {
    std::string error;
    host_.LoadPanel(options_.panelFile, error);
    return;
  }
  PanelWindow main;
  main.id = 5000;
  main.title = "Main panel";
  main.visible = true;
  main.gauges.push_back(Place("MASTER", options_.masterParameters));
  host_.AddWindow(std::move(main));

  PanelWindow calibration;
  calibration.id = 5027;
  calibration.title = "Calibration";
  calibration.gauges.push_back(Place("THRUST_L"));
  host_.AddWindow(std::move(calibration));
}

Bench::~Bench() {
  host_.Stop();
  if (ownsRoot_ && !root_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
}

std::unique_ptr<Bench> Bench::ColdAndDark(BenchOptions options) {
  auto bench = std::make_unique<Bench>(std::move(options));
  const std::string one("\x01\x00\x00\x00", 4);
  bench->writeHostFile("Meridane\\Varkel\\thrust.val", one);
  bench->writeHostFile("Meridane\\Varkel\\brake.val", one + one);
  bench->start();
  return bench;
}

Bench& Bench::start() {
  std::string error;
  host_.Start(error);
  return *this;
}

Bench& Bench::runFrames(int count) {
  host_.RunFrames(count);
  return *this;
}

Bench& Bench::stop() {
  host_.Stop();
  return *this;
}

Bench& Bench::writeHostFile(const std::string& hostPath, const std::string& bytes) {
  std::filesystem::path path = os::HostPath(hostPath);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
  return *this;
}

std::vector<std::string> Bench::logLines() const {
  std::vector<std::string> lines;
  std::ifstream in(os::HostPath("Meridane\\Varkel\\VEK_Skarn.log"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() >= kLogPrefixLength && line[0] == '[') line.erase(0, kLogPrefixLength);
    lines.push_back(line);
  }
  return lines;
}

}  // namespace simhost
