// The navigation database: every place the flight management system can name, its runways and
// airways, the magnetic-variation grid, the text-file readers that fill them, the pilot's own
// waypoint and navaid files and the position text of the host's flight plans.
//
// Owns every NAV_ word and the tables beside them (NavFirstCharIndex, NavLatBandIndex,
// AirwayFirstCharIndex, MagVarGrid), defined in navdb.cpp. The load (NAV_LoadDatabase, with the
// readers of navdata_files.cpp) writes them and NAV_FreeDatabase empties them. From then on a
// database record changes only in its InPlan mark, which the plan editor sets and clears as
// plan legs come and go; the spare blocks behind the records change by their users:
//   pseudo-waypoint slots   the flight-plan code (its pseudo-waypoints, the present position);
//   user waypoints          the plan editor fills the next slot, NAV_AddUserWaypoint counts it;
//   runway-point ring       the ident searches of navdb.cpp (NAV_RunwayPointNext);
//   procedure-leg block     the procedure loader and the plan editor fill the records that
//                           FPLN_NewProcRecord hands out; NAV_SetProcLegCount counts them.
// NAV_FmsLat and NAV_FmsLon: the CDU's FMS driver, through NAV_SetFmsPosition.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/units.h"

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

constexpr int kNavIdentUnits = 8;                // ident, zero-terminated when shorter
constexpr int kNavNameUnits = 17;                // 16 characters and a terminator
constexpr int kNavDataWords = 16;

// NavRecord.Type values.
enum NavRecordType : int32_t {
  NAV_TYPE_EMPTY = -1,          // empty spare slot
  NAV_TYPE_AIRPORT = 0,
  NAV_TYPE_VORDME = 1,
  NAV_TYPE_VOR = 2,
  NAV_TYPE_DME = 3,
  NAV_TYPE_NDB = 6,
  NAV_TYPE_PLACE_BEARING_BEARING = 7,   // pilot-defined place-bearing/place-bearing waypoint
  NAV_TYPE_PLACE_BEARING_DISTANCE = 8,  // pilot-defined place/bearing/distance waypoint
  NAV_TYPE_LAT_LON = 9,                 // pilot-defined latitude/longitude place
  NAV_TYPE_PROC_FIX = 10,               // procedure fix leg (IF, DF, TF)
  NAV_TYPE_PROC_TURN = 11,              // PI
  NAV_TYPE_PROC_COURSE_TO_FIX = 12,     // CF
  NAV_TYPE_PROC_TO_DME = 13,            // CD, VD
  NAV_TYPE_PROC_ARC = 14,               // AF
  NAV_TYPE_PROC_HOLD = 16,              // HF, HA, HM
  NAV_TYPE_PROC_TO_RADIAL = 17,         // CR, VR
  NAV_TYPE_PROC_TO_INTERCEPT = 18,      // CI, VI
  NAV_TYPE_PROC_FIX_TO_ALT = 20,        // FA
  NAV_TYPE_PROC_FIX_TO_DIST = 22,       // FC, FD
  NAV_TYPE_PROC_TO_ALT = 23,            // CA, VA
  NAV_TYPE_WAYPOINT = 50,               // also runway points and user waypoints read back
};

// One place. Fields in the order of the record; files never hold it as a block, so the
// compiler's alignment is kept (the packed form would be 139 bytes).
struct NavRecord {
  int32_t Type;                     // NavRecordType
  char16_t Ident[kNavIdentUnits];
  char16_t Name[kNavNameUnits];
  int32_t Lat;                      // micro-degrees, north positive; kNoValue none
  int32_t Lon;                      // micro-degrees, east positive; kNoValue none
  float CosLat;                     // cosine of the latitude, filled at load
  float MagVar;                     // degrees east, subtracted from a true bearing
  int32_t Elevation;                // ft; kNoValue none
  uint8_t InPlan;                   // 1 while a flight-plan leg uses the record
  int32_t Data[kNavDataWords];      // kind-specific words
};

