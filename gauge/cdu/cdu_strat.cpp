/*
 * The STRATEGIC (9) and TACTICAL (10) pages of the CDU.
 *
 * STRATEGIC chooses how the whole flight is flown. ECON takes its climb and descent CAS from the
 * cost index (280 kt at cost index 50; a trip above 1200 NM is flown faster the heavier the
 * aircraft, PERF_EconCas); MIN FUEL climbs at 220 kt and descends at 310 kt; MIN TIME does both at
 * 310 kt (and caps the optimum level at the climb schedule's crossover, perf.cpp). The active
 * strategy is written large with the predicted arrival and fuel on board at the destination;
 * the others small with a '*' prompt:
 *
 *          ECON                      <- title by strategy
 *   COST INDEX
 *    50            AT DEST
 *                TIME     EFOB
 *   ECON        131     5.2          <- minutes before takeoff, HHMM after
 *   *MIN FUEL
 *   *MIN TIME
 *
 * TACTICAL overrides the speed of the present part of the flight only (the climb up to phase 30,
 * the cruise at 40, the descent after; the FMS driver clears it at the top of climb and of
 * descent): the strategic speed, the maximum-performance speed (MAX CLB 210 kt, MAX END 250 kt,
 * MAX DES 310 kt) or a selected speed. A selected speed is typed into the box first (a CAS, or a
 * Mach number as ".72") and becomes active on the next press. PRED TO takes a level: the time
 * and distance to it are shown on the row of the active mode while climbing or descending.
 * TACTICAL is periodic.
 *
 * Every choice recomputes the plans (FPLN_RecomputeAll) and enters the page again, so the page
 * shows the predictions of the new speeds. The texts are written into the page records with
 * fixed buffers: the periodic re-entry allocates nothing.
 */
#include "cdu/cdu_strat.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_init.h"
#include "cdu/cdu_parse.h"
#include "core/units.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/perf.h"
#include "guidance/ads.h"

// ---------------------------------------------------------------------------------------------
// State
// ---------------------------------------------------------------------------------------------

SpeedSchedule CDU_SelectedSpeed = {-1, 0.0f, 0};
int32_t CDU_SelectedIsMach = 0;

