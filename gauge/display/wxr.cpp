/*
 * The weather radar module: its controls, colours and picture.
 *
 * The radar draws a 240 x 120 half-disc picture, heading up with the aircraft at the middle of
 * the bottom edge, into an off-screen image of its own (WXR_PictureRef while it runs), one
 * antenna ray per update (wxr_sweep.cpp), from the weather the station scan gathers
 * (wxr_scan.cpp) and the database read at module start (wxr_db.cpp). The navigation display lays
 * the picture under its map; the MFDU shows it as system page 4.
 *
 * It runs while AC power is on line, the brightness (on a linked seat exchanging frames, the sum
 * of both seats' brightness) is not 0 and the database is loaded. Mode 4 draws the test pattern
 * on every update. The radar panel's tilt, gain, mode and ground-clutter switch are XML commands
 * 326 to 332; the EFIS panel sets range and brightness. With the radar running while the flight
 * controls are locked, " WXR NOT OFF" is raised.
 *
 * Colours follow the brightness a (0 to 125): green (0, a, 0), yellow (a, a, 0), red (a, 0, 0),
 * magenta (a, 0, a), blue (0, 0, a). Table A colours the weather returns 0 to 7 (0 black), table
 * B the terrain legend and the weather return 8.
 */
#include "display/wxr.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/fs.h"
#include "core/ic_link.h"
#include "core/log.h"
#include "core/sound.h"
#include "display/du.h"
#include "guidance/efis.h"
#include "platform/gfx/graphics.h"
#include "systems/elec.h"
#include "systems/fws.h"
#include "systems/gpws.h"
#include "systems/hydr.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

std::vector<WxrStationSlot> WXR_Stations;
std::vector<WxrBand> WXR_Bands;
os::FileImage WXR_Cells;
os::FileImage WXR_TerrainRecords;
std::array<std::array<uint8_t, kWxrTileBytes>, kWxrTileCount> WXR_CloudTiles{};
int32_t WXR_DatabaseFailed = 1;
std::array<float, 91> WXR_SineTable{};

int32_t WXR_ScanState = 0;
int32_t WXR_ScanStart = 0;
WxrSearchWindow WXR_Window{};
std::array<int32_t, kWxrStationListCapacity> WXR_StationList{};
int32_t WXR_StationCount = 0;
WxrWeatherRequest WXR_WeatherRequest{};
WxrWeatherRequest WXR_WeatherReply{};
std::array<uint8_t, kWxrLayerBlockBytes> WXR_WeatherBlock{};
int32_t WXR_RequestIndex = 0;
int32_t WXR_RequestWait = 0;
int32_t WXR_RequestReload = 1;

int32_t WXR_Brightness = 0;
int32_t WXR_RangeCells = 36;
int32_t WXR_RangeSubdivision = 3;
int32_t WXR_Mode = 0;
float WXR_Tilt = 0.0f;
float WXR_BeamSinLow = static_cast<float>(std::sin(-1.75 * 2.0 * 3.141529 / 360.0));
float WXR_BeamSinHigh = static_cast<float>(std::sin(1.75 * 2.0 * 3.141529 / 360.0));
int32_t WXR_Gain = 0;
int32_t WXR_Gcs = 0;
int32_t WXR_TerrainMode = 0;
int32_t WXR_TerrainNear = 0;
int32_t WXR_TerrainMin = 0;
int32_t WXR_TerrainMax = 0;
gfx::Bitmap* WXR_PictureRef = nullptr;
std::array<uint32_t, 8> WXR_ColourTableA{};
std::array<uint32_t, 8> WXR_ColourTableB{};
int32_t WXR_NotOffActive = 0;
const std::array<const char16_t*, 5> WXR_ModeNames = {u"WX  ", u"WX/T", u"WX  ", u"MAP ", u"TEST"};

