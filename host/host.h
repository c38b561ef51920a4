// The stand-in host.
//
// It does for the gauge module what the flight simulator's panel system does: loads the module
// (or takes one linked into the same program), checks the records the module exports, fills the
// panel-service table the module reads through ImportTable, starts the module, reads a panel
// configuration (panel windows and the gauges placed on them with their parameter strings),
// and runs frames. At the start of each frame the windows opened or closed since the last one
// are told so: a window shown for the first time installs its gauges, and every gauge of an
// opened window gets the panel-open message (of a closed one, panel close). Then pending key
// events reach the key-event handlers (the host applied each to its own state, host/key_table.h,
// when it received it), every installed gauge is updated, and every gauge on a
// shown window is drawn and its element list plotted: string elements call their callbacks,
// and the texts are kept for the window's picture. At the end the gauges are killed and the
// module stopped. Each step sends its messages in pre- and post- pairs around the gauge's own
// element-list routine:
//
//   install   PRE_QUERY, query, POST_QUERY, PRE_INSTALL, install, POST_INSTALL,
//             PRE_INITIALIZE, initialize, POST_INITIALIZE
//   update    PRE_UPDATE, update, POST_UPDATE
//   draw      PRE_GENERATE, generate, POST_GENERATE, PRE_DRAW, plot, POST_DRAW
//   kill      PRE_KILL, kill, POST_KILL
//
// It keeps what a host keeps for a module: token variables (the tick advances one per frame),
// a monotonic clock and a local time that advance with the frames (18 a second unless told
// otherwise; a module the host loads from a library reaches them through the exported
// SIMHOST_Clock and SIMHOST_LocalTime, platform/os/clock.h), named
// variables (the same id for the same name), key events, panel windows, the FSUIPC offset
// space. What the module asks of it is recorded so that a test can read it back, and so that a
// long run stays flat in memory every record is a count of everything since the start plus a
// bounded record of the most recent entries.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/key_table.h"
#include "host/panel_config.h"
#include "host/radio_world.h"
#include "host/recent.h"
#include "host/traffic.h"
#include "host/weather.h"
#include "platform/fsuipc/fsuipc.h"
#include "platform/gfx/bitmap.h"
#include "platform/gauge_api.h"
#include "platform/os/clock.h"

namespace simhost {

// One key event as the host saw it.
struct KeyEvent {
  enum class Source { Trigger, SendKey, Pilot };
  int32_t id = 0;
  uint32_t value = 0;
  Source source = Source::Pilot;
};

// One call of the host's services that a test may want to see.
struct ServiceCall {
  std::string_view service;  // "openPanelWindow", "elementListPlot", "mouse", ...
  int64_t argument = 0;      // window id, phase, mouse flags ...
  std::string detail;        // gauge or interface name
};

// One token look-up: the token and the value the module was given.
struct TokenLookup {
  int32_t tokenId = 0;
  double value = 0.0;
};

// One named-variable write by the module.
struct NamedVarWrite {
  int32_t id = 0;
  double value = 0.0;
};

// How many of each the recent records keep.
inline constexpr size_t kRecentEntries = 4096;
inline constexpr size_t kRecentFsuipcBatches = 256;
// Key events a frame's lists hold room for from the start.
inline constexpr size_t kKeyEventsPerFrameReserved = 64;

// Writes and bytes a write each FSUIPC batch holds room for from the start: the module's process
// calls write a few values of a few bytes each.
inline constexpr size_t kFsuipcBatchWritesReserved = 8;
inline constexpr size_t kFsuipcWriteBytesReserved = 64;

// The writes of one FSUIPC process call, in the order the host applied them. A batch written
// over keeps the records of a longer one, and their byte buffers, beyond its size, so that once
// it has held the largest call it is filled again without allocating.
class FsuipcBatch {
 public:
  FsuipcBatch();
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const fsuipc::WriteRecord& operator[](size_t index) const { return records_[index]; }
  const fsuipc::WriteRecord* begin() const { return records_.data(); }
  const fsuipc::WriteRecord* end() const { return records_.data() + count_; }

