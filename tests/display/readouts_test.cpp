// Readouts at their widest values show every character inside their rectangles: the MFDU engine
// page, its engine secondary and APU pages, and the thrust rating panel, drawn on a bench on the
// ground and read off the pictures.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "display/mfdu.h"
#include "mfdu_fixture.h"
#include "readout.h"
#include "systems/antiice.h"
#include "systems/apu.h"
#include "systems/eng.h"

using namespace mfdutest;
using displaytest::ExpectReadoutWhole;

namespace {

// Each case sets a simulation value, redraws one page with the call log on, looks up the expected
// string in the log and hands that call to the ink check on the page's surface. ExpectWhole does
// this for a single case, and the cases leave their values in place. The second passes rely on
// that: they redraw with the earlier values still set and look for readouts damaged by their
// neighbours. Since the lookup goes by text, a case has to name the exact string that the page
// draws.
constexpr int kApuButton = 82;
constexpr int kLeftClick = 1;

struct ReadoutCase {
  const char* what;
  std::function<void()> set;
  std::string text;
  // The scale from page units to pixels is the logged device width divided by this width, so a
  // rectangle other than the drawn one would shift the cells being searched.
  gfx::RectF rect;  // page units
};

// Draws `page` after `c.set` and checks the readout `c.text` on `set`'s element.
void ExpectWhole(const ReadoutCase& c, MfduPageSet& set, const std::function<void()>& draw) {
  SCOPED_TRACE(c.what);
  c.set();
  // Without the clear, a string left over from the previous case could satisfy the lookup.
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  draw();
  gfx::EnableCallLog(false);
  const gfx::CallRecord* record = FindText(c.text);
  // A fatal assertion here returns from this helper only, so the caller's loop still goes on to
  // its next case.
  ASSERT_NE(record, nullptr) << "not drawn";
  ASSERT_NE(set.element, nullptr);
  ExpectReadoutWhole(*set.element->surface, *record, *set.graphics, *set.fonts[MFDU_FONT_BASE], c.rect);
}

// The value is in the unit of the readout it feeds: 1005 reads "1005" as a TGT, while 1061 reads
// "106.1" as an N1.
EngineLimitRecord Alert(int32_t value, int32_t state) { return {value, 1035, 1020, state, 0}; }

}  // namespace

TEST(Readouts, MfduEnginePageAtItsWidestValues) {
  auto bench = EnginePageOnGround();
  // The expected strings are exact, so the jitter is zeroed before the first draw.
  ENG_DisplayJitter.fill(0);
  // The N1 and N2 values differ by a tenth from one to the next, so a match by text picks out one
  // readout.
  const ReadoutCase cases[] = {
      {"EPR 1", [] { ENG_Epr[0].epr = 188; }, "1.88", {5.6, 11.3, 9.5, 3.5}},
      {"EPR 2", [] { ENG_Epr[1].epr = 188; }, "1.88", {22.9, 11.3, 9.5, 3.5}},
      {"TGT 1", [] { ENG_Tgt[0] = Alert(1005, ENG_ALERT_RED); }, "1005", {35.2, 13.5, 8, 3.5}},
      {"TGT 2", [] { ENG_Tgt[1] = Alert(1005, ENG_ALERT_RED); }, "1005", {43.8, 13.5, 8, 3.5}},
      {"N1 1", [] { ENG_N1[0] = Alert(1061, ENG_ALERT_RED); }, "106.1", {53.3, 13.5, 10.7, 3.5}},
      {"N1 2", [] { ENG_N1[1] = Alert(1062, ENG_ALERT_RED); }, "106.2", {64, 13.5, 9.7, 3.5}},
      {"N2 1", [] { ENG_N2[0] = Alert(1063, ENG_ALERT_RED); }, "106.3", {73.7, 13.5, 11, 3.5}},
      {"N2 2", [] { ENG_N2[1] = Alert(1064, ENG_ALERT_RED); }, "106.4", {84.7, 13.5, 11.9, 3.5}},
      {"TAT", [] { ANTIICE_TotalAirTemp = -55; }, "-55\xC2\xB0" "C", {52.2, 6, 12, 3.5}},
      {"SAT", [] { ANTIICE_OutsideAirTemp = -56; }, "-56\xC2\xB0" "C", {73.7, 6, 12, 3.5}},
  };
  for (const ReadoutCase& c : cases) ExpectWhole(c, MFDU_EngineSet, [] { MFDU_DrawEnginePage(); });
  // Every readout at once: no readout's clear wipes a neighbour's characters.
  for (const ReadoutCase& c : cases) {
    const gfx::CallRecord* record = nullptr;
    // The values have not changed since the previous draw, so the cache is dropped to have the
    // readouts drawn again. The N1 and N2 rectangles abut (53.3 + 10.7 = 64, 64 + 9.7 = 73.7), so
    // a clear reaching past its edge would wipe a neighbour.
    MFDU_InvalidateEngineCache();
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    MFDU_DrawEnginePage();
    gfx::EnableCallLog(false);
    record = FindText(c.text);
    ASSERT_NE(record, nullptr) << c.what;
    SCOPED_TRACE(std::string("all drawn: ") + c.what);
    ExpectReadoutWhole(*MFDU_EngineSet.element->surface, *record, *MFDU_EngineSet.graphics,
                       *MFDU_EngineSet.fonts[MFDU_FONT_BASE], c.rect);
  }
}

