// The stand-in host: module loading, the panel-service table, frames and the recordings.
#include "host/host.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

#include "host/panel_config.h"

namespace simhost {

namespace {
Host* gCurrent = nullptr;

// Tokens the host keeps as its own type (anything else is a double).
constexpr int32_t kTokenTick = 1;
}  // namespace

Host* Host::Current() { return gCurrent; }

// ---------------------------------------------------------------------------------------------
// The panel services: plain functions in the module's table, routed to the current host.
// ---------------------------------------------------------------------------------------------

struct Host::Services {
  static Host& H() { return *gCurrent; }

  static int32_t IsPanelWindowVisible(int32_t id) { return H().IsWindowVisible(id) ? 1 : 0; }
  static void ElementQuery(ElementHeader*) { H().Record("elementListQuery"); }
  static void ElementInstall(ElementHeader*, void*) { H().Record("elementListInstall"); }
  static void ElementInitialize(ElementHeader*) { H().Record("elementListInitialize"); }
  static void ElementUpdate(ElementHeader*) { H().Record("elementListUpdate"); }
  static void ElementGenerate(ElementHeader*, uint32_t phase) { H().Record("elementListGenerate", phase); }
  static void ElementPlot(ElementHeader*) { H().Record("elementListPlot"); }
  static void ElementKill(ElementHeader*) { H().Record("elementListKill"); }
  static void TogglePanelWindow(int32_t id) {
    H().Record("togglePanelWindow", id);
    if (H().IsWindowVisible(id)) H().HideWindow(id);
    else H().ShowWindow(id);
  }
  static void SendKeyEvent(int32_t id, uint32_t value) {
    H().keyEventsSent_.push_back({id, value, KeyEvent::Source::SendKey});
    H().pendingKeyEvents_.push_back({id, value, KeyEvent::Source::SendKey});
  }
  static void LookupVar(HostVarRecord* record) {
    if (record == nullptr) return;
    Host& host = H();
    double& value = host.tokens_[record->tokenId];
    record->previousValue = record->value;
    record->value = value;
    record->valuePointer = &value;
    record->valueType = 0;
  }
  static void ClosePanelWindow(int32_t id) {
    H().Record("closePanelWindow", id);
    H().HideWindow(id);
  }
  static void OpenPanelWindow(int32_t id) {
    H().Record("openPanelWindow", id);
    H().ShowWindow(id);
  }
  static int32_t RegisterNamedVar(const char* name) { return H().NamedVarId(name != nullptr ? name : ""); }
  static double GetNamedVar(int32_t id) {
    Host& host = H();
    if (id < 0 || static_cast<size_t>(id) >= host.namedValues_.size()) return 0.0;
    return host.namedValues_[static_cast<size_t>(id)];
  }
  static void SetNamedVar(int32_t id, double value) {
    Host& host = H();
    if (id < 0 || static_cast<size_t>(id) >= host.namedValues_.size()) return;
    host.namedValues_[static_cast<size_t>(id)] = value;
  }
  static void* QueryInterface(const char* name) {
    H().Record("queryInterface", 0, name != nullptr ? name : "");
    return nullptr;
  }
  static int32_t TriggerKeyEvent(int32_t id, uint32_t value) {
    H().keyEventsSent_.push_back({id, value, KeyEvent::Source::Trigger});
    H().pendingKeyEvents_.push_back({id, value, KeyEvent::Source::Trigger});
    return 1;
  }
  static void RegisterKeyEventHandler(KeyEventHandler handler, void* userData) {
    H().Record("registerKeyEventHandler");
    H().keyHandlers_.emplace_back(handler, userData);
  }
  static void UnregisterKeyEventHandler(KeyEventHandler handler, void* userData) {
    H().Record("unregisterKeyEventHandler");
    auto& handlers = H().keyHandlers_;
    handlers.erase(std::remove(handlers.begin(), handlers.end(), std::make_pair(handler, userData)),
                   handlers.end());
  }
};

// The FSUIPC server: the host's offset space, found by the client through the exported entry.
struct FsuipcServer {
  static int32_t AcceptsClients() { return gCurrent != nullptr && gCurrent->fsuipcAvailable_ ? 1 : 0; }
  // A client whose host has gone reaches nothing.
  static void Write(uint32_t offset, const uint8_t* bytes, uint32_t size) {
    if (gCurrent == nullptr) return;
    gCurrent->PokeOffset(offset, bytes, size);
    gCurrent->currentWrites_.push_back({offset, std::vector<uint8_t>(bytes, bytes + size)});
  }
  static void Read(uint32_t offset, uint8_t* bytes, uint32_t size) {
    if (gCurrent != nullptr) gCurrent->PeekOffset(offset, bytes, size);
  }
  static void ProcessDone() {
    if (gCurrent == nullptr) return;
    gCurrent->fsuipcWrites_.push_back(std::move(gCurrent->currentWrites_));
    gCurrent->currentWrites_.clear();
  }
};

}  // namespace simhost

