/*
 * The host interface.
 *
 * Every module reaches the host simulator through the routines here: the host's panel-service
 * table (FS_Panels, delivered through ImportTable before the module starts), the table of host
 * token variables that modules refresh on demand at the start of their update step, named
 * variables for the aircraft's XML gauges, key events, and the panel windows.
 *
 * Key events the module sends from its own logic go through FS_SendOwnKeyEvent, which marks the
 * event in FS_SelfSentKeys so that the key-event hook of the brakes module can tell the
 * module's own events from the pilot's; the hook clears the mark when it sees the event.
 *
 * Host services are assumed present once the host has filled FS_Panels; before that (a test
 * that calls a routine without a host) every call does nothing and reads as 0.
 */
#include "core/fs.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "core/ic.h"
#include "core/log.h"
#include "platform/fsuipc/fsuipc.h"

PanelServiceTable* FS_Panels = nullptr;
double FS_Tick = 0.0;
std::array<uint8_t, kKeyEventFirst + kKeyEventCount> FS_SelfSentKeys{};
uint32_t FS_StartupWindowFlags = kStartupWindowFlagsInitial;
uint8_t FSUIPC_Buffer[kFsuipcBufferSize];
uint32_t FSUIPC_Result = 0;

namespace {

// The token ids of FS_HostVarTable, in table order. Some tokens have two or three records:
// each user refreshes its own.
constexpr std::array<int32_t, kHostVarCount> kHostVarTokens = {
    1,   73,  2,   60,  351, 832, 61,  64,  65,  349, 71,  72,  86,  81,  77,  79,  69,  343,
    344, 834, 70,  82,  75,  128, 163, 128, 130, 165, 782, 784, 786, 333, 332, 334, 331, 320,
    321, 323, 320, 305, 304, 303, 306, 335, 307, 906, 626, 645, 627, 646, 128, 163, 138, 173,
    153, 188, 562, 572, 416, 455, 633, 652, 631, 650, 40,  41,  44,  46,  47,  48,  31,  32,
    550, 50,  882, 53,  55,  52,  56,  57,  35,  36,  354, 58,  20,  21,  39,  23,  617, 870,
    871, 623, 874, 875, 876, 783, 785, 787, 128, 163, 329, 326, 325, 341, 348, 350, 13,  742,
    141, 176, 868, 364, 14,  369, 11,  368, 619, 620, 621, 622, 10};

std::array<HostVarRecord, kHostVarCount> MakeHostVarTable() {
  std::array<HostVarRecord, kHostVarCount> table{};
  for (int i = 0; i < kHostVarCount; ++i) table[i].tokenId = kHostVarTokens[i];
  return table;
}

// The place of each token in the peer's shared state, -1 for the tokens it does not carry.
constexpr int32_t kSharedTokenLast = 868;
constexpr std::array<int8_t, kSharedTokenLast + 1> MakeSharedStateIndex() {
  std::array<int8_t, kSharedTokenLast + 1> index{};
  for (int8_t& place : index) place = -1;
  for (int i = 0; i < kSharedStateTokenCount; ++i) index[static_cast<size_t>(kSharedStateTokens[static_cast<size_t>(i)])] = static_cast<int8_t>(i);
  return index;
}
constexpr std::array<int8_t, kSharedTokenLast + 1> kSharedStateIndex = MakeSharedStateIndex();

int SharedStateIndex(int32_t tokenId) {
  if (tokenId < 0 || tokenId > kSharedTokenLast) return -1;
  return kSharedStateIndex[static_cast<size_t>(tokenId)];
}

// The panel windows the start-up pop-up bits stand for, in the order they are opened.
struct StartupWindow {
  uint32_t bit;
  int32_t window;
};
constexpr StartupWindow kStartupWindows[] = {
    {kStartupWindowMainPanel, 5000}, {kStartupWindowMfduR, 5001}, {kStartupWindowCduPopup, 5050}};

// The panel window left open when the pop-ups are reset, and those closed, in this order.
constexpr int32_t kResetOpenWindow = 5000;
constexpr int32_t kResetClosedWindows[] = {5001, 5010, 5021, 5011, 5023, 5050};

}  // namespace

