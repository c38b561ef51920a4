// The host interface: the host's panel services, token variables, named variables, key events
// and panel windows, as every module reaches them.
//
// Owns the FS_* words and the FSUIPC channel. FS_Panels is set by the MASTER start from
// ImportTable, FS_Tick by the MASTER gauge on every update; FS_SelfSentKeys changes only through
// the self-sent routines below; FS_HostVarTable's records are refreshed by the host's lookups
// and the peer's shared state; FSUIPC_Buffer and FSUIPC_Result are the FSUIPC client's, given to
// it by the MASTER start. FS_StartupWindowFlags starts with one bit per start-up pop-up window,
// which the install showing that window's gauges clears (see its bits).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// The host's panel-service table, delivered through the second word of ImportTable.
extern PanelServiceTable* FS_Panels;

// The host's token variables the module reads, refreshed on demand.
inline constexpr int kHostVarCount = 121;
extern std::array<HostVarRecord, kHostVarCount> FS_HostVarTable;

// The host tick (token 1), refreshed on every update by the MASTER gauge.
extern double FS_Tick;

// Key events the module sent itself and the key-event hook has not seen yet, one byte per
// event id; ids in use lie from 65536 on.
inline constexpr int32_t kKeyEventFirst = 65536;
inline constexpr int32_t kKeyEventCount = 1112;
extern std::array<uint8_t, kKeyEventFirst + kKeyEventCount> FS_SelfSentKeys;

// Start-up pop-up windows still to open, one bit per window, and whether the pop-ups are still
// to be reset once those have come up. A window's bit is cleared by the install that shows its
// gauges came up (in the comments below), the last bit by FS_ResetPanelWindows.
inline constexpr uint32_t kStartupWindowMainPanel = 0x01;        // 5000: AFCAS's install
inline constexpr uint32_t kStartupWindowMfduR = 0x02;            // 5001: the MFDU_R gauge's install
inline constexpr uint32_t kStartupWindowCduPopup = 0x40;         // 5050: the CDU's install
inline constexpr uint32_t kStartupWindowsNotReset = 0x80000000;
inline constexpr uint32_t kStartupWindowFlagsInitial = kStartupWindowMainPanel | kStartupWindowMfduR |
                                                       kStartupWindowCduPopup | kStartupWindowsNotReset;
extern uint32_t FS_StartupWindowFlags;

// The FSUIPC channel: the request buffer given to FSUIPC_Open and the result word.
inline constexpr uint32_t kFsuipcBufferSize = 4095;
extern uint8_t FSUIPC_Buffer[kFsuipcBufferSize];
extern uint32_t FSUIPC_Result;

// The `occurrence`-th record (0-based) of `tokenId` in FS_HostVarTable, or null.
HostVarRecord* FS_HostVar(int32_t tokenId, int occurrence = 0);

// The host's own lookup: refreshes the record in place.
void FS_LookupVar(HostVarRecord* record);
// Refreshes a record; on a linked seat without the controls shared tokens come from the peer.
HostVarRecord* FS_RefreshVar(HostVarRecord* record);
// Refreshes a host value that must be finite and within lowest..highest. `record` is looked up
// by `tokenId` on first use. A good value goes into `kept`; a bad one is logged once ("<module>:
// host token ... refused"), until a good value comes again (`refused` remembers), and `kept`
// stays as it was.
void FS_RefreshCheckedVar(HostVarRecord*& record, int32_t tokenId, double lowest, double highest, double& kept,
                          bool& refused, const char* module);
// Writes the shared state's value of the record's token into it; false when the token is not
// one the shared state carries.
bool FS_ApplySharedState(HostVarRecord* record, const uint8_t* sharedState);

// Queues an FSUIPC read; on a linked seat without the controls offsets 0x02B8 and 0x02B4 are
// answered at once from the peer's shared state (result 1).
int32_t FS_ReadOffset(uint32_t offset, uint32_t size, void* destination, uint32_t* result);
// Answers a read of 0x02B8 or 0x02B4 from a shared state; false for any other offset.
bool FS_ReadSharedOffset(const uint8_t* sharedState, uint32_t offset, uint32_t size, void* destination);

int32_t FS_RegisterNamedVar(const char* name);
double FS_GetNamedVar(int32_t id);
void FS_SetNamedVar(int32_t id, double value);
// Publishes a value a module keeps up to date on every update: the host's variable is written
// only where it does not hold that value already, so that a variable the host reset, or one
// another writer changed, is written again by the next update.
void FS_PublishNamedVar(int32_t id, double value);

// Sends a key event the module's own logic decided on, marked as self-sent.
int32_t FS_SendOwnKeyEvent(int32_t eventId, uint32_t value);
// Sends a key event without the self-sent mark.
int32_t FS_TriggerKeyEvent(int32_t eventId, uint32_t value);
void FS_SendKeyEvent(int32_t eventId, uint32_t value);
// Marks or clears the self-sent byte of an event; ids outside the table are ignored.
void FS_MarkSelfSent(int32_t eventId, uint8_t mark);
// For the key-event hook: true when the event was sent by the module itself, whose mark is
// then cleared, so the next event with that id counts as the pilot's.
bool FS_TakeSelfSentMark(int32_t eventId);
// Clears the self-sent marks of every event in use.
void FS_ClearSelfSentKeys();

void FS_RegisterKeyEventHandler(KeyEventHandler handler, void* userData);
void FS_UnregisterKeyEventHandler(KeyEventHandler handler, void* userData);
void* FS_QueryInterface(const char* name);

int32_t FS_IsPanelWindowVisible(int32_t windowId);
void FS_OpenPanelWindow(int32_t windowId);
void FS_ClosePanelWindow(int32_t windowId);
void FS_TogglePanelWindow(int32_t windowId);

// Opens window 5000, closes the other pop-ups and clears kStartupWindowsNotReset.
void FS_ResetPanelWindows();
// Opens the pop-ups whose start-up bits are set; resets the windows once only
// kStartupWindowsNotReset is left.
void FS_RestorePanelWindows();

// The character at `index` of the parameter string the host wrote into a gauge's header at its
// install, or 0 when the string is shorter or there is no header. The MASTER gauge passes its
// header on to every module's install, where each reads its own option characters.
char FS_GaugeParameterChar(const GaugeHeader* gauge, size_t index);

// The host's element-list services.
void FS_ElementListQuery(ElementHeader* element);
void FS_ElementListInstall(ElementHeader* element, void* resourceModule);
void FS_ElementListInitialize(ElementHeader* element);
void FS_ElementListUpdate(ElementHeader* element);
void FS_ElementListGenerate(ElementHeader* element, uint32_t phase);
void FS_ElementListPlot(ElementHeader* element);
void FS_ElementListKill(ElementHeader* element);
