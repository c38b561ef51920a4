/*
 * The in-flight pages of the CDU: PROGRESS (18), DES FORECAST (29) and FUEL PREDICTION (32).
 *
 * PROGRESS is periodic and follows the aircraft: the speed mode and phase in its title, the
 * cruise level against the maximum and optimum levels (the vertical deviation from the profile
 * in cruise and descent), bearing and distance to a place the pilot chose, the FMS position with
 * a freeze-and-update function, the distance to the destination and the radio-navigation line.
 * Its keys set the cruise level, choose a place, update the FMS position onto a typed place (the
 * position bias of the FMS driver is moved so that the next position is the place) and preselect
 * the VOR frequencies the FMS autotune sends (FMS_VorPreselect, MHz x 100 rounded to the kHz:
 * 112.70 is 11270).
 *
 * DES FORECAST takes three descent wind levels and the wind at the destination; the levels are
 * kept highest first and FMS_DescentWindIndex tells the descent predictions which level applies
 * at each thousand feet (fms.h).
 *
 * FUEL PREDICTION, periodic too and the page INIT B gives way to while both engines run, shows
 * the fuel at the destination and alternate, the gross weight and fuel on board with its source,
 * and takes the INIT B entries in flight: gross weight, route and final reserve, fuel on board
 * (which sets the correction to the tank quantities in the air), temperature and wind.
 *
 * The texts are written into the page records with fixed buffers: the periodic re-entry
 * allocates nothing.
 */
#include "cdu/cdu_progress.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "cdu/cdu.h"
#include "cdu/cdu_engine.h"
#include "cdu/cdu_init.h"
#include "cdu/cdu_parse.h"
#include "core/fs.h"
#include "core/log.h"
#include "core/units.h"
#include "display/du.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/geodesy.h"
#include "fms/guidance.h"
#include "fms/leg_geometry.h"
#include "fms/navdb.h"
#include "fms/pred.h"
#include "guidance/ads.h"
#include "guidance/vor.h"
#include "systems/fuel.h"

// An empty press of L4 moves this from NONE to FROZEN, and a resolved place moves it to OFFERED,
// the one state in which R4 moves the position. A further empty press, a completed update or a
// page init brings it back to NONE.
int32_t CDU_PosUpdateState = CDU_POS_UPDATE_NONE;
// Valid while CDU_PosUpdateState is not NONE. A freeze writes just Lat and Lon, so the ident and
// other fields may still be those of an earlier place.
NavRecord CDU_PosUpdateRecord{};
// 1 while CDU_ProgressPlace holds a place to show. CLR resets this flag and leaves the record as
// it was, so test the flag before reading the record.
int32_t CDU_ProgressPlaceSet = 0;
NavRecord CDU_ProgressPlace{};

namespace {

// The record a DUPLICATE NAMES choice goes to, filled with the chosen candidate; false (logged)
// when there is no such record or candidate.
bool CopyChosenCandidate(int32_t row, const int32_t* candidates, const char* routine) {
  // The request is shared with other uses of the DUPLICATE NAMES page. Its Target counts here when
  // the use is a place; otherwise it is taken as null and nothing is written.
  NavRecord* target = CDU_DuplicateRequest.Use == CDU_DUPLICATE_PLACE ? CDU_DuplicateRequest.Target : nullptr;
  int32_t index = candidates != nullptr && row >= 0 && row < kCduCandidateCapacity ? candidates[row] : -1;
  if (target == nullptr || NAV_Records == nullptr || index < 0 || index >= NAV_RecordCapacity) {
    LOG_Printf("CDU: %s: row %d names no record, nothing chosen", routine, row);
    return false;
  }
  *target = NAV_Records[index];
  // The record is copied, not referenced, so the page keeps its place without holding an index
  // into the database.
  return true;
}

}  // namespace

// Finishes what PositionUpdateKey started. With several records of one ident CDU_ResolvePlaceEntry
// returns 0 and the key ends there; the choice then fills CDU_PosUpdateRecord through the
// request's Target, and this routine makes the offer.
void CDU_ProgUpdateChosen(int32_t row, const int32_t* candidates) {
  if (!CopyChosenCandidate(row, candidates, "position update")) return;
  CDU_PosUpdateState = CDU_POS_UPDATE_OFFERED;
  CDU_GotoPage(CDU_DuplicateRequest.ReturnPage);
}

// The same second half for PlaceKey: the flag is set after the copy succeeds, so a refused choice
// does not turn on the display of a place.
void CDU_ProgNavaidChosen(int32_t row, const int32_t* candidates) {
  if (!CopyChosenCandidate(row, candidates, "bearing/distance place")) return;
  CDU_ProgressPlaceSet = 1;
  CDU_GotoPage(CDU_DuplicateRequest.ReturnPage);
}