extern "C" __attribute__((visibility("default"))) fsuipc::ServerApi* SIMHOST_FsuipcServer() {
  static fsuipc::ServerApi api = {simhost::FsuipcServer::AcceptsClients, simhost::FsuipcServer::Write,
                                  simhost::FsuipcServer::Read, simhost::FsuipcServer::ProcessDone};
  return simhost::Host::Current() != nullptr ? &api : nullptr;
}

namespace simhost {

// ---------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------

Host::Host() : services_(std::make_unique<PanelServiceTable>()), offsets_(fsuipc::kOffsetSpaceSize, 0) {
  PanelServiceTable& table = *services_;
  std::memset(&table, 0, sizeof table);
  table.isPanelWindowVisible = Services::IsPanelWindowVisible;
  table.elementListQuery = Services::ElementQuery;
  table.elementListInstall = Services::ElementInstall;
  table.elementListInitialize = Services::ElementInitialize;
  table.elementListUpdate = Services::ElementUpdate;
  table.elementListGenerate = Services::ElementGenerate;
  table.elementListPlot = Services::ElementPlot;
  table.elementListKill = Services::ElementKill;
  table.togglePanelWindow = Services::TogglePanelWindow;
  table.sendKeyEvent = Services::SendKeyEvent;
  table.lookupVar = Services::LookupVar;
  table.closePanelWindow = Services::ClosePanelWindow;
  table.openPanelWindow = Services::OpenPanelWindow;
  table.registerNamedVar = Services::RegisterNamedVar;
  table.getNamedVar = Services::GetNamedVar;
  table.setNamedVar = Services::SetNamedVar;
  table.queryInterface = Services::QueryInterface;
  table.triggerKeyEvent = Services::TriggerKeyEvent;
  table.registerKeyEventHandler = Services::RegisterKeyEventHandler;
  table.unregisterKeyEventHandler = Services::UnregisterKeyEventHandler;
  gCurrent = this;
}

// A loaded module stays mapped until the process ends, as gauge modules do in the simulator:
// what it keeps in its own static storage is released with the process.
Host::~Host() {
  if (started_) Stop();
  if (gCurrent == this) gCurrent = nullptr;
}

bool Host::LoadModule(const std::filesystem::path& library, std::string& error) {
  if (linkage_ != nullptr) {
    error = "a module is already loaded; one host runs one module";
    return false;
  }
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = "cannot load module " + library.string() + ": " + (reason != nullptr ? reason : "unknown error");
    return false;
  }
  auto* importTable = static_cast<ImportTableRecord*>(dlsym(handle, kImportTableSymbol));
  auto* linkage = static_cast<LinkageRecord*>(dlsym(handle, kLinkageSymbol));
  if (importTable == nullptr || linkage == nullptr) {
    error = library.string() + " is not a gauge module: it exports no ImportTable or Linkage";
    dlclose(handle);
    return false;
  }
  library_ = handle;
  AttachModule(importTable, linkage);
  return true;
}

void Host::AttachModule(ImportTableRecord* importTable, LinkageRecord* linkage) {
  importTable_ = importTable;
  linkage_ = linkage;
}

GaugeHeader* Host::FindGauge(const std::string& name) const {
  if (linkage_ == nullptr) return nullptr;
  for (uint32_t i = 0; i < kLinkageGaugesMax && linkage_->gauges[i] != nullptr; ++i) {
    GaugeHeader* gauge = linkage_->gauges[i];
    if (gauge->name != nullptr && name == gauge->name) return gauge;
  }
  return nullptr;
}

bool Host::LoadPanel(const std::filesystem::path& panelFile, std::string& error) {
  std::vector<PanelWindow> windows;
  if (!ReadPanelConfiguration(panelFile, windows, error)) return false;
  for (PanelWindow& window : windows) {
    for (PlacedGauge& gauge : window.gauges) {
      if (gauge.module != "VEK_Skarn") continue;  // another module's gauge: not ours to run
      gauge.header = FindGauge(gauge.gaugeName);
      if (gauge.header == nullptr) {
        error = panelFile.string() + ": window " + std::to_string(window.id) + " places gauge \"" +
                gauge.gaugeName + "\", which the module does not export";
        return false;
      }
    }
  }
  for (PanelWindow& window : windows) AddWindow(std::move(window));
  return true;
}

