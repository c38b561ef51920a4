/*
 * The module spine: start and stop, the gauge table and the MASTER dispatcher.
 *
 * The host reads two records from the module: ImportTable, whose second word it fills with its
 * panel-service table, and Linkage, which names MASTER_ModuleInit, MASTER_ModuleDeinit and the
 * fourteen gauges the aircraft's panel configuration can place. One of them, "MASTER", draws
 * nothing: it exists so that one gauge callback receives every panel-service message and
 * forwards it, in one fixed order, to the 35 module callbacks of the cockpit systems:
 *
 *   HYDR BRAKE ADS EFIS AFCAS CLOCK SRCSEL LGS GPWS LIGHT ELEC PRESS ENG FWS ANTIICE BLEED
 *   APU FUEL ISDU BARO MSU VOR ADF WXR COM XPNDR FAC ACP AVP FIRE CALL SAP CDU DU_U DU_L
 *
 * Start-up delay. MASTER_StartupDelay starts at 10 and drops by one on each update. No update
 * is forwarded while it is above 2 (the first seven are swallowed) and no draw until it is 0
 * (after the tenth update). Every other message (kill, panel open, the module's own
 * PANEL_SERVICE_STATE_LOADED) is forwarded at once.
 *
 * Exchange step. The command waiting in the XML command variables and one step of the panel
 * interconnection run on each draw of the MASTER gauge; when six forwarded updates pass without
 * such a draw (its window is closed), they run on every update instead, together with the
 * shared-state exchange of the link, which never runs on a draw.
 *
 * Saved state. When the library is loaded, before anything else can run, MASTER hands the
 * saved state the layout of its files (core/layout.cpp), which names the modules the services
 * below may not know.
 *
 * Everything runs on the host's one thread inside the host's calls; nothing here is re-entered
 * except by the CDU's direct PANEL_SERVICE_STATE_LOADED after a state load.
 */
#include "core/master.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "cdu/cdu.h"
#include "cdu/cdu_files.h"
#include "core/calibration.h"
#include "core/fs.h"
#include "core/ic.h"
#include "core/layout.h"
#include "core/log.h"
#include "core/sound.h"
#include "core/state.h"
#include "core/xmlif.h"
#include "display/du.h"
#include "display/mfdu.h"
#include "display/wxr.h"
#include "fms/coroute.h"
#include "fms/navdb.h"
#include "guidance/acp.h"
#include "guidance/adf.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/avp.h"
#include "guidance/baro.h"
#include "guidance/clock.h"
#include "guidance/com.h"
#include "guidance/efis.h"
#include "guidance/fac.h"
#include "guidance/isdu.h"
#include "guidance/mfds.h"
#include "guidance/msu.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "guidance/xpndr.h"
#include "platform/fsuipc/fsuipc.h"
#include "platform/gfx/font.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "systems/antiice.h"
#include "systems/apu.h"
#include "systems/bleed.h"
#include "systems/brake.h"
#include "systems/call.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fire.h"
#include "systems/fuel.h"
#include "systems/fws.h"
#include "systems/gpws.h"
#include "systems/hydr.h"
#include "systems/lgs.h"
#include "systems/light.h"
#include "systems/press.h"
#include "systems/sap.h"

#ifndef SKARN_VERSION_TEXT
#define SKARN_VERSION_TEXT "0.9.2"
#endif

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

int32_t MASTER_StartupDelay = kStartupDelayUpdates;
int32_t MASTER_ExchangeCounter = 0;
int32_t MASTER_LightingModeVar = -1;
int32_t MASTER_GrossWeightVar = -1;
double MASTER_GrossWeight = 0.0;
int32_t MASTER_PanelOption2 = 0;
int32_t MASTER_PanelOption4 = 0;
uint32_t MASTER_ExchangeSteps = 0;
uint32_t MASTER_SharedStateExchanges = 0;
std::unique_ptr<gfx::PrivateFontCollection> GFX_FontGlass;
std::unique_ptr<gfx::PrivateFontCollection> GFX_FontFms2;
std::unique_ptr<gfx::PrivateFontCollection> GFX_FontFms3;

