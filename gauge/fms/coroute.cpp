/*
 * Company routes and host flight plans.
 *
 * A company route is the primary plan saved under its city pair in "Meridane\Flightplans\Jets\":
 * "EGLL_EGKK.rte", or "EGLL_EGKK1.rte", "EGLL_EGKK2.rte" ... when that name is taken. The file is
 * 8-bit text in a fixed line order that the loader relies on:
 *
 *   [Flightplan]
 *   DepICAO=EGLL
 *   DepRwy=
 *   ArrICAO=EGKK
 *   ArrRwy=
 *   Alternate=EGSS
 *   SID= SIDEnrTrans= STAR= EnrSTARTrans= STARApprTrans= ApprTrans= Appr=   (a line each)
 *   CoRoute=LLKK1
 *   FltNo=123
 *   [Waypoints]
 *   Waypoint.0=OCK,@,@,0,0,51.305000,-0.447222,0,@,0.0,0.0,0,0.0,0,3,0
 *
 * A waypoint line holds, after the '=', the ident, the via (an airway, "@" direct), three fixed
 * fields, latitude and longitude, seven fixed fields, the kind (1 airport, 3 VOR, 4 NDB, 5 any
 * other) and a last 0. An airway is written with its last fix only.
 *
 * A host flight plan (".PLN", in the host's flight-plan folder under the user's documents) names
 * every fix by ident, kind letter and position text:
 *
 *   [flightplan]                         departure_id=EGLL, N51* 28.65', W0* 27.68', +000083.00
 *   title=EGLL to EGKK                    departure_position=09L
 *   description=EGLL,EGKK                 destination_id=EGKK, ...
 *   type=IFR                              departure_name=EGLL
 *   routetype=3                           destination_name=EGKK
 *   cruising_altitude=35000               waypoint.0=EGLL, A, N51* 28.65', ...,
 *                                         waypoint.3=OCK, V, N51* 18.30', ...,
 *
 * The waypoint numbers are leg indices; host files also come with 8 or 9 fields a line (three
 * leading ones) and an airway after the position.
 *
 * Names: a stem the pilot types and every ident that goes into a file name is 1 to 20 letters,
 * digits, '+' and '-'; a name picked from a folder listing passes os::IsSafeName; every path
 * goes through os::HostPath. Loaders insert at most up to FPLN_MAX_LEGS less a reserve for the
 * procedures and log what they left out.
 */
#include "fms/coroute.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "core/log.h"
#include "fms/fpln_edit.h"
#include "fms/navdb.h"
#include "platform/os/folders.h"
#include "platform/os/paths.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr size_t kMaxRouteFileBytes = 64 * 1024;
constexpr size_t kMaxHostPlanBytes = 256 * 1024;
constexpr int kMaxFieldChars = 23;
constexpr int kMaxPlanFields = 9;
constexpr int kRouteSkipAfterVia = 3;      // "@", "0", "0"
constexpr int kRouteSkipAfterPosition = 7;  // "0", "@", "0.0", "0.0", "0", "0.0", "0"
constexpr int32_t kMaxCruiseFt = 60000;
constexpr int32_t kHighElevationFt = 15000;  // written as 0, as for records without one
constexpr int kCountedCityPairs = FPLN_CITY_PAIR_SLOTS - 1;
constexpr int kViaFieldUnits = 6;
constexpr int kItemUnits = FPLN_ROUTE_LINE_UNITS / 2;
constexpr double kMicro = 1.0e6;
constexpr const char* kLog = "Flight plan files";

enum RouteKind : int32_t { kKindAirport = 1, kKindVor = 3, kKindNdb = 4, kKindOther = 5 };

// ---------------------------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------------------------

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

// The value after the first '=' of a line, trimmed.
std::string_view ValueOf(std::string_view line) {
  size_t equals = line.find('=');
  return equals == std::string_view::npos ? std::string_view{} : Trim(line.substr(equals + 1));
}

std::string NarrowIdent(const char16_t* ident) {
  std::string text;
  for (int i = 0; i < kNavIdentUnits && ident[i] != 0; ++i) text += static_cast<char>(ident[i] & 0xFF);
  return text;
}

