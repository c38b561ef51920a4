/*
 * The vertical revision pages: VERT REV A (page 13) and VERT REV B (page 14).
 *
 * A right line-select key of F-PLN A on a waypoint (with nothing typed) opens page A, one of
 * F-PLN B opens page B; NEXT PAGE flips between them. Both name the waypoint in the title
 * ("  VERT REV AT OCK") and show the estimated fuel on board there (EFOB) and the extra fuel, in
 * tonnes or thousands of pounds; without a block fuel entered no fuel on board is known and EFOB
 * shows "--.-".
 *
 *   page A   L1 CLR SPD   L2 SPD   L3 AT OR ABOVE   L4 AT ALT   L5 AT OR BELOW   L6 CLR ALT
 *            R4 CLB SPD LIM ("250/10000*", "---/-----" without a limit)   R6 RETURN
 *   page B   L4 WIND ("270°/045")   R6 RETURN
 *
 * The constraint entries are the ones F-PLN A's right keys take ("250", ".78", "/FL120",
 * "/12000+", "250/FL120-") and the speed-limit entry is the one of F-PLN A's (LIM) line: both
 * are defined here once. Every accepted entry ends with the recompute of the plans, so the F-PLN
 * page the CDU returns to shows the new predictions.
 *
 * Refusals: a constraint out of range "ENTRY OUT OF RANGE" (the scratchpad keeps its text), a
 * speed limit out of range or a malformed wind "NOT ALLOWED" (the speed-limit line clears the
 * scratchpad even then).
 */
#include "cdu/cdu_vertrev.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_init.h"
#include "cdu/cdu_parse.h"
#include "core/log.h"
#include "core/state.h"
#include "fms/fms.h"
#include "fms/navdb.h"
#include "fms/pred.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kHundredthsPerMach = 100;
// Speed limit entries.
constexpr int32_t kMinLimitSpeedKt = 201;
constexpr int32_t kMaxLimitSpeedKt = 309;
constexpr int32_t kMinLimitAltitudeFt = 5000;
constexpr int32_t kMaxLimitAltitudeFt = 35999;
// No speed limit: above these the line shows dashes.
constexpr int32_t kNoLimitSpeedKt = 400;
constexpr int32_t kNoLimitAltitudeFt = 40000;
// A leg without an altitude constraint: its window.
constexpr int32_t kOpenWindowTopFt = 40000;
// Wind entries.
constexpr int32_t kMaxWindDirDeg = 359;
constexpr int32_t kMaxWindSpeedKt = 199;

constexpr const char16_t* kTitle = u"  VERT REV    ";
constexpr const char16_t* kTitleSmall = u"           AT ";
constexpr const char16_t* kEmptyEntry = u"*[  ]";
constexpr const char16_t* kEmptyWind = u"*[  ]\u00B0/[  ]";
constexpr const char16_t* kReturn = u"RETURN>";
constexpr std::u16string_view kClr = u"CLR";

// ---------------------------------------------------------------------------------------------
// Reading entries
// ---------------------------------------------------------------------------------------------

enum PartState { kPartNone, kPartRead, kPartOutOfRange };

// An altitude part: feet or "FL" and a level. A number the altitude reader does not take (above
// FL350 or 35000 ft, below -100) is out of range; text without a number is nothing.
PartState ReadAltitudePart(std::u16string_view text, int32_t& feet) {
  int32_t value = CDU_ParseAltitudeEntry(text);
  if (value != kNoValue) {
    feet = value;
    return kPartRead;
  }
  std::u16string_view number = text.starts_with(u"FL") ? text.substr(2) : text;
  double ignored = 0.0;
  return CDU_ReadDecimalNumber(number, &ignored) != 0 ? kPartOutOfRange : kPartNone;
}

// A checked speed constraint, ready to be set on a leg.
struct SpeedPart {
  SpeedSchedule Schedule{};
  int32_t Typed = 0;  // knots or Mach hundredths, as the text shows it
};

