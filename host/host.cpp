// The stand-in host: module loading and checking, the panel-service table, frames, the window
// pictures and the recordings.
#include "host/host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "host/atmosphere.h"
#if !defined(_WIN32)
#include "host/module_file.h"
#endif
#include "host/panel_config.h"
#include "platform/gfx/graphics.h"
#include "platform/os/clock.h"
#include "platform/os/folders.h"
#include "platform/os/library.h"

namespace simhost {

namespace {
// The module calls the services without saying which host it means, so they find it here. The
// constructor and Start set it; the destructor clears it, but only when it still names the host
// being destroyed.
Host* gCurrent = nullptr;

constexpr int32_t kTokenTick = 1;
constexpr int32_t kTokenLatitude = 71;   // m of arc
constexpr int32_t kTokenLongitude = 72;  // 2^48 a turn
constexpr int32_t kTokenAltitude = 73;   // m
// The altimeter setting (hPa x 16): the simulator starts every flight at standard pressure.
constexpr int32_t kTokenKohlsman = 348;
// 1013.25 x 16 is 16212, the value a module reads from the token until somebody sets another
// pressure.
constexpr double kStandardKohlsman = 1013.25 * 16.0;
constexpr int32_t kTokenLoadFactor = 351;  // 624 per g
constexpr double kOneG = 624.0;
constexpr double kStandardTotalTempC = 15.0;
constexpr int32_t kTokensComFrequency[] = {23, 617, 870, 871};
constexpr double kComStartWord = 0x1800;  // BCD 18.00: 118.000 MHz

// The window picture: what lies under no gauge, what stands for a bitmap resource the module
// does not have, and the colour of element texts.
constexpr gfx::Argb kWindowBackground = 0xFF000000;
constexpr gfx::Argb kMissingImage = 0xFF4A4A4A;
constexpr gfx::Argb kElementText = 0xFFFFFFFF;
// The family that stands in for an element's font when the system does not have it.
constexpr const char* kFallbackFamily = "DejaVu Sans";
// An element text's em, as a share of the element's height.
constexpr double kTextEmPerHeight = 0.75;
// Element fonts of this weight or more are drawn bold, lighter ones regular; there are no steps
// between.
constexpr int32_t kBoldWeight = 700;
// Gauge names longer than this are taken as broken records.
constexpr size_t kGaugeNameMax = 64;

// Used for module names, whose case may differ between a panel file and a file name. Each char
// goes to tolower as unsigned, because a negative value other than EOF is undefined there.
bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The first element of a gauge's list, or null.
ElementHeader* FirstElement(const GaugeHeader* header) {
  // Covers both ways a list can be missing: no pointer to a head, and a head that is null.
  return header->elementList != nullptr ? *header->elementList : nullptr;
}

// A module's name from its file: "libVEK_Skarn.so" and "VEK_Skarn.dll" are "VEK_Skarn".
std::string ModuleNameOf(const std::filesystem::path& library) {
  std::string name = library.filename().string();
  if (name.rfind("lib", 0) == 0) name.erase(0, 3);
  // Everything from the first ".so" on goes, so a version suffix goes too: "libA.so.1" becomes
  // "A". The size test further down keeps a name that is nothing but ".dll" from becoming empty.
  size_t so = name.find(".so");
  if (so != std::string::npos) name.erase(so);
  // A Windows module: VEK_Skarn.dll.
  if (name.size() > 4 && (name.ends_with(".dll") || name.ends_with(".DLL"))) name.erase(name.size() - 4);
  return name;
}

// Where a placed gauge came from, for a message: "panel.cfg:12: gauge03" or "window 5000".
std::string PlaceOf(const std::string& source, const PanelWindow& window, const PlacedGauge& gauge) {
  if (gauge.line > 0) return source + ":" + std::to_string(gauge.line) + ": " + gauge.key;
  return source + ": window " + std::to_string(window.id);
}

}  // namespace

// The order must be that of the Service enumeration: Record uses a service's number as the index
// here and in callCounts_, and CountCalls turns a name back into that index. A swapped pair would
// credit calls to the wrong service.
const std::array<std::string_view, Host::kServiceCount> Host::kServiceNames = {
    "elementListQuery", "elementListInstall", "elementListInitialize", "elementListUpdate",
    "elementListGenerate", "elementListPlot", "elementListKill", "togglePanelWindow",
    "closePanelWindow", "openPanelWindow", "queryInterface", "registerKeyEventHandler",
    "unregisterKeyEventHandler", "installGauge", "killGauge", "mouse"};

Host* Host::Current() { return gCurrent; }

// ---------------------------------------------------------------------------------------------
// The panel services: plain functions in the module's table, routed to the current host.
// ---------------------------------------------------------------------------------------------

struct Host::Services {
  // Dereferences without a check, so the panel services may be called only while a host exists.
  // The FSUIPC and clock entries below test for null instead.
  static Host& H() { return *gCurrent; }