  void Clear() { count_ = 0; }
  void Add(uint32_t offset, const uint8_t* bytes, size_t size);
  // Becomes a copy of `other`'s writes.
  void Assign(const FsuipcBatch& other);

 private:
  std::vector<fsuipc::WriteRecord> records_;
  size_t count_ = 0;
};

// The update message's extra word that asks the ground-proximity warning for a height-rate
// sample.
inline constexpr uint32_t kUpdateExtraSample = 1;

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host that the panel services of this process talk to (one at a time).
  static Host* Current();

  // Loads a module from a shared library and checks its records; false with `error` set when it
  // cannot be used. A library named by a path is refused before it is mapped when its file does
  // not hold every segment its headers ask for (CheckModuleFile). The module's name, which panel lines use, is the file's name without "lib"
  // and ".so" ("libVEK_Skarn.so" is "VEK_Skarn").
  bool LoadModule(const std::filesystem::path& library, std::string& error);
  // Uses a module linked into this program; its records are checked when it is started.
  void AttachModule(ImportTableRecord* importTable, LinkageRecord* linkage, std::string name = "VEK_Skarn");
  const std::string& ModuleName() const { return moduleName_; }

  // Reads the panel configuration; every gauge must be one the module exports, of a module
  // this host runs.
  bool LoadPanel(const std::filesystem::path& panelFile, std::string& error);
  // Places the windows of a panel read elsewhere (the bench); same checks as LoadPanel.
  bool PlaceWindows(std::vector<PanelWindow> windows, const std::string& source, std::string& error);
  // Adds a window by hand (tests).
  void AddWindow(PanelWindow window);

  // Checks the module's records, fills the service table, starts the module and opens the
  // windows marked visible.
  bool Start(std::string& error);
  // One frame: window changes, pending key events, updates, draws.
  void RunFrame();
  void RunFrames(int64_t count);
  // Gauges that are updated but not drawn: a test that reads no picture of them (a long flight)
  // leaves their drawing out. Every gauge is drawn unless a test names some here.
  void SetGaugesNotDrawn(std::vector<std::string> gaugeNames);
  // The extra word every update message (PRE_UPDATE) carries: 1 unless a test sets another.
  // The ground-proximity warning takes a height-rate sample on each update whose word is not
  // 0, and reckons the samples as 1/18 s apart: the host's updates come one a frame, 18 a
  // second, so each one asks for a sample.
  void SetUpdateExtra(uint32_t extra) { updateExtra_ = extra; }
  // Kills every installed gauge and stops the module.
  void Stop();
  bool Started() const { return started_; }
  int64_t FrameCount() const { return frames_; }
  // Frames run since the module was last started.
  int64_t FramesSinceStart() const { return frames_ - startFrame_; }
  // Gauges installed since the start (a gauge killed and installed again counts twice).
  int64_t GaugesInstalled() const { return gaugesInstalled_; }

  // The monotonic clock handed to the module: milliseconds that advance with the frames.
  void SetFramesPerSecond(int framesPerSecond);
  int FramesPerSecond() const { return framesPerSecond_; }
  uint64_t ClockMilliseconds() const;
  // The module's local time: Saturday, 1 June 2024, noon plus the clock's reading (within that
  // day), so that the log and whatever the module seeds from the time repeat from run to run.
  os::LocalTime LocalTime() const;
  // Moves the clock on without running frames (a test that needs finer steps).
  void AdvanceClock(uint64_t milliseconds) { clockExtraMilliseconds_ += milliseconds; }

  // The host's UTC clock (tokens 5 seconds, 6 hours, 7 minutes, 8 day of the year from 1, 9
  // year), written before every frame's updates: at the clock's reading now it is `hour`:`minute`:
  // `second` of day `dayOfYear` of `year`, and it moves on with the clock, the days and years
  // carried. Until set it is 12:00:00 of 1 June 2024 (day 153) at the clock's reading 0, the
  // bench's local time.
  void SetUtc(int year, int dayOfYear, int hour, int minute, int second);

