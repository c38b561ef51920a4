/*
 * The reference pages: REF INDEX (19), WAYPOINTS (25), NAVAID (26), DEFINED WAYPOINT (27) and
 * DEFINED NAVAID (28).
 *
 * REF INDEX is the menu the REF key opens; each of its prompts sets the target page's return
 * page to 19 and enters it.
 *
 * WAYPOINTS and NAVAID look an ident typed on L1 up among the database records (waypoints,
 * respectively the navaid kinds) and show one of the records found at a time; NEXT and PREV
 * step through the duplicates with wrap-around.
 *
 * The DEFINED pages show the pilot's own records, which live in the user blocks behind the
 * database (user waypoint i is NAV_Records[N + 32 + i], user navaid i N + 64 + i). Slots are
 * filled in order: NAV_UserWaypointCount (NAV_UserNavaidCount) is the next slot to fill, shared
 * with the plan editor's scratchpad waypoints, and a full block refuses a new record with
 * "NOT ALLOWED". NEW starts composing a record in a scratch copy, the entry keys fill it and
 * ENTER copies it into the next slot once it is complete. A record that a flight plan uses
 * (InPlan) cannot change ("F-PLN WPT/NAV RETAINED") and survives DELETE ALL. Leaving the page
 * writes its user file anew from the slots in use (navdb.h).
 *
 * Example: "BIG/270.5/12" on DEFINED WAYPOINT's L3 makes a place/bearing/distance waypoint
 * 12 NM from the BIG nearest to the aircraft on its magnetic 270.5 degrees, stored with the
 * bearing in tenths, the distance and BIG's record index, and written to "userwpt.txt" as
 * "...,1,BIG,12,270.500000,0".
 */
#include "cdu/cdu_ref.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <span>
#include <string>

#include "cdu/cdu_parse.h"
#include "core/units.h"
#include "fms/geodesy.h"
#include "fms/leg_geometry.h"
#include "fms/navdb.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants and state
// ---------------------------------------------------------------------------------------------

constexpr int kSearchCapacity = 64;            // records one ident search keeps
constexpr int kWaypointIdentMax = 6;            // characters of a user waypoint's ident
constexpr int kNavaidIdentMax = 4;              // characters of a user navaid's ident
constexpr int kPlaceIdentMax = kNavIdentUnits - 1;
constexpr double kMaxPlaceBearingDeg = 359.0;
constexpr double kMaxPlaceDistanceNm = 99.0;
constexpr int32_t kBearingTenths = 10;
constexpr double kTenths = 10.0;
// Frequencies in thousandths of the typed unit (MHz for VORs, kHz for NDBs).
constexpr int64_t kVorLowest = 108000;
constexpr int64_t kVorHighest = 117999;
constexpr int64_t kVorChannel = 25;             // 25 kHz channels
constexpr int64_t kNdbLowest = 200000;
constexpr int64_t kNdbHighest = 1699999;
constexpr int64_t kNdbChannel = 1000;           // whole kHz
constexpr int64_t kThousandthsPerHundredth = 10;
constexpr int32_t kMinElevationFt = -100;
constexpr int32_t kMaxElevationFt = 9999;
// Figure-of-merit entries 1-5 and the range classes they store.
constexpr std::array<int32_t, 5> kMeritClasses = {1, 2, 4, 8, 8};
constexpr int32_t kRangeNmPerClass = 28;

// The navaid kinds NAVAID finds, in the order the filter keeps them.
constexpr int32_t kNavaidTypes[] = {1, 3, 2, 5, 4, 6};
constexpr int32_t kWaypointTypes[] = {NAV_TYPE_WAYPOINT};

struct ClassName {
  int32_t type;
  const char16_t* text;
};
constexpr ClassName kClassNames[] = {
    {1, u"VORDME"}, {2, u"VOR"}, {3, u"DME"}, {4, u"ILSDME"}, {5, u"LOC"}, {6, u"NDB"},
};

// What an ident search on WAYPOINTS or NAVAID found: record indexes, the one shown.
struct SearchState {
  std::array<int32_t, kSearchCapacity> found{};
  int32_t count = 0;
  int32_t position = 0;
  int32_t foundFlag = 0;
};
SearchState gWaypointSearch;
SearchState gNavaidSearch;

