/*
 * The CDU's list pages: SELECT FILE (30), CLOSEST AIRPORTS (31) and the company-route list (36).
 *
 * SELECT FILE lists the files of a host folder that match a pattern, sorted, six names a page:
 * each row is '<' and the name in capitals without its extension. The page that opens it gives
 * the pattern, the routine that takes the chosen name and the names that routine can take, so
 * that no name is listed which the routine would refuse (a saved state of 25 characters or
 * more, a name unfit for a path). NEXT PAGE moves on by six names when the page is full and
 * back to the first otherwise (the page engine does it); the slew keys move the list by one.
 * Every opening starts at the first match. The maintenance pages use it to load saved panel
 * states (CDU_LoadNamedState), company routes and host flight plans.
 *
 * CLOSEST AIRPORTS shows the six airports nearest the FMS position, beyond 2 NM and within
 * 2000 NM, with the magnetic bearing and distance to each, recomputed on every refresh. The
 * database is sorted by latitude: a binary search finds the position's latitude, whatever band
 * it falls in, and the scan runs north and south from there within 33.3 degrees, each side
 * stopping once the latitude difference alone is farther than the sixth airport found.
 *
 *     "EGLL      266°/12"
 *
 * The company-route list shows the company routes saved for INIT A's city pair one at a time
 * ("        EGLL/EGKK  1/3"), the route's lines below; the slew keys step through them with
 * wrap-around, *INSERT loads the one shown through the INIT pages' flight-plan loader. Leaving
 * the page puts the list back to its first route for the next opening.
 */
#include "cdu/cdu_files.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "cdu/cdu_init.h"
#include "cdu/cdu_parse.h"
#include "core/state.h"
#include "fms/coroute.h"
#include "fms/flightplan.h"
#include "fms/geodesy.h"
#include "fms/navdb.h"
#include "platform/os/paths.h"

int32_t CDU_CoRoutePos = 0;