  static int32_t IsPanelWindowVisible(int32_t id) { return H().IsWindowVisible(id) ? 1 : 0; }
  static void ElementQuery(ElementHeader*) { H().Record(kElementListQuery); }
  static void ElementInstall(ElementHeader*, void*) { H().Record(kElementListInstall); }
  static void ElementInitialize(ElementHeader*) { H().Record(kElementListInitialize); }
  // The services every frame calls are only counted.
  static void ElementUpdate(ElementHeader*) { ++H().callCounts_[kElementListUpdate]; }
  static void ElementGenerate(ElementHeader*, uint32_t) { ++H().callCounts_[kElementListGenerate]; }
  static void ElementPlot(ElementHeader*) { ++H().callCounts_[kElementListPlot]; }
  static void ElementKill(ElementHeader*) { H().Record(kElementListKill); }
  // ShowWindow and HideWindow only set the window's flag. The gauges are installed or told of the
  // change at the next TellWindowChanges, so a toggle from inside a gauge's callback does not call
  // back into gauges at once.
  static void TogglePanelWindow(int32_t id) {
    H().Record(kTogglePanelWindow, id);
    if (H().IsWindowVisible(id)) H().HideWindow(id);
    else H().ShowWindow(id);
  }
  // The event takes effect twice. ApplyKeyEvent changes the tokens at once, so the module reads
  // the new state as soon as the call returns; the registered handlers hear of it when the next
  // frame delivers the pending list.
  static void SentByModule(int32_t id, uint32_t value, KeyEvent::Source source) {
    Host& host = H();
    host.keyEventsSent_.Add({id, value, source});
    ++host.KeyEventCountSlot(id);
    host.ApplyKeyEvent(id, value);
    host.pendingKeyEvents_.push_back({id, value, source});
  }
  static void SendKeyEvent(int32_t id, uint32_t value) { SentByModule(id, value, KeyEvent::Source::SendKey); }
  // Differs from SendKeyEvent in the source noted with the event and in its answer, which is 1 for
  // every id, known to the key table or not.
  static int32_t TriggerKeyEvent(int32_t id, uint32_t value) {
    SentByModule(id, value, KeyEvent::Source::Trigger);
    return 1;
  }
  // Fills the module's record from the host's slot: the old value moves to previousValue, the new
  // one is copied in, and valuePointer leads to the slot itself, not to a copy. A token nobody has
  // set gets a slot of its own that reads 0.
  static void LookupVar(HostVarRecord* record) {
    if (record == nullptr) return;
    Host& host = H();
    double& value = host.TokenSlot(record->tokenId);
    record->previousValue = record->value;
    record->value = value;
    record->valuePointer = &value;
    record->valueType = HOST_VAR_TYPE_NUMBER;
    // A token with a text overrides the number just filled in: the value becomes 0 and the pointer
    // leads to the characters, which end in a zero byte. previousValue is left as set above.
    if (auto text = host.tokenTexts_.find(record->tokenId); text != host.tokenTexts_.end()) {
      record->value = 0.0;
      record->valuePointer = text->second.data();
      record->valueType = HOST_VAR_TYPE_TEXT;
    }
    if (record->tokenId >= 0 && record->tokenId < kFlatTokens) {
      ++host.flatTokenLookups_[static_cast<size_t>(record->tokenId)];
    } else {
      ++host.otherTokenLookups_[record->tokenId];
    }
    // Logs the number in the slot, also for a token that was answered with a text and whose record
    // therefore holds 0.
    host.tokenLookups_.Add({record->tokenId, value});
  }
  static void ClosePanelWindow(int32_t id) {
    H().Record(kClosePanelWindow, id);
    H().HideWindow(id);
  }
  static void OpenPanelWindow(int32_t id) {
    H().Record(kOpenPanelWindow, id);
    H().ShowWindow(id);
  }
  // A null name is registered as the empty name, so such calls share one variable and still get a
  // valid id.
  static int32_t RegisterNamedVar(const char* name) { return H().NamedVarId(name != nullptr ? name : ""); }
  // An id is an index into the value list. One that was not handed out, negative or past the end,
  // reads 0 here and is ignored by the setter below.
  static double GetNamedVar(int32_t id) {
    Host& host = H();
    if (id < 0 || static_cast<size_t>(id) >= host.namedValues_.size()) return 0.0;
    return host.namedValues_[static_cast<size_t>(id)];
  }
  static void SetNamedVar(int32_t id, double value) {
    Host& host = H();
    if (id < 0 || static_cast<size_t>(id) >= host.namedValues_.size()) return;
    host.namedValues_[static_cast<size_t>(id)] = value;
    // Counts what the module writes. Host::SetNamedVar changes the same values without counting,
    // so a test's own settings do not show up as module writes.
    ++host.namedWriteCounts_[static_cast<size_t>(id)];
    host.namedWrites_.Add({id, value});
  }
  static void* QueryInterface(const char* name) {
    // Reads at most 64 bytes of the name, so one without a terminating zero does not lead further
    // into the module's memory. A null name is taken as empty.
    const std::string_view asked = name != nullptr ? std::string_view(name, strnlen(name, kGaugeNameMax)) : "";
    H().Record(kQueryInterface, 0, asked);
    // The traffic interface is the one interface offered; another name gets null, but the request
    // has been recorded either way.
    return asked == kTrafficInterfaceName ? H().traffic_.Interface() : nullptr;
  }
  static void RegisterKeyEventHandler(KeyEventHandler handler, void* userData) {
    H().Record(kRegisterKeyEventHandler);
    // The same handler may be registered several times, with different user data or the same, and
    // is called once for each entry.
    H().keyHandlers_.emplace_back(handler, userData);
  }
  static void UnregisterKeyEventHandler(KeyEventHandler handler, void* userData) {
    H().Record(kUnregisterKeyEventHandler);
    auto& handlers = H().keyHandlers_;
    // Handler and user data must both match. Every equal entry goes, so one call undoes repeated
    // registrations of the same pair; a pair that is not registered changes nothing.
    handlers.erase(std::remove(handlers.begin(), handlers.end(), std::make_pair(handler, userData)),
                   handlers.end());
  }
};

// The records are made up front, each with room for its bytes, so that a usual batch is stored
// without allocating. count_ tells how many are in use; records_.size() is only the storage at
// hand.
FsuipcBatch::FsuipcBatch() : records_(kFsuipcBatchWritesReserved) {
  for (fsuipc::WriteRecord& record : records_) record.bytes.reserve(kFsuipcWriteBytesReserved);
}

void FsuipcBatch::Add(uint32_t offset, const uint8_t* bytes, size_t size) {
  // Grows only when every stored record is in use. With 3 records stored and count_ 2, the write
  // reuses the third; the next one adds a fourth.
  if (count_ == records_.size()) records_.emplace_back();
  fsuipc::WriteRecord& record = records_[count_++];
  record.offset = offset;
  // assign replaces the bytes of an earlier batch and keeps the record's capacity when that is
  // enough.
  record.bytes.assign(bytes, bytes + size);
}

// Resets the count, not the records, and then copies write by write, so the storage of the batch
// held before is filled again instead of being freed.
void FsuipcBatch::Assign(const FsuipcBatch& other) {
  count_ = 0;
  for (const fsuipc::WriteRecord& write : other) Add(write.offset, write.bytes.data(), write.bytes.size());
}

// The FSUIPC server: the host's offset space, found by the client through the exported entry.
struct FsuipcServer {
  static int32_t AcceptsClients() { return gCurrent != nullptr && gCurrent->fsuipcAvailable_ ? 1 : 0; }
  // A client whose host has gone reaches nothing.
  static void Write(uint32_t offset, const uint8_t* bytes, uint32_t size) {
    if (gCurrent == nullptr) return;
    // The weather part sees each write first. What it takes does not reach the offset space, so
    // reading that offset back there would not show it; both kinds go into the batch record below.
    if (!gCurrent->weather_.TakeWrite(offset, bytes, size)) gCurrent->PokeOffset(offset, bytes, size);
    gCurrent->currentWrites_.Add(offset, bytes, size);
  }
  static void Read(uint32_t offset, uint8_t* bytes, uint32_t size) {
    // With no host, or a range outside the offset space, the client's buffer keeps what it held.
    if (gCurrent != nullptr) gCurrent->PeekOffset(offset, bytes, size);
  }
  // Ends one batch: the weather part acts on the writes it took, the batch is copied into the
  // history, and then the current batch is emptied. Emptying it before the copy would record
  // nothing.
  static void ProcessDone() {
    if (gCurrent == nullptr) return;
    gCurrent->weather_.ProcessDone();
    // The record's oldest slot takes the call's writes into the storage it holds.
    gCurrent->fsuipcWrites_.AddInPlace([](FsuipcBatch& slot) { slot.Assign(gCurrent->currentWrites_); });
    gCurrent->currentWrites_.Clear();
  }
};

}  // namespace simhost

extern "C" GAUGE_EXPORT fsuipc::ServerApi* SIMHOST_FsuipcServer() {
  // The table is static so that the pointer stays valid after the call. Its functions look up the
  // current host each time, so a client may keep it from one host to the next.
  static fsuipc::ServerApi api = {simhost::FsuipcServer::AcceptsClients, simhost::FsuipcServer::Write,
                                  simhost::FsuipcServer::Read, simhost::FsuipcServer::ProcessDone};
  return simhost::Host::Current() != nullptr ? &api : nullptr;
}

// The module's clock, for a module loaded on its own with its own copy of the platform's clock
// (platform/os/clock.h): the running host's frame clock and local time. Neither asks the
// platform's clock, which may be the one asking.
extern "C" GAUGE_EXPORT bool SIMHOST_Clock(uint64_t* milliseconds) {
  const simhost::Host* host = simhost::Host::Current();
  // On failure the caller's variable is left untouched; the return value is the only sign that no
  // reading was given.
  if (host == nullptr || milliseconds == nullptr) return false;
  *milliseconds = host->ClockMilliseconds();
  return true;
}

extern "C" GAUGE_EXPORT bool SIMHOST_LocalTime(os::LocalTime* time) {
  const simhost::Host* host = simhost::Host::Current();
  // As for the clock, a missing host or a null pointer gives false and writes nothing.
  if (host == nullptr || time == nullptr) return false;
  *time = host->LocalTime();
  return true;
}