// A speed part: a CAS of 130 to 310 kt, or a Mach number below 1 in hundredths (from .01).
PartState ReadSpeedPart(std::u16string_view text, SpeedPart& part) {
  int32_t knots = 0;
  if (CDU_ParseWholeEntry(&knots, text) != 0) {
    if (knots < kCduMinConstraintCas || knots > kCduMaxConstraintCas) return kPartOutOfRange;
    part.Schedule.Cas = knots;
    PERF_ScheduleFromCas(part.Schedule);
    part.Typed = knots;
    return kPartRead;
  }
  int32_t hundredths = -1;
  int32_t isKnots = CDU_ParseSpeedEntry(&hundredths, text);
  if (hundredths < 0) return kPartNone;  // no number
  // A Mach number of nought gives no speed to fly: it is out of range like one of 1 or more.
  if (isKnots != 0 || hundredths == 0) return kPartOutOfRange;
  part.Schedule.Mach = static_cast<float>(hundredths) / kHundredthsPerMach;
  PERF_ScheduleFromMach(part.Schedule);
  part.Typed = hundredths;
  return kPartRead;
}

// The kind an altitude part asks for: "-" at or below (it wins), "+" at or above, else at.
int32_t AltitudeKindOf(std::u16string_view text) {
  if (text.find(u'-') != std::u16string_view::npos) return FPLN_ALT_AT_OR_BELOW;
  if (text.find(u'+') != std::u16string_view::npos) return FPLN_ALT_AT_OR_ABOVE;
  return FPLN_ALT_AT;
}

// Writes a text into a leg's wide field of `units`.
template <size_t N>
void SetLegText(char16_t (&field)[N], const char* format, int32_t value, const char* suffix) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  size_t n = 0;
  for (const char* p = text; *p != '\0' && n + 1 < N; ++p) field[n++] = static_cast<char16_t>(*p);
  for (const char* p = suffix; *p != '\0' && n + 1 < N; ++p) field[n++] = static_cast<char16_t>(*p);
  std::fill(field + n, field + N, u'\0');
}

bool ValidLeg(const FlightPlan* plan, int32_t leg) {
  return plan != nullptr && plan->Legs != nullptr && leg >= 0 && leg < std::min(plan->LegCount, FPLN_MAX_LEGS);
}

void SetSpeedConstraint(FlightPlanLeg& leg, const SpeedPart& part) {
  leg.SpeedConstraint = part.Schedule;
  leg.HasSpeedConstraint = 1;
  SetLegText(leg.SpeedText, "%3d", part.Typed, "");
}

void SetAltConstraint(FlightPlan* plan, FlightPlanLeg& leg, int32_t feet, int32_t kind) {
  switch (kind) {
    case FPLN_ALT_AT_OR_ABOVE:
      leg.AltLow = std::max(leg.AltLow, feet);
      SetLegText(leg.AltText, "%-5d", feet, "+");
      break;
    case FPLN_ALT_AT_OR_BELOW:
      leg.AltHigh = std::min(leg.AltHigh, feet);
      SetLegText(leg.AltText, "%-5d", feet, "-");
      break;
    default:
      kind = FPLN_ALT_AT;
      leg.AltLow = feet - FPLN_AT_WINDOW_FT;
      leg.AltHigh = feet;
      SetLegText(leg.AltText, "%-5d", feet, "");
      break;
  }
  leg.AltConstraint = feet;
  leg.AltConstraintKind = kind;
  leg.HasAltConstraint = 1;
  if (kind != FPLN_ALT_AT_OR_BELOW && plan->CruiseAltitude < feet) {
    CDU_SetCruiseAltitude(plan, feet);
    CDU_RefreshCruiseLevelTexts();
  }
}