TEST(Readouts, MfduEngineSecondaryAndApuPagesAtTheirWidestValues) {
  auto bench = EnginePageOnGround();
  bench->host().ShowWindow(kMfduPopupWindow);
  bench->runFrames(3);
  // The rectangles below belong to page 2; on another page the cases would fail for the wrong
  // reason.
  ASSERT_EQ(MFDU_SecondaryPage, 2);
  ENG_OilPressureMarks = {{{16, 21}, {16, 21}}};
  // Fuel used drops its last digit (99990 reads "9999") and vibration is in thousandths (1600
  // reads "1.6"). Oil pressure is padded to three characters; the ink check skips the blank but
  // counts its width.
  const ReadoutCase secondary[] = {
      {"fuel flow 1", [] { ENG_FuelFlow[0] = 9999; }, "9999", {68, 58, 10, 3.5}},
      {"fuel flow 2", [] { ENG_FuelFlow[1] = 9998; }, "9998", {88, 58, 10, 3.5}},
      {"fuel used 1", [] { ENG_FuelUsed[0] = 99990; }, "9999", {68, 65, 10, 3.5}},
      {"fuel used 2", [] { ENG_FuelUsed[1] = 99980; }, "9998", {88, 65, 10, 3.5}},
      {"oil pressure 1", [] { ENG_OilPressure[0] = 15; }, " 15", {6, 48, 7, 3.5}},
      {"oil pressure 2", [] { ENG_OilPressure[1] = 14; }, " 14", {13.5, 48, 6, 3.5}},
      {"oil temperature 1 red", [] { ENG_OilTemperature[0] = 125; }, "125", {19.5, 48, 7, 3.5}},
      {"oil temperature 1 amber", [] { ENG_OilTemperature[0] = 105; }, "105", {19.5, 48, 7, 3.5}},
      {"oil temperature 2 amber", [] { ENG_OilTemperature[1] = -40; }, "-40", {28, 48, 7, 3.5}},
      {"vibration 1", [] { ENG_Vibration[0] = 1600; }, "1.6", {48, 48, 7, 3.5}},
      {"vibration 2", [] { ENG_Vibration[1] = 1500; }, "1.5", {57, 48, 7, 3.5}},
  };
  for (const ReadoutCase& c : secondary) ExpectWhole(c, MFDU_SystemSet, [] { MFDU_DrawSystemPage(); });
  // Every number at once: engine 2's oil pressure leaves engine 1's oil temperature whole.
  ENG_OilTemperature[0] = 125;
  // These indices pick oil pressure 2 and the red oil temperature 1, whose rectangles meet at 13.5
  // + 6 = 19.5. They must be adapted if the table is reordered. The amber case left 105 behind,
  // hence the reset to 125 before this loop.
  for (const ReadoutCase& c : {secondary[5], secondary[6]}) {
    SCOPED_TRACE(std::string("all drawn: ") + c.what);
    MFDU_InvalidateSystemCache();
    gfx::ClearCallLog();
    gfx::EnableCallLog(true);
    MFDU_DrawSystemPage();
    gfx::EnableCallLog(false);
    const gfx::CallRecord* record = FindText(c.text);
    ASSERT_NE(record, nullptr);
    ExpectReadoutWhole(*MFDU_SystemSet.element->surface, *record, *MFDU_SystemSet.graphics,
                       *MFDU_SystemSet.fonts[MFDU_FONT_BASE], c.rect);
  }

  bench->clickCommand(kApuButton, kLeftClick);
  bench->runFrames(3);
  ASSERT_EQ(MFDU_SecondaryPage, 3);
  // The first case also sets the APU state, which stays in force for the second.
  const ReadoutCase apu[] = {
      {"APU EGT", [] { APU_State = APU_STATE_AVAILABLE; APU_ExhaustTemp = 685; }, "685", {8.5, 49, 7, 3.5}},
      {"APU RPM", [] { APU_Speed = 100; }, "100", {23, 49, 7, 3.5}},
  };
  for (const ReadoutCase& c : apu) ExpectWhole(c, MFDU_SystemSet, [] { MFDU_DrawSystemPage(); });
  // The legends under the scales, drawn when the page is prepared.
  const ReadoutCase legends[] = {{"APU legend", [] {}, "APU", {15.5, 76, 7, 3.5}},
                                 {"EGT legend", [] {}, "EGT", {9, 73, 7, 3.5}},
                                 {"RPM legend", [] {}, "RPM", {22.5, 73, 7, 3.5}}};
  // The setters are empty because the legends depend on no value; preparing page 3 is what draws
  // them.
  for (const ReadoutCase& c : legends) ExpectWhole(c, MFDU_SystemSet, [] { MFDU_PrepareSystemPage(3); });
}