namespace {

constexpr uint32_t kModuleId = 0x13;
constexpr uint32_t kHostVersion = 0x900;

constexpr int32_t kTokenTick = 1;
constexpr int32_t kTokenParkingBrake = 323;
constexpr int32_t kTokenStartupCheck = 364;
constexpr int32_t kKeyParkingBrakeRelease = 65752;
constexpr int32_t kKeyInstallFirst = 66031;
constexpr int32_t kKeyInstallSecond = 66074;
constexpr int32_t kKeyStartupCheck = 66241;
constexpr int kJitterSecondSideMs = 500;  // from this millisecond of the start the second engine jitters

// FSUIPC says "registered" only the first time in the process.
bool FSUIPC_Registered = false;

// The module's font files, each in a private collection of its own.
struct FontFile {
  std::unique_ptr<gfx::PrivateFontCollection>* collection;
  const char* hostPath;
  const char* failure;
};
constexpr FontFile kFontFiles[] = {
    {&GFX_FontGlass, "Meridane\\Varkel\\Fonts\\QV_Font_Glass_Varkel.ttf", "QV_Font_Glass_Varkel.ttf failed"},
    {&GFX_FontFms2, "Meridane\\Varkel\\Fonts\\fms_font_2.ttf", "fms_font_2.ttf failed"},
    {&GFX_FontFms3, "Meridane\\Varkel\\Fonts\\fms_font_3.ttf", "fms_font_3.ttf failed"},
};

// Creates each font collection that does not exist yet and adds its file; a failure is logged
// and start-up goes on.
void LoadFonts() {
  for (const FontFile& font : kFontFiles) {
    if (*font.collection == nullptr) *font.collection = std::make_unique<gfx::PrivateFontCollection>();
    if ((*font.collection)->AddFontFile(os::HostPath(font.hostPath)) != gfx::Status::Ok) LOG_Write(font.failure);
  }
}

void FreeFonts() {
  for (const FontFile& font : kFontFiles) font.collection->reset();
}

// The folders the module saves its own files into: settings, saved states, user waypoints and
// navaids, company routes, and the host's flight plans (there only the ".PLN" files are ours).
// A save cut off between its temporary file and the rename leaves "<file>.tmp<pid>" behind;
// the start removes those before anything is read, and logs each.
void RemoveStaleTemporaries() {
  struct Folder {
    std::string hostPath;
    std::string_view fileSuffix;
  };
  std::vector<Folder> folders = {{"Meridane\\Varkel\\", {}}, {FPLN_ROUTE_FOLDER, {}}};
  std::string hostPlans;
  if (FPLN_GetHostFlightPlanFolder(hostPlans) != 0) folders.push_back({hostPlans, ".PLN"});
  for (const Folder& folder : folders) {
    std::filesystem::path path = os::HostPath(folder.hostPath);
    if (path.empty()) continue;
    for (const std::string& name : os::RemoveStaleTemporaries(path, folder.fileSuffix)) {
      LOG_Printf("Stale temporary file %s%s removed", folder.hostPath.c_str(), name.c_str());
    }
  }
}

}  // namespace