  // A gauge header of the module by name, or null.
  GaugeHeader* FindGauge(const std::string& name) const;
  // Calls `message` on one gauge's callback directly (a test).
  int32_t SendMessage(const std::string& gaugeName, uint32_t message, uint32_t extra);
  // The placed gauge of that name (the first placed), or null.
  const PlacedGauge* FindPlaced(const std::string& gaugeName) const;
  // How often the host sent `message` to the gauge's callback since the start.
  uint32_t MessagesSent(const std::string& gaugeName, uint32_t message) const;

  // Token variables.
  void SetToken(int32_t tokenId, double value);
  double Token(int32_t tokenId) const;
  // A text token (a station's ident): the module is handed the text, at most kTokenTextMax
  // characters, instead of a number; an empty text hands it the number again.
  static constexpr size_t kTokenTextMax = 15;
  void SetTokenText(int32_t tokenId, std::string_view text);
  // The receivers' world, which answers the radio tokens on every frame.
  RadioWorld& Radio() { return radio_; }
  // The scripted traffic the host's traffic information gives, moved on every frame.
  TrafficWorld& Traffic() { return traffic_; }
  // The weather FSUIPC serves at 0xCC04 and 0xCE7C.
  WeatherResponder& Weather() { return weather_; }
  // The outside air of a day `deviationC` warmer than the standard atmosphere (host/atmosphere.h,
  // OutsideAirAt): while set, every frame gives the static air temperature (tokens 349, 341) at
  // the aircraft's altitude (token 73), the Mach number (64) of its true airspeed (86) and the
  // total air temperature (350) from them, as a simulator's weather does. Unset (the default,
  // and after a deviation out of -60..60 or not finite) the tokens hold what was last written.
  void SetIsaDeviation(std::optional<double> deviationC);
  std::optional<double> IsaDeviation() const { return isaDeviationC_; }
  // How often the module looked a token up, and its most recent look-ups.
  uint64_t TokenLookups(int32_t tokenId) const;
  const RecentRecord<TokenLookup>& RecentTokenLookups() const { return tokenLookups_; }

  // Named variables.
  int32_t NamedVarId(const std::string& name);
  bool HasNamedVar(const std::string& name) const;
  double NamedVar(const std::string& name) const;
  void SetNamedVar(const std::string& name, double value);
  // The name of a variable id, or an empty text.
  std::string NamedVarName(int32_t id) const;
  // How often the module wrote a variable, and its most recent writes.
  uint64_t NamedVarWrites(const std::string& name) const;
  const RecentRecord<NamedVarWrite>& RecentNamedVarWrites() const { return namedWrites_; }

  // Key events: what the module sent (the most recent, and a count by id since the start), and
  // the pilot's (delivered to the key-event handlers at the start of the next frame).
  const RecentRecord<KeyEvent>& KeyEventsSent() const { return keyEventsSent_; }
  uint64_t KeyEventCount(int32_t id) const;
  void PressKeyEvent(int32_t id, uint32_t value);
  size_t KeyEventHandlerCount() const { return keyHandlers_.size(); }
  // What the host itself does with each key event as it receives it, before the handlers see
  // it; a test may change entries.
  KeyTable& Keys() { return keyTable_; }

  // Panel windows. Showing or hiding one takes effect at once for the module's questions; its
  // gauges are told at the start of the next frame.
  bool IsWindowVisible(int32_t id) const;
  void ShowWindow(int32_t id);
  void HideWindow(int32_t id);
  const std::deque<PanelWindow>& Windows() const { return windows_; }
  // The picture of a window as the pilot sees it: every installed gauge's elements at their
  // places (static images, drawing surfaces, the texts of the last plot). Nothing for a window
  // the panel does not have.
  std::optional<gfx::Bitmap> WindowPicture(int32_t id) const;

  // Clicks mouse area `area` (0-based, in list order) of a gauge; false when there is none or the
  // area does not take that mouse event (its event mask).
  bool ClickGauge(const std::string& gaugeName, int area, uint32_t mouseFlags);

