/*
 * Multifunction display selector and thrust rating panel.
 *
 * The selector's buttons ENG, STS, APU and WXR choose the system page the second multifunction
 * display unit shows (MFDS_PageRequest: 1 the default system page, 2 ENG, 3 APU, 4 WXR), XFR
 * swaps the two units, and the two brightness knobs set MFDS_LeftMfduBrightness and
 * MFDS_RightMfduBrightness (0 to 239); turning the left one to 0 moves the pages to the other
 * unit. The thrust rating panel's buttons select the autoflight's thrust rating
 * (AFCAS_SelectThrustRating) and its lights show AFCAS_ThrustRating; its knob sets the flexible
 * take-off temperature (never below the outside air temperature) or, with the MAN rating, the
 * manual EPR (1.10 to 1.90).
 *
 * MASTER calls the module callback once, with the install message; the electrical network,
 * the engines, the APU, the brakes and the warning system call the refresh and select routines.
 */
#include "guidance/mfds.h"

#include <algorithm>
#include <array>

#include "core/log.h"
#include "core/sound.h"
#include "core/fs.h"
#include "display/mfdu.h"
#include "guidance/afcas.h"
#include "systems/antiice.h"
#include "systems/elec.h"
#include "systems/fws.h"
#include "systems/system_common.h"

int32_t MFDS_PageRequest = 2;
uint8_t MFDS_LeftMfduBrightness = 237;
uint8_t MFDS_RightMfduBrightness = 237;
int32_t MFDS_EngSelected = 0;
int32_t MFDS_StatusSelected = 0;
int32_t MFDS_ApuSelected = 0;
int32_t MFDS_WxrSelected = 0;
int32_t MFDS_ManFlexSelected = 0;