// The end of every constraint change: windows from the constraints, then the predictions.
void ConstraintsChanged(FlightPlan* plan) {
  FPLN_ApplyLegConstraints(plan);
  CDU_RecomputeAfterVerticalChange(plan);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Entries
// ---------------------------------------------------------------------------------------------

int32_t CDU_ReadAltitudeNumber(std::u16string_view text, int32_t* feet) {
  int32_t value = 0;
  PartState state = ReadAltitudePart(text, value);
  if (state == kPartRead) *feet = value;
  return state == kPartRead ? CDU_ENTRY_TAKEN : state == kPartNone ? CDU_ENTRY_NOTHING : CDU_ENTRY_REFUSED;
}

void CDU_RecomputeAfterVerticalChange(const FlightPlan* plan) {
  FPLN_RecomputeAll();
  if (plan == &FPLN_MissedApproach) FPLN_Recompute(&FPLN_MissedApproach);
}

int32_t CDU_EnterSpeedConstraint(FlightPlan* plan, int32_t leg, std::u16string_view text) {
  if (!ValidLeg(plan, leg)) return CDU_ENTRY_NOTHING;
  SpeedPart speed;
  PartState state = ReadSpeedPart(text, speed);
  if (state == kPartOutOfRange) CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
  if (state != kPartRead) return state == kPartNone ? CDU_ENTRY_NOTHING : CDU_ENTRY_REFUSED;
  SetSpeedConstraint(plan->Legs[leg], speed);
  ConstraintsChanged(plan);
  return CDU_ENTRY_TAKEN;
}

int32_t CDU_EnterAltConstraint(FlightPlan* plan, int32_t leg, std::u16string_view text, int32_t kind) {
  if (!ValidLeg(plan, leg)) return CDU_ENTRY_NOTHING;
  int32_t feet = 0;
  PartState state = ReadAltitudePart(text, feet);
  if (state == kPartNone) return CDU_ENTRY_NOTHING;
  if (state == kPartOutOfRange || feet < 0 || feet > kCduMaxConstraintFt) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return CDU_ENTRY_REFUSED;
  }
  SetAltConstraint(plan, plan->Legs[leg], feet, kind);
  ConstraintsChanged(plan);
  return CDU_ENTRY_TAKEN;
}

int32_t CDU_EnterLegConstraints(FlightPlan* plan, int32_t leg, std::u16string_view text) {
  if (!ValidLeg(plan, leg)) return CDU_ENTRY_NOTHING;
  CduText left{};
  CduText right{};
  int32_t parts = CDU_SplitSlashEntry(left, right, text);
  SpeedPart speed;
  PartState speedState = (parts & 1) != 0 ? ReadSpeedPart(CDU_TextView(left), speed) : kPartNone;
  int32_t feet = 0;
  PartState altState = (parts & 2) != 0 ? ReadAltitudePart(CDU_TextView(right), feet) : kPartNone;
  if (altState == kPartRead && (feet < 0 || feet > kCduMaxConstraintFt)) altState = kPartOutOfRange;
  if (speedState == kPartOutOfRange || altState == kPartOutOfRange) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return CDU_ENTRY_REFUSED;
  }
  if (speedState == kPartNone && altState == kPartNone) return CDU_ENTRY_NOTHING;
  FlightPlanLeg& target = plan->Legs[leg];
  if (speedState == kPartRead) SetSpeedConstraint(target, speed);
  if (altState == kPartRead) SetAltConstraint(plan, target, feet, AltitudeKindOf(CDU_TextView(right)));
  ConstraintsChanged(plan);
  return CDU_ENTRY_TAKEN;
}

void CDU_ClearLegConstraints(FlightPlan* plan, int32_t leg) {
  if (!ValidLeg(plan, leg)) return;
  FlightPlanLeg& target = plan->Legs[leg];
  target.HasSpeedConstraint = 0;
  PERF_ScheduleSetDefault(target.SpeedLimit);
  target.HasAltConstraint = 0;
  target.AltHigh = kOpenWindowTopFt;
  target.AltLow = FPLN_WINDOW_FLOOR_FT;
  FPLN_ApplyLegConstraints(plan);
  if (plan == &FPLN_MissedApproach) {
    FPLN_Recompute(plan);
  } else {
    FPLN_RecomputeAll();
  }
}

