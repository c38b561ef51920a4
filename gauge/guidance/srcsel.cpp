/*
 * Source selection.
 *
 * The captain's source-selection panel has five push buttons that switch the captain's displays
 * between the own and the other side's sources, a transfer button and two ADF buttons:
 *
 *   57 ATT/HDG   inertial reference (attitude, heading)   SRCSEL_AttSource
 *   58 ADC       air-data computer; reformats the baro    SRCSEL_AdcSource
 *   59 ILS       ILS receiver; the ND picks its receiver  SRCSEL_IlsSource
 *   60 RA        radio altimeter                          SRCSEL_RaSource
 *   61 FCC       flight-control computer; FMA redrawn     SRCSEL_FccSource
 *   62 XFR       swaps the upper and lower display units  SRCSEL_TransferFlag
 *   63, 64       ADF 1 and ADF 2 needles on the ND        SRCSEL_Adf1Selected, SRCSEL_Adf2Selected
 *
 * A source word holds a side (0 or 1); a button toggles it. A selection light is lit while its
 * source is the other side's, so each light means the same on either seat. The first four
 * sources also have a fault light, lit while the seat side's source gives nothing.
 *
 * On every update the module watches the sources of both sides. Each lost source counts as a
 * failure, and so does each display brightness knob of the EFIS panels turned to 0 (the own
 * panel's two, and the linked seat's two while a panel link exchanges). While the count is not 0
 * the warning system shows " EFIS". While ATT/HDG, ADC, ILS or RA is switched to the other side
 * its common-source memo (" COMMON SOURCE ADC", ...) is listed.
 *
 * The module's block of the saved state is the thirteen words in the order of the button table
 * above, each source followed by its fault word (FCC by a reserved word), then XFR, ADF 1 and
 * ADF 2: 52 bytes. The five sources are saved relative to the seat (0 the seat's own side) and
 * turned back into sides once the seat is known: at install, or at once when a state is loaded
 * later.
 */
#include "guidance/srcsel.h"

#include <array>

#include "core/fs.h"
#include "core/ic.h"
#include "core/log.h"
#include "core/state.h"
#include "core/units.h"
#include "display/du.h"
#include "guidance/adf.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/isdu.h"
#include "guidance/vor.h"
#include "systems/elec.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

int32_t SRCSEL_AttSource = 0;
int32_t SRCSEL_AdcSource = 0;
int32_t SRCSEL_IlsSource = 0;
int32_t SRCSEL_RaSource = 0;
int32_t SRCSEL_FccSource = 0;
int32_t SRCSEL_TransferFlag = 0;
int32_t SRCSEL_Adf1Selected = 0;
int32_t SRCSEL_Adf2Selected = 0;

namespace {

constexpr const char* kModule = "SRCSEL";
// The MASTER parameter character that puts this panel on the first officer's seat.
constexpr size_t kSeatOption = 2;
// The inertial record's attitude words (tenths of a degree).
constexpr size_t kIrsPitchWord = 13;
constexpr size_t kIrsRollWord = 14;

// 1 while the seat side's source gives nothing; recomputed on every update.
int32_t gAttFault = 0;
int32_t gAdcFault = 0;
int32_t gIlsFault = 0;
int32_t gRaFault = 0;
// The block's reserved word, kept as read.
int32_t gReservedWord = 0;

// The seat: known from install on; the first officer's seat puts the panel on side 2.
bool gSeatKnown = false;
bool gSide2Seat = false;
// True while the five sources are held relative to the seat: from start (the zeros then mean
// the seat's own side) and after a load that came before the seat was known.
bool gHeldRelative = true;

enum SrcselVar : int {
  VAR_ATT_LIGHT = 0,
  VAR_ATT_FAULT,
  VAR_ADC_LIGHT,
  VAR_ADC_FAULT,
  VAR_ILS_LIGHT,
  VAR_ILS_FAULT,
  VAR_RA_LIGHT,
  VAR_RA_FAULT,
  VAR_FCC_LIGHT,
  VAR_FCC_FAULT,  // registered, never written
  VAR_XFR_LIGHT,
  VAR_ADF1_LIGHT,
  VAR_ADF2_LIGHT,
  VAR_COUNT
};

constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "SRCSEL_CPT_ATT_Light", "SRCSEL_CPT_ATT_Fault", "SRCSEL_CPT_ADC_Light", "SRCSEL_CPT_ADC_Fault",
    "SRCSEL_CPT_ILS_Light", "SRCSEL_CPT_ILS_Fault", "SRCSEL_CPT_RA_Light",  "SRCSEL_CPT_RA_Fault",
    "SRCSEL_CPT_FCC_Light", "SRCSEL_CPT_FCC_Fault", "SRCSEL_CPT_XFR_Light", "SRCSEL_ADF1_Light",
    "SRCSEL_ADF2_Light",
};

