/*
 * The CDU module: its service callback and the FMS words it keeps.
 *
 * MASTER_Callback forwards every panel-service message here (33rd of 35). The callback is the
 * clock of the flight management system:
 *
 *   install   makes the CDU screen image, applies the aircraft-variant defaults once per module
 *             start (the variant is the fourth character of the MASTER gauge's parameter
 *             string: '1' and '2', anything else 0) and registers the CDU's two lights;
 *   update    brings up the start-up pop-up windows, renders the screen while a CDU view is
 *             shown (window 5021 or 5050, or panel option 4), publishes the lights, runs the
 *             CLR hold timer and the refresh tick of the page engine, and steps the FMS flight
 *             phase through power-up and reset;
 *   open      asks for a whole-screen redraw so that a newly shown window gets the picture;
 *   kill      frees the screen's graphics.
 *
 * Power: without AC power the FMS phase goes to 2 on every update, whose step resets the FMS
 * (CDU_InitPageTable) and returns to phase 0; the screen is then blank on most pages. With
 * power phase 0 goes to 1, which enters the A/C STATUS page, then to 10 (preflight).
 *
 * Not simulated yet, each arriving with its own module: the FMS position from the inertial
 * units, the flight phases after preflight, the nearby-facility scan, leg sequencing, lateral
 * guidance and the pseudo waypoints, the gross-weight refresh, VOR autotuning, and the speed
 * limit and INIT A position of the variant defaults.
 */
#include "cdu/cdu.h"

#include <cstring>

#include "core/fs.h"
#include "core/log.h"
#include "fms/perf.h"
#include "systems/elec.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

int32_t CDU_DefaultsApplied = 0;
CduText CDU_FlightNumber{};

namespace {

// Windows that show a CDU.
constexpr int32_t kCduWindow = 5021;
constexpr int32_t kCduPopupWindow = 5050;
// Indexes of the aircraft variant and of the always-shown CDU view in the MASTER gauge's
// parameter string.
constexpr size_t kVariantOption = 3;
constexpr size_t kCduViewOption = 4;
constexpr const char16_t* kEmptyFlightNumber = u"~~~~";

int32_t gDispLightVar = -1;  // "XML_CDU_DISP_LIGHT"
int32_t gMsgLightVar = -1;   // "XML_CDU_MSG_LIGHT"
// Panel option 4 of the MASTER gauge's parameter string, read at install: the screen is
// rendered on every update, whichever windows are shown.
bool gCduViewAlwaysShown = false;

// The aircraft variant chosen by the MASTER gauge's parameter string.
int32_t VariantOf(const GaugeHeader* gauge) {
  char option = FS_GaugeParameterChar(gauge, kVariantOption);
  if (option == '1') return 1;
  if (option == '2') return 2;
  return 0;
}

bool CduViewShown() {
  return FS_IsPanelWindowVisible(kCduWindow) != 0 || FS_IsPanelWindowVisible(kCduPopupWindow) != 0 ||
         gCduViewAlwaysShown;
}

void PublishLights() {
  bool powered = ELEC_AcPowerOnline != 0;
  FS_SetNamedVar(gMsgLightVar, powered && CDU_AdvisoryCount > 0 ? 1.0 : 0.0);
  FS_SetNamedVar(gDispLightVar, powered && CDU_FplnScroll > 0 ? 1.0 : 0.0);
}

// One step of the flight-phase machine. Returns false when the update ends here.
bool StepFlightPhase() {
  switch (FMS_FlightPhase) {
    case FMS_PHASE_UNPOWERED:
      if (ELEC_AcPowerOnline != 0) FMS_SetFlightPhase(FMS_PHASE_STARTING);
      return true;
    case FMS_PHASE_STARTING:
      CDU_GotoPage(CDU_PAGE_AC_STATUS);
      FMS_SetFlightPhase(FMS_PHASE_PREFLIGHT);
      return true;
    case FMS_PHASE_RESET_PENDING:
      CDU_Redraw = 1;
      CDU_InitPageTable();
      FMS_SetFlightPhase(FMS_PHASE_UNPOWERED);
      return false;
    default:
      // Preflight and the phases of flight are not simulated yet.
      return true;
  }
}

void OnInstall(GaugeHeader* gauge) {
  LOG_Write("CDU install...");
  CDU_GraphicsPending = 1;
  CDU_CreateScreenImage();
  FS_StartupWindowFlags &= ~kStartupWindowCduPopup;
  gCduViewAlwaysShown = FS_GaugeParameterChar(gauge, kCduViewOption) == '1';
  if (CDU_DefaultsApplied == 0) {
    CDU_ApplyVariantDefaults(VariantOf(gauge));
    CDU_DefaultsApplied = 1;
  }
  gDispLightVar = FS_RegisterNamedVar("XML_CDU_DISP_LIGHT");
  gMsgLightVar = FS_RegisterNamedVar("XML_CDU_MSG_LIGHT");
}

void OnUpdate() {
  if (FS_StartupWindowFlags != 0) FS_RestorePanelWindows();
  if (CduViewShown()) {
    if (CDU_GraphicsPending != 0) {
      CDU_SetupGraphics();
      CDU_GraphicsPending = 0;
    }
    CDU_RenderScreen();
  }
  PublishLights();
  CDU_RunClrHoldTimer();
  CDU_RunRefreshTick();
  if (ELEC_AcPowerOnline == 0) FMS_SetFlightPhase(FMS_PHASE_RESET_PENDING);
  StepFlightPhase();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Defaults
// ---------------------------------------------------------------------------------------------

void CDU_ResetAtModuleInit() {
  CDU_DefaultsApplied = 0;
  CDU_SetText(CDU_FlightNumber, kEmptyFlightNumber);
}

void CDU_ApplyVariantDefaults(int32_t variant) {
  PERF_SelectVariant(variant);  // the variant's weight limits and performance tables
  FMS_SetAircraftVariant(variant);
  // The FMS reset also forgets the takeoff speeds, empties the three plans and binds their
  // pseudo-waypoint legs.
  CDU_InitPageTable();
  CDU_GotoPage(CDU_PAGE_AC_STATUS);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t CDU_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      OnInstall(gauge);
      break;
    case PANEL_SERVICE_PRE_UPDATE:
      OnUpdate();
      break;
    case PANEL_SERVICE_PANEL_OPEN:
      CDU_Redraw = 1;
      break;
    case PANEL_SERVICE_PRE_KILL:
      CDU_FreeGraphics();
      LOG_Write("CDU PANEL_SERVICE_PRE_KILL...");
      break;
    default:
      break;
  }
  return 0;
}