int32_t CDU_EnterSpeedLimit(std::u16string_view text) {
  if (text == kClr) {
    FMS_SetSpeedLimit(kNoLimitSpeedKt, kNoLimitAltitudeFt);
    FPLN_RecomputeAll();
    return CDU_ENTRY_TAKEN;
  }
  CduText left{};
  CduText right{};
  int32_t parts = CDU_SplitSlashEntry(left, right, text);
  int32_t speed = FMS_SpeedLimit;
  int32_t altitude = FMS_SpeedLimitAlt;
  bool refused = false;
  int32_t value = 0;
  if ((parts & 2) != 0) {
    PartState state = ReadAltitudePart(CDU_TextView(right), value);
    if (state == kPartRead && value >= kMinLimitAltitudeFt && value <= kMaxLimitAltitudeFt) {
      altitude = value;
    } else {
      refused = refused || state != kPartNone;
    }
  }
  if ((parts & 1) != 0) {
    PartState state = ReadAltitudePart(CDU_TextView(left), value);
    if (state == kPartRead && value >= kMinLimitSpeedKt && value <= kMaxLimitSpeedKt) {
      speed = value;
    } else {
      refused = refused || state != kPartNone;
    }
  }
  if (refused) CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
  FMS_SetSpeedLimit(speed, altitude);
  FPLN_RecomputeAll();
  return refused ? CDU_ENTRY_REFUSED : CDU_ENTRY_TAKEN;
}

// ---------------------------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------------------------

FlightPlan* CDU_RevisedPlan(int32_t pageId) {
  if (pageId < 0 || pageId >= kCduPageCount) return nullptr;
  void* named = CDU_Page(pageId).Context2;
  for (FlightPlan* plan : {&FPLN_Primary, &FPLN_MissedApproach, &FPLN_Alternate}) {
    if (named == plan) return plan;
  }
  return nullptr;
}

int32_t CDU_RevisedLeg(int32_t pageId) {
  FlightPlan* plan = CDU_RevisedPlan(pageId);
  if (plan == nullptr) return -1;
  auto leg = static_cast<int32_t>(reinterpret_cast<intptr_t>(CDU_Page(pageId).Context));
  return ValidLeg(plan, leg) ? leg : -1;
}

namespace {

// Whether the trip is predicted from an entered block fuel: INIT B shows the trip and extra fuel
// then, and the fuel figures here have a value.
bool TripPredicted() { return FMS_BlockFuel >= 0 && FPLN_Primary.TripFuel >= 0 && FPLN_Primary.TripTime >= 0; }

// A fuel amount (kg) in the shown unit, "%2.1f"; "--.-" when it is not `known`.
void FuelText(CduText& out, const char* label, double kilograms, bool known) {
  if (!known || !std::isfinite(kilograms)) {
    CDU_FormatText(out, "%s--.-", label);
  } else {
    CDU_FormatText(out, "%s%2.1f", label, kilograms / CDU_WeightDivisor());
  }
}

// The title and fuel labels both pages share; false when the page names no leg.
bool FillHeader(int32_t pageId, double efobKg) {
  CduPage& page = CDU_Page(pageId);
  FlightPlan* plan = CDU_RevisedPlan(pageId);
  int32_t leg = CDU_RevisedLeg(pageId);
  if (plan == nullptr || leg < 0) return false;
  const NavRecord* record = FPLN_LegRecord(plan, leg);
  std::u16string title(kTitle);
  for (int i = 0; record != nullptr && i < kNavIdentUnits && record->Ident[i] != u'\0'; ++i) title += record->Ident[i];
  CDU_SetText(page.Title, title);
  // Fuel on board is never below zero: a negative estimate is one without predictions.
  FuelText(page.Label[kCduL1], "EFOB=", efobKg, TripPredicted() && efobKg >= 0.0);
  FuelText(page.Label[kCduR1], "EXTRA=", FMS_ExtraFuel, TripPredicted());
  return true;
}

void CommonTemplate(int32_t pageId) {
  CduPage& page = CDU_Page(pageId);
  CDU_SetText(page.Title, kTitle);
  CDU_SetText(page.TitleSmall, kTitleSmall);
  CDU_SetText(page.Data[kCduR6], kReturn);
}

void GoBack(int32_t pageId) { CDU_GotoPage(CDU_Page(pageId).ReturnPage); }

}  // namespace