namespace simhost {

// ---------------------------------------------------------------------------------------------
// Life cycle
// ---------------------------------------------------------------------------------------------

Host::Host() : services_(std::make_unique<PanelServiceTable>()), offsets_(fsuipc::kOffsetSpaceSize, 0) {
  PanelServiceTable& table = *services_;
  // Entries not assigned below stay null, so a service this host does not offer is a null pointer
  // in the module's table and not a random address.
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
  // The newest host becomes the current one, which the services, the FSUIPC server and the clock
  // exports then reach. An older host gets this place back when its Start runs.
  gCurrent = this;
  TokenSlot(kTokenKohlsman) = kStandardKohlsman;
  // The total air temperature of the standard day at sea level, in the host's 256ths.
  TokenSlot(kTokenTotalTemp) = kStandardTotalTempC / kTotalTempPerToken;
  // Level flight or standing on the ground: one g.
  TokenSlot(kTokenLoadFactor) = kOneG;
  // Both COM radios start on 118.000 MHz, active and standby.
  for (int32_t token : kTokensComFrequency) TokenSlot(token) = kComStartWord;
  // The callbacks hold this host's address, as do the clock sources below, so a Host must stay
  // where it was built. They give the radio, in this order, token reads, token writes, token texts
  // and 32-bit offset writes.
  radioHost_ = {[this](int32_t id) { return Token(id); }, [this](int32_t id, double value) { SetToken(id, value); },
                [this](int32_t id, std::string_view text) { SetTokenText(id, text); },
                [this](uint32_t offset, int32_t value) { PokeOffset(offset, &value, sizeof value); }};
  // The module's clock is the host's: it moves with the frames, not with the wall clock.
  os::SetMonotonicSource([this] { return ClockMilliseconds(); });
  os::SetLocalTimeSource([this] { return LocalTime(); });
  // The user's documents and the name of the host's flight-plan folder in them.
  os::SetDocumentsFolder(kHostDocumentsFolder);
  os::SetHostString(kHostFlightPlanFolderString, std::string(kHostFlightPlanFolderName));
  // The key events of a frame wait in lists made big enough for a busy frame's.
  pendingKeyEvents_.reserve(kKeyEventsPerFrameReserved);
  deliveringKeyEvents_.reserve(kKeyEventsPerFrameReserved);
}

// A loaded module stays mapped until the process ends, as gauge modules do in the simulator:
// what it keeps in its own static storage is released with the process.
Host::~Host() {
  // Comes before gCurrent is cleared, because the gauges' kill routines and the module's stop
  // routine may still call panel services, which dereference it.
  if (started_) Stop();
  // If a later host has taken over, the clock sources and folder settings are that host's, and
  // clearing them here would take them away from it.
  if (gCurrent == this) {
    gCurrent = nullptr;
    os::SetMonotonicSource(nullptr);
    os::SetLocalTimeSource(nullptr);
    os::SetDocumentsFolder("");
    os::SetHostString(kHostFlightPlanFolderString, std::nullopt);
  }
}

bool Host::LoadModule(const std::filesystem::path& library, std::string& error) {
  // linkage_ marks a module as taken, whether it came from a library or through AttachModule. It
  // is never reset after a successful load, so a second load is refused even after Stop.
  if (linkage_ != nullptr) {
    error = "a module is already loaded; one host runs one module";
    return false;
  }
#if !defined(_WIN32)
  // A path names the very file the loader maps, so its headers are checked first; a bare name is
  // left to the loader's search.
  if (library.has_parent_path() && !CheckModuleFile(library, error)) return false;
#endif
  void* handle = os::OpenLibrary(library, error);
  if (handle == nullptr) return false;
  auto* importTable = static_cast<ImportTableRecord*>(os::LibrarySymbol(handle, kImportTableSymbol));
  auto* linkage = static_cast<LinkageRecord*>(os::LibrarySymbol(handle, kLinkageSymbol));
  if (importTable == nullptr || linkage == nullptr) {
    error = library.string() + " is not a gauge module: it exports no ImportTable or Linkage";
    os::CloseLibrary(handle);
    return false;
  }
  // Attached before the check because CheckModule reads the host's own members. If it fails, the
  // pointers are cleared before the library is closed, since they point into its memory.
  AttachModule(importTable, linkage, ModuleNameOf(library));
  if (!CheckModule(error)) {
    importTable_ = nullptr;
    linkage_ = nullptr;
    os::CloseLibrary(handle);
    return false;
  }
  library_ = handle;
  return true;
}

// Takes the records as they are, without checking them; Start runs CheckModule before anything in
// them is called. The name is what panel lines are compared with in ResolveGauges.
void Host::AttachModule(ImportTableRecord* importTable, LinkageRecord* linkage, std::string name) {
  importTable_ = importTable;
  linkage_ = linkage;
  moduleName_ = std::move(name);
}

// The records a module exports are the host's only guide to it: a null routine or list would
// be called or walked, so a module whose records are incomplete is refused before it runs.
bool Host::CheckModule(std::string& error) const {
  if (linkage_ == nullptr || importTable_ == nullptr) {
    error = "no module loaded";
    return false;
  }
  const std::string module = "module " + moduleName_ + ": ";
  if (importTable_->tag != IMPORT_TABLE_TAG) {
    error = module + "its ImportTable is not one this host knows";
    return false;
  }
  if (linkage_->moduleInit == nullptr || linkage_->moduleDeinit == nullptr) {
    error = module + "its Linkage has no " + (linkage_->moduleInit == nullptr ? "start" : "stop") + " routine";
    return false;
  }
  // The slot after the last allowed gauge must be null. That bounds the walk for a full table too:
  // with the maximum number of gauges, this null is the one that ends it.
  if (linkage_->gauges[kLinkageGaugesMax] != nullptr) {
    error = module + "its gauge table does not end within " + std::to_string(kLinkageGaugesMax) + " gauges";
    return false;
  }
  if (linkage_->gauges[0] == nullptr) {
    error = module + "its gauge table is empty";
    return false;
  }
  for (uint32_t i = 0; i < kLinkageGaugesMax && linkage_->gauges[i] != nullptr; ++i) {
    const GaugeHeader* header = linkage_->gauges[i];
    // strnlen looks at one byte more than the longest name allowed, so 64 characters pass, 65 do
    // not, and an unterminated name is not read further. The null test has to come first.
    if (header->name == nullptr || strnlen(header->name, kGaugeNameMax + 1) > kGaugeNameMax || header->name[0] == 0) {
      error = module + "gauge " + std::to_string(i + 1) + " of its table has no name";
      return false;
    }
    const std::string gauge = module + "gauge \"" + header->name + "\" ";
    if (header->headerVersion != GAUGE_HEADER_VERSION) {
      char versions[64];
      std::snprintf(versions, sizeof versions, "has header version 0x%x; this host reads 0x%x",
                    header->headerVersion, GAUGE_HEADER_VERSION);
      error = gauge + versions;
      return false;
    }
    const std::pair<bool, const char*> routines[] = {
        {header->queryRoutine != nullptr, "query"},     {header->installRoutine != nullptr, "install"},
        {header->initializeRoutine != nullptr, "initialize"}, {header->updateRoutine != nullptr, "update"},
        {header->generateRoutine != nullptr, "generate"}, {header->plotRoutine != nullptr, "plot"},
        {header->killRoutine != nullptr, "kill"}};
    // InstallGauge, UpdateGauge, DrawGauge and KillGauge call these routines without testing them;
    // this loop is what lets them. The callback may be missing, as Send tests for it.
    for (const auto& [present, name] : routines) {
      if (present) continue;
      error = gauge + "has no " + name + " routine";
      return false;
    }
    // WindowPicture takes a gauge's natural size from its first element without a null test, so
    // each gauge must have one.
    if (FirstElement(header) == nullptr) {
      error = gauge + "has no element list";
      return false;
    }
    int count = 0;
    for (const ElementHeader* element = FirstElement(header); element != nullptr; element = element->next) {
      // The limit also catches a list whose last element points back into it, which would
      // otherwise be walked for ever here and in each plot.
      if (++count > kElementsPerGaugeMax) {
        error = gauge + "has an element list that does not end within " + std::to_string(kElementsPerGaugeMax) +
                " elements";
        return false;
      }
      // The type test relies on the icon type having the highest number of the types this host
      // draws. The size limits matter because InstallGauge makes a bitmap of an element's width
      // and height.
      if (element->type > ELEMENT_TYPE_ICON || element->width < 0 || element->height < 0 ||
          element->width > kElementPixelsMax || element->height > kElementPixelsMax) {
        error = gauge + "has an element (" + std::to_string(count) + ") of unknown type or beyond " +
                std::to_string(kElementPixelsMax) + " x " + std::to_string(kElementPixelsMax) + " pixels";
        return false;
      }
    }
    // Mouse rectangles are optional: a gauge without them passes, and ClickGauge answers false for
    // it.
    if (header->mouseRects == nullptr) continue;
    int rects = 0;
    // The end marker is not counted, so a gauge may have exactly the maximum number of rectangles
    // before it.
    for (const MouseRect* rect = header->mouseRects; rect->type != MOUSE_RECT_EOL; ++rect) {
      if (++rects > kMouseRectsPerGaugeMax) {
        error = gauge + "has mouse rectangles that do not end within " + std::to_string(kMouseRectsPerGaugeMax);
        return false;
      }
    }
  }
  return true;
}

// Compares names exactly and gives the first match. Without a module, or for an unknown name, the
// answer is null, which the callers test.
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
  return PlaceWindows(std::move(windows), panelFile.string(), error);
}

