/*
 * The CDU page engine.
 *
 * The control and display unit is the pilot's keyboard and 14-line screen of the flight
 * management system. This file owns what every page shares:
 *
 *   - the page table: 39 fixed CduPage records (texts, NEXT PAGE target, the enter, leave and
 *     line-select routines, the periodic flag, scroll arrows and the calling page's context),
 *     filled by the page initialisation routines on every FMS reset (CDU_InitPageTable);
 *   - the page shown (CDU_CurrentPage) and the live copy of its texts (CDU_ScreenLines) that
 *     the screen composes from; entering a page copies its texts and never allocates;
 *   - the scratchpad (at most 23 typed characters; "CLR" in it asks a page to delete an
 *     entry), the message line (11 messages) and a queue of up to 4 advisories;
 *   - the key routines the XML command table calls: eight mode keys, NEXT PAGE, CLR (short
 *     press, release and hold), 40 character keys, 12 line-select keys and two slew keys;
 *   - the refresh tick that re-enters periodic pages every 19 updates and the CLR hold timer,
 *     both run by the CDU module on every update, and the page guards checked before each
 *     render.
 *
 * The screen (cdu_screen.cpp) reads CDU_ScreenLines, the scratchpad row text and the redraw
 * flags; page routines read and clear the scratchpad and report refusals through the message
 * line. Trace lines go to the log only while LOG_Verbose is set.
 */
#include "cdu/cdu_engine.h"

#include <algorithm>
#include <cstring>

#include "core/ic.h"
#include "core/log.h"
#include "display/du.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/navdb.h"
#include "systems/eng.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

std::array<CduPage, kCduPageCount> CDU_PageTable{};
int32_t CDU_CurrentPage = 0;
CduScreenTexts CDU_ScreenLines{};

const std::array<const char16_t*, kCduMessageCount + 1> CDU_MessageTexts = {
    u"",
    u"NOT IN DATABASE",
    u"NOT ALLOWED",
    u"ENTRY OUT OF RANGE",
    u"LOW POSITION ACCURACY",
    u"PANEL STATE SAVED",
    u"PANEL STATE LOADED",
    u"FORMAT ERROR",
    u"F-PLN WPT/NAV RETAINED",
    u"OPERATION FAILED",
    u"OPERATION SUCCESSFUL",
    u"FUNCTION NOT MODELLED",
};

const std::array<const char16_t*, kCduAdvisoryTextCount + 1> CDU_AdvisoryTexts = {
    u"",
    u"CRZ ALT INVALID",
    u"CRZ ALT ABOVE MAX ALT",
    u"RADIO ONLY NAVIGATION",
    u"IRS ONLY NAVIGATION",
    u"VERIFY AIRCRAFT POSITION",
    u"SPD LIM EXCEEDED",
};

CduText CDU_Scratchpad{};
int32_t CDU_MessageIndex = 0;
std::array<int32_t, kCduAdvisoryQueue> CDU_AdvisoryIndex{};
int32_t CDU_AdvisoryCount = 0;
int32_t CDU_AdvisoryShown = 0;

int32_t CDU_Redraw = 0;
int32_t CDU_ScratchRedraw = 0;
int32_t CDU_ScrollUpFlag = 0;
int32_t CDU_ScrollDownFlag = 0;
int32_t CDU_ClrHoldTimer = 0;
int32_t CDU_RefreshCountdown = 0;

int32_t CDU_FileListFirst = 0;
int32_t CDU_FileListShown = 0;
int32_t CDU_FplnScroll = 0;
int32_t CDU_V1Speed = -1;
int32_t CDU_VRSpeed = -1;
int32_t CDU_V2Speed = -1;
CduText CDU_V1Text{};
CduText CDU_V2Text{};