void CDU_InitVertRevPageA() {
  CduPage& page = CDU_Page(CDU_VERT_REV);
  CommonTemplate(CDU_VERT_REV);
  CDU_SetText(page.Label[kCduL2], u"SPD");
  CDU_SetText(page.Label[kCduL3], u"AT OR ABOVE");
  CDU_SetText(page.Label[kCduL4], u"AT ALT");
  CDU_SetText(page.Label[kCduL5], u"AT OR BELOW");
  CDU_SetText(page.Label[kCduR4], u"CLB SPD LIM");
  for (int row : {kCduL2, kCduL3, kCduL4, kCduL5}) CDU_SetText(page.Data[row], kEmptyEntry);
  CDU_SetText(page.Data[kCduR4], u"250/FL100*");
  page.NextPage = CDU_VERT_REV_B;
  page.OnEnter = CDU_RefreshVertRevPageA;
  page.OnLsk = CDU_VertRevPageALsk;
}

void CDU_InitVertRevPageB() {
  CduPage& page = CDU_Page(CDU_VERT_REV_B);
  CommonTemplate(CDU_VERT_REV_B);
  CDU_SetText(page.Label[kCduL4], u" WIND");
  CDU_SetText(page.Data[kCduL4], kEmptyWind);
  page.NextPage = CDU_VERT_REV;
  page.OnEnter = CDU_RefreshVertRevPageB;
  page.OnLsk = CDU_VertRevPageBLsk;
}

int32_t CDU_RefreshVertRevPageA() {
  FlightPlan* plan = CDU_RevisedPlan(CDU_VERT_REV);
  int32_t index = CDU_RevisedLeg(CDU_VERT_REV);
  if (plan == nullptr || index < 0) return 0;
  const FlightPlanLeg& leg = plan->Legs[index];
  // Without a predicted fuel used to the fix there is no estimate (-1 below).
  FillHeader(CDU_VERT_REV, leg.FuelUsed >= 0 ? static_cast<double>(FMS_BlockFuel) - leg.FuelUsed : -1.0);
  CduPage& page = CDU_Page(CDU_VERT_REV);
  if (leg.HasSpeedConstraint != 0) {
    CDU_SetText(page.Data[kCduL1], u"CLR SPD");
    CDU_FormatText(page.Data[kCduL2], "%3d", leg.SpeedConstraint.Cas);
  } else {
    CDU_SetText(page.Data[kCduL1], u"");
    CDU_SetText(page.Data[kCduL2], kEmptyEntry);
  }
  for (int row : {kCduL3, kCduL4, kCduL5}) CDU_SetText(page.Data[row], kEmptyEntry);
  CDU_SetText(page.Data[kCduL6], u"");
  if (leg.HasAltConstraint != 0) {
    static constexpr int kKindRows[] = {kCduL3, kCduL4, kCduL5};  // by FplnAltKind
    int kind = std::clamp(leg.AltConstraintKind, 0, 2);
    CDU_SetText(page.Data[kCduL6], u"CLR ALT");
    CDU_FormatText(page.Data[kKindRows[kind]], "%3d", leg.AltConstraint);
  }
  if (FMS_SpeedLimit > kNoLimitSpeedKt - 1 || FMS_SpeedLimitAlt > kNoLimitAltitudeFt - 1) {
    CDU_SetText(page.Data[kCduR4], u"---/-----");
  } else {
    CDU_FormatText(page.Data[kCduR4], "%d/%d*", FMS_SpeedLimit, FMS_SpeedLimitAlt);
  }
  return 0;
}

int32_t CDU_RefreshVertRevPageB() {
  FlightPlan* plan = CDU_RevisedPlan(CDU_VERT_REV_B);
  int32_t index = CDU_RevisedLeg(CDU_VERT_REV_B);
  if (plan == nullptr || index < 0) return 0;
  const FlightPlanLeg& leg = plan->Legs[index];
  FillHeader(CDU_VERT_REV_B, leg.Efob);
  CduPage& page = CDU_Page(CDU_VERT_REV_B);
  if (leg.WindEntered != 0) {
    CDU_FormatText(page.Data[kCduL4], "%03d\xB0/%03d", leg.WindDir, leg.WindSpeed);
  } else {
    CDU_SetText(page.Data[kCduL4], kEmptyWind);
  }
  return 0;
}