// What sets DEFINED WAYPOINT and DEFINED NAVAID apart.
struct DefinedKind {
  int32_t page;
  int block;              // NAV_USER_WAYPOINT_BLOCK or NAV_USER_NAVAID_BLOCK
  int32_t* count;         // the next slot to fill
  const char16_t* title;
  const char16_t* composingTitle;
  int identMax;
  const char16_t* emptyIdent;
};
const DefinedKind kDefinedWaypoint = {CDU_PAGE_DEF_WAYPOINT, NAV_USER_WAYPOINT_BLOCK, &NAV_UserWaypointCount,
                                      u"DEFINED WAYPOINT", u"    NEW WAYPOINT", kWaypointIdentMax, u"~~~~~~"};
const DefinedKind kDefinedNavaid = {CDU_PAGE_DEF_NAVAID, NAV_USER_NAVAID_BLOCK, &NAV_UserNavaidCount,
                                    u"DEFINED NAVAID", u"    NEW NAVAID", kNavaidIdentMax, u"~~~~"};

// The state of the DEFINED pages (one at a time is shown): the used slots of the kind shown,
// the one shown, and the record being composed.
struct DefinedState {
  std::array<int32_t, NAV_BLOCK_SLOTS> used{};
  int32_t usedCount = 0;
  int32_t position = 0;
  int32_t composing = 0;
  NavRecord scratch{};
};
DefinedState gDefined;

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

// An ident as 8-bit text for a format.
std::string IdentText(const char16_t* ident) {
  std::string out;
  for (int i = 0; i < kNavIdentUnits && ident[i] != 0 && ident[i] != 0xFFFF; ++i) {
    out.push_back(ident[i] < 0x80 ? static_cast<char>(ident[i]) : '?');
  }
  return out;
}

// Copies a typed ident (short enough, checked by the caller) into a record's ident field.
void SetIdent(char16_t (&ident)[kNavIdentUnits], std::u16string_view text) {
  std::fill(std::begin(ident), std::end(ident), u'\0');
  std::copy_n(text.begin(), std::min(text.size(), static_cast<size_t>(kNavIdentUnits - 1)), ident);
}

bool HasIdent(const NavRecord& record) { return record.Ident[0] != u'\0' && record.Ident[0] != 0xFFFF; }

// Empties every row text of a page, keeping its title.
void ClearRows(CduPage& page) {
  for (int row = 0; row < kCduRowTexts; ++row) {
    CDU_SetText(page.Label[row], u"");
    CDU_SetText(page.Data[row], u"");
    CDU_SetText(page.DataSmall[row], u"");
  }
}

// "position/count" in the small title, right of 19 blanks.
void PositionTitle(CduPage& page, int32_t position, int32_t count) {
  CDU_FormatText(page.TitleSmall, "                   %-2d/%-2d", position + 1, count);
}

// "DDMM.mN/DDDMM.mE" of a position, or the boxes without one.
void PositionRow(CduText& out, const NavRecord& record) {
  if (record.Lat == kNoValue || record.Lon == kNoValue) {
    CDU_SetText(out, u"~~~~.~~/~~~~~.~~~");
    return;
  }
  char16_t lat[kCduPositionTextUnits];
  char16_t lon[kCduPositionTextUnits];
  CDU_FormatLatitude(lat, record.Lat);
  CDU_FormatLongitude(lon, record.Lon);
  std::u16string text = lat;
  text += u'/';
  text += lon;
  CDU_SetText(out, text);
}

const char16_t* ClassText(int32_t type) {
  for (const ClassName& name : kClassNames) {
    if (name.type == type) return name.text;
  }
  return u"";
}

// The figure-of-merit class shown for a range class, and its range in the small row.
void MeritRow(CduPage& page, int32_t rangeClass) {
  int32_t merit = rangeClass < 2 ? 0 : rangeClass < 3 ? 1 : rangeClass < 5 ? 2 : 3;
  CDU_FormatText(page.Data[kCduL6], "%d", merit);
  CDU_FormatText(page.DataSmall[kCduL6], "  (%d)", rangeClass * kRangeNmPerClass);
}

// A navaid's frequency as NAVAID shows it: MHz for VORs, kHz for NDBs, two decimals.
void FrequencyRow(CduText& out, int32_t hundredths) {
  if (hundredths == 0) {
    CDU_SetText(out, u"");
  } else {
    CDU_FormatText(out, "%06.2f", hundredths / 100.0);
  }
}

// ---------------------------------------------------------------------------------------------
// WAYPOINTS and NAVAID
// ---------------------------------------------------------------------------------------------