// Kind-specific words.
constexpr int NAV_DATA_RUNWAY_COUNT = 0;     // airport: runways 0..13, indices in Data[1..13]
constexpr int NAV_MAX_AIRPORT_RUNWAYS = 13;
constexpr int NAV_DATA_TRANSITION_ALT = 14;  // airport: transition altitude (ft)
constexpr int NAV_DATA_TRANSITION_LEVEL = 15;
constexpr int NAV_DATA_FREQUENCY = 0;        // navaid: frequency x 100 (MHz, kHz for NDBs)
constexpr int NAV_DATA_RANGE_CLASS = 1;      // navaid: range / 28 NM, at most 7
// VOR/DME, VOR, DME: the display word, 1 while a VOR receiver is tuned to the station (0 at load).
// A record in the flight plan is drawn as a facility only while it is non-zero, and 1 keeps the
// record off the navigation display's station list (the tuned stations are drawn on their own).
constexpr int NAV_DATA_DISPLAY = 2;
constexpr int NAV_DATA_RUNWAY_POINT_RUNWAY = 0;   // a plan's runway point: NAV_Runways index
constexpr int NAV_DATA_RUNWAY_POINT_AIRPORT = 1;  // a plan's runway point: its airport's index
constexpr int NAV_DATA_USER_BEARING = 8;     // user waypoint: bearing x 10 (degrees)
constexpr int NAV_DATA_USER_DISTANCE = 9;    // user waypoint: distance x 10 (NM)
constexpr int NAV_DATA_USER_REFERENCE = 10;  // user waypoint: index of the reference record
// A user waypoint's bearing or distance word: the value in tenths, rounded (12.5 NM is 125).
inline int32_t NAV_UserTenthsWord(double value) { return static_cast<int32_t>(std::lround(value * 10.0)); }

// The display word of a record: NAV_DATA_DISPLAY of a VOR/DME, VOR or DME, 0 for any other.
inline int32_t NAV_DisplayWord(const NavRecord& record) {
  return record.Type >= NAV_TYPE_VORDME && record.Type <= NAV_TYPE_DME ? record.Data[NAV_DATA_DISPLAY] : 0;
}

// Spare blocks behind the N database records (offsets from N).
constexpr int NAV_PSEUDO_BLOCK = 0;
constexpr int NAV_USER_WAYPOINT_BLOCK = 32;
constexpr int NAV_USER_NAVAID_BLOCK = 64;
constexpr int NAV_RUNWAY_POINT_BLOCK = 96;
constexpr int NAV_PROC_LEG_BLOCK = 128;
constexpr int NAV_BLOCK_SLOTS = 32;          // slots in each of the four small blocks
constexpr int NAV_SPARE_RECORDS = 384;       // reserved behind the database

// One runway of the airport file.
struct RunwayRecord {
  char16_t AirportIdent[5];
  char16_t RunwayId[21];
  int32_t Lat;                  // threshold, micro-degrees
  int32_t Lon;
  int32_t ThresholdElevation;   // ft
  int32_t Heading;              // degrees
  int32_t Length;               // ft
  int32_t Extra2;
  int32_t IlsFrequency;         // MHz x 100, 0 without ILS
  int32_t Extra3;
  int32_t GlideSlope;           // degrees x 100
  int32_t Extra4;
  uint8_t Nibbles;
};

// One airway: its name and the record indices of its fixes in file order (-1 for a fix that
// is in no database). Fixes points into the airway fix table.
struct AirwayRecord {
  char16_t Name[9];
  int32_t FixCount;
  int32_t* Fixes;
};

// The three identification texts of the database (name, operational program, second text).
struct NavDatabaseIdent {
  char16_t Name[17];
  char16_t Program[17];
  char16_t Second[17];
};

// ---------------------------------------------------------------------------------------------
// Shared state
// ---------------------------------------------------------------------------------------------