namespace {

// ---------------------------------------------------------------------------------------------
// Constants and helpers
// ---------------------------------------------------------------------------------------------

// VDEV: rounded toward zero to 50 ft, within +-9999.
constexpr int32_t kVdevStepFt = 50;
constexpr int32_t kVdevLimitFt = 9999;
constexpr int32_t kFirstDescentPhase = 40;
constexpr int32_t kLastDescentPhase = 79;
constexpr const char* kNoPositionText = "----.--/-----.--";  // as INIT A shows a position not entered
// VOR preselection: kHz from 108.000 to 117.999 MHz on the 50 kHz raster.
constexpr int64_t kVorLowKhz = 108000;
constexpr int64_t kVorHighKhz = 117999;
constexpr int64_t kVorRasterKhz = 50;
constexpr int64_t kKhzPerWord = 10;  // the word is MHz x 100
// Navaid record types a preselection by ident takes: VOR/DME to type 5.
constexpr int32_t kFirstVorType = 1;
constexpr int32_t kLastVorType = 5;
// Put stops before the last unit, so it writes at most 23 cells (0 to 22) and drops the rest of a
// longer text.
constexpr int kNavLineUnits = 24;
constexpr int kNavWordAt = 10;
constexpr int kPositionModeAt = 10;
constexpr int kVor2IdentAt = 16;
// DES FORECAST entries.
constexpr int32_t kMaxForecastLevel = 350;
// A typed altitude up to kMaxForecastLevel is a flight level and is multiplied by this; a larger
// one is already feet.
constexpr int32_t kFeetPerLevel = 100;
constexpr int32_t kMaxForecastSpeed = 250;
// Fuel prediction entries, kg.
constexpr int64_t kMinGrossKg = 24249;
constexpr int64_t kMaxGrossKg = 44450;
// Read by OnGround, which takes a nonzero value as on the ground.
constexpr int32_t kTokenOnGround = 60;
constexpr int32_t kDestinationTimeAt = 11;
// An ETA word is hours x 256 + minutes, so hours and minutes come out by division and remainder.
constexpr int32_t kEtaHourFactor = 256;

// Writes a wide text into a line buffer from `at`, within the line.
int Put(char16_t* line, int at, const char16_t* text) {
  while (at < kNavLineUnits - 1 && *text != 0) line[at++] = *text++;
  return at;
}
int Put(char16_t* line, int at, const char* text) {
  while (at < kNavLineUnits - 1 && *text != 0) line[at++] = static_cast<char16_t>(*text++);
  return at;
}

// A missing variable reads as airborne, and FuelOnBoardKey then sets the fuel correction.
bool OnGround() {
  HostVarRecord* record = FS_HostVar(kTokenOnGround);
  return record != nullptr && FS_RefreshVar(record)->value != 0.0;
}

// Sums in 64 bits and caps at INT32_MAX, so large quantities cannot wrap. A negative tank counts
// as empty and does not reduce the others.
int32_t TankSum() {
  int64_t sum = 0;
  for (int32_t tank : FUEL_TankQuantity) sum += std::max(tank, 0);
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

// Weights are held in kg here; dividing at the moment of display keeps the stored values free of
// the display unit and its rounding.
double Shown(double kilograms) { return kilograms / CDU_WeightDivisor(); }

// Turns a record index into a pointer, or null for an index FPLN_ValidRecord refuses. Callers test
// the pointer before they read the ident.
const NavRecord* Record(int32_t nav) { return FPLN_ValidRecord(nav) ? &NAV_Records[nav] : nullptr; }

// ---------------------------------------------------------------------------------------------
// PROGRESS
// ---------------------------------------------------------------------------------------------

constexpr const char* kSpeedModeTexts[] = {"       ECON ", "       MIN FUEL ", "       MIN TIME ", "       MAX ",
                                           "       SPD ",  "       IMM ",      "       IMM ",      "       DECEL "};

// Builds the title in two layers: the mode and phase in the large text, the flight number in the
// small text over the same line.
void ProgressTitle(CduPage& page) {
  const char* phase = FMS_FlightPhase <= FMS_PHASE_CLIMB ? "CLB" : FMS_FlightPhase == FMS_PHASE_CRUISE ? "CRZ" : "DES";
  // The clamp keeps an unexpected mode inside the table: a negative one reads as ECON, one above 7
  // as DECEL.
  int mode = std::clamp(FMS_SpeedMode, 0, static_cast<int32_t>(std::size(kSpeedModeTexts)) - 1);
  const char* text = kSpeedModeTexts[mode];
  constexpr int kMaxMode = 3;
  if (mode == kMaxMode && FMS_FlightPhase == FMS_PHASE_CRUISE) text = "       MAX END ";
  CDU_FormatText(page.Title, "%s%s", text, phase);
  // The flight number ends on the last cell of the 23.
  if (CDU_FlightNumber[0] == u'~' || CDU_FlightNumber[0] == u'\0') {
    CDU_SetText(page.TitleSmall, u"");
  } else {
    char16_t small[kCduTextUnits];
    std::fill(small, small + kCduTextUnits, u' ');
    int length = CDU_TextLength(CDU_FlightNumber);
    // Right-justifies the number: with 23 cells a six-character number starts at cell 17. One
    // longer than the line starts at 0 and is cut by the copy below.
    int at = std::max(kCduTextMax - length, 0);
    std::copy_n(CDU_FlightNumber, std::min(length, kCduTextMax), small + at);
    small[kCduTextMax] = 0;
    CDU_SetText(page.TitleSmall, std::u16string_view(small, kCduTextMax));
  }
}

// R1 has two uses. Between the descent phases it shows the deviation, provided a profile altitude
// exists; in other phases, or without a profile, it shows the optimum level.
void CruiseOrDeviationLine(CduPage& page) {
  bool descent = FMS_FlightPhase >= kFirstDescentPhase && FMS_FlightPhase <= kLastDescentPhase;
  if (descent && VNAV_ProfileAltitude != kNoValue) {
    // Integer division drops the remainder toward zero: 130 ft below the profile gives -130 / 50 =
    // -2, shown as -100, and 30 ft either way shows as zero. A positive value means above the
    // profile.
    int32_t deviation = (ADS_AirData[0].Altitude - VNAV_ProfileAltitude) / kVdevStepFt * kVdevStepFt;
    CDU_SetText(page.Label[kCduR1], u"VDEV");
    CDU_FormatText(page.Data[kCduR1], "      %+4d", std::clamp(deviation, -kVdevLimitFt, kVdevLimitFt));
    return;
  }
  // The label is written again on every pass because an earlier descent pass may have left VDEV
  // there.
  CDU_SetText(page.Label[kCduR1], u"OPT");
  CDU_RefreshCruiseLevelTexts();
}

// " M113.90", " A113.90" or " R113.90" of a VOR receiver.
int ReceiverText(char16_t* line, int at, int receiver) {
  // Autotune 0 means the pilot tuned the receiver, so its BCD frequency is shown with M. Otherwise
  // the FMS frequency is shown, with R when a preselection is in force and A when the FMS chose
  // it.
  const NavReceiver& vor = VOR_Receivers[static_cast<size_t>(receiver)];
  if (vor.Autotune == 0) {
    char16_t frequency[8] = {};
    VOR_FormatBcdFrequency(frequency, vor.SelectedFreq);
    at = Put(line, at, " M");
    return Put(line, at, frequency);
  }
  char text[16];
  // The word is MHz x 100, so 11390 prints as 113.90. A preselection of 0 means none, which is why
  // the test is for a value above zero.
  std::snprintf(text, sizeof text, "%s%6.2f", FMS_VorPreselect[receiver] > 0 ? " R" : " A",
                VOR_AutotuneFrequencies[static_cast<size_t>(receiver)] / 100.0);
  return Put(line, at, text);
}

// The station and DME idents of a VOR receiver: " IDT-DME" or "   -".
int StationText(char16_t* line, int at, int receiver, bool leadingBlank) {
  // The station and the DME are tested separately, so a receiver with a DME but no station shows
  // the dash followed by the DME ident. The return value is the cell after the last one written.
  const NavReceiver& vor = VOR_Receivers[static_cast<size_t>(receiver)];
  if (vor.StationIndex >= 0) {
    if (leadingBlank) at = Put(line, at, " ");
    at = Put(line, at, vor.Ident);
    at = Put(line, at, "-");
  } else {
    at = Put(line, at, "   -");
  }
  if (vor.DmeIndex >= 0) at = Put(line, at, vor.DmeIdent);
  return at;
}

void NavigationLine(CduPage& page) {
  char16_t line[kNavLineUnits];
  std::fill(line, line + kNavLineUnits, u' ');
  ReceiverText(line, 0, 0);
  Put(line, kNavWordAt, "NAV");
  // The length is fixed at 13 cells: a receiver text such as \" M113.90\" takes 8, two blanks
  // follow, and NAV fills cells 10 to 12.
  CDU_SetText(page.Label[kCduL6], std::u16string_view(line, kNavWordAt + 3));

  std::fill(line, line + kNavLineUnits, u' ');
  int end = ReceiverText(line, 0, 1);
  CDU_SetText(page.Label[kCduR6], std::u16string_view(line, static_cast<size_t>(end)));

  constexpr const char* kModes[] = {"NONE", " R ", " I ", "R/I-L", "R/I"};
  std::fill(line, line + kNavLineUnits, u' ');
  StationText(line, 0, 0, true);
  // Long idents of the first receiver can run past cell 10. Blanking from there cuts them, so no
  // stray letters show around a shorter mode text.
  std::fill(line + kPositionModeAt, line + kNavLineUnits, u' ');
  // A mode outside the table shows NONE instead of reading past its end.
  int mode = FMS_PositionMode >= 0 && FMS_PositionMode < static_cast<int32_t>(std::size(kModes)) ? FMS_PositionMode : 0;
  Put(line, kPositionModeAt, kModes[mode]);
  std::fill(line + kVor2IdentAt, line + kNavLineUnits, u' ');
  // The second receiver starts at cell 16 and ends where its idents end, at cell 22 at the latest.
  // The mode text, at most five cells from cell 10, stays clear of it.
  end = StationText(line, kVor2IdentAt, 1, false);
  CDU_SetText(page.Data[kCduL6], std::u16string_view(line, static_cast<size_t>(end)));
}

void PositionLine(CduPage& page) {
  char16_t lat[kCduPositionTextUnits];
  char16_t lon[kCduPositionTextUnits];
  // True for both FROZEN and OFFERED: the line shows the held position in the first and the typed
  // place in the second, while NAV_FmsLat and NAV_FmsLon may go on changing underneath.
  bool frozen = CDU_PosUpdateState != CDU_POS_UPDATE_NONE;
  CDU_FormatLatitude(lat, frozen ? CDU_PosUpdateRecord.Lat : NAV_FmsLat);
  CDU_FormatLongitude(lon, frozen ? CDU_PosUpdateRecord.Lon : NAV_FmsLon);
  char16_t line[kNavLineUnits] = {};
  int at = 0;
  // Dashes replace the live position when there is none. A held position or an offered place is
  // shown even then, since it does not depend on the current mode.
  if (!frozen && FMS_PositionMode == FMS_POSITION_NONE) {
    at = Put(line, at, kNoPositionText);  // no FMS position to show
  } else {
    at = Put(line, at, lat);
    at = Put(line, at, "/");
    at = Put(line, at, lon);
  }
  CDU_SetText(page.Data[kCduL4], std::u16string_view(line, static_cast<size_t>(at)));
  CDU_SetText(page.Label[kCduL4], frozen ? u"   POS FROZEN" : u"");
  CDU_SetText(page.Data[kCduR4], CDU_PosUpdateState == CDU_POS_UPDATE_OFFERED ? u"UPDATE*" : u"");
}

void BearingDistanceLine(CduPage& page) {
  // Without a place, or with a position mode below IRS, there is nothing to measure from or to.
  // The small text is cleared too, because the dashed line carries its own TO and an earlier pass
  // may have left one.
  if (CDU_ProgressPlaceSet != 1 || FMS_PositionMode < FMS_POSITION_IRS) {
    CDU_SetText(page.Data[kCduL3], u"      ---\u00B0/---- TO");
    CDU_SetText(page.Data[kCduR3], u"[    ]");
    CDU_SetText(page.DataSmall[kCduL3], u"");
    return;
  }
  float distance = 0.0f;
  float bearing = 0.0f;
  GEO_DistanceBearing(NAV_FmsLat, NAV_FmsLon, CDU_ProgressPlace.Lat, CDU_ProgressPlace.Lon, distance, bearing,
                      CDU_ProgressPlace.MagVar);
  // A result that is not finite would print as text such as nan, so both values are shown as zero.
  if (!std::isfinite(distance) || !std::isfinite(bearing)) distance = bearing = 0.0f;
  // The degree sign is the byte 0xB0 because this format is a narrow string. The slash after it
  // ends the hex escape; a hex digit placed there would be read as part of the escape.
  CDU_FormatText(page.Data[kCduL3], "      %03.0f\xB0/%4.0f", bearing, std::min(distance, 9999.0f));
  // "TO" in cells 16 and 17, as without a place, leaving cells 18 to 23 to a six-character ident.
  CDU_SetText(page.DataSmall[kCduL3], u"                TO");
  CDU_SetText(page.Data[kCduR3], std::u16string_view(CDU_ProgressPlace.Ident,
                                                  std::char_traits<char16_t>::length(CDU_ProgressPlace.Ident)));
}

void DestinationLine(CduPage& page) {
  const FlightPlan& primary = FPLN_Primary;
  CDU_SetText(page.DataSmall[kCduL5], u"     TO");
  // A plan needs two legs for a distance between them; with fewer, dashes are shown and the leg
  // array is not read.
  if (primary.LegCount < 2) {
    CDU_SetText(page.Data[kCduL5], u"----    DEST");
    return;
  }
  // Keeps the index inside the plan when the active leg is negative or past the last leg.
  int32_t active = std::clamp(primary.ActiveLeg, 0, primary.LegCount - 1);
  // What lies beyond the active leg plus the distance still to fly on it, the latter held in
  // tenths. With a total of 400, 150 at the active leg and a Dme10 of 123, the result is 400 - 150
  // + 12.3 = 262.3, shown as 262.
  double toGo = primary.TotalDistance - primary.Legs[active].CumDistance +
                VOR_Receivers[kLnavActiveLeg].Dme10 / 10.0;
  if (!std::isfinite(toGo)) toGo = 0.0;
  CDU_FormatText(page.Data[kCduL5], "%-4.0f    DEST", std::clamp(toGo, -999.0, 9999.0));
}

// The VOR preselection of a receiver's word.
void PreselectKey(int receiver) {
  // Takes three kinds of entry in this order: CLR, a frequency, and an ident for whatever does not
  // read as a number. CLR must come first or it would be looked up as an ident.
  if (CDU_ScratchpadText().empty()) return;
  if (CDU_ScratchpadText() == u"CLR") {
    // 0 is the word for no preselection, and ReceiverText stops showing R for it.
    FMS_SetVorPreselect(receiver, 0);
    CDU_AcceptEntry(CDU_PAGE_PROG);
    return;
  }
  int64_t khz = 0;
  // Reading thousandths of a MHz gives whole kHz, so the range and raster tests below work on
  // integers: 112.7 becomes 112700.
  if (CDU_ReadThousandths(CDU_ScratchpadText(), &khz) == 0) {
    // An ident: the nearest VOR-class record of that ident.
    char16_t ident[kNavIdentUnits] = {};
    if (CDU_ScratchpadText().size() < kNavIdentUnits) std::copy(CDU_ScratchpadText().begin(), CDU_ScratchpadText().end(), ident);
    int32_t found[kCduCandidateCapacity];
    int count = CDU_ScratchpadText().size() < kNavIdentUnits ? NAV_FindIdent(found, ident) : 0;
    // Sorting by distance before the type test makes the first VOR-class hit the nearest one.
    // Records of another type with the same ident are passed over, even when they are closer.
    GEO_SortByDistance(found, count, static_cast<float>(NAV_FmsLat), static_cast<float>(NAV_FmsLon));
    for (int i = 0; i < count; ++i) {
      const NavRecord* record = Record(found[i]);
      if (record != nullptr && record->Type >= kFirstVorType && record->Type <= kLastVorType) {
        FMS_SetVorPreselect(receiver, record->Data[NAV_DATA_FREQUENCY]);
        break;
      }
    }
    CDU_ClearScratchpad();
    CDU_Redraw = 1;
    return;
  }
  // 112.70 gives 112700, a multiple of 50, and passes; 112.72 gives 112720 with a remainder of 20
  // and is refused. Together with the raster the upper limit makes 117.95 the highest frequency
  // accepted. A refused entry stays in the scratchpad.
  if (khz < kVorLowKhz || khz > kVorHighKhz || khz % kVorRasterKhz != 0) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  // A multiple of 50 kHz divides by 10 without remainder, so no part of the frequency is lost.
  FMS_SetVorPreselect(receiver, static_cast<int32_t>(khz / kKhzPerWord));
  CDU_AcceptEntry(CDU_PAGE_PROG);
}

void ProgressCruiseKey() {
  if (CDU_ScratchpadText().empty()) return;
  int32_t altitude = CDU_ReadProgressCruiseLevel(CDU_ScratchpadText());
  if (altitude == kNoValue) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
  } else {
    // The level is stored before the texts are refreshed and the plans recomputed, since both must
    // work from the new value.
    CDU_SetCruiseAltitude(&FPLN_Primary, altitude);
    CDU_RefreshCruiseLevelTexts();
    CDU_Redraw = 1;
    CDU_ClearScratchpad();
  }
  FPLN_RecomputeAll();
  if (altitude != kNoValue) CDU_GotoPage(CDU_PAGE_PROG);
}

void PositionUpdateKey() {
  // With an empty scratchpad the key is a toggle: it freezes the present position, or drops a
  // frozen or offered one without touching the position bias.
  if (CDU_ScratchpadText().empty()) {
    if (CDU_PosUpdateState == CDU_POS_UPDATE_NONE) {
      CDU_PosUpdateState = CDU_POS_UPDATE_FROZEN;
      CDU_PosUpdateRecord.Lat = NAV_FmsLat;
      CDU_PosUpdateRecord.Lon = NAV_FmsLon;
    } else {
      CDU_PosUpdateState = CDU_POS_UPDATE_NONE;
    }
    CDU_Redraw = 1;
    CDU_GotoPage(CDU_PAGE_PROG);
    return;
  }
  // A result of 1 means the place is already in the record. On 0 it was refused or awaits a choice
  // among duplicates, and CDU_ProgUpdateChosen makes the offer in the second case.
  if (CDU_ResolvePlaceEntry(&CDU_PosUpdateRecord, CDU_ScratchpadText(), 0, CDU_ProgUpdateChosen) == 1) {
    CDU_PosUpdateState = CDU_POS_UPDATE_OFFERED;
    CDU_AcceptEntry(CDU_PAGE_PROG);
  }
}

// A longitude difference (micro-degrees) folded into [-180, 180) degrees.
int32_t WrapLongitude(int64_t lon) {
  // Longitudes on both sides of the date line differ by nearly a full turn. From -179.5 to 179.5
  // the raw difference is 359000000; one turn less gives -1000000, the short way of one degree.
  // Exactly 180 degrees becomes -180.
  constexpr int64_t kHalfTurn = 180000000;
  constexpr int64_t kTurn = 2 * kHalfTurn;
  while (lon >= kHalfTurn) lon -= kTurn;
  while (lon < -kHalfTurn) lon += kTurn;
  return static_cast<int32_t>(lon);
}

// The FMS position onto the typed place: the bias is moved so that the next position computed
// (the inertial average plus the bias) is the place.
void UpdatePositionKey() {
  if (CDU_PosUpdateState != CDU_POS_UPDATE_OFFERED) return;
  // Taking the present bias off the FMS position leaves the inertial average. With a latitude of
  // 50.10 and a bias of 0.02 this is 50.08; for a place at 50.13 the new bias becomes 0.05. The
  // live position is used, not the one frozen earlier, so the aircraft's movement since the freeze
  // does not enter the bias.
  int64_t inertialLat = static_cast<int64_t>(NAV_FmsLat) - FMS_PositionBiasLat;
  // Longitude is folded here and again for the new bias, as either subtraction can cross the date
  // line. Latitude has no such seam.
  int32_t inertialLon = WrapLongitude(static_cast<int64_t>(NAV_FmsLon) - FMS_PositionBiasLon);
  FMS_SetPositionBias(static_cast<int32_t>(CDU_PosUpdateRecord.Lat - inertialLat),
                      WrapLongitude(static_cast<int64_t>(CDU_PosUpdateRecord.Lon) - inertialLon));
  CDU_PosUpdateState = CDU_POS_UPDATE_NONE;
  CDU_AcceptEntry(CDU_PAGE_PROG);
}

void PlaceKey() {
  if (CDU_ScratchpadText().empty()) return;
  // Tested before the position mode, so a place can be removed even when there is no position to
  // measure from.
  if (CDU_ScratchpadText() == u"CLR") {
    CDU_ProgressPlaceSet = 0;
    CDU_AcceptEntry(CDU_PAGE_PROG);
    return;
  }
  if (FMS_PositionMode < FMS_POSITION_IRS) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  // The record is filled in place, so nothing needs copying on 1. For duplicate idents
  // CDU_ProgNavaidChosen sets the flag after the choice.
  if (CDU_ResolvePlaceEntry(&CDU_ProgressPlace, CDU_ScratchpadText(), 0, CDU_ProgNavaidChosen) == 1) {
    CDU_ProgressPlaceSet = 1;
    CDU_AcceptEntry(CDU_PAGE_PROG);
  }
}

// ---------------------------------------------------------------------------------------------
// DES FORECAST
// ---------------------------------------------------------------------------------------------

void WindText(CduText& out, const char16_t* head, const int32_t* entry) {
  char16_t text[kCduTextUnits] = {};
  int at = 0;
  while (at < kCduTextMax - 1 && head[at] != 0) {
    text[at] = head[at];
    ++at;
  }
  CduText wind{};
  if (entry[1] == kNoValue) {
    CDU_SetText(wind, u"/[  ]\u00B0/[  ]");
  } else {
    CDU_FormatText(wind, "/%03d\xB0/%03d", entry[1], entry[2]);
  }
  // Stops at the line's last cell, so a long head shortens the wind and does not overrun the
  // buffer.
  for (int i = 0; wind[i] != 0 && at < kCduTextMax; ++i) text[at++] = wind[i];
  CDU_SetText(out, std::u16string_view(text, static_cast<size_t>(at)));
}

void ForecastKey(int entry) {
  CduText left{};
  CduText right{};
  // The split result has bit 1 for a left part and bit 2 for a right part, so 3 means both are
  // there. A forecast needs at least direction/speed.
  if (CDU_SplitSlashEntry(left, right, CDU_ScratchpadText()) != 3) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  CduText direction{};
  CduText speed{};
  // Splitting the right part again tells the two forms apart. \"310/270/45\" leaves \"270/45\",
  // which splits into both parts: level, direction, speed. \"270/45\" leaves \"45\", which gives a
  // left part alone: direction and speed.
  int32_t second = CDU_SplitSlashEntry(direction, speed, CDU_TextView(right));
  if ((second & 1) == 0) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  bool threeParts = (second & 2) != 0;
  // A direction/speed on a level row needs the level the row already has.
  if (!threeParts && entry != FMS_DESCENT_WIND_LEVELS && FMS_DescentWindLevels[entry][0] == kNoValue) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  int32_t altitude = kNoValue;
  if (threeParts) {
    altitude = CDU_ParseAltitudeEntry(CDU_TextView(left));
    // 310 becomes 31000 ft, while 5000 is above the limit and stays 5000 ft.
    if (altitude != kNoValue && altitude <= kMaxForecastLevel) altitude *= kFeetPerLevel;
  } else {
    // In the two-part form the second split put the speed into direction, so both texts are
    // replaced from the first split.
    std::memcpy(direction, left, sizeof direction);  // direction/speed
    std::memcpy(speed, right, sizeof speed);
  }
  // More parts than three, or a typo after a number ("5/5/5/5", "270/5O"), is no wind.
  double ignored = 0.0;
  // A negative result marks a number with something unreadable after it. This is tested before the
  // ranges so that a typing error gets the format message and not the range message.
  if (CDU_ReadNumberField(CDU_TextView(direction), &ignored) < 0 || CDU_ReadNumberField(CDU_TextView(speed), &ignored) < 0) {
    CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);
    return;
  }
  int32_t degrees = 0;
  int32_t knots = 0;
  // An altitude counts only in the three-part form. The speed may be 0 to 250 knots, both ends
  // included.
  bool good = (!threeParts || altitude != kNoValue) && CDU_ParseCourseEntry(CDU_TextView(direction), &degrees) != 0 &&
              CDU_ReadWholeNumber(CDU_TextView(speed), &knots) != 0 && knots >= 0 && knots <= kMaxForecastSpeed;
  if (!good) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  const int32_t* stored = FMS_DescentWindLevels[entry];
  // The destination row keeps its fixed altitude whatever was typed. A level row takes the typed
  // altitude, or keeps its stored one when just the wind was given.
  int32_t keptAltitude = entry == FMS_DESCENT_WIND_LEVELS ? FMS_DESTINATION_WIND_ALTITUDE
                         : threeParts                       ? altitude
                                                            : stored[0];
  FMS_SetDescentWind(entry, keptAltitude, degrees, knots);
  // Restores the highest-first order that the descent predictions rely on, so a new level may show
  // on another row than the one it was typed into. It must come before the recomputations below.
  FMS_SortDescentWinds();
  CDU_ClearScratchpad();
  CDU_GotoPage(CDU_PAGE_DESCENT_FORECAST);
  FPLN_Recompute(&FPLN_Primary);
  PERF_UpdateAlternatePredictions();
  FPLN_Recompute(&FPLN_Alternate);
  ND_InvalidateRoute();
}

