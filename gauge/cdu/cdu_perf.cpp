/*
 * The performance pages: TAKEOFF (page 15), APPROACH (16) and GO AROUND (17).
 *
 * TO/APPR opens TAKEOFF on the ground and during the takeoff, APPROACH after it; APPROACH and
 * GO AROUND lead to each other by their row-6 prompts, TAKEOFF to APPROACH.
 *
 *   TAKEOFF    L1 V1 (and the origin runway)  L2 VR  L3 V2  L4 FLP RETR  L6 VFTO
 *              R1 T.O SHIFT  R2 THR RED  R3 ACCEL  R6 APPROACH>
 *   APPROACH   L1 the landing weight  L2/L3 landing configuration 25 or 42  L4 VAPP
 *              L5 WIND CORR  L6 <GO AROUND  R2 VFTO  R4 FLP RETR
 *   GO AROUND  L4 FLP RETR  L6 VFTO  R2 THR RED  R3 ACCEL  R6 APPROACH>
 *
 * The V-speeds are whole knots from 90 to 159. A cleared speed is forgotten; a speed that the
 * FMS driver takes off the speed tape once it is passed stays on the page (the remembered
 * words). Every V-speed change rewrites the speed tape's marker texts, republishes the speed
 * window and has the PFD draw its tape again. FLP RETR and VFTO take 90 to 209 kt; FLP RETR
 * replaces the air-data system's take-off safety speed, VFTO only turns the green-dot speed's
 * text from small (computed) to large (entered). THR RED and ACCEL are altitudes above the
 * origin airport's elevation and below 15000 ft; CLR gives back the derived ones (elevation +
 * 1500 ft and + 3000 ft), and both are refused while the primary plan has no origin. T.O SHIFT
 * moves the takeoff reference position 0.5 NM down the origin runway and back onto its
 * threshold.
 *
 * Refusals: a number outside a key's range "ENTRY OUT OF RANGE" (the scratchpad keeps it);
 * text that is no number, or an empty scratchpad, does nothing (except that an empty V1 or VR
 * copies the other of the two).
 */
#include "cdu/cdu_perf.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "cdu/cdu_engine.h"
#include "cdu/cdu_init.h"
#include "cdu/cdu_parse.h"
#include "display/du.h"
#include "fms/flightplan.h"
#include "fms/fms.h"
#include "fms/leg_geometry.h"
#include "fms/navdb.h"
#include "fms/perf.h"
#include "guidance/ads.h"
#include "guidance/afcas.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Constants
// ---------------------------------------------------------------------------------------------

constexpr int32_t kMinVSpeedKt = 90;
constexpr int32_t kMaxVSpeedKt = 159;
constexpr int32_t kMinFlapSpeedKt = 90;    // FLP RETR and VFTO
constexpr int32_t kMaxFlapSpeedKt = 209;
constexpr int32_t kMaxTakeoffAltitudeFt = 15000;  // THR RED and ACCEL stay below it
constexpr int32_t kThrRedAboveOriginFt = 1500;
constexpr int32_t kAccelAboveOriginFt = 3000;
constexpr int32_t kMinWindCorrectionKt = -40;
constexpr int32_t kMaxWindCorrectionKt = 39;
constexpr float kTakeoffShiftNm = 0.5f;
// The V1 row carries the origin runway from this cell on.
constexpr int kRunwayCell = 11;

constexpr std::u16string_view kClr = u"CLR";

// ---------------------------------------------------------------------------------------------
// Reading entries
// ---------------------------------------------------------------------------------------------

enum class Entry { kEmpty, kClear, kNumber, kOther };

// What the scratchpad holds for a key of these pages: nothing, "CLR", a whole number (in
// `value`) or text that the pages ignore.
Entry ReadEntry(int32_t& value) {
  std::u16string_view text = CDU_ScratchpadText();
  if (text.empty()) return Entry::kEmpty;
  if (text == kClr) return Entry::kClear;
  return CDU_ReadWholeNumber(text, &value) != 0 ? Entry::kNumber : Entry::kOther;
}

// The origin airport's elevation (ft, 0 when unknown); false while the primary plan has none.
bool OriginElevation(int32_t& feet) {
  if (!FPLN_ValidRecord(FPLN_Primary.Origin)) return false;
  const int32_t elevation = NAV_Records[FPLN_Primary.Origin].Elevation;
  feet = elevation == kNoValue ? 0 : elevation;
  return true;
}