int32_t WXR_SweepState = 0;
int32_t WXR_RayIndex = 0;
std::array<WxrRayEnd, kWxrRaysPerSweep> WXR_RayEnds{};
int32_t WXR_SweepReverse = 0;

// The picture's drawing objects, shared with the sweep.
namespace wxr_detail {
std::unique_ptr<gfx::Bitmap> gImage;
std::unique_ptr<gfx::Graphics> gGraphics;
std::unique_ptr<gfx::SolidBrush> gBrush;
std::unique_ptr<gfx::Font> gFont;
std::array<std::unique_ptr<gfx::HatchBrush>, 8> gHatch;  // 1 to 7; 0 unused
}  // namespace wxr_detail

using namespace wxr_detail;

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr int32_t kInitialTableBrightness = 126;
constexpr double kBeamHalfWidthDeg = 1.75;
constexpr double kHostPi = 3.141529;  // the host sine's own pi
constexpr float kTiltLimit = 15.0f;
constexpr int32_t kGainLowest = -5;
constexpr int32_t kGainHighest = 3;
constexpr int32_t kSoundModeKnob = 47;
constexpr int32_t kSoundGcsSwitch = 48;
constexpr double kFontSize = 120 * 29 / 286;  // 12 world units

struct RangeStep {
  int32_t cells;
  int32_t subdivision;
};
constexpr std::array<RangeStep, 7> kRangeTable = {{{9, 6}, {4, 6}, {4, 6}, {9, 6}, {18, 3}, {35, 2}, {70, 1}}};

// Terrain hatch brushes 1 to 7: style and table-B-or-own colour.
struct HatchSpec {
  gfx::HatchStyle style;
  int colour;  // 0 green, 1 yellow, 2 red, 3 blue
};
constexpr std::array<HatchSpec, 7> kHatchSpecs = {{{gfx::HatchStyle::SmallConfetti, 0},
                                                   {gfx::HatchStyle::SmallCheckerBoard, 0},
                                                   {gfx::HatchStyle::Percent90, 0},
                                                   {gfx::HatchStyle::SmallCheckerBoard, 1},
                                                   {gfx::HatchStyle::Percent80, 1},
                                                   {gfx::HatchStyle::Percent80, 2},
                                                   {gfx::HatchStyle::SmallConfetti, 3}}};