std::array<HostVarRecord, kHostVarCount> FS_HostVarTable = MakeHostVarTable();

// ---------------------------------------------------------------------------------------------
// What the panel link takes from the host interface
// ---------------------------------------------------------------------------------------------

namespace {

static_assert(kLinkKeyEventFirst == kKeyEventFirst && kLinkKeyEventLast == kKeyEventFirst + kKeyEventCount - 1);

double OwnHostValue(int32_t tokenId) {
  HostVarRecord record{};
  record.tokenId = tokenId;
  FS_LookupVar(&record);
  return record.value;
}

// The record of each shared token whose value the leader sends: the table's first of that token,
// or, for a token the table lacks, one of the link's own, looked up when the values are taken.
struct SharedRecords {
  std::array<HostVarRecord*, kSharedStateTokenCount> record{};
  std::array<HostVarRecord, kSharedStateTokenCount> own{};
  std::array<bool, kSharedStateTokenCount> lookUp{};
};

SharedRecords MakeSharedRecords() {
  SharedRecords shared;
  for (size_t i = 0; i < kSharedStateTokens.size(); ++i) {
    const int32_t token = kSharedStateTokens[i];
    auto found = std::find_if(FS_HostVarTable.begin(), FS_HostVarTable.end(),
                              [token](const HostVarRecord& record) { return record.tokenId == token; });
    shared.own[i].tokenId = token;
    shared.lookUp[i] = found == FS_HostVarTable.end();
    shared.record[i] = shared.lookUp[i] ? &shared.own[i] : &*found;
  }
  return shared;
}

void SharedTokenValues(std::array<double, kSharedStateTokenCount>& values) {
  static SharedRecords shared = MakeSharedRecords();
  for (size_t i = 0; i < values.size(); ++i) {
    if (shared.lookUp[i]) FS_LookupVar(shared.record[i]);
    values[i] = shared.record[i]->value;
  }
}

[[maybe_unused]] const bool gHandedToLink = (IC_InstallHostServices({
                                                 .triggerKeyEvent = FS_TriggerKeyEvent,
                                                 .sendOwnKeyEvent = FS_SendOwnKeyEvent,
                                                 .ownHostValue = OwnHostValue,
                                                 .sharedTokenValues = SharedTokenValues,
                                             }),
                                             true);

}  // namespace