// The primary plan's origin runway, nullptr without one.
const RunwayRecord* OriginRunway() {
  const int32_t index = FPLN_Primary.OriginRunway;
  if (NAV_Runways == nullptr || index < 0 || index >= NAV_RunwayCount) return nullptr;
  return &NAV_Runways[index];
}

// ---------------------------------------------------------------------------------------------
// Rows
// ---------------------------------------------------------------------------------------------

// Appends `tail` to a page text, cut at the text's end.
void AppendText(CduText& text, std::u16string_view tail) {
  const int length = CDU_TextLength(text);
  const size_t room = static_cast<size_t>(kCduTextMax - length);
  std::copy_n(tail.begin(), std::min(tail.size(), room), text + length);
}

// A value row with its text in the large row (entered) or the small row (derived).
void EntryRow(CduPage& page, int row, const CduText& text, int32_t entered) {
  CDU_SetText(page.Data[row], entered != 0 ? CDU_TextView(text) : u"");
  CDU_SetText(page.DataSmall[row], entered != 0 ? u"" : CDU_TextView(text));
}

// A speed row of FLP RETR ("F=") or VFTO ("O="); "---" without a speed.
void SpeedRow(CduPage& page, int row, const char* prefix, int32_t knots, int32_t entered) {
  CduText text{};
  if (knots < 0) {
    CDU_SetText(text, u"---");
    entered = 1;
  } else {
    CDU_FormatText(text, "%s%d", prefix, knots);
  }
  EntryRow(page, row, text, entered);
}

// A THR RED or ACCEL row; empty without an altitude.
void AltitudeRow(CduPage& page, int row, int32_t altitudeFt, int32_t entered) {
  CduText text{};
  if (altitudeFt >= 0) CDU_FormatText(text, "%d", altitudeFt);
  EntryRow(page, row, text, entered);
}

// The FLP RETR and VFTO rows of any of the three pages.
void FlapSpeedRows(CduPage& page, int flapRetractRow, int vftoRow) {
  SpeedRow(page, flapRetractRow, "F=", ADS_TakeoffSafetySpeed, FMS_FlapRetractEntered);
  SpeedRow(page, vftoRow, "O=", ADS_AirData[0].GreenDot, FMS_VftoEntered);
}

void TakeoffAltitudeRows(CduPage& page) {
  AltitudeRow(page, kCduR2, FMS_ThrRedAltitude, FMS_ThrRedEntered);
  AltitudeRow(page, kCduR3, FMS_AccelAltitude, FMS_AccelEntered);
}

// A V-speed as the page shows it: the speed, else the one remembered, else "~~~"; a speed that
// is set is remembered. The text goes into `out` left-aligned in `width` cells.
void VSpeedText(CduText& out, int32_t speed, int32_t& remembered, int width) {
  if (speed >= 0) remembered = speed;
  if (remembered >= 0) {
    CDU_FormatText(out, "%-*d", width, remembered);
  } else {
    CDU_FormatText(out, "%-*s", width, "~~~");
  }
}

// ---------------------------------------------------------------------------------------------
// Keys shared by the pages
// ---------------------------------------------------------------------------------------------

// After a FLP RETR or VFTO change: side 1's speed limits at the present gross weight, the
// air-data system's own while the FMS knows none (the table has no row for "no weight").
void RecomputeSpeedLimits() {
  ADS_ComputeSpeedLimits(FMS_CurrentWeight >= 0 ? FMS_CurrentWeight : ADS_GrossWeightKg(), ADS_AirData[0]);
}

// FLP RETR or VFTO: 90-209 kt becomes the entered speed, "CLR" goes back to the computed one.
void FlapSpeedKey(int32_t pageId, void (*setSpeed)(int32_t knots, int32_t entered)) {
  int32_t knots = 0;
  const Entry entry = ReadEntry(knots);
  if (entry == Entry::kEmpty || entry == Entry::kOther) return;
  if (entry == Entry::kClear) {
    setSpeed(-1, 0);
  } else if (knots < kMinFlapSpeedKt || knots > kMaxFlapSpeedKt) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  } else {
    setSpeed(knots, 1);
  }
  RecomputeSpeedLimits();
  CDU_AcceptEntry(pageId);
}

