// Helpers of the display tests: a bench on a panel of the display-unit gauges, and what the call
// log and the pictures say about them.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "display/du.h"
#include "display/nd.h"
#include "display/pfd.h"
#include "guidance/xpndr.h"
#include "host/bench.h"
#include "platform/gfx/calllog.h"

namespace displaytest {

// Colours a display gauge's surface shows at its centre: never copied (the host's fresh surface),
// blanked under a pop-up, or the unit's picture.
inline constexpr gfx::Argb kUntouched = 0x00000000;
inline constexpr gfx::Argb kBlanked = 0xFF000000;

// A panel with the MASTER gauge (captain's side) and the two small display-unit gauges on the
// main window, the two large ones on pop-up 5025, and an empty window 5028; `upperBit` and
// `lowerBit` are the small gauges' parameters, `largeUpperBit` and `largeLowerBit` the large ones'.
inline std::string DisplayPanel(const std::string& upperBit = "1", const std::string& lowerBit = "4",
                                const std::string& largeUpperBit = "2", const std::string& largeLowerBit = "8") {
  return "[Window00]\nident=5000\ntitle=Main\nvisible=1\n"
         "gauge00=VEK_Skarn!MASTER, 0, 0, 1, 1, 00000\n"
         "gauge01=VEK_Skarn!DU_U_DISP, 0, 0, 426, 328, " + upperBit + "\n"
         "gauge02=VEK_Skarn!DU_L_DISP, 0, 330, 426, 328, " + lowerBit + "\n"
         "[Window01]\nident=5025\ntitle=Display pop-up\nvisible=0\n"
         "gauge00=VEK_Skarn!DU_LG_U_DISP, 0, 0, 852, 656, " + largeUpperBit + "\n"
         "gauge01=VEK_Skarn!DU_LG_L_DISP, 0, 660, 852, 656, " + largeLowerBit + "\n"
         "[Window02]\nident=5028\ntitle=Large displays\nvisible=0\n";
}

// A powered bench on `panel` with the module's fonts, past its start-up, both inertial
// references aligned at the gate (so that the PFD's attitude is steady).
inline std::unique_ptr<simhost::Bench> PoweredOn(const std::string& panel) {
  simhost::BenchOptions options;
  options.panelText = panel;
  auto bench = std::make_unique<simhost::Bench>(options);
  bench->withCalibrationFiles().withHostFonts().start();
  bench->batteryOn().groundPower().acCrossTiesOn().alignAtGate();
  return bench;
}

// The centre pixel of a gauge's first element's surface.
inline gfx::Argb SurfaceCentre(const ElementHeader* element) {
  if (element == nullptr || element->surface == nullptr) return kUntouched;
  return element->surface->Pixel(element->surface->Width() / 2, element->surface->Height() / 2);
}

// The records of the call log with operation `op`.
inline std::vector<gfx::CallRecord> Calls(const std::string& op) {
  std::vector<gfx::CallRecord> records;
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if (r.op == op) records.push_back(r);
  }
  return records;
}

// The texts drawn, in order.
inline std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if (r.op == "DrawString") texts.push_back(r.text);
  }
  return texts;
}

// The record of the first string `text` drawn, or null.
inline const gfx::CallRecord* FindText(const std::string& text) {
  for (const gfx::CallRecord& r : gfx::CallLog()) {
    if (r.op == "DrawString" && r.text == text) return &r;
  }
  return nullptr;
}

// Pixels of the sphere's anti-aliased lower-left edge (near world (23, 51.4)) that a repaint of
// the attitude blends over the last one: a picture repainted is allowed this many differences.
inline constexpr long kPfdSphereEdgePixels = 3;

// The PFD's device pixel of world point (x, y) on the 426 x 328 image.
inline double DeviceX(double x) { return (x - 4.0) * 426.0 * 3.38 / 239.0; }
inline double DeviceY(double y) { return (y - 3.2) * 328.0 * 3.38 / 205.0; }

}  // namespace displaytest

namespace displaytest {

// The EFIS panel's ND mode knob, one step up (map to navigation arc).
inline constexpr int kEfisModeUpCommand = 33;

// A bench on the sample panel (captain's side) whose PFD is set up and drawn: powered with both
// AC buses on, and unless asked otherwise both inertial references aligned at the gate, so that
// the attitude is steady; the call log is left off. The ND shows its navigation arc, which
// repaints only when the heading moves, so that the PFD's frames are what the call log holds.
inline std::unique_ptr<simhost::Bench> PfdOnGround(bool aligned = true) {
  simhost::BenchOptions options;
  options.masterParameters = "00000";
  auto bench = std::make_unique<simhost::Bench>(options);
  bench->withCalibrationFiles().withHostFonts().start();
  bench->batteryOn().groundPower().acCrossTiesOn();
  if (aligned) bench->alignAtGate();
  bench->clickCommand(kEfisModeUpCommand, 1);
  bench->runFrames(3);
  return bench;
}

// Runs the frames until both transponders have ended the self-test they run at power-up (whose
// TCAS test picture and bands would stand on the displays), then one more.
inline void PastTransponderSelfTest(simhost::Bench& bench) {
  constexpr int kSelfTestFramesMax = 400;
  for (int i = 0; i < kSelfTestFramesMax && std::max(XPNDR_Mode[0], XPNDR_Mode[1]) >= kXpndrTcasTestRunning; ++i) {
    bench.runFrames(1);
  }
  bench.runFrames(1);
}

// Runs `frames` frames with the call log on, from an empty log; leaves the log to read.
inline void LoggedFrames(simhost::Bench& bench, int frames) {
  gfx::ClearCallLog();
  gfx::EnableCallLog(true);
  bench.runFrames(frames);
  gfx::EnableCallLog(false);
}

}  // namespace displaytest

namespace displaytest {

// A bench whose PFD shows a live attitude: PfdOnGround with both inertial references aligned at
// the gate, then in level cruise at FL350, heading 090.
inline std::unique_ptr<simhost::Bench> PfdInCruise() {
  auto bench = PfdOnGround();
  bench->generatorsOn();  // the ground power drops out once the aircraft moves
  bench->aircraft().onGround(false).altitudeFt(35000).ias(280).mach(0.78).tas(460).groundSpeed(460).heading(90).track(90);
  bench->runFrames(4);
  return bench;
}

// The colour of the PFD's image at world point (x, y).
inline gfx::Argb PfdPixel(double x, double y) {
  const gfx::Bitmap* image = PFD_Graphics != nullptr ? PFD_Graphics->Target() : nullptr;
  if (image == nullptr) return 0;
  return image->Pixel(static_cast<int>(DeviceX(x)), static_cast<int>(DeviceY(y)));
}

}  // namespace displaytest
