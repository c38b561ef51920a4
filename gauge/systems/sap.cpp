/*
 * System annunciator panel.
 *
 * Sixteen standby lights repeat the main warnings. The panel has power while the crew selects
 * the backup or the right multifunction display has lost its power (no AC source on line and
 * AC bus 2 dead), and only with the essential bus. Powered, each light shows its word; during
 * the lights module's annunciator test all sixteen show 1. The WARN SYS indication shows the
 * right display unpowered and BACKUP the switch, both only with the essential bus.
 *
 * The words belong to the modules that own the conditions; this module only shows them and
 * keeps them in its saved block, so that a loaded state restores them until their writers next
 * change them.
 */
#include "systems/sap.h"

#include "core/fs.h"
#include "core/log.h"
#include "core/state.h"
#include "systems/elec.h"
#include "systems/light.h"
#include "systems/system_common.h"

std::array<int32_t, kSapWordCount> SAP_AnnunciatorWords{};
int32_t SAP_BackupSwitch = 0;
int32_t SAP_Powered = 0;

namespace {

constexpr char kModule[] = "SAP";

enum SapVar : int {
  VAR_HYDR_SYS_1 = 0,
  VAR_HYDR_SYS_2,
  VAR_FUEL_PRESS_1,
  VAR_FUEL_PRESS_2,
  VAR_AC_PWR,
  VAR_DOOR,
  VAR_CAB_ALT,
  VAR_LG,
  VAR_FLAP,
  VAR_WARNSYS,
  VAR_BACKUP,
  VAR_FIRE_1,
  VAR_FIRE_2,
  VAR_PITOT,
  VAR_ENG1,
  VAR_ENG2,
  VAR_OIL1,
  VAR_OIL2,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_SAP_HYDR_SYS_1", "XML_SAP_HYDR_SYS_2", "XML_SAP_FUEL_PRESS_1", "XML_SAP_FUEL_PRESS_2", "XML_SAP_AC_PWR",
    "XML_SAP_DOOR",       "XML_SAP_CAB_ALT",    "XML_SAP_LG",           "XML_SAP_FLAP",         "XML_WARNSYS",
    "XML_BACKUP",         "XML_SAP_FIRE_1",     "XML_SAP_FIRE_2",       "XML_SAP_PITOT",        "XML_SAP_ENG1",
    "XML_SAP_ENG2",       "XML_SAP_OIL1",       "XML_SAP_OIL2"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

// The sixteen lights and the word each shows.
struct SapLight {
  int var;
  int word;
};
constexpr std::array<SapLight, 16> kLights = {{
    {VAR_HYDR_SYS_1, kSapHydrLowPress1},
    {VAR_HYDR_SYS_2, kSapHydrLowPress2},
    {VAR_FUEL_PRESS_1, kSapFuelPress1},
    {VAR_FUEL_PRESS_2, kSapFuelPress2},
    {VAR_AC_PWR, kSapBatteryDischarging},
    {VAR_DOOR, kSapDoorsOpen},
    {VAR_CAB_ALT, kSapCabinAlt},
    {VAR_LG, kSapGearNotDown},
    {VAR_FLAP, kSapFlapDisagree},
    {VAR_FIRE_1, kSapFireEng1},
    {VAR_FIRE_2, kSapFireEng2},
    {VAR_PITOT, kSapPitotHeat},
    {VAR_ENG1, kSapEngineOut1},
    {VAR_ENG2, kSapEngineOut2},
    {VAR_OIL1, kSapLowOilPress1},
    {VAR_OIL2, kSapLowOilPress2},
}};

// The right multifunction display has lost its power: no AC source on line and AC bus 2 dead
// (the condition of the warning module's " R MDU INOP").
bool RightMduUnpowered() { return ELEC_AcPowerOnline == 0 && ELEC_AcBus2Powered == 0; }

void ComputePowered() {
  SAP_Powered = (SAP_BackupSwitch != 0 || RightMduUnpowered()) && ELEC_EssBusPowered != 0 ? 1 : 0;
}

// The block's one field list: the power word is recomputed at every update; the switch and
// every word (reserved rows included) are restored, each 0 or 1.
void SapBlock(PanelStateFile& file) {
  SYS_RecomputedField(file, SAP_Powered);
  STATE_CheckedField(file, SAP_BackupSwitch, 0, 1, kModule, "backup switch");
  for (size_t i = 0; i < SAP_AnnunciatorWords.size(); ++i) {
    const bool refusedBefore = file.rejected;
    STATE_CheckedField(file, SAP_AnnunciatorWords[i], 0, 1, kModule, "annunciator word");
    if (!refusedBefore && file.rejected) LOG_Printf("%s: the refused word is row %zu", kModule, i + 1);
  }
}

}  // namespace

void SAP_SaveState(PanelStateFile& file) { SapBlock(file); }
void SAP_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, SapBlock, kModule); }

void SAP_UpdateLights() {
  const bool test = LIGHT_AnnunciatorTest != 0;
  for (const SapLight& light : kLights) {
    const bool lit = SAP_Powered != 0 && (test || SAP_AnnunciatorWords[static_cast<size_t>(light.word)] != 0);
    SYS_PublishFlag(gVarIds[static_cast<size_t>(light.var)], lit);
  }
  const bool ess = ELEC_EssBusPowered != 0;
  SYS_PublishFlag(gVarIds[VAR_WARNSYS], ess && RightMduUnpowered());
  SYS_PublishFlag(gVarIds[VAR_BACKUP], ess && SAP_BackupSwitch != 0);
}

int32_t SAP_ToggleBackup(MousePoint*, uint32_t) {
  SYS_Toggle(SAP_BackupSwitch);
  return 1;
}

int32_t SAP_ModuleCallback(GaugeHeader*, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL:
      LOG_Write("SAP install...");
      SYS_RegisterNamedVars(kVarNames, gVarIds);
      break;
    case PANEL_SERVICE_PRE_UPDATE:
      ComputePowered();
      SAP_UpdateLights();
      break;
    default: break;
  }
  return 0;
}