// All or nothing: gauges are resolved and window ids compared with those on the panel before the
// first window is added, so a failed call leaves the panel as it was.
bool Host::PlaceWindows(std::vector<PanelWindow> windows, const std::string& source, std::string& error) {
  std::deque<PanelWindow> placed(std::make_move_iterator(windows.begin()), std::make_move_iterator(windows.end()));
  if (!ResolveGauges(placed, source, error)) return false;
  for (PanelWindow& window : placed) {
    if (FindWindow(window.id) != nullptr) {
      error = source + ": window " + std::to_string(window.id) + " is already on the panel";
      return false;
    }
  }
  for (PanelWindow& window : placed) windows_.push_back(std::move(window));
  return true;
}

// Every gauge line must name the module this host runs and a gauge it exports.
bool Host::ResolveGauges(std::deque<PanelWindow>& windows, const std::string& source, std::string& error) const {
  for (PanelWindow& window : windows) {
    for (PlacedGauge& gauge : window.gauges) {
      // The module name is compared without regard to case, the gauge name in FindGauge with it:
      // "MASTER" is found, "Master" is not.
      if (!SameNameNoCase(gauge.module, moduleName_)) {
        error = PlaceOf(source, window, gauge) + " names module \"" + gauge.module +
                "\", for which there is no module file (the module loaded is " + moduleName_ + ")";
        return false;
      }
      gauge.header = FindGauge(gauge.gaugeName);
      if (gauge.header == nullptr) {
        error = PlaceOf(source, window, gauge) + " places gauge \"" + gauge.gaugeName +
                "\", which the module does not export";
        return false;
      }
    }
  }
  return true;
}

void Host::AddWindow(PanelWindow window) {
  for (PlacedGauge& gauge : window.gauges) {
    // Unlike PlaceWindows, this does not refuse a gauge it cannot resolve: the header stays null
    // and TellWindowChanges passes the gauge over. A header the caller has already set is kept.
    if (gauge.header == nullptr && SameNameNoCase(gauge.module, moduleName_)) gauge.header = FindGauge(gauge.gaugeName);
  }
  windows_.push_back(std::move(window));
}

bool Host::Start(std::string& error) {
  if (started_) {
    error = "the module is already started";
    return false;
  }
  if (!CheckModule(error)) return false;
  gCurrent = this;
  // Must be set before moduleInit, as the module's start routine may already call panel services
  // through this table.
  importTable_->panels = services_.get();
  TokenSlot(kTokenTick) = 0.0;
  linkage_->moduleInit();
  started_ = true;
  startFrame_ = frames_;
  // Windows that are visible now get their gauges installed within Start, not in the first frame,
  // so named variables and key handlers the gauges register on installation exist when Start
  // returns.
  TellWindowChanges();
  return true;
}

void Host::Stop() {
  if (!started_) return;
  // Last installed, first killed, and all of them before moduleDeinit, so that no gauge routine
  // runs after the module's stop routine.
  for (auto it = installOrder_.rbegin(); it != installOrder_.rend(); ++it) KillGauge(**it);
  installOrder_.clear();
  for (PanelWindow& window : windows_) {
    // With openToGauges false and the visible flag untouched, a later Start finds the shown
    // windows changed and installs their gauges again.
    window.gaugesInstalled = false;
    window.openToGauges = false;
  }
  linkage_->moduleDeinit();
  started_ = false;
}

// ---------------------------------------------------------------------------------------------
// Frames
// ---------------------------------------------------------------------------------------------

void Host::RunFrame() {
  // Returns before the frame count moves, so the host's clock stands still while no module is
  // started.
  if (!started_) return;
  ++frames_;
  double& tick = TokenSlot(kTokenTick);
  tick += 1.0;
  // Subtracts the wrap length instead of setting 0; the tick stays below kTickWrap and goes back
  // to 0 after the last value.
  if (tick >= kTickWrap) tick -= kTickWrap;

  // Time, windows, key events, gear, air, radio and traffic all come before the updates, so every
  // gauge's update sees the same state for this frame. Key events precede StepGear, so a gear key
  // delivered or pressed before the frame starts the legs in it.
  WriteUtcTokens();
  TellWindowChanges();
  DeliverKeyEvents();
  StepGear();
  StepOutsideAir();
  radio_.Answer(radioHost_);
  AdvanceTraffic();
  // Updates: every installed gauge, its window shown or not, in install order.
  for (size_t i = 0; i < installOrder_.size(); ++i) UpdateGauge(*installOrder_[i]);
  // Draws: the gauges of the windows that are open.
  for (PanelWindow& window : windows_) {
    // The two flags differ when a window changes during the updates. One just shown is not drawn
    // yet, as its gauges may not be installed until the next frame; one just hidden is left out at
    // once.
    if (!window.visible || !window.openToGauges) continue;
    for (PlacedGauge& gauge : window.gauges) {
      // A gauge on the not-drawn list is still installed and updated; it only misses the generate
      // and draw steps, and its kept texts stay as they were.
      if (gauge.installed && !NotDrawn(gauge)) DrawGauge(gauge);
    }
  }
}

void Host::SetGaugesNotDrawn(std::vector<std::string> gaugeNames) { gaugesNotDrawn_ = std::move(gaugeNames); }

bool Host::NotDrawn(const PlacedGauge& gauge) const {
  return std::find(gaugesNotDrawn_.begin(), gaugesNotDrawn_.end(), gauge.gaugeName) != gaugesNotDrawn_.end();
}