namespace {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

constexpr int32_t kClosestCount = 6;
constexpr float kClosestMinNm2 = 4.0f;            // beyond 2 NM
constexpr float kClosestMaxNm2 = 4000000.0f;      // within 2000 NM
constexpr float kClosestMaxNm = 2000.0f;
constexpr int32_t kClosestLatWindowMicroDeg = 33333333;
// A little room above the sixth distance, so that rounding never stops a scan early.
constexpr float kReachSlack = 1.001f;
constexpr size_t kStateNameMaxChars = 24;         // what the saved state takes
constexpr int kCoRouteTextLines = 8;              // route lines shown: rows 2-5, label and small data

// SELECT FILE: the pattern, who takes the chosen name and what it can take, and the names listed.
std::string gFilePattern;
CduFileChosen gFileChosen = nullptr;
CduFileAccepted gFileAccepted = nullptr;
std::array<CduFileName, kCduFileListRows> gFileNames{};

// CLOSEST AIRPORTS: the six nearest so far, squared distance and record.
struct ClosestSlot {
  float distance2;
  int32_t record;
};

// Tells every module that a state was loaded; handed over by the dispatch layer.
void (*gStateLoadedNotifier)() = nullptr;

// An ident as 8-bit text, for a format.
std::string IdentOf(int32_t record) {
  std::string out;
  if (!FPLN_ValidRecord(record)) return out;
  const char16_t* ident = NAV_Records[record].Ident;
  for (int i = 0; i < kNavIdentUnits && ident[i] != 0; ++i) out.push_back(ident[i] < 0x80 ? static_cast<char>(ident[i]) : '?');
  return out;
}

// ---------------------------------------------------------------------------------------------
// CLOSEST AIRPORTS
// ---------------------------------------------------------------------------------------------

// The first database record at or north of a latitude (records are sorted by latitude).
int32_t FirstRecordAtLatitude(int32_t lat) {
  const NavRecord* first = NAV_Records;
  const NavRecord* last = NAV_Records + NAV_RecordCount;
  return static_cast<int32_t>(std::partition_point(first, last, [lat](const NavRecord& r) { return r.Lat < lat; }) - first);
}

// Keeps an airport among the six nearest when it is beyond 2 NM and nearer than the sixth.
void ConsiderAirport(std::array<ClosestSlot, kClosestCount>& slots, int32_t index, int32_t lat, int32_t lon, float cosLat) {
  const NavRecord& record = NAV_Records[index];
  if (record.Type != NAV_TYPE_AIRPORT) return;
  float d2 = GEO_FlatDistanceSquared(static_cast<float>(lat), static_cast<float>(lon), static_cast<float>(record.Lat),
                                     static_cast<float>(record.Lon), cosLat);
  if (!(d2 > kClosestMinNm2) || !(d2 < slots.back().distance2)) return;
  auto at = std::upper_bound(slots.begin(), slots.end(), d2, [](float d, const ClosestSlot& s) { return d < s.distance2; });
  std::move_backward(at, slots.end() - 1, slots.end());
  *at = {d2, index};
}

// True while a record's latitude alone leaves it inside the window and nearer than the sixth
// airport so far; the records beyond it, sorted by latitude, are farther still.
bool WithinReach(const std::array<ClosestSlot, kClosestCount>& slots, int32_t recordLat, int32_t lat) {
  const int64_t dLatMicro = std::abs(int64_t{recordLat} - lat);
  if (dLatMicro > kClosestLatWindowMicroDeg) return false;
  const double dyNm = static_cast<double>(dLatMicro) / kMicroDegPerDeg * kNmPerDeg;
  return dyNm * dyNm <= slots.back().distance2 * kReachSlack;
}

// The six nearest airports beyond 2 NM, nearest first; unused slots keep the 2000 NM bound.
// The scan runs north and south from the position's latitude and stops on each side where the
// latitude difference alone is farther than the sixth airport found.
std::array<ClosestSlot, kClosestCount> FindClosestAirports(int32_t lat, int32_t lon) {
  std::array<ClosestSlot, kClosestCount> slots;
  slots.fill({kClosestMaxNm2, -1});
  if (NAV_Records == nullptr || NAV_RecordCount <= 0) return slots;
  const float cosLat = static_cast<float>(std::cos(lat / kMicroDegPerDeg * kRadPerDeg));
  const int32_t start = FirstRecordAtLatitude(lat);
  for (int32_t i = start; i < NAV_RecordCount && WithinReach(slots, NAV_Records[i].Lat, lat); ++i) {
    ConsiderAirport(slots, i, lat, lon, cosLat);
  }
  for (int32_t i = start - 1; i >= 0 && WithinReach(slots, NAV_Records[i].Lat, lat); --i) {
    ConsiderAirport(slots, i, lat, lon, cosLat);
  }
  return slots;
}

// ---------------------------------------------------------------------------------------------
// Company-route list
// ---------------------------------------------------------------------------------------------

// The city pair's route files, as 8-bit names; the count.
int ListCoRoutes(std::array<FplnCityPairName, FPLN_CITY_PAIR_SLOTS>& names) {
  return FPLN_ListCityPairRouteFiles(names, IdentOf(FPLN_Primary.Origin), IdentOf(FPLN_Primary.Destination));
}

// A listed route file's name, read within its slot.
std::string RouteFileName(const FplnCityPairName& name) {
  std::string out;
  for (size_t i = 0; i < name.size() && name[i] != 0; ++i) out.push_back(name[i] < 0x80 ? static_cast<char>(name[i]) : '?');
  return out;
}

// A route line of up to 24 units into a page text (23 shown).
void RouteLineText(CduText& out, const FplnRouteLine& line) {
  size_t length = 0;
  while (length < line.size() && line[length] != 0) ++length;
  CDU_SetText(out, std::u16string_view(line.data(), length));
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Saved states
// ---------------------------------------------------------------------------------------------

void CDU_SetStateLoadedNotifier(void (*notify)()) { gStateLoadedNotifier = notify; }

bool CDU_IsStateFileName(std::string_view fileName) {
  return fileName.size() <= kStateNameMaxChars && os::IsSafeName(fileName, kStateNameMaxChars);
}

int32_t CDU_LoadNamedState(const char16_t* fileName) {
  if (fileName == nullptr || STATE_Load(fileName, true) == 0) {
    CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);
    return 0;
  }
  if (gStateLoadedNotifier != nullptr) gStateLoadedNotifier();
  CDU_ShowMessage(CDU_MSG_PANEL_STATE_LOADED);
  CDU_FileListFirst = 0;
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Openings
// ---------------------------------------------------------------------------------------------

void CDU_OpenFileList(std::string_view pattern, CduFileChosen chosen, CduFileAccepted accepted, int32_t returnPage) {
  gFilePattern.assign(pattern);
  gFileChosen = chosen;
  gFileAccepted = accepted;
  CduPage& page = CDU_Page(CDU_PAGE_FILE_LIST);
  page.Context = gFilePattern.data();
  page.ReturnPage = static_cast<int8_t>(returnPage);
  CDU_FileListFirst = 0;
  CDU_GotoPage(CDU_PAGE_FILE_LIST);
}

void CDU_LeaveCoRoutePage() { CDU_CoRoutePos = 0; }

// ---------------------------------------------------------------------------------------------
// Page templates
// ---------------------------------------------------------------------------------------------

void CDU_InitFileListPage() {
  CduPage& page = CDU_Page(CDU_PAGE_FILE_LIST);
  page.OnEnter = CDU_EnterFileListPage;
  page.OnLsk = CDU_FileListPageLsk;
}

void CDU_InitClosestAirportsPage() { CDU_Page(CDU_PAGE_CLOSEST_AIRPORTS).OnEnter = CDU_EnterClosestAirportsPage; }

void CDU_InitCoRoutePage() {
  CduPage& page = CDU_Page(CDU_PAGE_CO_RTE_LIST);
  CDU_SetText(page.Data[kCduL1], u"NONE");
  CDU_SetText(page.Data[kCduR6], u"RETURN>");
  page.OnEnter = CDU_EnterCoRoutePage;
  page.OnLsk = CDU_CoRoutePageLsk;
  page.OnLeave = CDU_LeaveCoRoutePage;
}

// ---------------------------------------------------------------------------------------------
// SELECT FILE
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterFileListPage() {
  std::array<std::string, kCduFileListRows> names;
  CDU_FileListShown = gFilePattern.empty() ? 0 : FPLN_ListFiles(gFilePattern, names, CDU_FileListFirst, gFileAccepted);
  for (int32_t i = 0; i < kCduFileListRows; ++i) {
    CduFileName& slot = gFileNames[static_cast<size_t>(i)];
    std::fill(std::begin(slot), std::end(slot), '\0');
    if (i < CDU_FileListShown) names[static_cast<size_t>(i)].copy(slot, kCduFileNameBytes - 1);
  }
  CDU_ForEachRow(0, kCduFileListRows, 0, CDU_FileListShown, CDU_FormatFileRow, gFileNames.data(), CDU_PAGE_FILE_LIST, 0);
  CduPage& page = CDU_Page(CDU_PAGE_FILE_LIST);
  page.ArrowDown = CDU_FileListShown == kCduFileListRows ? 1 : 0;
  page.ArrowUp = CDU_FileListFirst != 0 ? 1 : 0;
  return 0;
}

int32_t CDU_FileListPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_FILE_LIST", key);
  if (key >= CDU_KEY_L1 && key < CDU_KEY_L1 + kCduFileListRows) {
    if (key >= CDU_FileListShown || gFileChosen == nullptr) return 0;
    const CduFileName& name = gFileNames[static_cast<size_t>(key)];
    std::u16string wide;
    for (size_t k = 0; k < kCduFileNameBytes && name[k] != '\0'; ++k) wide.push_back(static_cast<unsigned char>(name[k]));
    gFileChosen(wide.c_str());
    return 0;
  }
  if (key == CDU_KEY_SLEW_FORWARD && CDU_FileListShown == kCduFileListRows) {
    ++CDU_FileListFirst;
  } else if (key == CDU_KEY_SLEW_BACK && CDU_FileListFirst > 0) {
    --CDU_FileListFirst;
  } else {
    return 0;
  }
  CDU_GotoPage(CDU_PAGE_FILE_LIST);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// CLOSEST AIRPORTS
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterClosestAirportsPage() {
  CduPage& page = CDU_Page(CDU_PAGE_CLOSEST_AIRPORTS);
  const int32_t lat = NAV_FmsLat;
  const int32_t lon = NAV_FmsLon;
  const float magVar = NAV_MagVarAt(lat, lon);
  std::array<ClosestSlot, kClosestCount> slots = FindClosestAirports(lat, lon);
  for (int32_t row = 0; row < kClosestCount; ++row) {
    const ClosestSlot& slot = slots[static_cast<size_t>(row)];
    CduText& text = page.Data[static_cast<size_t>(kCduL1 + row)];
    float distance = 0.0f;
    float bearing = 0.0f;
    if (slot.record >= 0) {
      const NavRecord& airport = NAV_Records[slot.record];
      GEO_DistanceBearing(lat, lon, airport.Lat, airport.Lon, distance, bearing, magVar);
    }
    if (slot.record < 0 || !std::isfinite(distance) || !std::isfinite(bearing) || distance > kClosestMaxNm) {
      CDU_SetText(text, u"");
      continue;
    }
    int32_t degrees = static_cast<int32_t>(bearing) % 360;
    if (degrees < 0) degrees += 360;
    CDU_FormatText(text, "%s      %03d\xB0/%d", IdentOf(slot.record).c_str(), degrees, static_cast<int32_t>(distance));
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Company-route list
// ---------------------------------------------------------------------------------------------

int32_t CDU_EnterCoRoutePage() {
  CduPage& page = CDU_Page(CDU_PAGE_CO_RTE_LIST);
  std::array<FplnCityPairName, FPLN_CITY_PAIR_SLOTS> names{};
  int count = ListCoRoutes(names);
  if (CDU_CoRoutePos >= count) CDU_CoRoutePos = 0;
  if (CDU_CoRoutePos < 0) CDU_CoRoutePos = count > 0 ? count - 1 : 0;
  std::string origin = IdentOf(FPLN_Primary.Origin);
  std::string destination = IdentOf(FPLN_Primary.Destination);
  for (int row = kCduL2; row <= kCduL5; ++row) {
    CDU_SetText(page.Label[row], u"");
    CDU_SetText(page.DataSmall[row], u"");
    CDU_SetText(page.Data[row], u"");
  }
  if (count == 0) {
    CDU_FormatText(page.Title, "        %s/%s", origin.c_str(), destination.c_str());
    CDU_SetText(page.Data[kCduL1], u"NONE");
    CDU_SetText(page.Data[kCduL6], u"");
    return 0;
  }
  CDU_FormatText(page.Title, "        %s/%s  %d/%d", origin.c_str(), destination.c_str(), CDU_CoRoutePos + 1, count);
  std::array<FplnRouteLine, kCoRouteTextLines> lines{};
  int used = FPLN_ReadRouteFileText(lines, RouteFileName(names[static_cast<size_t>(CDU_CoRoutePos)]), origin, destination);
  for (int k = 0; k < used && k < kCoRouteTextLines; ++k) {
    int row = kCduL2 + k / 2;
    RouteLineText(k % 2 == 0 ? page.Label[row] : page.DataSmall[row], lines[static_cast<size_t>(k)]);
  }
  CDU_SetText(page.Data[kCduL1], u"");
  CDU_SetText(page.Data[kCduL6], u"*INSERT");
  return 0;
}

int32_t CDU_CoRoutePageLsk(int32_t key, uint32_t) {
  const int32_t returnPage = CDU_Page(CDU_PAGE_CO_RTE_LIST).ReturnPage;
  switch (key) {
    case kCduL6: {
      std::array<FplnCityPairName, FPLN_CITY_PAIR_SLOTS> names{};
      int count = ListCoRoutes(names);
      if (CDU_CoRoutePos < 0 || CDU_CoRoutePos >= count) return 0;
      CDU_LoadFlightPlanFile(CDU_PLAN_COMPANY_ROUTE, RouteFileName(names[static_cast<size_t>(CDU_CoRoutePos)]), returnPage);
      return 0;
    }
    case kCduR6: CDU_GotoPage(returnPage); return 0;
    case CDU_KEY_SLEW_FORWARD: ++CDU_CoRoutePos; break;
    case CDU_KEY_SLEW_BACK: --CDU_CoRoutePos; break;
    default: return 0;
  }
  CDU_GotoPage(CDU_PAGE_CO_RTE_LIST);
  return 0;
}
