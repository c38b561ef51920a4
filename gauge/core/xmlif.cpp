/*
 * The command interface of the aircraft's XML gauges.
 *
 * Most cockpit switches, knobs and buttons are drawn by the host's XML gauges. A click is
 * reported by writing a command number (1 to 511) into "XMLIF_mouse_cmd" and a mouse-event
 * index (1 to 6) into "pCXMLIF_mouse_flag". On the next exchange step XMLIF_Poll reads both,
 * clears them, and XMLIF_Dispatch calls the handler in the command's slot with the host's mouse
 * flags of that index. Commands are also queued for the linked seat, except the few each seat
 * keeps to itself (EFIS control panel 27-47, source selection 57-64, clock 65-70 and the GPWS
 * switch 72, and a CDU line-select key that acts for its own seat alone on the page shown: the
 * link page's PF/PNF SELECTION); a command received from the linked seat runs after the local
 * one and is not sent back.
 *
 * Each module owns blocks of numbers (the numbers are the contract with the XML gauges):
 *
 *   AFCAS 1-16 18-26 51-54 248 408-409   EFIS 27-47        BRAKE 48-49 440
 *   ADS 50 78-79 410                     FWS 55-56 249-252 263-264 373 399
 *   SRCSEL 57-64   CLOCK 65-70   GPWS 71-76 448   MFDS 80-88 129-135 265   ELEC 89-107 261
 *   HYDR 108-121 351 406-407 417-418 421-424 426  ANTIICE 122-124 142 233-239 430-431
 *   MSU 125-128   ENG 136-141   PRESS 143-152   BLEED 153-166 262 419-420 437
 *   CDU keys 167-230 449-450   APU 231-232   FUEL 240-247   LIGHT 253-260 432-434 441-447
 *   ISDU 266-281   BARO 282-287   VOR 288-299   ADF 300-325   WXR 326-332
 *   COM 333-350 435-436   XPNDR 352-372   DU 374-376   FAC 377-384   ACP 385-395
 *   AVP 396-398   FIRE 400-405 427-429 438-439   CALL 411-416   SAP 425
 *
 * 17, 77 and 451-511 are free: valid, empty, still forwarded. A module that is not simulated
 * yet has one placeholder handler in all of its slots; its own code replaces it in kBlocks.
 */
#include "core/xmlif.h"

#include <cmath>

#include "cdu/cdu.h"
#include "cdu/cdu_intercon.h"
#include "core/fs.h"
#include "core/ic.h"
#include "core/log.h"
#include "display/mfdu.h"
#include "display/wxr.h"
#include "guidance/acp.h"
#include "guidance/adf.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"
#include "guidance/mfds.h"
#include "guidance/avp.h"
#include "guidance/baro.h"
#include "guidance/clock.h"
#include "guidance/com.h"
#include "guidance/efis.h"
#include "guidance/fac.h"
#include "guidance/isdu.h"
#include "guidance/msu.h"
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
#include "systems/press.h"
#include "systems/light.h"
#include "systems/sap.h"

// Indexed directly by command number, so slot 0 exists but is not run: IsValidNumber refuses 0.
// The slots are null until XMLIF_BuildCommandTable has run, and afterwards a null slot marks a
// number that kBlocks does not name. Callers test for null before the call, and a null slot does
// not stop a command from being forwarded.
std::array<MouseCallback, kCommandSlots> XMLIF_CommandTable{};
// Holds zeros until XMLIF_BuildCommandTable copies kMouseFlags into it. MouseFlagsOf reads this
// shared table and not the constant, so before that build a handler would be given flags 0
// whatever the index.
std::array<int32_t, kMouseEventIndexes> XMLIF_MouseFlagTable{};
// Room for one command from the linked seat, with number 0 meaning empty. It is a single slot and
// not a queue: a second command stored before the next XMLIF_Poll takes the place of the first.
// The mouse index is kept as an index and turned into flags when the command runs.
PendingCommand XMLIF_PendingCommand{0, 0};
// Filled by XMLIF_RegisterModelVars and not by XMLIF_Init, so the ids may be used only after that
// separate call.
ModelVarIds XMLIF_ModelVarIds{};

