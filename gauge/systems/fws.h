// Flight warning system: the alert service every module posts to, and the warning module.
//
// Owns the FWS_* words. The lists, counts, flags and FWS_MessagePending are written only by the
// alert service's routines below; FWS_AlertListDirty and FWS_StatusPageDirty also by the
// multifunction displays, which clear them after drawing; FWS_FlightPhase, FWS_AudioInhibit and
// the module words below by the warning module (FWS_DoorsOpen and FWS_GearNotDownActive are
// words of the annunciator panel's array that this module alone writes); FWS_ChimePowered only
// by the electrical network.
// The alert records and texts in the lists stay their raising modules'.
//
// The alert service keeps what the crew must be told: alerts (single chime, double chime or
// master warning), status texts and procedure messages for the STATUS page and memos for the
// engine page. Modules own their records and texts; the lists hold pointers only and compare
// them by identity. A module raises or clears an alert, and adds or removes a text, only when
// the state it wants differs from what it last asked for (see systems/system_common.h).
#pragma once

#include <array>
#include <cstdint>

#include "platform/gauge_api.h"

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

// Flight-phase bits: FWS_FlightPhase holds exactly one, an alert's phaseMask those it may be
// shown in.
enum FlightPhaseBit : uint32_t {
  FWS_PHASE_BEFORE_START = 0x001,
  FWS_PHASE_ENGINES_RUNNING = 0x002,
  FWS_PHASE_TAKEOFF_POWER = 0x004,
  FWS_PHASE_TAKEOFF_ROLL_80KT = 0x008,
  FWS_PHASE_UP_TO_400FT = 0x010,
  FWS_PHASE_UP_TO_1000FT = 0x020,
  FWS_PHASE_ABOVE_1000FT = 0x040,
  FWS_PHASE_BELOW_1000FT = 0x080,
  FWS_PHASE_BELOW_400FT = 0x100,
  FWS_PHASE_LANDING_ROLL = 0x200,
  FWS_PHASE_BELOW_80KT_GROUND = 0x400,
  FWS_PHASE_ENGINE_SHUTDOWN = 0x800,
};

// Bits of AlertRecord::flags.
inline constexpr uint32_t kAlertEnginePage = 0x01;       // listed on the engine page's alert lines
inline constexpr uint32_t kAlertMasterCaution = 0x10;    // asks for the master caution
inline constexpr uint32_t kAlertMasterWarning = 0x20;    // asks for the master warning
inline constexpr uint32_t kAlertContinuousAural = 0x40;  // the warning aural goes on after a push
inline constexpr uint32_t kAlertWarningBits = kAlertMasterWarning | kAlertContinuousAural;

// Alert levels.
inline constexpr int32_t kAlertLevelCaution1 = 1;  // single chime
inline constexpr int32_t kAlertLevelCaution2 = 2;  // double chime, master caution
inline constexpr int32_t kAlertLevelWarning = 3;   // master warning, repetitive aural
inline constexpr int kAlertLevelCount = 3;

// A procedure shown on the STATUS page while its alert is active.
inline constexpr int kMessageLineCount = 12;
inline constexpr int32_t kMessagePriorityCancelled = 5;
struct MfduMessage {
  const char16_t* title;
  int32_t* progress;  // lines acknowledged on the STATUS page; 0 at each raise and removal
  int32_t lineCount;
  std::array<const char16_t*, kMessageLineCount> lines;
  int32_t priority;   // the alert's level when inserted; kMessagePriorityCancelled once cancelled
  int32_t listed = 0; // 1 while in FWS_Messages; kept by the alert service alone
};

// One alert, kept by the module that raises it.
struct AlertRecord {
  const char16_t* text;  // starts with one blank
  uint32_t phaseMask;    // FlightPhaseBit values the alert may be shown in
  int32_t shown;         // 1 while shown
  int32_t level;         // 1 to 3
  uint32_t flags;        // kAlert* bits
  MfduMessage* message;  // none, or the procedure for the STATUS page
  int32_t* annunciator;  // none, or an annunciator-panel word: 1 while active; chimes under audio inhibit
  int32_t* activeWord;   // none, or the raising module's word: 1 while active
};

// ---------------------------------------------------------------------------------------------
// Lists and words of the alert service
// ---------------------------------------------------------------------------------------------