extern NavRecord* NAV_Records;        // database records, then the spare blocks
extern int32_t NAV_RecordCount;       // N, the database records
extern int32_t NAV_RecordCapacity;    // records allocated (database limit + spare blocks)
extern int32_t* NAV_IdentIndex;       // N record indices sorted by ident
extern int32_t NavFirstCharIndex[37];  // ranges of NAV_IdentIndex by first character
extern int32_t NavLatBandIndex[19];    // first record of each 10-degree latitude band

extern RunwayRecord* NAV_Runways;
extern int32_t NAV_RunwayCount;
extern int32_t NAV_RunwayCapacity;

extern AirwayRecord* NAV_Airways;     // airways by name, those of one name in file order
extern int32_t NAV_AirwayCount;
extern int32_t NAV_AirwayMaxSegments;
extern int32_t AirwayFirstCharIndex[37];

extern float MagVarGrid[181][360];    // degrees; rows latitude -90..90, columns -180..179
extern NavDatabaseIdent NAV_DatabaseIdent;

extern int32_t NAV_UserWaypointCount;
extern int32_t NAV_UserNavaidCount;
extern int32_t NAV_RunwayPointNext;
extern int32_t NAV_ProcLegCount;

// The FMS position, micro-degrees, written by the CDU's FMS driver from the inertial units
// through NAV_SetFmsPosition; (0, 0) without a position.
extern int32_t NAV_FmsLat;
extern int32_t NAV_FmsLon;
void NAV_SetFmsPosition(int32_t latMicroDeg, int32_t lonMicroDeg);

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

// Loads the navigation data files and the user files. Returns 1 on success, 0 on failure;
// whatever was built before a failure stays usable.
int NAV_LoadDatabase();
// Frees every table NAV_LoadDatabase took.
void NAV_FreeDatabase();
// Records how many slots of the procedure-leg block are taken (NAV_ProcLegCount); the block's
// allocator (FPLN_NewProcRecord) calls it as the block grows, a load starts it again at 0.
void NAV_SetProcLegCount(int32_t count);

// ---------------------------------------------------------------------------------------------
// Searches
// ---------------------------------------------------------------------------------------------

// Nearest-search classes.
enum NavSearchClass : int32_t {
  NAV_CLASS_AIRPORT = 0,
  NAV_CLASS_VOR = 2,     // types 1 to 5
  NAV_CLASS_NDB = 6,
  NAV_CLASS_OTHER = 50,  // types below 0 and above 6
};

// Every database record whose ident equals `ident` exactly; writes at most out.size(), returns
// the number written. 0 when the ident does not begin with a digit or A to Z.
int NAV_FindIdentInDatabase(std::span<int32_t> out, const char16_t* ident);
// Every record with that ident: database, user waypoints, user navaids, then runway points
// (made in the runway-point ring). Writes at most out.size(), returns the number written.
int NAV_FindIdent(std::span<int32_t> out, const char16_t* ident);
// Keeps, in order, the indices whose record type is in `types`; returns the new count.
int NAV_FilterByType(int32_t* indices, int count, const int32_t* types, int typeCount);
// The record of that ident nearest to the position (micro-degrees); -1 when none.
int NAV_FindNearestIdent(int32_t lat, int32_t lon, const char16_t* ident);
// The same within one NavSearchClass.
int NAV_FindNearestIdentOfClass(int32_t lat, int32_t lon, const char16_t* ident, int32_t searchClass);
// The same, also giving the winner's metric (INT32_MAX when there is no hit).
int NAV_FindNearestWithMetric(int32_t lat, int32_t lon, const char16_t* ident, int32_t searchClass,
                              int32_t& metric);
// The record an airway segment means by an ident and a position.
int NAV_FindAirwayFix(int32_t lat, int32_t lon, const char16_t* ident);