std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

// " EFIS": level 2, engine page and master caution.
int32_t gEfisAlertActive = 0;
AlertRecord gEfisAlert = {u" EFIS", 0x8E7, 0, kAlertLevelCaution2, kAlertEnginePage | kAlertMasterCaution,
                          nullptr, nullptr, &gEfisAlertActive};

// The sources the monitor watches on both sides.
bool AttitudeLost(size_t side) {
  const IrsRecord& irs = IRS_SideWords[side];
  return irs[kIrsPitchWord] == kNoValue || irs[kIrsRollWord] == kNoValue;
}
bool AirDataLost(size_t side) {
  const AirDataRecord& adc = ADS_AirData[side];
  return adc.Altitude == kNoValue || adc.Ias == kNoValue || adc.VerticalSpeed == kNoValue;
}
bool IlsBusOff(size_t side) { return VOR_PowerFlags[kVorPowerFlagBusFirst + side] != 0; }
bool RadioAltitudeLost(size_t side) { return ADS_RadioAltitude[side] == kNoValue; }

// A source with a fault light and a common-source memo.
struct MonitoredSource {
  int32_t* selection;
  int32_t* fault;
  bool (*lost)(size_t side);
  const char16_t* memo;
  int32_t memoShown;
  SrcselVar light;
  SrcselVar faultLight;
};
std::array<MonitoredSource, 4> gMonitored = {{
    {&SRCSEL_AttSource, &gAttFault, AttitudeLost, u" COMMON SOURCE ATT/HDG", 0, VAR_ATT_LIGHT, VAR_ATT_FAULT},
    {&SRCSEL_AdcSource, &gAdcFault, AirDataLost, u" COMMON SOURCE ADC", 0, VAR_ADC_LIGHT, VAR_ADC_FAULT},
    {&SRCSEL_IlsSource, &gIlsFault, IlsBusOff, u" COMMON SOURCE ILS", 0, VAR_ILS_LIGHT, VAR_ILS_FAULT},
    {&SRCSEL_RaSource, &gRaFault, RadioAltitudeLost, u" COMMON SOURCE RA", 0, VAR_RA_LIGHT, VAR_RA_FAULT},
}};

// The five sources the seat turns into sides.
const std::array<int32_t*, 5> kSources = {&SRCSEL_AttSource, &SRCSEL_AdcSource, &SRCSEL_IlsSource,
                                          &SRCSEL_RaSource, &SRCSEL_FccSource};

int32_t SeatSide() { return gSide2Seat ? 1 : 0; }

