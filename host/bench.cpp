// The test bench.
#include "host/bench.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "cdu/cdu.h"
#include "core/master.h"
#include "platform/gfx/calllog.h"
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
    // A panel that cannot be placed fails the test that asked for it, rather than letting it
    // run a module with no gauges.
    std::string error;
    if (!host_.LoadPanel(options_.panelFile, error)) throw std::runtime_error(error);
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

// ---------------------------------------------------------------------------------------------
// CDU keys and screen
// ---------------------------------------------------------------------------------------------

namespace {

// Mouse-event indexes of "pCXMLIF_mouse_flag".
constexpr int kLeftClickIndex = 1;    // MOUSE_LEFTSINGLE
constexpr int kLeftReleaseIndex = 5;  // MOUSE_LEFTRELEASE

struct CduKeyName {
  const char* name;
  int command;
};
constexpr CduKeyName kCduKeys[] = {
    {"INIT", 167},       {"DIR TO", 168},    {"REF", 169},        {"NEXT PAGE", 170},   {"STRAT", 171},
    {"TACT", 172},       {"FPLAN", 173},     {"TO/APPR", 174},    {"PROGRESS", 175},    {"-", 202},
    {"+", 203},          {"/", 204},         {"0", 214},          {".", 215},           {"CLR", 216},
    {"SLEW BACK", 229},  {"SLEW FORWARD", 230}, {"BRT+", 449},    {"BRT-", 450},
};
constexpr int kFirstLetterCommand = 176;
constexpr int kFirstDigitCommand = 205;  // '1'
constexpr int kFirstLeftLskCommand = 217;
constexpr int kFirstRightLskCommand = 223;

}  // namespace

int Bench::cduCommand(const std::string& name) {
  for (const CduKeyName& key : kCduKeys) {
    if (name == key.name) return key.command;
  }
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return kFirstLetterCommand + (name[0] - 'A');
  if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') return kFirstDigitCommand + (name[0] - '1');
  if (name.size() == 2 && (name[0] == 'L' || name[0] == 'R') && name[1] >= '1' && name[1] <= '6') {
    return (name[0] == 'L' ? kFirstLeftLskCommand : kFirstRightLskCommand) + (name[1] - '1');
  }
  return -1;
}

Bench& Bench::clickCommand(int command, int mouseIndex) {
  host_.SetNamedVar("XMLIF_mouse_cmd", command);
  host_.SetNamedVar("pCXMLIF_mouse_flag", mouseIndex);
  host_.RunFrames(1);
  return *this;
}

Bench& Bench::pressCduKey(const std::string& name) {
  int command = cduCommand(name);
  if (command < 0) throw std::invalid_argument("no CDU key named \"" + name + "\"");
  clickCommand(command, kLeftClickIndex);
  if (name == "CLR") clickCommand(command, kLeftReleaseIndex);
  return *this;
}

Bench& Bench::typeCdu(const std::string& text) {
  for (char c : text) pressCduKey(std::string(1, c));
  return *this;
}

Bench& Bench::holdCduClr(int updates) {
  int command = cduCommand("CLR");
  clickCommand(command, kLeftClickIndex);
  host_.RunFrames(updates);
  clickCommand(command, kLeftReleaseIndex);
  return *this;
}

std::vector<std::string> Bench::cduScreen() const {
  CduComposedScreen screen;
  CDU_ComposeScreen(screen);
  std::vector<std::string> lines;
  for (int row = 0; row < kCduScreenRows; ++row) lines.push_back(gfx::ToUtf8(CDU_ScreenRowText(screen, row)));
  return lines;
}

}  // namespace simhost