enum Var { VAR_GAIN = 0, VAR_TILT, VAR_GCS, VAR_MODE, VAR_COUNT };
constexpr std::array<const char*, VAR_COUNT> kVarNames = {"WXR_XML_Gain", "WXR_XML_Tilt", "WXR_XML_GCS", "WXR_XML_Mode"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

AlertRecord gNotOffAlert = {u" WXR NOT OFF", 0xC03, 0, kAlertLevelCaution1, kAlertEnginePage, nullptr, nullptr,
                            &WXR_NotOffActive};

uint32_t Rgb(int32_t r, int32_t g, int32_t b) {
  return kBlack | (static_cast<uint32_t>(r & 0xFF) << 16) | (static_cast<uint32_t>(g & 0xFF) << 8) |
         static_cast<uint32_t>(b & 0xFF);
}

void FillColourTables(int32_t a) {
  const uint32_t green = Rgb(0, a, 0), yellow = Rgb(a, a, 0), red = Rgb(a, 0, 0), magenta = Rgb(a, 0, a),
                 blue = Rgb(0, 0, a);
  WXR_ColourTableA = {kBlack, green, green, yellow, yellow, red, red, magenta};
  WXR_ColourTableB = {magenta, green, green, green, yellow, yellow, red, blue};
}

void MakeHatchBrushes() {
  const std::array<uint32_t, 4> colours = {WXR_ColourTableB[1], WXR_ColourTableB[4], WXR_ColourTableB[6],
                                           WXR_ColourTableB[7]};
  for (size_t i = 0; i < kHatchSpecs.size(); ++i) {
    gHatch[i + 1] = std::make_unique<gfx::HatchBrush>(kHatchSpecs[i].style, colours[kHatchSpecs[i].colour], kBlack);
  }
}

[[maybe_unused]] const bool gTablesFilled = (FillColourTables(kInitialTableBrightness), true);

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

void PublishAll() {
  Publish(VAR_GAIN, WXR_Gain);
  Publish(VAR_TILT, WXR_Tilt);
  Publish(VAR_GCS, WXR_Gcs);
  Publish(VAR_MODE, WXR_Mode);
}

void SetBeamSines() {
  WXR_BeamSinLow = static_cast<float>(std::sin((WXR_Tilt - kBeamHalfWidthDeg) * 2.0 * kHostPi / 360.0));
  WXR_BeamSinHigh = static_cast<float>(std::sin((WXR_Tilt + kBeamHalfWidthDeg) * 2.0 * kHostPi / 360.0));
}

void SetupPicture() {
  gImage = std::make_unique<gfx::Bitmap>(kWxrPictureWidth, kWxrPictureHeight);
  gImage->Clear(kBlack);
  gGraphics = std::make_unique<gfx::Graphics>(gImage.get());
  if (gGraphics->GetStatus() != gfx::Status::Ok) {
    LOG_Printf("WXR_Image not loaded returned %d", static_cast<int>(gGraphics->GetStatus()));
  }
  gBrush = std::make_unique<gfx::SolidBrush>(kBlack);
  DU_CreateFontFamily();
  if (PFD_FontFamily != nullptr) gFont = std::make_unique<gfx::Font>(*PFD_FontFamily, kFontSize, gfx::FontStyle::Bold);
  MakeHatchBrushes();
}

void FreePicture() {
  WXR_PictureRef = nullptr;
  for (auto& brush : gHatch) brush.reset();
  gFont.reset();
  gBrush.reset();
  gGraphics.reset();
  gImage.reset();
}

// The test pattern: nested half-disc rings of colours 7, 5, 3, 1 and 0.
void DrawTestPattern() {
  gfx::Graphics& g = *gGraphics;
  g.ResetTransform();
  g.ResetClip();
  WXR_SweepState = 0;
  gBrush->SetColor(WXR_ColourTableA[0]);
  g.FillRectangle(*gBrush, {0, 0, 240, 240});
  struct Ring {
    int colour;
    double inset;
  };
  for (const Ring ring : {Ring{7, 0}, Ring{5, 20}, Ring{3, 40}, Ring{1, 60}, Ring{0, 80}}) {
    gBrush->SetColor(WXR_ColourTableA[ring.colour]);
    g.FillPie(*gBrush, {ring.inset, ring.inset, 240 - 2 * ring.inset, 240 - 2 * ring.inset}, 195.0, 150.0);
  }
}

bool RadarRuns() {
  int32_t brightness = WXR_Brightness;
  if (IC_State >= IC_STATE_EXCHANGING) brightness += EFIS_PeerPanelState.wxrBrightness;
  return ELEC_AcPowerOnline != 0 && brightness != 0 && WXR_DatabaseFailed == 0;
}

void OnUpdate() {
  WXR_ScanStations();
  if (!RadarRuns() || gGraphics == nullptr) {
    WXR_PictureRef = nullptr;
    if (WXR_NotOffActive != 0) SYS_SetAlert(gNotOffAlert, false);
    WXR_TerrainMode = 0;
    return;
  }
  WXR_PictureRef = gImage.get();
  if (WXR_Mode == kWxrModeTest) {
    DrawTestPattern();
  } else {
    WXR_SweepStep();
  }
  SYS_SetAlert(gNotOffAlert, HYDR_ControlLock != 0);
}

// Told of every change of a control (the navigation display's annunciations).
void (*gControlListener)() = nullptr;

// After a change of a control: the ND redraws its annunciations and the XML gauge its knob.
int32_t Changed(int var, double value) {
  if (gControlListener != nullptr) gControlListener();
  Publish(var, value);
  return 1;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Module callback
// ---------------------------------------------------------------------------------------------

int32_t WXR_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("WXR install...");
      SetupPicture();
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      PublishAll();
      break;
    case PANEL_SERVICE_STATE_LOADED: PublishAll(); break;
    case PANEL_SERVICE_PRE_UPDATE: OnUpdate(); break;
    case PANEL_SERVICE_PRE_KILL:
      LOG_Write("WXR PANEL_SERVICE_PRE_KILL...");
      FreePicture();
      break;
    default: break;
  }
  return 0;
}

