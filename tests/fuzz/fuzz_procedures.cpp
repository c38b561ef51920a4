// An airport's procedure file ("Meridane\NavData\Proc Jet\EGLL.txt") over the sample
// navigation data, read the way the CDU's departure and arrival pages read it: every list, then
// every block a listed name loads. Each list stays within the caller's table, and each loaded
// leg is a record of the procedure-leg block with a position in range (or none), finite words
// and a navaid that is a record or -1; the records given back free the block again, so that no
// file can leave it full.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

#include "fms/flightplan.h"
#include "fms/fpln_edit.h"
#include "fms/procedures.h"
#include "fuzz_support.h"

namespace {

constexpr const char16_t* kAirport = u"EGLL";
constexpr const char* kProcedureFile = "Meridane/NavData/Proc Jet/EGLL.txt";
constexpr int kListRows = 16;     // a list page's table
constexpr int kLegSlots = 24;     // what a caller takes of one block
constexpr int32_t kWordLimit = 1000000;

using NameList = std::array<ProcName, kListRows>;

// A listed name as a terminated wide text.
std::u16string NameText(const ProcName& name) {
  std::u16string text;
  for (char16_t unit : name) {
    if (unit == 0) break;
    text += unit;
  }
  return text;
}

bool LegType(int32_t type) {
  switch (type) {
    case NAV_TYPE_PROC_FIX: case NAV_TYPE_PROC_TURN: case NAV_TYPE_PROC_COURSE_TO_FIX: case NAV_TYPE_PROC_TO_DME:
    case NAV_TYPE_PROC_ARC: case NAV_TYPE_PROC_HOLD: case NAV_TYPE_PROC_TO_RADIAL: case NAV_TYPE_PROC_TO_INTERCEPT:
    case NAV_TYPE_PROC_FIX_TO_ALT: case NAV_TYPE_PROC_FIX_TO_DIST: case NAV_TYPE_PROC_TO_ALT:
      return true;
    default:
      return false;
  }
}

// The legs one loader wrote: records of the block, each once, with what a leg record promises;
// then given back.
void CheckLegs(const std::array<int32_t, kLegSlots>& indices, int count) {
  fuzz::Check(count >= 0 && count <= kLegSlots, "a loader writes at most the indices it is given");
  int32_t first = NAV_RecordCount + NAV_PROC_LEG_BLOCK;
  std::set<int32_t> seen;
  for (int k = 0; k < count; ++k) {
    int32_t index = indices[static_cast<size_t>(k)];
    fuzz::Check(index >= first && index < first + FPLN_PROC_LEG_SLOTS && index < NAV_RecordCapacity,
                "a loaded leg is a record of the procedure-leg block");
    fuzz::Check(seen.insert(index).second, "each loaded leg has a record of its own");
    const NavRecord& leg = NAV_Records[index];
    fuzz::Check(LegType(leg.Type), "a loaded leg has a procedure-leg type");
    bool noPosition = leg.Lat == kNoValue && leg.Lon == kNoValue;
    fuzz::Check(noPosition || (std::abs(int64_t{leg.Lat}) <= 90000000 && std::abs(int64_t{leg.Lon}) <= 180000000),
                "a leg's position is in range or none");
    fuzz::Check(noPosition || (std::isfinite(leg.CosLat) && std::isfinite(leg.MagVar)),
                "a placed leg's cosine and variation are finite");
    int32_t navaid = leg.Data[PROC_DATA_NAVAID];
    fuzz::Check(navaid == -1 || (navaid >= 0 && navaid < NAV_RecordCapacity), "a leg's navaid is a record or -1");
    for (int word : {PROC_DATA_ALT_KIND, PROC_DATA_ALTITUDE, PROC_DATA_SPEED, PROC_DATA_TURN, PROC_DATA_COURSE,
                     PROC_DATA_AUX}) {
      fuzz::Check(std::abs(leg.Data[word]) <= kWordLimit, "a leg's numbers are held within the word limit");
    }
  }
  for (int k = 0; k < count; ++k) FPLN_ReleaseProcRecord(indices[static_cast<size_t>(k)]);
}

void CheckList(int count, int firstPass = 0) {
  fuzz::Check(count >= 0 && count <= kListRows, "a list fills at most the caller's table");
  fuzz::Check(firstPass >= 0 && firstPass <= count, "the first pass counts no more than the list");
}

// Every block the names of a list load, by every loader that takes such a name.
void LoadEverything(const NavRecord& airport) {
  std::array<int32_t, kLegSlots> legs{};
  int32_t lat = airport.Lat, lon = airport.Lon;
  NameList sids{}, stars{}, approaches{}, transitions{};
  int firstPass = 0;
  for (const char16_t* runway : {static_cast<const char16_t*>(nullptr), u"27L", u"09R"}) {
    int sidCount = PROC_ListSids(sids, firstPass, kAirport, runway);
    CheckList(sidCount, firstPass);
    for (int i = 0; i < sidCount; ++i) {
      std::u16string sid = NameText(sids[static_cast<size_t>(i)]);
      CheckLegs(legs, PROC_LoadSidRunwayLegs(legs, kAirport, u"RW27L", sid.c_str(), lat, lon));
      CheckLegs(legs, PROC_LoadSidCommonLegs(legs, kAirport, runway != nullptr ? runway : u"27L", sid.c_str(), lat, lon));
      int transitionCount = PROC_ListSidTransitions(transitions, kAirport, sid.c_str());
      CheckList(transitionCount);
      for (int t = 0; t < transitionCount; ++t) {
        std::u16string transition = NameText(transitions[static_cast<size_t>(t)]);
        CheckLegs(legs, PROC_LoadSidTransitionLegs(legs, kAirport, transition.c_str(), sid.c_str(), lat, lon));
      }
    }
    int starCount = PROC_ListStars(stars, firstPass, kAirport, runway);
    CheckList(starCount, firstPass);
    for (int i = 0; i < starCount; ++i) {
      std::u16string star = NameText(stars[static_cast<size_t>(i)]);
      CheckLegs(legs, PROC_LoadStarCommonLegs(legs, kAirport, runway, star.c_str(), lat, lon));
      CheckLegs(legs, PROC_LoadStarRunwayLegs(legs, kAirport, runway, star.c_str(), lat, lon));
      int transitionCount = PROC_ListStarTransitions(transitions, kAirport, star.c_str());
      CheckList(transitionCount);
      for (int t = 0; t < transitionCount; ++t) {
        std::u16string transition = NameText(transitions[static_cast<size_t>(t)]);
        CheckLegs(legs, PROC_LoadStarTransitionLegs(legs, kAirport, transition.c_str(), star.c_str(), lat, lon));
      }
    }
  }
  int approachCount = PROC_ListApproaches(approaches, kAirport);
  CheckList(approachCount);
  for (int i = 0; i < approachCount; ++i) {
    std::u16string approach = NameText(approaches[static_cast<size_t>(i)]);
    ProcName runway{};
    PROC_GetApproachRunway(runway, kAirport, approach.c_str());
    int32_t airportRecord = static_cast<int32_t>(&airport - NAV_Records);
    int32_t runwayIndex = PROC_FindApproachRunway(airportRecord, approach.c_str());
    fuzz::Check(runwayIndex == -1 || (runwayIndex >= 0 && runwayIndex < NAV_RunwayCount),
                "an approach's runway is a runway of the table or -1");
    CheckLegs(legs, PROC_LoadApproachTransitionLegs(legs, kAirport, nullptr, approach.c_str(), lat, lon));
    int transitionCount = PROC_ListApproachTransitions(transitions, kAirport, approach.c_str());
    CheckList(transitionCount);
    for (int t = 0; t < transitionCount; ++t) {
      std::u16string transition = NameText(transitions[static_cast<size_t>(t)]);
      CheckLegs(legs, PROC_LoadApproachTransitionLegs(legs, kAirport, transition.c_str(), approach.c_str(), lat, lon));
      CheckLegs(legs, PROC_LoadFinalApproachLegs(legs, kAirport, transition.c_str(), approach.c_str(), lat, lon));
    }
  }
}

// The sample data set, loaded once; the index of EGLL's record.
int32_t LoadSampleDatabase() {
  fuzz::HostFolder();
  fuzz::CopySourceFolder("data/host/Meridane/NavData", "Meridane/NavData");
  fuzz::Check(NAV_LoadDatabase() == 1, "the sample navigation data loads");
  FPLN_InitPlans();
  for (int32_t i = 0; i < NAV_RecordCount; ++i) {
    if (NAV_Records[i].Type == NAV_TYPE_AIRPORT && NAV_IdentEquals(NAV_Records[i].Ident, kAirport)) return i;
  }
  fuzz::Check(false, "the sample data holds EGLL");
  return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int32_t airport = LoadSampleDatabase();
  fuzz::WriteHostFile(kProcedureFile, fuzz::Text(data, size));
  LoadEverything(NAV_Records[airport]);
  fuzz::Check(NAV_ProcLegCount >= 0 && NAV_ProcLegCount <= FPLN_PROC_LEG_SLOTS,
              "the procedure-leg block counts within its slots");
  // Every record was given back and no plan uses one: the whole block is free again.
  fuzz::Check(FPLN_ProcRecordsAvailable(FPLN_PROC_LEG_SLOTS), "records given back free the block");
  return 0;
}
