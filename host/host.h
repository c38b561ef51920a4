// The stand-in host.
//
// It does for the gauge module what the flight simulator's panel system does: loads the module
// (or takes one linked into the same program), fills the panel-service table the module reads
// through ImportTable, starts the module, reads a panel configuration (panel windows and the
// gauges placed on them with their parameter strings), installs each window's gauges the first
// time the window is shown, runs frames (pending key events delivered, then every installed
// gauge updated, then every gauge on a shown window drawn), and at the end kills the gauges and
// stops the module.
//
// It keeps what a host keeps for a module: token variables (the tick advances one per frame),
// named variables (the same id for the same name), key events, panel windows, the FSUIPC offset
// space. Everything the module asks of it is recorded, so a test can read it back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/fsuipc/fsuipc.h"
#include "platform/gfx/bitmap.h"
#include "platform/gauge_api.h"

namespace simhost {

// A gauge as the panel configuration places it.
struct PlacedGauge {
  std::string module;      // the module file's name ("VEK_Skarn")
  std::string gaugeName;   // "MASTER"
  int x = 0, y = 0, width = 0, height = 0;
  std::string parameters;
  GaugeHeader* header = nullptr;  // resolved when the panel is loaded
  bool installed = false;
};

struct PanelWindow {
  int32_t id = 0;
  std::string title;
  bool visible = false;
  bool gaugesInstalled = false;
  std::vector<PlacedGauge> gauges;
};

// One key event as the host saw it.
struct KeyEvent {
  enum class Source { Trigger, SendKey, Pilot };
  int32_t id = 0;
  uint32_t value = 0;
  Source source = Source::Pilot;
};

// One call of the host's services that a test may want to see.
struct ServiceCall {
  std::string service;     // "openPanelWindow", "elementListPlot", "mouse", ...
  int64_t argument = 0;    // window id, phase, mouse flags ...
  std::string detail;      // gauge or variable name
};

class Host {
 public:
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The host that the panel services of this process talk to (one at a time).
  static Host* Current();

  // Loads a module from a shared library; false with `error` set when it cannot be used.
  bool LoadModule(const std::filesystem::path& library, std::string& error);
  // Uses a module linked into this program.
  void AttachModule(ImportTableRecord* importTable, LinkageRecord* linkage);

  // Reads the panel configuration; every gauge of the module must be one it exports.
  bool LoadPanel(const std::filesystem::path& panelFile, std::string& error);
  // Adds a window by hand (tests).
  void AddWindow(PanelWindow window);

  // Fills the service table, starts the module and shows the windows marked visible.
  bool Start(std::string& error);
  // One frame: pending installs, pending key events, updates, draws.
  void RunFrame();
  void RunFrames(int count);
  // Kills every installed gauge and stops the module.
  void Stop();
  bool Started() const { return started_; }
  int64_t FrameCount() const { return frames_; }

  // A gauge header of the module by name, or null.
  GaugeHeader* FindGauge(const std::string& name) const;
  // Calls `message` on one installed gauge's callback directly (a test).
  int32_t SendMessage(const std::string& gaugeName, uint32_t message, uint32_t extra);

  // Token variables.
  void SetToken(int32_t tokenId, double value);
  double Token(int32_t tokenId) const;

  // Named variables.
  int32_t NamedVarId(const std::string& name);
  bool HasNamedVar(const std::string& name) const;
  double NamedVar(const std::string& name) const;
  void SetNamedVar(const std::string& name, double value);

  // Key events: what the module sent, and the pilot's (delivered to the key-event handlers
  // at the start of the next frame).
  const std::vector<KeyEvent>& KeyEventsSent() const { return keyEventsSent_; }
  void PressKeyEvent(int32_t id, uint32_t value);
  size_t KeyEventHandlerCount() const { return keyHandlers_.size(); }

  // Panel windows.
  bool IsWindowVisible(int32_t id) const;
  void ShowWindow(int32_t id);
  void HideWindow(int32_t id);
  const std::vector<PanelWindow>& Windows() const { return windows_; }

  // Clicks mouse area `area` (0-based, in list order) of a gauge; false when there is none.
  bool ClickGauge(const std::string& gaugeName, int area, uint32_t mouseFlags);

  // The FSUIPC offset space.
  void SetFsuipcAvailable(bool available) { fsuipcAvailable_ = available; }
  void PokeOffset(uint32_t offset, const void* bytes, uint32_t size);
  void PeekOffset(uint32_t offset, void* bytes, uint32_t size) const;
  // The writes of each FSUIPC_Process call, oldest first.
  const std::vector<std::vector<fsuipc::WriteRecord>>& FsuipcWrites() const { return fsuipcWrites_; }

  // Writes a PNG of every installed gauge's drawing surface to `folder` ("<gauge>.png");
  // returns how many were written.
  int WriteSnapshots(const std::filesystem::path& folder) const;

  // Everything else the module asked of the host, in order.
  const std::vector<ServiceCall>& Calls() const { return calls_; }
  size_t CountCalls(const std::string& service) const;

  // Service table entry points (they route to Current()).
  struct Services;

 private:
  void InstallWindowGauges(PanelWindow& window);
  void InstallGauge(PlacedGauge& gauge);
  void KillGauge(PlacedGauge& gauge);
  void DeliverKeyEvents();
  PanelWindow* FindWindow(int32_t id);
  void Record(std::string service, int64_t argument = 0, std::string detail = {});

  void* library_ = nullptr;
  ImportTableRecord* importTable_ = nullptr;
  LinkageRecord* linkage_ = nullptr;
  std::unique_ptr<PanelServiceTable> services_;
  bool started_ = false;
  int64_t frames_ = 0;

  std::vector<PanelWindow> windows_;
  std::vector<PlacedGauge*> installOrder_;
  std::map<int32_t, double> tokens_;
  std::map<int32_t, double> tokenPrevious_;
  std::map<std::string, int32_t> namedIds_;
  std::vector<std::string> namedNames_;
  std::vector<double> namedValues_;
  std::vector<KeyEvent> keyEventsSent_;
  std::vector<KeyEvent> pendingKeyEvents_;
  std::vector<std::pair<KeyEventHandler, void*>> keyHandlers_;
  std::vector<ServiceCall> calls_;
  // The drawing surfaces the host gives the elements of installed gauges.
  std::map<ElementHeader*, std::unique_ptr<gfx::Bitmap>> surfaces_;

  bool fsuipcAvailable_ = true;
  std::vector<uint8_t> offsets_;
  std::vector<fsuipc::WriteRecord> currentWrites_;
  std::vector<std::vector<fsuipc::WriteRecord>> fsuipcWrites_;
  friend struct Services;
  friend struct FsuipcServer;
};

// Host ticks advance by one per frame and wrap at 65536.
inline constexpr double kTickWrap = 65536.0;
// The instance handle passed with the install message.
inline constexpr uint32_t kModuleInstanceHandle = 0x10000000;

}  // namespace simhost