const std::array<ModuleEntry, kModuleCount> MASTER_Modules = {{
    {"HYDR", HYDR_ModuleCallback},     {"BRAKE", BRAKE_ModuleCallback},
    {"ADS", ADS_ModuleCallback},       {"EFIS", EFIS_ModuleCallback},
    {"AFCAS", AFCAS_ModuleCallback},   {"CLOCK", CLOCK_ModuleCallback},
    {"SRCSEL", SRCSEL_ModuleCallback}, {"LGS", LGS_ModuleCallback},
    {"GPWS", GPWS_ModuleCallback},     {"LIGHT", LIGHT_ModuleCallback},
    {"ELEC", ELEC_ModuleCallback},     {"PRESS", PRESS_ModuleCallback},
    {"ENG", ENG_ModuleCallback},       {"FWS", FWS_ModuleCallback},
    {"ANTIICE", ANTIICE_ModuleCallback}, {"BLEED", BLEED_ModuleCallback},
    {"APU", APU_ModuleCallback},       {"FUEL", FUEL_ModuleCallback},
    {"ISDU", ISDU_ModuleCallback},     {"BARO", BARO_ModuleCallback},
    {"MSU", MSU_ModuleCallback},       {"VOR", VOR_ModuleCallback},
    {"ADF", ADF_ModuleCallback},       {"WXR", WXR_ModuleCallback},
    {"COM", COM_ModuleCallback},       {"XPNDR", XPNDR_ModuleCallback},
    {"FAC", FAC_ModuleCallback},       {"ACP", ACP_ModuleCallback},
    {"AVP", AVP_ModuleCallback},       {"FIRE", FIRE_ModuleCallback},
    {"CALL", CALL_ModuleCallback},     {"SAP", SAP_ModuleCallback},
    {"CDU", CDU_ModuleCallback},       {"DU_U", DU_U_ModuleCallback},
    {"DU_L", DU_L_ModuleCallback},
}};

// ---------------------------------------------------------------------------------------------
// The gauge table
// ---------------------------------------------------------------------------------------------

namespace {

// MASTER's own element list: one element the shared element-list routines hand to the host.
ElementHeader gMasterElement{ELEMENT_TYPE_STATIC_IMAGE, 0, 0, 0, 1, 1, 0, nullptr, 0, 0,
                             nullptr, {}, nullptr, nullptr};
ElementHeader* gMasterElements = &gMasterElement;

// The seven element-list routines every gauge header shares: each calls the host's matching
// service on the first element of MASTER's element list, and nothing else.
void ElementQuery(GaugeHeader*) { FS_ElementListQuery(gMasterElements); }
void ElementInstall(GaugeHeader*, void* resourceModule) { FS_ElementListInstall(gMasterElements, resourceModule); }
void ElementInitialize(GaugeHeader*) { FS_ElementListInitialize(gMasterElements); }
void ElementUpdate(GaugeHeader*) { FS_ElementListUpdate(gMasterElements); }
void ElementGenerate(GaugeHeader*, uint32_t phase) { FS_ElementListGenerate(gMasterElements, phase); }
void ElementPlot(GaugeHeader*) { FS_ElementListPlot(gMasterElements); }
void ElementKill(GaugeHeader*) { FS_ElementListKill(gMasterElements); }

constexpr GaugeHeader MakeGauge(const char* name, ElementHeader** elements, MouseRect* mouseRects,
                                GaugeCallback callback) {
  return GaugeHeader{GAUGE_HEADER_VERSION, name, elements, ElementQuery, ElementInstall,
                     ElementInitialize, ElementUpdate, ElementGenerate, ElementPlot, ElementKill,
                     100, 0, 0.0f, 0.0f, mouseRects, callback, {}};
}

GaugeHeader gMaster = MakeGauge("MASTER", &gMasterElements, nullptr, MASTER_Callback);
GaugeHeader gThrustL = MakeGauge("THRUST_L", &CAL_Elements, CAL_MouseRects, nullptr);
GaugeHeader gMfduR = MakeGauge("MFDU_R", &MFDU_R_Elements, MFDU_R_MouseRects, MFDU_R_GaugeCallback);
GaugeHeader gMfduL = MakeGauge("MFDU_L", &MFDU_L_Elements, MFDU_L_MouseRects, MFDU_L_GaugeCallback);
GaugeHeader gMfduL2 = MakeGauge("MFDU_L2", &MFDU_L2_Elements, MFDU_L_MouseRects, MFDU_L2_GaugeCallback);
GaugeHeader gTrp = MakeGauge("TRP", &TRP_Elements, TRP_MouseRects, nullptr);
GaugeHeader gDuUDisp = MakeGauge("DU_U_DISP", &DU_U_DISP_Elements, DU_U_MouseRects, DU_U_DISP_GaugeCallback);
GaugeHeader gDuLDisp = MakeGauge("DU_L_DISP", &DU_L_DISP_Elements, DU_L_MouseRects, DU_L_DISP_GaugeCallback);
GaugeHeader gDuLgUDisp = MakeGauge("DU_LG_U_DISP", &DU_LG_U_DISP_Elements, DU_U_MouseRects, DU_LG_U_DISP_GaugeCallback);
GaugeHeader gDuLgLDisp = MakeGauge("DU_LG_L_DISP", &DU_LG_L_DISP_Elements, DU_L_MouseRects, DU_LG_L_DISP_GaugeCallback);
GaugeHeader gCduDisp = MakeGauge("CDU_DISP", &CDU_DISP_Elements, nullptr, CDU_DISP_GaugeCallback);
GaugeHeader gCduDisp2 = MakeGauge("CDU_DISP_2", &CDU_DISP_2_Elements, nullptr, CDU_DISP_2_GaugeCallback);
GaugeHeader gCduDispM = MakeGauge("CDU_DISP_M", &CDU_DISP_M_Elements, nullptr, CDU_DISP_M_GaugeCallback);
GaugeHeader gCduDispVcp = MakeGauge("CDU_DISP_VCP", &CDU_DISP_VCP_Elements, nullptr, CDU_DISP_VCP_GaugeCallback);

}  // namespace

