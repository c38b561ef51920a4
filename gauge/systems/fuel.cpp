/*
 * Fuel system.
 *
 * The fuel panel has two pumps in each wing tank (L1, L2, R1, R2), a pump on each side of the
 * centre tank (LC, RC), the crossfeed (XFEED) with one valve a side and the automatic feed
 * (AFEED). From the host's tank levels (tokens 305 centre, 304 left, 303 right, in gallons; 6.7
 * lb a gallon) the module computes the quantities in the weight unit, decides which tank feeds
 * each engine and sets the host's fuel selectors (events 65962 and 66523: 2 left, 3 right, 6
 * centre, 16 both), raises the fuel alerts and publishes the panel:
 *
 *   quantity windows   "2340" (tens), "Lo45" blinking on a main tank below 100, blank unpowered
 *   pump lights        lit while a switch is off; the XFEED lights on DC bus 2
 *   FUEL_TOTAL         the three tanks while the essential bus is powered, else -1
 *
 * A side feeds its engine while it holds fuel and one of its pumps runs (with the centre-tank
 * option also from the centre tank through its centre pump). With the crossfeed open, either
 * side feeds both engines. The valves travel: they open 54 updates after XFEED goes on and close
 * 1 update after it goes off, each taking the switch's position when its travel ends.
 *
 * While the APU runs it burns from the host tank at FSUIPC 0x0B7C once a local minute.
 * The update runs every 19 updates, after every switch and on every power change.
 */
#include "systems/fuel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/fs.h"
#include "core/log.h"
#include "core/state.h"
#include "platform/fsuipc/fsuipc.h"
#include "platform/os/clock.h"
#include "systems/apu.h"
#include "systems/elec.h"
#include "systems/eng.h"
#include "systems/fire.h"
#include "systems/fws.h"
#include "systems/sap.h"
#include "systems/system_common.h"

// ---------------------------------------------------------------------------------------------
// Module state
// ---------------------------------------------------------------------------------------------

int32_t FUEL_BlinkPhase = 0;
std::array<int32_t, kFuelTankCount> FUEL_TankQuantity{-1, -1, -1};
std::array<int32_t, kEngineFeedCount> FUEL_FeedAvailable{};
int32_t FUEL_ApuFeed = 0;
int32_t FUEL_WeightUnitKg = 1;
std::array<int32_t, FUEL_SWITCH_COUNT> FUEL_PumpSwitch{};
std::array<FuelSideRecord, 2> FUEL_SideRecord{};
int32_t FUEL_CenterTankOption = 0;
int32_t FUEL_UpdateCountdown = 0;
int32_t FUEL_ApuBurnLevel = 0;
std::array<int32_t, FUEL_ALERT_COUNT> FUEL_AlertActive{};