inline constexpr int kActiveAlertCapacity = 64;
inline constexpr int kLevelListCapacity = 32;
inline constexpr int kMessageCapacity = 63;
inline constexpr int kStatusTextCapacity = 64;
inline constexpr int kMemoCapacity = 32;

// Raised alerts in raising order.
extern std::array<AlertRecord*, kActiveAlertCapacity> FWS_ActiveAlerts;
extern int32_t FWS_ActiveAlertCount;
// Per level 1 to 3 (index 0 to 2): indices into FWS_ActiveAlerts of the shown engine-page alerts.
extern std::array<std::array<int32_t, kLevelListCapacity>, kAlertLevelCount> FWS_LevelLists;
extern std::array<int32_t, kAlertLevelCount> FWS_LevelCounts;
// Procedure messages, highest priority first; equal priorities in insertion order.
extern std::array<MfduMessage*, kMessageCapacity> FWS_Messages;
extern int32_t FWS_MessageCount;
// Status texts and memos in adding order.
extern std::array<const char16_t*, kStatusTextCapacity> FWS_StatusTexts;
extern int32_t FWS_StatusTextCount;
extern std::array<const char16_t*, kMemoCapacity> FWS_Memos;
extern int32_t FWS_MemoCount;

// OR of the warning bits over shown level-3 alerts; of the caution bit over shown levels 1 and 2.
extern uint32_t FWS_WarningFlags;
extern uint32_t FWS_CautionFlags;
// 1 after a message was inserted, 0 once the message list is empty.
extern int32_t FWS_MessagePending;
// Redraw requests of the engine page's alert and memo area and of the STATUS page; the
// multifunction displays clear them after drawing.
extern int32_t FWS_AlertListDirty;
extern int32_t FWS_StatusPageDirty;

// The flight phase (one FlightPhaseBit, FWS_PHASE_BEFORE_START at start) and the audio-inhibit
// switch; the flight warning module moves them, the alert service reads them.
extern uint32_t FWS_FlightPhase;
extern int32_t FWS_AudioInhibit;
// 1 while an AC source is online: chimes sound only then. The electrical network sets it from
// ELEC_AcPowerOnline on every bus recompute.
extern int32_t FWS_ChimePowered;

// Sound ids of the chimes.
inline constexpr int32_t kSoundSingleChime = 0;
inline constexpr int32_t kSoundDoubleChime = 1;

// ---------------------------------------------------------------------------------------------
// Alert service
// ---------------------------------------------------------------------------------------------

// Activates an alert: listed, its words set, shown and chimed when the flight phase admits it.
// With 64 alerts active nothing changes (the alert stays inactive) and a line is logged.
void FWS_RaiseAlert(AlertRecord* alert);
// Deactivates an alert; its message is cancelled.
void FWS_ClearAlert(AlertRecord* alert);
// Deactivates an alert; its message is removed (removeMessage 1) or cancelled (0).
void FWS_ClearAlertEx(AlertRecord* alert, int32_t removeMessage);
// Recomputes the level lists and master requests; mode 1 also shows and chimes the alerts that
// the new flight phase admits (called on every phase change).
void FWS_RebuildAlerts(int32_t mode);

// Appends a text unless the list is full or there is no text; removes the first entry with
// that pointer.
void FWS_AddStatusText(const char16_t* text);
void FWS_RemoveStatusText(const char16_t* text);
void FWS_AddMemo(const char16_t* text);
void FWS_RemoveMemo(const char16_t* text);

// Inserts a procedure by priority unless it is listed; selects the STATUS page.
void FWS_InsertMessage(MfduMessage* message, int32_t priority);
void FWS_RemoveMessage(MfduMessage* message);
// Marks a listed procedure cancelled where it stands.
void FWS_CancelMessage(MfduMessage* message);

// The master warning and master caution push-buttons (XML commands 56 and 55).
int32_t FWS_MasterWarningReset(MousePoint* point, uint32_t mouseFlags);
int32_t FWS_MasterCautionReset(MousePoint* point, uint32_t mouseFlags);

// Words of a saved block that name alerts: a block reader hands the service each record whose
// active word it read (SYS_AlertWordField); after the whole state is loaded the service
// settles them against its list: a record read active but not listed is listed again silently
// (shown when the phase admits it, no chime), a listed record read inactive is taken out. One
// rebuild then recomputes the master requests from what is listed.
void FWS_NoteRestoredAlert(AlertRecord* alert);
void FWS_SettleRestoredAlerts();