// Fills WAYPOINTS or NAVAID from its search: the record shown, or the empty ident prompt.
void ShowSearch(int32_t pageId, const SearchState& search, const char16_t* emptyIdent) {
  CduPage& page = CDU_Page(pageId);
  ClearRows(page);
  CDU_SetText(page.Label[kCduL1], u"IDENT");
  if (search.foundFlag == 0 || search.count == 0) {
    CDU_SetText(page.TitleSmall, u"");
    CDU_SetText(page.Data[kCduL1], emptyIdent);
    return;
  }
  const NavRecord& record = NAV_Records[search.found[static_cast<size_t>(search.position)]];
  PositionTitle(page, search.position, search.count);
  CDU_SetText(page.Label[kCduL2], u"    LAT  LONG");
  CDU_SetText(page.Data[kCduR2], u"NEXT>");
  CDU_SetText(page.Data[kCduR3], u"PREV>");
  CDU_FormatText(page.Data[kCduL1], "%s", IdentText(record.Ident).c_str());
  PositionRow(page.Data[kCduL2], record);
  if (pageId != CDU_PAGE_NAVAID) return;
  CDU_SetText(page.Label[kCduR4], u"DESELECT");
  CDU_SetText(page.Data[kCduR4], u"[  ]");
  CDU_SetText(page.Label[kCduL3], u"FREQ");
  FrequencyRow(page.Data[kCduL3], record.Data[NAV_DATA_FREQUENCY]);
  CDU_SetText(page.Label[kCduL4], u" ELEV");
  CDU_FormatText(page.Data[kCduL4], "%d", record.Elevation);
  CDU_SetText(page.Label[kCduL5], u"CLASS");
  CDU_SetText(page.Data[kCduL5], ClassText(record.Type));
  CDU_SetText(page.Label[kCduL6], u" FIG OG MERIT");
  MeritRow(page, record.Data[NAV_DATA_RANGE_CLASS]);
}

// Leaving the page forgets what was found: the next visit starts from the ident prompt.
void ForgetSearch(SearchState& search) {
  search.foundFlag = 0;
  search.position = 0;
}

// L1 searches, R2 and R3 step through what was found; the page is entered again after each.
void SearchKey(int32_t pageId, SearchState& search, int32_t key, std::span<const int32_t> types) {
  if (key == kCduL1) {
    std::u16string_view ident = CDU_ScratchpadText();
    if (ident.empty()) return;
    char16_t text[kNavIdentUnits] = {};
    int count = 0;
    if (ident.size() < static_cast<size_t>(kNavIdentUnits)) {
      std::copy(ident.begin(), ident.end(), text);
      std::array<int32_t, kSearchCapacity> found{};
      count = NAV_FindIdentInDatabase(found, text);
      count = NAV_FilterByType(found.data(), count, types.data(), static_cast<int>(types.size()));
      if (count > 0) search.found = found;
    }
    if (count == 0) {
      CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
      return;
    }
    search.count = count;
    search.position = 0;
    search.foundFlag = 1;
    CDU_ClearScratchpad();
  } else if (key == kCduR2 || key == kCduR3) {
    if (search.foundFlag == 0 || search.count == 0) return;
    int32_t step = key == kCduR2 ? 1 : search.count - 1;
    search.position = (search.position + step) % search.count;
  } else {
    return;
  }
  CDU_Redraw = 1;
  CDU_GotoPage(pageId);
}

// ---------------------------------------------------------------------------------------------
// DEFINED WAYPOINT and DEFINED NAVAID
// ---------------------------------------------------------------------------------------------

NavRecord& Slot(const DefinedKind& kind, int32_t slot) { return NAV_Records[NAV_RecordCount + kind.block + slot]; }

// The record the rows show: the one being composed, else the used slot shown, else none.
NavRecord* ShownRecord() {
  if (gDefined.composing != 0) return &gDefined.scratch;
  if (gDefined.usedCount == 0 || NAV_Records == nullptr) return nullptr;
  return &NAV_Records[gDefined.used[static_cast<size_t>(gDefined.position)]];
}

// The used slots of a kind, in slot order; the position kept inside them.
void CollectUsedSlots(const DefinedKind& kind) {
  gDefined.usedCount = 0;
  if (NAV_Records == nullptr) return;
  for (int32_t slot = 0; slot < NAV_BLOCK_SLOTS; ++slot) {
    if (Slot(kind, slot).Type >= 0) gDefined.used[static_cast<size_t>(gDefined.usedCount++)] = NAV_RecordCount + kind.block + slot;
  }
  if (gDefined.position >= gDefined.usedCount) gDefined.position = 0;
}

