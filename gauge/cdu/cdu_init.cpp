/*
 * The pages that prepare a flight: A/C STATUS (page 0), INIT A (1) and INIT B (2).
 *
 * A/C STATUS names the aircraft, its engines, the navigation database and the program. INIT A
 * takes the company route and flight number, the city pair (FROM/TO, which resets the FMS and
 * opens the company-route list for the pair), the alternate, the initial position for the
 * inertial units (with the slew keys and the ALIGN IRS* prompt), the cost index, the cruise
 * level, temperature and wind. INIT B takes the fuel plan (taxi, route reserve, final reserve,
 * block), one of the two weights (ZFW or TOGW) and the centre of gravity, and shows what the
 * predictions make of them: trip, alternate and extra fuel, landing weight, maximum and optimum
 * levels, and the weight limits of the variant when one is exceeded.
 *
 * Weights and fuel are kilograms in every FMS word. The pages show tonnes (kg / 1000), or
 * thousands of pounds (kg / 453.1) with the pound unit setting; entries are read the same way,
 * thousands of pounds being divided by 2.207 into tonnes. Entries are compared with their limits
 * in whole kilograms, rounded on the digits typed, so that 36.74 t is exactly 36740 kg.
 *
 * The FUEL PREDICTION, PROGRESS and TAKEOFF pages share the texts written here: the cruise-level
 * texts (CDU_RefreshCruiseLevelTexts), the cruise wind (CDU_SetCruiseAltitude rewrites it with
 * the cruise level), fuel on board (CDU_FormatFobText) and the fuel-plan and weight lines.
 *
 * The flight-plan loader (CDU_LoadFlightPlanFile) reads a company route or a host flight plan
 * into the plans and sets up the new route as FROM/TO does: the page's FROM/TO and position
 * lines, the alternate's origin, the takeoff altitudes and the preflight phase. It takes the
 * old route's InPlan marks off before the file is read and puts the primary plan's marks back
 * afterwards on every path, so that a failed load leaves the marks as they were.
 */
#include "cdu/cdu_init.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "cdu/cdu.h"
#include "cdu/cdu_parse.h"
#include "cdu/cdu_strat.h"
#include "core/log.h"
#include "core/state.h"
#include "fms/coroute.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/fpln_edit.h"
#include "fms/navdb.h"
#include "fms/perf.h"
#include "fms/pred.h"
#include "guidance/isdu.h"
#include "systems/fuel.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kLongBodyVariant = 2;
constexpr double kKgPerTonne = 1000.0;
constexpr double kKgPerThousandPounds = 453.1;
constexpr double kPoundsPerKgEntry = 2.207;  // thousands of pounds per tonne, for entries

// Cruise level entries.
constexpr int32_t kMinCruiseFt = 5001;
constexpr int32_t kMaxCruiseFt = 35999;
constexpr int32_t kMinCruiseLevel = 50;
constexpr int32_t kMaxCruiseLevel = 359;
constexpr int32_t kFeetPerLevel = 100;
// OPT FL CRZ entries: a whole number above this is feet (divided by 100).
constexpr int32_t kOptLevelFeetAbove = 4999;
constexpr int32_t kOptMaxLevel = 380;
// Cruise temperature and wind entries.
constexpr int32_t kMinCruiseTemp = -70;
constexpr int32_t kMaxCruiseTemp = -20;
constexpr int32_t kMaxWindDir = 359;
constexpr int32_t kMaxWindSpeed = 199;
// ISA temperature at the cruise altitude: 15 - 1.98 per 1000 ft, -56.5 above the tropopause.
constexpr double kIsaSeaLevelC = 15.0;
constexpr double kIsaLapsePerKft = 1.98;
constexpr double kIsaTropopauseC = -56.5;
constexpr int32_t kTropopauseFt = 35999;
// Slew step of the initial position: 0.1 minute of arc in micro-degrees, and the bounds.
constexpr int32_t kSlewStepMicroDeg = 1667;
constexpr int32_t kMaxLatMicroDeg = 90000000;
constexpr int32_t kMaxLonMicroDeg = 180000000;
// Fuel and weight limits, kilograms (and minutes, percent).
constexpr int64_t kMaxFuelKg = 10470;
constexpr int64_t kMinZfwKg = 23249;
constexpr int64_t kMaxZfwKg = 36740;
constexpr int64_t kMinTogwKg = 24249;
constexpr int64_t kMaxTogwKg = 44450;
constexpr double kMaxReservePercent = 100.0;
constexpr int32_t kMaxFinalMinutes = 999;
constexpr double kMinCgPercent = 5.0;
constexpr double kMaxCgPercent = 37.0;
// Takeoff altitudes above the origin, ft.
constexpr int32_t kThrRedAboveOriginFt = 1500;
constexpr int32_t kAccelAboveOriginFt = 3000;
constexpr int kFlightNumberMax = 4;

// Texts.
constexpr const char16_t* kNoCoRoute = u"~~~~~~~";
constexpr const char16_t* kNoFlightNumber = u"~~~~";

// ---------------------------------------------------------------------------------------------
// Text helpers
// ---------------------------------------------------------------------------------------------

// A wide text of at most `units` characters as 8-bit text for a format.
std::string Text8(const char16_t* text, int units) {
  std::string out;
  for (int i = 0; i < units && text[i] != 0; ++i) out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
  return out;
}
std::string IdentText(const char16_t* ident) { return Text8(ident, kNavIdentUnits); }
std::string TextOf(const CduText& text) { return Text8(text, kCduTextMax); }

std::string RecordIdent(int32_t nav) { return FPLN_ValidRecord(nav) ? IdentText(NAV_Records[nav].Ident) : std::string(); }

bool ScratchIs(std::u16string_view text) { return CDU_ScratchpadText() == text; }

// A weight in the shown unit.
double Shown(double kilograms) { return kilograms / CDU_WeightDivisor(); }