namespace {

constexpr const char* kModule = "FUEL";

constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kTokenTankCentre = 305;  // gallons
constexpr int32_t kTokenTankLeft = 304;
constexpr int32_t kTokenTankRight = 303;
constexpr int32_t kTokenTankTotal = 306;
constexpr std::array<int32_t, 2> kTokenSelector = {307, 906};
constexpr std::array<int32_t, 2> kKeySelector = {65962, 66523};

constexpr double kPoundsPerGallon = 6.7;
constexpr double kKgDivisorExtra = 1.207;       // the divisor is 1 + 1.207 for kilograms
constexpr double kTankMax = 1.0e6;              // a quantity is held within 0..this
constexpr int32_t kSelectorLeft = 2;
constexpr int32_t kSelectorRight = 3;
constexpr int32_t kSelectorCentre = 6;
constexpr int32_t kSelectorBoth = 16;
constexpr int32_t kCentreFeedAbove = 50;        // weight unit
constexpr int32_t kCentreAlertBelow = 60;
constexpr double kAsymRaiseLb = 772.0;          // pounds, over the divisor
constexpr double kAsymClearLb = 551.0;
constexpr double kCollectorLowLb = 1103.0;
constexpr int32_t kFuelPressFlow = 90;          // the engine's shown fuel flow below which no pressure
constexpr int32_t kLowWindowBelow = 100;
constexpr int32_t kXfeedTravelEnds = 1;

// Alert records: level 1, engine page, with their procedures.
constexpr uint32_t kFuelPhases = 0x843;
constexpr const char16_t* kAvoidAttitudes = u" AVOID EXTREME ATTITUDES";
constexpr const char16_t* kCheckLine = u" FUEL MANAGMENT..................CHECK";
std::array<int32_t, FUEL_ALERT_COUNT> gProgress{};
std::array<MfduMessage, FUEL_ALERT_COUNT> gMessages = {{
    {u" CENTER TANK PUMP FAULT", &gProgress[0], 3, {u" CTR TK PUMP.......................OFF", u"", u""}, 0},
    {u" CENTER TANK PUMP FAULT", &gProgress[1], 3, {u" CTR TK PUMP.......................OFF", u"", u""}, 0},
    {u" DOUBLE CTR TANK PUMP FAULT", &gProgress[2], 3, {u" CTR TK PUMPS 1 AND 2..............OFF", u"", u""}, 0},
    {u"        FUEL ASYMMETRY       ", &gProgress[3], 3, {kCheckLine, u"", u""}, 0},
    {u" COLLECTOR TANK LOW LEVEL", &gProgress[4], 4, {kCheckLine, u" AVOID EXTREME ATTITUDES\t\t\t\t ", u"", u""}, 0},
    {u" COLLECTOR TANK LOW LEVEL", &gProgress[5], 4, {kCheckLine, u" AVOID EXTREME ATTITUDES\t\t\t\t ", u"", u""}, 0},
}};
constexpr AlertRecord FuelAlert(const char16_t* text, int alert) {
  const size_t i = static_cast<size_t>(alert);
  return {text, kFuelPhases, 0, kAlertLevelCaution1, kAlertEnginePage, &gMessages[i], nullptr, &FUEL_AlertActive[i]};
}
std::array<AlertRecord, FUEL_ALERT_COUNT> gAlerts = {{
    FuelAlert(u" CTR TK PUMP 1", FUEL_ALERT_CTR_PUMP_1),
    FuelAlert(u" CTR TK PUMP 2", FUEL_ALERT_CTR_PUMP_2),
    FuelAlert(u" CTR TK PUMP 1 AND 2", FUEL_ALERT_CTR_PUMP_BOTH),
    FuelAlert(u" FUEL ASYM", FUEL_ALERT_ASYM),
    FuelAlert(u" COLL TK 1 LO LVL", FUEL_ALERT_COLL_1),
    FuelAlert(u" COLL TK 2 LO LVL", FUEL_ALERT_COLL_2),
}};

// Pump fault words (shown only; restored from a saved state): L1, L2, R1, R2, AFEED.
enum PumpFault : int { FAULT_L1 = 0, FAULT_L2, FAULT_R1, FAULT_R2, FAULT_AFEED, FAULT_COUNT };
std::array<int32_t, FAULT_COUNT> gPumpFault{};
int32_t gXfeedMemoShown = 0;
int32_t gBurnMinute = 0;
int32_t gReservedOne = 1;
using ReservedText = std::array<char, 5>;
std::array<ReservedText, 3> gReservedTexts = {{{' ', ' ', ' ', ' ', '\0'}, {' ', ' ', ' ', ' ', '\0'}, {' ', ' ', ' ', ' ', '\0'}}};

// Named variables, in registration order.
enum FuelVar : int {
  VAR_SWITCH_FIRST = 0,  // the eight switches in FuelSwitch order
  VAR_LIGHT_FIRST = VAR_SWITCH_FIRST + FUEL_SWITCH_COUNT,  // the eight lights in FuelSwitch order
  VAR_LIGHT_XFEED_BAR = VAR_LIGHT_FIRST + FUEL_SWITCH_COUNT,
  VAR_FAULT_L1,
  VAR_FAULT_L2,
  VAR_FAULT_LC,
  VAR_FAULT_BC,
  VAR_FAULT_R1,
  VAR_FAULT_R2,
  VAR_FAULT_RC,
  VAR_FAULT_XFEED,
  VAR_FAULT_AFEED,
  VAR_QTY_LEFT,
  VAR_QTY_CENTRE = VAR_QTY_LEFT + 4,
  VAR_QTY_RIGHT = VAR_QTY_CENTRE + 4,
  VAR_FAULT_SO1 = VAR_QTY_RIGHT + 4,
  VAR_FAULT_SO2,
  VAR_TOTAL,
  VAR_COUNT
};
constexpr std::array<const char*, VAR_COUNT> kVarNames = {
    "XML_Switch_FUEL_PUMP_L1", "XML_Switch_FUEL_PUMP_L2", "XML_Switch_FUEL_PUMP_LC", "XML_Switch_FUEL_PUMP_R1",
    "XML_Switch_FUEL_PUMP_R2", "XML_Switch_FUEL_PUMP_RC", "XML_Switch_FUEL_PUMP_XFEED", "XML_Switch_FUEL_PUMP_AFEED",
    "XML_Light_FUEL_PUMP_L1", "XML_Light_FUEL_PUMP_L2", "XML_Light_FUEL_PUMP_LC", "XML_Light_FUEL_PUMP_R1",
    "XML_Light_FUEL_PUMP_R2", "XML_Light_FUEL_PUMP_RC", "XML_Light_FUEL_PUMP_XFEED", "XML_Light_FUEL_PUMP_AFEED",
    "XML_Light_FUEL_PUMP_XFEED_BAR", "XML_Fault_FUEL_PUMP_L1", "XML_Fault_FUEL_PUMP_L2", "XML_Fault_FUEL_PUMP_LC",
    "XML_Fault_FUEL_PUMP_BC", "XML_Fault_FUEL_PUMP_R1", "XML_Fault_FUEL_PUMP_R2", "XML_Fault_FUEL_PUMP_RC",
    "XML_Fault_FUEL_PUMP_XFEED", "XML_Fault_FUEL_PUMP_AFEED", "XML_Disp_FUEL_QTYL_1", "XML_Disp_FUEL_QTYL_2",
    "XML_Disp_FUEL_QTYL_3", "XML_Disp_FUEL_QTYL_4", "XML_Disp_FUEL_QTYC_1", "XML_Disp_FUEL_QTYC_2",
    "XML_Disp_FUEL_QTYC_3", "XML_Disp_FUEL_QTYC_4", "XML_Disp_FUEL_QTYR_1", "XML_Disp_FUEL_QTYR_2",
    "XML_Disp_FUEL_QTYR_3", "XML_Disp_FUEL_QTYR_4", "XML_Fault_FUEL_SO1", "XML_Fault_FUEL_SO2", "FUEL_TOTAL"};
std::array<int32_t, VAR_COUNT> gVarIds = SYS_UnregisteredIds<VAR_COUNT>();

double Divisor() { return FUEL_WeightUnitKg * kKgDivisorExtra + 1.0; }
bool Raised(int alert) { return FUEL_AlertActive[static_cast<size_t>(alert)] != 0; }
AlertRecord& Alert(int alert) { return gAlerts[static_cast<size_t>(alert)]; }
void SetAlert(int alert, bool wanted) { SYS_SetAlert(Alert(alert), wanted); }
// Clears an alert with its procedure removed.
void ClearRemoving(int alert) {
  if (Raised(alert)) FWS_ClearAlertEx(&Alert(alert), 1);
}

// A host tank in the weight unit, truncated, held within 0..kTankMax.
int32_t TankQuantity(int32_t tokenId) {
  const double q = std::trunc(SYS_Token(tokenId) * kPoundsPerGallon / Divisor());
  return static_cast<int32_t>(std::clamp(q, 0.0, kTankMax));
}

void PublishSwitch(int sw) { FS_SetNamedVar(gVarIds[VAR_SWITCH_FIRST + sw], FUEL_PumpSwitch[sw]); }
void PublishSwitches() {
  for (int sw = 0; sw < FUEL_SWITCH_COUNT; ++sw) PublishSwitch(sw);
}

void PublishQuantity(int firstVar, int32_t quantity, bool lowFlag) {
  const std::array<int32_t, 4> digits = FUEL_QuantityDigits(quantity, lowFlag, FUEL_BlinkPhase);
  for (int i = 0; i < 4; ++i) FS_SetNamedVar(gVarIds[firstVar + i], digits[i]);
}

// The centre pumps' alerts while AFEED is off and the centre tank runs low.
void UpdateCentreAlerts(int32_t centre) {
  const bool lc = FUEL_SideRecord[0].centrePumpActive != 0;
  const bool rc = FUEL_SideRecord[1].centrePumpActive != 0;
  if (FUEL_PumpSwitch[FUEL_SW_AFEED] != 0 || centre >= kCentreAlertBelow) {
    SetAlert(FUEL_ALERT_CTR_PUMP_1, false);
    SetAlert(FUEL_ALERT_CTR_PUMP_2, false);
    SetAlert(FUEL_ALERT_CTR_PUMP_BOTH, false);
    return;
  }
  if (lc && rc) {
    SetAlert(FUEL_ALERT_CTR_PUMP_BOTH, true);
    ClearRemoving(FUEL_ALERT_CTR_PUMP_1);
    ClearRemoving(FUEL_ALERT_CTR_PUMP_2);
    return;
  }
  SetAlert(FUEL_ALERT_CTR_PUMP_1, lc);
  SetAlert(FUEL_ALERT_CTR_PUMP_2, rc);
  ClearRemoving(FUEL_ALERT_CTR_PUMP_BOTH);
}

// The alert and its status text together.
void SetCollectorAlert(int alert, bool low) {
  if (low == Raised(alert)) return;
  if (low) {
    FWS_RaiseAlert(&Alert(alert));
    FWS_AddStatusText(kAvoidAttitudes);
  } else {
    FWS_ClearAlert(&Alert(alert));
    FWS_RemoveStatusText(kAvoidAttitudes);
  }
}

// Once a local minute while the APU runs: the burn written to the host tank; otherwise the
// tank's level read back.
void UpdateApuBurn() {
  const int minute = os::GetLocalTime().minute;
  const bool running = APU_State >= kApuStateStarting && APU_State <= kApuStateBleed;
  if (running && minute != gBurnMinute) {
    gBurnMinute = minute;
    FUEL_ApuBurnLevel = std::max(FUEL_ApuBurnLevel - kFuelApuBurnPerMinute, 0);
    FSUIPC_Write(kFuelApuTankOffset, sizeof FUEL_ApuBurnLevel, &FUEL_ApuBurnLevel, &FSUIPC_Result);
  } else {
    FS_ReadOffset(kFuelApuTankOffset, sizeof FUEL_ApuBurnLevel, &FUEL_ApuBurnLevel, &FSUIPC_Result);
  }
  FSUIPC_Process(&FSUIPC_Result);
  FUEL_ApuBurnLevel = std::max(FUEL_ApuBurnLevel, 0);
}

void RefreshPanel() {
  const bool dc1OrAc = ELEC_Dc1OrAcPowered != 0;
  const int32_t left = FUEL_TankQuantity[kFuelTankLeft];
  const int32_t right = FUEL_TankQuantity[kFuelTankRight];
  const int32_t centre = FUEL_TankQuantity[kFuelTankCentre];
  if (!dc1OrAc) {
    for (int v = VAR_QTY_LEFT; v < VAR_QTY_LEFT + 12; ++v) FS_SetNamedVar(gVarIds[v], kFuelDigitBlank);
  } else {
    PublishQuantity(VAR_QTY_LEFT, left, true);
    PublishQuantity(VAR_QTY_RIGHT, right, true);
    PublishQuantity(VAR_QTY_CENTRE, centre, false);
  }
  constexpr int kLitWhileOff[] = {FUEL_SW_L1, FUEL_SW_L2, FUEL_SW_R1, FUEL_SW_R2, FUEL_SW_LC, FUEL_SW_RC, FUEL_SW_AFEED};
  for (int sw : kLitWhileOff) SYS_PublishFlag(gVarIds[VAR_LIGHT_FIRST + sw], dc1OrAc && FUEL_PumpSwitch[sw] == 0);
  constexpr std::pair<int, int> kFaults[] = {{VAR_FAULT_L1, FAULT_L1}, {VAR_FAULT_L2, FAULT_L2}, {VAR_FAULT_R1, FAULT_R1},
                                             {VAR_FAULT_R2, FAULT_R2}, {VAR_FAULT_AFEED, FAULT_AFEED}};
  for (auto [var, fault] : kFaults) SYS_PublishFlag(gVarIds[var], dc1OrAc && gPumpFault[fault] != 0);
  SYS_PublishFlag(gVarIds[VAR_FAULT_SO1], dc1OrAc && FIRE_HandleState[0] > 0);
  SYS_PublishFlag(gVarIds[VAR_FAULT_SO2], dc1OrAc && FIRE_HandleState[1] > 0);

  const bool dc2 = ELEC_DcBus2Powered != 0;
  const bool both = Raised(FUEL_ALERT_CTR_PUMP_BOTH);
  SYS_PublishFlag(gVarIds[VAR_FAULT_LC], (dc2 || dc1OrAc) && (Raised(FUEL_ALERT_CTR_PUMP_1) || both));
  SYS_PublishFlag(gVarIds[VAR_FAULT_RC], (dc2 || dc1OrAc) && (Raised(FUEL_ALERT_CTR_PUMP_2) || both));
  const bool open = FUEL_SideRecord[0].xfeedOpen != 0 && FUEL_SideRecord[1].xfeedOpen != 0;
  SYS_PublishFlag(gVarIds[static_cast<int>(VAR_LIGHT_FIRST) + static_cast<int>(FUEL_SW_XFEED)], dc2 && FUEL_PumpSwitch[FUEL_SW_XFEED] != 0);
  SYS_PublishFlag(gVarIds[VAR_LIGHT_XFEED_BAR], dc2 && open);
}

int32_t ToggleAndUpdate(int sw) {
  SYS_Toggle(FUEL_PumpSwitch[sw]);
  FUEL_Update();
  PublishSwitch(sw);
  return 1;
}

void OnInstall(GaugeHeader* gauge) {
  LOG_Write("FUEL install...");
  FUEL_CenterTankOption = FS_GaugeParameterChar(gauge, 1) == '1' ? 1 : 0;
  SYS_RegisterNamedVars(kVarNames, gVarIds);
  FS_ReadOffset(kFuelApuTankOffset, sizeof FUEL_ApuBurnLevel, &FUEL_ApuBurnLevel, &FSUIPC_Result);
  FSUIPC_Process(&FSUIPC_Result);
  FUEL_ApuBurnLevel = std::max(FUEL_ApuBurnLevel, 0);
  gBurnMinute = os::GetLocalTime().minute;
  PublishSwitches();
}

// ---------------------------------------------------------------------------------------------
// Saved block
// ---------------------------------------------------------------------------------------------

void FlagField(PanelStateFile& file, int32_t& flag, const char* field) {
  STATE_CheckedField(file, flag, 0, 1, kModule, field);
}

void SideField(PanelStateFile& file, FuelSideRecord& side) {
  SYS_RecomputedField(file, side.quantity);
  SYS_RecomputedField(file, side.reserved1);
  SYS_RecomputedField(file, side.pump1Active);
  SYS_RecomputedField(file, side.pump2Active);
  SYS_RecomputedField(file, side.reserved2);
  SYS_RecomputedField(file, side.centrePumpActive);
  FlagField(file, side.xfeedOpen, "crossfeed valve");
  STATE_CheckedField(file, side.xfeedTimer, 0, kFuelXfeedOpenTimer, kModule, "crossfeed timer");
}

// The block's one field list: switches, faults, alert indicators, valves and the blink phase are
// restored, each checked; quantities, pumps and feed are recomputed by the next fuel update.
void FuelBlock(PanelStateFile& file) {
  SYS_RecomputedField(file, FUEL_TankQuantity[kFuelTankCentre]);
  SYS_RecomputedField(file, gReservedOne);
  SYS_RecomputedField(file, FUEL_ApuFeed);
  SYS_RecomputedField(file, FUEL_CenterTankOption);
  STATE_CheckedField(file, FUEL_UpdateCountdown, 0, kFuelUpdateEvery, kModule, "update countdown");
  for (ReservedText text : gReservedTexts) STATE_Bytes(file, text.data(), text.size());
  for (int32_t& sw : FUEL_PumpSwitch) FlagField(file, sw, "pump switch");
  FlagField(file, gPumpFault[FAULT_L1], "L1 fault");
  FlagField(file, gPumpFault[FAULT_L2], "L2 fault");
  SYS_RecomputedField(file, FUEL_AlertActive[FUEL_ALERT_CTR_PUMP_1]);
  SYS_RecomputedField(file, FUEL_AlertActive[FUEL_ALERT_CTR_PUMP_BOTH]);
  FlagField(file, gPumpFault[FAULT_R1], "R1 fault");
  FlagField(file, gPumpFault[FAULT_R2], "R2 fault");
  SYS_RecomputedField(file, FUEL_AlertActive[FUEL_ALERT_CTR_PUMP_2]);
  SYS_RecomputedField(file, 0);
  FlagField(file, gPumpFault[FAULT_AFEED], "AFEED fault");
  SYS_RecomputedField(file, FUEL_AlertActive[FUEL_ALERT_ASYM]);
  SYS_RecomputedField(file, FUEL_AlertActive[FUEL_ALERT_COLL_1]);
  SYS_RecomputedField(file, FUEL_AlertActive[FUEL_ALERT_COLL_2]);
  SYS_RecomputedField(file, FUEL_WeightUnitKg);
  for (FuelSideRecord& side : FUEL_SideRecord) SideField(file, side);
  for (int32_t feed : FUEL_FeedAvailable) SYS_RecomputedField(file, feed);
  SYS_RecomputedField(file, 0);
  STATE_CheckedField(file, FUEL_BlinkPhase, 0, kBlinkPhaseCount - 1, kModule, "blink phase");
  SYS_RecomputedField(file, gXfeedMemoShown);
}

}  // namespace

