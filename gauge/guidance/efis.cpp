/*
 * EFIS control panel.
 *
 * The captain's EFIS control panel sets what the two display units show:
 *
 *   ND mode (plan, map, arc, rose) and range     29, 31 range; 32, 33 mode
 *   APP/VOR selection                            34
 *   map options CSTR, WPT, STA, ARPT, TFC        35 to 39; 30 the momentary traffic button
 *   minimums: selector and knob                  40, 43 selector; 41, 42 knob
 *   display brightness of the upper and lower    44 to 47
 *   unit, weather-radar brightness               27, 28
 *
 * The minimums selector chooses what the knob sets and the panel's four-digit window shows: the
 * decision height (DH, 0 to 600 ft), the minimum descent altitude (MDA, 0 to 8190 ft) or the
 * flight-path angle target (-9.9 to 9.9 degrees, with the decimal point lit). The window, the
 * option lights and the APP/VOR lights are dark while the panel's bus is unpowered: the avionics
 * bus, or AC bus 2 on the first officer's seat.
 *
 * Every change tells the display units what to redraw through their setters, and a change of the
 * ND mode or of the APP/VOR selection hands the VOR receivers to the FMS or back to their knobs:
 * with VOR selected in a navigation mode (arc or rose) the pilot tunes the VOR receivers himself
 * and the navigation source is a raw one (EFIS_NavSourceFlags bit 0 clear). While a panel link
 * exchanges, each seat tunes its own receiver and follows the linked seat's panel for the other.
 *
 * The module's block of the saved state is 5 bytes kept as read followed by the panel's 68-byte
 * record, every field in the order of efis.h: 73 bytes.
 */
#include "guidance/efis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "core/fs.h"
#include "core/ic.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "display/du.h"
#include "display/wxr.h"
#include "guidance/afcas.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

int8_t EFIS_NdMode = 1;
int8_t EFIS_RangeIndex = 3;
int32_t EFIS_AppVorSelect = 1;
int32_t EFIS_TrafficButtonHeld = 0;
uint8_t EFIS_MinimumsSelector = EFIS_MIN_DH;
int32_t EFIS_DecisionHeight = 0;
int32_t EFIS_MdaValue = 0;
float EFIS_FpaTarget = -3.0f;
uint8_t EFIS_BrightnessUpper = 120;
uint8_t EFIS_BrightnessLower = 120;
int8_t EFIS_WxrBrightness = 0;
int32_t EFIS_CstrOption = 0;
int32_t EFIS_WptOption = 0;
int32_t EFIS_StaOption = 0;
int32_t EFIS_ArptOption = 0;
int32_t EFIS_TrafficOption = 0;
std::array<char16_t, kEfisDhTextChars> EFIS_DhText = {u'0'};
std::array<char16_t, kEfisMdaTextChars> EFIS_MdaText = {u'0'};
int32_t EFIS_NavSourceFlags = kEfisNavSourceFmsBit;
EfisPanelState EFIS_PeerPanelState{};

namespace {

constexpr const char* kModule = "EFIS";
constexpr int32_t kSoundRotary = 47;
// The MASTER parameter character that puts this panel on the first officer's seat.
constexpr size_t kSeatOption = 2;

// The knobs' steps: a left click the first, any other click the second.
struct KnobSteps {
  int32_t fine;
  int32_t coarse;
};
constexpr KnobSteps kBrightnessSteps = {5, 20};
constexpr KnobSteps kDecisionHeightSteps = {1, 10};  // ft
constexpr KnobSteps kMdaSteps = {10, 100};           // ft
constexpr int32_t kBrightnessMax = 255;
// The weather-radar knob rises only from at most 120 (fine) or 105 (coarse): never past 125.
constexpr int8_t kWxrFineRiseFrom = 120;
constexpr int8_t kWxrCoarseRiseFrom = 105;
// ND modes from which VOR selected means raw VOR navigation (arc and rose).
constexpr int8_t kFirstNavigationMode = 2;
// The display digits.
constexpr double kDigitBlank = 254.0;

enum EfisVar : int {
  VAR_DH_DISP = 0,  // four digits
  VAR_DH_DP = VAR_DH_DISP + 4,
  VAR_DH_MODE,
  VAR_CSTR_LIGHT,
  VAR_WPT_LIGHT,
  VAR_STA_LIGHT,
  VAR_ARPT_LIGHT,
  VAR_TFC_LIGHT,
  VAR_VOR_LIGHT,
  VAR_APP_LIGHT,
  VAR_APPVOR_PRESSED,
  VAR_MODE_SEL,
  VAR_RANGE_SEL,
  VAR_DH_SEL,
  VAR_COUNT
};

constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "EFIS_DH_Disp_1",      "EFIS_DH_Disp_2",        "EFIS_DH_Disp_3",        "EFIS_DH_Disp_4",
    "EFIS_DH_Disp_DP",     "EFIS_DH_DispMode",      "EFIS_CSTR_Light",       "EFIS_WPT_Light",
    "EFIS_STA_Light",      "EFIS_ARPT_Light",       "EFIS_TFC_Light",        "EFIS_APPVOR_VOR_Light",
    "EFIS_APPVOR_APP_Light", "EFIS_APPVOR_pressed", "EFIS_Mode_Sel",         "EFIS_Range_Sel",
    "EFIS_DH_Sel",
};