void WXR_SetControlListener(void (*listener)()) { gControlListener = listener; }

// ---------------------------------------------------------------------------------------------
// EFIS panel
// ---------------------------------------------------------------------------------------------

void WXR_SetRange(int32_t rangeIndex) {
  if (rangeIndex < 0 || rangeIndex >= static_cast<int32_t>(kRangeTable.size())) return;
  WXR_RangeCells = kRangeTable[static_cast<size_t>(rangeIndex)].cells;
  WXR_RangeSubdivision = kRangeTable[static_cast<size_t>(rangeIndex)].subdivision;
}

void WXR_SetBrightness(int32_t brightness) {
  const int32_t a = std::clamp(brightness, 0, kWxrBrightnessMax);
  FillColourTables(a);
  if (gGraphics != nullptr) MakeHatchBrushes();
  WXR_Brightness = a;
  GPWS_UpdateLights();
}

// ---------------------------------------------------------------------------------------------
// Mouse handlers
// ---------------------------------------------------------------------------------------------

int32_t WXR_TiltDown(MousePoint*, uint32_t mouseFlags) {
  if (mouseFlags & MOUSE_LEFTSINGLE) {
    if (WXR_Tilt >= -14.5f) WXR_Tilt -= 0.5f;
  } else if (WXR_Tilt >= -13.0f) {
    WXR_Tilt -= 2.0f;
  }
  WXR_Tilt = std::max(WXR_Tilt, -kTiltLimit);
  SetBeamSines();
  return Changed(VAR_TILT, WXR_Tilt);
}

int32_t WXR_TiltUp(MousePoint*, uint32_t mouseFlags) {
  if (mouseFlags & MOUSE_LEFTSINGLE) {
    if (WXR_Tilt <= 14.5f) WXR_Tilt += 0.5f;
  } else if (WXR_Tilt <= 13.0f) {
    WXR_Tilt += 2.0f;
  }
  WXR_Tilt = std::min(WXR_Tilt, kTiltLimit);
  SetBeamSines();
  return Changed(VAR_TILT, WXR_Tilt);
}

int32_t WXR_GainDown(MousePoint*, uint32_t) {
  if (WXR_Gain > kGainLowest) --WXR_Gain;
  return Changed(VAR_GAIN, WXR_Gain);
}

int32_t WXR_GainUp(MousePoint*, uint32_t) {
  if (WXR_Gain < kGainHighest) ++WXR_Gain;
  return Changed(VAR_GAIN, WXR_Gain);
}

int32_t WXR_ModeDown(MousePoint*, uint32_t) {
  if (WXR_Mode > 0) {
    --WXR_Mode;
    SND_Play(kSoundModeKnob, 0);
  }
  return Changed(VAR_MODE, WXR_Mode);
}

int32_t WXR_ModeUp(MousePoint*, uint32_t) {
  if (WXR_Mode < kWxrModeTest) {
    ++WXR_Mode;
    SND_Play(kSoundModeKnob, 0);
  }
  return Changed(VAR_MODE, WXR_Mode);
}

int32_t WXR_ToggleGcs(MousePoint*, uint32_t) {
  WXR_Gcs = WXR_Gcs != 0 ? 0 : 1;
  SND_Play(kSoundGcsSwitch, 0);
  return Changed(VAR_GCS, WXR_Gcs);
}
