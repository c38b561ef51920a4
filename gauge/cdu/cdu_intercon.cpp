/*
 * The CDU's panel-link pages.
 *
 * PANEL INTERCONNECTION (page 34) sets the link up and shows it:
 *
 *   YOUR MODE          SERVER / CLIENT (only while the link is down)
 *   PARTNER IP         the other seat's dotted IPv4 address; a server admits only this caller
 *   PORT               1 to 65535 (999 at start): the server listens on it, the client calls it
 *   PF/PNF SELECTION   YOU HAVE (NO) CONTROLS; the seat without them asks for them here (the
 *                      key acts for this seat alone and is not sent to the partner)
 *   STATUS             the connection's status text
 *   START/STOP         <CONNECT / <DISCONNECT
 *   MODE               NORMAL / TRAINING (which key events the link carries)
 *   MP IGNORE          the callsign the traffic scan leaves out (this seat's own aircraft)
 *   RESP. TIME         milliseconds between the last two frames received
 *   ISOLATE            OFF / ON: nothing queued for or taken from the other seat
 *
 * A server starts only with a partner entered (it would otherwise admit nobody), a client only
 * with the server's address. PANEL INTERCON DEBUG (page 35) shows the six counters of the frame
 * side. Both pages are periodic, so the engine's refresh keeps them current.
 */
#include "cdu/cdu_intercon.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_parse.h"
#include "core/ic.h"
#include "core/ic_link.h"
#include "guidance/tcas.h"

int32_t IC_ClientMode = 0;
std::array<char, kIcPartnerAddressBytes> IC_PartnerAddress{};
int32_t IC_Port = kIcDefaultPort;
int32_t IC_IsolateOn = 0;

namespace {

constexpr int kPortDigitsMax = 9;  // more digits are out of range anyway, and cannot overflow

std::string_view PartnerAddress() { return IC_PartnerAddress.data(); }

// The scratchpad's text as 8-bit.
std::string NarrowScratchpad() {
  std::string text;
  for (char16_t c : CDU_ScratchpadText()) text.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return text;
}

// L2: a dotted IPv4 address becomes the partner's.
void EnterPartnerAddress() {
  const std::string address = NarrowScratchpad();
  if (!IC_IsUsableAddress(address)) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  IC_PartnerAddress.fill('\0');
  std::copy_n(address.begin(), std::min(address.size(), IC_PartnerAddress.size() - 1), IC_PartnerAddress.begin());
  CDU_AcceptEntry(CDU_PAGE_INTERCON);
}

// L3: a whole decimal number from 1 to 65535 becomes the port.
void EnterPort() {
  const std::u16string_view text = CDU_ScratchpadText();
  const bool digits = !text.empty() && std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
  if (!digits) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  int64_t port = 0;
  if (text.size() <= kPortDigitsMax) {
    for (char16_t c : text) port = port * 10 + (c - u'0');
  } else {
    port = -1;
  }
  if (!IC_IsUsablePort(port)) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  IC_Port = static_cast<int32_t>(port);
  CDU_AcceptEntry(CDU_PAGE_INTERCON);
}

// L6 with the link down: opens it as the server or the client.
void StartLink() {
  if (!IC_IsUsableAddress(PartnerAddress())) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);  // a server would admit nobody, a client call nobody
    return;
  }
  if (IC_Start(IC_ClientMode) != 0) return;
  if (IC_ClientMode == 0) {
    if (IC_Bind(PartnerAddress(), IC_Port) != 0) return;
    IC_Listen();
  } else {
    IC_SharedStateUsed = 0;
    IC_ConnectClient(PartnerAddress(), IC_Port);
  }
}

// R2: the callsign the traffic scan leaves out; "CLR" empties it.
void EnterIgnoredCallsign() {
  CduText callsign{};
  if (CDU_ScratchpadText() != u"CLR") CDU_SetText(callsign, CDU_ScratchpadText());
  TCAS_OwnCallsignToAnsi(callsign);
  CDU_AcceptEntry(CDU_PAGE_INTERCON);
}