// ---------------------------------------------------------------------------------------------
// FUEL PREDICTION
// ---------------------------------------------------------------------------------------------

void DestinationFuelLine(CduPage& page) {
  const FlightPlan& primary = FPLN_Primary;
  if (primary.LegCount < 2) {
    CDU_SetText(page.Data[kCduL1], u"NONE");
    CDU_SetText(page.Data[kCduR1], u"--.-");
    return;
  }
  // The destination is the last leg, with the count capped so that the index stays inside the leg
  // array.
  const FlightPlanLeg& last = primary.Legs[std::min(primary.LegCount, FPLN_MAX_LEGS) - 1];
  const NavRecord* destination = Record(primary.Destination);
  char16_t line[kNavLineUnits];
  std::fill(line, line + kNavLineUnits, u' ');
  if (destination != nullptr) Put(line, 0, destination->Ident);
  // Before the initial climb the leg's predicted time is shown; from then on its ETA, turned from
  // the packed word into hhmm digits: 14:35 is 14 x 256 + 35 = 3619, and 14 x 100 + 35 gives 1435.
  // A negative time means none and shows dashes.
  int32_t time = FMS_FlightPhase < FMS_PHASE_INITIAL_CLIMB
                     ? last.PredTime
                     : (last.Eta < 0 ? -1 : last.Eta / kEtaHourFactor * 100 + last.Eta % kEtaHourFactor);
  char text[16];
  if (time < 0) {
    std::snprintf(text, sizeof text, "----");
  } else {
    std::snprintf(text, sizeof text, "%4d", std::min(time, 9999));
  }
  int end = Put(line, kDestinationTimeAt, text);
  CDU_SetText(page.Data[kCduL1], std::u16string_view(line, static_cast<size_t>(end)));
  CDU_FormatText(page.Data[kCduR1], "%4.1f", Shown(last.Efob));
}

