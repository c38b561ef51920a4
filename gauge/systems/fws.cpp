/*
 * Flight warning system.
 *
 * The alert service is the one place where every module posts what the crew must be told. It
 * keeps five fixed lists, all of pointers owned by the posting modules and compared by
 * identity:
 *
 *   FWS_ActiveAlerts   64   raised AlertRecords, in raising order
 *   FWS_LevelLists     3x32 per level, indices of the shown engine-page alerts (rebuilt)
 *   FWS_Messages       63   STATUS-page procedures, highest priority first
 *   FWS_StatusTexts    64   STATUS-page texts, in adding order
 *   FWS_Memos          32   engine-page memos, in adding order
 *
 * An alert is shown only in the flight phases its mask admits; one raised in another phase
 * waits, active but hidden, for the first phase change that admits it, and once shown it stays
 * shown until cleared. Showing an alert chimes it (level 1 single chime, level 2 double chime;
 * level 3 has the repetitive aural of the warning module) unless a warning is already sounding,
 * audio is inhibited (an alert with an annunciator word chimes anyway) or no AC source is
 * online. Every raise, clear and phase change rebuilds the level lists and the master warning
 * and caution requests, and sets the redraw flags that the multifunction displays clear.
 *
 * A push of master warning or master caution disarms the request bit of every active alert;
 * clearing an alert arms it again for its next raise.
 *
 * Full lists store nothing more, and a missing text is never listed; nothing here reports an
 * error. A raise into the full list of active alerts leaves the alert inactive (its words 0,
 * not shown, no chime) and writes one log line, so that the raising module tries again on its
 * next update. Clearing a record that is not listed still resets its words.
 *
 * The lists are not part of the saved panel state, but some modules save their alerts' active
 * words. Their block readers note each such record; after the load the service lists again,
 * silently, every noted record read active and takes out every listed one read inactive, then
 * rebuilds once, so that the master requests follow what is listed.
 *
 * The warning module (flight phases, aural, master lights, doors, signs, take-off check) is in
 * fws_module.cpp.
 */
#include "systems/fws.h"

#include <algorithm>
#include <span>

#include "core/fs.h"
#include "core/log.h"
#include "core/sound.h"
#include "guidance/mfds.h"
#include "systems/sap.h"

std::array<AlertRecord*, kActiveAlertCapacity> FWS_ActiveAlerts{};
int32_t FWS_ActiveAlertCount = 0;
std::array<std::array<int32_t, kLevelListCapacity>, kAlertLevelCount> FWS_LevelLists{};
std::array<int32_t, kAlertLevelCount> FWS_LevelCounts{};
std::array<MfduMessage*, kMessageCapacity> FWS_Messages{};
int32_t FWS_MessageCount = 0;
std::array<const char16_t*, kStatusTextCapacity> FWS_StatusTexts{};
int32_t FWS_StatusTextCount = 0;
std::array<const char16_t*, kMemoCapacity> FWS_Memos{};
int32_t FWS_MemoCount = 0;

uint32_t FWS_WarningFlags = 0;
uint32_t FWS_CautionFlags = 0;
int32_t FWS_MessagePending = 0;
int32_t FWS_AlertListDirty = 0;
int32_t FWS_StatusPageDirty = 0;

uint32_t FWS_FlightPhase = FWS_PHASE_BEFORE_START;
int32_t FWS_AudioInhibit = 0;
int32_t FWS_ChimePowered = 0;

// The warning module's words (its logic is in fws_module.cpp).
int32_t FWS_ShutdownTimer = 0;
int32_t FWS_AudioInhibitGuard = 0;
int32_t FWS_SeatBeltSign = 0;
int32_t FWS_NoSmokingSign = 0;
int32_t FWS_DoorBits = 0;
int32_t& FWS_DoorsOpen = SAP_AnnunciatorWords[kSapDoorsOpen];
int32_t& FWS_GearNotDownActive = SAP_AnnunciatorWords[kSapGearNotDown];
int32_t FWS_TakeoffNormMemoShown = 0;
int32_t FWS_TakeoffNormMemoTimer = 0;
int32_t FWS_TakeoffCheckHold = 0;
int32_t FWS_MduUnpowered = 0;
int32_t FWS_MduInopActive = 0;
int32_t FWS_MainDoorLeftVar = -1;