// The user's object at the aircraft's place (tokens 71 to 73), the others one frame on.
void Host::AdvanceTraffic() {
  constexpr double kMetresOfArcPerDeg = 40007000.0 / 360.0;
  constexpr double kLongitudeUnitsPerDeg = 281474976710656.0 / 360.0;
  constexpr double kFeetPerMetre = 3.28095;
  // Turns token units into degrees, feet and seconds. A degree of latitude is 40007000 / 360,
  // about 111131 m of arc; a longitude of 2^46 is a quarter turn, 90 degrees; at 18 frames a
  // second the step is 1/18 s.
  traffic_.Advance(Token(kTokenLatitude) / kMetresOfArcPerDeg, Token(kTokenLongitude) / kLongitudeUnitsPerDeg,
                   Token(kTokenAltitude) * kFeetPerMetre, 1.0 / framesPerSecond_);
}

void Host::RunFrames(int64_t count) {
  for (int64_t i = 0; i < count; ++i) RunFrame();
}

// The windows shown or hidden since the last frame: a window shown for the first time installs
// its gauges; the gauges of an opened window get panel open, of a closed one panel close.
void Host::TellWindowChanges() {
  for (PanelWindow& window : windows_) {
    // Compares with what the gauges were last told, not with each call made: a window shown and
    // hidden again between two frames causes no message and no installation.
    if (window.visible == window.openToGauges) continue;
    window.openToGauges = window.visible;
    if (window.visible) {
      window.gaugesInstalled = true;
      for (PlacedGauge& gauge : window.gauges) {
        // Gauges stay installed when their window closes, so opening it again skips this and sends
        // only the open message.
        if (gauge.header != nullptr && !gauge.installed) InstallGauge(gauge);
      }
    }
    // Chosen after the installation, so a gauge is fully initialised when it gets its first
    // panel-open message.
    uint32_t message = window.visible ? PANEL_SERVICE_PANEL_OPEN : PANEL_SERVICE_PANEL_CLOSE;
    for (PlacedGauge& gauge : window.gauges) {
      if (gauge.installed) Send(gauge, message);
    }
  }
}

void Host::DeliverKeyEvents() {
  if (pendingKeyEvents_.empty()) return;
  deliveringKeyEvents_.clear();
  // The swap leaves an empty pending list. An event that a handler sends while this loop runs goes
  // there and waits for the next frame, so handlers that answer events with events cannot keep the
  // loop going or change the list under it.
  deliveringKeyEvents_.swap(pendingKeyEvents_);
  for (const KeyEvent& event : deliveringKeyEvents_) {
    // A handler may unregister itself: the event goes to the handlers registered when it came,
    // copied into a list that keeps its storage.
    deliveringHandlers_.assign(keyHandlers_.begin(), keyHandlers_.end());
    for (auto& [handler, userData] : deliveringHandlers_) handler(event.id, event.value, userData);
  }
}

inline void Host::Send(PlacedGauge& gauge, uint32_t message, uint32_t extra) {
  GaugeHeader* header = gauge.header;
  if (header->callback == nullptr) return;
  // Messages numbered beyond the array share its last slot, which keeps the index in range but
  // adds their counts together. A gauge without a callback counts nothing.
  ++gauge.messagesSent[std::min<size_t>(message, gauge.messagesSent.size() - 1)];
  header->callback(header, message, extra);
}

// Order matters throughout: parameters and surfaces are ready before the first message, then
// query, install and initialize each run between their before and after messages. The gauge counts
// as installed once all of that is done.
void Host::InstallGauge(PlacedGauge& gauge) {
  GaugeHeader* header = gauge.header;
  std::memset(header->parameters, 0, sizeof header->parameters);
  // Copies one byte less than the field holds; with the memset before it, the text ends in a zero
  // byte even when longer parameters are cut.
  std::strncpy(header->parameters, gauge.parameters.c_str(), sizeof header->parameters - 1);
  Record(kInstallGauge, 0, gauge.gaugeName);
  // Each surface element gets its device context for as long as the gauge is installed.
  for (ElementHeader* element = FirstElement(header); element != nullptr; element = element->next) {
    // An element that already has a surface keeps it. Because surfaces_ then has no entry for it,
    // KillGauge leaves it alone as well.
    if (element->type != ELEMENT_TYPE_SURFACE || element->surface != nullptr) continue;
    auto& surface = surfaces_[element];
    surface = std::make_unique<gfx::Bitmap>(element->width, element->height);
    element->surface = surface.get();
  }
  gauge.texts.clear();
  Send(gauge, PANEL_SERVICE_PRE_QUERY);
  header->queryRoutine(header);
  Send(gauge, PANEL_SERVICE_POST_QUERY);
  Send(gauge, PANEL_SERVICE_PRE_INSTALL, kModuleInstanceHandle);
  // The module handle goes with the install messages on either side, while the routine itself gets
  // a null resource module.
  header->installRoutine(header, nullptr);
  Send(gauge, PANEL_SERVICE_POST_INSTALL, kModuleInstanceHandle);
  Send(gauge, PANEL_SERVICE_PRE_INITIALIZE);
  header->initializeRoutine(header);
  Send(gauge, PANEL_SERVICE_POST_INITIALIZE);
  gauge.installed = true;
  // The list keeps the gauge's address until Stop, so a placed gauge must not be moved or
  // destroyed while it is installed.
  installOrder_.push_back(&gauge);
  ++gaugesInstalled_;
}

void Host::KillGauge(PlacedGauge& gauge) {
  GaugeHeader* header = gauge.header;
  Record(kKillGauge, 0, gauge.gaugeName);
  Send(gauge, PANEL_SERVICE_PRE_KILL);
  header->killRoutine(header);
  Send(gauge, PANEL_SERVICE_POST_KILL);
  gauge.installed = false;
  // Surfaces are released only after the kill messages, so the gauge can still use them in its
  // callback. The element's pointer is cleared along with the bitmap; otherwise the next
  // InstallGauge would take the old pointer for a live surface.
  for (ElementHeader* element = FirstElement(header); element != nullptr; element = element->next) {
    auto it = surfaces_.find(element);
    if (it == surfaces_.end()) continue;
    element->surface = nullptr;
    surfaces_.erase(it);
  }
}

void Host::UpdateGauge(PlacedGauge& gauge) {
  GaugeHeader* header = gauge.header;
  Send(gauge, PANEL_SERVICE_PRE_UPDATE, updateExtra_);
  header->updateRoutine(header);
  Send(gauge, PANEL_SERVICE_POST_UPDATE);
}

void Host::DrawGauge(PlacedGauge& gauge) {
  GaugeHeader* header = gauge.header;
  Send(gauge, PANEL_SERVICE_PRE_GENERATE);
  header->generateRoutine(header, 0);
  Send(gauge, PANEL_SERVICE_POST_GENERATE);
  Send(gauge, PANEL_SERVICE_PRE_DRAW);
  // The texts are gathered after the pre-draw message, so values the gauge prepares there appear
  // in this frame's picture, and before the module's own plot routine runs.
  PlotElements(gauge);
  header->plotRoutine(header);
  Send(gauge, PANEL_SERVICE_POST_DRAW);
}