namespace {

// The CDU's twelve line-select keys, L1 to L6 then R1 to R6.
constexpr int32_t kCduLineKeyFirst = 217;
// Inclusive. 217 to 228 become key indexes 0 to 11 when the first number is subtracted, the same
// indexes the CDU_KeyLsk entries carry. The slew keys 229 and 230 share that handler template but
// lie outside this range, so they are forwarded like ordinary commands.
constexpr int32_t kCduLineKeyLast = 228;

// The id stays -1 until XMLIF_Init registers the variable. XMLIF_Poll passes it on without a test,
// so the initialisation has to come before the first poll.
int32_t gCommandVar = -1;     // "XMLIF_mouse_cmd"
// The variable carries an index into XMLIF_MouseFlagTable, despite the word "flag" in its name. It
// has the same -1 start value and the same need for XMLIF_Init as the command id.
int32_t gMouseFlagVar = -1;   // "pCXMLIF_mouse_flag"

// Handlers are always called with this one zeroed point.
MousePoint gFixedPoint{0, 0};

// The owner names are static arrays, so the pointers that kBlocks keeps and XMLIF_CommandOwner
// returns stay valid for as long as the module is loaded and must not be freed.
constexpr char kAfcas[] = "AFCAS", kEfis[] = "EFIS", kBrake[] = "BRAKE", kAds[] = "ADS", kFws[] = "FWS",
               kSrcsel[] = "SRCSEL", kClock[] = "CLOCK", kGpws[] = "GPWS", kMfds[] = "MFDS", kElec[] = "ELEC",
               kHydr[] = "HYDR", kAntiice[] = "ANTIICE", kMsu[] = "MSU", kEng[] = "ENG", kPress[] = "PRESS",
               kBleed[] = "BLEED", kCdu[] = "CDU", kApu[] = "APU", kFuel[] = "FUEL", kLight[] = "LIGHT",
               kIsdu[] = "ISDU", kBaro[] = "BARO", kVor[] = "VOR", kAdf[] = "ADF", kWxr[] = "WXR", kCom[] = "COM",
               kXpndr[] = "XPNDR", kDu[] = "DU", kFac[] = "FAC", kAcp[] = "ACP", kAvp[] = "AVP", kFire[] = "FIRE",
               kCall[] = "CALL", kSap[] = "SAP";

// One block of command numbers and the handler its slots take.
struct CommandBlock {
  // First number of the block, from 1 up. A block starting at 0 would fill a slot that
  // IsValidNumber keeps from being run.
  int16_t first;
  // Last number, itself part of the block; equal to first for a single command. It must stay below
  // kCommandSlots, because XMLIF_BuildCommandTable writes the slots without a bounds test.
  int16_t last;
  // Used by XMLIF_CommandOwner alone; it has no part in choosing or calling the handler.
  const char* owner;
  // The routine is given a point and mouse flags but not the command number. Switches that share
  // code therefore need one template instance for each number, as with HYDR_PumpSwitchCommand<0>
  // for 108 and HYDR_PumpSwitchCommand<1> for 109; a plain handler spread over a range could not
  // tell which number called it.
  MouseCallback handler;
};

// Makes a block of one number, used as both first and last. A handler whose template arguments
// contain a comma has to stand in its own parentheses, as in (ADF_FreqKnob<0, 0, 0, -1>), or the
// preprocessor would split it into several macro arguments.
#define HANDLER(number, owner, handler) CommandBlock{number, number, owner, handler}
// The entries may stand in whatever order reads best, since the lookup table is indexed by number.
// Numbers must not repeat: XMLIF_BuildCommandTable would keep the handler of the later entry,
// while XMLIF_CommandOwner would report the owner of the earlier one. Handlers may repeat, as
// AFCAS_TogaButton does for 9 and 52 and GPWS_TestButton for 74 and 448, so a handler does not
// lead back to one number.
constexpr CommandBlock kBlocks[] = {
    // Autobrake selector and anti-skid test.
    HANDLER(48, kBrake, BRAKE_SelectorAnticlockwise), HANDLER(49, kBrake, BRAKE_SelectorClockwise),
    HANDLER(440, kBrake, BRAKE_AntiSkidTest),
    // Hydraulic and flight-control panel.
    HANDLER(108, kHydr, HYDR_PumpSwitchCommand<0>),    HANDLER(109, kHydr, HYDR_PumpSwitchCommand<1>),
    HANDLER(110, kHydr, HYDR_PumpSwitchCommand<2>),    HANDLER(111, kHydr, HYDR_PumpSwitchCommand<3>),
    HANDLER(112, kHydr, HYDR_PumpSwitchCommand<4>),    HANDLER(113, kHydr, HYDR_PumpSwitchCommand<5>),
    HANDLER(114, kHydr, HYDR_ChannelSwitchCommand<0>), HANDLER(115, kHydr, HYDR_ChannelSwitchCommand<1>),
    HANDLER(116, kHydr, HYDR_ChannelSwitchCommand<2>), HANDLER(117, kHydr, HYDR_ChannelSwitchCommand<3>),
    HANDLER(118, kHydr, HYDR_ChannelSwitchCommand<4>), HANDLER(119, kHydr, HYDR_ChannelSwitchCommand<5>),
    HANDLER(120, kHydr, HYDR_ChannelSwitchCommand<6>), HANDLER(121, kHydr, HYDR_ChannelSwitchCommand<7>),
    HANDLER(351, kHydr, HYDR_ControlLockSwitch),       HANDLER(406, kHydr, HYDR_LiftDumperArmButton),
    HANDLER(407, kHydr, HYDR_LiftDumperOffSwitch),     HANDLER(417, kHydr, HYDR_MainTrimNoseUp),
    HANDLER(418, kHydr, HYDR_MainTrimNoseDown),        HANDLER(421, kHydr, HYDR_FlapStepUp),
    HANDLER(422, kHydr, HYDR_FlapStepDown),            HANDLER(423, kHydr, HYDR_AltStabDown),
    HANDLER(424, kHydr, HYDR_AltStabUp),               HANDLER(426, kHydr, HYDR_StickPusherDisconnect),
    // Flight guidance panel (17 is not used).
    HANDLER(1, kAfcas, AFCAS_Fd1SwitchDown),   HANDLER(2, kAfcas, AFCAS_IasMachButton),
    HANDLER(3, kAfcas, AFCAS_SpdSourceDown),   HANDLER(4, kAfcas, AFCAS_SpdSourceUp),
    HANDLER(5, kAfcas, AFCAS_SpdKnobDown),     HANDLER(6, kAfcas, AFCAS_SpdButton),
    HANDLER(7, kAfcas, AFCAS_SpdKnobUp),       HANDLER(8, kAfcas, AFCAS_AtsButton),
    HANDLER(9, kAfcas, AFCAS_TogaButton),      HANDLER(10, kAfcas, AFCAS_Ap1Button),
    HANDLER(11, kAfcas, AFCAS_Ap2Button),      HANDLER(12, kAfcas, AFCAS_BankLimitDown),
    HANDLER(13, kAfcas, AFCAS_BankLimitUp),    HANDLER(14, kAfcas, AFCAS_HdgKnobDown),
    HANDLER(15, kAfcas, AFCAS_HdgButton),      HANDLER(16, kAfcas, AFCAS_HdgKnobUp),
    HANDLER(18, kAfcas, AFCAS_VorLocButton),   HANDLER(19, kAfcas, AFCAS_LandButton),
    HANDLER(20, kAfcas, AFCAS_ProfButton),     HANDLER(21, kAfcas, AFCAS_LvlChgButton),
    HANDLER(22, kAfcas, AFCAS_AltKnobDown),    HANDLER(23, kAfcas, AFCAS_AltButton),
    HANDLER(24, kAfcas, AFCAS_AltKnobUp),      HANDLER(25, kAfcas, AFCAS_VsWheelDown),
    HANDLER(26, kAfcas, AFCAS_VsWheelUp),      HANDLER(51, kAfcas, AFCAS_Fd1Switch),
    HANDLER(52, kAfcas, AFCAS_TogaButton),     HANDLER(53, kAfcas, AFCAS_DisconnectBar),
    HANDLER(54, kAfcas, AFCAS_NavButton),      HANDLER(248, kAfcas, AFCAS_NoAutolandReset),
    HANDLER(408, kAfcas, AFCAS_Fd2Switch),     HANDLER(409, kAfcas, AFCAS_Fd2SwitchDown),
    HANDLER(71, kGpws, GPWS_NoAction), HANDLER(72, kGpws, GPWS_TerrainButton), HANDLER(73, kGpws, GPWS_GsInhibitButton),
    HANDLER(74, kGpws, GPWS_TestButton), HANDLER(75, kGpws, GPWS_FlapOverrideSwitch), HANDLER(76, kGpws, GPWS_OffSwitch),
    HANDLER(448, kGpws, GPWS_TestButton),
    HANDLER(80, kMfds, MFDS_EngButton),          HANDLER(81, kMfds, MFDS_StatusButton),
    HANDLER(82, kMfds, MFDS_ApuButton),          HANDLER(83, kMfds, MFDS_WxrButton),
    HANDLER(84, kMfds, MFDS_BrightnessADown),    HANDLER(85, kMfds, MFDS_BrightnessAUp),
    HANDLER(86, kMfds, MFDS_BrightnessBDown),    HANDLER(87, kMfds, MFDS_BrightnessBUp),
    HANDLER(88, kMfds, MFDS_XfrButton),          HANDLER(129, kMfds, MFDS_TrpFlexButton),
    HANDLER(130, kMfds, MFDS_TrpTogaButton),     HANDLER(131, kMfds, MFDS_TrpClbButton),
    HANDLER(132, kMfds, MFDS_TrpCrzButton),      HANDLER(133, kMfds, MFDS_TrpMctButton),
    HANDLER(134, kMfds, MFDS_TrpManFlexButton),  HANDLER(135, kMfds, MFDS_TrpKnobUp),
    HANDLER(265, kMfds, MFDS_TrpKnobDown),
    HANDLER(122, kAntiice, ANTIICE_Engine2Switch), HANDLER(123, kAntiice, ANTIICE_WingSwitchCommand),
    HANDLER(124, kAntiice, ANTIICE_TailSwitchCommand), HANDLER(142, kAntiice, ANTIICE_Engine1Switch),
    HANDLER(233, kAntiice, ANTIICE_HeatSwitchCommand<ANTIICE_HEAT_VANE1>),
    HANDLER(234, kAntiice, ANTIICE_HeatSwitchCommand<ANTIICE_HEAT_VANE2>),
    HANDLER(235, kAntiice, ANTIICE_HeatSwitchCommand<ANTIICE_HEAT_PITOT1>),
    HANDLER(236, kAntiice, ANTIICE_HeatSwitchCommand<ANTIICE_HEAT_PITOT2>),
    HANDLER(237, kAntiice, ANTIICE_HeatSwitchCommand<ANTIICE_HEAT_PITOT3>),
    HANDLER(238, kAntiice, ANTIICE_HeatSwitchCommand<ANTIICE_HEAT_WINDOW_L>),
    HANDLER(239, kAntiice, ANTIICE_HeatSwitchCommand<ANTIICE_HEAT_WINDOW_R>),
    HANDLER(430, kAntiice, ANTIICE_WiperSwitchCommand<0>), HANDLER(431, kAntiice, ANTIICE_WiperSwitchCommand<1>),
    HANDLER(136, kEng, ENG_StarterEngine1), HANDLER(137, kEng, ENG_StarterEngine2),
    HANDLER(138, kEng, ENG_IgnitionUp),     HANDLER(139, kEng, ENG_IgnitionDown),
    HANDLER(140, kEng, ENG_ToggleStartArm), HANDLER(141, kEng, ENG_ToggleVibAltn),
    HANDLER(143, kPress, PRESS_LandingAltitudeDown), HANDLER(144, kPress, PRESS_LandingAltitudeUp),
    HANDLER(145, kPress, PRESS_ManRateDown),         HANDLER(146, kPress, PRESS_ManRateUp),
    HANDLER(147, kPress, PRESS_ManLeverClimb),       HANDLER(148, kPress, PRESS_ManLeverHold),
    HANDLER(149, kPress, PRESS_ManLeverDescend),     HANDLER(150, kPress, PRESS_ManSwitchToggle),
    HANDLER(151, kPress, PRESS_AutoShutToggle),      HANDLER(152, kPress, PRESS_RamSwitchToggle),
    // Air-conditioning panel: temperatures, bleed, packs, ground air, recirculation, oxygen.
    HANDLER(153, kBleed, (BLEED_TempSelectorCommand<BLEED_TEMP_DISPLAY, -1>)),
    HANDLER(154, kBleed, (BLEED_TempSelectorCommand<BLEED_TEMP_DISPLAY, 1>)),
    HANDLER(155, kBleed, (BLEED_TempSelectorCommand<BLEED_TEMP_FLIGHT_DECK, -1>)),
    HANDLER(156, kBleed, (BLEED_TempSelectorCommand<BLEED_TEMP_FLIGHT_DECK, 1>)),
    HANDLER(157, kBleed, (BLEED_TempSelectorCommand<BLEED_TEMP_CABIN, -1>)),
    HANDLER(158, kBleed, (BLEED_TempSelectorCommand<BLEED_TEMP_CABIN, 1>)),
    HANDLER(159, kBleed, BLEED_SwitchCommand<BLEED_SW_BLEED1>),
    HANDLER(160, kBleed, BLEED_SwitchCommand<BLEED_SW_BLEED2>),
    HANDLER(161, kBleed, BLEED_SwitchCommand<BLEED_SW_APU>),
    HANDLER(162, kBleed, BLEED_SwitchCommand<BLEED_SW_PACK1>),
    HANDLER(163, kBleed, BLEED_SwitchCommand<BLEED_SW_PACK2>),
    HANDLER(164, kBleed, BLEED_SwitchCommand<BLEED_SW_ECON>),
    HANDLER(165, kBleed, BLEED_SwitchCommand<BLEED_SW_TEMP_CTL_1>),
    HANDLER(166, kBleed, BLEED_SwitchCommand<BLEED_SW_TEMP_CTL_2>),
    HANDLER(262, kBleed, BLEED_GroundAirSwitch),
    HANDLER(419, kBleed, BLEED_SwitchCommand<BLEED_SW_RECIR_1>),
    HANDLER(420, kBleed, BLEED_SwitchCommand<BLEED_SW_RECIR_2>),
    HANDLER(437, kBleed, BLEED_OxygenSwitch),
    HANDLER(231, kApu, APU_SwitchOnStart),  HANDLER(232, kApu, APU_SwitchOff),
    HANDLER(240, kFuel, FUEL_PumpL1),       HANDLER(241, kFuel, FUEL_PumpL2),
    HANDLER(242, kFuel, FUEL_PumpR1),       HANDLER(243, kFuel, FUEL_PumpR2),
    HANDLER(244, kFuel, FUEL_PumpLC),       HANDLER(245, kFuel, FUEL_PumpRC),
    HANDLER(246, kFuel, FUEL_AutoFeed),     HANDLER(247, kFuel, FUEL_Crossfeed),
    HANDLER(253, kLight, LIGHT_LandingLeftSwitch),  HANDLER(254, kLight, LIGHT_LandingRightSwitch),
    HANDLER(255, kLight, LIGHT_TaxiSwitch),         HANDLER(256, kLight, LIGHT_WingSwitch),
    HANDLER(257, kLight, LIGHT_NavigationSwitch),   HANDLER(258, kLight, LIGHT_BeaconSwitch),
    HANDLER(259, kLight, LIGHT_StrobeSwitch),       HANDLER(260, kLight, LIGHT_EmergencySwitch),
    HANDLER(432, kLight, LIGHT_HostLightToggle),    HANDLER(433, kLight, LIGHT_StormToggle),
    HANDLER(434, kLight, LIGHT_AnnunciatorToggle),  HANDLER(441, kLight, LIGHT_AnnunciatorTestButton),
    HANDLER(442, kLight, LIGHT_WarnSysTestButton),
    HANDLER(443, kLight, LIGHT_DimmerCommand<LIGHT_DIM_GLARESHIELD>),
    HANDLER(444, kLight, LIGHT_DimmerCommand<LIGHT_DIM_OVERHEAD>),
    HANDLER(445, kLight, LIGHT_DimmerCommand<LIGHT_DIM_PEDESTAL>),
    HANDLER(446, kLight, LIGHT_DimmerCommand<LIGHT_DIM_FIRST_OFFICER>),
    HANDLER(447, kLight, LIGHT_DimmerCommand<LIGHT_DIM_CAPTAIN>),
    HANDLER(326, kWxr, WXR_TiltDown),       HANDLER(327, kWxr, WXR_TiltUp),
    HANDLER(328, kWxr, WXR_GainDown),       HANDLER(329, kWxr, WXR_GainUp),
    HANDLER(330, kWxr, WXR_ModeDown),       HANDLER(331, kWxr, WXR_ModeUp),
    HANDLER(332, kWxr, WXR_ToggleGcs),
    HANDLER(425, kSap, SAP_ToggleBackup),
    // Engine and APU fire panels.
    HANDLER(400, kFire, FIRE_LoopSwitch1A),   HANDLER(401, kFire, FIRE_LoopSwitch1B),
    HANDLER(402, kFire, FIRE_LoopSwitch2A),   HANDLER(403, kFire, FIRE_LoopSwitch2B),
    HANDLER(404, kFire, FIRE_Handle1),        HANDLER(405, kFire, FIRE_Handle2),
    HANDLER(427, kFire, FIRE_ApuControls),    HANDLER(428, kFire, FIRE_ApuLoopSwitchA),
    HANDLER(429, kFire, FIRE_ApuLoopSwitchB), HANDLER(438, kFire, FIRE_EngineTestSwitch),
    HANDLER(439, kFire, FIRE_ApuTest),
    // Cabin calls.
    HANDLER(411, kCall, CALL_Answer),     HANDLER(412, kCall, CALL_Announcement),
    HANDLER(413, kCall, CALL_SwitchFwd),  HANDLER(414, kCall, CALL_SwitchAft),
    HANDLER(415, kCall, CALL_SwitchGnd),  HANDLER(416, kCall, CALL_LightsOff),
    // CDU: mode keys, NEXT PAGE, the character keys, CLR, the line-select and slew keys and the
    // brightness keys.
    {167, 167, kCdu, CDU_KeyInit}, {168, 168, kCdu, CDU_KeyDirTo}, {169, 169, kCdu, CDU_KeyRef},
    {170, 170, kCdu, CDU_KeyNextPage}, {171, 171, kCdu, CDU_KeyStrat}, {172, 172, kCdu, CDU_KeyTact},
    {173, 173, kCdu, CDU_KeyFplan}, {174, 174, kCdu, CDU_KeyToAppr}, {175, 175, kCdu, CDU_KeyProgress},
    {176, 176, kCdu, CDU_KeyChar<u'A'>}, {177, 177, kCdu, CDU_KeyChar<u'B'>}, {178, 178, kCdu, CDU_KeyChar<u'C'>},
    {179, 179, kCdu, CDU_KeyChar<u'D'>}, {180, 180, kCdu, CDU_KeyChar<u'E'>}, {181, 181, kCdu, CDU_KeyChar<u'F'>},
    {182, 182, kCdu, CDU_KeyChar<u'G'>}, {183, 183, kCdu, CDU_KeyChar<u'H'>}, {184, 184, kCdu, CDU_KeyChar<u'I'>},
    {185, 185, kCdu, CDU_KeyChar<u'J'>}, {186, 186, kCdu, CDU_KeyChar<u'K'>}, {187, 187, kCdu, CDU_KeyChar<u'L'>},
    {188, 188, kCdu, CDU_KeyChar<u'M'>}, {189, 189, kCdu, CDU_KeyChar<u'N'>}, {190, 190, kCdu, CDU_KeyChar<u'O'>},
    {191, 191, kCdu, CDU_KeyChar<u'P'>}, {192, 192, kCdu, CDU_KeyChar<u'Q'>}, {193, 193, kCdu, CDU_KeyChar<u'R'>},
    {194, 194, kCdu, CDU_KeyChar<u'S'>}, {195, 195, kCdu, CDU_KeyChar<u'T'>}, {196, 196, kCdu, CDU_KeyChar<u'U'>},
    {197, 197, kCdu, CDU_KeyChar<u'V'>}, {198, 198, kCdu, CDU_KeyChar<u'W'>}, {199, 199, kCdu, CDU_KeyChar<u'X'>},
    {200, 200, kCdu, CDU_KeyChar<u'Y'>}, {201, 201, kCdu, CDU_KeyChar<u'Z'>}, {202, 202, kCdu, CDU_KeyChar<u'-'>},
    {203, 203, kCdu, CDU_KeyChar<u'+'>}, {204, 204, kCdu, CDU_KeyChar<u'/'>}, {205, 205, kCdu, CDU_KeyChar<u'1'>},
    {206, 206, kCdu, CDU_KeyChar<u'2'>}, {207, 207, kCdu, CDU_KeyChar<u'3'>}, {208, 208, kCdu, CDU_KeyChar<u'4'>},
    {209, 209, kCdu, CDU_KeyChar<u'5'>}, {210, 210, kCdu, CDU_KeyChar<u'6'>}, {211, 211, kCdu, CDU_KeyChar<u'7'>},
    {212, 212, kCdu, CDU_KeyChar<u'8'>}, {213, 213, kCdu, CDU_KeyChar<u'9'>}, {214, 214, kCdu, CDU_KeyChar<u'0'>},
    {215, 215, kCdu, CDU_KeyChar<u'.'>}, {216, 216, kCdu, CDU_KeyClr}, {217, 217, kCdu, CDU_KeyLsk<0>},
    {218, 218, kCdu, CDU_KeyLsk<1>}, {219, 219, kCdu, CDU_KeyLsk<2>}, {220, 220, kCdu, CDU_KeyLsk<3>},
    {221, 221, kCdu, CDU_KeyLsk<4>}, {222, 222, kCdu, CDU_KeyLsk<5>}, {223, 223, kCdu, CDU_KeyLsk<6>},
    {224, 224, kCdu, CDU_KeyLsk<7>}, {225, 225, kCdu, CDU_KeyLsk<8>}, {226, 226, kCdu, CDU_KeyLsk<9>},
    {227, 227, kCdu, CDU_KeyLsk<10>}, {228, 228, kCdu, CDU_KeyLsk<11>},
    {229, 229, kCdu, CDU_KeyLsk<CDU_KEY_SLEW_BACK>}, {230, 230, kCdu, CDU_KeyLsk<CDU_KEY_SLEW_FORWARD>},
    {449, 449, kCdu, CDU_KeyBrightUp}, {450, 450, kCdu, CDU_KeyBrightDown},
    // Multifunction display units: ADV, RECALL and CANCEL.
    HANDLER(374, kDu, MFDU_AdvanceButton), HANDLER(375, kDu, MFDU_RecallButton),
    HANDLER(376, kDu, MFDU_CancelButton),
    // Flight warning: the master caution and master warning push-buttons.
    HANDLER(55, kFws, FWS_MasterCautionReset), HANDLER(56, kFws, FWS_MasterWarningReset),
    // Flight warning: doors, passenger signs, take-off configuration test, audio inhibit.
    HANDLER(249, kFws, FWS_ToggleDoorLeft), HANDLER(250, kFws, FWS_ToggleCargoFwd),
    HANDLER(251, kFws, FWS_ToggleCargoCenter), HANDLER(252, kFws, FWS_ToggleCargoAft),
    HANDLER(263, kFws, FWS_SeatBeltSwitch), HANDLER(264, kFws, FWS_NoSmokingSwitch),
    HANDLER(373, kFws, FWS_TakeoffConfigTest), HANDLER(399, kFws, FWS_AudioInhibitSwitch),
    // Air data: standby horizon cage, standby baro, compass light.
    HANDLER(50, kAds, ADS_StbyAttitudeCage), HANDLER(78, kAds, ADS_StbyBaroDown),
    HANDLER(79, kAds, ADS_StbyBaroUp),       HANDLER(410, kAds, ADS_CompassLight),
    // IRS mode select unit: the two knobs.
    HANDLER(125, kMsu, MSU_Knob1Forward), HANDLER(126, kMsu, MSU_Knob1Back),
    HANDLER(127, kMsu, MSU_Knob2Forward), HANDLER(128, kMsu, MSU_Knob2Back),
    // ISDU: selectors, keypad (0 twice), ENTER and CLEAR.
    HANDLER(266, kIsdu, ISDU_DataSelectorUp), HANDLER(267, kIsdu, ISDU_DataSelectorDown),
    HANDLER(268, kIsdu, ISDU_SystemSelector), HANDLER(269, kIsdu, ISDU_KeyDigit<0>),
    HANDLER(270, kIsdu, ISDU_KeyDigit<1>),    HANDLER(271, kIsdu, ISDU_KeyDigit<2>),
    HANDLER(272, kIsdu, ISDU_KeyDigit<3>),    HANDLER(273, kIsdu, ISDU_KeyDigit<4>),
    HANDLER(274, kIsdu, ISDU_KeyDigit<5>),    HANDLER(275, kIsdu, ISDU_KeyDigit<6>),
    HANDLER(276, kIsdu, ISDU_KeyDigit<7>),    HANDLER(277, kIsdu, ISDU_KeyDigit<8>),
    HANDLER(278, kIsdu, ISDU_KeyDigit<9>),    HANDLER(279, kIsdu, ISDU_KeyDigit<0>),
    HANDLER(280, kIsdu, ISDU_KeyEnter),       HANDLER(281, kIsdu, ISDU_KeyClear),
    // Electrical panel.
    HANDLER(89, kElec, ELEC_SourceSelectorDown), HANDLER(90, kElec, ELEC_SourceSelectorUp),
    HANDLER(91, kElec, ELEC_BattSwitch),        HANDLER(92, kElec, ELEC_SelectLoad),
    HANDLER(93, kElec, ELEC_SelectVolt),        HANDLER(94, kElec, ELEC_SelectFreq),
    HANDLER(95, kElec, ELEC_Chg1Switch),        HANDLER(96, kElec, ELEC_Chg2Switch),
    HANDLER(97, kElec, ELEC_Tru1Switch),        HANDLER(98, kElec, ELEC_Tru2Switch),
    HANDLER(99, kElec, ELEC_Glc1Switch),        HANDLER(100, kElec, ELEC_Glc2Switch),
    HANDLER(101, kElec, ELEC_DcXtieSwitch),     HANDLER(102, kElec, ELEC_AcXtie1Switch),
    HANDLER(103, kElec, ELEC_AcXtie2Switch),    HANDLER(104, kElec, ELEC_GalleySwitch),
    HANDLER(105, kElec, ELEC_EssOnlySwitch),    HANDLER(106, kElec, ELEC_ApcSwitch),
    HANDLER(107, kElec, ELEC_EpcSwitch),        HANDLER(261, kElec, ELEC_ExtConnect),
    // EFIS control panel.
    HANDLER(27, kEfis, EFIS_WxrBrightnessDown),    HANDLER(28, kEfis, EFIS_WxrBrightnessUp),
    HANDLER(29, kEfis, EFIS_RangeDown),            HANDLER(30, kEfis, EFIS_TrafficButton),
    HANDLER(31, kEfis, EFIS_RangeUp),              HANDLER(32, kEfis, EFIS_ModeDown),
    HANDLER(33, kEfis, EFIS_ModeUp),               HANDLER(34, kEfis, EFIS_AppVorButton),
    HANDLER(35, kEfis, EFIS_CstrButton),           HANDLER(36, kEfis, EFIS_WptButton),
    HANDLER(37, kEfis, EFIS_StaButton),            HANDLER(38, kEfis, EFIS_ArptButton),
    HANDLER(39, kEfis, EFIS_TfcButton),            HANDLER(40, kEfis, EFIS_MinimumsSelectorDown),
    HANDLER(41, kEfis, EFIS_MinimumsDecrease),     HANDLER(42, kEfis, EFIS_MinimumsIncrease),
    HANDLER(43, kEfis, EFIS_MinimumsSelectorUp),   HANDLER(44, kEfis, EFIS_LowerBrightnessDown),
    HANDLER(45, kEfis, EFIS_UpperBrightnessDown),  HANDLER(46, kEfis, EFIS_UpperBrightnessUp),
    HANDLER(47, kEfis, EFIS_LowerBrightnessUp),
    // Source selection.
    HANDLER(57, kSrcsel, SRCSEL_AttButton),  HANDLER(58, kSrcsel, SRCSEL_AdcButton),
    HANDLER(59, kSrcsel, SRCSEL_IlsButton),  HANDLER(60, kSrcsel, SRCSEL_RaButton),
    HANDLER(61, kSrcsel, SRCSEL_FccButton),  HANDLER(62, kSrcsel, SRCSEL_XfrButton),
    HANDLER(63, kSrcsel, SRCSEL_Adf1Button), HANDLER(64, kSrcsel, SRCSEL_Adf2Button),
    // Baro setting.
    HANDLER(288, kVor, VOR_Vor1CourseUp),      HANDLER(289, kVor, VOR_Vor1CourseDown),
    HANDLER(290, kVor, VOR_Vor1FreqUp),        HANDLER(291, kVor, VOR_Vor1FreqDown),
    HANDLER(292, kVor, VOR_Vor2CourseUp),      HANDLER(293, kVor, VOR_Vor2CourseDown),
    HANDLER(294, kVor, VOR_Vor2FreqUp),        HANDLER(295, kVor, VOR_Vor2FreqDown),
    HANDLER(296, kVor, VOR_IlsCourseUp),       HANDLER(297, kVor, VOR_IlsCourseDown),
    HANDLER(298, kVor, VOR_IlsFreqUp),         HANDLER(299, kVor, VOR_IlsFreqDown),
    // ADF: per receiver and preset the units, tens and hundreds down and up, then the transfers.
    HANDLER(300, kAdf, (ADF_FreqKnob<0, 0, 0, -1>)), HANDLER(301, kAdf, (ADF_FreqKnob<0, 0, 0, 1>)),
    HANDLER(302, kAdf, (ADF_FreqKnob<0, 0, 1, -1>)), HANDLER(303, kAdf, (ADF_FreqKnob<0, 0, 1, 1>)),
    HANDLER(304, kAdf, (ADF_FreqKnob<0, 0, 2, -1>)), HANDLER(305, kAdf, (ADF_FreqKnob<0, 0, 2, 1>)),
    HANDLER(306, kAdf, (ADF_FreqKnob<0, 1, 0, -1>)), HANDLER(307, kAdf, (ADF_FreqKnob<0, 1, 0, 1>)),
    HANDLER(308, kAdf, (ADF_FreqKnob<0, 1, 1, -1>)), HANDLER(309, kAdf, (ADF_FreqKnob<0, 1, 1, 1>)),
    HANDLER(310, kAdf, (ADF_FreqKnob<0, 1, 2, -1>)), HANDLER(311, kAdf, (ADF_FreqKnob<0, 1, 2, 1>)),
    HANDLER(312, kAdf, (ADF_FreqKnob<1, 0, 0, -1>)), HANDLER(313, kAdf, (ADF_FreqKnob<1, 0, 0, 1>)),
    HANDLER(314, kAdf, (ADF_FreqKnob<1, 0, 1, -1>)), HANDLER(315, kAdf, (ADF_FreqKnob<1, 0, 1, 1>)),
    HANDLER(316, kAdf, (ADF_FreqKnob<1, 0, 2, -1>)), HANDLER(317, kAdf, (ADF_FreqKnob<1, 0, 2, 1>)),
    HANDLER(318, kAdf, (ADF_FreqKnob<1, 1, 0, -1>)), HANDLER(319, kAdf, (ADF_FreqKnob<1, 1, 0, 1>)),
    HANDLER(320, kAdf, (ADF_FreqKnob<1, 1, 1, -1>)), HANDLER(321, kAdf, (ADF_FreqKnob<1, 1, 1, 1>)),
    HANDLER(322, kAdf, (ADF_FreqKnob<1, 1, 2, -1>)), HANDLER(323, kAdf, (ADF_FreqKnob<1, 1, 2, 1>)),
    HANDLER(324, kAdf, ADF_TransferSwitch<0>), HANDLER(325, kAdf, ADF_TransferSwitch<1>),
    HANDLER(282, kBaro, BARO_CaptainUp),       HANDLER(283, kBaro, BARO_CaptainDown),
    HANDLER(284, kBaro, BARO_FirstOfficerUp),  HANDLER(285, kBaro, BARO_FirstOfficerDown),
    HANDLER(286, kBaro, BARO_StdButtonLeft),   HANDLER(287, kBaro, BARO_StdButtonRight),
    // COM control units: per radio and window the fraction and whole MHz down and up, the
    // transfer switches; the ELT switch and test button.
    HANDLER(333, kCom, (COM_FreqKnob<0, 0, 0, -1>)), HANDLER(334, kCom, (COM_FreqKnob<0, 0, 0, 1>)),
    HANDLER(335, kCom, (COM_FreqKnob<0, 0, 1, -1>)), HANDLER(336, kCom, (COM_FreqKnob<0, 0, 1, 1>)),
    HANDLER(337, kCom, (COM_FreqKnob<0, 1, 0, -1>)), HANDLER(338, kCom, (COM_FreqKnob<0, 1, 0, 1>)),
    HANDLER(339, kCom, (COM_FreqKnob<0, 1, 1, -1>)), HANDLER(340, kCom, (COM_FreqKnob<0, 1, 1, 1>)),
    HANDLER(341, kCom, (COM_FreqKnob<1, 0, 0, -1>)), HANDLER(342, kCom, (COM_FreqKnob<1, 0, 0, 1>)),
    HANDLER(343, kCom, (COM_FreqKnob<1, 0, 1, -1>)), HANDLER(344, kCom, (COM_FreqKnob<1, 0, 1, 1>)),
    HANDLER(345, kCom, (COM_FreqKnob<1, 1, 0, -1>)), HANDLER(346, kCom, (COM_FreqKnob<1, 1, 0, 1>)),
    HANDLER(347, kCom, (COM_FreqKnob<1, 1, 1, -1>)), HANDLER(348, kCom, (COM_FreqKnob<1, 1, 1, 1>)),
    HANDLER(349, kCom, COM_TransferSwitch<0>),       HANDLER(350, kCom, COM_TransferSwitch<1>),
    HANDLER(435, kCom, COM_EltSwitchClick),          HANDLER(436, kCom, COM_EltTestButton),
    // Audio control panel and audio/voice recorder panel.
    HANDLER(385, kAcp, ACP_TransmitCom1), HANDLER(386, kAcp, ACP_TransmitCom2),
    HANDLER(387, kAcp, ACP_VolCom1Key),   HANDLER(388, kAcp, ACP_VolCom2Key),
    HANDLER(389, kAcp, ACP_Nav1Key),      HANDLER(390, kAcp, ACP_Nav2Key),
    HANDLER(391, kAcp, ACP_IlsKey),       HANDLER(392, kAcp, ACP_Adf1Key),
    HANDLER(393, kAcp, ACP_Adf2Key),      HANDLER(394, kAcp, ACP_VoiceKey),
    HANDLER(395, kAcp, ACP_MarkerKey),    HANDLER(396, kAvp, AVP_AudioLButton),
    HANDLER(397, kAvp, AVP_AudioRButton), HANDLER(398, kAvp, AVP_CvrButton),
    // Clock: DATE, CHR, the ET selector right and left, the mode selector left and right.
    HANDLER(65, kClock, CLOCK_DateButton),        HANDLER(66, kClock, CLOCK_ChrButton),
    HANDLER(67, kClock, CLOCK_EtSelectorRight),   HANDLER(68, kClock, CLOCK_EtSelectorLeft),
    HANDLER(69, kClock, CLOCK_ModeSelectorLeft),  HANDLER(70, kClock, CLOCK_ModeSelectorRight),
    // Flight augmentation computer panel.
    HANDLER(377, kFac, FAC_At1Switch),    HANDLER(378, kFac, FAC_At2Switch),
    HANDLER(379, kFac, FAC_Yd1Switch),    HANDLER(380, kFac, FAC_Yd2Switch),
    HANDLER(381, kFac, FAC_Stab1Switch),  HANDLER(382, kFac, FAC_Stab2Switch),
    HANDLER(383, kFac, FAC_RudManSwitch), HANDLER(384, kFac, FAC_RudderSelector),
    // Transponder and TCAS panel: selector, TCAS knob, TEST, range, IDENT, ATC/FID, keys 0-9,
    // CLR and ENTER.
    HANDLER(352, kXpndr, XPNDR_SelSwitch1),    HANDLER(353, kXpndr, XPNDR_SelSwitch2),
    HANDLER(354, kXpndr, XPNDR_ModeKnobUp),    HANDLER(355, kXpndr, XPNDR_ModeKnobDown),
    HANDLER(356, kXpndr, XPNDR_TestButton),    HANDLER(357, kXpndr, XPNDR_RangeSelector),
    HANDLER(358, kXpndr, XPNDR_RangeDown),     HANDLER(359, kXpndr, XPNDR_IdentButton),
    HANDLER(360, kXpndr, XPNDR_AtcFidButton),  HANDLER(361, kXpndr, XPNDR_KeyDigit<0>),
    HANDLER(362, kXpndr, XPNDR_KeyDigit<1>),   HANDLER(363, kXpndr, XPNDR_KeyDigit<2>),
    HANDLER(364, kXpndr, XPNDR_KeyDigit<3>),   HANDLER(365, kXpndr, XPNDR_KeyDigit<4>),
    HANDLER(366, kXpndr, XPNDR_KeyDigit<5>),   HANDLER(367, kXpndr, XPNDR_KeyDigit<6>),
    HANDLER(368, kXpndr, XPNDR_KeyDigit<7>),   HANDLER(369, kXpndr, XPNDR_KeyDigit<8>),
    HANDLER(370, kXpndr, XPNDR_KeyDigit<9>),   HANDLER(371, kXpndr, XPNDR_ClrKey),
    HANDLER(372, kXpndr, XPNDR_EnterKey),
};
#undef BLOCK
#undef HANDLER

// The mouse flags of mouse-event indexes 0 to 6.
constexpr std::array<int32_t, kMouseEventIndexes> kMouseFlags = {
    0,
    static_cast<int32_t>(MOUSE_LEFTSINGLE),
    static_cast<int32_t>(MOUSE_RIGHTSINGLE),
    static_cast<int32_t>(MOUSE_WHEEL_UP),
    static_cast<int32_t>(MOUSE_WHEEL_DOWN),
    static_cast<int32_t>(MOUSE_LEFTRELEASE),
    static_cast<int32_t>(MOUSE_RIGHTRELEASE),
};

// The guard for indexing XMLIF_CommandTable. 0 is refused because it stands for "no command" both
// in the gauge variable and in the pending slot. A number without a handler, such as 17, still
// passes; the null test at the call deals with it.
bool IsValidNumber(int32_t number) { return number >= 1 && number < kCommandSlots; }

// The host mouse flags of a mouse-event index; an index outside 0 to 6 counts as 0.
uint32_t MouseFlagsOf(int32_t mouseIndex) {
  // The index comes from a gauge or from the linked seat, so both ends are tested before it is
  // used. With index 9 the handler is still called, but with flags 0, the same as for index 0.
  if (mouseIndex < 0 || mouseIndex >= kMouseEventIndexes) return 0;
  // The table keeps the flags as signed words; the cast back to unsigned restores the same bits,
  // so a flag in the top bit comes through unchanged.
  return static_cast<uint32_t>(XMLIF_MouseFlagTable[static_cast<size_t>(mouseIndex)]);
}

// A command variable as written by an XML gauge, as a whole number; 0 for a value that is not
// a finite number within the int32 range.
int32_t ReadCommandVar(int32_t id, const char* name) {
  // The host keeps a named variable as a double, so whatever a gauge wrote, fractions and
  // infinities included, can arrive here.
  double value = FS_GetNamedVar(id);
  // The range is tested before the cast because converting a double outside int32 is undefined
  // behaviour in C++; NaN and the infinities are stopped by isfinite. Both limits are exclusive,
  // so -2147483648 itself is refused as well. The cast drops the fraction toward zero: 217.9 gives
  // command 217, and 0.5 gives 0, which is no command.
  if (std::isfinite(value) && value > -2147483648.0 && value < 2147483648.0) return static_cast<int32_t>(value);
  // The name is passed in for this message alone. XMLIF_Poll writes 0 back after reading, so one
  // bad value gives one log line and not one at every step.
  LOG_Printf("XMLIF: %s holds no number, ignored", name);
  // The effect of 0 depends on the variable: as a command number it means nothing to run, while as
  // a mouse index it lets the command run with flags 0.
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Table
// ---------------------------------------------------------------------------------------------

void XMLIF_BuildCommandTable() {
  // Copied in the same routine as the handlers, so that once the table can find a handler
  // MouseFlagsOf can also give it real flags.
  XMLIF_MouseFlagTable = kMouseFlags;
  // Empties the slots first, so that building again gives the same table and leaves no handler
  // behind in a number that kBlocks does not name.
  XMLIF_CommandTable.fill(nullptr);
  // Later entries overwrite earlier ones, which is why a number should appear once in kBlocks.
  for (const CommandBlock& block : kBlocks) {
    // Both ends are included. The entry for 48 has first and last equal to 48, so the body runs
    // once.
    for (int number = block.first; number <= block.last; ++number) {
      // There is no bounds test on this write; it relies on the numbers in kBlocks lying between 0
      // and kCommandSlots - 1.
      XMLIF_CommandTable[static_cast<size_t>(number)] = block.handler;
    }
  }
}

// Searches kBlocks from the top and not XMLIF_CommandTable, so it answers even before the table is
// built. For example, 440 gives "BRAKE" although its entry stands beside 48 and 49. The returned
// text is static.
const char* XMLIF_CommandOwner(int32_t number) {
  for (const CommandBlock& block : kBlocks) {
    if (number >= block.first && number <= block.last) return block.owner;
  }
  // Reached for a free number such as 17 or 451 and equally for one outside the table, such as -5,
  // so a null result does not tell the two apart. Callers must be ready for null before printing
  // it.
  return nullptr;
}

// Tells whether a local command stays off the link. For the line-select keys the answer depends on
// what the CDU shows at that moment, so it has to be asked before the key's handler runs, and an
// earlier answer cannot be kept for later.
bool XMLIF_IsKeptToSeat(int32_t number) {
  // The two range tests come first, so that the CDU is asked about nothing but its line-select
  // keys and receives an index from 0 to 11: 217 asks about key 0 and 228 about key 11. A line key
  // the CDU does not keep falls through to the fixed ranges below, matches none of them and is
  // forwarded.
  if (number >= kCduLineKeyFirst && number <= kCduLineKeyLast && CDU_LineKeyKeptToSeat(number - kCduLineKeyFirst)) {
    return true;
  }
  // The limits are inclusive: 47 is kept and 48, the autobrake selector, is sent. Of the GPWS
  // numbers 72 alone is kept, so its neighbours 71 and 73 go to the other seat. A new panel that
  // belongs to one seat needs its numbers added here as well as in kBlocks.
  return (number >= 27 && number <= 47) || (number >= 57 && number <= 64) || (number >= 65 && number <= 70) ||
         number == 72;
}

// Has to run before the first XMLIF_Poll, which needs both the handler table and the two variable
// ids. The model variables are not registered here; XMLIF_RegisterModelVars does that.
void XMLIF_Init() {
  XMLIF_BuildCommandTable();
  // The two names are shared with the XML gauges that write them, so a change of spelling here
  // would cut the gauges off from this module.
  gCommandVar = FS_RegisterNamedVar("XMLIF_mouse_cmd");
  gMouseFlagVar = FS_RegisterNamedVar("pCXMLIF_mouse_flag");
}

// ---------------------------------------------------------------------------------------------
// Dispatch
// ---------------------------------------------------------------------------------------------

int32_t XMLIF_Dispatch(int32_t number, int32_t mouseIndex, bool forward) {
  // Comes before both forwarding and the table access, so a number outside the table is neither
  // sent to the linked seat nor used as an index.
  if (!IsValidNumber(number)) {
    // 0 is what XMLIF_Poll reads at a step without a click, so it is passed over silently; logging
    // it would fill the log. Other refused numbers, such as -3, are reported.
    if (number != 0) LOG_Printf("XMLIF: command %d out of range, ignored", number);
    // 0 means that no command was accepted: nothing was queued and no handler was called.
    return 0;
  }
  // Queued before the handler runs, because the handler may change the CDU page on which
  // XMLIF_IsKeptToSeat bases its answer for a line-select key. The raw index is sent and not the
  // flags, since the receiving side does its own conversion. For instance, command 48 with index 1
  // is queued as (48, 1), while command 30 runs here and is not queued.
  if (forward && !XMLIF_IsKeptToSeat(number)) IC_QueueCommand(number, mouseIndex);
  // The number has passed IsValidNumber, so the index is within the table.
  MouseCallback handler = XMLIF_CommandTable[static_cast<size_t>(number)];
  // A free number has a null slot and ends here after having been forwarded. For command 48 with
  // index 1 this calls BRAKE_SelectorAnticlockwise with MOUSE_LEFTSINGLE.
  if (handler != nullptr) handler(&gFixedPoint, MouseFlagsOf(mouseIndex));
  // 1 means that the number was valid, not that something ran: 17 returns 1 as well although its
  // slot is empty.
  return 1;
}

// One exchange step: at most one local command and then at most one from the linked seat. The
// gauge variable holds a single number, so a second click written before the next step replaces
// the first.
void XMLIF_Poll() {
  int32_t number = ReadCommandVar(gCommandVar, "XMLIF_mouse_cmd");
  int32_t mouseIndex = ReadCommandVar(gMouseFlagVar, "pCXMLIF_mouse_flag");
  // Called even when no click is waiting; number 0 returns at once without a log line. The result
  // is not needed, because the variables are cleared whether the command was accepted or not.
  XMLIF_Dispatch(number, mouseIndex, true);
  // Without this write the same click would be read and run again at the next step. A refused
  // number is cleared too, so it is reported once.
  FS_SetNamedVar(gCommandVar, 0.0);
  // Reset together with the number, so that a later command written without an index runs with
  // flags 0 and does not inherit the previous click's button.
  FS_SetNamedVar(gMouseFlagVar, 0.0);

  // The command received from the linked seat runs here and is not sent back.
  PendingCommand received = XMLIF_PendingCommand;
  // The slot is emptied after the copy and before the handler is called. The command therefore
  // runs once, and a new one stored while the handler is at work is not wiped out.
  XMLIF_PendingCommand = {0, 0};
  // Also serves as the test for an empty slot, whose number is 0. Unlike XMLIF_Dispatch, this path
  // drops an invalid number without logging it.
  if (IsValidNumber(received.number)) {
    // The table is used directly and IC_QueueCommand is left out of this path. If received
    // commands were queued again, two linked seats would pass the same command back and forth
    // without end.
    MouseCallback handler = XMLIF_CommandTable[static_cast<size_t>(received.number)];
    // The sender's index is converted with this side's table, and an index outside 0 to 6 gives
    // flags 0 just as for a local click. Whether a number belongs to one seat is not asked here;
    // that choice is made in XMLIF_Dispatch before queuing.
    if (handler != nullptr) handler(&gFixedPoint, MouseFlagsOf(received.mouseIndex));
  }
}

// Looks up the ids of the variables named after moving parts and lights of the aircraft model and
// keeps them in XMLIF_ModelVarIds, so that later code can use an id and need not search by name.
// It writes no values to the variables. XMLIF_Init does not call it, so it needs a call of its
// own.
void XMLIF_RegisterModelVars() {
  // A reference, not a copy: the assignments below go straight into the shared words.
  ModelVarIds& ids = XMLIF_ModelVarIds;
  // In this list the member and the registered text are spelled alike. The text is what ties the
  // id to the variable the model reads, so renaming a member is harmless to the model, but
  // changing the text would point the id at a different variable.
  ids.NoseWheelSteer = FS_RegisterNamedVar("NoseWheelSteer");
  ids.Ailerons = FS_RegisterNamedVar("Ailerons");
  ids.Elevator = FS_RegisterNamedVar("Elevator");
  ids.Rudder = FS_RegisterNamedVar("Rudder");
  ids.Flaps = FS_RegisterNamedVar("Flaps");
  ids.ElevTrim = FS_RegisterNamedVar("ElevTrim");
  ids.LiftDumper = FS_RegisterNamedVar("LiftDumper");
  ids.SpeedBrakes = FS_RegisterNamedVar("SpeedBrakes");
  // Each landing light has two variables, a position here and the light itself below, with
  // separate ids for the right and left side; take care not to cross them when editing.
  ids.LandingLightPos_Right = FS_RegisterNamedVar("LandingLightPos_Right");
  ids.LandingLightPos_Left = FS_RegisterNamedVar("LandingLightPos_Left");
  ids.LandingLight_Right = FS_RegisterNamedVar("LandingLight_Right");
  ids.LandingLight_Left = FS_RegisterNamedVar("LandingLight_Left");
  // The taxi light has a position variable in this list but no second one for the light itself,
  // unlike the landing lights.
  ids.TaxiLightPos = FS_RegisterNamedVar("TaxiLightPos");
  ids.ParkedCovers = FS_RegisterNamedVar("ParkedCovers");
  // The spelling "WheelChoks" is part of the variable's name and has to stay as it is.
  ids.WheelChoks = FS_RegisterNamedVar("WheelChoks");
  // The two reversers are separate variables, so left and right can be shown in different
  // positions.
  ids.ReverseL = FS_RegisterNamedVar("ReverseL");
  ids.ReverseR = FS_RegisterNamedVar("ReverseR");
}

// Has nothing to release: the tables and ids of this module are static storage, and it allocates
// no memory and opens no file. The variable ids and the handler table keep their contents after
// this call.
void XMLIF_Shutdown() {}