bool ShowsDisconnect(int32_t state) {
  return state == IC_STATE_WAIT_FOR_CLIENT || state == IC_STATE_WAIT_FOR_SERVER ||
         state == IC_STATE_SERVER_CONNECTED || state == IC_STATE_EXCHANGING;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

void CDU_InitInterconPages() {
  CduPage& page = CDU_Page(CDU_PAGE_INTERCON);
  const char16_t* labels[kCduRowTexts] = {u"YOUR MODE", u"PARTNER IP", u"PORT", u"PF/PNF SELECTION", u"STATUS",
                                          u"START/STOP CONNECTION", u"MODE", u"MP IGNORE", u"RESP. TIME", u"",
                                          u"ISOLATE", u""};
  for (int row = 0; row < kCduRowTexts; ++row) CDU_SetText(page.Label[row], labels[row]);
  CDU_SetText(page.Data[kCduL1], u"MASTER");
  CDU_SetText(page.Data[kCduL3], u"999");
  CDU_SetText(page.Data[kCduL4], u"YOU HAVE CONTROLS");
  CDU_SetText(page.Data[kCduL5], u"NOT CONNECTED");
  CDU_SetText(page.Data[kCduL6], u"<CONNECT");
  CDU_SetText(page.Data[kCduR1], u"NORMAL");
  CDU_SetText(page.Data[kCduR3], u"0");
  CDU_SetText(page.Data[kCduR5], u"OFF");
  page.OnEnter = CDU_EnterInterconPage;
  page.OnLsk = CDU_InterconPageLsk;

  CduPage& debug = CDU_Page(CDU_PAGE_INTERCON_DEBUG);
  const char16_t* counters[kCduRowsPerSide] = {u"IC_RecMouseBufCnt",  u"IC_RecEventBufCnt",  u"IC_LastKeyEvent",
                                               u"IC_LastMouseCmd",    u"IC_SendMouseBufCnt", u"IC_SendEventBufCnt"};
  for (int row = 0; row < kCduRowsPerSide; ++row) CDU_SetText(debug.Label[row], counters[row]);
  debug.OnEnter = CDU_EnterInterconDebugPage;
}

// ---------------------------------------------------------------------------------------------
// Enter routines
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterInterconPage() {
  CduPage& page = CDU_Page(CDU_PAGE_INTERCON);
  const int32_t state = IC_GetState();
  CDU_SetText(page.Data[kCduL1], IC_ClientMode != 0 ? u"CLIENT" : u"SERVER");
  CDU_FormatText(page.Data[kCduL2], "%s", IC_PartnerAddress.data());
  CDU_FormatText(page.Data[kCduL3], "%d", IC_Port);
  CDU_SetText(page.Data[kCduL4], IC_NoControls != 0 ? u"YOU HAVE NO CONTROLS" : u"YOU HAVE CONTROLS");
  CDU_SetText(page.Data[kCduL5], IC_GetStatusText());
  CDU_SetText(page.Data[kCduL6], ShowsDisconnect(state) ? u"<DISCONNECT" : u"<CONNECT");
  CDU_SetText(page.Data[kCduR1], IC_TrainingMode != 0 ? u"TRAINING" : u"NORMAL");
  CduText callsign{};
  TCAS_OwnCallsignToWide(callsign);
  callsign[kCduTextMax] = u'\0';
  CDU_SetText(page.Data[kCduR2], CDU_TextView(callsign));
  CDU_FormatText(page.Data[kCduR3], "%d", IC_GetFrameInterval());
  CDU_SetText(page.Data[kCduR5], IC_IsolateOn != 0 ? u"ON" : u"OFF");
  return 0;
}

int32_t CDU_EnterInterconDebugPage() {
  CduPage& page = CDU_Page(CDU_PAGE_INTERCON_DEBUG);
  IcDebugCounters counters{};
  IC_GetDebugCounters(counters);
  const int32_t values[kCduRowsPerSide] = {counters.receivedCommands, counters.receivedKeyEvents,
                                           counters.lastKeyEvent,     counters.lastCommand,
                                           counters.queuedCommands,   counters.queuedKeyEvents};
  for (int row = 0; row < kCduRowsPerSide; ++row) CDU_FormatText(page.Data[row], "%d", values[row]);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Line-select keys
// ---------------------------------------------------------------------------------------------

bool CDU_LineKeyKeptToSeat(int32_t key) { return CDU_CurrentPage == CDU_PAGE_INTERCON && key == kCduL4; }

int32_t CDU_InterconPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_INTERCON", key);
  const int32_t state = IC_GetState();
  switch (key) {
    case kCduL1:
      if (state != IC_STATE_DISCONNECTED) {
        CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
        break;
      }
      IC_ClientMode = IC_ClientMode != 0 ? 0 : 1;
      IC_NoControls = IC_ClientMode;  // a client starts without the controls
      CDU_AcceptEntry(CDU_PAGE_INTERCON);
      break;
    case kCduL2: EnterPartnerAddress(); break;
    case kCduL3: EnterPort(); break;
    case kCduL4:
      if (state > IC_STATE_SERVER_CONNECTED && IC_NoControls != 0) {
        IC_RequestControls();
      } else {
        CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
      }
      break;
    case kCduL6:
      if (state == IC_STATE_DISCONNECTED) {
        StartLink();
      } else {
        IC_Disconnect();
      }
      CDU_GotoPage(CDU_PAGE_INTERCON);
      CDU_Redraw = 1;
      break;
    case kCduR1:
      IC_TrainingMode = IC_TrainingMode != 0 ? 0 : 1;
      CDU_GotoPage(CDU_PAGE_INTERCON);
      break;
    case kCduR2: EnterIgnoredCallsign(); break;
    case kCduR5:
      IC_IsolateOn = IC_IsolateOn != 0 ? 0 : 1;
      IC_SetIsolate(IC_IsolateOn);
      CDU_GotoPage(CDU_PAGE_INTERCON);
      break;
    default: break;
  }
  return 0;
}