// THR RED or ACCEL: an altitude above the origin's elevation and below 15000 ft becomes the
// entered one, "CLR" gives back the derived one. Without an origin there is no elevation to
// measure from: refused.
void TakeoffAltitudeKey(int32_t pageId, int32_t derivedAboveFt, void (*setAltitude)(int32_t),
                        void (*setEntered)(int32_t)) {
  int32_t feet = 0;
  const Entry entry = ReadEntry(feet);
  if (entry == Entry::kEmpty || entry == Entry::kOther) return;
  int32_t elevation = 0;
  if (!OriginElevation(elevation)) {
    CDU_ShowMessage(CDU_MSG_NOT_ALLOWED);
    return;
  }
  if (entry == Entry::kClear) {
    setAltitude(elevation + derivedAboveFt);
    setEntered(0);
  } else if (feet <= elevation || feet >= kMaxTakeoffAltitudeFt) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  } else {
    setAltitude(feet);
    setEntered(1);
  }
  CDU_AcceptEntry(pageId);
}

// ---------------------------------------------------------------------------------------------
// TAKEOFF keys
// ---------------------------------------------------------------------------------------------

// After a V-speed change: the marker texts, the speed window and the speed tape follow.
void VSpeedsChanged() {
  AFCAS_PublishSpeedWindow();
  CDU_FormatVSpeedTexts();
  PFD_InvalidateSpeedTape();
  CDU_AcceptEntry(CDU_PAGE_TO);
}

// The first leg's predicted speed follows V2.
void SetFirstLegSpeed(int32_t casKt) {
  if (FPLN_Primary.Legs == nullptr || FPLN_Primary.LegCount <= 0) return;
  FPLN_Primary.Legs[0].PredSpeed.Cas = casKt;
}

// V1, VR or V2: 90-159 kt, "CLR" forgets the speed and the one remembered; an empty scratchpad
// copies `copyFrom` when that is set (V1 and VR copy each other; V2 copies nothing). The first
// leg's speed follows V2.
void VSpeedKey(int32_t& speed, int32_t& remembered, const int32_t* copyFrom, bool firstLegFollows) {
  int32_t knots = 0;
  const Entry entry = ReadEntry(knots);
  switch (entry) {
    case Entry::kOther: return;
    case Entry::kEmpty:
      if (copyFrom == nullptr || *copyFrom < 0) return;
      speed = *copyFrom;
      break;
    case Entry::kClear:
      speed = -1;
      remembered = -1;
      break;
    case Entry::kNumber:
      if (knots < kMinVSpeedKt || knots > kMaxVSpeedKt) {
        CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
        return;
      }
      speed = knots;
      break;
  }
  if (speed >= 0) remembered = speed;
  if (firstLegFollows) SetFirstLegSpeed(std::max(speed, 0));
  VSpeedsChanged();
}

// T.O SHIFT: toggles the shift, the reference position 0.5 NM down the runway or back on its
// threshold. Nothing without an origin runway.
void TakeoffShiftKey() {
  const RunwayRecord* runway = OriginRunway();
  if (runway == nullptr) return;
  FMS_SetTakeoffShift(FMS_TakeoffShift == 0 ? 1 : 0);
  int32_t lat = runway->Lat;
  int32_t lon = runway->Lon;
  if (FMS_TakeoffShift != 0) {
    GEO_DestinationPoint(lat, lon, runway->Lat, runway->Lon, static_cast<float>(runway->Heading), kTakeoffShiftNm,
                         NAV_MagVarAt(runway->Lat, runway->Lon));
  }
  FMS_SetReferencePosition(lat, lon);
  CDU_AcceptEntry(CDU_PAGE_TO);
}

void ThrRedKey(int32_t pageId) {
  TakeoffAltitudeKey(pageId, kThrRedAboveOriginFt, FMS_SetThrRedAltitude, FMS_SetThrRedEntered);
}
void AccelKey(int32_t pageId) {
  TakeoffAltitudeKey(pageId, kAccelAboveOriginFt, FMS_SetAccelAltitude, FMS_SetAccelEntered);
}

// ---------------------------------------------------------------------------------------------
// APPROACH keys
// ---------------------------------------------------------------------------------------------

void LandingConfigKey(int32_t config42) {
  FMS_SetLandingConfig42(config42);
  PERF_ComputeApproachSpeed();
  CDU_AcceptEntry(CDU_PAGE_APPR);
}