void AlternateFuelLine(CduPage& page) {
  const FlightPlan& alternate = FPLN_Alternate;
  const FlightPlan& primary = FPLN_Primary;
  if (alternate.LegCount < 2 || primary.LegCount < 2) {
    CDU_SetText(page.Data[kCduL2], u"NONE");
    CDU_SetText(page.Data[kCduR2], u"--.-");
    return;
  }
  const NavRecord* destination = Record(alternate.Destination);
  CDU_SetText(page.Data[kCduL2], destination != nullptr ? destination->Ident : u"");
  const FlightPlanLeg& last = primary.Legs[std::min(primary.LegCount, FPLN_MAX_LEGS) - 1];
  // Fuel at the alternate is the fuel left at the destination less the alternate trip: 5200 kg -
  // 1400 kg = 3800 kg. This is why both plans need their two legs.
  CDU_FormatText(page.Data[kCduR2], "%4.1f", Shown(static_cast<double>(last.Efob) - alternate.TripFuel));
}

void WeightAndFobLine(CduPage& page, int32_t fob) {
  if (FMS_CurrentWeight <= 0) {
    CDU_SetText(page.Data[kCduL3], u"--.-");
  } else {
    CDU_FormatText(page.Data[kCduL3], "%4.1f", Shown(FMS_CurrentWeight));
  }
  constexpr const char* kSources[] = {"FF+FQ", "FF", "FQ"};
  // Keeps an unexpected source inside the table. The source is shown even when the quantity is
  // unknown (negative) and appears as dashes.
  int source = std::clamp(FMS_FobSource, 0, 2);
  if (fob < 0) {
    CDU_FormatText(page.Data[kCduR3], "--.-/%s", kSources[source]);
  } else {
    CDU_FormatText(page.Data[kCduR3], "%5.2f/%s", Shown(fob), kSources[source]);
  }
}