constexpr int NAV_MAX_AIRWAY_HITS = 64;
// Every airway of that name, at most NAV_MAX_AIRWAY_HITS and out.size(); returns the count.
int NAV_FindAirways(std::span<const AirwayRecord*> out, const char16_t* name);
// 0-based position of the first fix of the airway with that ident; -1 when absent.
int NAV_FindFixOnAirway(const AirwayRecord* airway, const char16_t* ident);
// Record index of the first fix of airway 1 that is also on airway 2; -1 when none.
int NAV_FindAirwayIntersection(const AirwayRecord* airway1, const AirwayRecord* airway2);
// Copies the fix indices from one fix to another inclusive, in travel order, and returns the
// number of steps (indices written minus one); 0 without writing when the airway is absent, a
// fix is not on it, both are the same fix or `out` cannot hold the segment.
int NAV_ExtractAirwaySegment(std::span<int32_t> out, const char16_t* fromIdent, const char16_t* toIdent,
                             const AirwayRecord* airway);

// Magnetic variation (degrees east) of the whole-degree cell of a position in micro-degrees.
float NAV_MagVarAt(int32_t lat, int32_t lon);

// ---------------------------------------------------------------------------------------------
// Text files
// ---------------------------------------------------------------------------------------------

// The longest line a reader is handed (a longer one is split), and the most bytes such a line
// takes in a file with its CR LF.
constexpr int NAV_MAX_LINE_CHARS = 255;
constexpr size_t NAV_MAX_LINE_BYTES = NAV_MAX_LINE_CHARS + 2;

// The largest file each reader takes: as many lines of the longest kind as its tables can hold.
// A larger file is refused whole before it is read.
constexpr int32_t NAV_MAX_DATABASE_RECORDS = 1000000;  // airports, navaids and waypoints together
constexpr int32_t NAV_MAX_RUNWAYS = 400000;
constexpr int32_t NAV_MAX_AIRWAYS = 100000;
constexpr int32_t NAV_MAX_AIRWAY_FIXES = 1000000;      // a segment line adds one or two
constexpr size_t NAV_MAX_AIRPORT_FILE_BYTES = (NAV_MAX_DATABASE_RECORDS + NAV_MAX_RUNWAYS + 1) * NAV_MAX_LINE_BYTES;
constexpr size_t NAV_MAX_NAVAID_FILE_BYTES = NAV_MAX_DATABASE_RECORDS * NAV_MAX_LINE_BYTES;
constexpr size_t NAV_MAX_WAYPOINT_FILE_BYTES = NAV_MAX_DATABASE_RECORDS * NAV_MAX_LINE_BYTES;
constexpr size_t NAV_MAX_AIRWAY_FILE_BYTES = (NAV_MAX_AIRWAYS + NAV_MAX_AIRWAY_FIXES) * NAV_MAX_LINE_BYTES;
constexpr size_t NAV_MAX_USER_FILE_BYTES = NAV_BLOCK_SLOTS * NAV_MAX_LINE_BYTES;  // one block of 32

// A text file read whole, handed out line by line as the host's C library would in text mode:
// at most 255 characters a line (the rest comes as the next line), CR LF taken as a line end.
struct NavTextFile {
  std::string Label;       // the name used in log lines
  std::string Bytes;
  size_t Position = 0;
  int32_t LineNumber = 0;
  int32_t SkippedLines = 0;  // lines a reader rejected
  int32_t RefusedLines = 0;  // lines refused because a table was full
};

// One line: its text without the line end, and whether a line end (or the file's end) closed it.
struct NavLine {
  std::string_view Text;
  bool Ended = false;
};

// Reads a host path whole. Returns false when the file is missing, is not a plain file or is
// larger than `maxBytes` (the last two with a log line naming the file).
bool NAV_OpenTextFile(NavTextFile& file, std::string_view hostPath, size_t maxBytes = NAV_MAX_USER_FILE_BYTES);
// Takes the next line. Returns false at the end of the file.
bool NAV_NextLine(NavTextFile& file, NavLine& line);
// Starts the file again from its first line.
void NAV_RewindTextFile(NavTextFile& file);

// Takes the field that starts at `position`: up to the next comma or, on the last field, the
// line end; cut to `maxLength`. Returns the position after the separator, or -1 when there is
// no field or it is empty.
int NAV_NextField(std::string_view& field, const NavLine& line, int position, int maxLength);

