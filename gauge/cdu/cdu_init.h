// The pages that prepare a flight: A/C STATUS, INIT A and INIT B, with the texts several pages
// share (cruise level, cruise wind, fuel on board, the fuel-plan and weight lines) and the
// flight-plan loader that INIT A's company route and the maintenance pages use.
//
// Owns no shared words of its own: the INIT data are FMS words (fms.h), written through their
// setters; the plans change through the plan code (flightplan.h, fpln_edit.h, coroute.h); the
// texts go into the page records of CDU_PageTable (cdu_engine.h). CDU_SetCruiseAltitude and
// CDU_RefreshCruiseLevelTexts, declared with the page engine, are defined here.
#pragma once

#include <cstdint>
#include <string_view>

#include "cdu/cdu_engine.h"

// ---------------------------------------------------------------------------------------------
// Weights: kilograms inside, tonnes (or thousands of pounds) shown and typed
// ---------------------------------------------------------------------------------------------

// Kilograms per shown unit: 1000 for tonnes, 453.1 with the pound unit.
double CDU_WeightDivisor();
// A weight entry (tonnes, or thousands of pounds divided by 2.207) in whole kilograms, rounded
// on the typed digits; 1 read, 0 no number.
int32_t CDU_ReadWeightEntry(std::u16string_view text, int64_t* kilograms);

// ---------------------------------------------------------------------------------------------
// Pages
// ---------------------------------------------------------------------------------------------

void CDU_InitStatusPage();
void CDU_InitInitAPage();
void CDU_InitInitBPage();
int32_t CDU_EnterInitAPage();
int32_t CDU_InitAPageLsk(int32_t key, uint32_t mouseFlags);
int32_t CDU_EnterInitBPage();
int32_t CDU_InitBPageLsk(int32_t key, uint32_t mouseFlags);

// Rewrites INIT A's LAT and LONG texts from the initial position, with the slew glyphs on the
// coordinate the slew keys move.
void CDU_RefreshPositionTexts();
// Fuel on board (kg): the three tanks and the FUEL PRED correction, -1 while a tank is unknown;
// with a text, 13 blanks and "%.2f" of it in the shown unit.
int32_t CDU_FormatFobText(CduText* text);
// INIT B's fuel-plan lines (TRIP/TIME, RTE RSV/%, ALTN, FINAL/TIME, EXTRA/TIME, BLOCK); they
// also set FMS_ExtraFuel.
void CDU_FormatFuelPlanLines();
// INIT B's weight lines by the result of PERF_UpdateWeights, and the MAX FL and CG line.
void CDU_FormatWeightLines(int32_t weightResult);

// Entries INIT B and FUEL PREDICTION share; each reads CDU_Scratchpad and returns 1 when it
// stored the entry, 0 when it did not (with the message shown where one applies):
// RTE RSV/% (fuel or percentage; an unreadable part does nothing; a value outside 0-10.47 t or
// 0-100 % "ENTRY OUT OF RANGE"), FINAL/TIME (fuel or minutes, 0-999), TEMP/TROPO ("CLR" or a
// whole -70 to -20) and CRZ WIND (direction 0-359 and speed 0-199, both read and checked
// before either is stored).
int32_t CDU_TakeReserveEntry();
int32_t CDU_TakeFinalEntry();
int32_t CDU_TakeCruiseTempEntry();
int32_t CDU_TakeCruiseWindEntry();
// A cruise level typed on PROGRESS (5000-35999 ft, or a level 50-359; "FL" entries are levels
// already); kNoValue when refused.
int32_t CDU_ReadProgressCruiseLevel(std::u16string_view text);
// A fuel entry in whole kilograms: 1 within 0 and the block limit (10.47 t); 0 otherwise, with
// outOfRange set for a number outside it.
int32_t CDU_ReadFuelEntry(std::u16string_view text, int64_t* kilograms, int32_t* outOfRange);

// ---------------------------------------------------------------------------------------------
// Flight-plan files
// ---------------------------------------------------------------------------------------------

enum CduPlanFileKind : int32_t {
  CDU_PLAN_COMPANY_ROUTE = 0,  // Meridane\Flightplans\Jets\<name>
  CDU_PLAN_HOST = 1,           // the host's flight-plan folder
};
// Loads a flight-plan file into the plans: the old route's records lose their InPlan marks, the
// file is read, and on success the new route is set up as a new city pair is (INIT A, the
// position, the alternate's origin, the takeoff altitudes, preflight); the records of the
// primary plan then carry the marks again, on failure too. Shows "OPERATION FAILED" on
// failure; on success empties the scratchpad and enters `returnPage`. 1 loaded, 0 not.
int32_t CDU_LoadFlightPlanFile(int32_t kind, std::string_view fileName, int32_t returnPage);