// WIND CORR: a whole -40 to 39 kt, added to the approach speed.
void WindCorrectionKey() {
  int32_t knots = 0;
  if (ReadEntry(knots) != Entry::kNumber) return;
  if (knots < kMinWindCorrectionKt || knots > kMaxWindCorrectionKt) {
    CDU_ShowMessage(CDU_MSG_ENTRY_OUT_OF_RANGE);
    return;
  }
  FMS_SetWindCorrection(knots);
  PERF_ComputeApproachSpeed();
  CDU_AcceptEntry(CDU_PAGE_APPR);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// TAKEOFF
// ---------------------------------------------------------------------------------------------

void CDU_InitTakeoffPage() {
  FMS_ResetTakeoffWords();
  CduPage& page = CDU_Page(CDU_PAGE_TO);
  const char16_t* labels[kCduRowTexts] = {u" V1        RWY", u" VR", u" V2", u" FLP RETR", u"", u"VFTO",
                                          u"T.O SHIFT", u"THR RED", u"ACCEL", u"", u"", u""};
  const char16_t* data[kCduRowTexts] = {u"~~~        ---", u"~~~", u"~~~", u"---", u"", u"---",
                                        u"SELECT*", u"----", u"----", u"", u"", u"APPROACH>"};
  for (int row = 0; row < kCduRowTexts; ++row) {
    CDU_SetText(page.Label[row], labels[row]);
    CDU_SetText(page.Data[row], data[row]);
  }
  page.OnEnter = CDU_EnterTakeoffPage;
  page.OnLsk = CDU_TakeoffPageLsk;
}

int32_t CDU_EnterTakeoffPage() {
  CduPage& page = CDU_Page(CDU_PAGE_TO);
  const RunwayRecord* runway = OriginRunway();
  VSpeedText(page.Data[kCduL1], CDU_V1Speed, CDU_V1Remembered, kRunwayCell);
  if (runway != nullptr) {
    const char16_t* id = runway->RunwayId;
    AppendText(page.Data[kCduL1], std::u16string_view(id, static_cast<size_t>(std::find(id, std::end(runway->RunwayId), u'\0') - id)));
  } else {
    AppendText(page.Data[kCduL1], u"---");
  }
  VSpeedText(page.Data[kCduL2], CDU_VRSpeed, CDU_VrRemembered, 0);
  VSpeedText(page.Data[kCduL3], CDU_V2Speed, CDU_V2Remembered, 0);

  const char16_t* shift = runway == nullptr ? u"" : FMS_TakeoffShift != 0 ? u"ACTIVE*" : u"SELECT*";
  CDU_SetText(page.Data[kCduR1], shift);
  FlapSpeedRows(page, kCduL4, kCduL6);
  TakeoffAltitudeRows(page);
  return 0;
}

int32_t CDU_TakeoffPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_TO", key);
  switch (key) {
    case kCduL1: VSpeedKey(CDU_V1Speed, CDU_V1Remembered, &CDU_VRSpeed, false); break;
    case kCduL2: VSpeedKey(CDU_VRSpeed, CDU_VrRemembered, &CDU_V1Speed, false); break;
    case kCduL3: VSpeedKey(CDU_V2Speed, CDU_V2Remembered, nullptr, true); break;
    case kCduL4: FlapSpeedKey(CDU_PAGE_TO, FMS_SetFlapRetractSpeed); break;
    case kCduL6: FlapSpeedKey(CDU_PAGE_TO, FMS_SetVftoSpeed); break;
    case kCduR1: TakeoffShiftKey(); break;
    case kCduR2: ThrRedKey(CDU_PAGE_TO); break;
    case kCduR3: AccelKey(CDU_PAGE_TO); break;
    case kCduR6: CDU_GotoPage(CDU_PAGE_APPR); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// APPROACH
// ---------------------------------------------------------------------------------------------

void CDU_InitApproachPage() {
  CduPage& page = CDU_Page(CDU_PAGE_APPR);
  CDU_SetText(page.Label[kCduL1], u" LANDING");
  CDU_SetText(page.DataSmall[kCduL1], u"CONFIG");
  CDU_SetText(page.DataSmall[kCduL2], u"*25");
  CDU_SetText(page.Data[kCduL3], u"42");
  CDU_SetText(page.Label[kCduL2], u"              VFTO");
  CDU_SetText(page.Label[kCduL4], u"              FLP RETR");
  CDU_SetText(page.Label[kCduL5], u" WIND CORR");
  CDU_SetText(page.Data[kCduL5], u"0");
  CDU_SetText(page.Data[kCduL4], u"V   =");
  CDU_SetText(page.DataSmall[kCduL4], u" APP");
  CDU_SetText(page.Data[kCduL6], u"<GO AROUND");
  page.OnEnter = CDU_EnterApproachPage;
  page.OnLsk = CDU_ApproachPageLsk;
}

int32_t CDU_EnterApproachPage() {
  CduPage& page = CDU_Page(CDU_PAGE_APPR);
  if (FMS_LandingWeight >= 0) {
    CDU_FormatText(page.Label[kCduL1], "LANDING       LW= %3.1f", FMS_LandingWeight / CDU_WeightDivisor());
  }
  PERF_ComputeApproachSpeed();
  if (FMS_Vapp >= 0) {
    CDU_FormatText(page.Data[kCduL4], "V   =%d", FMS_Vapp);
  } else {
    CDU_SetText(page.Data[kCduL4], u"V   =---");
  }
  CDU_FormatText(page.Data[kCduL5], " %d", FMS_WindCorrection);
  const bool config42 = FMS_LandingConfig42 != 0;
  CDU_SetText(page.Data[kCduL2], config42 ? u"" : u"25");
  CDU_SetText(page.DataSmall[kCduL2], config42 ? u"*25" : u"");
  CDU_SetText(page.Data[kCduL3], config42 ? u"42" : u"");
  CDU_SetText(page.DataSmall[kCduL3], config42 ? u"" : u"*42");
  FlapSpeedRows(page, kCduR4, kCduR2);
  return 0;
}

int32_t CDU_ApproachPageLsk(int32_t key, uint32_t) {
  CDU_TraceLsk("CDU_PAGE_APPR", key);
  switch (key) {
    case kCduL2: LandingConfigKey(0); break;
    case kCduL3: LandingConfigKey(1); break;
    case kCduL5: WindCorrectionKey(); break;
    case kCduL6: CDU_GotoPage(CDU_PAGE_GO_AROUND); break;
    case kCduR2: FlapSpeedKey(CDU_PAGE_APPR, FMS_SetVftoSpeed); break;
    case kCduR4: FlapSpeedKey(CDU_PAGE_APPR, FMS_SetFlapRetractSpeed); break;
    default: break;
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// GO AROUND
// ---------------------------------------------------------------------------------------------

void CDU_InitGoAroundPage() {
  CduPage& page = CDU_Page(CDU_PAGE_GO_AROUND);
  CDU_SetText(page.Label[kCduL4], u" FLP RETR");
  CDU_SetText(page.Label[kCduL6], u"VFTO");
  CDU_SetText(page.Data[kCduL4], u"---");
  CDU_SetText(page.Data[kCduL6], u"---");
  CDU_SetText(page.Label[kCduR2], u"THR RED");
  CDU_SetText(page.Label[kCduR3], u"ACCEL");
  CDU_SetText(page.Data[kCduR2], u"----");
  CDU_SetText(page.Data[kCduR3], u"----");
  CDU_SetText(page.Data[kCduR6], u"APPROACH>");
  page.OnEnter = CDU_EnterGoAroundPage;
  page.OnLsk = CDU_GoAroundPageLsk;
}

int32_t CDU_EnterGoAroundPage() {
  CduPage& page = CDU_Page(CDU_PAGE_GO_AROUND);
  FlapSpeedRows(page, kCduL4, kCduL6);
  TakeoffAltitudeRows(page);
  return 0;
}

int32_t CDU_GoAroundPageLsk(int32_t key, uint32_t) {
  switch (key) {
    case kCduL4: FlapSpeedKey(CDU_PAGE_GO_AROUND, FMS_SetFlapRetractSpeed); break;
    case kCduL6: FlapSpeedKey(CDU_PAGE_GO_AROUND, FMS_SetVftoSpeed); break;
    case kCduR2: ThrRedKey(CDU_PAGE_GO_AROUND); break;
    case kCduR3: AccelKey(CDU_PAGE_GO_AROUND); break;
    case kCduR6: CDU_GotoPage(CDU_PAGE_APPR); break;
    default: break;
  }
  return 0;
}