// A composed record holds everything ENTER needs.
bool IsComplete(const DefinedKind& kind, const NavRecord& record) {
  bool complete = HasIdent(record) && record.Lat != kNoValue && record.Type >= 0;
  if (kind.block == NAV_USER_NAVAID_BLOCK) {
    complete = complete && record.Elevation != kNoValue && record.Data[NAV_DATA_FREQUENCY] >= 0 &&
               record.Data[NAV_DATA_RANGE_CLASS] >= 0;
  }
  return complete;
}

// DEFINED WAYPOINT's row 3: the place, bearing and distance it was built from.
void PlaceRow(CduPage& page, const NavRecord& record) {
  if (record.Type < 0) {
    CDU_SetText(page.Label[kCduL3], u"PLACE/  BRG /DIST");
    CDU_SetText(page.Data[kCduL3], u"~~~~~/~~~.~\u00B0/~~~~.~");
    return;
  }
  if (record.Type != NAV_TYPE_PLACE_BEARING_DISTANCE && record.Type != NAV_TYPE_PLACE_BEARING_BEARING) return;
  int32_t reference = record.Data[NAV_DATA_USER_REFERENCE];
  std::string place = reference >= 0 && reference < NAV_RecordCapacity ? IdentText(NAV_Records[reference].Ident) : "";
  CDU_SetText(page.Label[kCduL3], u"PLACE/  BRG /DIST");
  CDU_FormatText(page.Data[kCduL3], "%s/%d\xB0/%.1f", place.c_str(), record.Data[NAV_DATA_USER_BEARING] / kBearingTenths,
                 record.Data[NAV_DATA_USER_DISTANCE] / kTenths);
}

// DEFINED NAVAID's rows 3 to 6: frequency, elevation, class and figure of merit.
void NavaidRows(CduPage& page, const NavRecord& record) {
  bool ndb = record.Type == NAV_TYPE_NDB;
  int32_t frequency = record.Data[NAV_DATA_FREQUENCY];
  CDU_SetText(page.Label[kCduL3], u"FREQ");
  if (frequency < 0) {
    CDU_SetText(page.Data[kCduL3], ndb ? u"~~~~.~" : u"~~~.~~");
  } else {
    CDU_FormatText(page.Data[kCduL3], ndb ? "%06.1f" : "%06.2f", frequency / 100.0);
  }
  CDU_SetText(page.Label[kCduL4], u"ELV");
  if (record.Elevation == kNoValue) {
    CDU_SetText(page.Data[kCduL4], u"~~~~");
  } else {
    CDU_FormatText(page.Data[kCduL4], "%d", record.Elevation);
  }
  CDU_SetText(page.Label[kCduL5], u"CLASS");
  CDU_SetText(page.Data[kCduL5], record.Type < 0 ? u"~~~" : ClassText(record.Type));
  CDU_SetText(page.Label[kCduL6], u"FIG OF MERIT");
  if (record.Data[NAV_DATA_RANGE_CLASS] < 0) {
    CDU_SetText(page.Data[kCduL6], u"~");
  } else {
    MeritRow(page, record.Data[NAV_DATA_RANGE_CLASS]);
  }
}

int32_t EnterDefined(const DefinedKind& kind) {
  CollectUsedSlots(kind);
  CduPage& page = CDU_Page(kind.page);
  ClearRows(page);
  CDU_SetText(page.Title, gDefined.composing != 0 ? kind.composingTitle : kind.title);
  CDU_SetText(page.TitleSmall, u"");
  if (gDefined.composing == 0) {
    if (gDefined.usedCount > 0) PositionTitle(page, gDefined.position, gDefined.usedCount);
    CDU_SetText(page.Data[kCduR2], u"NEXT>");
    CDU_SetText(page.Data[kCduR3], u"PREV>");
    CDU_SetText(page.Label[kCduR4], u"NEW");
    CDU_SetText(page.Data[kCduR4], u"WAYPOINT>");
    CDU_SetText(page.Data[kCduR5], u"DELETE ALL>");
  }
  CDU_SetText(page.Label[kCduL1], u"IDENT");
  CDU_SetText(page.Label[kCduL2], u"    LAT  LONG");
  const NavRecord* record = ShownRecord();
  if (record == nullptr) {
    CDU_SetText(page.Data[kCduL1], kind.emptyIdent);
    return 0;
  }
  if (HasIdent(*record)) {
    CDU_FormatText(page.Data[kCduL1], "%s", IdentText(record->Ident).c_str());
  } else {
    CDU_SetText(page.Data[kCduL1], kind.emptyIdent);
  }
  PositionRow(page.Data[kCduL2], *record);
  if (kind.block == NAV_USER_WAYPOINT_BLOCK) {
    PlaceRow(page, *record);
  } else {
    NavaidRows(page, *record);
  }
  if (gDefined.composing != 0 && IsComplete(kind, *record)) CDU_SetText(page.Data[kCduR6], u"ENTER>");
  return 0;
}