// The first airport record of an ident, -1 none.
int32_t FindAirport(std::u16string_view ident) {
  char16_t text[kNavIdentUnits] = {};
  if (ident.empty() || ident.size() >= kNavIdentUnits) return -1;
  std::copy(ident.begin(), ident.end(), text);
  int32_t found[kCduCandidateCapacity];
  int count = NAV_FindIdent(found, text);
  for (int i = 0; i < count; ++i) {
    if (FPLN_ValidRecord(found[i]) && NAV_Records[found[i]].Type == NAV_TYPE_AIRPORT) return found[i];
  }
  return -1;
}

// A cruise level entry: 5001-35999 ft, or 50-359 as a flight level; an "FL" entry is a flight
// level already, so "FL1" is 100 ft and refused. kNoValue refused.
int32_t ReadCruiseLevel(std::u16string_view text, int32_t minFt) {
  int32_t altitude = CDU_ParseAltitudeEntry(text);
  if (altitude == kNoValue) return kNoValue;
  bool flightLevel = text.starts_with(u"FL");
  if (!flightLevel && altitude >= kMinCruiseLevel && altitude <= kMaxCruiseLevel) altitude *= kFeetPerLevel;
  return altitude >= minFt && altitude <= kMaxCruiseFt ? altitude : kNoValue;
}

// "FL%3d" of an altitude, or the fallback without one.
void FlightLevelText(CduText& out, int32_t altitudeFt, const char* none) {
  if (altitudeFt < 0) {
    CDU_FormatText(out, "%s", none);
  } else {
    CDU_FormatText(out, "FL%3d", altitudeFt / kFeetPerLevel);
  }
}

// ---------------------------------------------------------------------------------------------
// Flight-plan files and new routes
// ---------------------------------------------------------------------------------------------

// INIT A's FROM/TO, ALTN and position lines and the FMS words of a route that was just set up:
// the alternate's origin, the takeoff altitudes, the descent winds, preflight.
void SetUpNewRoute(int32_t alternateDestination) {
  FlightPlan& primary = FPLN_Primary;
  CduPage& initA = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A);
  CDU_FormatText(initA.Data[kCduR1], "%s/%s", RecordIdent(primary.Origin).c_str(), RecordIdent(primary.Destination).c_str());
  if (alternateDestination >= 0) CDU_FormatText(initA.Data[kCduR2], "%s", RecordIdent(alternateDestination).c_str());
  if (FPLN_ValidRecord(primary.Origin)) {
    const NavRecord& origin = NAV_Records[primary.Origin];
    FMS_SetInitPosition(origin.Lat, origin.Lon);
    int32_t elevation = origin.Elevation == kNoValue ? 0 : origin.Elevation;
    FMS_SetThrRedAltitude(elevation + kThrRedAboveOriginFt);
    FMS_SetAccelAltitude(elevation + kAccelAboveOriginFt);
  }
  FPLN_Alternate.Origin = primary.Destination;
  for (int entry = 0; entry < FMS_DESCENT_WIND_ENTRIES; ++entry) FMS_SetDescentWind(entry, kNoValue, kNoValue, kNoValue);
  FMS_SortDescentWinds();
  FMS_SetFlightPhase(FMS_PHASE_PREFLIGHT);
  CDU_RefreshPositionTexts();
}

// ---------------------------------------------------------------------------------------------
// INIT A keys
// ---------------------------------------------------------------------------------------------

void SetFplnTitles(const char16_t* title) {
  CDU_SetText(CDU_Page(CDU_FPLAN_PAGE_A).Title, title);
  CDU_SetText(CDU_Page(CDU_FPLAN_PAGE_B).Title, title);
}

void CoRouteKey() {
  if (ScratchIs(u"CLR")) {
    CDU_SetCoRouteText(FPLN_Primary.LegCount >= 2 ? u"       " : kNoCoRoute);
    CDU_SetText(CDU_FlightNumber, kNoFlightNumber);
    SetFplnTitles(u"");
    CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_A);
    return;
  }
  CduText left{};
  CduText right{};
  int32_t parts = CDU_SplitSlashEntry(left, right, CDU_ScratchpadText());
  if ((parts & 2) != 0) {
    if (CDU_TextLength(right) > kFlightNumberMax) {
      CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
      return;
    }
    CDU_SetText(CDU_FlightNumber, CDU_TextView(right));
    CduText title{};
    CDU_FormatText(title, "               %s   }", TextOf(right).c_str());
    CDU_SetText(CDU_Page(CDU_FPLAN_PAGE_A).Title, CDU_TextView(title));
    CDU_SetText(CDU_Page(CDU_FPLAN_PAGE_B).Title, CDU_TextView(title));
  }
  if ((parts & 1) != 0) {
    std::string name = IdentText(left);
    std::string fileName;
    if (!FPLN_IsValidStem(name) || FPLN_FindRouteFileByCoRoute(fileName, name) == 0) {
      CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
      return;
    }
    CDU_SetCoRouteText(left);
    if (CDU_LoadFlightPlanFile(CDU_PLAN_COMPANY_ROUTE, fileName, CDU_AIRCRAFT_INIT_PAGE_A) == 0) return;
  }
  CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_A);
}