namespace {

constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kSoundSwitch = 47;
constexpr int kBrightnessFine = 5, kBrightnessCoarse = 20;
constexpr int32_t kFlexMax = 80, kFlexCoarseBelow = 70;
constexpr int32_t kEprMin = 110, kEprMax = 190, kEprCoarseAbove = 120, kEprCoarseBelow = 180;
constexpr int32_t kFlexUnpowered = -99;

enum MfdsVar : int {
  VAR_ENG = 0, VAR_APU, VAR_STS, VAR_WXR, VAR_XFR,
  VAR_TRP_FLEX, VAR_TRP_TOGA, VAR_TRP_CLB, VAR_TRP_CRZ, VAR_TRP_MCT, VAR_TRP_MAN, VAR_TRP_MANFLX,
  VAR_COUNT,
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "MFDS_ENG_Sel",      "MFDS_APU_Sel",      "MFDS_STS_Sel",     "MFDS_WXR_Sel",
    "MFDS_XFR_Sel",      "MFDS_TRP_FLEX_Sel", "MFDS_TRP_TOGA_Sel", "MFDS_TRP_CLB_Sel",
    "MFDS_TRP_CRZ_Sel",  "MFDS_TRP_MCT_Sel",  "MFDS_TRP_MAN_Sel", "MFDS_TRP_MANFLX",
};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

void Publish(int var, double value) { FS_SetNamedVar(gVarIds[static_cast<size_t>(var)], value); }

bool OnGround() { return AFCAS_HostToken(kTokenOnGround) == 1.0; }
bool LeftClick(uint32_t flags) { return (flags & MOUSE_LEFTSINGLE) != 0; }
bool RightClick(uint32_t flags) { return (flags & MOUSE_RIGHTSINGLE) != 0; }

// The page after an ENG, APU or WXR selection `on`.
void ShowPage(int32_t page, bool on) {
  MFDS_PageRequest = on ? page : 1;
  MFDU_ApplyBusPower();
}

void SelectEng(bool on) {
  MFDS_EngSelected = on ? 1 : 0;
  MFDS_ApuSelected = 0;
  MFDS_WxrSelected = 0;
  ShowPage(2, on);
}

void SelectStatus(int32_t value) {
  MFDS_StatusSelected = value;
  if (MFDS_PageRequest == 4) MFDS_PageRequest = 1;
  MFDU_ApplyBusPower();
  MFDU_InvalidateSystemPage();
}

// One brightness step; computed in int and then held within 0..239, so that a step of 20 from
// 235 stops at 239 and one from 15 stops at 0 rather than wrapping in the byte.
uint8_t Stepped(uint8_t value, int delta) {
  return static_cast<uint8_t>(std::clamp(static_cast<int>(value) + delta, 0, int{kMfdsBrightnessMax}));
}

int BrightnessStep(uint32_t flags) { return LeftClick(flags) ? kBrightnessFine : kBrightnessCoarse; }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Refresh
// ---------------------------------------------------------------------------------------------

void MFDS_RefreshPage() {
  FWS_StatusPageDirty = 1;
  const bool powered = ELEC_AcPowerOnline != 0;
  Publish(VAR_ENG, powered ? MFDS_EngSelected : 0);
  Publish(VAR_STS, powered ? MFDS_StatusSelected : 0);
  Publish(VAR_APU, powered ? MFDS_ApuSelected : 0);
  Publish(VAR_WXR, powered ? MFDS_WxrSelected : 0);
  Publish(VAR_XFR, powered ? MFDU_DisplaysSwapped : 0);
}

// Without AC power all seven lights go dark, the MAN and MAN FLX lights too.
void MFDS_RefreshTrpLights() {
  const bool powered = ELEC_AcPowerOnline != 0;
  if (!powered) AFCAS_FlexTemperature = kFlexUnpowered;
  const int32_t r = AFCAS_ThrustRating;
  Publish(VAR_TRP_TOGA, powered && (r == AFCAS_RATING_TO || r == AFCAS_RATING_GA) ? 1 : 0);
  Publish(VAR_TRP_FLEX, powered && r == AFCAS_RATING_FLEX ? 1 : 0);
  Publish(VAR_TRP_CLB, powered && r == AFCAS_RATING_CLB ? 1 : 0);
  Publish(VAR_TRP_MCT, powered && r == AFCAS_RATING_MCT ? 1 : 0);
  Publish(VAR_TRP_CRZ, powered && r == AFCAS_RATING_CRZ ? 1 : 0);
  Publish(VAR_TRP_MAN, powered && r == AFCAS_RATING_MAN ? 1 : 0);
  if (!powered) Publish(VAR_TRP_MANFLX, 0);
}

void MFDS_SelectPage(int32_t request, int32_t value) {
  switch (request) {
    case 2: SelectEng(value != 0); break;
    case 3:
      MFDS_EngSelected = 0;
      MFDS_ApuSelected = value;
      MFDS_WxrSelected = 0;
      ShowPage(3, value != 0);
      break;
    case 4:
      MFDS_EngSelected = 0;
      MFDS_ApuSelected = 0;
      MFDS_WxrSelected = value != 0 ? 1 : 0;
      ShowPage(4, value != 0);
      break;
    case 5: SelectStatus(value); break;
    default: break;
  }
  MFDS_RefreshPage();
}

// ---------------------------------------------------------------------------------------------
// Module callback
// ---------------------------------------------------------------------------------------------

int32_t MFDS_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("MFDS install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      [[fallthrough]];
    case PANEL_SERVICE_STATE_LOADED:
      Publish(VAR_TRP_MANFLX, MFDS_ManFlexSelected);
      MFDS_RefreshPage();
      MFDS_RefreshTrpLights();
      AFCAS_SelectThrustRating(OnGround() ? AFCAS_RATING_TO : AFCAS_RATING_GA);
      MFDS_RefreshTrpLights();
      break;
    case PANEL_SERVICE_PRE_UPDATE: MFDS_RefreshTrpLights(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Selector handlers
// ---------------------------------------------------------------------------------------------

int32_t MFDS_EngButton(MousePoint*, uint32_t) {
  SelectEng(MFDS_EngSelected == 0);
  MFDS_RefreshPage();
  return 1;
}

int32_t MFDS_StatusButton(MousePoint*, uint32_t) {
  SelectStatus(MFDS_StatusSelected == 0 ? 1 : 0);
  MFDS_RefreshPage();
  return 1;
}

int32_t MFDS_ApuButton(MousePoint*, uint32_t) {
  MFDS_SelectPage(3, MFDS_ApuSelected == 0 ? 1 : 0);
  return 1;
}

int32_t MFDS_WxrButton(MousePoint*, uint32_t) {
  MFDS_SelectPage(4, MFDS_WxrSelected == 0 ? 1 : 0);
  return 1;
}

int32_t MFDS_BrightnessADown(MousePoint*, uint32_t mouseFlags) {
  MFDS_LeftMfduBrightness = Stepped(MFDS_LeftMfduBrightness, -BrightnessStep(mouseFlags));
  if (MFDS_LeftMfduBrightness == 0 && MFDU_DisplaysSwapped == 0) MFDU_SwapDisplays();
  MFDU_SetColoursA();
  return 1;
}

int32_t MFDS_BrightnessAUp(MousePoint*, uint32_t mouseFlags) {
  if (MFDS_LeftMfduBrightness == 0 && MFDU_DisplaysSwapped != 0) MFDU_SwapDisplays();
  MFDS_LeftMfduBrightness = Stepped(MFDS_LeftMfduBrightness, BrightnessStep(mouseFlags));
  MFDU_SetColoursA();
  return 1;
}

int32_t MFDS_BrightnessBDown(MousePoint*, uint32_t mouseFlags) {
  MFDS_RightMfduBrightness = Stepped(MFDS_RightMfduBrightness, -BrightnessStep(mouseFlags));
  if (MFDS_RightMfduBrightness == 0) {
    SelectEng(true);
    MFDS_RefreshPage();
    SelectStatus(1);
    MFDS_RefreshPage();
  }
  MFDU_SetColoursB();
  return 1;
}

int32_t MFDS_BrightnessBUp(MousePoint*, uint32_t mouseFlags) {
  MFDS_RightMfduBrightness = Stepped(MFDS_RightMfduBrightness, BrightnessStep(mouseFlags));
  MFDU_SetColoursB();
  return 1;
}

int32_t MFDS_XfrButton(MousePoint*, uint32_t) {
  MFDU_SwapDisplays();
  if (MFDS_PageRequest == 1) {
    SelectEng(true);
    MFDS_RefreshPage();
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Thrust rating panel handlers
// ---------------------------------------------------------------------------------------------

int32_t MFDS_TrpFlexButton(MousePoint*, uint32_t) {
  if (OnGround() && AFCAS_ThrustRating == AFCAS_RATING_TO) AFCAS_SelectThrustRating(AFCAS_RATING_FLEX);
  AFCAS_FlexTemperature = ANTIICE_OutsideAirTemp;
  MFDS_RefreshTrpLights();
  return 1;
}

int32_t MFDS_TrpTogaButton(MousePoint*, uint32_t) {
  AFCAS_SelectThrustRating(OnGround() ? AFCAS_RATING_TO : AFCAS_RATING_GA);
  MFDS_RefreshTrpLights();
  return 1;
}

int32_t MFDS_TrpClbButton(MousePoint*, uint32_t) {
  AFCAS_SelectThrustRating(AFCAS_RATING_CLB);
  MFDS_RefreshTrpLights();
  return 1;
}

int32_t MFDS_TrpCrzButton(MousePoint*, uint32_t) {
  AFCAS_SelectThrustRating(AFCAS_RATING_CRZ);
  MFDS_RefreshTrpLights();
  return 1;
}

int32_t MFDS_TrpMctButton(MousePoint*, uint32_t) {
  AFCAS_SelectThrustRating(AFCAS_RATING_MCT);
  MFDS_RefreshTrpLights();
  return 1;
}

int32_t MFDS_TrpManFlexButton(MousePoint*, uint32_t) {
  SND_Play(kSoundSwitch, 0);
  MFDS_ManFlexSelected = MFDS_ManFlexSelected == 0 ? 1 : 0;
  AFCAS_SelectThrustRating(MFDS_ManFlexSelected == 1 ? AFCAS_RATING_MAN : AFCAS_RATING_TO);
  Publish(VAR_TRP_MANFLX, MFDS_ManFlexSelected);
  MFDS_RefreshTrpLights();
  return 1;
}

int32_t MFDS_TrpKnobUp(MousePoint*, uint32_t mouseFlags) {
  const bool coarse = RightClick(mouseFlags);
  if (AFCAS_ThrustRating == AFCAS_RATING_MAN) {
    if (coarse && AFCAS_ManualEpr < kEprCoarseBelow) {
      AFCAS_ManualEpr += 10;
    } else if (!coarse && AFCAS_ManualEpr < kEprMax) {
      AFCAS_ManualEpr += 1;
    }
    return 1;
  }
  if (coarse && AFCAS_FlexTemperature < kFlexCoarseBelow) {
    AFCAS_FlexTemperature += 10;
  } else if (!coarse && AFCAS_FlexTemperature < kFlexMax) {
    AFCAS_FlexTemperature += 1;
  }
  return 1;
}

int32_t MFDS_TrpKnobDown(MousePoint*, uint32_t mouseFlags) {
  const bool coarse = RightClick(mouseFlags);
  if (AFCAS_ThrustRating == AFCAS_RATING_MAN) {
    if (coarse && AFCAS_ManualEpr > kEprCoarseAbove) {
      AFCAS_ManualEpr -= 10;
    } else if (!coarse && AFCAS_ManualEpr > kEprMin) {
      AFCAS_ManualEpr -= 1;
    }
    return 1;
  }
  const int32_t oat = ANTIICE_OutsideAirTemp;
  if (coarse && AFCAS_FlexTemperature > oat + 9) {
    AFCAS_FlexTemperature -= 10;
  } else if (!coarse && AFCAS_FlexTemperature > oat) {
    AFCAS_FlexTemperature -= 1;
  }
  return 1;
}
