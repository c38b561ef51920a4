// The test bench.
#include "host/bench.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "cdu/cdu.h"
#include "core/master.h"
#include "core/state.h"
#include "host/panel_config.h"
#include "platform/gfx/calllog.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "systems/elec.h"

#if !defined(SKARN_SAMPLE_PANEL) || !defined(SKARN_HOST_ROOT)
#error "SKARN_SAMPLE_PANEL names the sample panel the bench places, SKARN_HOST_ROOT the build's host folder"
#endif

namespace simhost {

namespace {

// XML commands of the electrical panel the ready states click.
constexpr int kBatteryCommand = 91;           // BATT
constexpr int kExternalPowerCommand = 107;    // EPC
constexpr int kExternalConnectCommand = 261;  // EXT CONNECT
constexpr int kAcCrossTie1Command = 102;      // AC XTIE 1
constexpr int kAcCrossTie2Command = 103;      // AC XTIE 2
// Mouse-event indexes of "pCXMLIF_mouse_flag".
constexpr int kLeftClickIndex = 1;    // MOUSE_LEFTSINGLE
// Used as a threshold: generatorsOn leaves an engine above it alone and lifts one at or below it
// to the 6 % of the next constant.
constexpr double kGeneratorN1Percent = 5.0;  // an engine generator needs N1 above it
constexpr double kGeneratorTurnN1Percent = 6.0;
constexpr double kMainTankGallons = 1500.0;   // each wing tank at the start; the centre one empty
// XML commands of the IRS mode select unit's knobs (forward) and of the FAC panel's
// autothrottle and pitch-trim switches.
constexpr int kIrs1KnobForward = 125;
constexpr int kIrs2KnobForward = 127;
constexpr int kFacSwitchesCruise[] = {377, 378, 381, 382};  // AT1, AT2, STAB1, STAB2
// The ISDU's window and the keys of its keypad.
constexpr int32_t kIsduWindow = 5021;
// One name as a caller spells it, with the XML command it clicks; pressIsduKey compares the whole
// name, case included.
struct IsduKeyName {
  const char* name;
  int command;
};
// The four letters carry the same command numbers as the digits on their keys, so "N" and "2" both
// click 271 and the module cannot tell from the command which name was used.
constexpr IsduKeyName kIsduKeys[] = {
    {"0", 269}, {"1", 270}, {"2", 271}, {"3", 272}, {"4", 273}, {"5", 274}, {"6", 275},
    {"7", 276}, {"8", 277}, {"9", 278}, {"N", 271}, {"W", 273}, {"E", 275}, {"S", 277},
    {"ENTER", 280}, {"CLR", 281},
};
// Sent for the CLR key alone, by pressCduKey and holdCduClr; the other keys get a left click with
// no release.
constexpr int kLeftReleaseIndex = 5;  // MOUSE_LEFTRELEASE

// The CDU windows the display gauges look at.
constexpr int32_t kCduWindow = 5021;
constexpr int32_t kCduPopupWindow = 5050;

// The largest log the bench reads back.
constexpr size_t kLogBytesMax = 64u << 20;

// Host folders whose font files the process's font configuration still lists: a removed file
// would leave a later bench's text drawn with a font that is not there, so these folders stay
// until the program ends.
class FoldersKeptToExit {
 public:
  // The error_code overload makes remove_all report a failed removal instead of throwing it, since
  // an exception leaving a destructor would end the program.
  ~FoldersKeptToExit() {
    std::error_code ignored;
    for (const std::filesystem::path& folder : folders_) std::filesystem::remove_all(folder, ignored);
  }
  void Keep(std::filesystem::path folder) { folders_.push_back(std::move(folder)); }