void FromToKey() {
  CduText left{};
  CduText right{};
  int32_t parts = CDU_SplitSlashEntry(left, right, CDU_ScratchpadText());
  int32_t origin = (parts & 1) != 0 ? FindAirport(CDU_TextView(left)) : -1;
  int32_t destination = (parts & 2) != 0 ? FindAirport(CDU_TextView(right)) : -1;
  if (origin < 0 || destination < 0) {
    CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
    return;
  }
  // The old route's marks go before the reset forgets its legs.
  FPLN_MarkPlanRecords(&FPLN_Primary, 0);
  CDU_InitPageTable();
  CduPage& initA = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A);
  CDU_SetCoRouteText(u"       ");
  SetFplnTitles(u"");
  CDU_SetText(initA.Data[kCduR2], u"~~~~~");
  CDU_SetText(initA.Data[kCduL2], u"~~~~~~~");
  CDU_SetText(initA.Data[kCduL4], u"~~~");
  CDU_SetText(initA.Data[kCduL5], u"~~~~~");
  FlightPlan& primary = FPLN_Primary;
  primary.Origin = origin;
  primary.Destination = destination;
  FPLN_ResetToOriginDestination(&primary);
  SetUpNewRoute(-1);
  const IrsRecord& side1 = IRS_SideWords[0];
  FMS_SetReferencePosition(side1[IRS_LATITUDE], side1[IRS_LONGITUDE]);
  FPLN_MarkPlanRecords(&primary, 1);
  CDU_ClearScratchpad();
  CDU_Page(CDU_PAGE_CO_RTE_LIST).ReturnPage = CDU_AIRCRAFT_INIT_PAGE_A;
  CDU_GotoPage(CDU_PAGE_CO_RTE_LIST);
}

void AlternateKey() {
  if (FPLN_Primary.LegCount < 2) return;
  int32_t airport = FindAirport(CDU_ScratchpadText());
  if (airport < 0) {
    CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
    return;
  }
  FPLN_Alternate.Origin = FPLN_Primary.Destination;
  FPLN_Alternate.Destination = airport;
  FPLN_ResetToOriginDestination(&FPLN_Alternate);
  CduPage& initA = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A);
  CDU_FormatText(initA.Data[kCduR2], "%s", RecordIdent(airport).c_str());
  CDU_SetText(initA.Data[kCduL2], u"");
  CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_A);
}

void PositionKey(bool longitude) {
  if (CDU_ScratchpadText().empty()) {
    FMS_SetInitSlewLon(longitude ? 1 : 0);
    CDU_RefreshPositionTexts();
    CDU_GotoPage(CDU_AIRCRAFT_INIT_PAGE_A);
    return;
  }
  int32_t value = 0;
  int32_t ok = longitude ? CDU_ParseLongitudeEntry(&value, CDU_ScratchpadText()) : CDU_ParseLatitudeEntry(&value, CDU_ScratchpadText());
  if (ok == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  if (longitude) {
    FMS_SetInitPosition(FMS_InitLat, value);
  } else {
    FMS_SetInitPosition(value, FMS_InitLon);
  }
  FMS_SetInitSlewLon(longitude ? 1 : 0);
  CDU_RefreshPositionTexts();
  CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_A);
}

void CostIndexKey() {
  if (CDU_TakeCostIndexEntry() != 0) CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_A);
}

// A cruise level typed on INIT A (CRZ FL), INIT B (OPT FL CRZ) or PROGRESS.
void TakeCruiseLevel(int32_t altitudeFt, int32_t page) {
  CDU_SetCruiseAltitude(&FPLN_Primary, altitudeFt);
  CDU_RefreshCruiseLevelTexts();
  FPLN_RecomputeAll();
  CDU_AcceptEntry(page);
}

void CruiseLevelKey() {
  int32_t altitude = ReadCruiseLevel(CDU_ScratchpadText(), kMinCruiseFt);
  if (altitude == kNoValue) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  TakeCruiseLevel(altitude, CDU_AIRCRAFT_INIT_PAGE_A);
}

void AlignIrsKey() {
  if (CDU_TextView(CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A).Data[kCduR4]).empty()) return;
  ISDU_SetPresentPosition(FMS_InitLat, FMS_InitLon);
  CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_A);
}

void SlewKey(int32_t step) {
  if (FMS_InitSlewLon != 0) {
    if (FMS_InitLon == kNoValue) return;
    int64_t lon = static_cast<int64_t>(FMS_InitLon) + step;
    if (lon >= kMaxLonMicroDeg) lon -= 2 * static_cast<int64_t>(kMaxLonMicroDeg);
    if (lon < -kMaxLonMicroDeg) lon += 2 * static_cast<int64_t>(kMaxLonMicroDeg);
    FMS_SetInitPosition(FMS_InitLat, static_cast<int32_t>(lon));
  } else {
    if (FMS_InitLat == kNoValue) return;
    // The latitude stops short of the poles, as an entry does.
    int32_t lat = std::clamp(FMS_InitLat + step, -kMaxLatMicroDeg + 1, kMaxLatMicroDeg - 1);
    FMS_SetInitPosition(lat, FMS_InitLon);
  }
  CDU_RefreshPositionTexts();
  CDU_Redraw = 1;
  CDU_GotoPage(CDU_AIRCRAFT_INIT_PAGE_A);
}

// ---------------------------------------------------------------------------------------------
// INIT B keys
// ---------------------------------------------------------------------------------------------

// A fuel amount typed on INIT B or FUEL PRED: whole kilograms within 0 and the block limit.
bool ReadFuel(std::u16string_view text, int64_t& kilograms, bool& outOfRange) {
  outOfRange = false;
  if (CDU_ReadWeightEntry(text, &kilograms) == 0) return false;
  outOfRange = kilograms < 0 || kilograms > kMaxFuelKg;
  return !outOfRange;
}

// After a weight entry: the weights derived again; a limit exceeded keeps the scratchpad with
// "ENTRY OUT OF RANGE", the value staying stored.
void AfterWeightEntry(int32_t page) {
  int32_t result = PERF_UpdateWeights();
  if (result == PERF_WEIGHTS_LIMIT) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
  } else {
    CDU_ClearScratchpad();
  }
  FPLN_RecomputeAll();
  CDU_FormatFuelPlanLines();
  CDU_FormatWeightLines(result);
  CDU_Redraw = 1;
  CDU_GotoPage(page);
}

void TaxiKey() {
  int64_t kg = 0;
  bool outOfRange = false;
  if (!ReadFuel(CDU_ScratchpadText(), kg, outOfRange)) {
    CDU_ShowMessage(outOfRange ? CDU_MSG_ENTRY_OUT_OF_RANGE : CDU_MSG_NOT_ALLOWED);
    return;
  }
  // The taxi fuel comes out of the block fuel: more than the block would leave the take-off
  // weight below the zero-fuel weight.
  if (FMS_BlockFuel >= 0 && kg > FMS_BlockFuel) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  FMS_SetTaxiFuel(static_cast<int32_t>(kg));
  CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_B);
}

