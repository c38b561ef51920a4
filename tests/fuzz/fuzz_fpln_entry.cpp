// Waypoints typed into the scratchpad of an F-PLN page (up to four entries between separators,
// each at a leg the entry's place picks), inserted into a plan over a small data set as the
// page inserts them. Whatever is typed, the plan keeps to its table, every leg names a record
// of the database, its figures are finite, and the user waypoints made stay within their block
// with positions in range.
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>

#include "cdu/cdu_parse.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kAirports =
    "A,ORIG,ORIGIN,0.0,0.0,100,5000,6000\n"
    "A,DEST,DESTINATION,0.0,2.0,200,5000,6000\n";
constexpr const char* kNavaids = "VOA,VOR ALPHA,113.00,1,1,100,1.0,1.0,0,XX\n";
constexpr const char* kWaypoints =
    "W1,0.0,0.5,XX\nW2,0.0,1.0,XX\nW3,0.5,1.0,XX\nW4,0.0,1.5,XX\nDUP,0.2,0.2,XX\nDUP,0.3,1.3,XX\n";
constexpr size_t kEntries = 4;

int32_t Find(const char16_t* ident) {
  std::array<int32_t, 4> found{};
  return NAV_FindIdent(found, ident) > 0 ? found[0] : -1;
}

// ORIG W1 W2 DEST with a discontinuity after the origin, loaded afresh with no user waypoint.
FlightPlan* FreshPlan() {
  fuzz::RemoveHostFile("Meridane/Varkel/userwpt.txt");
  fuzz::Check(NAV_LoadDatabase() == 1, "the small data set loads");
  FPLN_InitPlans();
  FlightPlan* plan = &FPLN_Primary;
  plan->Origin = Find(u"ORIG");
  plan->Destination = Find(u"DEST");
  FPLN_ResetToOriginDestination(plan);
  FPLN_InsertLegAndRecompute(plan, 1, Find(u"W1"), 0);
  FPLN_InsertLegAndRecompute(plan, 2, Find(u"W2"), 0);
  FPLN_Recompute(plan);
  return plan;
}

bool InRange(const NavRecord& record) {
  return std::abs(int64_t{record.Lat}) <= 90000000 && std::abs(int64_t{record.Lon}) <= 180000000;
}

void CheckPlan(const FlightPlan* plan) {
  fuzz::Check(plan->LegCount >= 0 && plan->LegCount <= FPLN_MAX_LEGS, "a plan keeps to its table");
  for (int32_t i = 0; i < plan->LegCount; ++i) {
    const FlightPlanLeg& leg = plan->Legs[i];
    fuzz::Check(FPLN_ValidRecord(leg.Nav), "every leg names a record");
    const NavRecord* record = FPLN_LegRecord(plan, i);
    fuzz::Check(record != nullptr && (InRange(*record) || record->Lat == kNoValue), "a leg's fix lies in range");
    fuzz::Check(std::isfinite(leg.Course) && std::isfinite(leg.Distance) && std::isfinite(leg.CumDistance),
                "a leg's course and distances are finite");
  }
  fuzz::Check(std::isfinite(plan->TotalDistance), "the plan's distance is finite");
  fuzz::Check(NAV_UserWaypointCount >= 0 && NAV_UserWaypointCount <= NAV_BLOCK_SLOTS, "user waypoints fit their block");
  for (int32_t slot = 0; slot < NAV_UserWaypointCount; ++slot) {
    const NavRecord& user = NAV_Records[NAV_RecordCount + NAV_USER_WAYPOINT_BLOCK + slot];
    fuzz::Check(InRange(user), "a user waypoint lies in range");
  }
}

std::u16string Widen(std::string_view text) {
  std::u16string wide;
  for (char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

bool WriteDataSet() {
  fuzz::WriteHostFile("Meridane/NavData/airports.txt", kAirports);
  fuzz::WriteHostFile("Meridane/NavData/navaids.txt", kNavaids);
  fuzz::WriteHostFile("Meridane/NavData/waypoints.txt", kWaypoints);
  fuzz::WriteHostFile("Meridane/NavData/ats.txt", "");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = WriteDataSet();
  (void)ready;
  FlightPlan* plan = FreshPlan();
  std::vector<std::string_view> entries = fuzz::Split(fuzz::Text(data, size), kEntries);
  for (size_t e = 0; e < entries.size(); ++e) {
    std::u16string text = Widen(entries[e]);
    int32_t offset = 1 + static_cast<int32_t>(e % static_cast<size_t>(std::max(plan->LegCount - 1, 1)));
    std::array<int32_t, 8> candidates{};
    FplnEntryResult result;
    int record = FPLN_InsertScratchpadWaypoint(text, plan, 0, offset, candidates, result);
    fuzz::Check(record == -1 || FPLN_ValidRecord(record), "an entry gives a record or -1");
    fuzz::Check((result.Action == FPLN_ENTRY_INSERTED || result.Action == FPLN_ENTRY_SHORTENED) == (record >= 0),
                "an entry gives a record exactly when it went in or was reached");
    fuzz::Check(result.CandidateCount >= 0 && result.CandidateCount <= static_cast<int32_t>(candidates.size()),
                "the candidates fit the caller's list");
    for (int32_t k = 0; k < result.CandidateCount; ++k) {
      fuzz::Check(FPLN_ValidRecord(candidates[static_cast<size_t>(k)]), "a candidate is a record");
    }
    CheckPlan(plan);
  }
  return 0;
}