namespace {

// The display selector's request that selects the STATUS page.
constexpr int32_t kSelectStatusRequest = 5;
constexpr int32_t kSelectStatusOn = 1;

// Set once a raise was refused for a full list, so that a module raising again on every update
// writes one log line, not one per update; the next raise that is listed clears it.
bool gFullListLogged = false;

// ---------------------------------------------------------------------------------------------
// List helpers
// ---------------------------------------------------------------------------------------------

// The lists are passed as spans, so that each helper exists once per entry type whatever the
// list's capacity. A count is never above its list's size.

// The place of `entry` among the first `count` entries of `list`, or -1.
template <typename T>
int32_t Find(std::span<T* const> list, int32_t count, const T* entry) {
  for (int32_t i = 0; i < count; ++i) {
    if (list[static_cast<size_t>(i)] == entry) return i;
  }
  return -1;
}

// Takes entry `index` out of a list; the entries after it move up one place.
template <typename T>
void TakeOut(std::span<T*> list, int32_t& count, int32_t index) {
  auto first = list.begin() + index;
  std::move(first + 1, list.begin() + count, first);
  --count;
  list[static_cast<size_t>(count)] = nullptr;
}

using TextList = std::span<const char16_t*>;

// Appends a text to a text list unless it is full.
void AppendText(TextList list, int32_t& count, const char16_t* text) {
  if (count >= static_cast<int32_t>(list.size())) return;
  list[static_cast<size_t>(count++)] = text;
}

// Takes the first entry equal to `text` out of a text list; true when there was one.
bool RemoveText(TextList list, int32_t& count, const char16_t* text) {
  if (text == nullptr) return false;
  int32_t index = Find<const char16_t>(list, count, text);
  if (index < 0) return false;
  TakeOut(list, count, index);
  return true;
}

// Sets an alert's optional annunciator and active words.
void SetAlertWords(const AlertRecord& alert, int32_t value) {
  if (alert.annunciator != nullptr) *alert.annunciator = value;
  if (alert.activeWord != nullptr) *alert.activeWord = value;
}

bool PhaseAdmits(const AlertRecord& alert) { return (alert.phaseMask & FWS_FlightPhase) != 0; }

// Plays an alert's chime unless a warning is sounding, audio is inhibited for it or no AC
// source is online. Level 3 has no chime of its own.
void ChimeTest(const AlertRecord& alert) {
  if (FWS_WarningFlags != 0) return;
  if (FWS_AudioInhibit != 0 && alert.annunciator == nullptr) return;
  if (FWS_ChimePowered == 0) return;
  if (alert.level == kAlertLevelCaution1) SND_Play(kSoundSingleChime, 0);
  if (alert.level == kAlertLevelCaution2) SND_Play(kSoundDoubleChime, 0);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Alerts
// ---------------------------------------------------------------------------------------------

// A raise the full list cannot hold changes nothing: the alert stays inactive, so its module,
// which raises while the active word is 0, raises it again and it is listed once there is room.
// Marked active without a place in the list, it could never be cleared nor raised again.
void FWS_RaiseAlert(AlertRecord* alert) {
  if (alert == nullptr) return;
  if (FWS_ActiveAlertCount >= kActiveAlertCapacity) {
    if (!gFullListLogged) {
      LOG_Printf("FWS: %d alerts active, \"%S\" not raised", kActiveAlertCapacity, alert->text);
      gFullListLogged = true;
    }
    return;
  }
  gFullListLogged = false;
  FWS_ActiveAlerts[static_cast<size_t>(FWS_ActiveAlertCount++)] = alert;
  SetAlertWords(*alert, 1);
  if (PhaseAdmits(*alert)) {
    ChimeTest(*alert);
    alert->shown = 1;
  } else {
    alert->shown = 0;
  }
  if (alert->message != nullptr && alert->message->progress != nullptr) *alert->message->progress = 0;
  FWS_RebuildAlerts(0);
}

void FWS_ClearAlert(AlertRecord* alert) { FWS_ClearAlertEx(alert, 0); }

// A record that is not listed still has its words reset: a word left at 1 would keep its
// module from ever raising the alert again.
void FWS_ClearAlertEx(AlertRecord* alert, int32_t removeMessage) {
  int32_t index = alert == nullptr ? -1 : Find<AlertRecord>(FWS_ActiveAlerts, FWS_ActiveAlertCount, alert);
  if (alert != nullptr && index < 0) {
    SetAlertWords(*alert, 0);
    alert->shown = 0;
  }
  if (index >= 0) {
    SetAlertWords(*alert, 0);
    alert->shown = 0;
    if (alert->level == kAlertLevelWarning) alert->flags |= kAlertMasterWarning;
    if (alert->level == kAlertLevelCaution2) alert->flags |= kAlertMasterCaution;
    if (alert->message != nullptr) {
      if (removeMessage != 0) {
        FWS_RemoveMessage(alert->message);
      } else {
        FWS_CancelMessage(alert->message);
      }
    }
    TakeOut<AlertRecord>(FWS_ActiveAlerts, FWS_ActiveAlertCount, index);
  }
  FWS_RebuildAlerts(0);
}

void FWS_RebuildAlerts(int32_t mode) {
  FWS_LevelCounts.fill(0);
  FWS_WarningFlags = 0;
  FWS_CautionFlags = 0;
  if (FWS_ActiveAlertCount == 0) {
    FWS_AlertListDirty = 1;
    return;
  }
  for (int32_t i = 0; i < FWS_ActiveAlertCount; ++i) {
    AlertRecord& alert = *FWS_ActiveAlerts[static_cast<size_t>(i)];
    if (mode == 1 && (PhaseAdmits(alert) || alert.shown != 0)) {
      if (alert.shown == 0) ChimeTest(alert);
      alert.shown = 1;
    }
    if (alert.shown == 0) continue;
    // A level outside 1 to 3 has no level list and no master request.
    if (alert.level < kAlertLevelCaution1 || alert.level > kAlertLevelWarning) continue;
    size_t level = static_cast<size_t>(alert.level - 1);
    if ((alert.flags & kAlertEnginePage) != 0) {
      if (FWS_LevelCounts[level] < kLevelListCapacity) {
        FWS_LevelLists[level][static_cast<size_t>(FWS_LevelCounts[level]++)] = i;
      }
      FWS_AlertListDirty = 1;
    }
    if (alert.level == kAlertLevelWarning) {
      FWS_WarningFlags |= alert.flags & kAlertWarningBits;
    } else {
      FWS_CautionFlags |= alert.flags & kAlertMasterCaution;
    }
    if (alert.message != nullptr) FWS_InsertMessage(alert.message, alert.level);
  }
}

// ---------------------------------------------------------------------------------------------
// Alert words restored from a saved state
// ---------------------------------------------------------------------------------------------

namespace {

// Records whose active word a block reader read, waiting for the settle after the load. A record
// noted twice is settled once; more records than the table holds are settled no more (logged).
constexpr int kRestoredCapacity = 128;
std::array<AlertRecord*, kRestoredCapacity> gRestored{};
int32_t gRestoredCount = 0;

// Takes a listed record out without a rebuild (the settle rebuilds once at its end).
void TakeOutListed(AlertRecord& alert, int32_t index) {
  alert.shown = 0;
  if (alert.annunciator != nullptr) *alert.annunciator = 0;
  if (alert.message != nullptr) FWS_CancelMessage(alert.message);
  TakeOut<AlertRecord>(FWS_ActiveAlerts, FWS_ActiveAlertCount, index);
}

}  // namespace

void FWS_NoteRestoredAlert(AlertRecord* alert) {
  if (alert == nullptr || alert->activeWord == nullptr) return;
  if (Find<AlertRecord>(gRestored, gRestoredCount, alert) >= 0) return;
  if (gRestoredCount >= kRestoredCapacity) {
    LOG_Printf("FWS: more than %d restored alert words, \"%S\" not settled", kRestoredCapacity, alert->text);
    return;
  }
  gRestored[static_cast<size_t>(gRestoredCount++)] = alert;
}

// Listing again is silent: the crew heard the alert before the state was saved.
void FWS_SettleRestoredAlerts() {
  for (int32_t i = 0; i < gRestoredCount; ++i) {
    AlertRecord& alert = *gRestored[static_cast<size_t>(i)];
    const int32_t index = Find<AlertRecord>(FWS_ActiveAlerts, FWS_ActiveAlertCount, &alert);
    const bool active = *alert.activeWord != 0;
    if (!active && index >= 0) TakeOutListed(alert, index);
    if (!active || index >= 0) continue;
    if (FWS_ActiveAlertCount >= kActiveAlertCapacity) {
      *alert.activeWord = 0;  // its module raises it again once there is room
      continue;
    }
    FWS_ActiveAlerts[static_cast<size_t>(FWS_ActiveAlertCount++)] = &alert;
    if (alert.annunciator != nullptr) *alert.annunciator = 1;
    alert.shown = PhaseAdmits(alert) ? 1 : 0;
  }
  gRestored.fill(nullptr);
  gRestoredCount = 0;
  FWS_RebuildAlerts(0);
}

// ---------------------------------------------------------------------------------------------
// Status texts and memos
// ---------------------------------------------------------------------------------------------

void FWS_AddStatusText(const char16_t* text) {
  if (text == nullptr) return;
  AppendText(FWS_StatusTexts, FWS_StatusTextCount, text);
  FWS_AlertListDirty = 1;
  FWS_StatusPageDirty = 1;
}

void FWS_RemoveStatusText(const char16_t* text) {
  if (!RemoveText(FWS_StatusTexts, FWS_StatusTextCount, text)) return;
  FWS_AlertListDirty = 1;
  FWS_StatusPageDirty = 1;
}

void FWS_AddMemo(const char16_t* text) {
  if (text == nullptr) return;
  AppendText(FWS_Memos, FWS_MemoCount, text);
  FWS_AlertListDirty = 1;
}

void FWS_RemoveMemo(const char16_t* text) {
  if (RemoveText(FWS_Memos, FWS_MemoCount, text)) FWS_AlertListDirty = 1;
}

// ---------------------------------------------------------------------------------------------
// Procedure messages
// ---------------------------------------------------------------------------------------------

void FWS_InsertMessage(MfduMessage* message, int32_t priority) {
  if (message == nullptr || FWS_MessageCount >= kMessageCapacity) return;
  message->priority = priority;
  // Every rebuild inserts the message of every shown alert again: the listed mark spares the
  // scan for those already listed.
  if (message->listed != 0) return;
  int32_t place = FWS_MessageCount;
  for (int32_t i = 0; i < FWS_MessageCount; ++i) {
    const MfduMessage* entry = FWS_Messages[static_cast<size_t>(i)];
    if (entry == message) return;
    if (entry->priority < priority) {
      place = i;
      break;
    }
  }
  for (int32_t i = place; i < FWS_MessageCount; ++i) {
    if (FWS_Messages[static_cast<size_t>(i)] == message) return;
  }
  auto first = FWS_Messages.begin() + place;
  std::move_backward(first, FWS_Messages.begin() + FWS_MessageCount, FWS_Messages.begin() + FWS_MessageCount + 1);
  *first = message;
  message->listed = 1;
  ++FWS_MessageCount;
  FWS_StatusPageDirty = 1;
  MFDS_SelectPage(kSelectStatusRequest, kSelectStatusOn);
  FWS_MessagePending = 1;
}

void FWS_RemoveMessage(MfduMessage* message) {
  int32_t index = message == nullptr ? -1 : Find<MfduMessage>(FWS_Messages, FWS_MessageCount, message);
  if (index < 0) return;
  if (message->progress != nullptr) *message->progress = 0;
  message->listed = 0;
  TakeOut<MfduMessage>(FWS_Messages, FWS_MessageCount, index);
  if (FWS_MessageCount == 0) FWS_MessagePending = 0;
  FWS_StatusPageDirty = 1;
}

void FWS_CancelMessage(MfduMessage* message) {
  if (message == nullptr || Find<MfduMessage>(FWS_Messages, FWS_MessageCount, message) < 0) return;
  message->priority = kMessagePriorityCancelled;
  FWS_StatusPageDirty = 1;
}

// ---------------------------------------------------------------------------------------------
// Master warning and caution push-buttons
// ---------------------------------------------------------------------------------------------

int32_t FWS_MasterWarningReset(MousePoint*, uint32_t) {
  FWS_WarningFlags = 0;
  for (int32_t i = 0; i < FWS_ActiveAlertCount; ++i) {
    AlertRecord& alert = *FWS_ActiveAlerts[static_cast<size_t>(i)];
    alert.flags &= ~kAlertMasterWarning;
    FWS_WarningFlags |= alert.flags & kAlertWarningBits;
  }
  return 1;
}

int32_t FWS_MasterCautionReset(MousePoint*, uint32_t) {
  FWS_CautionFlags = 0;
  for (int32_t i = 0; i < FWS_ActiveAlertCount; ++i) {
    FWS_ActiveAlerts[static_cast<size_t>(i)]->flags &= ~kAlertMasterCaution;
  }
  return 1;
}