void BlockKey() {
  int64_t kg = 0;
  bool outOfRange = false;
  if (!ReadFuel(CDU_ScratchpadText(), kg, outOfRange)) {
    CDU_ShowMessage(outOfRange ? CDU_MSG_ENTRY_OUT_OF_RANGE : CDU_MSG_NOT_ALLOWED);
    return;
  }
  // A block fuel below the taxi fuel would leave the take-off weight below the zero-fuel weight.
  if (kg < FMS_TaxiFuel) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  FMS_SetWeights(static_cast<int32_t>(kg), FMS_ZeroFuelWeight, FMS_GrossWeight);
  AfterWeightEntry(CDU_AIRCRAFT_INIT_PAGE_B);
}

void WeightKey(bool zeroFuel) {
  int64_t kg = 0;
  if (CDU_ReadWeightEntry(CDU_ScratchpadText(), &kg) == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  int64_t low = zeroFuel ? kMinZfwKg : kMinTogwKg;
  int64_t high = zeroFuel ? kMaxZfwKg : kMaxTogwKg;
  if (kg < low || kg > high) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  int32_t weight = static_cast<int32_t>(kg);
  FMS_SetWeights(FMS_BlockFuel, zeroFuel ? weight : -1, zeroFuel ? -1 : weight);
  FMS_SetTaxiFuel(FMS_DEFAULT_TAXI_FUEL_KG);
  FMS_SetZfwEntered(zeroFuel ? 1 : 0);
  AfterWeightEntry(CDU_AIRCRAFT_INIT_PAGE_B);
}

void CgKey() {
  double value = 0.0;
  if (CDU_ReadDecimalNumber(CDU_ScratchpadText(), &value) == 0 || value < kMinCgPercent || value > kMaxCgPercent) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  FMS_SetCgPercent(static_cast<float>(value));
  CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_B);
}

void OptLevelKey() {
  int32_t n = 0;
  if (CDU_ReadWholeNumber(CDU_ScratchpadText(), &n) == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  if (n > kOptLevelFeetAbove) n /= kFeetPerLevel;
  if (n < kMinCruiseLevel || n >= kOptMaxLevel) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  TakeCruiseLevel(n * kFeetPerLevel, CDU_AIRCRAFT_INIT_PAGE_B);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Shared entries of INIT B and FUEL PREDICTION
// ---------------------------------------------------------------------------------------------

namespace {

// A fuel/number entry ("fuel/" or "/number"): the left part a fuel in kilograms, else the right
// part a number from 0 to `numberMax`. True with the value and which part it is; false for
// nothing readable, with "ENTRY OUT OF RANGE" shown for a value outside its range.
bool ReadFuelOrNumber(double numberMax, bool& fuelPart, double& value) {
  CduText left{};
  CduText right{};
  int32_t parts = CDU_SplitSlashEntry(left, right, CDU_TextView(CDU_Scratchpad));
  fuelPart = (parts & 1) != 0;
  bool outOfRange = false;
  if (fuelPart) {
    int64_t kg = 0;
    bool ok = ReadFuel(CDU_TextView(left), kg, outOfRange);
    value = static_cast<double>(kg);
    if (ok) return true;
  } else if ((parts & 2) != 0 && CDU_ReadDecimalNumber(CDU_TextView(right), &value) != 0) {
    outOfRange = value < 0.0 || value > numberMax;
    if (!outOfRange) return true;
  }
  if (outOfRange) CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
  return false;
}

}  // namespace

int32_t CDU_TakeReserveEntry() {
  bool fuelPart = false;
  double value = 0.0;
  if (!ReadFuelOrNumber(kMaxReservePercent, fuelPart, value)) return 0;
  if (fuelPart) {
    FMS_SetReserve(static_cast<float>(value), FMS_ReservePercent, 1);
  } else {
    FMS_SetReserve(FMS_ReserveFuel, static_cast<float>(value), 0);
  }
  return 1;
}

int32_t CDU_TakeFinalEntry() {
  bool fuelPart = false;
  double value = 0.0;
  if (!ReadFuelOrNumber(kMaxFinalMinutes, fuelPart, value)) return 0;
  if (fuelPart) {
    FMS_SetFinalReserve(static_cast<int32_t>(value), FMS_FinalTime, 1);
  } else {
    FMS_SetFinalReserve(FMS_FinalFuel, static_cast<int32_t>(value), 0);
  }
  return 1;
}

// A cruise level typed on PROGRESS: from 5000 ft. kNoValue refused.
int32_t CDU_ReadProgressCruiseLevel(std::u16string_view text) { return ReadCruiseLevel(text, kMinCruiseFt - 1); }

// TEMP/TROPO on INIT A and FUEL PRED: 1 taken (CLR or -70..-20), 0 refused with its message.
int32_t CDU_TakeCruiseTempEntry() {
  if (CDU_TextView(CDU_Scratchpad) == u"CLR") {
    FMS_SetCruiseTemp(FMS_CruiseTemp, 0);
    return 1;
  }
  int32_t value = 0;
  if (CDU_ReadWholeNumber(CDU_TextView(CDU_Scratchpad), &value) == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return 0;
  }
  if (value < kMinCruiseTemp || value > kMaxCruiseTemp) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return 0;
  }
  FMS_SetCruiseTemp(value, 1);
  return 1;
}

// CRZ WIND on INIT A and FUEL PRED: both parts read and checked before either is stored. 1
// taken, 0 refused with its message.
int32_t CDU_TakeCruiseWindEntry() {
  CduText left{};
  CduText right{};
  int32_t direction = 0;
  int32_t speed = 0;
  if (CDU_SplitSlashEntry(left, right, CDU_TextView(CDU_Scratchpad)) != 3 || CDU_ReadWholeNumber(CDU_TextView(left), &direction) == 0 ||
      CDU_ReadWholeNumber(CDU_TextView(right), &speed) == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return 0;
  }
  if (direction < 0 || direction > kMaxWindDir || speed < 0 || speed > kMaxWindSpeed) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return 0;
  }
  FMS_SetCruiseWind(direction, speed);
  CDU_FormatText(CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A).DataSmall[kCduR6], "%03d\xB0/%3d", direction, speed);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Weights