void FUEL_SaveState(PanelStateFile& file) { FuelBlock(file); }
void FUEL_LoadState(PanelStateFile& file) { STATE_WholeBlock(file, FuelBlock, kModule); }

// ---------------------------------------------------------------------------------------------
// Logic
// ---------------------------------------------------------------------------------------------

std::array<int32_t, 4> FUEL_QuantityDigits(int32_t quantity, bool lowFlag, int32_t blinkPhase) {
  const int32_t q = std::clamp(quantity, 0, kFuelWindowMax);
  if (q < kLowWindowBelow && lowFlag) {
    if (blinkPhase >= kBlinkPhaseLitBelow) return {kFuelDigitBlank, kFuelDigitBlank, kFuelDigitBlank, kFuelDigitBlank};
    return {kFuelDigitL, kFuelDigitSmallO, q / 10, q % 10};
  }
  std::array<int32_t, 4> digits = {q / 1000, q / 100 % 10, q / 10 % 10, 0};
  for (int i = 0; i < 3 && digits[i] == 0; ++i) digits[i] = kFuelDigitBlank;
  return digits;
}

void FUEL_Update() {
  // Quantities.
  const double divisor = Divisor();
  SYS_Token(kTokenTankTotal);
  const int32_t centre = TankQuantity(kTokenTankCentre);
  const int32_t left = TankQuantity(kTokenTankLeft);
  const int32_t right = TankQuantity(kTokenTankRight);
  FUEL_TankQuantity = {left, centre, right};
  FuelSideRecord& l = FUEL_SideRecord[0];
  FuelSideRecord& r = FUEL_SideRecord[1];
  l.quantity = left;
  r.quantity = right;

  // Pumps and feed.
  const auto& sw = FUEL_PumpSwitch;
  l.pump1Active = sw[FUEL_SW_L1] != 0 && ELEC_AcPowerOnline != 0;
  l.pump2Active = sw[FUEL_SW_L2] != 0 && ELEC_AcBus1Powered != 0;
  r.pump1Active = sw[FUEL_SW_R1] != 0 && ELEC_AcPowerOnline != 0;
  r.pump2Active = sw[FUEL_SW_R2] != 0 && ELEC_AcBus2Powered != 0;
  const bool leftPumps = l.pump1Active || l.pump2Active;
  const bool rightPumps = r.pump1Active || r.pump2Active;
  bool leftFeed = false, rightFeed = false;
  int32_t leftEffective = left, rightEffective = right;
  std::array<int32_t, 2> selector = {kSelectorLeft, kSelectorRight};
  if (FUEL_CenterTankOption == 0) {
    l.centrePumpActive = 0;
    r.centrePumpActive = 0;
    leftFeed = left != 0 && leftPumps;
    rightFeed = right != 0 && rightPumps;
  } else {
    l.centrePumpActive = sw[FUEL_SW_LC] != 0 && ELEC_AcBus1Powered != 0;
    r.centrePumpActive = sw[FUEL_SW_RC] != 0 && ELEC_AcBus2Powered != 0;
    const bool inAirWithCentre = SYS_Token(kTokenOnGround) == 0.0 && centre != 0;
    if (sw[FUEL_SW_AFEED] != 0 && !inAirWithCentre) {
      l.centrePumpActive = 0;
      r.centrePumpActive = 0;
    }
    leftFeed = ((centre != 0 && l.centrePumpActive) || left != 0) && leftPumps;
    rightFeed = ((centre != 0 && r.centrePumpActive) || right != 0) && rightPumps;
    if (centre > kCentreFeedAbove) {
      if (l.centrePumpActive) {
        leftEffective += centre;
        selector[0] = kSelectorCentre;
      }
      if (r.centrePumpActive) {
        rightEffective += centre;
        selector[1] = kSelectorCentre;
      }
    }
    UpdateCentreAlerts(centre);
  }

  // Crossfeed, selectors and the engines' fuel pressure.
  const bool open = l.xfeedOpen != 0 && r.xfeedOpen != 0;
  int32_t& press1 = SAP_AnnunciatorWords[kSapFuelPress1];
  int32_t& press2 = SAP_AnnunciatorWords[kSapFuelPress2];
  if (open) {
    if (rightFeed && !leftFeed) selector[0] = kSelectorRight;
    if (leftFeed && rightFeed && selector[0] != kSelectorCentre) selector[0] = kSelectorBoth;
    if (leftFeed && !rightFeed) selector[1] = kSelectorLeft;
    if (leftFeed && rightFeed && selector[1] != kSelectorCentre) selector[1] = kSelectorBoth;
    const bool none = !leftFeed && !rightFeed;
    press1 = none || ENG_FuelFlow[0] < kFuelPressFlow ? 1 : 0;
    press2 = none || ENG_FuelFlow[1] < kFuelPressFlow ? 1 : 0;
    leftFeed = leftFeed || rightFeed;
    rightFeed = leftFeed;
  } else {
    press1 = !leftFeed || ENG_FuelFlow[0] < kFuelPressFlow ? 1 : 0;
    press2 = !rightFeed || ENG_FuelFlow[1] < kFuelPressFlow ? 1 : 0;
  }
  FUEL_FeedAvailable = {leftFeed ? 1 : 0, rightFeed ? 1 : 0};
  for (int e = 0; e < 2; ++e) {
    HostVarRecord* record = FS_HostVar(kTokenSelector[e]);
    if (record == nullptr) continue;
    FS_LookupVar(record);
    const double hostSelector = std::isfinite(record->value) ? std::trunc(record->value) : -1.0;
    if (hostSelector != selector[e]) FS_SendOwnKeyEvent(kKeySelector[e], static_cast<uint32_t>(selector[e]));
  }

  // Asymmetry with its hysteresis, the collector tanks, the APU's supply and the memo.
  const int32_t difference = std::abs(left - right);
  if (difference > kAsymRaiseLb / divisor) SetAlert(FUEL_ALERT_ASYM, true);
  if (difference < kAsymClearLb / divisor) SetAlert(FUEL_ALERT_ASYM, false);
  SetCollectorAlert(FUEL_ALERT_COLL_1, leftEffective < kCollectorLowLb / divisor);
  SetCollectorAlert(FUEL_ALERT_COLL_2, rightEffective < kCollectorLowLb / divisor);
  FUEL_ApuFeed = rightEffective > 0 ? 1 : 0;
  SYS_SetMemo(u" FUEL X-FEED ON", gXfeedMemoShown, sw[FUEL_SW_XFEED] != 0);

  RefreshPanel();
  UpdateApuBurn();
  const double total = static_cast<double>(left) + right + centre;
  FS_SetNamedVar(gVarIds[VAR_TOTAL], ELEC_EssBusPowered != 0 ? total : -1.0);
}

