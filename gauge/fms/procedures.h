// Terminal procedures: the SIDs, STARs, approach transitions and final approaches of an airport,
// listed for the CDU's departure and arrival pages and loaded as procedure-leg records into the
// leg block of NAV_Records, from "Meridane\NavData\Proc Jet\<ICAO>.txt".
//
// Owns no shared words: it writes only the records of the procedure-leg block it takes through
// FPLN_NewProcRecord (fpln_edit.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "fms/navdb.h"
#include "fms/proc_record.h"

// ---------------------------------------------------------------------------------------------
// Names and leg words
// ---------------------------------------------------------------------------------------------

constexpr int PROC_NAME_UNITS = 11;   // a listed name, zero-terminated when shorter
using ProcName = std::array<char16_t, PROC_NAME_UNITS>;

// ARINC 424 path terminators of the leg lines.
enum PathTerminator : int32_t {
  PATH_AF = 1, PATH_CA = 2, PATH_CD = 3, PATH_CI = 4, PATH_CF = 5, PATH_CR = 6, PATH_DF = 7,
  PATH_FA = 8, PATH_FC = 9, PATH_FD = 10, PATH_FM = 11, PATH_PI = 13, PATH_RF = 14, PATH_TF = 15,
  PATH_VA = 16, PATH_VD = 17, PATH_VI = 18, PATH_VM = 19, PATH_VR = 20, PATH_HF = 21, PATH_HA = 22,
  PATH_HM = 23, PATH_IF = 24,
};

// The data words of a procedure-leg record (PROC_DATA_*) are in fms/proc_record.h, which the
// plan editor reads too.

// ---------------------------------------------------------------------------------------------
// Listing
// ---------------------------------------------------------------------------------------------
//
// Each fills at most out.size() names and returns how many it found (0 when the airport's file
// cannot be opened). A runway is a designator such as 18L; null means none.

// SIDs usable from the runway; `firstPassCount` receives the number listed for the runway, the
// result counts also the common routes added after them.
int PROC_ListSids(std::span<ProcName> out, int& firstPassCount, const char16_t* airport, const char16_t* runway);
int PROC_ListStars(std::span<ProcName> out, int& firstPassCount, const char16_t* airport, const char16_t* runway);
// Every final approach in file order, then every runway of the airport.
int PROC_ListApproaches(std::span<ProcName> out, const char16_t* airport);
int PROC_ListSidTransitions(std::span<ProcName> out, const char16_t* airport, const char16_t* sid);
int PROC_ListStarTransitions(std::span<ProcName> out, const char16_t* airport, const char16_t* star);
int PROC_ListApproachTransitions(std::span<ProcName> out, const char16_t* airport, const char16_t* approach);

// The runway designator of an approach: 1 and the runway of its FINAL header, else 1 and the
// name itself when it is a runway of the airport, else 0.
int PROC_GetApproachRunway(ProcName& designator, const char16_t* airport, const char16_t* approach);
// The NAV_Runways index of the airport's runway the approach lands on, -1 when none.
int PROC_FindApproachRunway(int32_t airportRecord, const char16_t* approach);

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------
//
// Each loads one block of the file into procedure-leg records and returns the number written,
// their record indices in file order in `indices` (at most indices.size(); further legs are
// not loaded). Positions are those of the airport, in micro-degrees.

// The SID's runway transition; `runway` as in the file (RW18L), also served by a transition
// for both parallels (RW18B).
int PROC_LoadSidRunwayLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* runway,
                           const char16_t* sid, int32_t lat, int32_t lon);
// The SID's common route for the runway designator (18L), or its "ALL" route; its runway and
// enroute transitions are not common routes.
int PROC_LoadSidCommonLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* runway,
                           const char16_t* sid, int32_t lat, int32_t lon);
int PROC_LoadSidTransitionLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* transition,
                               const char16_t* sid, int32_t lat, int32_t lon);
int PROC_LoadStarTransitionLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* transition,
                                const char16_t* star, int32_t lat, int32_t lon);
// The STAR's first common route (runway not compared).
int PROC_LoadStarCommonLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* runway,
                            const char16_t* star, int32_t lat, int32_t lon);
// The STAR's runway transition for the runway (as in the file), or its first one when null.
int PROC_LoadStarRunwayLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* runway,
                            const char16_t* star, int32_t lat, int32_t lon);
// The approach transition of that name, or the approach's first one when null.
int PROC_LoadApproachTransitionLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* transition,
                                    const char16_t* approach, int32_t lat, int32_t lon);
// The legs after the approach's IF line of the fix `fixIdent`, or after its first IF line when
// `fixIdent` is null (the IF itself is not loaded).
int PROC_LoadFinalApproachLegs(std::span<int32_t> indices, const char16_t* airport, const char16_t* fixIdent,
                               const char16_t* approach, int32_t lat, int32_t lon);

// One line of a procedure file: -1 for a header line, 0 for a skipped or rejected line, else
// the index of the leg record written, a new record of the procedure-leg block. Its log lines
// name `file` and its line number (the line just read), when the line comes from one.
int PROC_ParseLegLine(const NavLine& line, int32_t lat, int32_t lon, const char16_t* procedure,
                      const NavTextFile* file = nullptr);

// The recommended navaid of a leg: a short ident is tried as a VOR near the airport, then as an
// NDB near the leg ("NB" is then appended to `ident`), before any record near the airport.
// -1 when none.
int PROC_ResolveNavaid(char16_t* ident, int32_t airportLat, int32_t airportLon, int32_t legLat, int32_t legLon);
// Appends "NB" to a short fix ident that names an NDB at the fix rather than a VOR.
void PROC_ResolveFixNdb(NavRecord& record);