// ---------------------------------------------------------------------------------------------

double CDU_WeightDivisor() { return SET_WeightUnitLbs == 1 ? kKgPerThousandPounds : kKgPerTonne; }

int32_t CDU_ReadWeightEntry(std::u16string_view text, int64_t* kilograms) {
  int64_t thousandths = 0;
  if (CDU_ReadThousandths(text, &thousandths) == 0) return 0;
  if (SET_WeightUnitLbs == 1) {
    *kilograms = std::llround(static_cast<double>(thousandths) / kPoundsPerKgEntry);
  } else {
    *kilograms = thousandths;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Shared texts
// ---------------------------------------------------------------------------------------------

void CDU_SetCruiseAltitude(FlightPlan* plan, int32_t altitudeFt) {
  if (plan == nullptr) return;
  FPLN_ApplyCruiseAltitude(plan, altitudeFt);
  CduText& wind = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A).DataSmall[kCduR6];
  if (FMS_CruiseWindDir != 0 || FMS_CruiseWindSpeed != 0) {
    CDU_FormatText(wind, "%03d\xB0/%3d", FMS_CruiseWindDir, FMS_CruiseWindSpeed);
  }
  std::copy(std::begin(wind), std::end(wind), CDU_Page(CDU_PAGE_FUEL_PRED).DataSmall[kCduR6]);
}

void CDU_RefreshCruiseLevelTexts() {
  const FlightPlan& primary = FPLN_Primary;
  CduPage& initA = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A);
  CduText& crz = initA.Data[kCduL5];
  FlightLevelText(crz, primary.CruiseAltitude, "-----");

  if (FMS_CruiseTempEntered != 0 && FMS_CruiseTemp != kNoValue) {
    CDU_FormatText(initA.Data[kCduR5], "%3d\xB0/36090", FMS_CruiseTemp);
    CDU_SetText(initA.DataSmall[kCduR5], u"");
  } else {
    double altitude = primary.CruiseAltitude;
    double isa = altitude > kTropopauseFt ? kIsaTropopauseC : kIsaSeaLevelC - kIsaLapsePerKft * altitude / 1000.0;
    FMS_SetCruiseTemp(static_cast<int32_t>(isa), 0);
    CDU_SetText(initA.Data[kCduR5], u"");
    CDU_FormatText(initA.DataSmall[kCduR5], "%3d\xB0/36090", FMS_CruiseTemp);
  }

  CduText opt{};
  FlightLevelText(opt, primary.OptAltitude, "-----");
  CDU_FormatText(CDU_Page(CDU_AIRCRAFT_INIT_PAGE_B).Data[kCduR6], "%s  %s", TextOf(opt).c_str(), TextOf(crz).c_str());

  // The maximum level is kept in hundreds of feet x 1000 (PERF_MaxLevel), as INIT B shows it.
  CduPage& progress = CDU_Page(CDU_PAGE_PROG);
  CduText max{};
  FlightLevelText(max, primary.MaxAltitude < 0 ? -1 : primary.MaxAltitude / 10, "  ---");
  CDU_FormatText(progress.Data[kCduL1], "%s    %s", TextOf(crz).c_str(), TextOf(max).c_str());
  FlightLevelText(progress.Data[kCduR1], primary.OptAltitude, "---");
}

void CDU_RefreshPositionTexts() {
  CduPage& initA = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A);
  char16_t lat[kCduPositionTextUnits] = {};
  char16_t lon[kCduPositionTextUnits] = {};
  if (FMS_InitLat == kNoValue) {
    CDU_SetText(initA.Data[kCduL3], u"----.--");
  } else {
    CDU_FormatLatitude(lat, FMS_InitLat);
    CDU_SetText(initA.Data[kCduL3], lat);
  }
  if (FMS_InitLon == kNoValue) {
    CDU_SetText(initA.Data[kCduR3], u"-----.--");
  } else {
    CDU_FormatLongitude(lon, FMS_InitLon);
    CDU_SetText(initA.Data[kCduR3], lon);
  }
  if (FMS_InitSlewLon == 0) {
    std::u16string text(CDU_TextView(initA.Data[kCduL3]));
    CDU_SetText(initA.Data[kCduL3], text + u"  {|");
  } else {
    std::u16string text(CDU_TextView(initA.Data[kCduR3]));
    CDU_SetText(initA.Data[kCduR3], u"{| " + text);
  }
}

int32_t CDU_FormatFobText(CduText* text) {
  int64_t sum = FMS_FuelCorrection;
  bool known = true;
  for (int32_t tank : FUEL_TankQuantity) {
    if (tank < 0) known = false;
    sum += tank;
  }
  int32_t fob = known ? static_cast<int32_t>(std::clamp<int64_t>(sum, -1, INT32_MAX)) : -1;
  if (text == nullptr) return fob;
  if (fob < 0) {
    CDU_FormatText(*text, "             --.--");
  } else {
    CDU_FormatText(*text, "             %.2f", Shown(fob));
  }
  return fob;
}