// Turns the sources from seat-relative into sides, or back; on the captain's seat they are the
// same.
void FlipSources() {
  if (!gSide2Seat) return;
  for (int32_t* source : kSources) SYS_Toggle(*source);
}
void HoldRelative() {
  if (gHeldRelative) return;
  FlipSources();
  gHeldRelative = true;
}
void HoldAsSides() {
  if (!gHeldRelative || !gSeatKnown) return;
  FlipSources();
  gHeldRelative = false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

namespace {

void Flag(PanelStateFile& file, int32_t& word, const char* field) {
  STATE_CheckedField(file, word, 0, 1, kModule, field);
}

// The block's one field list; the sources are held relative to the seat while it runs.
void SrcselBlock(PanelStateFile& file) {
  Flag(file, SRCSEL_AttSource, "ATT/HDG selection");
  Flag(file, gAttFault, "ATT fault");
  Flag(file, SRCSEL_AdcSource, "ADC selection");
  Flag(file, gAdcFault, "ADC fault");
  Flag(file, SRCSEL_IlsSource, "ILS selection");
  Flag(file, gIlsFault, "ILS fault");
  Flag(file, SRCSEL_RaSource, "RA selection");
  Flag(file, gRaFault, "RA fault");
  Flag(file, SRCSEL_FccSource, "FCC selection");
  STATE_Field(file, gReservedWord);
  Flag(file, SRCSEL_TransferFlag, "XFR");
  Flag(file, SRCSEL_Adf1Selected, "ADF1");
  Flag(file, SRCSEL_Adf2Selected, "ADF2");
}

}  // namespace

void SRCSEL_SaveState(PanelStateFile& file) {
  HoldRelative();
  SrcselBlock(file);
  HoldAsSides();
}

void SRCSEL_LoadState(PanelStateFile& file) {
  HoldRelative();
  STATE_WholeBlock(file, SrcselBlock, kModule);
  HoldAsSides();
}

// ---------------------------------------------------------------------------------------------
// Source monitor and lights
// ---------------------------------------------------------------------------------------------

namespace {

// Display brightness knobs at 0: the own panel's, and the linked seat's while a link exchanges.
int32_t DarkDisplays() {
  int32_t count = (EFIS_BrightnessUpper == 0) + (EFIS_BrightnessLower == 0);
  if (IC_GetState() >= IC_STATE_EXCHANGING) {
    count += (EFIS_PeerPanelState.brightnessUpper == 0) + (EFIS_PeerPanelState.brightnessLower == 0);
  }
  return count;
}

// Sets the fault words from the seat side's sources, counts the failures of both sides, raises
// or clears " EFIS" and keeps the common-source memos.
void MonitorSources() {
  size_t own = static_cast<size_t>(SeatSide());
  size_t other = 1 - own;
  int32_t failures = DarkDisplays();
  for (MonitoredSource& source : gMonitored) {
    *source.fault = source.lost(own) ? 1 : 0;
    failures += *source.fault + (source.lost(other) ? 1 : 0);
  }
  SYS_SetAlert(gEfisAlert, (failures & 0xFF) != 0);
  for (MonitoredSource& source : gMonitored) SYS_SetMemo(source.memo, source.memoShown, *source.selection != SeatSide());
}

void PublishLight(SrcselVar var, bool on) { SYS_PublishFlag(gVarIds[static_cast<size_t>(var)], on); }

}  // namespace

void SRCSEL_PublishLights() {
  bool avionics = ELEC_BusAvionics2 != 0;
  for (const MonitoredSource& source : gMonitored) {
    PublishLight(source.light, avionics && *source.selection != SeatSide());
    PublishLight(source.faultLight, avionics && *source.fault != 0);
  }
  PublishLight(VAR_FCC_LIGHT, avionics && SRCSEL_FccSource != SeatSide());
  bool panelPowered = gSide2Seat ? ELEC_AcBus2Powered != 0 : avionics;
  PublishLight(VAR_XFR_LIGHT, panelPowered && SRCSEL_TransferFlag != 0);
  PublishLight(VAR_ADF1_LIGHT, panelPowered && SRCSEL_Adf1Selected != 0);
  PublishLight(VAR_ADF2_LIGHT, panelPowered && SRCSEL_Adf2Selected != 0);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

namespace {

void OnInstall(const GaugeHeader* gauge) {
  LOG_Write("SRCSEL install...");
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  HoldRelative();
  gSide2Seat = FS_GaugeParameterChar(gauge, kSeatOption) == '1';
  gSeatKnown = true;
  HoldAsSides();
  SRCSEL_PublishLights();
}

}  // namespace

int32_t SRCSEL_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(gauge); break;
    case PANEL_SERVICE_PRE_UPDATE:
      MonitorSources();
      SRCSEL_PublishLights();
      break;
    case PANEL_SERVICE_STATE_LOADED: SRCSEL_PublishLights(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse-command handlers
// ---------------------------------------------------------------------------------------------

namespace {

int32_t Lights() {
  SRCSEL_PublishLights();
  return 1;
}

}  // namespace

int32_t SRCSEL_AttButton(MousePoint*, uint32_t) {
  SYS_Toggle(SRCSEL_AttSource);
  return Lights();
}

int32_t SRCSEL_AdcButton(MousePoint*, uint32_t) {
  SYS_Toggle(SRCSEL_AdcSource);
  BARO_FormatWindows();
  return Lights();
}

int32_t SRCSEL_IlsButton(MousePoint*, uint32_t) {
  SYS_Toggle(SRCSEL_IlsSource);
  ND_SelectNavSource();
  return Lights();
}

int32_t SRCSEL_RaButton(MousePoint*, uint32_t) {
  SYS_Toggle(SRCSEL_RaSource);
  return Lights();
}

int32_t SRCSEL_FccButton(MousePoint*, uint32_t) {
  SYS_Toggle(SRCSEL_FccSource);
  AFCAS_MarkFmaChanged();
  return Lights();
}

int32_t SRCSEL_XfrButton(MousePoint*, uint32_t) {
  SYS_Toggle(SRCSEL_TransferFlag);
  DU_SwapUpperLower(SRCSEL_TransferFlag);
  return Lights();
}

int32_t SRCSEL_Adf1Button(MousePoint*, uint32_t) {
  SYS_Toggle(SRCSEL_Adf1Selected);
  ADF_SendFrequencies();
  ND_InvalidateMap();
  return Lights();
}

int32_t SRCSEL_Adf2Button(MousePoint*, uint32_t) {
  SYS_Toggle(SRCSEL_Adf2Selected);
  ADF_SendFrequencies();
  ND_InvalidateMap();
  return Lights();
}