void Host::AddWindow(PanelWindow window) {
  for (PlacedGauge& gauge : window.gauges) {
    if (gauge.header == nullptr && gauge.module == "VEK_Skarn") gauge.header = FindGauge(gauge.gaugeName);
  }
  windows_.push_back(std::move(window));
}

bool Host::Start(std::string& error) {
  if (linkage_ == nullptr || importTable_ == nullptr) {
    error = "no module loaded";
    return false;
  }
  if (importTable_->tag != IMPORT_TABLE_TAG) {
    error = "the module's ImportTable is not one this host knows";
    return false;
  }
  gCurrent = this;
  importTable_->panels = services_.get();
  tokens_[kTokenTick] = 0.0;
  linkage_->moduleInit();
  started_ = true;
  for (PanelWindow& window : windows_) {
    if (window.visible) InstallWindowGauges(window);
  }
  return true;
}

void Host::Stop() {
  if (!started_) return;
  for (auto it = installOrder_.rbegin(); it != installOrder_.rend(); ++it) KillGauge(**it);
  installOrder_.clear();
  linkage_->moduleDeinit();
  started_ = false;
}

// ---------------------------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------------------------

void Host::RunFrame() {
  if (!started_) return;
  ++frames_;
  double& tick = tokens_[kTokenTick];
  tick += 1.0;
  if (tick >= kTickWrap) tick -= kTickWrap;

  for (PanelWindow& window : windows_) {
    if (window.visible && !window.gaugesInstalled) InstallWindowGauges(window);
  }
  DeliverKeyEvents();

  // Updates: every installed gauge, visible or not, in install order.
  std::vector<PlacedGauge*> gauges = installOrder_;
  for (PlacedGauge* gauge : gauges) {
    GaugeHeader* header = gauge->header;
    header->updateRoutine(header);
    if (header->callback != nullptr) header->callback(header, PANEL_SERVICE_PRE_UPDATE, 1);
  }
  // Draws: the gauges of the windows that are shown.
  for (PanelWindow& window : windows_) {
    if (!window.visible) continue;
    for (PlacedGauge& gauge : window.gauges) {
      if (!gauge.installed) continue;
      GaugeHeader* header = gauge.header;
      header->generateRoutine(header, 0);
      if (header->callback != nullptr) header->callback(header, PANEL_SERVICE_PRE_DRAW, 0);
      header->plotRoutine(header);
    }
  }
}

void Host::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

void Host::DeliverKeyEvents() {
  std::vector<KeyEvent> events;
  events.swap(pendingKeyEvents_);
  for (const KeyEvent& event : events) {
    auto handlers = keyHandlers_;
    for (auto& [handler, userData] : handlers) handler(event.id, event.value, userData);
  }
}

void Host::InstallWindowGauges(PanelWindow& window) {
  window.gaugesInstalled = true;
  for (PlacedGauge& gauge : window.gauges) {
    if (gauge.header != nullptr && !gauge.installed) InstallGauge(gauge);
  }
}

void Host::InstallGauge(PlacedGauge& gauge) {
  GaugeHeader* header = gauge.header;
  std::memset(header->parameters, 0, sizeof header->parameters);
  std::strncpy(header->parameters, gauge.parameters.c_str(), sizeof header->parameters - 1);
  Record("installGauge", 0, gauge.gaugeName);
  // Each surface element gets its device context for as long as the gauge is installed.
  for (ElementHeader* element = header->elementList != nullptr ? *header->elementList : nullptr; element != nullptr;
       element = element->next) {
    if (element->type != ELEMENT_TYPE_SURFACE || element->surface != nullptr) continue;
    auto& surface = surfaces_[element];
    surface = std::make_unique<gfx::Bitmap>(element->width, element->height);
    element->surface = surface.get();
  }
  header->queryRoutine(header);
  header->installRoutine(header, nullptr);
  header->initializeRoutine(header);
  gauge.installed = true;
  installOrder_.push_back(&gauge);
  if (header->callback != nullptr) header->callback(header, PANEL_SERVICE_PRE_INSTALL, kModuleInstanceHandle);
}

void Host::KillGauge(PlacedGauge& gauge) {
  GaugeHeader* header = gauge.header;
  Record("killGauge", 0, gauge.gaugeName);
  if (header->callback != nullptr) header->callback(header, PANEL_SERVICE_PRE_KILL, 0);
  header->killRoutine(header);
  gauge.installed = false;
  for (ElementHeader* element = header->elementList != nullptr ? *header->elementList : nullptr; element != nullptr;
       element = element->next) {
    auto it = surfaces_.find(element);
    if (it == surfaces_.end()) continue;
    element->surface = nullptr;
    surfaces_.erase(it);
  }
}