void CDU_FormatFuelPlanLines() {
  CduPage& initB = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_B);
  const FlightPlan& primary = FPLN_Primary;
  if (FMS_BlockFuel < 0) {
    CDU_SetText(initB.Data[kCduR1], u"~~.~");
  } else {
    CDU_FormatText(initB.Data[kCduR1], "%.1f", Shown(FMS_BlockFuel));
  }
  CDU_FormatText(initB.Data[kCduL1], "%2.1f", Shown(FMS_TaxiFuel));
  if (primary.TripFuel < 0 || primary.TripTime < 0) {
    FMS_SetExtraFuel(-1);
    CDU_SetText(initB.Data[kCduL2], u"----/----");
    CDU_SetText(initB.DataSmall[kCduL2], u"");
    CDU_SetText(initB.Data[kCduL3], u"");
    CDU_SetText(initB.DataSmall[kCduL3], u"0.0/5.0");
    CDU_SetText(initB.Data[kCduL4], u"--.-");
    CDU_SetText(initB.Data[kCduL5], u"--.-/0030");
    CDU_SetText(initB.DataSmall[kCduL5], u"");
    CDU_SetText(initB.Data[kCduL6], u"----/----");
    return;
  }
  double trip = primary.TripFuel;
  CDU_SetText(initB.Data[kCduL2], u"");
  CDU_FormatText(initB.DataSmall[kCduL2], "%4.1f/%04d", Shown(trip), primary.TripTime);

  // Route reserve: the entered form large, the derived one small beside it.
  double reserveKg = FMS_ReserveAsFuel != 0 ? FMS_ReserveFuel : FMS_ReservePercent * trip / 100.0;
  double reservePercent = FMS_ReserveAsFuel != 0 ? (trip > 0.0 ? FMS_ReserveFuel * 100.0 / trip : 0.0) : FMS_ReservePercent;
  CduText fuelText{};
  CduText percentText{};
  CDU_FormatText(fuelText, "%2.1f", Shown(reserveKg));
  CDU_FormatText(percentText, "%2.1f", reservePercent);
  std::string fuel = TextOf(fuelText);
  std::string percent = TextOf(percentText);
  std::string fuelBlank(fuel.size(), ' ');
  if (FMS_ReserveAsFuel != 0) {
    CDU_FormatText(initB.Data[kCduL3], "%s", fuel.c_str());
    CDU_FormatText(initB.DataSmall[kCduL3], "%s/%s", fuelBlank.c_str(), percent.c_str());
  } else {
    CDU_FormatText(initB.Data[kCduL3], "%s %s", fuelBlank.c_str(), percent.c_str());
    CDU_FormatText(initB.DataSmall[kCduL3], "%s/", fuel.c_str());
  }

  double alternateKg = FPLN_Alternate.LegCount >= 2 && FPLN_Alternate.TripFuel >= 0 ? FPLN_Alternate.TripFuel : -1.0;
  if (alternateKg < 0.0) {
    CDU_SetText(initB.Data[kCduL4], u"--.-");
  } else {
    CDU_FormatText(initB.Data[kCduL4], "%2.1f", Shown(alternateKg));
  }

  // Final reserve: the entered form large, the other derived from it and small.
  int32_t finalKg = FMS_FinalAsFuel != 0 ? FMS_FinalFuel : PERF_FinalReserveFuel(static_cast<float>(FMS_FinalTime));
  int32_t finalMinutes = FMS_FinalAsFuel != 0 ? PERF_FinalReserveTime(static_cast<float>(FMS_FinalFuel)) : FMS_FinalTime;
  CDU_FormatText(fuelText, "%03.1f", Shown(finalKg));
  fuel = TextOf(fuelText);
  fuelBlank.assign(fuel.size(), ' ');
  if (FMS_FinalAsFuel != 0) {
    CDU_FormatText(initB.Data[kCduL5], "%s", fuel.c_str());
    CDU_FormatText(initB.DataSmall[kCduL5], "%s/%04d", fuelBlank.c_str(), finalMinutes);
  } else {
    CDU_FormatText(initB.Data[kCduL5], "%s/%04d", fuelBlank.c_str(), finalMinutes);
    CDU_FormatText(initB.DataSmall[kCduL5], "%s", fuel.c_str());
  }

  double extra = FMS_BlockFuel - (FMS_TaxiFuel + trip + reserveKg + std::max(alternateKg, 0.0) + finalKg);
  FMS_SetExtraFuel(static_cast<int32_t>(extra));
  if (extra < 0.0 || FMS_BlockFuel < 0) {
    CDU_FormatText(initB.Data[kCduL6], "%03.1f/----", Shown(extra));
  } else {
    int32_t extraMinutes = PERF_FinalReserveTime(static_cast<float>(extra));
    CDU_FormatText(initB.Data[kCduL6], "%03.1f/%04d", Shown(extra), extraMinutes);
  }
}

void CDU_FormatWeightLines(int32_t weightResult) {
  CduPage& initB = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_B);
  int32_t maxLevel = FPLN_Primary.MaxAltitude / 1000;
  if (weightResult == PERF_WEIGHTS_MISSING) {
    CDU_FormatText(initB.Data[kCduR5], "%.1f", FMS_CgPercent);
    // A weight entered before the block fuel is shown; the other stays unknown.
    if (FMS_ZeroFuelWeight < 0 && FMS_GrossWeight < 0) return;
  } else {
    CDU_FormatText(initB.Data[kCduR5], "%d   %.1f", maxLevel, FMS_CgPercent);
  }
  auto weight = [](CduText& out, int32_t kg) {
    if (kg < 0) {
      CDU_SetText(out, u"~~.~");
    } else {
      CDU_FormatText(out, "%.1f", Shown(kg));
    }
  };
  if (weightResult == PERF_WEIGHTS_LIMIT) {
    CDU_SetText(initB.Label[kCduR2], u"MZFW    ZFW");
    CDU_SetText(initB.Label[kCduR3], u"MTOW   TOGW");
    CDU_SetText(initB.Label[kCduR4], u"MLW      LW");
    CduText value{};
    weight(value, FMS_ZeroFuelWeight);
    CDU_FormatText(initB.Data[kCduR2], "%.1f  %s", Shown(PerfWeightLimits[PERF_LIMIT_ZERO_FUEL]), TextOf(value).c_str());
    weight(value, FMS_GrossWeight);
    CDU_FormatText(initB.Data[kCduR3], "%.1f  %s", Shown(PerfWeightLimits[PERF_LIMIT_TAKEOFF]), TextOf(value).c_str());
    weight(value, FMS_LandingWeight);
    CDU_FormatText(initB.Data[kCduR4], "%.1f  %s", Shown(PerfWeightLimits[PERF_LIMIT_LANDING]), TextOf(value).c_str());
    CDU_SetText(initB.DataSmall[kCduR2], u"");
    CDU_SetText(initB.DataSmall[kCduR3], u"");
    return;
  }
  CDU_SetText(initB.Label[kCduR2], u"ZFW");
  CDU_SetText(initB.Label[kCduR3], u"TOGW");
  CDU_SetText(initB.Label[kCduR4], u"LW");
  // The entered weight large, the derived one small.
  int entered = FMS_ZfwEntered != 0 ? kCduR2 : kCduR3;
  int derived = FMS_ZfwEntered != 0 ? kCduR3 : kCduR2;
  weight(initB.Data[entered], FMS_ZfwEntered != 0 ? FMS_ZeroFuelWeight : FMS_GrossWeight);
  weight(initB.DataSmall[derived], FMS_ZfwEntered != 0 ? FMS_GrossWeight : FMS_ZeroFuelWeight);
  CDU_SetText(initB.Data[derived], u"");
  CDU_SetText(initB.DataSmall[entered], u"");
  if (FMS_LandingWeight < 0) {
    CDU_SetText(initB.Data[kCduR4], u"-----");
  } else {
    CDU_FormatText(initB.Data[kCduR4], "%.1f", Shown(FMS_LandingWeight));
  }
}