// Plots the gauge's element list: each string element's callback fills its text, which the
// host keeps for the window's picture; an icon element's value is kept as its text, in digits.
void Host::PlotElements(PlacedGauge& gauge) {
  size_t index = 0;
  for (ElementHeader* element = FirstElement(gauge.header); element != nullptr; element = element->next, ++index) {
    if (element->type == ELEMENT_TYPE_ICON) {
      const double value = element->stringCallback != nullptr ? element->stringCallback(element) : 0.0;
      // The index counts every element of the list, of whatever type, as WindowPicture does when
      // it reads the texts back; skipped elements leave empty strings in between.
      if (gauge.texts.size() <= index) gauge.texts.resize(index + 1);
      // The fraction is cut towards zero, so 3.9 is kept as "3". An infinite value or one that is
      // not a number becomes an empty text, for which no picture is drawn.
      gauge.texts[index] = std::isfinite(value) ? std::to_string(static_cast<long long>(value)) : "";
      continue;
    }
    if (element->type != ELEMENT_TYPE_STRING) continue;
    if (element->stringCallback != nullptr) element->stringCallback(element);
    // The element's own length is held between 0 and the size limit, and a zero byte before it
    // ends the text sooner: a length of 20 with a zero after five characters shows five.
    size_t shown = static_cast<size_t>(std::clamp<int32_t>(element->textLength, 0, kElementTextMax));
    if (gauge.texts.size() <= index) gauge.texts.resize(index + 1);
    gauge.texts[index].assign(element->text, strnlen(element->text, shown));
  }
}

// ---------------------------------------------------------------------------------------------
// The clock
// ---------------------------------------------------------------------------------------------

void Host::SetFramesPerSecond(int framesPerSecond) {
  // A rate below 1 changes nothing; 0 would make ClockMilliseconds divide by zero.
  if (framesPerSecond < 1) return;
  // The reading stays where it is; from now on it moves at the new rate.
  clockExtraMilliseconds_ = ClockMilliseconds() - kClockStartMilliseconds;
  // Must follow the reading taken above, which still needs the old base. After 36 frames at 18 a
  // second the extra is 2000 ms and the base 36; at 30 a second, 30 frames later, the clock stands
  // at 3000 ms past its start.
  clockFrameBase_ = frames_;
  framesPerSecond_ = framesPerSecond;
}

uint64_t Host::ClockMilliseconds() const {
  auto frames = static_cast<uint64_t>(frames_ - clockFrameBase_);
  // Works from the whole frame count and multiplies before dividing, so rounding does not build
  // up: at 18 frames a second frame 1 gives 55 ms and frame 18 exactly 1000.
  return kClockStartMilliseconds + clockExtraMilliseconds_ + frames * 1000 / static_cast<uint64_t>(framesPerSecond_);
}

os::LocalTime Host::LocalTime() const {
  constexpr uint64_t kNoonSeconds = 12 * 3600;
  constexpr uint64_t kDaySeconds = 24 * 3600;
  const uint64_t milliseconds = ClockMilliseconds();
  // The time of day is noon plus the clock's reading, wrapped at midnight while the date stays
  // fixed. A reading of 3,661,000 ms gives 13:01:01, the same on every run.
  const uint64_t seconds = (kNoonSeconds + milliseconds / 1000) % kDaySeconds;
  os::LocalTime time;
  time.year = 2024;
  time.month = 6;
  time.day = 1;
  time.weekday = 6;
  time.hour = static_cast<int>(seconds / 3600);
  time.minute = static_cast<int>(seconds / 60 % 60);
  time.second = static_cast<int>(seconds % 60);
  time.millisecond = static_cast<int>(milliseconds % 1000);
  return time;
}

namespace {

constexpr int64_t kSecondsPerDay = 24 * 3600;
constexpr int32_t kTokenUtcSeconds = 5;
constexpr int32_t kTokenUtcHours = 6;
constexpr int32_t kTokenUtcMinutes = 7;
constexpr int32_t kTokenUtcDayOfYear = 8;
constexpr int32_t kTokenUtcYear = 9;

// The leap-year rule of the Gregorian calendar: 2000 has 366 days, 1900 has 365.
int DaysInYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0 ? 366 : 365; }

}  // namespace

void Host::SetUtc(int year, int dayOfYear, int hour, int minute, int second) {
  utcBaseYear_ = year;
  // Seconds since the start of the year, with day 1 as the first day: day 2 at 01:00:00 is (24 +
  // 1) x 3600 = 90000. The tokens change at the next frame's WriteUtcTokens.
  utcBaseSeconds_ = ((static_cast<int64_t>(dayOfYear) - 1) * 24 + hour) * 3600 + minute * 60 + second;
  utcBaseMilliseconds_ = ClockMilliseconds();
}

void Host::WriteUtcTokens() {
  const uint64_t now = ClockMilliseconds();
  // The readings are unsigned, so a clock standing before the base would give a huge difference;
  // it counts as no time elapsed.
  const int64_t elapsed = now >= utcBaseMilliseconds_ ? static_cast<int64_t>((now - utcBaseMilliseconds_) / 1000) : 0;
  // The loop below takes whole years off this sum. From the last minute of a 365-day year,
  // 31,535,940 s, one minute more makes 31,536,000; that year is taken off, and 0 s, day 1 of the
  // next, remains.
  int64_t seconds = utcBaseSeconds_ + elapsed;
  int year = utcBaseYear_;
  while (seconds >= DaysInYear(year) * kSecondsPerDay) seconds -= DaysInYear(year++) * kSecondsPerDay;
  const int64_t ofDay = seconds % kSecondsPerDay;
  SetToken(kTokenUtcSeconds, static_cast<double>(ofDay % 60));
  SetToken(kTokenUtcMinutes, static_cast<double>(ofDay / 60 % 60));
  SetToken(kTokenUtcHours, static_cast<double>(ofDay / 3600));
  SetToken(kTokenUtcDayOfYear, static_cast<double>(seconds / kSecondsPerDay + 1));
  SetToken(kTokenUtcYear, year);
}

// ---------------------------------------------------------------------------------------------
// Pictures
// ---------------------------------------------------------------------------------------------

namespace {

// Draws one element of a gauge, in the gauge's own pixels.
void DrawElement(gfx::Graphics& graphics, const ElementHeader& element, const std::string* text) {
  // Positions are in the gauge's natural pixels; the move and scale set by WindowPicture bring
  // them to the window.
  gfx::RectF place{double(element.x), double(element.y), double(element.width), double(element.height)};
  switch (element.type) {
    case ELEMENT_TYPE_STATIC_IMAGE: {
      if (element.resourceId == 0) return;  // no picture of its own
      if (const gfx::Bitmap* image = gfx::FindResource(static_cast<int>(element.resourceId))) {
        graphics.DrawImage(*image, place);
      } else {
        // A picture the module asks for but does not have shows as a grey box instead of
        // vanishing, so the gap can be seen in the window's picture.
        graphics.FillRectangle(gfx::SolidBrush(kMissingImage), place);
      }
      return;
    }
    case ELEMENT_TYPE_SURFACE:
      if (element.surface != nullptr) graphics.DrawImage(*element.surface, place);
      return;
    case ELEMENT_TYPE_ICON: {
      // The picture of the value the last plot kept; none without pictures of its own.
      if (element.resourceId == 0 || text == nullptr || text->empty()) return;
      // The kept value counts on from the element's first picture: resource 100 with the text "3"
      // draws resource 103. If there is no such resource, nothing is drawn, not even the grey box.
      if (const gfx::Bitmap* image = gfx::FindResource(static_cast<int>(element.resourceId) + std::atoi(text->c_str()))) {
        graphics.DrawImage(*image, place);
      }
      return;
    }
    case ELEMENT_TYPE_STRING: {
      if (text == nullptr || text->empty()) return;
      // The font name is read for at most 64 bytes. A null name asks for an empty family, and the
      // fallback family is used whenever the one asked for is not available.
      std::string_view wanted = element.fontName != nullptr ? std::string_view(element.fontName, strnlen(element.fontName, kGaugeNameMax)) : "";
      gfx::FontFamily family(wanted);
      if (family.GetStatus() != gfx::Status::Ok) family = gfx::FontFamily(kFallbackFamily);
      // An element 20 pixels high gets an em of 15 pixels.
      gfx::Font font(family, element.height * kTextEmPerHeight,
                     element.fontWeight >= kBoldWeight ? gfx::FontStyle::Bold : gfx::FontStyle::Regular, gfx::Unit::Pixel);
      // Element texts are 8-bit: each byte is the character of the same number.
      std::u16string wide;
      // Without the cast, where char is signed, byte 0xB0 would become 0xFFB0 instead of 0x00B0,
      // the degree sign.
      for (char c : *text) wide.push_back(static_cast<unsigned char>(c));
      // A text colour of 0 means none was set, and white is used.
      graphics.DrawString(wide, font, place, nullptr, gfx::SolidBrush(element.textColour != 0 ? element.textColour : kElementText));
      return;
    }
  }
}

}  // namespace