 private:
  std::vector<std::filesystem::path> folders_;
};
// Has static storage, so its destructor, and with it the removal of the folders, runs at normal
// program exit, after every bench local to a test is gone.
FoldersKeptToExit gFontFolders;

// Gives an empty path when no folder can be made. mkdtemp overwrites the six X characters in
// place, so afterwards `pattern` itself is the name of the new folder.
std::filesystem::path MakeTemporaryRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "skarn-bench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// The sample panel's windows, with the MASTER parameters a test asks for.
std::vector<PanelWindow> SamplePanel(const std::string& masterParameters, std::string& error) {
  // A failed read returns an empty list with `error` filled in, and the constructor takes an empty
  // list as failure. Parameters are replaced on each gauge named exactly "MASTER"; the other
  // gauges keep what the panel file gives them.
  std::vector<PanelWindow> windows;
  if (!ReadPanelConfiguration(SKARN_SAMPLE_PANEL, windows, error)) return {};
  for (PanelWindow& window : windows) {
    for (PlacedGauge& gauge : window.gauges) {
      if (gauge.gaugeName == "MASTER") gauge.parameters = masterParameters;
    }
  }
  return windows;
}

}  // namespace

// Sets up the host folder, the fuel, the module's attachment and the panel, but starts nothing.
// That leaves a caller room to put files in the folder or set the aircraft before start().
Bench::Bench(BenchOptions options) : options_(std::move(options)) {
  root_ = options_.root;
  if (root_.empty()) {
    root_ = MakeTemporaryRoot();
    ownsRoot_ = true;
  }
  std::filesystem::create_directories(root_ / "Meridane" / "Varkel");
  // Later paths come from os::HostPath, which is given no root of its own, so the root has to be
  // set before the first host file is written or read.
  os::SetHostRoot(root_);
  aircraft_.fuelTankGallons(0.0, kMainTankGallons, kMainTankGallons);
  host_.AttachModule(&ImportTable, &Linkage);
  host_.SetFramesPerSecond(options_.framesPerSecond);

  // A panel that cannot be placed fails the test that asked for it, rather than letting it
  // run a module with no gauges.
  std::string error;
  bool placed = false;
  // A panel file wins over panel text, and both win over the sample panel. Only the sample branch
  // uses masterParameters.
  if (!options_.panelFile.empty()) {
    placed = host_.LoadPanel(options_.panelFile, error);
  } else if (!options_.panelText.empty()) {
    std::vector<PanelWindow> windows;
    // The && stops at a failed parse, so `error` still holds the parser's message when it is
    // thrown below.
    placed = ParsePanelText(options_.panelText, "panel text", windows, error) &&
             host_.PlaceWindows(std::move(windows), "panel text", error);
  } else {
    std::vector<PanelWindow> windows = SamplePanel(options_.masterParameters, error);
    placed = !windows.empty() && host_.PlaceWindows(std::move(windows), SKARN_SAMPLE_PANEL, error);
  }
  if (!placed) {
    // A constructor that throws never gets its destructor run, so the temporary folder has to be
    // removed here.
    RemoveOwnedRoot();
    throw std::runtime_error(error);
  }
}

// The host stops before the folder goes, so the module is no longer running on files that are
// being deleted.
Bench::~Bench() {
  host_.Stop();
  RemoveOwnedRoot();
}

void Bench::RemoveOwnedRoot() {
  // A folder named by the test is never removed. Clearing ownsRoot_ at the end makes a second call
  // do nothing.
  if (!ownsRoot_ || root_.empty()) return;
  if (hostFontsCopied_) {
    gFontFolders.Keep(root_);
  } else {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ownsRoot_ = false;
}

// The ground state and the calibration files are both in place before start(), so the module's
// first frame already sees them.
std::unique_ptr<Bench> Bench::ColdAndDark(BenchOptions options) {
  auto bench = std::make_unique<Bench>(std::move(options));
  bench->aircraft().onGround(true);  // parked: the host's on-ground token starts at 0
  bench->withCalibrationFiles().start();
  return bench;
}

// The presets build on one another: each calls the one below it and adds its own steps, so a
// change to an early preset reaches all the later ones.
std::unique_ptr<Bench> Bench::Powered(BenchOptions options) {
  auto bench = ColdAndDark(std::move(options));
  bench->batteryOn().groundPower();
  return bench;
}

std::unique_ptr<Bench> Bench::AlignedOnGround(BenchOptions options) {
  auto bench = Powered(std::move(options));
  bench->acCrossTiesOn().alignAtGate();
  return bench;
}

// Brings the engines, the availability flags and the switches to the generator state, writing the
// module's own variables directly where nothing in the simulation would set them.
Bench& Bench::generatorsOn() {
  pastStartup();
  // The engines turn just enough for their generators (N1 above 5 %), where they stood: below
  // what the engine-driven hydraulic pumps need.
  for (int engine = 0; engine < 2; ++engine) {
    // An engine at 0 % is set to 6 %, while one already at 22 % keeps its value.
    if (aircraft_.engineN1Percent(engine) <= kGeneratorN1Percent) aircraft_.engineN1(engine, kGeneratorTurnN1Percent);
  }
  ELEC_Gen1Available = 1;
  ELEC_Gen2Available = 1;
  struct Switch {
    ElecSwitch flag;
    int command;
  };
  // Pairs each switch's index in ELEC_SwitchFlags with the command that clicks it; a wrong pairing
  // would test one switch and move another.
  constexpr Switch kSwitches[] = {{ELEC_SW_GLC1, 99}, {ELEC_SW_GLC2, 100}, {ELEC_SW_APC, 106}, {ELEC_SW_CHG1, 95},
                                  {ELEC_SW_TRU1, 97}, {ELEC_SW_CHG2, 96},  {ELEC_SW_TRU2, 98}};
  for (const Switch& s : kSwitches) {
    // The flag is read before the click, so a switch that is already on is not clicked again.
    if (ELEC_SwitchFlags[s.flag] == 0) clickCommand(s.command, kLeftClickIndex);
  }
  return runFrames(2);
}

// The typed text and the coordinates describe the same spot: 12.3 minutes / 60 = 0.205, giving
// 45.205, and 34.5 / 60 = 0.575, giving -123.575 for west.
Bench& Bench::alignAtGate() { return alignAtGate({kGateLat, kGateLon, kGateElevationFt, "N 45 12.3", "W 123 34.5"}); }

// The elevation goes to both the ground and the aircraft's altitude, so the aircraft stands on the
// surface. The typed strings are not compared with latDeg and lonDeg, so a caller with its own
// gate must keep them in agreement.
Bench& Bench::alignAtGate(const Gate& gate) {
  aircraft()
      .at(gate.latDeg, gate.lonDeg)
      .groundElevationFt(gate.elevationFt)
      .altitudeFt(gate.elevationFt)
      .onGround(true)
      .kohlsmanHpa(1013.25)
      .grossWeightKg(kGateWeightKg);
  // Latitude goes in first and then longitude, each closed by its own ENTER.
  showIsduWindow().turnIrsKnobsToNav().typeIsdu(gate.typedLat).pressIsduKey("ENTER");
  typeIsdu(gate.typedLon).pressIsduKey("ENTER");
  // The quick alignment takes 180 updates; a "REAL" one ("irs.val") longer.
  return runFrames(SET_IrsAlignTime + 2);
}

// The generators come on while the aircraft is still on the ground, so the buses have a source
// before it leaves ground power. The speeds fit together: 438 kt true plus 40 kt from straight
// behind is 478 kt over the ground.
std::unique_ptr<Bench> Bench::Cruise(BenchOptions options) {
  auto bench = AlignedOnGround(std::move(options));
  bench->generatorsOn().aircraft()
      .onGround(false)
      .altitudeFt(35000)
      .ias(257)
      .mach(0.76)
      .tas(438)
      .groundSpeed(478)
      .heading(90)
      .track(90)
      .wind(270, 40)
      .staticTempC(-54);
  // Each click runs a frame of its own, so the four switches reach the module one after another;
  // these clicks are made without looking at the switch state first.
  for (int command : kFacSwitchesCruise) bench->clickCommand(command, kLeftClickIndex);
  bench->runFrames(1);
  return bench;
}

Bench& Bench::start() {
  std::string error;
  if (!host_.Start(error)) throw std::runtime_error(error);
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

// ---------------------------------------------------------------------------------------------
// Ready states
// ---------------------------------------------------------------------------------------------

Bench& Bench::withCalibrationFiles() {
  // The explicit length keeps the zero bytes; built from the literal alone, the string would end
  // at the first of them. The thrust file gets 4 bytes and the brake file 8.
  const std::string one("\x01\x00\x00\x00", 4);
  writeHostFile("Meridane\\Varkel\\thrust.val", one);
  writeHostFile("Meridane\\Varkel\\brake.val", one + one);
  return *this;
}

Bench& Bench::withHostFonts() {
  const std::filesystem::path from = std::filesystem::path(SKARN_HOST_ROOT) / "Meridane" / "Varkel" / "Fonts";
  const std::filesystem::path to = root_ / "Meridane" / "Varkel" / "Fonts";
  std::filesystem::create_directories(to);
  std::filesystem::copy(from, to, std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
  // Set only once the copy has succeeded; from then on RemoveOwnedRoot hands the folder to
  // gFontFolders instead of deleting it.
  hostFontsCopied_ = true;
  return *this;
}

Bench& Bench::withWeatherDatabase() {
  const std::filesystem::path from = std::filesystem::path(SKARN_HOST_ROOT) / "Meridane" / "DB" / "FP_WXR";
  const std::filesystem::path to = root_ / "Meridane" / "DB" / "FP_WXR";
  std::filesystem::create_directories(to);
  // No flag is needed here as it is for the fonts: this data can go with the rest of the folder
  // when the bench ends.
  std::filesystem::copy(from, to, std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
  return *this;
}

Bench& Bench::withoutDisplays() {
  host_.SetGaugesNotDrawn({"DU_U_DISP", "DU_L_DISP", "DU_LG_U_DISP", "DU_LG_L_DISP", "MFDU_L", "MFDU_L2", "MFDU_R",
                           "TRP", "CDU_DISP", "CDU_DISP_2", "CDU_DISP_M", "CDU_DISP_VCP"});
  return *this;
}

// Runs only the frames still missing: after 5 frames it runs 7 more to reach 12, and past 12 it
// runs none. The steps below can therefore each call it at no cost in extra frames.
Bench& Bench::pastStartup() {
  if (!host_.Started()) start();
  if (host_.FramesSinceStart() < kStartupFrames) host_.RunFrames(kStartupFrames - host_.FramesSinceStart());
  return *this;
}

Bench& Bench::batteryOn() {
  pastStartup();
  if (ELEC_SwitchFlags[ELEC_SW_BATT] == 0) clickCommand(kBatteryCommand, kLeftClickIndex);
  return *this;
}

// The connection comes before the switch. Each click runs a frame, so the switch flag on the
// second test is read after the module has handled the connection.
Bench& Bench::groundPower() {
  pastStartup();
  if (ELEC_ExtPowerAvailable == 0) clickCommand(kExternalConnectCommand, kLeftClickIndex);
  if (ELEC_SwitchFlags[ELEC_SW_EPC] == 0) clickCommand(kExternalPowerCommand, kLeftClickIndex);
  return *this;
}

Bench& Bench::acCrossTiesOn() {
  pastStartup();
  if (ELEC_SwitchFlags[ELEC_SW_AC_XTIE_1] == 0) clickCommand(kAcCrossTie1Command, kLeftClickIndex);
  if (ELEC_SwitchFlags[ELEC_SW_AC_XTIE_2] == 0) clickCommand(kAcCrossTie2Command, kLeftClickIndex);
  return *this;
}

Bench& Bench::showCduWindows() {
  pastStartup();
  for (const PanelWindow& window : host_.Windows()) {
    bool holdsCduView = window.id == kCduWindow || window.id == kCduPopupWindow;
    // rfind with position 0 tests for a prefix, so "CDU_DISP_2" and "CDU_DISP_VCP" count as well
    // as "CDU_DISP" itself.
    for (const PlacedGauge& gauge : window.gauges) holdsCduView |= gauge.gaugeName.rfind("CDU_DISP", 0) == 0;
    if (holdsCduView) host_.ShowWindow(window.id);
  }
  host_.RunFrames(1);
  return *this;
}

// A window added here holds no gauges; it exists so that the module can be told that window 5021
// is showing.
Bench& Bench::showIsduWindow() {
  pastStartup();
  bool present = false;
  for (const PanelWindow& window : host_.Windows()) present |= window.id == kIsduWindow;
  if (!present) {
    PanelWindow window;
    window.id = kIsduWindow;
    window.title = "ISDU";
    host_.AddWindow(std::move(window));
  }
  host_.ShowWindow(kIsduWindow);
  host_.RunFrames(1);
  return *this;
}

Bench& Bench::turnIrsKnobsToNav() {
  pastStartup();
  // The clicks are relative and the knob positions are not read, so both knobs must stand at OFF
  // beforehand; calling this twice sends four forward clicks to each.
  for (int command : {kIrs1KnobForward, kIrs1KnobForward, kIrs2KnobForward, kIrs2KnobForward}) {
    clickCommand(command, kLeftClickIndex);
  }
  return *this;
}

Bench& Bench::pressIsduKey(const std::string& name) {
  for (const IsduKeyName& key : kIsduKeys) {
    if (name == key.name) return clickCommand(key.command, kLeftClickIndex);
  }
  throw std::invalid_argument("no ISDU key named \"" + name + "\"");
}

// Works one character at a time, so "W 123 34.5" presses W, 1, 2, 3, 3, 4, 5. ENTER and CLR need
// pressIsduKey, and a character with no key, such as a lower-case letter, throws.
Bench& Bench::typeIsdu(const std::string& text) {
  for (char c : text) {
    if (c == ' ' || c == '.') continue;
    pressIsduKey(std::string(1, c));
  }
  return *this;
}

Bench& Bench::advanceClock(uint64_t milliseconds) {
  host_.AdvanceClock(milliseconds);
  return *this;
}

Bench& Bench::writeHostFile(const std::string& hostPath, const std::string& bytes) {
  std::filesystem::path path = os::HostPath(hostPath);
  std::filesystem::create_directories(path.parent_path());
  // Replaces a file that is already there; binary mode keeps the bytes exactly as given.
  std::ofstream(path, std::ios::binary) << bytes;
  return *this;
}

// A log that cannot be read in full, whether absent or refused by ReadWholeFile, gives an empty
// list rather than an error.
std::vector<std::string> Bench::logLines() const {
  std::vector<std::string> lines;
  std::string text;
  if (os::ReadWholeFile(os::HostPath("Meridane\\Varkel\\VEK_Skarn.log"), text, kLogBytesMax) != os::ReadStatus::Ok) {
    return lines;
  }
  size_t position = 0;
  while (position < text.size()) {
    size_t end = text.find('\n', position);
    // A last line without a newline still counts, and a newline at the very end of the file adds
    // no empty line.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(position, end - position);
    position = end + 1;
    // The prefix is cut by length, and only from a line that opens with '[' and is at least 26
    // characters long; shorter lines are kept whole.
    if (line.size() >= kLogPrefixLength && line[0] == '[') line.erase(0, kLogPrefixLength);
    lines.push_back(line);
  }
  return lines;
}

// ---------------------------------------------------------------------------------------------
// CDU keys and screen
// ---------------------------------------------------------------------------------------------

namespace {

struct CduKeyName {
  const char* name;
  int command;
};
// Holds the keys that cduCommand cannot compute. "0" is here because its command, 214, comes after
// that of "9" (205 + 8 = 213), not before that of "1".
constexpr CduKeyName kCduKeys[] = {
    {"INIT", 167},       {"DIR TO", 168},    {"REF", 169},        {"NEXT PAGE", 170},   {"STRAT", 171},
    {"TACT", 172},       {"FPLAN", 173},     {"TO/APPR", 174},    {"PROGRESS", 175},    {"-", 202},
    {"+", 203},          {"/", 204},         {"0", 214},          {".", 215},           {"CLR", 216},
    {"SLEW BACK", 229},  {"SLEW FORWARD", 230}, {"BRT+", 449},    {"BRT-", 450},
};
// The letters run without a gap from 176 to 201 for 'Z', just below "-" at 202.
constexpr int kFirstLetterCommand = 176;
constexpr int kFirstDigitCommand = 205;  // '1'
constexpr int kFirstLeftLskCommand = 217;
// Six commands a side: L1 to L6 are 217 to 222, and R1 to R6 are 223 to 228.
constexpr int kFirstRightLskCommand = 223;

}  // namespace

// Looks in the table first, then computes letters, digits and line keys from their runs: "C" gives
// 176 + 2 = 178 and "R3" gives 223 + 2 = 225. The range checks keep names such as "L7" or "a" from
// reaching a neighbouring command.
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

// The one path by which the bench presses anything. Both variables are written before the frame
// runs, so the module finds the command and its mouse event together. It does not start the
// module, so the caller must have done that.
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
  // CLR therefore takes two frames where the other keys take one.
  if (name == "CLR") clickCommand(command, kLeftReleaseIndex);
  return *this;
}

Bench& Bench::typeCdu(const std::string& text) {
  // Unlike typeIsdu, nothing is skipped: a blank has no CDU key and throws, after the characters
  // before it have already been pressed.
  for (char c : text) pressCduKey(std::string(1, c));
  return *this;
}

// The press and the release each run a frame of their own, so holdCduClr(10) moves the host on by
// 12 frames.
Bench& Bench::holdCduClr(int updates) {
  int command = cduCommand("CLR");
  clickCommand(command, kLeftClickIndex);
  host_.RunFrames(updates);
  clickCommand(command, kLeftReleaseIndex);
  return *this;
}

// Composes the screen afresh from the module's current state and runs no frame, so a key's effect
// shows as soon as its press has returned.
std::vector<std::string> Bench::cduScreen() const {
  CduComposedScreen screen;
  CDU_ComposeScreen(screen);
  std::vector<std::string> lines;
  for (int row = 0; row < kCduScreenRows; ++row) lines.push_back(gfx::ToUtf8(CDU_ScreenRowText(screen, row)));
  return lines;
}

}  // namespace simhost
