// Company routes and host flight plans: the primary plan saved as a company route
// ("Meridane\Flightplans\Jets\<origin>_<destination>[n].rte") and loaded again by route name or
// city pair, and any plan written to or read from the host's own flight-plan files (".PLN", in
// the host's flight-plan folder under the user's documents).
//
// Owns no shared words: the loaders change the plans through the plan editor (fpln_edit.h) and
// hand a loaded route name to the INIT A page through the routine the CDU installs
// (FPLN_InstallProfileRoutines, flightplan.h). Every file name passes the checks below before
// it becomes part of a path.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fms/flightplan.h"

constexpr const char* FPLN_ROUTE_FOLDER = "Meridane\\Flightplans\\Jets\\";
constexpr int FPLN_MAX_ROUTE_NAME = 7;       // characters of a route name saved
constexpr int FPLN_MAX_STEM = 20;            // characters of a typed file stem or an ident in a name
constexpr int FPLN_MAX_ROUTE_NUMBER = 99;    // "%s_%s%d.rte" numbers tried
constexpr int FPLN_MAX_ROUTE_FILES = 256;    // route files searched for a route name
constexpr int FPLN_CITY_PAIR_SLOTS = 16;     // the caller's slots; 15 are counted
constexpr int FPLN_CITY_PAIR_UNITS = 16;
constexpr int FPLN_ROUTE_LINE_UNITS = 24;
constexpr int FPLN_MAX_ROUTE_LINES = 128;
constexpr int FPLN_FILE_NAME_BYTES = 256;
// The loaders leave this many legs free for the procedures the pilot adds afterwards.
constexpr int32_t FPLN_ROUTE_LEG_RESERVE = 40;
constexpr uint32_t FPLN_HOST_FOLDER_STRING = 36864;
constexpr const char* FPLN_HOST_FOLDER_FALLBACK = "Flight Simulator Files";

using FplnCityPairName = std::array<char16_t, FPLN_CITY_PAIR_UNITS>;
using FplnRouteLine = std::array<char16_t, FPLN_ROUTE_LINE_UNITS + 1>;

// True for a stem the pilot types or an ident that goes into a file name: 1 to 20 letters,
// digits, '+' and '-'.
bool FPLN_IsValidStem(std::string_view stem);

// Writes the primary plan as a company route under its city pair. 1 on success; 0 (nothing
// written) for a plan of fewer than 2 legs, a route name longer than 7 characters or not a valid
// stem, idents unfit for a file name, no free number, or a file that cannot be written.
int FPLN_SaveRouteFile(std::string_view routeName, std::string_view flightNumber);
// The first route file (sorted, at most 256) whose "CoRoute" value is exactly `routeName`.
int FPLN_FindRouteFileByCoRoute(std::string& fileName, std::string_view routeName);
// "%s_%s.rte" when present and "%s_%s%d.rte" from 1 on while present, as wide texts; at most 15
// counted, later ones overwrite the last slot.
int FPLN_ListCityPairRouteFiles(std::span<FplnCityPairName, FPLN_CITY_PAIR_SLOTS> names, std::string_view origin,
                                std::string_view destination);
// The names of the files matching a host folder pattern ("Meridane\Flightplans\Jets\*.rte"),
// sorted, skipping the first `skip`, at most names.size(); 0 when nothing matches. Names longer
// than a file-name buffer, and names `accepted` refuses (when given), are not counted.
int FPLN_ListFiles(std::string_view pattern, std::span<std::string> names, int skip,
                   bool (*accepted)(std::string_view name) = nullptr);
// A route file's route as the company-route list page shows it: 24-unit lines of two items, at
// most 128 (and lines.size()); 0 when the file cannot be read.
int FPLN_ReadRouteFileText(std::span<FplnRouteLine> lines, std::string_view fileName, std::string_view origin,
                           std::string_view destination);
// Loads a route file into the primary and alternate plans. 1 on success, 0 on any failure; the
// plans change only once the header has been read.
int FPLN_LoadRouteFile(std::string_view fileName);

// The host's flight-plan folder as a host path ending in '\'. 0 without a documents folder.
int FPLN_GetHostFlightPlanFolder(std::string& folder);
// Writes a plan as "<name>.PLN" in the host's flight-plan folder. 1 on success; 0 for a plan of
// fewer than 2 legs, a name that is not a valid stem or a file that cannot be written.
int FPLN_SaveHostFlightPlan(const FlightPlan* plan, std::string_view name);
// Reads a host flight plan ("MY PLAN.PLN", a listed name) into the plan. 1 on success; 0 for a
// missing file, a name unfit for a path or a missing or bad header line (the plan unchanged).
int FPLN_LoadHostFlightPlan(FlightPlan* plan, std::string_view fileName);
// The position text of a record: " N52* 18.50', E4* 45.25', +000150.00".
std::string PLN_FormatPosition(const NavRecord& record);
