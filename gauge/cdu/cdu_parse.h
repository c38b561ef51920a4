// CDU entry parsers and text formatters: what the pilot typed into numbers, and numbers into the
// fixed text forms of the pages.
//
// Owns no shared words. The parsers only read; the row fillers write the rows of the page
// record (CDU_PageTable, cdu_engine.h) they are given; a waypoint entry changes the plan through
// the plan code (fpln_edit.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "cdu/cdu_engine.h"
#include "core/units.h"
#include "fms/atmosphere.h"
#include "fms/flightplan.h"
#include "fms/fpln_edit.h"

// ---------------------------------------------------------------------------------------------
// Parsers: a parser never changes the scratchpad; the page reports a refusal with a message.
// ---------------------------------------------------------------------------------------------

// "FL" and -1..350 gives hundreds of feet; a plain -100..35000 gives feet; else kNoValue.
int32_t CDU_ParseAltitudeEntry(std::u16string_view text);
// DDMM.mN / DDMM.mS (at most 7 characters) into micro-degrees; 1 accepted, 0 refused.
int32_t CDU_ParseLatitudeEntry(int32_t* microDeg, std::u16string_view text);
// DDDMM.mE / DDDMM.mW (at most 8 characters) into micro-degrees; 1 accepted, 0 refused.
int32_t CDU_ParseLongitudeEntry(int32_t* microDeg, std::u16string_view text);
// A decimal bearing 0 <= x < 360; 1 accepted, 0 refused.
int32_t CDU_ParseBearingEntry(std::u16string_view text, double* degrees);
// A whole course 0 <= n < 360; 1 accepted, 0 refused.
int32_t CDU_ParseCourseEntry(std::u16string_view text, int32_t* degrees);
// A decimal number of at least 1, stored truncated; 1 accepted, 0 refused.
int32_t CDU_ParseWholeEntry(int32_t* value, std::u16string_view text);
// 1 with knots in `out` for a speed, 0 with hundredths in `out` for a Mach number; 0 with `out`
// unchanged for text that is no number.
int32_t CDU_ParseSpeedEntry(int32_t* out, std::u16string_view text);
// The leading whole number ("%d") of an entry; 1 read, 0 no number.
int32_t CDU_ReadWholeNumber(std::u16string_view text, int32_t* value);
// The leading decimal number ("%lf") of an entry; 1 read, 0 no number (or not finite).
int32_t CDU_ReadDecimalNumber(std::u16string_view text, double* value);
// A number field of an entry (a bearing, a distance, a wind), read whole: 1 with the value when
// the field is one decimal number; 0 when it does not begin with one; -1 when other characters
// follow the number ("9O", "0X1P4", "5/5"), a typo the pages refuse as a FORMAT ERROR.
int32_t CDU_ReadNumberField(std::u16string_view text, double* value);
// The leading decimal number in thousandths, rounded on the typed digits (36.74 is exactly
// 36740, 112.7 is 112700); 1 read, 0 no number.
int32_t CDU_ReadThousandths(std::u16string_view text, int64_t* thousandths);
// Splits "a/b": bit 0 when there is a left part, bit 1 when there is a right part.
int32_t CDU_SplitSlashEntry(CduText& left, CduText& right, std::u16string_view text);

// ---------------------------------------------------------------------------------------------
// Page texts
// ---------------------------------------------------------------------------------------------

// The row texts of a page record by line-select key: the left side of rows 1-6, the right side.
inline constexpr int kCduL1 = 0, kCduL2 = 1, kCduL3 = 2, kCduL4 = 3, kCduL5 = 4, kCduL6 = 5;
inline constexpr int kCduR1 = 6, kCduR2 = 7, kCduR3 = 8, kCduR4 = 9, kCduR5 = 10, kCduR6 = 11;