std::u16string Widen(std::string_view text) {
  std::u16string wide;
  for (char c : text) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

// The ident of a plan's origin or destination, empty when unresolved.
std::string RecordIdent(int32_t nav) { return FPLN_ValidRecord(nav) ? NarrowIdent(NAV_Records[nav].Ident) : std::string{}; }

// Splits a line at commas into at most fields.size() fields, each cut to kMaxFieldChars; the
// number of fields, or -1 when there are more.
int SplitFields(std::string_view text, std::span<std::string_view> fields) {
  int count = 0;
  size_t start = 0;
  while (true) {
    size_t comma = text.find(',', start);
    std::string_view field = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (count >= static_cast<int>(fields.size())) return -1;
    fields[static_cast<size_t>(count++)] = field.substr(0, kMaxFieldChars);
    if (comma == std::string_view::npos) return count;
    start = comma + 1;
  }
}

// The one record of an ident, -1 for none or several.
int32_t SingleRecord(std::string_view ident) {
  if (!FPLN_IsValidStem(ident)) return -1;
  int32_t found[2];
  return NAV_FindIdent(found, Widen(ident).c_str()) == 1 ? found[0] : -1;
}

// Degrees and minutes of one coordinate as the host writes them: whole degrees truncated, the
// minutes to two places; minutes that would print as 60.00 carry into the degrees.
std::string FormatCoordinate(int32_t microDeg, char positive, char negative) {
  double value = std::abs(static_cast<double>(microDeg)) / kMicro;
  double degrees = std::trunc(value);
  double minutes = std::round((value - degrees) * 60.0 * 100.0) / 100.0;
  if (minutes >= 60.0) {
    degrees += 1.0;
    minutes = 0.0;
  }
  char text[48];
  std::snprintf(text, sizeof text, "%c%d* %4.2f'", microDeg < 0 ? negative : positive, static_cast<int>(degrees),
                minutes);
  return text;
}

// The kind of a route file's waypoint from its record type.
int32_t RouteKindOf(int32_t type) {
  if (type == NAV_TYPE_AIRPORT) return kKindAirport;
  if (type >= NAV_TYPE_VORDME && type <= 5) return kKindVor;
  if (type == NAV_TYPE_NDB) return kKindNdb;
  return kKindOther;
}

char PlanKindLetter(int32_t type) {
  if (type == NAV_TYPE_AIRPORT) return 'A';
  if (type == NAV_TYPE_NDB) return 'N';
  if (type >= NAV_TYPE_VORDME && type <= 5) return 'V';
  return 'I';
}

int32_t SearchClassOf(int32_t kind) {
  switch (kind) {
    case kKindAirport: return NAV_CLASS_AIRPORT;
    case kKindVor: return NAV_CLASS_VOR;
    case kKindNdb: return NAV_CLASS_NDB;
    default: return NAV_CLASS_OTHER;
  }
}

// The legs a loader may still add: the plan's limit less the reserve for procedures.
bool RoomForRouteLeg(const FlightPlan* plan) { return plan->LegCount < FPLN_MAX_LEGS - FPLN_ROUTE_LEG_RESERVE; }

// One waypoint a loader found, with its airway ("" direct).
struct LoadedFix {
  int32_t Record;
  std::string Via;
};

// Inserts the fixes before the plan's last leg in order, each with its via text, while there is
// room; logs what was left out. The plan ends up without the reset's discontinuity once a fix
// went in.
void InsertFixes(FlightPlan* plan, std::span<const LoadedFix> fixes, std::string_view fileName) {
  size_t inserted = 0;
  for (const LoadedFix& fix : fixes) {
    if (!RoomForRouteLeg(plan)) break;
    // The first fix takes the place of the discontinuity the reset leaves before the destination.
    int32_t p = plan->LegCount - 1;
    if (p > 1 && plan->Legs[p - 1].Marker != 0) --p;
    if (FPLN_InsertLegAndMark(plan, p, fix.Record, 0) <= 0) break;
    if (!fix.Via.empty()) NAV_WidenText(plan->Legs[p].ViaName, FPLN_VIA_UNITS, fix.Via);
    ++inserted;
  }
  FPLN_Recompute(plan);
  if (inserted < fixes.size()) {
    LOG_Printf("%s: %.*s: %zu of %zu waypoints left out at the plan's limit", kLog, static_cast<int>(fileName.size()),
               fileName.data(), fixes.size() - inserted, fixes.size());
  }
}

// A route file's host path from a name that must pass os::IsSafeName.
bool RouteFilePath(std::string& path, std::string_view fileName) {
  if (!os::IsSafeName(fileName, FPLN_FILE_NAME_BYTES - 1)) {
    LOG_Printf("%s: file name refused", kLog);
    return false;
  }
  path = std::string(FPLN_ROUTE_FOLDER) + std::string(fileName);
  return true;
}

bool HostFileExists(const std::string& hostPath) {
  std::filesystem::path path = os::HostPath(hostPath);
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

// The city pair's file name with number n (0: none).
std::string CityPairName(std::string_view origin, std::string_view destination, int n) {
  std::string name = std::string(origin) + "_" + std::string(destination);
  if (n > 0) name += std::to_string(n);
  return name + ".rte";
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Names
// ---------------------------------------------------------------------------------------------

bool FPLN_IsValidStem(std::string_view stem) {
  if (stem.empty() || stem.size() > FPLN_MAX_STEM) return false;
  return std::all_of(stem.begin(), stem.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '-';
  });
}

// ---------------------------------------------------------------------------------------------
// Company routes
// ---------------------------------------------------------------------------------------------

int FPLN_SaveRouteFile(std::string_view routeName, std::string_view flightNumber) {
  const FlightPlan* plan = &FPLN_Primary;
  if (plan->LegCount < 2 || routeName.size() > FPLN_MAX_ROUTE_NAME || !FPLN_IsValidStem(routeName)) return 0;
  if (!flightNumber.empty() && !FPLN_IsValidStem(flightNumber)) return 0;
  std::string origin = RecordIdent(plan->Origin);
  std::string destination = RecordIdent(plan->Destination);
  if (!FPLN_IsValidStem(origin) || !FPLN_IsValidStem(destination)) return 0;
  std::string name;
  for (int n = 0; n <= FPLN_MAX_ROUTE_NUMBER && name.empty(); ++n) {
    std::string candidate = CityPairName(origin, destination, n);
    if (!HostFileExists(FPLN_ROUTE_FOLDER + candidate)) name = candidate;
  }
  if (name.empty()) {
    LOG_Printf("%s: no free number for %s_%s", kLog, origin.c_str(), destination.c_str());
    return 0;
  }
  std::string text = "[Flightplan]\nDepICAO=" + origin + "\nDepRwy=\nArrICAO=" + destination + "\nArrRwy=\nAlternate=";
  if (FPLN_Alternate.LegCount >= 2) text += RecordIdent(FPLN_Alternate.Destination);
  text += "\nSID=\nSIDEnrTrans=\nSTAR=\nEnrSTARTrans=\nSTARApprTrans=\nApprTrans=\nAppr=\nCoRoute=";
  text += std::string(routeName) + "\nFltNo=" + std::string(flightNumber) + "\n[Waypoints]\n";
  int counter = 0;
  for (int32_t i = 1; i < plan->LegCount - 1; ++i) {
    const FlightPlanLeg& leg = plan->Legs[i];
    bool airway = leg.ViaKind > FPLN_VIA_APPROACH;
    bool written = leg.ViaKind == FPLN_VIA_DIRECT || airway || plan->Legs[i + 1].ViaKind > FPLN_VIA_APPROACH;
    const NavRecord* record = FPLN_LegRecord(plan, i);
    if (!written || leg.Marker != 0 || record == nullptr) continue;
    std::string ident = NarrowIdent(record->Ident);
    if (!FPLN_IsValidStem(ident)) continue;
    std::string via = airway ? NarrowIdent(leg.ViaName) : std::string("@");
    if (!FPLN_IsValidStem(via)) via = "@";
    char line[192];
    std::snprintf(line, sizeof line, "Waypoint.%d=%s,%s,@,0,0,%f,%f,0,@,0.0,0.0,0,0.0,0,%d,0\n", counter++,
                  ident.c_str(), via.c_str(), record->Lat / kMicro, record->Lon / kMicro, RouteKindOf(record->Type));
    text += line;
  }
  std::filesystem::path path = os::HostPath(FPLN_ROUTE_FOLDER + name);
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (path.empty() || !os::WriteFileAtomically(path, text)) {
    LOG_Printf("%s: %s could not be written", kLog, name.c_str());
    return 0;
  }
  return 1;
}

int FPLN_FindRouteFileByCoRoute(std::string& fileName, std::string_view routeName) {
  std::string names[FPLN_MAX_ROUTE_FILES];
  int count = FPLN_ListFiles(std::string(FPLN_ROUTE_FOLDER) + "*.rte", names, 0);
  for (int k = 0; k < count; ++k) {
    std::string path;
    NavTextFile file;
    if (!RouteFilePath(path, names[k]) || !NAV_OpenTextFile(file, path, kMaxRouteFileBytes)) continue;
    NavLine line;
    while (NAV_NextLine(file, line)) {
      if (line.Text.find("CoRoute") == std::string_view::npos) continue;
      if (ValueOf(line.Text) == routeName) {
        fileName = names[k];
        return 1;
      }
      break;
    }
  }
  return 0;
}

int FPLN_ListCityPairRouteFiles(std::span<FplnCityPairName, FPLN_CITY_PAIR_SLOTS> names, std::string_view origin,
                                std::string_view destination) {
  if (!FPLN_IsValidStem(origin) || !FPLN_IsValidStem(destination)) return 0;
  int count = 0;
  auto add = [&](const std::string& name) {
    FplnCityPairName& slot = names[static_cast<size_t>(std::min(count, kCountedCityPairs))];
    slot.fill(0);
    for (size_t i = 0; i < name.size() && i + 1 < slot.size(); ++i) slot[i] = static_cast<char16_t>(name[i]);
    if (count < kCountedCityPairs) ++count;
  };
  std::string plain = CityPairName(origin, destination, 0);
  if (HostFileExists(FPLN_ROUTE_FOLDER + plain)) add(plain);
  for (int n = 1; n <= FPLN_MAX_ROUTE_NUMBER; ++n) {
    std::string numbered = CityPairName(origin, destination, n);
    if (!HostFileExists(FPLN_ROUTE_FOLDER + numbered)) break;
    add(numbered);
  }
  return count;
}

int FPLN_ListFiles(std::string_view pattern, std::span<std::string> names, int skip,
                   bool (*accepted)(std::string_view name)) {
  size_t slash = pattern.find_last_of('\\');
  std::string_view folder = slash == std::string_view::npos ? std::string_view{} : pattern.substr(0, slash);
  std::string_view wildcard = slash == std::string_view::npos ? pattern : pattern.substr(slash + 1);
  if (folder.empty() || skip < 0) return 0;
  // The names skipped are counted among those listed, so the whole listing is taken.
  std::vector<std::string> found = os::ListFolder(folder, wildcard, SIZE_MAX);
  int count = 0;
  int usable = 0;
  for (const std::string& name : found) {
    if (count == static_cast<int>(names.size())) break;
    if (name.size() >= FPLN_FILE_NAME_BYTES || (accepted != nullptr && !accepted(name))) continue;
    if (usable++ < skip) continue;
    names[static_cast<size_t>(count++)] = name;
  }
  return count;
}

namespace {

// One item of the route display: a 6-unit via field and an ident, in half a line.
void PutItem(std::span<FplnRouteLine> lines, int& items, std::string_view via, std::string_view ident) {
  size_t line = static_cast<size_t>(items / 2);
  if (line >= lines.size()) return;
  FplnRouteLine& row = lines[line];
  if (items % 2 == 0) {
    row.fill(u' ');
    row[FPLN_ROUTE_LINE_UNITS] = 0;
  }
  size_t at = static_cast<size_t>((items % 2) * kItemUnits);
  for (size_t i = 0; i < static_cast<size_t>(kViaFieldUnits) && i < via.size(); ++i) row[at + i] = static_cast<char16_t>(via[i]);
  for (size_t i = 0; i < static_cast<size_t>(kItemUnits - kViaFieldUnits) && i < ident.size(); ++i) {
    row[at + kViaFieldUnits + i] = static_cast<char16_t>(ident[i]);
  }
  ++items;
}

// The ident and via of a route file's waypoint line; false for a line that is not one.
bool RouteWaypoint(std::string_view line, std::string_view& ident, std::string_view& via, std::string_view& lat,
                   std::string_view& lon, std::string_view& kind) {
  if (line.find('=') == std::string_view::npos) return false;
  std::string_view fields[2 + kRouteSkipAfterVia + 2 + kRouteSkipAfterPosition + 2];
  int count = SplitFields(ValueOf(line), fields);
  if (count < 2 + kRouteSkipAfterVia + 2 + kRouteSkipAfterPosition + 1) return false;
  ident = Trim(fields[0]);
  via = Trim(fields[1]);
  lat = fields[2 + kRouteSkipAfterVia];
  lon = fields[2 + kRouteSkipAfterVia + 1];
  kind = fields[2 + kRouteSkipAfterVia + 2 + kRouteSkipAfterPosition];
  return true;
}

}  // namespace

int FPLN_ReadRouteFileText(std::span<FplnRouteLine> lines, std::string_view fileName, std::string_view origin,
                           std::string_view destination) {
  std::string path;
  NavTextFile file;
  if (!RouteFilePath(path, fileName) || !NAV_OpenTextFile(file, path, kMaxRouteFileBytes)) return 0;
  lines = lines.first(std::min(lines.size(), static_cast<size_t>(FPLN_MAX_ROUTE_LINES)));
  int items = 0;
  PutItem(lines, items, "IF    ", origin);
  NavLine line;
  bool inWaypoints = false;
  std::string heldVia;
  std::string heldIdent;
  auto flush = [&] {
    if (!heldIdent.empty()) PutItem(lines, items, heldVia, heldIdent);
    heldIdent.clear();
  };
  while (NAV_NextLine(file, line)) {
    if (!inWaypoints) {
      inWaypoints = Trim(line.Text) == "[Waypoints]";
      continue;
    }
    std::string_view ident, via, lat, lon, kind;
    if (!RouteWaypoint(line.Text, ident, via, lat, lon, kind)) continue;
    bool direct = via == "@" || via.empty();
    if (!direct && via == heldVia) {
      heldIdent = ident;  // the airway's items collapse into its last fix
      continue;
    }
    flush();
    heldVia = direct ? std::string("DIR   ") : std::string(via);
    heldIdent = ident;
    if (direct) {
      flush();
      heldVia.clear();
    }
  }
  flush();
  PutItem(lines, items, "DIR   ", destination);
  return std::min((items + 1) / 2, static_cast<int>(lines.size()));
}

int FPLN_LoadRouteFile(std::string_view fileName) {
  std::string path;
  NavTextFile file;
  if (!RouteFilePath(path, fileName) || !NAV_OpenTextFile(file, path, kMaxRouteFileBytes)) return 0;
  NavLine line;
  auto next = [&](std::string_view must) {
    return NAV_NextLine(file, line) && (must.empty() || line.Text.find(must) != std::string_view::npos);
  };
  bool header = false;
  while (!header && NAV_NextLine(file, line)) header = Trim(line.Text) == "[Flightplan]";
  if (!header || !next("DepICAO")) return 0;
  int32_t origin = SingleRecord(ValueOf(line.Text));
  if (origin < 0 || !next("") || !next("ArrICAO")) return 0;
  int32_t destination = SingleRecord(ValueOf(line.Text));
  if (destination < 0 || !next("") || !next("Alternate")) return 0;
  int32_t alternate = SingleRecord(ValueOf(line.Text));
  bool named = false;
  while (!named && NAV_NextLine(file, line)) named = line.Text.find("CoRoute") != std::string_view::npos;
  if (!named) return 0;
  std::u16string routeName = Widen(ValueOf(line.Text));
  if (!next("FltNo")) return 0;
  bool waypoints = false;
  while (!waypoints && NAV_NextLine(file, line)) waypoints = Trim(line.Text) == "[Waypoints]";
  if (!waypoints) return 0;

  std::vector<LoadedFix> fixes;
  while (NAV_NextLine(file, line) && fixes.size() < static_cast<size_t>(FPLN_MAX_LEGS)) {
    std::string_view ident, via, latText, lonText, kindText;
    if (!RouteWaypoint(line.Text, ident, via, latText, lonText, kindText)) continue;
    double lat = 0.0;
    double lon = 0.0;
    int32_t kind = kKindOther;
    bool numbers = NAV_ScanReal(latText, lat) && NAV_ScanReal(lonText, lon) && NAV_ScanInt(kindText, kind);
    if (!numbers || std::abs(lat) > 90.0 || std::abs(lon) > 180.0 || !FPLN_IsValidStem(ident)) {
      LOG_Printf("%s: %s line %d refused", kLog, file.Label.c_str(), file.LineNumber);
      continue;
    }
    int32_t record = NAV_FindNearestIdentOfClass(static_cast<int32_t>(lat * kMicro), static_cast<int32_t>(lon * kMicro),
                                                 Widen(ident).c_str(), SearchClassOf(kind));
    if (record < 0) continue;
    std::string viaText = via == "@" || !FPLN_IsValidStem(via) ? std::string{} : std::string(via);
    fixes.push_back({record, viaText});
  }

  FlightPlan* primary = &FPLN_Primary;
  primary->Origin = origin;
  primary->Destination = destination;
  FPLN_ResetToOriginDestination(primary);
  FlightPlan* alternatePlan = &FPLN_Alternate;
  if (alternate >= 0) {
    alternatePlan->Origin = destination;
    alternatePlan->Destination = alternate;
    FPLN_ResetToOriginDestination(alternatePlan);
  } else {
    alternatePlan->LegCount = 0;
    alternatePlan->Destination = FPLN_NO_VALUE;
  }
  if (FPLN_ProfileRoutines().CoRouteLoaded != nullptr) FPLN_ProfileRoutines().CoRouteLoaded(routeName.c_str());
  InsertFixes(primary, fixes, fileName);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Host flight plans
// ---------------------------------------------------------------------------------------------

int FPLN_GetHostFlightPlanFolder(std::string& folder) {
  const std::string& documents = os::DocumentsFolder();
  if (documents.empty()) return 0;
  std::optional<std::string> name = os::HostString(FPLN_HOST_FOLDER_STRING);
  if (!name || !os::IsSafeName(*name)) name = FPLN_HOST_FOLDER_FALLBACK;
  folder = documents + "\\" + *name + "\\";
  return 1;
}

std::string PLN_FormatPosition(const NavRecord& record) {
  int32_t elevation = record.Elevation == kNoValue || record.Elevation > kHighElevationFt ? 0 : record.Elevation;
  char altitude[32];
  std::snprintf(altitude, sizeof altitude, "%0+10.2f", static_cast<double>(elevation));
  std::string text = " ";
  text += FormatCoordinate(record.Lat, 'N', 'S');
  text += ", ";
  text += FormatCoordinate(record.Lon, 'E', 'W');
  text += ", ";
  text += altitude;
  return text;
}

int FPLN_SaveHostFlightPlan(const FlightPlan* plan, std::string_view name) {
  std::string folder;
  if (plan == nullptr || plan->LegCount < 2 || !FPLN_IsValidStem(name) || FPLN_GetHostFlightPlanFolder(folder) == 0) {
    return 0;
  }
  const NavRecord* origin = FPLN_LegRecord(plan, 0);
  const NavRecord* destination = FPLN_LegRecord(plan, plan->LegCount - 1);
  if (origin == nullptr || destination == nullptr) return 0;
  std::string from = NarrowIdent(origin->Ident);
  std::string to = NarrowIdent(destination->Ident);
  std::string runway;
  int32_t runways = origin->Data[NAV_DATA_RUNWAY_COUNT];
  int32_t first = origin->Data[1];
  if (origin->Type == NAV_TYPE_AIRPORT && runways > 0 && first >= 0 && first < NAV_RunwayCount) {
    const char16_t* id = NAV_Runways[first].RunwayId;
    for (int i = 0; i < 20 && id[i] != 0; ++i) runway += static_cast<char>(id[i] & 0xFF);
  }
  std::string text = "[flightplan]\ntitle=" + from + " to " + to + "\ndescription=" + from + "," + to +
                     "\ntype=IFR\nroutetype=3\ncruising_altitude=" + std::to_string(plan->CruiseAltitude) +
                     "\ndeparture_id=" + from + "," + PLN_FormatPosition(*origin) + "\ndeparture_position=" + runway +
                     "\ndestination_id=" + to + "," + PLN_FormatPosition(*destination) + "\ndeparture_name=" + from +
                     "\ndestination_name=" + to + "\nwaypoint.0=" + from + ", A," + PLN_FormatPosition(*origin) + ",\n";
  for (int32_t i = 1; i < plan->LegCount - 1; ++i) {
    const NavRecord* record = FPLN_LegRecord(plan, i);
    if (plan->Legs[i].Marker != 0 || record == nullptr || record->Type > NAV_TYPE_WAYPOINT) continue;
    text += "waypoint." + std::to_string(i) + "=" + NarrowIdent(record->Ident) + ", " + PlanKindLetter(record->Type) +
            "," + PLN_FormatPosition(*record) + ",\n";
  }
  text += "waypoint." + std::to_string(plan->LegCount - 1) + "=" + to + ", A," + PLN_FormatPosition(*destination) + ",\n";
  std::filesystem::path path = os::HostPath(folder + std::string(name) + ".PLN");
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (path.empty() || !os::WriteFileAtomically(path, text)) {
    LOG_Printf("%s: %.*s.PLN could not be written", kLog, static_cast<int>(name.size()), name.data());
    return 0;
  }
  return 1;
}

namespace {

// Reads on to the line that holds `key` and '='.
bool ReadTo(NavTextFile& file, NavLine& line, std::string_view key) {
  while (NAV_NextLine(file, line)) {
    if (line.Text.find(key) != std::string_view::npos && line.Text.find('=') != std::string_view::npos) return true;
  }
  return false;
}

// "EGLL, N51* 28.65', W0* 27.68', +000083.00": the record of that ident nearest the position.
int32_t AirportOfLine(std::string_view value, std::string& ident) {
  size_t comma = value.find(',');
  if (comma == std::string_view::npos) return -1;
  ident = std::string(Trim(value.substr(0, comma)));
  int32_t lat = 0, lon = 0, altitude = 0;
  if (!FPLN_IsValidStem(ident) || NAV_ParsePositionText(Trim(value.substr(comma + 1)), lat, lon, altitude) == 0) return -1;
  return NAV_FindNearestIdent(lat, lon, Widen(ident).c_str());
}

}  // namespace

int FPLN_LoadHostFlightPlan(FlightPlan* plan, std::string_view fileName) {
  std::string folder;
  if (plan == nullptr || !os::IsSafeName(fileName, FPLN_FILE_NAME_BYTES - 1) || FPLN_GetHostFlightPlanFolder(folder) == 0) {
    LOG_Printf("%s: host flight plan refused", kLog);
    return 0;
  }
  NavTextFile file;
  if (!NAV_OpenTextFile(file, folder + std::string(fileName), kMaxHostPlanBytes)) return 0;
  NavLine line;
  int32_t cruise = 0;
  if (!ReadTo(file, line, "cruising_altitude") || !NAV_ScanInt(ValueOf(line.Text), cruise) || cruise < 0 ||
      cruise > kMaxCruiseFt) {
    LOG_Printf("%s: %s: no cruising altitude in range", kLog, file.Label.c_str());
    return 0;
  }
  std::string originIdent, destinationIdent;
  if (!ReadTo(file, line, "departure_id")) return 0;
  int32_t origin = AirportOfLine(ValueOf(line.Text), originIdent);
  if (origin < 0 || !ReadTo(file, line, "destination_id")) return 0;
  int32_t destination = AirportOfLine(ValueOf(line.Text), destinationIdent);
  if (destination < 0 || !ReadTo(file, line, "waypoint.0")) return 0;

  plan->Origin = origin;
  plan->Destination = destination;
  FPLN_SetCruiseAltitude(plan, cruise);
  FPLN_ResetToOriginDestination(plan);

  std::vector<LoadedFix> fixes;
  while (NAV_NextLine(file, line) && fixes.size() < static_cast<size_t>(FPLN_MAX_LEGS)) {
    std::string_view fields[kMaxPlanFields];
    int count = SplitFields(ValueOf(line.Text), fields);
    int lead = count == 8 || count == 9 ? 3 : 0;
    if (count != 5 && count != 6 && count != 8 && count != 9) continue;
    std::string_view written = Trim(fields[lead]);
    std::string ident(written);
    std::string_view kind = fields[lead + 1];
    if (kind.find('N') != std::string_view::npos && ident.find("NB") == std::string::npos) ident += "NB";
    std::string position = std::string(fields[lead + 2]) + "," + std::string(fields[lead + 3]) + "," +
                           std::string(fields[lead + 4]);
    int32_t lat = 0, lon = 0, altitude = 0;
    if (NAV_ParsePositionText(Trim(position), lat, lon, altitude) == 0) continue;
    if (written == destinationIdent) break;
    if (!FPLN_IsValidStem(ident)) continue;
    int32_t record = NAV_FindNearestIdent(lat, lon, Widen(ident).c_str());
    if (record < 0) continue;
    std::string via = count == 6 || count == 9 ? std::string(Trim(fields[count - 1])) : std::string{};
    fixes.push_back({record, FPLN_IsValidStem(via) ? via : std::string{}});
  }
  InsertFixes(plan, fixes, fileName);
  return 1;
}