// Readers. Each appends records at NAV_RecordCount up to (not including) `limit` and raises the
// count; a line past the limit is refused and counted in the log. Return 1.
int NAV_ReadAirportFile(NavTextFile& file, int32_t limit);
int NAV_ReadNavaidFile(NavTextFile& file, int32_t limit);
int NAV_ReadWaypointFile(NavTextFile& file, int32_t limit);

// The airway file's sizing pass.
struct NavAirwayCounts {
  int32_t Airways = 0;
  int32_t Segments = 0;
  int32_t MaxSegments = 0;
};
NavAirwayCounts NAV_CountAirways(NavTextFile& file);
// The filling pass into NAV_Airways (capacity `maxAirways`) and the fix table (capacity
// `maxFixes`); sets NAV_AirwayCount and AirwayFirstCharIndex.
void NAV_ReadAirways(NavTextFile& file, int32_t maxAirways, int32_t* fixTable, int32_t maxFixes);

// Fills MagVarGrid from the host's "Scenery\BASE\Scenery\magdec.bgl"; a missing or short file
// leaves it all 0. Returns 1.
int NAV_LoadMagVarGrid();

// ---------------------------------------------------------------------------------------------
// User files and position text
// ---------------------------------------------------------------------------------------------

constexpr const char* NAV_USER_WAYPOINT_FILE = "Meridane\\Varkel\\userwpt.txt";
constexpr const char* NAV_USER_NAVAID_FILE = "Meridane\\Varkel\\UserNavAid.txt";

// Appends the record's line to "Meridane\Varkel\userwpt.txt". 1 on success; 0 when the index
// is outside the table, the ident is empty or holds a comma or control character, or the file
// cannot be written (nothing is written then).
int NAV_AppendUserWaypoint(int32_t index);
// The same for "Meridane\Varkel\UserNavAid.txt".
int NAV_AppendUserNavaid(int32_t index);
// Writes "userwpt.txt" anew from every used user-waypoint slot in slot order, leaving out the
// plan editor's scratchpad waypoints (idents beginning "PD" or "LL"), through a temporary file.
// 1 written; 0 not (the old file is kept, the records stay in memory).
int NAV_SaveUserWaypoints();
// The same for "UserNavAid.txt" and every used user-navaid slot.
int NAV_SaveUserNavaids();
// Counts the record at the next user-waypoint slot (N + 32 + NAV_UserWaypointCount), which the
// caller has filled, as a user waypoint and appends its line to the file. It counts for this
// flight even when the file cannot be written. Returns what NAV_AppendUserWaypoint returns.
int NAV_AddUserWaypoint(int32_t index);

// Reads "N52* 18.50', E4* 45.25', +000150.00" into micro-degrees and feet. 1 on success; 0 on
// a malformed text, leaving the outputs not yet reached unchanged.
int NAV_ParsePositionText(std::string_view text, int32_t& lat, int32_t& lon, int32_t& altitude);

// ---------------------------------------------------------------------------------------------
// Helpers shared by the readers and writers
// ---------------------------------------------------------------------------------------------

// Locale-independent "%lf" and "%d" scans of a field: leading blanks, an optional sign, the
// number; anything after it ignored. No number, or one that is not finite ("nan", "inf", 1e999),
// gives false (the readers take it as 0, the entry parsers as a format error).
bool NAV_ScanReal(std::string_view text, double& value);
bool NAV_ScanInt(std::string_view text, int32_t& value);

// Index 0..35 of a digit or capital letter (the first-character ranges), -1 for anything else.
int NAV_IdentCharSlot(char16_t c);
// Fills a first-character index over `count` positions sorted by text, given the first
// character of the text at each position.
void NAV_FillFirstCharIndex(int32_t (&index)[37], int32_t count, char16_t (*firstCharAt)(int32_t));

// Copies 8-bit text into a wide buffer of `units` units, one unit a byte, zero-filled.
void NAV_WidenText(char16_t* out, int units, std::string_view text);
// Compares two idents of at most kNavIdentUnits units (zero-terminated when shorter).
bool NAV_IdentEquals(const char16_t* a, const char16_t* b);