// L2: a latitude/longitude entry places the record; a waypoint becomes a plain one.
void PositionKey(const DefinedKind& kind, NavRecord& record) {
  CduText left{};
  CduText right{};
  int32_t lat = 0;
  int32_t lon = 0;
  if (CDU_SplitSlashEntry(left, right, CDU_ScratchpadText()) != 3 || CDU_ParseLatitudeEntry(&lat, CDU_TextView(left)) == 0 ||
      CDU_ParseLongitudeEntry(&lon, CDU_TextView(right)) == 0) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  // A waypoint typed by position is a plain waypoint at elevation 0; a navaid keeps the class
  // and elevation it was given.
  if (kind.block == NAV_USER_WAYPOINT_BLOCK) {
    record.Type = NAV_TYPE_WAYPOINT;
    record.Elevation = 0;
  } else if (record.Type < 0) {
    record.Type = NAV_TYPE_WAYPOINT;
  }
  record.Lat = lat;
  record.Lon = lon;
  record.MagVar = NAV_MagVarAt(lat, lon);
  record.CosLat = static_cast<float>(std::cos(lat / kMicroDegPerDeg * kRadPerDeg));
  CDU_AcceptEntry(kind.page);
}

// Splits "a/b/c" into its three parts; false unless there are exactly three.
bool SplitThree(std::u16string_view text, std::array<std::u16string_view, 3>& parts) {
  for (size_t i = 0; i < parts.size(); ++i) {
    size_t slash = text.find(u'/');
    if ((slash == std::u16string_view::npos) != (i == parts.size() - 1)) return false;
    parts[i] = text.substr(0, slash);
    text = slash == std::u16string_view::npos ? std::u16string_view{} : text.substr(slash + 1);
  }
  return true;
}

// L3 of DEFINED WAYPOINT, before the record has a kind: place/bearing/distance.
void PlaceKey(NavRecord& record) {
  if (record.Type >= 0) return;
  std::array<std::u16string_view, 3> parts;
  double bearing = 0.0;
  double distance = 0.0;
  if (!SplitThree(CDU_ScratchpadText(), parts) || parts[0].empty() || CDU_ReadNumberField(parts[1], &bearing) != 1 ||
      CDU_ReadNumberField(parts[2], &distance) != 1) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  if (bearing < 0.0 || bearing > kMaxPlaceBearingDeg || distance < 0.0 || distance > kMaxPlaceDistanceNm) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  std::array<int32_t, kSearchCapacity> found{};
  int count = 0;
  if (parts[0].size() <= static_cast<size_t>(kPlaceIdentMax)) {
    char16_t ident[kNavIdentUnits] = {};
    std::copy(parts[0].begin(), parts[0].end(), ident);
    count = NAV_FindIdent(found, ident);
  }
  if (count == 0) {
    CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
    return;
  }
  GEO_SortByDistance(found.data(), count, static_cast<float>(NAV_FmsLat), static_cast<float>(NAV_FmsLon));
  const int32_t placeIndex = found[0];
  const NavRecord& place = NAV_Records[placeIndex];
  int32_t lat = 0;
  int32_t lon = 0;
  GEO_DestinationPoint(lat, lon, place.Lat, place.Lon, static_cast<float>(bearing), static_cast<float>(distance),
                       place.MagVar);
  record.Type = NAV_TYPE_PLACE_BEARING_DISTANCE;
  record.Lat = lat;
  record.Lon = lon;
  record.Elevation = 0;
  record.MagVar = NAV_MagVarAt(lat, lon);
  record.CosLat = static_cast<float>(std::cos(lat / kMicroDegPerDeg * kRadPerDeg));
  record.Data[NAV_DATA_USER_REFERENCE] = placeIndex;
  record.Data[NAV_DATA_USER_BEARING] = NAV_UserTenthsWord(bearing);
  record.Data[NAV_DATA_USER_DISTANCE] = NAV_UserTenthsWord(distance);
  CDU_AcceptEntry(CDU_PAGE_DEF_WAYPOINT);
}

