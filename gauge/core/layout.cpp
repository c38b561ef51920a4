/*
 * The layout of the module's files.
 *
 * A saved panel state is the restore flag followed by 31 blocks, each written and read by the
 * module that owns its words, in this fixed order:
 *
 *    2 ELEC      3 BLEED     4 ADF       5 ADS       6 ANTIICE   7 APU       8 BARO
 *    9 BRAKE    10 EFIS     11 ENG      12 FUEL     13 FWS      14 HYDR     15 ISDU
 *   16 LGS      17 PRESS    18 SAP      19 SRCSEL   20 TRP strings 21 TRP power 22 VOR
 *   23 reserved 24 LIGHT    25 AFCAS    26 FAC      27 ACP      28 AVP      29 GPWS
 *   30 FIRE     31 XPNDR    32 CALL
 *
 * Every block has the size of its module's fields in the layout, whether or not the module is
 * simulated in this build, so that every state file is 6362 bytes. After a load that found its
 * file, the alert service settles the restored alert words against its lists, the electrical
 * network recomputes its buses and every module that reads bus power recomputes what it shows
 * (the post-load refresh).
 *
 * "thrust.val" and "brake.val", two of the nine settings files, hold the calibration module's
 * idle references; it is told which of them each read of the settings files found.
 *
 * The saved state (core/state.cpp) knows none of these modules: the MASTER gauge hands it this
 * layout when the library is loaded.
 */
#include "core/layout.h"

#include <array>

#include "core/calibration.h"
#include "display/du.h"
#include "display/mfdu.h"
#include "guidance/acp.h"
#include "guidance/adf.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/avp.h"
#include "guidance/baro.h"
#include "guidance/efis.h"
#include "guidance/fac.h"
#include "guidance/isdu.h"
#include "guidance/srcsel.h"
#include "guidance/vor.h"
#include "guidance/xpndr.h"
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