int32_t CDU_VertRevPageALsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_VERT_REV", key);
  FlightPlan* plan = CDU_RevisedPlan(CDU_VERT_REV);
  int32_t index = CDU_RevisedLeg(CDU_VERT_REV);
  if (key == kCduR6) {
    GoBack(CDU_VERT_REV);
    return 0;
  }
  if (plan == nullptr || index < 0) return 0;
  FlightPlanLeg& leg = plan->Legs[index];
  bool empty = CDU_ScratchpadText().empty();
  const CduPage& page = CDU_Page(CDU_VERT_REV);
  switch (key) {
    case kCduL1:
      if (CDU_TextView(page.Data[kCduL1]) != u"CLR SPD") break;
      leg.HasSpeedConstraint = 0;
      PERF_ScheduleSetDefault(leg.SpeedLimit);
      ConstraintsChanged(plan);
      CDU_Redraw = 1;
      CDU_ClearScratchpad();
      GoBack(CDU_VERT_REV);
      break;
    case kCduL2:
      if (!empty && CDU_EnterSpeedConstraint(plan, index, CDU_ScratchpadText()) == CDU_ENTRY_TAKEN) CDU_AcceptEntry(CDU_VERT_REV);
      break;
    case kCduL3:
    case kCduL4:
    case kCduL5: {
      static constexpr int32_t kKinds[] = {FPLN_ALT_AT_OR_ABOVE, FPLN_ALT_AT, FPLN_ALT_AT_OR_BELOW};
      if (!empty && CDU_EnterAltConstraint(plan, index, CDU_ScratchpadText(), kKinds[key - kCduL3]) == CDU_ENTRY_TAKEN) {
        CDU_AcceptEntry(page.ReturnPage);
      }
      break;
    }
    case kCduL6:
      leg.HasAltConstraint = 0;
      leg.AltHigh = kOpenWindowTopFt;
      leg.AltLow = FPLN_WINDOW_FLOOR_FT;
      ConstraintsChanged(plan);
      CDU_Redraw = 1;
      CDU_ClearScratchpad();
      GoBack(CDU_VERT_REV);
      break;
    case kCduR4:
      CDU_EnterSpeedLimit(CDU_ScratchpadText());
      CDU_AcceptEntry(CDU_VERT_REV);
      break;
    default:
      break;
  }
  return 0;
}

int32_t CDU_VertRevPageBLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_VERT_REV_B", key);
  if (key == kCduR6) {
    GoBack(CDU_VERT_REV_B);
    return 0;
  }
  FlightPlan* plan = CDU_RevisedPlan(CDU_VERT_REV_B);
  int32_t index = CDU_RevisedLeg(CDU_VERT_REV_B);
  if (key != kCduL4 || plan == nullptr || index < 0 || CDU_ScratchpadText().empty()) return 0;
  FlightPlanLeg& leg = plan->Legs[index];
  if (CDU_ScratchpadText() == kClr) {
    leg.WindSpeed = 0;
    leg.WindDir = 0;
    leg.WindEntered = 0;
  } else {
    CduText left{};
    CduText right{};
    int32_t direction = 0;
    int32_t speed = 0;
    if (CDU_SplitSlashEntry(left, right, CDU_ScratchpadText()) != 3 || CDU_ReadWholeNumber(CDU_TextView(left), &direction) == 0 ||
        CDU_ReadWholeNumber(CDU_TextView(right), &speed) == 0 || direction < 0 || direction > kMaxWindDirDeg ||
        speed < 0 || speed > kMaxWindSpeedKt) {
      CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
      return 0;
    }
    leg.WindDir = direction;
    leg.WindSpeed = speed;
    leg.WindEntered = 1;
  }
  CDU_RecomputeAfterVerticalChange(plan);
  CDU_AcceptEntry(CDU_Page(CDU_VERT_REV_B).ReturnPage);
  return 0;
}