// Copies the large and small texts but not the label, as this page has labels of its own for the
// rows it borrows.
void CopyRow(CduPage& to, int toRow, const CduPage& from, int fromRow) {
  std::memcpy(to.Data[toRow], from.Data[fromRow], sizeof(CduText));
  std::memcpy(to.DataSmall[toRow], from.DataSmall[fromRow], sizeof(CduText));
}

// After a fuel or weight entry in flight: the weights again, the plans, the lines, the page.
void AfterFuelEntry() {
  // The weights come first because the plans and weight lines are built after them from the
  // result. The entry is already stored at this point: on a limit result the message appears and
  // the scratchpad keeps the text.
  int32_t result = PERF_UpdateWeights();
  FPLN_RecomputeAll();
  CDU_FormatFuelPlanLines();
  CDU_FormatWeightLines(result);
  if (result == PERF_WEIGHTS_LIMIT) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
  } else {
    CDU_ClearScratchpad();
  }
  CDU_Redraw = 1;
  CDU_GotoPage(CDU_PAGE_FUEL_PRED);
}

void GrossWeightKey() {
  int64_t kg = 0;
  if (CDU_ReadWeightEntry(CDU_ScratchpadText(), &kg) == 0) return;
  // The limits are in kg and both are accepted. Nothing has been stored yet, so a refused weight
  // leaves the earlier values as they were.
  if (kg < kMinGrossKg || kg > kMaxGrossKg) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  int32_t weight = static_cast<int32_t>(kg);
  FMS_SetCurrentWeight(weight);
  // A typed gross weight replaces the weights known so far: the block fuel is taken from the
  // tanks, and -1 marks the zero fuel weight as unknown, the state FuelOnBoardKey tests for with
  // >= 0.
  FMS_SetWeights(TankSum(), -1, weight);
  FMS_SetTaxiFuel(0);
  // The zero fuel weight entered before no longer belongs to the new gross weight, so it stops
  // counting as entered.
  FMS_SetZfwEntered(0);
  AfterFuelEntry();
}