std::array<GaugeHeader*, kGaugeCount> MASTER_GaugeTable = {
    &gMaster, &gThrustL, &gMfduR,   &gMfduL,     &gMfduL2,    &gTrp,     &gDuUDisp,
    &gDuLDisp, &gDuLgUDisp, &gDuLgLDisp, &gCduDisp, &gCduDisp2, &gCduDispM, &gCduDispVcp};

extern "C" {
GAUGE_EXPORT ImportTableRecord ImportTable = {IMPORT_TABLE_TAG, nullptr};

GAUGE_EXPORT LinkageRecord Linkage = {
    kModuleId, MASTER_ModuleInit, MASTER_ModuleDeinit, 0, 0, kHostVersion,
    {&gMaster, &gThrustL, &gMfduR, &gMfduL, &gMfduL2, &gTrp, &gDuUDisp, &gDuLDisp, &gDuLgUDisp,
     &gDuLgLDisp, &gCduDisp, &gCduDisp2, &gCduDispM, &gCduDispVcp, nullptr}};
}

// ---------------------------------------------------------------------------------------------
// Start and stop
// ---------------------------------------------------------------------------------------------

namespace {

// The saved state names no module: it takes the layout of its files when the library is loaded,
// before the host (or a test) can start the module or read or write a file.
[[maybe_unused]] const bool gStateLayoutHandedOver = (STATE_SetLayout(LAYOUT_SavedState), true);
// The CDU loads states the pilot names; every module then publishes its state again.
[[maybe_unused]] const bool gStateLoadedNotifierHandedOver =
    (CDU_SetStateLoadedNotifier([] { MASTER_Callback(nullptr, PANEL_SERVICE_STATE_LOADED, 0); }), true);
// The panel link reaches the modules above it through the routines handed over here.
[[maybe_unused]] const bool gLinkTargetsHandedOver = (IC_InstallLinkTargets({
    .takeCommand = [](int32_t number, int32_t mouseIndex) {
      if (XMLIF_PendingCommand.number != 0) return false;
      XMLIF_PendingCommand = {number, mouseIndex};
      return true;
    },
    .readOwnEfis = [](LinkEfisBytes& bytes) {
      bytes = {EFIS_RangeIndex, EFIS_NdMode, static_cast<int8_t>(EFIS_AppVorSelect), EFIS_WxrBrightness,
               EFIS_BrightnessUpper, EFIS_BrightnessLower};
    },
    .writePeerEfis = [](const LinkEfisBytes& bytes) {
      EFIS_PeerPanelState = {bytes.ndMode, bytes.rangeIndex, bytes.appVorSelect, bytes.brightnessUpper,
                             bytes.brightnessLower, bytes.wxrBrightness};
    },
    .resetControllers = [] { AFCAS_ResetControllers(); },
    .readSurfaceOutputs = [](std::array<int16_t, 3>& outputs) { outputs = HYDR_ControlOutput; },
    .readAirDataWords = [](uint16_t& offset02B8, uint32_t& offset02B4) {
      offset02B8 = static_cast<uint16_t>(ADS_TasRaw);
      offset02B4 = static_cast<uint32_t>(ADS_GroundSpeedRaw);
    },
}), true);

}  // namespace