namespace {

// ---------------------------------------------------------------------------------------------
// Constants and helpers
// ---------------------------------------------------------------------------------------------

constexpr int32_t kMinCostIndex = 1;
constexpr int32_t kMaxCostIndex = 100;

// Strategies by FmsStrategicMode: page title, name and climb/descent CAS (kt; ECON's come from
// the cost index).
struct Strategy {
  const char16_t* Title;
  const char* Name;
  int32_t ClimbCasKt;
  int32_t DescentCasKt;
};
constexpr Strategy kStrategies[] = {
    {u"        ECON", "ECON", 0, 0},
    {u"      MIN FUEL", "MIN FUEL", 220, 310},
    {u"      MIN TIME", "MIN TIME", 310, 310},
};
constexpr int32_t kStrategyCount = static_cast<int32_t>(std::size(kStrategies));

// The parts of the flight a tactical speed acts on: title and maximum-performance speed.
struct FlightPart {
  const char16_t* Title;
  const char* MaxName;
  int32_t MaxCasKt;
};
constexpr FlightPart kParts[] = {
    {u"          CLB          ", "MAX CLB", 210},
    {u"          CRZ          ", "MAX END", 250},
    {u"          DES          ", "MAX DES", 310},
};
enum PartIndex { kPartClimb = 0, kPartCruise = 1, kPartDescent = 2 };

// A selected speed: a CAS within 130-310 kt, or a Mach number within 0.46-0.80 (whose CAS by the
// rule stays within the same band).
constexpr int32_t kMinSelectedCasKt = 130;
constexpr int32_t kMaxSelectedCasKt = 310;
constexpr int32_t kMinSelectedMachHundredths = 46;
constexpr int32_t kMaxSelectedMachHundredths = 80;
constexpr float kHundredthsPerMach = 100.0f;

// The turbulence speed: the CAS below its crossover, the Mach above.
constexpr int32_t kTurbulenceCasKt = 250;
constexpr float kTurbulenceMach = 0.65f;

// The strategy row: the name, then the time under TIME and the fuel under EFOB.
constexpr int kStrategyNameCells = 10;
constexpr int32_t kMaxTimeWord = 9999;
constexpr int32_t kEtaHourFactor = 256;
constexpr int32_t kMaxDistanceNm = 999;

constexpr std::u16string_view kClr = u"CLR";

int PartOf(int32_t phase) {
  if (phase <= FMS_PHASE_CLIMB) return kPartClimb;
  return phase == FMS_PHASE_CRUISE ? kPartCruise : kPartDescent;
}

const Strategy& ActiveStrategy() {
  return kStrategies[std::clamp(FMS_StrategicMode, 0, kStrategyCount - 1)];
}

// A large text on one side of a row, its small text emptied; or the other way round.
void Large(CduPage& page, int row, const char* format, const char* text) {
  CDU_FormatText(page.Data[row], format, text);
  CDU_SetText(page.DataSmall[row], u"");
}
void Small(CduPage& page, int row, const char* format, const char* text) {
  CDU_SetText(page.Data[row], u"");
  CDU_FormatText(page.DataSmall[row], format, text);
}

// Predictions exist once the plan has a destination and the take-off weight is known.
bool HasPredictions() {
  return FPLN_Primary.Legs != nullptr && FPLN_Primary.LegCount >= 2 && FMS_GrossWeight >= 0 &&
         FPLN_Primary.TripFuel >= 0;
}

// The time predicted at a leg: minutes from the origin before takeoff, the clock time as HHMM
// after it; -1 none.
int32_t TimeWord(const FlightPlanLeg& leg) {
  if (FMS_FlightPhase < FMS_PHASE_INITIAL_CLIMB) return std::clamp(leg.PredTime, -1, kMaxTimeWord);
  if (leg.Eta < 0) return -1;
  return std::min(leg.Eta / kEtaHourFactor * 100 + leg.Eta % kEtaHourFactor, kMaxTimeWord);
}

// Recomputes the plans with the new speeds and shows `page` again.
void Recomputed(int32_t page) {
  FPLN_RecomputeAll();
  CDU_Redraw = 1;
  CDU_GotoPage(page);
}

// ---------------------------------------------------------------------------------------------
// STRATEGIC
// ---------------------------------------------------------------------------------------------

// The active strategy's name with the arrival at the destination and the fuel on board there.
void StrategyLine(CduPage& page, int row, const Strategy& strategy) {
  char time[8] = "----";
  char fuel[16] = "--.-";
  if (HasPredictions()) {
    const FlightPlanLeg& last = FPLN_Primary.Legs[std::min(FPLN_Primary.LegCount, FPLN_MAX_LEGS) - 1];
    int32_t word = TimeWord(last);
    bool clock = FMS_FlightPhase >= FMS_PHASE_INITIAL_CLIMB;
    if (word >= 0) std::snprintf(time, sizeof time, clock ? "%04d" : "%4d", word);
    std::snprintf(fuel, sizeof fuel, "%2.1f", static_cast<double>(last.Efob) / CDU_WeightDivisor());
  }
  CDU_FormatText(page.Data[row], "%-*s%4s     %s", kStrategyNameCells, strategy.Name, time, fuel);
  CDU_SetText(page.DataSmall[row], u"");
}

// Chooses a strategy: its speeds, the tactical speeds back to the strategic ones, the plans
// recomputed.
void ChooseStrategy(int32_t mode) {
  const Strategy& strategy = kStrategies[mode];
  if (mode == FMS_STRATEGY_ECON) {
    int32_t cas = PERF_EconCas(FMS_CostIndex, FPLN_Primary.TotalDistance, FMS_GrossWeight);
    FMS_SetStrategy(mode, cas, cas);
  } else {
    FMS_SetStrategy(mode, strategy.ClimbCasKt, strategy.DescentCasKt);
  }
  FMS_ClearTacticalSpeeds();
  FPLN_RecomputeAll();
}

// ---------------------------------------------------------------------------------------------
// TACTICAL
// ---------------------------------------------------------------------------------------------

void SelectedSpeedText(char* out, size_t size) {
  if (CDU_SelectedIsMach != 0) {
    std::snprintf(out, size, "%1.2f", static_cast<double>(CDU_SelectedSpeed.Mach));
  } else {
    std::snprintf(out, size, "%3d", CDU_SelectedSpeed.Cas);
  }
}

// The level typed for PRED TO and, on the row of the active mode, the time and distance to it.
void PredToLines(CduPage& page, int part) {
  for (int row : {kCduR2, kCduR3, kCduR4}) CDU_SetText(page.Data[row], u"");
  CDU_SetText(page.DataSmall[kCduR1], u"");
  int32_t level = FMS_LevelMarkerAltitude;
  if (part == kPartCruise || level < 0) return;
  bool climb = part == kPartClimb;
  char16_t text[kCduAltitudeTextUnits];
  CDU_FormatAltitude(text, level, climb ? FPLN_Primary.Origin : FPLN_Primary.Destination, climb ? 0 : 1);
  CDU_SetText(page.DataSmall[kCduR1], text);
  if (!HasPredictions()) return;
  // The profile places the level's mark; a mark of another level is an older one.
  const FlightPlanLeg& mark = FPLN_Primary.Legs[climb ? FPLN_LEG_CLIMB_FLIGHT_LEVEL : FPLN_LEG_DESCENT_FLIGHT_LEVEL];
  int32_t time = TimeWord(mark);
  if (mark.PredAltitude != level || time < 0) return;
  float togo = std::clamp(mark.CumDistance - FPLN_Primary.DistanceFlown, 0.0f, static_cast<float>(kMaxDistanceNm));
  int row = kCduR2 + std::clamp(FMS_TacticalMode, 0, 2);
  CDU_FormatText(page.Data[row], "%4d     %-3d", time, static_cast<int>(togo));
}

// Reads a selected speed from the scratchpad into CDU_SelectedSpeed; false (with the message
// shown) when it is no speed or out of range.
bool ReadSelectedSpeed() {
  int32_t value = -1;
  int32_t knots = CDU_ParseSpeedEntry(&value, CDU_ScratchpadText());
  if (knots == 0 && value < 0) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return false;
  }
  bool inRange = knots != 0 ? value >= kMinSelectedCasKt && value <= kMaxSelectedCasKt
                            : value >= kMinSelectedMachHundredths && value <= kMaxSelectedMachHundredths;
  if (!inRange) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return false;
  }
  if (knots != 0) {
    CDU_SelectedSpeed = {value, 0.0f, 0};
    PERF_ScheduleFromCas(CDU_SelectedSpeed);
  } else {
    CDU_SelectedSpeed = {0, static_cast<float>(value) / kHundredthsPerMach, 0};
    PERF_ScheduleFromMach(CDU_SelectedSpeed);
  }
  CDU_SelectedIsMach = knots != 0 ? 0 : 1;
  return true;
}