// L3 of DEFINED NAVAID: a VOR frequency in 25 kHz channels or an NDB's whole kHz.
void FrequencyKey(NavRecord& record) {
  int64_t thousandths = 0;
  if (CDU_ReadThousandths(CDU_ScratchpadText(), &thousandths) == 0) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  if (thousandths >= kVorLowest && thousandths <= kVorHighest && thousandths % kVorChannel == 0) {
    // 117.975 MHz is kept as 11798 hundredths, the nearest the word holds.
    record.Data[NAV_DATA_FREQUENCY] = static_cast<int32_t>((thousandths + kThousandthsPerHundredth / 2) / kThousandthsPerHundredth);
  } else if (thousandths >= kNdbLowest && thousandths <= kNdbHighest && thousandths % kNdbChannel == 0) {
    record.Data[NAV_DATA_FREQUENCY] = static_cast<int32_t>(thousandths / kThousandthsPerHundredth);
    record.Type = NAV_TYPE_NDB;
  } else {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  CDU_AcceptEntry(CDU_PAGE_DEF_NAVAID);
}

void ElevationKey(NavRecord& record) {
  int32_t elevation = 0;
  if (CDU_ReadWholeNumber(CDU_ScratchpadText(), &elevation) == 0) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  if (elevation < kMinElevationFt || elevation > kMaxElevationFt) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  record.Elevation = elevation;
  CDU_AcceptEntry(CDU_PAGE_DEF_NAVAID);
}

void ClassKey(NavRecord& record) {
  for (const ClassName& name : kClassNames) {
    if (CDU_ScratchpadText() == name.text) {
      record.Type = name.type;
      CDU_AcceptEntry(CDU_PAGE_DEF_NAVAID);
      return;
    }
  }
  CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
}

void MeritKey(NavRecord& record) {
  int32_t merit = 0;
  if (CDU_ReadWholeNumber(CDU_ScratchpadText(), &merit) == 0) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  if (merit < 1 || merit > static_cast<int32_t>(kMeritClasses.size())) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  record.Data[NAV_DATA_RANGE_CLASS] = kMeritClasses[static_cast<size_t>(merit - 1)];
  CDU_AcceptEntry(CDU_PAGE_DEF_NAVAID);
}

// R4 NEW: an empty record to compose.
void StartComposing() {
  NavRecord& record = gDefined.scratch;
  record = NavRecord{};
  record.Type = NAV_TYPE_EMPTY;
  record.Lat = kNoValue;
  record.Lon = kNoValue;
  record.Elevation = kNoValue;
  std::fill(std::begin(record.Data), std::end(record.Data), -1);
  record.InPlan = 0;
  gDefined.composing = 1;
}

// R5 DELETE ALL: frees every slot of the kind that no plan uses. The next slot to fill follows
// the last slot kept, so that the freed slots are used again and no kept record is overwritten.
void DeleteAll(const DefinedKind& kind) {
  int32_t next = 0;
  for (int32_t slot = 0; slot < NAV_BLOCK_SLOTS; ++slot) {
    NavRecord& record = Slot(kind, slot);
    if (record.Type < 0) continue;
    if (record.InPlan != 0) {
      next = slot + 1;
      continue;
    }
    record.Type = NAV_TYPE_EMPTY;
    std::fill(std::begin(record.Ident), std::end(record.Ident), u'\0');
    record.CosLat = std::bit_cast<float>(kNoValue);
    record.MagVar = std::bit_cast<float>(kNoValue);
    record.Data[NAV_DATA_USER_BEARING] = -1;
    record.Data[NAV_DATA_USER_DISTANCE] = -1;
    record.Data[NAV_DATA_USER_REFERENCE] = -1;
    record.InPlan = 0;
  }
  *kind.count = next;
  gDefined.position = 0;
  CDU_Redraw = 1;
  CDU_GotoPage(next > 0 ? kind.page : CDU_PAGE_WAYPOINT);
}

// R6 ENTER: the composed record into the next free slot; a full block refuses it.
void EnterRecord(const DefinedKind& kind) {
  if (!IsComplete(kind, gDefined.scratch)) return;
  if (*kind.count < 0 || *kind.count >= NAV_BLOCK_SLOTS) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  Slot(kind, *kind.count) = gDefined.scratch;
  ++*kind.count;
  gDefined.composing = 0;
  gDefined.position = 0;
  CDU_Redraw = 1;
  CDU_GotoPage(kind.page);
}

// The entry keys of both DEFINED pages and their list keys.
void DefinedKey(const DefinedKind& kind, int32_t key) {
  if (NAV_Records == nullptr) return;
  bool composing = gDefined.composing != 0;
  switch (key) {
    case kCduR2:
    case kCduR3:
      if (composing || gDefined.usedCount == 0) return;
      gDefined.position = (gDefined.position + (key == kCduR2 ? 1 : gDefined.usedCount - 1)) % gDefined.usedCount;
      CDU_GotoPage(kind.page);
      return;
    case kCduR4:
      if (composing) return;
      StartComposing();
      CDU_GotoPage(kind.page);
      return;
    case kCduR5:
      if (!composing) DeleteAll(kind);
      return;
    case kCduR6:
      if (composing) EnterRecord(kind);
      return;
    default: break;
  }
  if (key > kCduL6 || CDU_ScratchpadText().empty()) return;
  NavRecord* record = ShownRecord();
  if (record == nullptr) return;
  if (!composing && record->InPlan != 0) {
    CDU_ShowMessage(CDU_MSG_FPLN_RETAINED);
    return;
  }
  bool navaid = kind.block == NAV_USER_NAVAID_BLOCK;
  switch (key) {
    case kCduL1:
      if (CDU_ScratchpadText().size() > static_cast<size_t>(kind.identMax)) {
        CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
        return;
      }
      SetIdent(record->Ident, CDU_ScratchpadText());
      CDU_AcceptEntry(kind.page);
      return;
    case kCduL2: PositionKey(kind, *record); return;
    case kCduL3:
      if (navaid) {
        FrequencyKey(*record);
      } else {
        PlaceKey(*record);
      }
      return;
    case kCduL4: if (navaid) ElevationKey(*record); return;
    case kCduL5: if (navaid) ClassKey(*record); return;
    case kCduL6: if (navaid) MeritKey(*record); return;
    default: return;
  }
}

// Leaving a DEFINED page: its file anew, composing ends, the list starts again.
void LeaveDefined(int (*save)()) {
  if (save() == 0) CDU_ShowMessage(CDU_MSG_OPERATION_FAILED);  // the records stay in memory
  gDefined.composing = 0;
  gDefined.position = 0;
}

// Routes a REF INDEX prompt to its page, which returns to REF INDEX.
void OpenFromRef(int32_t pageId) {
  CDU_Page(pageId).ReturnPage = CDU_PAGE_REF;
  CDU_GotoPage(pageId);
}

// The two DEFINED templates share their rows; the navaid page adds its four.
void InitDefinedTemplate(const DefinedKind& kind) {
  CduPage& page = CDU_Page(kind.page);
  CDU_SetText(page.Label[kCduL1], u"IDENT");
  CDU_SetText(page.Label[kCduL2], u"    LAT  LONG");
  CDU_SetText(page.Label[kCduR4], u"NEW");
  CDU_SetText(page.Data[kCduR2], u"NEXT>");
  CDU_SetText(page.Data[kCduR3], u"PREV>");
  CDU_SetText(page.Data[kCduR4], u"WAYPOINT>");
  CDU_SetText(page.Data[kCduR5], u"DELETE ALL>");
  if (kind.block == NAV_USER_NAVAID_BLOCK) {
    CDU_SetText(page.Label[kCduL3], u"FREQ");
    CDU_SetText(page.Label[kCduL4], u"ELV");
    CDU_SetText(page.Label[kCduL5], u"CLASS");
    CDU_SetText(page.Label[kCduL6], u"FIG OF MERIT");
  }
  gDefined = DefinedState{};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Page templates
// ---------------------------------------------------------------------------------------------

void CDU_InitRefPage() {
  CduPage& page = CDU_Page(CDU_PAGE_REF);
  CDU_SetText(page.Label[kCduL1], u" DEFINED");
  CDU_SetText(page.Data[kCduL1], u"<WAYPOINTS");
  CDU_SetText(page.Data[kCduL2], u"<WAYPOINTS");
  CDU_SetText(page.Label[kCduL3], u" CLOSEST");
  CDU_SetText(page.Data[kCduL3], u"<AIRPORTS");
  CDU_SetText(page.Data[kCduL5], u"< A/C STATUS");
  CDU_SetText(page.Label[kCduR1], u"DEFINED");
  CDU_SetText(page.Data[kCduR1], u"NAVAIDS>");
  CDU_SetText(page.Data[kCduR2], u"NAVAIDS>");
  CDU_SetText(page.Data[kCduR5], u"MAINT>");
  CDU_SetText(page.Data[kCduR6], u"INTERCON>");
  page.OnLsk = CDU_RefPageLsk;
}

void CDU_InitWaypointPage() {
  CduPage& page = CDU_Page(CDU_PAGE_WAYPOINT);
  CDU_SetText(page.Label[kCduL1], u"IDENT");
  CDU_SetText(page.Data[kCduL1], u"~~~~~");
  page.OnEnter = CDU_EnterWaypointPage;
  page.OnLsk = CDU_WaypointPageLsk;
  page.OnLeave = CDU_LeaveWaypointPage;
  gWaypointSearch = SearchState{};
}

void CDU_InitNavaidPage() {
  CduPage& page = CDU_Page(CDU_PAGE_NAVAID);
  CDU_SetText(page.Label[kCduL1], u"IDENT");
  CDU_SetText(page.Label[kCduL2], u"    LAT  LONG");
  CDU_SetText(page.Label[kCduL3], u"FREQ");
  CDU_SetText(page.Label[kCduL5], u"CLASS");
  CDU_SetText(page.Label[kCduR4], u"DESELECT");
  CDU_SetText(page.Data[kCduR4], u"[  ]");
  CDU_SetText(page.Data[kCduL1], u"~~~~");
  page.OnEnter = CDU_EnterNavaidPage;
  page.OnLsk = CDU_NavaidPageLsk;
  page.OnLeave = CDU_LeaveNavaidPage;
  gNavaidSearch = SearchState{};
}

void CDU_InitDefWaypointPage() {
  InitDefinedTemplate(kDefinedWaypoint);
  CduPage& page = CDU_Page(CDU_PAGE_DEF_WAYPOINT);
  page.OnEnter = CDU_EnterDefWaypointPage;
  page.OnLsk = CDU_DefWaypointPageLsk;
  page.OnLeave = CDU_SaveUserWaypoints;
}

void CDU_InitDefNavaidPage() {
  InitDefinedTemplate(kDefinedNavaid);
  CduPage& page = CDU_Page(CDU_PAGE_DEF_NAVAID);
  page.OnEnter = CDU_EnterDefNavaidPage;
  page.OnLsk = CDU_DefNavaidPageLsk;
  page.OnLeave = CDU_SaveUserNavaids;
}

// ---------------------------------------------------------------------------------------------
// Routines
// ---------------------------------------------------------------------------------------------

int32_t CDU_RefPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_REF", key);
  switch (key) {
    case kCduL1: OpenFromRef(CDU_PAGE_DEF_WAYPOINT); break;
    case kCduL2: OpenFromRef(CDU_PAGE_WAYPOINT); break;
    case kCduL3: OpenFromRef(CDU_PAGE_CLOSEST_AIRPORTS); break;
    case kCduL5: OpenFromRef(CDU_PAGE_AC_STATUS); break;
    case kCduR1: OpenFromRef(CDU_PAGE_DEF_NAVAID); break;
    case kCduR2: OpenFromRef(CDU_PAGE_NAVAID); break;
    case kCduR5: OpenFromRef(CDU_PAGE_MAINT); break;
    case kCduR6: OpenFromRef(CDU_PAGE_INTERCON); break;
    default: break;
  }
  return 0;
}

int32_t CDU_EnterWaypointPage() {
  ShowSearch(CDU_PAGE_WAYPOINT, gWaypointSearch, u"~~~~~");
  return 0;
}

int32_t CDU_WaypointPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_WAYPOINT", key);
  SearchKey(CDU_PAGE_WAYPOINT, gWaypointSearch, key, kWaypointTypes);
  return 0;
}

int32_t CDU_EnterNavaidPage() {
  ShowSearch(CDU_PAGE_NAVAID, gNavaidSearch, u"~~~~");
  return 0;
}

int32_t CDU_NavaidPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_NAVAID", key);
  SearchKey(CDU_PAGE_NAVAID, gNavaidSearch, key, kNavaidTypes);
  return 0;
}

void CDU_LeaveWaypointPage() { ForgetSearch(gWaypointSearch); }
void CDU_LeaveNavaidPage() { ForgetSearch(gNavaidSearch); }

int32_t CDU_EnterDefWaypointPage() { return EnterDefined(kDefinedWaypoint); }
int32_t CDU_EnterDefNavaidPage() { return EnterDefined(kDefinedNavaid); }

int32_t CDU_DefWaypointPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_DEF_WAYPOINT", key);
  DefinedKey(kDefinedWaypoint, key);
  return 0;
}

int32_t CDU_DefNavaidPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_DEF_NAVAID", key);
  DefinedKey(kDefinedNavaid, key);
  return 0;
}

void CDU_SaveUserWaypoints() { LeaveDefined(NAV_SaveUserWaypoints); }
void CDU_SaveUserNavaids() { LeaveDefined(NAV_SaveUserNavaids); }