namespace {

// N1 above which an engine counts as running for the INIT pages, tenths of a percent.
constexpr int32_t kRunningN1Tenths = 100;
// Flight phases between which INIT A gives way to F-PLN A (exclusive).
constexpr int32_t kPhaseAfterTakeoff = 11;
constexpr int32_t kPhaseLanded = 80;
// Flight phase up to which TO/APPR shows the TAKEOFF page.
constexpr int32_t kPhaseLastTakeoff = 11;
// The pending-clear marker the scratchpad holds after a short CLR on an empty scratchpad.
constexpr std::u16string_view kClrMarker = u"CLR";
// Scratchpad-row cells (0-based) of the up and down scroll arrows.
constexpr int kArrowUpCell = 21;
constexpr int kArrowDownCell = 22;
// F-PLN rows below the FROM line.
constexpr int32_t kFplnRowsBelowFrom = 4;

bool IsPageId(int32_t id) { return id >= 0 && id < kCduPageCount; }

std::u16string_view View(const CduText& text) {
  return std::u16string_view(text, static_cast<size_t>(CDU_TextLength(text)));
}

void CopyTexts(CduScreenTexts& to, const CduPage& from) {
  std::memcpy(to.Title, from.Title, sizeof to.Title);
  std::memcpy(to.TitleSmall, from.TitleSmall, sizeof to.TitleSmall);
  std::memcpy(to.Label, from.Label, sizeof to.Label);
  std::memcpy(to.Data, from.Data, sizeof to.Data);
  std::memcpy(to.DataSmall, from.DataSmall, sizeof to.DataSmall);
}

// True when either engine turns above the INIT B limit.
bool AnyEngineRunning() {
  return std::any_of(ENG_N1.begin(), ENG_N1.end(), [](const EngineLimitRecord& n1) { return n1.value > kRunningN1Tenths; });
}

bool BothEnginesRunning() {
  return std::all_of(ENG_N1.begin(), ENG_N1.end(), [](const EngineLimitRecord& n1) { return n1.value > kRunningN1Tenths; });
}

void SetBothRedraws() {
  CDU_Redraw = 1;
  CDU_ScratchRedraw = 1;
}

// Writes a mode key's trace line and enters its page.
int32_t ModeKey(const char* keyName, int32_t page) {
  if (LOG_Verbose != 0) LOG_Printf("--> user input: CDU %s key", keyName);
  CDU_GotoPage(page);
  return 1;
}

// A plan back at its origin and destination: no takeoff speeds, the F-PLN pages at the top.
void RestartFplnPages() {
  CDU_ResetTakeoffSpeeds();
  CDU_FplnScroll = 0;
}

// The plan code's requests reach the F-PLN pages from the moment the module is loaded, before
// any plan exists (flightplan.h).
[[maybe_unused]] const bool gPlanRoutinesInstalled = [] {
  FPLN_InstallPageRoutines({CDU_ClampFplnScroll, RestartFplnPages, ND_InvalidateRoute});
  return true;
}();

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

void CDU_SetText(CduText& row, std::u16string_view text) {
  size_t n = std::min(text.size(), static_cast<size_t>(kCduTextMax));
  std::copy_n(text.begin(), n, row);
  std::fill(row + n, row + kCduTextUnits, u'\0');
}

int CDU_TextLength(const CduText& row) {
  int n = 0;
  while (n < kCduTextMax && row[n] != u'\0') ++n;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------------------------

int32_t CDU_GotoPage(int32_t id) {
  if (!IsPageId(id)) {
    LOG_Printf("CDU: page %d does not exist, not entered", id);
    return 0;
  }
  if (IsPageId(CDU_CurrentPage) && id != CDU_CurrentPage) {
    CduLeaveRoutine leave = CDU_PageTable[static_cast<size_t>(CDU_CurrentPage)].OnLeave;
    if (leave != nullptr) leave();
  }
  CduPage& page = CDU_PageTable[static_cast<size_t>(id)];
  int32_t result = page.OnEnter != nullptr ? page.OnEnter() : 0;
  CopyTexts(CDU_ScreenLines, page);
  CDU_CurrentPage = id;
  CDU_ScrollUpFlag = page.ArrowUp;
  CDU_ScrollDownFlag = page.ArrowDown;
  CDU_Redraw = 1;
  return result;
}

void CDU_RefreshCurrentPage() {
  CDU_Redraw = 1;
  CDU_GotoPage(CDU_CurrentPage);
}

void CDU_InitPageTable() {
  // The takeoff speeds are the engine's own page data; the plans are emptied by the flight-plan
  // module's own start values and the primary plan cruises at the INIT page's default. The
  // data of the other pages is reset by their own initialisation routines as those pages are
  // built.
  CDU_ResetTakeoffSpeeds();
  FPLN_InitPlans();
  FPLN_SetCruiseAltitude(&FPLN_Primary, kCduDefaultCruiseFt);
  CDU_InitPages();
}

void CDU_ResetTakeoffSpeeds() {
  CDU_V1Speed = -1;
  CDU_VRSpeed = -1;
  CDU_V2Speed = -1;
  CDU_SetText(CDU_V1Text, u"");
  CDU_SetText(CDU_V2Text, u"");
}

void CDU_ClampFplnScroll() {
  int32_t total = FPLN_Primary.SeqCount - FPLN_Primary.SeqPrevPos + FPLN_MissedApproach.SeqCount +
                  FPLN_Alternate.SeqCount;
  if (CDU_FplnScroll + kFplnRowsBelowFrom >= total + 2) CDU_FplnScroll = std::max(total - 3, 0);
}

// The leave routine of REF INDEX and the interconnection pages: while the panel link exchanges,
// the scratchpad is emptied so that no entry crosses to the other seat's page.
void CDU_LeaveLinkedPage() {
  if (IC_GetState() >= IC_STATE_EXCHANGING) {
    CDU_ClearScratchpad();
    CDU_Redraw = 1;
  }
}

void CDU_TraceLsk(const char* pageName, int32_t key) {
  if (LOG_Verbose == 0) return;
  LOG_Printf("--> user input:%s, LSK %d, Scratch:%S, LAT: %d, LON: %d", pageName, key, CDU_Scratchpad, NAV_FmsLat,
             NAV_FmsLon);
}

// ---------------------------------------------------------------------------------------------
// Scratchpad, messages and advisories
// ---------------------------------------------------------------------------------------------

void CDU_ClearScratchpad() {
  CDU_SetText(CDU_Scratchpad, u"");
  CDU_ScratchRedraw = 1;
}

CduPage& CDU_Page(int32_t id) { return CDU_PageTable[static_cast<size_t>(id)]; }

std::u16string_view CDU_ScratchpadText() {
  return std::u16string_view(CDU_Scratchpad, static_cast<size_t>(CDU_TextLength(CDU_Scratchpad)));
}

void CDU_AcceptEntry(int32_t page) {
  CDU_Redraw = 1;
  CDU_ClearScratchpad();
  CDU_GotoPage(page);
}

void CDU_ShowMessage(int32_t message) {
  CDU_MessageIndex = message;
  CDU_ScratchRedraw = 1;
}

int32_t CDU_PostAdvisory(int32_t id) {
  int32_t position = 0;
  while (position < CDU_AdvisoryCount && CDU_AdvisoryIndex[static_cast<size_t>(position)] != id) ++position;
  if (position == CDU_AdvisoryCount && CDU_AdvisoryCount < kCduAdvisoryQueue) {
    CDU_AdvisoryIndex[static_cast<size_t>(CDU_AdvisoryCount++)] = id;
  }
  CDU_ScratchRedraw = 1;
  return position;
}

int32_t CDU_RemoveAdvisory(int32_t id) {
  CDU_ScratchRedraw = 1;
  auto queued = CDU_AdvisoryIndex.begin() + CDU_AdvisoryCount;
  auto found = std::find(CDU_AdvisoryIndex.begin(), queued, id);
  if (found == queued) return 0;
  std::copy(found + 1, queued, found);
  --CDU_AdvisoryCount;
  CDU_AdvisoryIndex[static_cast<size_t>(CDU_AdvisoryCount)] = 0;
  if (CDU_AdvisoryCount == 0) CDU_AdvisoryShown = 0;
  return 1;
}

int32_t CDU_ClearFirstAdvisory() {
  if (CDU_AdvisoryCount == 0) return 0;
  return CDU_RemoveAdvisory(CDU_AdvisoryIndex[0]);
}

int32_t CDU_ScratchpadRowText(CduScratchRow& out) {
  std::u16string_view text;
  int32_t advisory = 0;
  if ((CDU_Scratchpad[0] == u'\0' || CDU_AdvisoryShown != 0) && CDU_AdvisoryCount > 0) {
    int32_t id = CDU_AdvisoryIndex[0];
    if (id >= 1 && id <= kCduAdvisoryTextCount) text = CDU_AdvisoryTexts[static_cast<size_t>(id)];
    advisory = 1;
  } else if (CDU_MessageIndex != 0) {
    int32_t n = CDU_MessageIndex;
    if (n >= 1 && n <= kCduMessageCount) text = CDU_MessageTexts[static_cast<size_t>(n)];
  } else {
    text = View(CDU_Scratchpad);
  }
  size_t length = std::min(text.size(), static_cast<size_t>(kCduScratchRowUnits - 1));
  std::copy_n(text.begin(), length, out);
  std::fill(out + length, out + kCduScratchRowUnits, u'\0');
  if (advisory != 0 || CDU_MessageIndex != 0 || (CDU_ScrollUpFlag == 0 && CDU_ScrollDownFlag == 0)) return advisory;

  // The scratchpad padded to the arrows' cells; with the up arrow alone the text ends after it.
  std::fill(out + length, out + kCduTextMax, u' ');
  int end = kArrowDownCell + 1;
  if (CDU_ScrollUpFlag != 0) out[kArrowUpCell] = u'{';
  if (CDU_ScrollDownFlag != 0) {
    out[kArrowDownCell] = u'|';
  } else {
    end = kArrowUpCell + 1;
  }
  std::fill(out + end, out + kCduScratchRowUnits, u'\0');
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Timers and guards
// ---------------------------------------------------------------------------------------------

void CDU_RunClrHoldTimer() {
  if (CDU_ClrHoldTimer == 0) return;
  --CDU_ClrHoldTimer;
  if (CDU_ClrHoldTimer == 1) {
    CDU_ClrHoldTimer = 0;
    CDU_SetText(CDU_Scratchpad, u"");
    CDU_ScratchRedraw = 1;
  }
}

void CDU_RunRefreshTick() {
  if (CDU_RefreshCountdown != 0) {
    --CDU_RefreshCountdown;
    return;
  }
  CDU_RefreshCountdown = kCduRefreshUpdates;
  if (!IsPageId(CDU_CurrentPage)) return;
  const CduPage& page = CDU_PageTable[static_cast<size_t>(CDU_CurrentPage)];
  if (page.OnEnter != nullptr && page.Periodic == 1) CDU_GotoPage(CDU_CurrentPage);
}

void CDU_ApplyPageGuards() {
  CduPage& initA = CDU_PageTable[CDU_AIRCRAFT_INIT_PAGE_A];
  if (BothEnginesRunning()) {
    if (CDU_CurrentPage == CDU_AIRCRAFT_INIT_PAGE_B) CDU_GotoPage(CDU_PAGE_FUEL_PRED);
    initA.NextPage = -1;
  } else {
    initA.NextPage = CDU_AIRCRAFT_INIT_PAGE_B;
  }
  if (FMS_FlightPhase > kPhaseAfterTakeoff && FMS_FlightPhase < kPhaseLanded &&
      CDU_CurrentPage == CDU_AIRCRAFT_INIT_PAGE_A) {
    CDU_GotoPage(CDU_FPLAN_PAGE_A);
  }
}

// ---------------------------------------------------------------------------------------------
// Keys
// ---------------------------------------------------------------------------------------------

int32_t CDU_KeyInit(MousePoint*, uint32_t) { return ModeKey("INIT", CDU_AIRCRAFT_INIT_PAGE_A); }
int32_t CDU_KeyDirTo(MousePoint*, uint32_t) { return ModeKey("DIRTO", CDU_DIR_TO_PAGE); }
int32_t CDU_KeyRef(MousePoint*, uint32_t) { return ModeKey("REF", CDU_PAGE_REF); }
int32_t CDU_KeyStrat(MousePoint*, uint32_t) { return ModeKey("STRAT", CDU_STRATEGIC); }
int32_t CDU_KeyTact(MousePoint*, uint32_t) { return ModeKey("TACT", CDU_TACTICAL); }
int32_t CDU_KeyProgress(MousePoint*, uint32_t) { return ModeKey("PROGRESS", CDU_PAGE_PROG); }

int32_t CDU_KeyFplan(MousePoint*, uint32_t) {
  if (LOG_Verbose != 0) LOG_Printf("--> user input: CDU FPLAN key");
  CDU_FplnScroll = 0;
  CDU_GotoPage(CDU_FPLAN_PAGE_A);
  return 1;
}

int32_t CDU_KeyToAppr(MousePoint*, uint32_t) {
  return ModeKey("TO/APPR", FMS_FlightPhase <= kPhaseLastTakeoff ? CDU_PAGE_TO : CDU_PAGE_APPR);
}

int32_t CDU_KeyNextPage(MousePoint*, uint32_t) {
  if (LOG_Verbose != 0) LOG_Printf("--> user input: CDU NEXTPAGE key");
  SetBothRedraws();
  if (!IsPageId(CDU_CurrentPage)) return 1;
  const CduPage& page = CDU_PageTable[static_cast<size_t>(CDU_CurrentPage)];
  if (page.NextPage >= 0) {
    if (CDU_CurrentPage == CDU_AIRCRAFT_INIT_PAGE_A && AnyEngineRunning()) {
      CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    } else {
      CDU_GotoPage(page.NextPage);
    }
  } else if (CDU_CurrentPage == CDU_PAGE_FILE_LIST) {
    // SELECT FILE: a full page moves on by six names, a last page goes back to the first.
    constexpr int32_t kFileListRows = 6;
    CDU_FileListFirst = CDU_FileListShown == kFileListRows ? CDU_FileListFirst + kFileListRows : 0;
    CDU_GotoPage(CDU_PAGE_FILE_LIST);
  } else {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
  }
  return 1;
}

void CDU_TypeCharacter(char16_t c) {
  if (CDU_MessageIndex != 0) return;
  int length = CDU_TextLength(CDU_Scratchpad);
  if (length < kCduTextMax) {
    CDU_Scratchpad[length] = c;
    CDU_Scratchpad[length + 1] = u'\0';
  }
  SetBothRedraws();
}

int32_t CDU_KeyClr(MousePoint*, uint32_t mouseFlags) {
  if ((mouseFlags & MOUSE_LEFTRELEASE) != 0) {
    SetBothRedraws();
    if (CDU_AdvisoryShown != 0) {
      CDU_ClearFirstAdvisory();
    } else if (CDU_MessageIndex != 0) {
      CDU_MessageIndex = 0;
    } else if (CDU_ClrHoldTimer != 0) {
      int length = CDU_TextLength(CDU_Scratchpad);
      if (View(CDU_Scratchpad) == kClrMarker) {
        CDU_SetText(CDU_Scratchpad, u"");
      } else if (length > 0) {
        CDU_Scratchpad[length - 1] = u'\0';
      } else {
        CDU_SetText(CDU_Scratchpad, kClrMarker);
      }
    }
    CDU_ClrHoldTimer = 0;
    CDU_ScratchRedraw = 1;
  }
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) {
    CDU_ClrHoldTimer = kCduClrHoldUpdates;
    SetBothRedraws();
  }
  return 1;
}

void CDU_PressLsk(int32_t key, uint32_t mouseFlags) {
  if (IsPageId(CDU_CurrentPage)) {
    CduLskRoutine handler = CDU_PageTable[static_cast<size_t>(CDU_CurrentPage)].OnLsk;
    if (handler != nullptr) handler(key, mouseFlags);
  }
  SetBothRedraws();
}

// Not simulated yet.
void CDU_FormatVSpeedTexts() {}