std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

// What the minimums window shows (the "EFIS_DH_DispMode" values).
constexpr double kWindowShowsPathAngle = 0.0;
constexpr double kWindowShowsDh = 1.0;
constexpr double kWindowShowsMda = 2.0;

// The map options in button order, with their lights.
struct MapOption {
  int32_t* option;
  EfisVar light;
};
const std::array<MapOption, 5> kMapOptions = {{
    {&EFIS_CstrOption, VAR_CSTR_LIGHT},
    {&EFIS_WptOption, VAR_WPT_LIGHT},
    {&EFIS_StaOption, VAR_STA_LIGHT},
    {&EFIS_ArptOption, VAR_ARPT_LIGHT},
    {&EFIS_TrafficOption, VAR_TFC_LIGHT},
}};

// The record's reserved word and the 5 bytes before the record, kept as read.
int32_t gReservedWord = 0;
std::array<uint8_t, 5> gUnusedBytes{};

// 1 on the first officer's seat; read at install.
bool gSide2Seat = false;

void Publish(EfisVar var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

bool LeftClick(uint32_t mouseFlags) { return (mouseFlags & MOUSE_LEFTSINGLE) != 0; }

int32_t Step(const KnobSteps& steps, uint32_t mouseFlags) { return LeftClick(mouseFlags) ? steps.fine : steps.coarse; }

// The flight-path angle target in whole tenths of a degree.
int32_t FpaTenths() { return static_cast<int32_t>(std::lround(EFIS_FpaTarget * 10.0)); }

// "%d" of a value into a zero-terminated wide text.
void FormatNumber(std::span<char16_t> text, int32_t value) {
  char formatted[16];
  std::snprintf(formatted, sizeof(formatted), "%d", value);
  std::fill(text.begin(), text.end(), u'\0');
  for (size_t i = 0; i + 1 < text.size() && formatted[i] != '\0'; ++i) text[i] = static_cast<char16_t>(formatted[i]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

// A byte field whose loaded value must lie within lowest..highest.
template <typename Byte>
void ByteField(PanelStateFile& file, Byte& value, int32_t lowest, int32_t highest, const char* field) {
  Byte loaded = value;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  if (loaded < lowest || loaded > highest) {
    LOG_Printf("%s: saved %s %d out of range %d to %d, kept %d", kModule, field, loaded, lowest, highest, value);
    file.rejected = true;
    return;
  }
  value = loaded;
}

// The MDA: a multiple of 10 within 0 to 8190.
void MdaField(PanelStateFile& file) {
  int32_t loaded = EFIS_MdaValue;
  STATE_CheckedField(file, loaded, 0, kEfisMdaMax, kModule, "MDA");
  if (!file.reading || loaded % kMdaSteps.fine == 0) {
    EFIS_MdaValue = loaded;
    return;
  }
  LOG_Printf("%s: saved MDA %d is not in steps of %d, kept %d", kModule, loaded, kMdaSteps.fine, EFIS_MdaValue);
  file.rejected = true;
}

// The flight-path angle target: a finite number of tenths within -9.9 to 9.9.
void FpaField(PanelStateFile& file) {
  float loaded = EFIS_FpaTarget;
  STATE_Field(file, loaded);
  if (!file.reading || file.overrun) return;
  constexpr double kTolerance = 1e-3;  // tenths
  double tenths = static_cast<double>(loaded) * 10.0;
  if (!std::isfinite(tenths) || std::fabs(tenths) > kEfisFpaTenthsMax + kTolerance ||
      std::fabs(tenths - std::nearbyint(tenths)) > kTolerance) {
    LOG_Printf("%s: saved flight-path angle %g is not a target, kept %g", kModule, loaded, EFIS_FpaTarget);
    file.rejected = true;
    return;
  }
  EFIS_FpaTarget = loaded;
}

// A "%d" text of the record: at least one digit, then zeros to the end (so always terminated).
template <size_t N>
void NumberTextField(PanelStateFile& file, std::array<char16_t, N>& text, const char* field) {
  std::array<char16_t, N> loaded = text;
  for (char16_t& unit : loaded) {
    uint16_t raw = unit;
    STATE_Field(file, raw);
    unit = raw;
  }
  if (!file.reading || file.overrun) return;
  size_t digits = 0;
  while (digits < N && loaded[digits] >= u'0' && loaded[digits] <= u'9') ++digits;
  bool zerosAfter = std::all_of(loaded.begin() + static_cast<ptrdiff_t>(digits), loaded.end(),
                                [](char16_t unit) { return unit == u'\0'; });
  if (digits == 0 || digits == N || !zerosAfter) {
    LOG_Printf("%s: saved %s is not a number text", kModule, field);
    file.rejected = true;
    return;
  }
  text = loaded;
}

void Flag(PanelStateFile& file, int32_t& word, const char* field) {
  STATE_CheckedField(file, word, 0, 1, kModule, field);
}

// The block's one field list: the unused bytes, then the panel's record.
void EfisBlock(PanelStateFile& file) {
  STATE_Bytes(file, gUnusedBytes.data(), gUnusedBytes.size());
  ByteField(file, EFIS_NdMode, 0, kEfisNdModeLast, "ND mode");
  ByteField(file, EFIS_RangeIndex, 0, kEfisRangeIndexLast, "range index");
  Flag(file, EFIS_AppVorSelect, "APP/VOR selection");
  Flag(file, EFIS_TrafficButtonHeld, "traffic button");
  ByteField(file, EFIS_MinimumsSelector, EFIS_MIN_PATH_ANGLE, EFIS_MIN_DH, "minimums selector");
  STATE_CheckedField(file, EFIS_DecisionHeight, 0, kEfisDecisionHeightMax, kModule, "decision height");
  MdaField(file);
  FpaField(file);
  STATE_Field(file, gReservedWord);
  STATE_Field(file, EFIS_BrightnessUpper);
  STATE_Field(file, EFIS_BrightnessLower);
  ByteField(file, EFIS_WxrBrightness, 0, kEfisWxrBrightnessMax, "weather-radar brightness");
  Flag(file, EFIS_CstrOption, "CSTR option");
  Flag(file, EFIS_WptOption, "WPT option");
  Flag(file, EFIS_StaOption, "STA option");
  Flag(file, EFIS_ArptOption, "ARPT option");
  Flag(file, EFIS_TrafficOption, "TFC option");
  NumberTextField(file, EFIS_DhText, "DH text");
  NumberTextField(file, EFIS_MdaText, "MDA text");
}

}  // namespace

void EFIS_SaveState(PanelStateFile& file) { EfisBlock(file); }
void EFIS_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, EfisBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Panel variables and VOR tuning
// ---------------------------------------------------------------------------------------------

namespace {

bool PanelPowered() { return (gSide2Seat ? ELEC_AcBus2Powered : ELEC_BusAvionics2) != 0; }

std::array<int32_t, 4> DigitIds() {
  std::array<int32_t, 4> ids{};
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = gVarIds[VAR_DH_DISP + i];
  return ids;
}

// The minimums window: its mode, decimal point and four digits for the selector.
void PublishMinimums(int32_t minimumsSelector) {
  char digits[16] = "    ";
  switch (minimumsSelector) {
    case EFIS_MIN_DH:
      std::snprintf(digits, sizeof(digits), "%4d", EFIS_DecisionHeight);
      digits[0] = ' ';  // the first window stays blank
      Publish(VAR_DH_MODE, kWindowShowsDh);
      Publish(VAR_DH_DP, 0.0);
      break;
    case EFIS_MIN_MDA:
      std::snprintf(digits, sizeof(digits), "%4d", EFIS_MdaValue);
      Publish(VAR_DH_MODE, kWindowShowsMda);
      Publish(VAR_DH_DP, 0.0);
      break;
    case EFIS_MIN_PATH_ANGLE: {
      int32_t tenths = FpaTenths();
      std::snprintf(digits, sizeof(digits), "  %02d", std::abs(tenths) % 100);
      if (tenths < 0) digits[1] = '-';
      Publish(VAR_DH_MODE, kWindowShowsPathAngle);
      Publish(VAR_DH_DP, 1.0);
      break;
    }
    default: return;
  }
  ELEC_PublishDigits(DigitIds(), digits);
}

// The option lights and the APP/VOR lights: APP lit with APP selected, VOR lit with VOR selected
// in a navigation mode, neither with VOR in plan or map.
void PublishLights() {
  for (const MapOption& option : kMapOptions) SYS_PublishFlag(gVarIds[option.light], *option.option != 0);
  Publish(VAR_APPVOR_PRESSED, EFIS_AppVorSelect);
  bool app = EFIS_AppVorSelect == 0;
  Publish(VAR_APP_LIGHT, app ? 1.0 : 0.0);
  Publish(VAR_VOR_LIGHT, !app && EFIS_NdMode >= kFirstNavigationMode ? 1.0 : 0.0);
}

void PublishDark() {
  for (const MapOption& option : kMapOptions) Publish(option.light, 0.0);
  Publish(VAR_APP_LIGHT, 0.0);
  Publish(VAR_VOR_LIGHT, 0.0);
  Publish(VAR_DH_DP, 0.0);
  for (int32_t id : DigitIds()) FS_SetNamedVar(id, kDigitBlank);
}

// VOR selected in a navigation mode: the pilot tunes the VOR receivers himself.
bool RawVorNavigation(int32_t appVorSelect, int8_t ndMode) {
  return appVorSelect == 1 && ndMode >= kFirstNavigationMode;
}

bool Linked() { return IC_GetState() >= IC_STATE_EXCHANGING; }

// The seat's own VOR receiver: VOR 2 on the first officer's seat.
int32_t OwnReceiver() { return gSide2Seat ? 1 : 0; }

// Hands the VOR receivers to the FMS or to their knobs after the panel's selection: both, or
// only the seat's own while a panel link exchanges. Raw VOR navigation also clears the
// navigation-source bit and redraws the mode annunciations.
void UpdateVorTuning() {
  bool raw = RawVorNavigation(EFIS_AppVorSelect, EFIS_NdMode);
  if (raw) {
    EFIS_NavSourceFlags &= ~kEfisNavSourceFmsBit;
  } else {
    EFIS_NavSourceFlags |= kEfisNavSourceFmsBit;
  }
  int32_t fms = raw ? 0 : 1;
  if (Linked()) {
    VOR_SetFmsAutotune(OwnReceiver(), fms);
  } else {
    for (int32_t receiver = 0; receiver < kVorTunableCount; ++receiver) VOR_SetFmsAutotune(receiver, fms);
  }
  if (raw) AFCAS_MarkFmaChanged();
}

// The other seat's receiver follows the linked seat's panel.
void FollowPeerPanel() {
  bool raw = RawVorNavigation(EFIS_PeerPanelState.appVorSelect, EFIS_PeerPanelState.ndMode);
  VOR_SetFmsAutotune(1 - OwnReceiver(), raw ? 0 : 1);
}

void PublishPanel() { EFIS_PublishPanel(EFIS_MinimumsSelector); }

}  // namespace

void EFIS_PublishPanel(int32_t minimumsSelector) {
  if (!PanelPowered()) {
    PublishDark();
    return;
  }
  PublishMinimums(minimumsSelector);
  PublishLights();
}

void EFIS_InitDhStrings() {
  FormatNumber(EFIS_DhText, EFIS_DecisionHeight);
  FormatNumber(EFIS_MdaText, EFIS_MdaValue);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

namespace {

// What install ends with and a state load asks for.
void Republish() {
  UpdateVorTuning();
  EFIS_InitDhStrings();
  Publish(VAR_MODE_SEL, EFIS_NdMode);
  Publish(VAR_RANGE_SEL, EFIS_RangeIndex);
  Publish(VAR_DH_SEL, EFIS_MinimumsSelector);
  PublishPanel();
}

void OnInstall(const GaugeHeader* gauge) {
  LOG_Write("EFIS install...");
  gSide2Seat = FS_GaugeParameterChar(gauge, kSeatOption) == '1';
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  Republish();
}

}  // namespace

int32_t EFIS_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(gauge); break;
    case PANEL_SERVICE_PRE_UPDATE:
      if (Linked()) FollowPeerPanel();
      break;
    case PANEL_SERVICE_STATE_LOADED: Republish(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

namespace {

// Moves a selector byte by one within 0..last; the rotary click sounds only when it moved.
template <typename Byte>
bool StepSelector(Byte& selector, int32_t direction, int32_t last) {
  int32_t next = selector + direction;
  if (next < 0 || next > last) return false;
  selector = static_cast<Byte>(next);
  SND_Play(kSoundRotary, 0);
  return true;
}

int32_t StepRange(int32_t direction) {
  StepSelector(EFIS_RangeIndex, direction, kEfisRangeIndexLast);
  ND_RequestFullRedraw();
  WXR_SetRange(EFIS_RangeIndex);
  ND_InvalidateMap();
  Publish(VAR_RANGE_SEL, EFIS_RangeIndex);
  return 1;
}

int32_t StepMode(int32_t direction) {
  StepSelector(EFIS_NdMode, direction, kEfisNdModeLast);
  ND_RequestFullRedraw();
  UpdateVorTuning();
  PublishPanel();
  Publish(VAR_MODE_SEL, EFIS_NdMode);
  return 1;
}

int32_t StepMinimumsSelector(int32_t direction) {
  StepSelector(EFIS_MinimumsSelector, direction, EFIS_MIN_DH);
  PublishPanel();
  Publish(VAR_DH_SEL, EFIS_MinimumsSelector);
  return 1;
}

// One knob step of a whole value within 0..highest: down only from the step up; up with the fine
// step only while below the highest value, with the coarse step only while below the highest
// value less that step (so only the fine step reaches the top).
void StepValue(int32_t& value, int32_t direction, const KnobSteps& steps, uint32_t mouseFlags, int32_t highest) {
  int32_t step = Step(steps, mouseFlags);
  int32_t risesBelow = LeftClick(mouseFlags) ? highest : highest - steps.coarse;
  if (direction < 0 && value >= step) value -= step;
  if (direction > 0 && value < risesBelow) value += step;
}

// The minimums knob sets what the selector chooses.
int32_t StepMinimums(int32_t direction, uint32_t mouseFlags) {
  switch (EFIS_MinimumsSelector) {
    case EFIS_MIN_DH:
      StepValue(EFIS_DecisionHeight, direction, kDecisionHeightSteps, mouseFlags, kEfisDecisionHeightMax);
      FormatNumber(EFIS_DhText, EFIS_DecisionHeight);
      PFD_InvalidateMinimums();
      break;
    case EFIS_MIN_MDA:
      StepValue(EFIS_MdaValue, direction, kMdaSteps, mouseFlags, kEfisMdaMax);
      FormatNumber(EFIS_MdaText, EFIS_MdaValue);
      PFD_InvalidateMinimums();
      break;
    default: {
      // The path angle moves a tenth while it is inside the open range.
      int32_t tenths = FpaTenths();
      if ((direction < 0 && tenths > -kEfisFpaTenthsMax) || (direction > 0 && tenths < kEfisFpaTenthsMax)) {
        EFIS_FpaTarget = static_cast<float>((tenths + direction) / 10.0);
      }
      PFD_InvalidateAttitude();
      break;
    }
  }
  PublishPanel();
  return 1;
}

// A display brightness knob: the byte steps, then goes to the display its unit shows (the upper
// unit shows the PFD unless the source selection swapped the units).
int32_t StepBrightness(uint8_t& brightness, bool upperUnit, int32_t direction, uint32_t mouseFlags) {
  int32_t step = Step(kBrightnessSteps, mouseFlags);
  if (direction < 0 && brightness >= step) brightness = static_cast<uint8_t>(brightness - step);
  if (direction > 0 && brightness + step <= kBrightnessMax) brightness = static_cast<uint8_t>(brightness + step);
  bool showsPfd = upperUnit == (SRCSEL_TransferFlag == 0);
  if (showsPfd) {
    PFD_SetBrightness(brightness);
  } else {
    ND_SetBrightness(brightness);
  }
  ND_RequestWeatherRedraw();
  return 1;
}

int32_t WxrBrightness() {
  WXR_SetBrightness(EFIS_WxrBrightness);
  ND_RequestWeatherRedraw();
  return 1;
}

int32_t ToggleOption(int32_t& option) {
  SYS_Toggle(option);
  PublishPanel();
  return 1;
}

}  // namespace

int32_t EFIS_WxrBrightnessDown(MousePoint*, uint32_t mouseFlags) {
  int32_t step = Step(kBrightnessSteps, mouseFlags);
  if (EFIS_WxrBrightness > 0) EFIS_WxrBrightness = static_cast<int8_t>(std::max(0, EFIS_WxrBrightness - step));
  return WxrBrightness();
}

int32_t EFIS_WxrBrightnessUp(MousePoint*, uint32_t mouseFlags) {
  bool fine = LeftClick(mouseFlags);
  int8_t risesFrom = fine ? kWxrFineRiseFrom : kWxrCoarseRiseFrom;
  if (EFIS_WxrBrightness <= risesFrom) {
    EFIS_WxrBrightness = static_cast<int8_t>(EFIS_WxrBrightness + Step(kBrightnessSteps, mouseFlags));
  }
  return WxrBrightness();
}

int32_t EFIS_RangeDown(MousePoint*, uint32_t) { return StepRange(-1); }

int32_t EFIS_TrafficButton(MousePoint*, uint32_t mouseFlags) {
  if ((mouseFlags & MOUSE_LEFTSINGLE) != 0) EFIS_TrafficButtonHeld = 1;
  if ((mouseFlags & MOUSE_LEFTRELEASE) != 0) EFIS_TrafficButtonHeld = 0;
  return 1;
}

int32_t EFIS_RangeUp(MousePoint*, uint32_t) {
  StepRange(1);
  PublishPanel();
  return 1;
}

int32_t EFIS_ModeDown(MousePoint*, uint32_t) { return StepMode(-1); }
int32_t EFIS_ModeUp(MousePoint*, uint32_t) { return StepMode(1); }

int32_t EFIS_AppVorButton(MousePoint*, uint32_t) {
  SYS_Toggle(EFIS_AppVorSelect);
  PFD_InvalidateLocalizer();
  ND_InvalidateCourse();
  PFD_InvalidateAttitude();
  ND_SelectNavSource();
  UpdateVorTuning();
  PublishPanel();
  return 1;
}

int32_t EFIS_CstrButton(MousePoint*, uint32_t) { return ToggleOption(EFIS_CstrOption); }
int32_t EFIS_WptButton(MousePoint*, uint32_t) { return ToggleOption(EFIS_WptOption); }
int32_t EFIS_StaButton(MousePoint*, uint32_t) { return ToggleOption(EFIS_StaOption); }
int32_t EFIS_ArptButton(MousePoint*, uint32_t) { return ToggleOption(EFIS_ArptOption); }
int32_t EFIS_TfcButton(MousePoint*, uint32_t) { return ToggleOption(EFIS_TrafficOption); }

int32_t EFIS_MinimumsSelectorDown(MousePoint*, uint32_t) { return StepMinimumsSelector(-1); }
int32_t EFIS_MinimumsDecrease(MousePoint*, uint32_t mouseFlags) { return StepMinimums(-1, mouseFlags); }
int32_t EFIS_MinimumsIncrease(MousePoint*, uint32_t mouseFlags) { return StepMinimums(1, mouseFlags); }
int32_t EFIS_MinimumsSelectorUp(MousePoint*, uint32_t) { return StepMinimumsSelector(1); }

int32_t EFIS_LowerBrightnessDown(MousePoint*, uint32_t mouseFlags) {
  return StepBrightness(EFIS_BrightnessLower, false, -1, mouseFlags);
}
int32_t EFIS_UpperBrightnessDown(MousePoint*, uint32_t mouseFlags) {
  return StepBrightness(EFIS_BrightnessUpper, true, -1, mouseFlags);
}
int32_t EFIS_UpperBrightnessUp(MousePoint*, uint32_t mouseFlags) {
  return StepBrightness(EFIS_BrightnessUpper, true, 1, mouseFlags);
}
int32_t EFIS_LowerBrightnessUp(MousePoint*, uint32_t mouseFlags) {
  return StepBrightness(EFIS_BrightnessLower, false, 1, mouseFlags);
}