// ---------------------------------------------------------------------------------------------
// Flight-plan files
// ---------------------------------------------------------------------------------------------

int32_t CDU_LoadFlightPlanFile(int32_t kind, std::string_view fileName, int32_t returnPage) {
  FlightPlan* primary = &FPLN_Primary;
  FPLN_MarkPlanRecords(primary, 0);
  int loaded = kind == CDU_PLAN_HOST ? FPLN_LoadHostFlightPlan(primary, fileName) : FPLN_LoadRouteFile(fileName);
  if (loaded == 0) {
    FPLN_MarkPlanRecords(primary, 1);
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return 0;
  }
  int32_t alternate = kind == CDU_PLAN_COMPANY_ROUTE && FPLN_Alternate.LegCount >= 2 ? FPLN_Alternate.Destination : -1;
  SetUpNewRoute(alternate);
  FMS_SetReferencePosition(kNoValue, kNoValue);
  if (kind == CDU_PLAN_HOST) {
    CDU_SetCruiseAltitude(primary, primary->CruiseAltitude);
    CDU_RefreshCruiseLevelTexts();
  }
  FPLN_MarkPlanRecords(primary, 1);
  CDU_ClearScratchpad();
  CDU_Redraw = 1;
  CDU_GotoPage(returnPage);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Page templates
// ---------------------------------------------------------------------------------------------

void CDU_InitStatusPage() {
  CduPage& page = CDU_Page(CDU_PAGE_AC_STATUS);
  bool longBody = FMS_AircraftVariant == kLongBodyVariant;
  CDU_SetText(page.Label[kCduL1], u"  ENG");
  CDU_SetText(page.Data[kCduR1], longBody ? u"RX-3 MOD-B15" : u"RX-3 MOD-A15");
  CDU_SetText(page.Label[kCduL2], u"  ACTIVE DATA BASE");
  CDU_SetText(page.Data[kCduR2], NAV_DatabaseIdent.Name);
  CDU_SetText(page.Label[kCduL3], u"  SECOND DATA BASE");
  CDU_SetText(page.DataSmall[kCduR3], NAV_DatabaseIdent.Name);
  CDU_SetText(page.Label[kCduL4], u"  OP PROGRAM");
  CDU_SetText(page.DataSmall[kCduR4], NAV_DatabaseIdent.Program);
  CDU_SetText(page.Label[kCduL5], u"  PRODUCT VERSION");
  CDU_SetText(page.Data[kCduR5], u"0.9.2");
  CDU_SetText(page.Label[kCduL6], u"FUEL CONSUMPTION");
  CDU_SetText(page.Data[kCduR6], u"+1.0");
}

void CDU_InitInitAPage() {
  CduPage& page = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A);
  // The company route and the flight number are INIT A's data: the FMS reset empties them too.
  CDU_SetCoRouteText(kNoCoRoute);
  CDU_SetText(CDU_FlightNumber, kNoFlightNumber);
  CDU_SetText(page.Label[kCduL1], u"  CO RTE/FLT");
  CDU_SetText(page.Data[kCduL1], u"~~~~~~~/~~~~");
  CDU_SetText(page.Label[kCduR1], u"FROM/ TO  ");
  CDU_SetText(page.Data[kCduR1], u"~~~~~/~~~~~");
  CDU_SetText(page.Label[kCduL2], u"ALTN RTE");
  CDU_SetText(page.Data[kCduL2], u"-------");
  CDU_SetText(page.Label[kCduR2], u"ALTN");
  CDU_SetText(page.Data[kCduR2], u"-----");
  CDU_SetText(page.Label[kCduL3], u"LAT");
  CDU_SetText(page.Data[kCduL3], u"----.--");
  CDU_SetText(page.Label[kCduR3], u"LONG");
  CDU_SetText(page.Data[kCduR3], u"-----.--");
  CDU_SetText(page.Label[kCduL4], u"COST INDEX");
  CDU_SetText(page.Data[kCduL4], u"---");
  CDU_SetText(page.Label[kCduL5], u"CRZ FL");
  CDU_SetText(page.Data[kCduL5], u"-----");
  CDU_SetText(page.Label[kCduR5], u"TEMP/TROPO");
  CDU_SetText(page.DataSmall[kCduR5], u"---/36090");
  CDU_SetText(page.Label[kCduR6], u"CRZ WIND");
  CDU_SetText(page.DataSmall[kCduR6], u"---\u00B0/---");
  page.OnEnter = CDU_EnterInitAPage;
  page.OnLsk = CDU_InitAPageLsk;
}