// ---------------------------------------------------------------------------------------------
// Service callback
// ---------------------------------------------------------------------------------------------

int32_t FUEL_ModuleCallback(GaugeHeader* gauge, uint32_t message, uint32_t) {
  switch (message) {
    case PANEL_SERVICE_PRE_INSTALL: OnInstall(gauge); break;
    case PANEL_SERVICE_PRE_UPDATE:
      for (FuelSideRecord& side : FUEL_SideRecord) {
        if (side.xfeedTimer == 0) continue;
        if (--side.xfeedTimer == kXfeedTravelEnds) {
          side.xfeedOpen = FUEL_PumpSwitch[FUEL_SW_XFEED];
          FUEL_Update();
        }
      }
      FUEL_BlinkPhase = (FUEL_BlinkPhase + 1) % kBlinkPhaseCount;
      FUEL_WeightUnitKg = 1;
      if (FUEL_UpdateCountdown == 0) {
        FUEL_Update();
        FUEL_UpdateCountdown = kFuelUpdateEvery;
      } else {
        --FUEL_UpdateCountdown;
      }
      break;
    case PANEL_SERVICE_STATE_LOADED: PublishSwitches(); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Mouse handlers
// ---------------------------------------------------------------------------------------------

int32_t FUEL_PumpL1(MousePoint*, uint32_t) { return ToggleAndUpdate(FUEL_SW_L1); }
int32_t FUEL_PumpL2(MousePoint*, uint32_t) { return ToggleAndUpdate(FUEL_SW_L2); }
int32_t FUEL_PumpR1(MousePoint*, uint32_t) { return ToggleAndUpdate(FUEL_SW_R1); }
int32_t FUEL_PumpR2(MousePoint*, uint32_t) { return ToggleAndUpdate(FUEL_SW_R2); }
int32_t FUEL_PumpLC(MousePoint*, uint32_t) { return ToggleAndUpdate(FUEL_SW_LC); }
int32_t FUEL_PumpRC(MousePoint*, uint32_t) { return ToggleAndUpdate(FUEL_SW_RC); }
int32_t FUEL_AutoFeed(MousePoint*, uint32_t) { return ToggleAndUpdate(FUEL_SW_AFEED); }

// XFEED: the valves start their travel to the switch's new position.
int32_t FUEL_Crossfeed(MousePoint*, uint32_t) {
  SYS_Toggle(FUEL_PumpSwitch[FUEL_SW_XFEED]);
  const int32_t timer = FUEL_PumpSwitch[FUEL_SW_XFEED] != 0 ? kFuelXfeedOpenTimer : kFuelXfeedCloseTimer;
  for (FuelSideRecord& side : FUEL_SideRecord) side.xfeedTimer = timer;
  PublishSwitch(FUEL_SW_XFEED);
  FUEL_Update();
  return 1;
}