void MASTER_SeedDisplayJitter(int millisecond) {
  ENG_DisplayJitterSide = millisecond < kJitterSecondSideMs ? 0 : 1;
  ENG_SetDisplayJitter(ENG_DisplayJitterSide, millisecond);
}

void MASTER_ModuleInit() {
  FS_Panels = ImportTable.panels;
  MASTER_StartupDelay = kStartupDelayUpdates;

  LOG_Open();
  LOG_Write("Start Logging...FS9");
  LOG_Write(SKARN_VERSION_TEXT);
  RemoveStaleTemporaries();

  if (!FSUIPC_Open(0, &FSUIPC_Result, FSUIPC_Buffer, kFsuipcBufferSize)) {
    LOG_Write("FSUIPC registration failed");
  } else if (!FSUIPC_Registered) {
    LOG_Write("FSUIPC registered");
    FSUIPC_Registered = true;
  }

  NAV_LoadDatabase();
  WXR_LoadDatabase();
  ADS_InitAltitudes();
  ADF_ResetTuning();
  VOR_InstallAutotune(CDU_AutotuneVor);
  CDU_ResetAtModuleInit();
  AFCAS_Init();

  CAL_WindowClosed = 0;  // a new start shows the calibration window again while a file is missing
  FS_StartupWindowFlags = kStartupWindowFlagsInitial;  // and the start-up pop-ups
  STATE_Load(nullptr, false);
  XMLIF_RegisterModelVars();
  LOG_Write(SND_LoadAll() != 0 ? "Sound Loaded" : "Sound failed");
  FS_ClearSelfSentKeys();
  MASTER_SeedDisplayJitter(os::GetLocalTime().millisecond);
  LoadFonts();
}

void MASTER_ModuleDeinit() {
  IC_Disconnect();
  FreeFonts();
  SND_FreeAll();
  XMLIF_Shutdown();
  WXR_FreeDatabase();
  NAV_FreeDatabase();
  FSUIPC_Close();
  LOG_Write("...End Logging");
  LOG_Close();
}

// ---------------------------------------------------------------------------------------------
// The MASTER callback
// ---------------------------------------------------------------------------------------------

