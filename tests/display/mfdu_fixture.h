// Helpers of the multifunction display tests: a powered bench on the sample panel whose left
// unit shows the engine page, and what the call log says about the page.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/mfdu.h"
#include "display_fixture.h"
#include "host/bench.h"
#include "platform/gfx/calllog.h"

namespace mfdutest {

// A bench on the sample panel (captain's side), with fonts, battery, ground power and both AC
// cross-ties on, run until the left unit has drawn its engine page; the call log is left off.
inline std::unique_ptr<simhost::Bench> EnginePageOnGround() {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  auto bench = std::make_unique<simhost::Bench>(options);
  bench->withCalibrationFiles().withHostFonts().start();
  bench->batteryOn().groundPower().acCrossTiesOn();
  bench->runFrames(4);
  return bench;
}

using displaytest::FindText;
using displaytest::LoggedFrames;
using displaytest::Texts;

// One engine-page draw with the call log on, from an empty log.
inline void LoggedDraw() {
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  MFDU_DrawEnginePage();
  gfx::EnableCallLog(false);
}

// One system-page draw with the call log on, from an empty log.
inline void LoggedSystemDraw() {
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  MFDU_DrawSystemPage();
  gfx::EnableCallLog(false);
}

// Clicks XML command `command` with the call log on, through the click's own frame and the two
// after it, so that whichever half of the draws a unit draws on, its answer to the click is in
// the log.
inline void LoggedClick(simhost::Bench& bench, int command, int mouseIndex = 1) {
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  bench.clickCommand(command, mouseIndex);
  bench.runFrames(2);
  gfx::EnableCallLog(false);
}

// How many pixels of a gauge's first element differ from the MFDU background colour.
inline int PaintedPixels(const ElementHeader* element) {
  if (element == nullptr || element->surface == nullptr) return -1;
  int painted = 0;
  for (int y = 0; y < element->surface->Height(); ++y) {
    for (int x = 0; x < element->surface->Width(); ++x) {
      if (element->surface->Pixel(x, y) != kMfduStartColours[MFDU_COLOUR_BACKGROUND]) ++painted;
    }
  }
  return painted;
}

// The engine set's device x of page x on the 400-pixel MFDU element.
inline double DeviceX(double x) { return (x - 3.0) * 400.0 * 2.55 / 239.0; }

// The vertical lines drawn at page x `x` (within a pixel).
inline std::vector<gfx::CallRecord> VerticalLinesAt(double x) {
  std::vector<gfx::CallRecord> lines;
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if ((r.op != "DrawLine" && r.op != "DrawLines") || r.device.width > 1.0) continue;
    if (std::abs(r.device.x - DeviceX(x)) < 1.0) lines.push_back(r);
  }
  return lines;
}

}  // namespace mfdutest