void FuelOnBoardKey() {
  CduText left{};
  CduText right{};
  // CLR is handled as if \"/FF+FQ\" had been typed: a right part alone, naming the default source.
  // A fuel quantity and a source in one entry (3) are refused.
  int32_t parts = CDU_ScratchpadText() == u"CLR" ? 2 : CDU_SplitSlashEntry(left, right, CDU_ScratchpadText());
  if (CDU_ScratchpadText() == u"CLR") CDU_SetText(right, u"FF+FQ");
  if (parts == 3) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  if (parts == 2) {
    std::u16string_view source = CDU_TextView(right);
    if (source == u"FF") {
      // FF leaves the fuel correction in force, while a change to FQ or FF+FQ sets it to zero and
      // so drops an earlier pilot correction.
      FMS_SetFobSource(FMS_FOB_FF);
    } else if (source == u"FQ" || source == u"FF+FQ") {
      FMS_SetFobSource(source == u"FQ" ? FMS_FOB_FQ : FMS_FOB_FF_FQ);
      FMS_SetFuelCorrection(0);
    } else {
      CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
      return;
    }
    AfterFuelEntry();
    return;
  }
  int64_t kg = 0;
  int32_t outOfRange = 0;
  // A return of 0 leaves everything unchanged, and the flag tells whether the range message is
  // due.
  if (CDU_ReadFuelEntry(CDU_TextView(left), &kg, &outOfRange) == 0) {
    if (outOfRange != 0) CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  int32_t block = static_cast<int32_t>(kg);
  FMS_SetWeights(block, FMS_ZeroFuelWeight, FMS_GrossWeight);
  int32_t tanks = TankSum();
  // In the air the correction is what the entry differs from the tanks: 9500 kg entered with 9200
  // kg in the tanks gives 300. On the ground the existing correction stays and is the one used
  // below.
  if (!OnGround()) FMS_SetFuelCorrection(block - tanks);
  int32_t correction = FMS_FuelCorrection;
  if (FMS_ZeroFuelWeight >= 0) {
    // With a known zero fuel weight the current weight follows: 9200 + 30000 + 300 = 39500 kg,
    // which in the air is the entered fuel plus the zero fuel weight.
    FMS_SetCurrentWeight(tanks + FMS_ZeroFuelWeight + correction);
  } else if (FMS_CurrentWeight >= 0) {
    // The same sum solved the other way, when the current weight is known but the zero fuel weight
    // is not: 39500 - 9200 - 300 = 30000 kg.
    FMS_SetWeights(FMS_BlockFuel, FMS_CurrentWeight - tanks - correction, FMS_GrossWeight);
  }
  // INIT B shows the block fuel too, so its field is rewritten here to agree with the entry.
  CDU_FormatText(CDU_Page(CDU_AIRCRAFT_INIT_PAGE_B).Data[kCduR1], "%.1f", Shown(block));
  AfterFuelEntry();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Templates
// ---------------------------------------------------------------------------------------------

void CDU_InitProgressPage() {
  CduPage& page = CDU_Page(CDU_PAGE_PROG);
  const char16_t* labels[] = {u" CRZ      MAX", u" OFST            FUEL", u"      BRG /DIST", u"", u"DIST             DES", u""};
  // The refresh rewrites some of these lines on each pass. Fixed prompts such as PRED> and
  // FORECAST> are set here alone and stay as they are.
  const char16_t* data[] = {u"---       ---", u"*[ ]", u"", u"----.--/-----.--", u"", u"---"};
  const char16_t* rightData[] = {u"---", u"PRED>", u"", u"", u"FORECAST>", u""};
  for (int row = 0; row < kCduRowsPerSide; ++row) {
    CDU_SetText(page.Label[row], labels[row]);
    CDU_SetText(page.Data[row], data[row]);
    CDU_SetText(page.Data[row + kCduRowsPerSide], rightData[row]);
  }
  CDU_SetText(page.Label[kCduR1], u"OPT");
  page.OnEnter = CDU_RefreshProgressPage;
  page.OnLsk = CDU_ProgressPageLsk;
  // A freeze, an offer or a chosen place does not survive a new init; the records themselves need
  // no clearing because these states guard them.
  CDU_PosUpdateState = CDU_POS_UPDATE_NONE;
  CDU_ProgressPlaceSet = 0;
}

void CDU_InitDesForecastPage() {
  CduPage& page = CDU_Page(CDU_PAGE_DESCENT_FORECAST);
  CDU_SetText(page.Label[kCduL2], u" ALT  /    WIND");
  for (int row : {kCduL2, kCduL3, kCduL4}) CDU_SetText(page.Data[row], u"[   ]/[  ]\u00B0/[  ]");
  CDU_SetText(page.Data[kCduL5], u"----/[  ]\u00B0/[  ]");
  page.OnEnter = CDU_RefreshDesForecastPage;
  page.OnLsk = CDU_DesForecastPageLsk;
}

void CDU_InitFuelPredPage() {
  CduPage& page = CDU_Page(CDU_PAGE_FUEL_PRED);
  const char16_t* left[] = {u" AT         GMT", u"", u"GW           FOB", u"RTE RSV/%", u"FINAL/TIME", u"EXTRA/TIME"};
  const char16_t* right[] = {u"EFOB", u"", u"", u"", u"TEMP/TROPO", u"CRZ WIND"};
  for (int row = 0; row < kCduRowsPerSide; ++row) {
    CDU_SetText(page.Label[row], left[row]);
    CDU_SetText(page.Label[row + kCduRowsPerSide], right[row]);
  }
  page.OnEnter = CDU_RefreshFuelPredPage;
  page.OnLsk = CDU_FuelPredPageLsk;
}

// ---------------------------------------------------------------------------------------------
// Enter routines
// ---------------------------------------------------------------------------------------------

int32_t CDU_RefreshProgressPage() {
  CduPage& page = CDU_Page(CDU_PAGE_PROG);
  ProgressTitle(page);
  CruiseOrDeviationLine(page);
  NavigationLine(page);
  PositionLine(page);
  BearingDistanceLine(page);
  DestinationLine(page);
  return 0;
}

int32_t CDU_RefreshDesForecastPage() {
  CduPage& page = CDU_Page(CDU_PAGE_DESCENT_FORECAST);
  // Entries 0 to 2 fill rows L2 to L4, and the row after the levels in the table is the
  // destination's, shown on L5.
  for (int entry = 0; entry < FMS_DESCENT_WIND_LEVELS; ++entry) {
    const int32_t* wind = FMS_DescentWindLevels[entry];
    CduText& row = page.Data[kCduL2 + entry];
    // A level without an altitude shows the empty brackets again, which also removes the text of a
    // level that has since moved to another row.
    if (wind[0] == kNoValue) {
      CDU_SetText(row, u"[   ]/[  ]\u00B0/[  ]");
      continue;
    }
    char16_t altitude[kCduAltitudeTextUnits];
    CDU_FormatAltitude(altitude, wind[0], FPLN_Primary.Destination, 1);
    WindText(row, altitude, wind);
  }
  const NavRecord* destination = Record(FPLN_Primary.Destination);
  if (destination == nullptr) {
    CDU_SetText(page.Data[kCduL5], u"----/[  ]\u00B0/[  ]");
  } else {
    WindText(page.Data[kCduL5], destination->Ident, FMS_DescentWindLevels[FMS_DESCENT_WIND_LEVELS]);
  }
  return 0;
}

int32_t CDU_RefreshFuelPredPage() {
  CduPage& page = CDU_Page(CDU_PAGE_FUEL_PRED);
  int32_t fob = CDU_FormatFobText(nullptr);
  // The INIT B lines are brought up to date before CopyRow takes them; copied first, this page
  // would show the values of the previous pass.
  CDU_FormatFuelPlanLines();
  CDU_FormatWeightLines(PERF_UpdateWeights());
  DestinationFuelLine(page);
  AlternateFuelLine(page);
  WeightAndFobLine(page, fob);
  const CduPage& initB = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_B);
  const CduPage& initA = CDU_Page(CDU_AIRCRAFT_INIT_PAGE_A);
  CopyRow(page, kCduL4, initB, kCduL3);
  CopyRow(page, kCduL5, initB, kCduL5);
  CopyRow(page, kCduL6, initB, kCduL6);
  CopyRow(page, kCduR5, initA, kCduR5);
  CopyRow(page, kCduR6, initA, kCduR6);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Line-select keys
// ---------------------------------------------------------------------------------------------

int32_t CDU_ProgressPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_PROG", key);
  switch (key) {
    case kCduL1: ProgressCruiseKey(); break;
    case kCduL2: CDU_ShowMessage(CDU_MSG_NOT_MODELLED); break;
    case kCduL4: PositionUpdateKey(); break;
    case kCduL6: PreselectKey(0); break;
    case kCduR2: CDU_GotoPage(CDU_PAGE_FUEL_PRED); break;
    case kCduR3: PlaceKey(); break;
    case kCduR4: UpdatePositionKey(); break;
    case kCduR5: CDU_GotoPage(CDU_PAGE_DESCENT_FORECAST); break;
    case kCduR6: PreselectKey(1); break;
    default: break;
  }
  return 0;
}

int32_t CDU_DesForecastPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_DESCENT_FORECAST", key);
  // Rows L2 to L5 become entries 0 to 3, so this test also keeps the index inside the wind table.
  if (CDU_ScratchpadText().empty() || key < kCduL2 || key > kCduL5) return 0;
  ForecastKey(key - kCduL2);
  return 0;
}