namespace {

// The size in bytes of every block in the file: its module's fields at their natural widths,
// in the module's order, whether or not the module is simulated in this build. The blocks of the
// simulated modules are declared with them: kElecBlockBytes (282), kAdsBlockBytes (512),
// kIsduBlockBytes (177).
constexpr size_t kBleedBlockBytes = 204;
constexpr size_t kAdfBlockBytes = 96;
constexpr size_t kAntiIceBlockBytes = 496;
// The APU block's seven fields take 13 bytes; the module has always written 15, the two bytes
// after its fields included.
constexpr size_t kApuBlockBytes = 15;
constexpr size_t kBaroBlockBytes = 12;
constexpr size_t kBrakeBlockBytes = 40;
constexpr size_t kEfisBlockBytes = 73;
constexpr size_t kEngBlockBytes = 280;
constexpr size_t kFuelBlockBytes = 203;
constexpr size_t kFwsBlockBytes = 68;
constexpr size_t kHydrBlockBytes = 250;
constexpr size_t kLgsBlockBytes = 36;
constexpr size_t kPressBlockBytes = 60;
constexpr size_t kSapBlockBytes = 120;
constexpr size_t kSrcSelBlockBytes = 52;
constexpr size_t kTrpStringsBlockBytes = 32;
constexpr size_t kTrpPowerBlockBytes = 4;
constexpr size_t kVorBlockBytes = 324;
constexpr size_t kReservedBlockBytes = 4;
constexpr size_t kLightBlockBytes = 68;
constexpr size_t kAfcasBlockBytes = 2502;
constexpr size_t kFacBlockBytes = 68;
constexpr size_t kAcpBlockBytes = 44;
constexpr size_t kAvpBlockBytes = 12;
constexpr size_t kGpwsBlockBytes = 112;
constexpr size_t kFireBlockBytes = 40;
constexpr size_t kXpndrBlockBytes = 163;
constexpr size_t kCallBlockBytes = 12;

constexpr int kStateBlockCount = 31;
constexpr std::array<StateBlock, kStateBlockCount> kStateBlocks = {{
    {2, "ELEC", ELEC_SaveState, ELEC_LoadState, kElecBlockBytes},
    {3, "BLEED", BLEED_SaveState, BLEED_LoadState, kBleedBlockBytes},
    {4, "ADF", ADF_SaveState, ADF_LoadState, kAdfBlockBytes},
    {5, "ADS", ADS_SaveState, ADS_LoadState, kAdsBlockBytes},
    {6, "ANTIICE", ANTIICE_SaveState, ANTIICE_LoadState, kAntiIceBlockBytes},
    {7, "APU", APU_SaveState, APU_LoadState, kApuBlockBytes},
    {8, "BARO", BARO_SaveState, BARO_LoadState, kBaroBlockBytes},
    {9, "BRAKE", BRAKE_SaveState, BRAKE_LoadState, kBrakeBlockBytes},
    {10, "EFIS", EFIS_SaveState, EFIS_LoadState, kEfisBlockBytes},
    {11, "ENG", ENG_SaveState, ENG_LoadState, kEngBlockBytes},
    {12, "FUEL", FUEL_SaveState, FUEL_LoadState, kFuelBlockBytes},
    {13, "FWS", FWS_SaveState, FWS_LoadState, kFwsBlockBytes},
    {14, "HYDR", HYDR_SaveState, HYDR_LoadState, kHydrBlockBytes},
    {15, "ISDU", ISDU_SaveState, ISDU_LoadState, kIsduBlockBytes},
    {16, "LGS", LGS_SaveState, LGS_LoadState, kLgsBlockBytes},
    {17, "PRESS", PRESS_SaveState, PRESS_LoadState, kPressBlockBytes},
    {18, "SAP", SAP_SaveState, SAP_LoadState, kSapBlockBytes},
    {19, "SRCSEL", SRCSEL_SaveState, SRCSEL_LoadState, kSrcSelBlockBytes},
    {20, "TRP strings", TRP_StringsBlock, TRP_StringsBlock, kTrpStringsBlockBytes},
    {21, "TRP power", TRP_PowerBlock, TRP_PowerBlock, kTrpPowerBlockBytes},
    {22, "VOR", VOR_SaveState, VOR_LoadState, kVorBlockBytes},
    {23, "reserved", STATE_ReservedBlock, STATE_ReservedBlock, kReservedBlockBytes},
    {24, "LIGHT", LIGHT_SaveState, LIGHT_LoadState, kLightBlockBytes},
    {25, "AFCAS", AFCAS_SaveState, AFCAS_LoadState, kAfcasBlockBytes},
    {26, "FAC", FAC_SaveState, FAC_LoadState, kFacBlockBytes},
    {27, "ACP", ACP_SaveState, ACP_LoadState, kAcpBlockBytes},
    {28, "AVP", AVP_SaveState, AVP_LoadState, kAvpBlockBytes},
    {29, "GPWS", GPWS_SaveState, GPWS_LoadState, kGpwsBlockBytes},
    {30, "FIRE", FIRE_SaveState, FIRE_LoadState, kFireBlockBytes},
    {31, "XPNDR", XPNDR_SaveState, XPNDR_LoadState, kXpndrBlockBytes},
    {32, "CALL", CALL_SaveState, CALL_LoadState, kCallBlockBytes},
}};

// The post-load refresh: every bus word from the loaded switches, then every module that shows
// or acts on power recomputes its lights, texts, sounds and alerts, in their fixed order.
void RefreshAfterLoad() {
  FWS_SettleRestoredAlerts();
  ELEC_UpdateBuses();
  ELEC_RefreshPowerReaders();
}

}  // namespace

constexpr StateLayout LAYOUT_SavedState = {
    kStateBlocks,
    RefreshAfterLoad,
    {&CAL_ThrustCalib, &CAL_BrakeCalibLeft, &CAL_BrakeCalibRight, CAL_CountFiles},
};