// ---------------------------------------------------------------------------------------------
// Flight warning module
// ---------------------------------------------------------------------------------------------

// Updates the shut-down phase lasts before the system returns to FWS_PHASE_BEFORE_START.
inline constexpr int32_t kFwsShutdownUpdates = 5400;
// Updates " T-O CONFIG NORM" stays listed after the test button, and the take-off configuration
// alerts the test raised stay after it.
inline constexpr int32_t kFwsTakeoffNormUpdates = 540;
inline constexpr int32_t kFwsTakeoffHoldUpdates = 300;

// Updates left in the shut-down phase.
extern int32_t FWS_ShutdownTimer;
// The audio-inhibit guard (1 open); the switch itself is FWS_AudioInhibit above.
extern int32_t FWS_AudioInhibitGuard;
// The passenger signs: seat belts 0/1, no smoking 0 off, 1 auto, 2 on.
extern int32_t FWS_SeatBeltSign;
extern int32_t FWS_NoSmokingSign;
// The doors, 1 open: bit 0 passenger, bit 1 forward cargo, bit 2 aft cargo, bit 3 centre cargo.
enum FwsDoorBit : int32_t {
  FWS_DOOR_PAX = 0x1,
  FWS_DOOR_CARGO_FWD = 0x2,
  FWS_DOOR_CARGO_AFT = 0x4,
  FWS_DOOR_CARGO_CENTER = 0x8,
};
extern int32_t FWS_DoorBits;
// 1 while a door's status text is listed, and while a " LG NOT DOWN" alert is active: words of
// the annunciator panel's array (SAP_AnnunciatorWords rows 12 and 18), not copies.
extern int32_t& FWS_DoorsOpen;
extern int32_t& FWS_GearNotDownActive;
// The take-off configuration test: the memo's listed flag and its updates left, and the updates
// the test's alerts are held after it.
extern int32_t FWS_TakeoffNormMemoShown;
extern int32_t FWS_TakeoffNormMemoTimer;
extern int32_t FWS_TakeoffCheckHold;
// 1 while neither AC source feeds the right MDU: " R MDU INOP" is then left as it stands.
extern int32_t FWS_MduUnpowered;
// Active word of " R MDU INOP".
extern int32_t FWS_MduInopActive;

// The id of the named variable "Main_Door_Left" (the left passenger door, 0 closed), registered
// at this module's install; the electrical network reads the door through it.
extern int32_t FWS_MainDoorLeftVar;

// The module callback: every panel-service message the MASTER gauge forwards.
int32_t FWS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t extra);

// Saved panel state: write and read this module's block, field by field, in the file's order.
struct PanelStateFile;
void FWS_SaveState(PanelStateFile& file);
void FWS_LoadState(PanelStateFile& file);

// Raises or clears " R MDU INOP" from AC bus 2; sets FWS_MduUnpowered without any AC source.
// Run after every bus recompute, by the fire handles and after a saved state is loaded.
void FWS_UpdateMduInopAlert();

// The take-off configuration check: raises or clears the take-off configuration alerts while
// on the ground with take-off thrust set (or with `test` 1, the test button). Returns 1 when a
// condition holds.
int32_t FWS_CheckTakeoffConfig(int32_t test);

// Mouse commands, each returning 1.
int32_t FWS_ToggleDoorLeft(MousePoint* point, uint32_t mouseFlags);       // 249
int32_t FWS_ToggleCargoFwd(MousePoint* point, uint32_t mouseFlags);       // 250
int32_t FWS_ToggleCargoCenter(MousePoint* point, uint32_t mouseFlags);    // 251
int32_t FWS_ToggleCargoAft(MousePoint* point, uint32_t mouseFlags);       // 252
int32_t FWS_SeatBeltSwitch(MousePoint* point, uint32_t mouseFlags);       // 263
int32_t FWS_NoSmokingSwitch(MousePoint* point, uint32_t mouseFlags);      // 264
int32_t FWS_TakeoffConfigTest(MousePoint* point, uint32_t mouseFlags);    // 373
int32_t FWS_AudioInhibitSwitch(MousePoint* point, uint32_t mouseFlags);   // 399