std::optional<gfx::Bitmap> Host::WindowPicture(int32_t id) const {
  const PanelWindow* window = FindWindow(id);
  if (window == nullptr) return std::nullopt;
  // The picture reaches to the furthest right and bottom edge of the gauges. Starting from 1 keeps
  // it a valid bitmap for a window without gauges.
  int width = 1, height = 1;
  for (const PlacedGauge& gauge : window->gauges) {
    width = std::max(width, gauge.x + gauge.width);
    height = std::max(height, gauge.y + gauge.height);
  }
  gfx::Bitmap picture(width, height);
  picture.Clear(kWindowBackground);
  gfx::Graphics graphics(&picture);
  for (const PlacedGauge& gauge : window->gauges) {
    if (!gauge.installed) continue;
    // The first element's size sets the scale for the whole gauge: one of 100 x 50 in a place of
    // 200 x 100 is drawn at twice its size. A width or height of 0 leaves that direction unscaled,
    // which avoids a division by zero.
    const ElementHeader* first = FirstElement(gauge.header);
    // A gauge is drawn at its natural size (its first element's) scaled to its place.
    double scaleX = first->width > 0 ? double(gauge.width) / first->width : 1.0;
    double scaleY = first->height > 0 ? double(gauge.height) / first->height : 1.0;
    // Transforms add up, so each gauge starts from a clean one. The clip is set before the move
    // and scale because its rectangle is in window pixels; it keeps a gauge from painting over its
    // neighbours.
    graphics.ResetTransform();
    graphics.ResetClip();
    graphics.SetClip(gfx::RectF{double(gauge.x), double(gauge.y), double(gauge.width), double(gauge.height)});
    graphics.TranslateTransform(gauge.x, gauge.y);
    graphics.ScaleTransform(scaleX, scaleY);
    size_t index = 0;
    for (const ElementHeader* element = first; element != nullptr; element = element->next, ++index) {
      // A gauge that has not been drawn since its installation has no texts yet, and later
      // elements may lie past the end of the list; both pass null.
      DrawElement(graphics, *element, index < gauge.texts.size() ? &gauge.texts[index] : nullptr);
    }
  }
  return picture;
}

int Host::WriteSnapshots(const std::filesystem::path& folder) const {
  std::error_code error;
  // The error is not reported here. If the folder cannot be made, the saves below fail, and the
  // caller sees it in the number of files written.
  std::filesystem::create_directories(folder, error);
  int written = 0;
  for (const PlacedGauge* gauge : installOrder_) {
    const ElementHeader* element = FirstElement(gauge->header);
    // Only a gauge whose first element is a surface gets a picture of its own, in natural size and
    // without scaling; the others appear in their window's picture.
    if (element == nullptr || element->surface == nullptr) continue;
    if (element->surface->SavePng(folder / (gauge->gaugeName + ".png"))) ++written;
  }
  for (const PanelWindow& window : windows_) {
    if (!window.visible) continue;
    std::optional<gfx::Bitmap> picture = WindowPicture(window.id);
    if (picture && picture->SavePng(folder / ("window_" + std::to_string(window.id) + ".png"))) ++written;
  }
  return written;
}

// ---------------------------------------------------------------------------------------------
// Gauges, variables, key events, windows, mouse, offsets
// ---------------------------------------------------------------------------------------------

int32_t Host::SendMessage(const std::string& gaugeName, uint32_t message, uint32_t extra) {
  // Goes by the module's table, so the gauge need not be on a window or installed. The message is
  // sent outside Send and does not count in MessagesSent.
  GaugeHeader* header = FindGauge(gaugeName);
  if (header == nullptr || header->callback == nullptr) return 0;
  return header->callback(header, message, extra);
}

// Gives the first placement in window order when the same gauge stands in several windows.
const PlacedGauge* Host::FindPlaced(const std::string& gaugeName) const {
  for (const PanelWindow& window : windows_) {
    for (const PlacedGauge& gauge : window.gauges) {
      if (gauge.gaugeName == gaugeName) return &gauge;
    }
  }
  return nullptr;
}

uint32_t Host::MessagesSent(const std::string& gaugeName, uint32_t message) const {
  uint32_t count = 0;
  for (const PanelWindow& window : windows_) {
    for (const PlacedGauge& gauge : window.gauges) {
      if (gauge.gaugeName != gaugeName) continue;
      // Adds up all placements of the gauge. A number beyond the last slot reads the shared slot,
      // as Send wrote it.
      count += gauge.messagesSent[std::min<size_t>(message, gauge.messagesSent.size() - 1)];
    }
  }
  return count;
}

// Low token numbers index an array directly, which keeps the frequent lookups quick; the rest live
// in a map, where asking for a missing one creates it at 0. Token() reads the same two stores
// without creating anything.
double& Host::TokenSlot(int32_t tokenId) {
  if (tokenId >= 0 && tokenId < kFlatTokens) return flatTokens_[static_cast<size_t>(tokenId)];
  return otherTokens_[tokenId];
}

void Host::SetToken(int32_t tokenId, double value) { TokenSlot(tokenId) = value; }

void Host::SetTokenText(int32_t tokenId, std::string_view text) {
  // An empty text removes the entry, and the token answers as a number again.
  if (text.empty()) {
    tokenTexts_.erase(tokenId);
    return;
  }
  std::array<char, kTokenTextMax + 1>& slot = tokenTexts_[tokenId];
  slot.fill('\0');
  // A longer text is cut at kTokenTextMax. The array has one byte more, filled with zero above, so
  // the text still ends properly.
  text.copy(slot.data(), std::min(text.size(), kTokenTextMax));
}

double Host::Token(int32_t tokenId) const {
  if (tokenId >= 0 && tokenId < kFlatTokens) return flatTokens_[static_cast<size_t>(tokenId)];
  auto it = otherTokens_.find(tokenId);
  return it != otherTokens_.end() ? it->second : 0.0;
}

uint64_t Host::TokenLookups(int32_t tokenId) const {
  if (tokenId >= 0 && tokenId < kFlatTokens) return flatTokenLookups_[static_cast<size_t>(tokenId)];
  auto it = otherTokenLookups_.find(tokenId);
  return it != otherTokenLookups_.end() ? it->second : 0;
}

int32_t Host::NamedVarId(const std::string& name) {
  auto it = namedIds_.find(name);
  if (it != namedIds_.end()) return it->second;
  // The id is the position the new entry takes, so the names, values and write counts must grow
  // together and nothing may be removed; ids the module has kept would otherwise point to other
  // variables.
  auto id = static_cast<int32_t>(namedValues_.size());
  namedIds_.emplace(name, id);
  namedNames_.push_back(name);
  namedValues_.push_back(0.0);
  namedWriteCounts_.push_back(0);
  return id;
}