// printf into a page text, cut to 23 characters; the bytes are Latin-1 ("\xB0" is the degree
// sign). Formats into a fixed buffer: nothing is allocated.
void CDU_FormatText(CduText& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A page text as a view of its characters.
std::u16string_view CDU_TextView(const CduText& text);

// ---------------------------------------------------------------------------------------------
// Formatters: each writes into a caller's buffer of the stated size in characters.
// ---------------------------------------------------------------------------------------------

inline constexpr size_t kCduAltitudeTextUnits = 12;
inline constexpr size_t kCduPositionTextUnits = 24;
// An altitude in feet is written left-aligned in five characters; no value is five blanks.
inline constexpr size_t kCduAltitudeFieldUnits = 5;

// "FL%03d" above 18000 ft or above the airport's transition value (`which` 0 altitude,
// 1 level), else "%-5d"; kNoValue gives five blanks.
void CDU_FormatAltitude(char16_t (&out)[kCduAltitudeTextUnits], int32_t altitudeFt, int32_t navIndex, int32_t which);
// DDMM.m and N or S ("%06.1f" of degrees x 100 + minutes); minutes that round to 60.0 carry
// into the degrees.
void CDU_FormatLatitude(char16_t (&out)[kCduPositionTextUnits], int32_t microDeg);
// DDDMM.m and E or W ("%07.1f"), the same way.
void CDU_FormatLongitude(char16_t (&out)[kCduPositionTextUnits], int32_t microDeg);
// "%03.0f".
void CDU_FormatCourse(char16_t (&out)[kCduPositionTextUnits], double degrees);

// "---" without a CAS; ".70" when the leg's predicted altitude is above the crossover; else
// "%3d" with the CAS.
void CDU_FormatSpeedSchedule(char16_t* out, size_t size, const SpeedSchedule& schedule, const FlightPlanLeg& leg);

// ---------------------------------------------------------------------------------------------
// Waypoints typed on the F-PLN pages
// ---------------------------------------------------------------------------------------------

// A candidate list holds NAV_Records indices of the records whose ident was typed.
inline constexpr int kCduCandidateCapacity = 128;

// What a waypoint entry did, for the F-PLN page that called it to finish: show the message,
// show the page again, clear or keep the scratchpad, or open DUPLICATE NAMES.
enum FplnEntryAction : int32_t {
  FPLN_ENTRY_REFUSED = 0,     // Message says why; 0 refuses without a message
  FPLN_ENTRY_INSERTED = 1,    // show the page again, clear the scratchpad
  FPLN_ENTRY_SHORTENED = 2,   // legs up to a later leg of that fix deleted; scratchpad kept
  FPLN_ENTRY_DUPLICATES = 3,  // CandidateCount records listed for a choice, to go in at InsertAt
};
struct FplnEntryResult {
  int32_t Action = FPLN_ENTRY_REFUSED;
  int32_t Message = 0;        // CduMessage (NOT IN DATABASE, NOT ALLOWED, FORMAT ERROR), 0 none
  int32_t CandidateCount = 0;
  int32_t InsertAt = -1;
};

// Reads a scratchpad entry of an F-PLN page (an ident, "lat/lon", "ident/distance" along the
// plan, or "ident/bearing/distance") and has the plan code insert it at firstLeg + offset,
// followed by a discontinuity (fpln_edit.h). Returns the record inserted (or reached), -1
// otherwise; `candidates` receives the records of an ident with several matches. Named, like its
// result, for the F-PLN pages that call it.
int FPLN_InsertScratchpadWaypoint(std::u16string_view text, FlightPlan* plan, int32_t firstLeg, int32_t offset,
                                  std::span<int32_t> candidates, FplnEntryResult& result);

// ---------------------------------------------------------------------------------------------
// List rows
// ---------------------------------------------------------------------------------------------

// Fills one row of a list page: (list, i, page id, first, past end, extra, row offset).
using CduRowFiller = void (*)(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd,
                              intptr_t extra, int32_t rowOffset);
// Calls `filler` for rows 0..count-1; past end is 1 for i >= total - first.
void CDU_ForEachRow(int32_t rowOffset, int32_t count, int32_t first, int32_t total, CduRowFiller filler,
                    const void* list, int32_t pageId, intptr_t extra);

// Procedure names are 11-unit texts, zero-terminated when shorter.
inline constexpr int kCduProcedureNameUnits = 11;
using CduProcedureName = char16_t[kCduProcedureNameUnits];
// Left data row = the item's name from a CduProcedureName list; left label emptied. With
// `extra` kCduRowsPerSide the right data row and label instead.
void CDU_FillProcedureRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd,
                          intptr_t extra, int32_t rowOffset);
// Right data row = the designator of the runway whose index is the item's entry of an int32 list.
void CDU_FillRunwayRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd,
                       intptr_t extra, int32_t rowOffset);
// One airway strung after a revised fix on the AIRWAYS page (cdu_latrev.h): the airway, and the
// fixes it is flown from and to.
inline constexpr int kCduAirwayRowCapacity = 128;
struct CduAirwayRow {
  int32_t Airway;   // NAV_Airways index, -1 none
  int32_t ToFix;    // NAV_Records index, -1 none chosen
  int32_t FromFix;  // NAV_Records index, -1 none
};
inline constexpr CduAirwayRow kCduEmptyAirwayRow = {-1, -1, -1};

// The AIRWAYS rows of a CduAirwayRow list: " VIA" and the airway's name, "TO " and the TO
// fix's ident ("[   ]" while none is chosen); an entry without an airway shows " VIA" and
// "[   ]" with the right side empty; past the end all four texts are emptied.
void CDU_FillAirwayRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd,
                       intptr_t extra, int32_t rowOffset);

// The SELECT FILE page lists up to six names of 8-bit text, zero-terminated when shorter.
inline constexpr int kCduFileListRows = 6;
inline constexpr int kCduFileNameBytes = 256;
using CduFileName = char[kCduFileNameBytes];
// Left data row = '<' and the item's name from a CduFileName list in capitals, cut at its first
// '.' and to 22 characters; right data row emptied; past the end the left data row emptied.
void CDU_FormatFileRow(const void* list, int32_t i, int32_t pageId, int32_t first, int32_t pastEnd,
                       intptr_t extra, int32_t rowOffset);