namespace {

// Forwards one message to the 35 module callbacks; the last one's result is returned.
int32_t ForwardToModules(GaugeHeader* gauge, uint32_t message, uint32_t extra) {
  int32_t result = 0;
  for (const ModuleEntry& module : MASTER_Modules) result = module.callback(gauge, message, extra);
  return result;
}

// The XML command waiting in the command variables and one step of the link.
void RunExchangeStep() {
  ++MASTER_ExchangeSteps;
  XMLIF_Poll();
  IC_Poll(static_cast<int32_t>(FS_Tick));
  if (IC_GetState() >= IC_STATE_EXCHANGING) {
    if (IC_LinkUp == 0) {
      CDU_Redraw = 1;
      CDU_ClearScratchpad();
      IC_LinkUp = 1;
    }
  } else {
    IC_LinkUp = 0;
  }
}

// 1 when the character at `index` of the gauge's parameter string is '1'.
int32_t ParameterOption(const GaugeHeader* gauge, size_t index) {
  return FS_GaugeParameterChar(gauge, index) == '1' ? 1 : 0;
}

// The token record's value after the host's lookup, or 0 when the table has no such token.
double LookupToken(int32_t tokenId) {
  HostVarRecord* record = FS_HostVar(tokenId);
  if (record == nullptr) return 0.0;
  FS_LookupVar(record);
  return record->value;
}

int32_t OnInstall(GaugeHeader* gauge, uint32_t extra) {
  LOG_Write("MASTER install...");
  XMLIF_Init();
  MASTER_LightingModeVar = FS_RegisterNamedVar("Annunciator Lighting Mode");
  MASTER_GrossWeightVar = FS_RegisterNamedVar("XML_WEIGHT_GW");
  FS_SetNamedVar(MASTER_LightingModeVar, 1.0);
  MFDS_ModuleCallback(gauge, PANEL_SERVICE_PRE_INSTALL, extra);
  FS_SendOwnKeyEvent(kKeyInstallFirst, 1);
  FS_SendOwnKeyEvent(kKeyInstallSecond, 1);
  MASTER_PanelOption2 = ParameterOption(gauge, 2);
  MASTER_PanelOption4 = ParameterOption(gauge, 4);
  return ForwardToModules(gauge, PANEL_SERVICE_PRE_INSTALL, extra);
}

int32_t OnUpdate(GaugeHeader* gauge, uint32_t extra) {
  if (DU_PopupToggleRequest != 0) {
    DU_PopupToggleRequest = 0;
    DU_TogglePopupWindow();
  }
  MASTER_GrossWeight = FS_GetNamedVar(MASTER_GrossWeightVar);

  if (CAL_FilesFound < kCalFilesBothFound) {
    if (!FS_IsPanelWindowVisible(kCalibrationWindow)) FS_OpenPanelWindow(kCalibrationWindow);
    if (LookupToken(kTokenParkingBrake) > 0.0) FS_SendOwnKeyEvent(kKeyParkingBrakeRelease, 0);
  }

  if (MASTER_StartupDelay != 0) {
    --MASTER_StartupDelay;
    if (MASTER_StartupDelay > kStartupDelayForwardUpdates) return MASTER_StartupDelay;
  }

  FS_Tick = LookupToken(kTokenTick);
  ADF_SendFrequencies();
  if (LookupToken(kTokenStartupCheck) == 0.0) FS_SendOwnKeyEvent(kKeyStartupCheck, 1);

  if (MASTER_ExchangeCounter < kExchangeWithoutDrawUpdates) {
    ++MASTER_ExchangeCounter;
  } else {
    ++MASTER_SharedStateExchanges;
    IC_ExchangeSharedState();
    RunExchangeStep();
  }
  return ForwardToModules(gauge, PANEL_SERVICE_PRE_UPDATE, extra);
}

int32_t OnDraw(GaugeHeader* gauge, uint32_t extra) {
  if (MASTER_StartupDelay != 0) return 0;
  MASTER_ExchangeCounter = 0;
  RunExchangeStep();
  return ForwardToModules(gauge, PANEL_SERVICE_PRE_DRAW, extra);
}

}  // namespace

int32_t MASTER_Callback(GaugeHeader* gauge, uint32_t message, uint32_t extra) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: return OnInstall(gauge, extra);
    case PANEL_SERVICE_PRE_UPDATE: return OnUpdate(gauge, extra);
    case PANEL_SERVICE_PRE_DRAW: return OnDraw(gauge, extra);
    default: return ForwardToModules(gauge, message, extra);
  }
}