void ForgetSelectedSpeed() {
  CDU_SelectedSpeed = {-1, 0.0f, 0};
  CDU_SelectedIsMach = 0;
}

void SelectedSpeedKey() {
  if (CDU_ScratchpadText() == kClr) {
    if (FMS_TacticalMode == FMS_TACTICAL_SELECTED) {
      CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
      return;
    }
    ForgetSelectedSpeed();
    CDU_ClearScratchpad();
    CDU_Redraw = 1;
    CDU_GotoPage(CDU_TACTICAL);
    return;
  }
  bool stored = CDU_SelectedSpeed.Cas >= 0;
  if (!CDU_ScratchpadText().empty()) {
    if (!ReadSelectedSpeed()) return;
    CDU_ClearScratchpad();
  }
  if (!stored) {
    CDU_Redraw = 1;
    CDU_GotoPage(CDU_TACTICAL);
    return;
  }
  FMS_SetTacticalSpeed(FMS_TACTICAL_SELECTED, FMS_FlightPhase, CDU_SelectedSpeed);
  Recomputed(CDU_TACTICAL);
}

// The strategic (L2) or maximum-performance (L3) speed for the present part of the flight.
void TacticalModeKey(int32_t mode) {
  int32_t cas = mode == FMS_TACTICAL_MAX ? kParts[PartOf(FMS_FlightPhase)].MaxCasKt : 0;
  SpeedSchedule schedule = FMS_TacticalSpeedOf(FMS_FlightPhase);
  schedule.Cas = cas;
  PERF_ScheduleFromCas(schedule);
  FMS_SetTacticalSpeed(mode, FMS_FlightPhase, schedule);
  Recomputed(CDU_TACTICAL);
}

void PredToKey() {
  if (CDU_ScratchpadText().empty()) return;
  int32_t altitude = -1;
  if (CDU_ScratchpadText() != kClr) {
    altitude = CDU_ParseAltitudeEntry(CDU_ScratchpadText());
    if (altitude == kNoValue) {
      CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
      return;
    }
  }
  FMS_SetLevelMarkerAltitude(altitude);
  CDU_ClearScratchpad();
  Recomputed(CDU_TACTICAL);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Cost index and strategy
// ---------------------------------------------------------------------------------------------

int32_t CDU_TakeCostIndexEntry() {
  int32_t value = 0;
  if (CDU_ReadWholeNumber(CDU_ScratchpadText(), &value) == 0 || value < kMinCostIndex || value > kMaxCostIndex) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return 0;
  }
  FMS_SetCostIndex(value);
  CDU_FormatText(CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A).Data[kCduL4], "%3d", value);
  CDU_FormatText(CDU_Page(CDU_STRATEGIC).Data[kCduL1], "%3d", value);
  CDU_ClearScratchpad();
  CDU_StrategicChooseFirst();
  return 1;
}

void CDU_StrategicChooseFirst() { ChooseStrategy(FMS_STRATEGY_ECON); }

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