int32_t CDU_FuelPredPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_FUEL_PRED", key);
  // Every entry key here needs a text, so one test covers them and an empty press changes nothing.
  if (CDU_ScratchpadText().empty()) return 0;
  switch (key) {
    case kCduL3: GrossWeightKey(); break;
    case kCduL4:
      // 0 means the entry was not taken, so nothing is recomputed and the scratchpad is not
      // cleared here. The other borrowed INIT entries below follow the same pattern: take it,
      // refresh what depends on it, then accept.
      if (CDU_TakeReserveEntry() == 0) break;
      CDU_FormatFuelPlanLines();
      CDU_RefreshCruiseLevelTexts();
      FPLN_RecomputeAll();
      CDU_AcceptEntry(CDU_PAGE_FUEL_PRED);
      break;
    case kCduL5:
      if (CDU_TakeFinalEntry() == 0) break;
      CDU_FormatFuelPlanLines();
      CDU_AcceptEntry(CDU_PAGE_FUEL_PRED);
      break;
    case kCduR3: FuelOnBoardKey(); break;
    case kCduR5:
      if (CDU_TakeCruiseTempEntry() == 0) break;
      CDU_RefreshCruiseLevelTexts();
      FPLN_RecomputeAll();
      CDU_AcceptEntry(CDU_PAGE_FUEL_PRED);
      break;
    case kCduR6:
      if (CDU_TakeCruiseWindEntry() == 0) break;
      FPLN_RecomputeAll();
      CDU_AcceptEntry(CDU_PAGE_FUEL_PRED);
      break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Place entries
// ---------------------------------------------------------------------------------------------

std::array<int32_t, kCduCandidateCapacity> CDU_PlaceCandidates = [] {
  std::array<int32_t, kCduCandidateCapacity> list{};
  // -1 names no record, so a row without a candidate is refused by CopyChosenCandidate. A list of
  // zeros would point to record 0.
  list.fill(-1);
  return list;
}();

namespace {

// North is typed as 0; 360 is refused.
constexpr double kMaxPlaceBearingDeg = 359.0;
constexpr double kMaxPlaceDistanceNm = 99.0;

// A record at a position with the position's variation and cosine.
void PlaceAt(NavRecord& record, int32_t type, int32_t lat, int32_t lon, const char* ident) {
  // Clears the whole record first, so a reused target keeps no data words from its earlier place.
  record = NavRecord{};
  record.Type = type;
  record.Lat = lat;
  record.Lon = lon;
  record.Elevation = 0;
  record.MagVar = NAV_MagVarAt(lat, lon);
  // The latitude goes from micro-degrees to radians for the cosine: 60000000 is 60 degrees and
  // gives 0.5.
  record.CosLat = static_cast<float>(std::cos(lat / kMicroDegPerDeg * std::numbers::pi / 180.0));
  NAV_WidenText(record.Ident, kNavIdentUnits, ident);
}

}  // namespace

// Returns 1 when the record is filled, -1 for an empty text and 0 otherwise. 0 covers both a
// refusal and a wait for a choice among duplicates, so a caller must do nothing more on 0 and
// leave the rest to its chosen routine. The forms are tried in order: latitude/longitude,
// place/bearing/distance, ident.
int32_t CDU_ResolvePlaceEntry(NavRecord* record, std::u16string_view text, int32_t n, CduItemChosenRoutine chosen) {
  if (text.empty()) return -1;
  if (record == nullptr || NAV_Records == nullptr) return 0;
  CduText left{};
  CduText right{};
  int32_t parts = CDU_SplitSlashEntry(left, right, text);
  char ident[kNavIdentUnits] = {};
  if ((parts & 2) != 0) {
    int32_t lat = 0;
    int32_t lon = 0;
    // Both halves must read as coordinates. If either fails, the text goes on to the
    // place/bearing/distance form, and after that to the ident lookup.
    if (CDU_ParseLatitudeEntry(&lat, CDU_TextView(left)) != 0 && CDU_ParseLongitudeEntry(&lon, CDU_TextView(right)) != 0) {
      std::snprintf(ident, sizeof ident, "LL%02d", std::clamp(n, 0, 99));
      PlaceAt(*record, NAV_TYPE_LAT_LON, lat, lon, ident);
      return 1;
    }
    CduText bearingText{};
    CduText distanceText{};
    if (CDU_SplitSlashEntry(bearingText, distanceText, CDU_TextView(right)) == 3) {
      char16_t placeIdent[kNavIdentUnits] = {};
      std::u16string_view placeText = CDU_TextView(left);
      if (placeText.size() < kNavIdentUnits) std::copy(placeText.begin(), placeText.end(), placeIdent);
      // The reference place is the nearest one of its ident, with no question about duplicates. A
      // name too long for the ident buffer counts as not found.
      int32_t place = placeText.size() < kNavIdentUnits ? NAV_FindNearestIdent(NAV_FmsLat, NAV_FmsLon, placeIdent) : -1;
      if (place < 0 || place >= NAV_RecordCapacity) {
        CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
        return 0;
      }
      double bearing = 0.0;
      double distance = 0.0;
      int32_t bearingRead = CDU_ReadNumberField(CDU_TextView(bearingText), &bearing);
      int32_t distanceRead = CDU_ReadNumberField(CDU_TextView(distanceText), &distance);
      if (bearingRead < 0 || distanceRead < 0) {
        CDU_ShowMessage(CDU_MSG_FORMAT_ERROR);  // a typo after a number
        return 0;
      }
      if (bearingRead == 0 || distanceRead == 0 || bearing < 0.0 || bearing > kMaxPlaceBearingDeg) {
        CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
        return 0;
      }
      if (distance < -kMaxPlaceDistanceNm || distance > kMaxPlaceDistanceNm) return 0;
      const NavRecord& reference = NAV_Records[place];
      int32_t lat = 0;
      int32_t lon = 0;
      // The reference's magnetic variation goes in with the bearing, just as the place's does when
      // the progress page works out a bearing.
      GEO_DestinationPoint(lat, lon, reference.Lat, reference.Lon, static_cast<float>(bearing),
                           static_cast<float>(distance), reference.MagVar);
      std::snprintf(ident, sizeof ident, "PBD%02d", std::clamp(n + 1, 0, 99));
      PlaceAt(*record, NAV_TYPE_PLACE_BEARING_DISTANCE, lat, lon, ident);
      // The record keeps how it was defined as well as where it lies: the reference's index, and
      // the bearing and distance as tenths words.
      record->Data[NAV_DATA_USER_REFERENCE] = place;
      record->Data[NAV_DATA_USER_BEARING] = NAV_UserTenthsWord(bearing);
      record->Data[NAV_DATA_USER_DISTANCE] = NAV_UserTenthsWord(distance);
      return 1;
    }
  }

  char16_t typed[kNavIdentUnits] = {};
  // The ident needs room for its terminating zero, so a text as long as the buffer is refused
  // before the copy.
  if (text.size() >= kNavIdentUnits) {
    CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
    return 0;
  }
  std::copy(text.begin(), text.end(), typed);
  int count = NAV_FindIdent(CDU_PlaceCandidates, typed);
  if (count <= 0) {
    CDU_ShowMessage(CDU_MSG_NOT_IN_DATABASE);
    return 0;
  }
  if (count == 1) {
    *record = NAV_Records[CDU_PlaceCandidates[0]];
    CDU_ClearScratchpad();
    return 1;
  }
  CduDuplicateRequest request;
  request.Use = CDU_DUPLICATE_PLACE;
  // The request keeps this pointer after the function has returned, which is why the candidates
  // live in a global list and not on the stack.
  request.Candidates = CDU_PlaceCandidates.data();
  request.Count = count;
  request.Chosen = chosen;
  // Written when the pilot chooses, long after this call, so the record must outlive it. The
  // progress keys pass global records for this reason.
  request.Target = record;
  request.RefLat = NAV_FmsLat;  // the candidates are sorted from the aircraft
  request.RefLon = NAV_FmsLon;
  request.ReturnPage = CDU_CurrentPage;
  request.DonePage = CDU_CurrentPage;
  CDU_ClearScratchpad();
  CDU_OpenDuplicateNames(request);
  return 0;
}