void CDU_InitInitBPage() {
  CduPage& page = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_B);
  CDU_SetText(page.Label[kCduL1], u"TAXI");
  CDU_SetText(page.Data[kCduL1], u"0.2");
  CDU_SetText(page.Label[kCduR1], u"FOB   BLOCK");
  CDU_SetText(page.Data[kCduR1], u"~~.~");
  CDU_SetText(page.Label[kCduL2], u"TRIP/TIME");
  CDU_SetText(page.Data[kCduL2], u"----/----");
  CDU_SetText(page.Label[kCduR2], u"ZFW");
  CDU_SetText(page.Data[kCduR2], u"~~~.~");
  CDU_SetText(page.Label[kCduL3], u"RTE RSV/%");
  CDU_SetText(page.DataSmall[kCduL3], u"0.0/5.0");
  CDU_SetText(page.Label[kCduR3], u"TOGW");
  CDU_SetText(page.Data[kCduR3], u"~~~.~");
  CDU_SetText(page.Label[kCduL4], u"ALTN");
  CDU_SetText(page.Data[kCduL4], u"--.-");
  CDU_SetText(page.Label[kCduR4], u"LW");
  CDU_SetText(page.Data[kCduR4], u"-----");
  CDU_SetText(page.Label[kCduL5], u"FINAL/TIME");
  CDU_SetText(page.Data[kCduL5], u"--.-/0030");
  CDU_SetText(page.Label[kCduR5], u"MAX FL   CG");
  CDU_SetText(page.Data[kCduR5], u"-----   25.0");
  CDU_SetText(page.Label[kCduL6], u"EXTRA/TIME");
  CDU_SetText(page.Data[kCduL6], u"----/----");
  CDU_SetText(page.Label[kCduR6], u"OPT FL CRZ");
  CDU_SetText(page.Data[kCduR6], u"-----  FL310");
  page.OnEnter = CDU_EnterInitBPage;
  page.OnLsk = CDU_InitBPageLsk;
}

// ---------------------------------------------------------------------------------------------
// Enter routines and line-select keys
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterInitAPage() {
  CduPage& page = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A);
  CDU_SetText(page.Title, page.NextPage == -1 ? u"         INIT        " : u"         INIT        }");
  bool aligning = false;
  for (const IrsRecord& side : IRS_SideWords) {
    aligning = aligning || side[IRS_STATE] == IRS_STATE_ALIGNING || side[IRS_STATE] == IRS_STATE_NO_POSITION;
  }
  bool offered = aligning && FMS_InitLat != kNoValue && FMS_InitLon != kNoValue && ISDU_PositionAccepted == 0;
  CDU_SetText(page.Data[kCduR4], offered ? u"ALIGN IRS*" : u"");
  CDU_FormatText(page.Data[kCduL1], "%s/%s", Text8(CDU_CoRouteText, kCduCoRouteChars).c_str(), TextOf(CDU_FlightNumber).c_str());
  return 0;
}

int32_t CDU_InitAPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_AIRCRAFT_INIT_PAGE_A", key);
  bool empty = CDU_ScratchpadText().empty();
  switch (key) {
    case kCduL1: if (!empty) CoRouteKey(); break;
    case kCduL2:
      if (empty) break;
      if (ScratchIs(u"0")) CDU_SetText(CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A).Data[kCduL2], u"");
      CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_A);
      break;
    case kCduL3: PositionKey(false); break;
    case kCduL4: if (!empty) CostIndexKey(); break;
    case kCduL5: if (!empty) CruiseLevelKey(); break;
    case kCduR1: if (!empty) FromToKey(); break;
    case kCduR2: if (!empty) AlternateKey(); break;
    case kCduR3: PositionKey(true); break;
    case kCduR4: AlignIrsKey(); break;
    case kCduR5:
      if (empty || CDU_TakeCruiseTempEntry() == 0) break;
      CDU_RefreshCruiseLevelTexts();
      FPLN_RecomputeAll();
      CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_A);
      break;
    case kCduR6:
      if (empty || CDU_TakeCruiseWindEntry() == 0) break;
      FPLN_RecomputeAll();
      CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_A);
      break;
    case CDU_KEY_SLEW_FORWARD: SlewKey(kSlewStepMicroDeg); break;
    case CDU_KEY_SLEW_BACK: SlewKey(-kSlewStepMicroDeg); break;
    default: break;
  }
  return 0;
}

int32_t CDU_EnterInitBPage() {
  CDU_FormatFobText(&CDU_Page(CDU_AIRCRAFT_INIT_PAGE_B).DataSmall[kCduL1]);
  CDU_FormatFuelPlanLines();
  CDU_FormatWeightLines(PERF_UpdateWeights());
  return 0;
}

int32_t CDU_InitBPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_AIRCRAFT_INIT_PAGE_B", key);
  if (CDU_ScratchpadText().empty()) {
    CDU_Redraw = 1;
    return 0;
  }
  switch (key) {
    case kCduL1: TaxiKey(); break;
    case kCduL3: if (CDU_TakeReserveEntry() != 0) CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_B); break;
    case kCduL5: if (CDU_TakeFinalEntry() != 0) CDU_AcceptEntry(CDU_AIRCRAFT_INIT_PAGE_B); break;
    case kCduR1: BlockKey(); break;
    case kCduR2: WeightKey(true); break;
    case kCduR3: WeightKey(false); break;
    case kCduR5: CgKey(); break;
    case kCduR6: OptLevelKey(); break;
    default: CDU_Redraw = 1; break;
  }
  return 0;
}

int32_t CDU_ReadFuelEntry(std::u16string_view text, int64_t* kilograms, int32_t* outOfRange) {
  bool beyond = false;
  bool ok = ReadFuel(text, *kilograms, beyond);
  *outOfRange = beyond ? 1 : 0;
  return ok ? 1 : 0;
}