HostVarRecord* FS_HostVar(int32_t tokenId, int occurrence) {
  for (auto& record : FS_HostVarTable) {
    if (record.tokenId != tokenId) continue;
    if (occurrence-- == 0) return &record;
  }
  LOG_Printf("host token %d not in the token table", tokenId);
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Token and named variables
// ---------------------------------------------------------------------------------------------

void FS_LookupVar(HostVarRecord* record) {
  if (FS_Panels != nullptr && record != nullptr) FS_Panels->lookupVar(record);
}

bool FS_ApplySharedState(HostVarRecord* record, const uint8_t* sharedState) {
  const int index = SharedStateIndex(record->tokenId);
  if (index < 0) return false;
  double value;
  std::memcpy(&value, sharedState + index * sizeof(double), sizeof value);
  record->value = value;  // the previous value is left as it was
  return true;
}

HostVarRecord* FS_RefreshVar(HostVarRecord* record) {
  if (record == nullptr) return record;
  if (IC_NoControls == 1 && IC_GetState() >= IC_STATE_EXCHANGING) {
    if (const uint8_t* shared = IC_SharedStateView(); shared != nullptr) {
      IC_SharedStateUsed = 1;
      if (FS_ApplySharedState(record, shared)) return record;
    }
  }
  FS_LookupVar(record);
  return record;
}

void FS_RefreshCheckedVar(HostVarRecord*& record, int32_t tokenId, double lowest, double highest, double& kept,
                          bool& refused, const char* module) {
  if (record == nullptr) record = FS_HostVar(tokenId);
  if (FS_RefreshVar(record) == nullptr) return;
  const double value = record->value;
  if (std::isfinite(value) && value >= lowest && value <= highest) {
    kept = value;
    refused = false;
    return;
  }
  if (!refused) {
    LOG_Printf("%s: host token %d value %g refused (%g to %g), kept %g", module, tokenId, value, lowest, highest, kept);
    refused = true;
  }
}

// ---------------------------------------------------------------------------------------------
// FSUIPC offsets
// ---------------------------------------------------------------------------------------------

bool FS_ReadSharedOffset(const uint8_t* sharedState, uint32_t offset, uint32_t size, void* destination) {
  uint32_t position;
  uint32_t available;
  if (offset == 0x02B8) {
    position = kSharedStateOffset02B8;
    available = 2;
  } else if (offset == 0x02B4) {
    position = kSharedStateOffset02B4;
    available = 4;
  } else {
    return false;
  }
  std::memset(destination, 0, size);
  std::memcpy(destination, sharedState + position, size < available ? size : available);
  return true;
}

int32_t FS_ReadOffset(uint32_t offset, uint32_t size, void* destination, uint32_t* result) {
  if (destination == nullptr || size == 0 || offset >= fsuipc::kOffsetSpaceSize ||
      size > fsuipc::kOffsetSpaceSize - offset) {
    LOG_Printf("FSUIPC read of %u bytes at offset 0x%X out of range, ignored", size, offset);
    return 0;
  }
  if (IC_NoControls == 1 && IC_GetState() >= IC_STATE_EXCHANGING) {
    const uint8_t* shared = IC_SharedStateView();
    if (shared != nullptr && FS_ReadSharedOffset(shared, offset, size, destination)) {
      if (result != nullptr) *result = 1;
      return 1;
    }
  }
  return FSUIPC_Read(offset, size, destination, result);
}

int32_t FS_RegisterNamedVar(const char* name) {
  return FS_Panels != nullptr ? FS_Panels->registerNamedVar(name) : -1;
}

double FS_GetNamedVar(int32_t id) { return FS_Panels != nullptr ? FS_Panels->getNamedVar(id) : 0.0; }

void FS_SetNamedVar(int32_t id, double value) {
  if (FS_Panels != nullptr) FS_Panels->setNamedVar(id, value);
}

void FS_PublishNamedVar(int32_t id, double value) {
  if (FS_Panels == nullptr) return;
  // Compared bit for bit, so that a NaN or a change of sign of zero is written too.
  if (std::bit_cast<uint64_t>(FS_Panels->getNamedVar(id)) != std::bit_cast<uint64_t>(value)) {
    FS_Panels->setNamedVar(id, value);
  }
}

// ---------------------------------------------------------------------------------------------
// Key events
// ---------------------------------------------------------------------------------------------

void FS_MarkSelfSent(int32_t eventId, uint8_t mark) {
  if (eventId < 0 || eventId >= static_cast<int32_t>(FS_SelfSentKeys.size())) {
    LOG_Printf("key event %d out of range, not marked", eventId);
    return;
  }
  FS_SelfSentKeys[static_cast<size_t>(eventId)] = mark;
}

bool FS_TakeSelfSentMark(int32_t eventId) {
  if (eventId < 0 || eventId >= static_cast<int32_t>(FS_SelfSentKeys.size())) return false;
  bool selfSent = FS_SelfSentKeys[static_cast<size_t>(eventId)] != 0;
  FS_SelfSentKeys[static_cast<size_t>(eventId)] = 0;
  return selfSent;
}

void FS_ClearSelfSentKeys() {
  for (int32_t id = kKeyEventFirst; id < kKeyEventFirst + kKeyEventCount; ++id) FS_MarkSelfSent(id, 0);
}

int32_t FS_TriggerKeyEvent(int32_t eventId, uint32_t value) {
  return FS_Panels != nullptr ? FS_Panels->triggerKeyEvent(eventId, value) : 0;
}

int32_t FS_SendOwnKeyEvent(int32_t eventId, uint32_t value) {
  FS_MarkSelfSent(eventId, 1);
  return FS_TriggerKeyEvent(eventId, value);
}

void FS_SendKeyEvent(int32_t eventId, uint32_t value) {
  if (FS_Panels != nullptr) FS_Panels->sendKeyEvent(eventId, value);
}

void FS_RegisterKeyEventHandler(KeyEventHandler handler, void* userData) {
  if (FS_Panels != nullptr) FS_Panels->registerKeyEventHandler(handler, userData);
}

void FS_UnregisterKeyEventHandler(KeyEventHandler handler, void* userData) {
  if (FS_Panels != nullptr) FS_Panels->unregisterKeyEventHandler(handler, userData);
}

void* FS_QueryInterface(const char* name) {
  return FS_Panels != nullptr ? FS_Panels->queryInterface(name) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Panel windows
// ---------------------------------------------------------------------------------------------

int32_t FS_IsPanelWindowVisible(int32_t windowId) {
  return FS_Panels != nullptr ? FS_Panels->isPanelWindowVisible(windowId) : 0;
}

void FS_OpenPanelWindow(int32_t windowId) {
  if (FS_Panels != nullptr) FS_Panels->openPanelWindow(windowId);
}

void FS_ClosePanelWindow(int32_t windowId) {
  if (FS_Panels != nullptr) FS_Panels->closePanelWindow(windowId);
}

void FS_TogglePanelWindow(int32_t windowId) {
  if (FS_Panels != nullptr) FS_Panels->togglePanelWindow(windowId);
}

void FS_ResetPanelWindows() {
  FS_OpenPanelWindow(kResetOpenWindow);
  for (int32_t window : kResetClosedWindows) FS_ClosePanelWindow(window);
  FS_StartupWindowFlags &= ~kStartupWindowsNotReset;
}

void FS_RestorePanelWindows() {
  for (const StartupWindow& startup : kStartupWindows) {
    if ((FS_StartupWindowFlags & startup.bit) != 0) FS_OpenPanelWindow(startup.window);
  }
  if (FS_StartupWindowFlags == kStartupWindowsNotReset) FS_ResetPanelWindows();
}

char FS_GaugeParameterChar(const GaugeHeader* gauge, size_t index) {
  if (gauge == nullptr || index >= kGaugeParametersMax) return 0;
  if (strnlen(gauge->parameters, kGaugeParametersMax) <= index) return 0;
  return gauge->parameters[index];
}

// ---------------------------------------------------------------------------------------------
// Element lists
// ---------------------------------------------------------------------------------------------

void FS_ElementListQuery(ElementHeader* element) {
  if (FS_Panels != nullptr) FS_Panels->elementListQuery(element);
}
void FS_ElementListInstall(ElementHeader* element, void* resourceModule) {
  if (FS_Panels != nullptr) FS_Panels->elementListInstall(element, resourceModule);
}
void FS_ElementListInitialize(ElementHeader* element) {
  if (FS_Panels != nullptr) FS_Panels->elementListInitialize(element);
}
void FS_ElementListUpdate(ElementHeader* element) {
  if (FS_Panels != nullptr) FS_Panels->elementListUpdate(element);
}
void FS_ElementListGenerate(ElementHeader* element, uint32_t phase) {
  if (FS_Panels != nullptr) FS_Panels->elementListGenerate(element, phase);
}
void FS_ElementListPlot(ElementHeader* element) {
  if (FS_Panels != nullptr) FS_Panels->elementListPlot(element);
}
void FS_ElementListKill(ElementHeader* element) {
  if (FS_Panels != nullptr) FS_Panels->elementListKill(element);
}