int Host::WriteSnapshots(const std::filesystem::path& folder) const {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  int written = 0;
  for (const PlacedGauge* gauge : installOrder_) {
    ElementHeader** list = gauge->header->elementList;
    ElementHeader* element = list != nullptr ? *list : nullptr;
    if (element == nullptr || element->surface == nullptr) continue;
    if (element->surface->SavePng(folder / (gauge->gaugeName + ".png"))) ++written;
  }
  return written;
}

int32_t Host::SendMessage(const std::string& gaugeName, uint32_t message, uint32_t extra) {
  GaugeHeader* header = FindGauge(gaugeName);
  if (header == nullptr || header->callback == nullptr) return 0;
  return header->callback(header, message, extra);
}

// ---------------------------------------------------------------------------------------------
// Variables, key events, windows, mouse, offsets
// ---------------------------------------------------------------------------------------------

void Host::SetToken(int32_t tokenId, double value) { tokens_[tokenId] = value; }

double Host::Token(int32_t tokenId) const {
  auto it = tokens_.find(tokenId);
  return it != tokens_.end() ? it->second : 0.0;
}

int32_t Host::NamedVarId(const std::string& name) {
  auto it = namedIds_.find(name);
  if (it != namedIds_.end()) return it->second;
  auto id = static_cast<int32_t>(namedValues_.size());
  namedIds_[name] = id;
  namedNames_.push_back(name);
  namedValues_.push_back(0.0);
  return id;
}

bool Host::HasNamedVar(const std::string& name) const { return namedIds_.count(name) != 0; }

double Host::NamedVar(const std::string& name) const {
  auto it = namedIds_.find(name);
  return it != namedIds_.end() ? namedValues_[static_cast<size_t>(it->second)] : 0.0;
}

void Host::SetNamedVar(const std::string& name, double value) {
  namedValues_[static_cast<size_t>(NamedVarId(name))] = value;
}

void Host::PressKeyEvent(int32_t id, uint32_t value) {
  pendingKeyEvents_.push_back({id, value, KeyEvent::Source::Pilot});
}

PanelWindow* Host::FindWindow(int32_t id) {
  for (PanelWindow& window : windows_) {
    if (window.id == id) return &window;
  }
  return nullptr;
}

bool Host::IsWindowVisible(int32_t id) const {
  for (const PanelWindow& window : windows_) {
    if (window.id == id) return window.visible;
  }
  return false;
}

void Host::ShowWindow(int32_t id) {
  if (PanelWindow* window = FindWindow(id)) window->visible = true;
}

void Host::HideWindow(int32_t id) {
  if (PanelWindow* window = FindWindow(id)) window->visible = false;
}

bool Host::ClickGauge(const std::string& gaugeName, int area, uint32_t mouseFlags) {
  GaugeHeader* header = FindGauge(gaugeName);
  if (header == nullptr || header->mouseRects == nullptr || area < 0) return false;
  int index = 0;
  for (MouseRect* rect = header->mouseRects; rect->type != MOUSE_RECT_EOL; ++rect) {
    if (rect->type != MOUSE_RECT_CHILD) continue;
    if (index++ != area) continue;
    if (rect->callback == nullptr) return false;
    Record("mouse", mouseFlags, gaugeName);
    MousePoint point{rect->x + rect->width / 2, rect->y + rect->height / 2};
    rect->callback(&point, mouseFlags);
    return true;
  }
  return false;
}

void Host::PokeOffset(uint32_t offset, const void* bytes, uint32_t size) {
  if (offset >= offsets_.size() || size > offsets_.size() - offset) return;
  std::memcpy(offsets_.data() + offset, bytes, size);
}

void Host::PeekOffset(uint32_t offset, void* bytes, uint32_t size) const {
  if (offset >= offsets_.size() || size > offsets_.size() - offset) return;
  std::memcpy(bytes, offsets_.data() + offset, size);
}

void Host::Record(std::string service, int64_t argument, std::string detail) {
  calls_.push_back({std::move(service), argument, std::move(detail)});
}

size_t Host::CountCalls(const std::string& service) const {
  return static_cast<size_t>(std::count_if(calls_.begin(), calls_.end(),
                                           [&](const ServiceCall& call) { return call.service == service; }));
}

}  // namespace simhost