bool Host::HasNamedVar(const std::string& name) const { return namedIds_.count(name) != 0; }

// Reading an unknown name gives 0 and does not register it, whereas SetNamedVar below does.
double Host::NamedVar(const std::string& name) const {
  auto it = namedIds_.find(name);
  return it != namedIds_.end() ? namedValues_[static_cast<size_t>(it->second)] : 0.0;
}

void Host::SetNamedVar(const std::string& name, double value) {
  namedValues_[static_cast<size_t>(NamedVarId(name))] = value;
}

std::string Host::NamedVarName(int32_t id) const {
  if (id < 0 || static_cast<size_t>(id) >= namedNames_.size()) return {};
  return namedNames_[static_cast<size_t>(id)];
}

uint64_t Host::NamedVarWrites(const std::string& name) const {
  auto it = namedIds_.find(name);
  return it != namedIds_.end() ? namedWriteCounts_[static_cast<size_t>(it->second)] : 0;
}

uint64_t& Host::KeyEventCountSlot(int32_t id) {
  // The first test comes before the subtraction, so a very negative id cannot overflow it. Ids
  // outside the flat range are counted in the map.
  if (id >= kFirstFlatKeyEvent && id - kFirstFlatKeyEvent < kFlatKeyEvents) {
    return flatKeyEventCounts_[static_cast<size_t>(id - kFirstFlatKeyEvent)];
  }
  return otherKeyEventCounts_[id];
}

uint64_t Host::KeyEventCount(int32_t id) const {
  if (id >= kFirstFlatKeyEvent && id - kFirstFlatKeyEvent < kFlatKeyEvents) {
    return flatKeyEventCounts_[static_cast<size_t>(id - kFirstFlatKeyEvent)];
  }
  auto it = otherKeyEventCounts_.find(id);
  return it != otherKeyEventCounts_.end() ? it->second : 0;
}

void Host::PressKeyEvent(int32_t id, uint32_t value) {
  // A pilot's key changes the tokens at once and reaches the handlers in the next frame, like one
  // the module sends, but it enters neither the module's sent list nor its event count.
  ApplyKeyEvent(id, value);
  pendingKeyEvents_.push_back({id, value, KeyEvent::Source::Pilot});
}

namespace {
// The host's token variables as the key table reads and writes them.
struct HostKeyTokens : KeyTokens {
  explicit HostKeyTokens(Host& h) : host(h) {}
  double Token(int32_t tokenId) const override { return host.Token(tokenId); }
  void SetToken(int32_t tokenId, double value) override { host.SetToken(tokenId, value); }
  Host& host;
};
}  // namespace

// The one place where a key event takes effect, for the module's and the pilot's keys alike. The
// handlers are not called from here.
void Host::ApplyKeyEvent(int32_t id, uint32_t value) {
  HostKeyTokens tokens(*this);
  keyTable_.Apply(tokens, id, value);
  radio_.OnKeyEvent(id, value);
  // Only starts the travel; the legs move in StepGear, a step each frame.
  if (id == kKeyGearUp || id == kKeyGearDown) gearTravelling_ = true;
}

void Host::SetIsaDeviation(std::optional<double> deviationC) {
  constexpr double kDeviationMaxC = 60.0;
  // A missing value, one that is not finite or one beyond 60 degrees either way switches the
  // outside-air model off; it is not cut to the limit.
  const bool usable = deviationC && std::isfinite(*deviationC) && std::fabs(*deviationC) <= kDeviationMaxC;
  isaDeviationC_ = usable ? deviationC : std::nullopt;
}

void Host::StepOutsideAir() {
  // Without a deviation the temperature and Mach tokens are left as others wrote them. With one,
  // they are overwritten every frame from the altitude and true airspeed tokens.
  if (!isaDeviationC_) return;
  constexpr int32_t kTokenAltitude = 73;  // m
  constexpr int32_t kTokenTrueAirspeed = 86;  // kt
  constexpr double kFeetPerMetre = 3.28095;
  const double altitudeFt = Token(kTokenAltitude) * kFeetPerMetre;
  const double tasKt = Token(kTokenTrueAirspeed);
  // An unusable altitude or speed leaves the last good air values in place instead of spreading
  // through all four tokens.
  if (!std::isfinite(altitudeFt) || !std::isfinite(tasKt)) return;
  const OutsideAir air = OutsideAirAt(altitudeFt, tasKt, *isaDeviationC_);
  SetToken(kTokenStaticTemp, air.staticC);
  SetToken(kTokenOutsideTemp, air.staticC);
  SetToken(kTokenTotalTemp, air.totalC / kTotalTempPerToken);
  SetToken(kTokenMach, air.mach * kMachTokenUnits);
}

void Host::StepGear() {
  if (!gearTravelling_) return;
  HostKeyTokens tokens(*this);
  // The step reports whether the legs are still moving. Once they have stopped, the gear tokens
  // are not touched again until the next gear key, so values set directly stay.
  gearTravelling_ = StepGearLegs(tokens);
}

PanelWindow* Host::FindWindow(int32_t id) {
  for (PanelWindow& window : windows_) {
    if (window.id == id) return &window;
  }
  return nullptr;
}

const PanelWindow* Host::FindWindow(int32_t id) const {
  for (const PanelWindow& window : windows_) {
    if (window.id == id) return &window;
  }
  return nullptr;
}

bool Host::IsWindowVisible(int32_t id) const {
  const PanelWindow* window = FindWindow(id);
  return window != nullptr && window->visible;
}

void Host::ShowWindow(int32_t id) {
  // An unknown id is ignored, here and in HideWindow, so a module may name windows the panel does
  // not have.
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
    // Areas are numbered from 0 over the child rectangles alone; other kinds do not use up a
    // number. With a parent rectangle followed by two children, area 1 is the second child.
    if (index++ != area) continue;
    // The panel system hands an area only the mouse events its mask asks for.
    if (rect->callback == nullptr || (rect->eventMask & mouseFlags) == 0) return false;
    Record(kMouse, mouseFlags, gaugeName);
    // The click lands in the middle of the area, in whole pixels: x 10 and width 25 give 22.
    MousePoint point{rect->x + rect->width / 2, rect->y + rect->height / 2};
    rect->callback(&point, mouseFlags);
    return true;
  }
  return false;
}

void Host::PokeOffset(uint32_t offset, const void* bytes, uint32_t size) {
  // The size is compared with the room left, not added to the offset, since that sum could wrap
  // around. In a space of 100 bytes, offset 98 with size 4 fails because 4 is more than 2, and
  // nothing of it is written.
  if (offset >= offsets_.size() || size > offsets_.size() - offset) return;
  std::memcpy(offsets_.data() + offset, bytes, size);
}

void Host::PeekOffset(uint32_t offset, void* bytes, uint32_t size) const {
  // The same bounds as for a write; a range that does not fit leaves the caller's buffer as it
  // was.
  if (offset >= offsets_.size() || size > offsets_.size() - offset) return;
  std::memcpy(bytes, offsets_.data() + offset, size);
}

void Host::Record(Service service, int64_t argument, std::string_view detail) {
  // The count and the log are separate: the services called in every frame raise callCounts_ on
  // their own and do not enter calls_.
  ++callCounts_[service];
  calls_.Add({kServiceNames[service], argument, std::string(detail)});
}

// Reads the counters, so it includes the calls that were only counted. An unknown service name
// gives 0, the same as one that was not called.
size_t Host::CountCalls(std::string_view service) const {
  for (size_t i = 0; i < kServiceNames.size(); ++i) {
    if (kServiceNames[i] == service) return static_cast<size_t>(callCounts_[i]);
  }
  return 0;
}

}  // namespace simhost