  // The FSUIPC offset space.
  void SetFsuipcAvailable(bool available) { fsuipcAvailable_ = available; }
  void PokeOffset(uint32_t offset, const void* bytes, uint32_t size);
  void PeekOffset(uint32_t offset, void* bytes, uint32_t size) const;
  // The writes of the most recent FSUIPC_Process calls, oldest first, and how many calls there
  // were since the start.
  const RecentRecord<FsuipcBatch>& FsuipcWrites() const { return fsuipcWrites_; }
  uint64_t FsuipcProcessCount() const { return fsuipcWrites_.Total(); }

  // Writes a PNG of every installed gauge's drawing surface ("<gauge>.png") and of every shown
  // window ("window_<id>.png") to `folder`; returns how many were written.
  int WriteSnapshots(const std::filesystem::path& folder) const;

  // What else the module asked of the host: how often each service was called since the start,
  // and the most recent calls, oldest first. The element-list services every frame calls
  // (update, generate, plot) are only counted, so that the recent calls are the ones worth
  // reading: windows, key-event handlers, interfaces, installs and kills, mouse clicks.
  const RecentRecord<ServiceCall>& Calls() const { return calls_; }
  size_t CountCalls(std::string_view service) const;

  // Service table entry points (they route to Current()).
  struct Services;

 private:
  enum Service : uint8_t {
    kElementListQuery,
    kElementListInstall,
    kElementListInitialize,
    kElementListUpdate,
    kElementListGenerate,
    kElementListPlot,
    kElementListKill,
    kTogglePanelWindow,
    kClosePanelWindow,
    kOpenPanelWindow,
    kQueryInterface,
    kRegisterKeyEventHandler,
    kUnregisterKeyEventHandler,
    kInstallGauge,
    kKillGauge,
    kMouse,
    kServiceCount
  };
  static const std::array<std::string_view, kServiceCount> kServiceNames;

  bool CheckModule(std::string& error) const;
  bool ResolveGauges(std::deque<PanelWindow>& windows, const std::string& source, std::string& error) const;
  void TellWindowChanges();
  void InstallGauge(PlacedGauge& gauge);
  void KillGauge(PlacedGauge& gauge);
  void UpdateGauge(PlacedGauge& gauge);
  void DrawGauge(PlacedGauge& gauge);
  bool NotDrawn(const PlacedGauge& gauge) const;
  void PlotElements(PlacedGauge& gauge);
  void Send(PlacedGauge& gauge, uint32_t message, uint32_t extra = 0);
  void DeliverKeyEvents();
  // The host acts on a key event as it receives it (its key table moves levers, the radio world
  // retunes), before any handler sees it.
  void ApplyKeyEvent(int32_t id, uint32_t value);
  // One frame of the gear legs' travel after a gear key (host/key_table.h).
  void StepGear();
  // The outside air's tokens for this frame, while a day's deviation is set.
  void StepOutsideAir();
  void AdvanceTraffic();
  PanelWindow* FindWindow(int32_t id);
  const PanelWindow* FindWindow(int32_t id) const;
  void Record(Service service, int64_t argument = 0, std::string_view detail = {});
  double& TokenSlot(int32_t tokenId);

  void* library_ = nullptr;
  ImportTableRecord* importTable_ = nullptr;
  LinkageRecord* linkage_ = nullptr;
  std::string moduleName_;
  std::unique_ptr<PanelServiceTable> services_;
  bool started_ = false;
  int64_t frames_ = 0;
  int64_t startFrame_ = 0;  // frames_ when the module was last started
  int64_t gaugesInstalled_ = 0;
  int framesPerSecond_ = 18;
  // The clock reads kClockStartMilliseconds + extra + (frames since the base) at the rate.
  uint64_t clockExtraMilliseconds_ = 0;
  int64_t clockFrameBase_ = 0;

  // UTC: `utcBaseSeconds_` seconds into day 1 of `utcBaseYear_` at the clock reading
  // `utcBaseMilliseconds_`.
  void WriteUtcTokens();
  int utcBaseYear_ = 2024;
  int64_t utcBaseSeconds_ = (152 * 24 + 12) * 3600;
  uint64_t utcBaseMilliseconds_ = 0;

  // A deque, so that the gauges' places stay put as windows are added.
  std::deque<PanelWindow> windows_;
  std::vector<PlacedGauge*> installOrder_;