void CDU_InitStrategicPage() {
  CduPage& page = CDU_Page(CDU_STRATEGIC);
  CDU_SetText(page.Label[kCduL1], u"COST INDEX");
  CDU_SetText(page.DataSmall[kCduL1], u"               AT DEST");
  CDU_SetText(page.Data[kCduL2], u"ECON");
  CDU_SetText(page.DataSmall[kCduL3], u"*MIN FUEL");
  CDU_SetText(page.DataSmall[kCduL4], u"*MIN TIME");
  CDU_SetText(page.Label[kCduR2], u"TIME     EFOB");
  page.OnEnter = CDU_EnterStrategicPage;
  page.OnLsk = CDU_StrategicPageLsk;
  FMS_ResetStrategy();
}

void CDU_InitTacticalPage() {
  CduPage& page = CDU_Page(CDU_TACTICAL);
  CDU_SetText(page.Label[kCduL4], u" SPD");
  CDU_SetText(page.Label[kCduL6], u"         TURB SPD");
  CDU_SetText(page.DataSmall[kCduL6], u"            250");
  CDU_SetText(page.Data[kCduL2], u"ECON");
  CDU_SetText(page.DataSmall[kCduL3], u"*MAX SPD");
  CDU_SetText(page.DataSmall[kCduL4], u"*[  ]");
  CDU_SetText(page.Label[kCduR1], u"PRED TO ");
  CDU_SetText(page.Label[kCduR2], u"GMT     DIST");
  page.OnEnter = CDU_EnterTacticalPage;
  page.OnLsk = CDU_TacticalPageLsk;
  FMS_ClearTacticalTargets();
  ForgetSelectedSpeed();
}

// ---------------------------------------------------------------------------------------------
// Enter routines
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterStrategicPage() {
  CduPage& page = CDU_Page(CDU_STRATEGIC);
  int32_t active = std::clamp(FMS_StrategicMode, 0, kStrategyCount - 1);
  CDU_SetText(page.Title, kStrategies[active].Title);
  for (int32_t mode = 0; mode < kStrategyCount; ++mode) {
    int row = kCduL2 + mode;
    if (mode == active) {
      StrategyLine(page, row, kStrategies[mode]);
    } else {
      Small(page, row, "*%s", kStrategies[mode].Name);
    }
  }
  return 0;
}

int32_t CDU_EnterTacticalPage() {
  CduPage& page = CDU_Page(CDU_TACTICAL);
  int part = PartOf(FMS_FlightPhase);
  CDU_SetText(page.Title, kParts[part].Title);
  const char* strategy = ActiveStrategy().Name;
  if (FMS_TacticalMode == FMS_TACTICAL_STRATEGIC) {
    Large(page, kCduL2, "%s", strategy);
  } else {
    Small(page, kCduL2, "*%s", strategy);
  }
  if (FMS_TacticalMode == FMS_TACTICAL_MAX) {
    Large(page, kCduL3, "%s", kParts[part].MaxName);
  } else {
    Small(page, kCduL3, "*%s", kParts[part].MaxName);
  }
  char selected[16];
  SelectedSpeedText(selected, sizeof selected);
  if (FMS_TacticalMode == FMS_TACTICAL_SELECTED) {
    Large(page, kCduL4, "%s", selected);
  } else if (CDU_SelectedSpeed.Cas >= 0) {
    Small(page, kCduL4, "*[%s]", selected);
  } else {
    Small(page, kCduL4, "%s", "[  ]");
  }
  PredToLines(page, part);
  int32_t altitude = ADS_AirData[0].Altitude;
  bool mach = altitude != kNoValue && altitude > PERF_CrossoverAltitude(kTurbulenceCasKt, kTurbulenceMach);
  if (mach) {
    CDU_FormatText(page.DataSmall[kCduL6], "            %1.2f", static_cast<double>(kTurbulenceMach));
  } else {
    CDU_FormatText(page.DataSmall[kCduL6], "            %d", kTurbulenceCasKt);
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Line-select keys
// ---------------------------------------------------------------------------------------------

int32_t CDU_StrategicPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_STRATEGIC", key);
  switch (key) {
    case kCduL1:
      if (CDU_ScratchpadText().empty()) return 0;
      if (CDU_TakeCostIndexEntry() != 0) {
        CDU_Redraw = 1;
        CDU_GotoPage(CDU_STRATEGIC);
      }
      break;
    case kCduL2:
    case kCduL3:
    case kCduL4:
      if (key == kCduL2) CDU_ClearScratchpad();
      ChooseStrategy(key - kCduL2);
      CDU_Redraw = 1;
      CDU_GotoPage(CDU_STRATEGIC);
      break;
    default: break;
  }
  return 0;
}

int32_t CDU_TacticalPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_TACTICAL", key);
  switch (key) {
    case kCduL2: TacticalModeKey(FMS_TACTICAL_STRATEGIC); break;
    case kCduL3: TacticalModeKey(FMS_TACTICAL_MAX); break;
    case kCduL4: SelectedSpeedKey(); break;
    case kCduR1: PredToKey(); break;
    default: break;
  }
  return 0;
}