  // Token values: the ids the host's table uses sit in a flat array, any other in a map; the
  // module is given the address of the value, which must not move.
  static constexpr int32_t kFlatTokens = 1024;
  std::array<double, kFlatTokens> flatTokens_{};
  std::array<uint64_t, kFlatTokens> flatTokenLookups_{};
  std::map<int32_t, double> otherTokens_;
  std::map<int32_t, uint64_t> otherTokenLookups_;
  // Text tokens; a map node does not move, so the module may keep the address it was given.
  std::map<int32_t, std::array<char, kTokenTextMax + 1>> tokenTexts_;
  RadioWorld radio_;
  RadioHost radioHost_;
  TrafficWorld traffic_;
  WeatherResponder weather_{[this](uint32_t offset, const void* bytes, uint32_t size) { PokeOffset(offset, bytes, size); }};
  RecentRecord<TokenLookup> tokenLookups_{kRecentEntries};

  std::unordered_map<std::string, int32_t> namedIds_;
  std::vector<std::string> namedNames_;
  std::vector<double> namedValues_;
  std::vector<uint64_t> namedWriteCounts_;
  RecentRecord<NamedVarWrite> namedWrites_{kRecentEntries};

  RecentRecord<KeyEvent> keyEventsSent_{kRecentEntries};
  // Key events sent per id: the simulator's key events (from 65536 on) counted in a flat table
  // made with the host, any other id in a map.
  static constexpr int32_t kFirstFlatKeyEvent = 65536;
  static constexpr int32_t kFlatKeyEvents = 8192;
  std::vector<uint64_t> flatKeyEventCounts_ = std::vector<uint64_t>(kFlatKeyEvents, 0);
  std::unordered_map<int32_t, uint64_t> otherKeyEventCounts_;
  uint64_t& KeyEventCountSlot(int32_t id);
  std::vector<KeyEvent> pendingKeyEvents_;
  std::vector<KeyEvent> deliveringKeyEvents_;
  std::vector<std::pair<KeyEventHandler, void*>> keyHandlers_;
  std::vector<std::pair<KeyEventHandler, void*>> deliveringHandlers_;
  KeyTable keyTable_ = KeyTable::Standard();
  // True from a gear key until the legs stand at the handle.
  bool gearTravelling_ = false;
  std::optional<double> isaDeviationC_;
  uint32_t updateExtra_ = kUpdateExtraSample;
  std::vector<std::string> gaugesNotDrawn_;

  RecentRecord<ServiceCall> calls_{kRecentEntries};
  std::array<uint64_t, kServiceCount> callCounts_{};
  // The drawing surfaces the host gives the elements of installed gauges.
  std::map<ElementHeader*, std::unique_ptr<gfx::Bitmap>> surfaces_;

  bool fsuipcAvailable_ = true;
  std::vector<uint8_t> offsets_;
  // The writes of the FSUIPC_Process call under way.
  FsuipcBatch currentWrites_;
  RecentRecord<FsuipcBatch> fsuipcWrites_{kRecentFsuipcBatches};
  friend struct Services;
  friend struct FsuipcServer;
};

// Host ticks advance by one per frame and wrap at 65536.
inline constexpr double kTickWrap = 65536.0;
// The instance handle passed with the install messages.
inline constexpr uint32_t kModuleInstanceHandle = 0x10000000;
// The user's documents folder (a host path) and the host's string resource that names its
// flight-plan folder there.
inline constexpr const char* kHostDocumentsFolder = "Documents";
inline constexpr uint32_t kHostFlightPlanFolderString = 36864;
inline constexpr const char* kHostFlightPlanFolderName = "Simhost Flight Plans";
// The clock's reading before the first frame, in milliseconds.
inline constexpr uint64_t kClockStartMilliseconds = 1000000;

// Limits of the records a module exports: longer element or mouse-rectangle lists, or bigger
// elements, are refused as broken.
inline constexpr int kElementsPerGaugeMax = 64;
inline constexpr int kMouseRectsPerGaugeMax = 256;
inline constexpr int32_t kElementPixelsMax = 4096;

}  // namespace simhost
