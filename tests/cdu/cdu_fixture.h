// A powered CDU in preflight on its A/C STATUS page, with the screen image and fonts set up, so
// that a test presses keys by calling their routines, renders as the CDU module does and reads
// the screen as 14 lines of text. The fonts are the module's own: a bench with the host's font
// files starts the module on a panel without gauges, so that it loads them and installs nothing.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdu/cdu.h"
#include "host/bench.h"
#include "platform/gfx/gfx.h"

namespace cdutest {

// The screen as composed now, each line 24 characters.
inline std::vector<std::string> ScreenNow() {
  CduComposedScreen screen;
  CDU_ComposeScreen(screen);
  std::vector<std::string> lines;
  for (int row = 0; row < kCduScreenRows; ++row) lines.push_back(gfx::ToUtf8(CDU_ScreenRowText(screen, row)));
  return lines;
}

// Expected lines as written in a test, padded to 24 characters; missing lines are blank.
inline std::vector<std::string> Lines(std::vector<std::string> lines) {
  lines.resize(kCduScreenRows);
  for (std::string& line : lines) line.resize(kCduScreenColumns, ' ');
  return lines;
}

// The scratchpad row as text, trailing blanks dropped.
inline std::string ScratchRow() {
  std::string row = ScreenNow()[kCduScratchpadRow];
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

class CduTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bench_.withHostFonts().start();
    for (const char* family : {"QV_VKL_FMS", "QV_VKL_FMS_SMALL"}) {
      ASSERT_EQ(gfx::FontFamily(family).GetStatus(), gfx::Status::Ok) << family;
    }
    FMS_FlightPhase = FMS_PHASE_PREFLIGHT;
    CDU_CreateScreenImage();
    CDU_SetupGraphics();
    CDU_ApplyVariantDefaults(0);
    Render();
  }
  void TearDown() override { CDU_FreeGraphics(); }

  // One render step, as the CDU module runs it while a CDU view is shown.
  static void Render() { CDU_RenderScreen(); }

  static void Type(const std::string& text) {
    for (char c : text) CDU_TypeCharacter(static_cast<char16_t>(c));
    Render();
  }
  // CLR pressed, held for `updates` updates, released.
  static void Clr(int updates = 0) {
    CDU_KeyClr(nullptr, MOUSE_LEFTSINGLE);
    for (int i = 0; i < updates; ++i) CDU_RunClrHoldTimer();
    CDU_KeyClr(nullptr, MOUSE_LEFTRELEASE);
    Render();
  }
  static std::string Scratchpad() { return gfx::ToUtf8(CDU_Scratchpad); }

  static simhost::BenchOptions NoGauges() {
    simhost::BenchOptions options;
    options.panelText = "[Window00]\nident=5000\nvisible=0\n";
    return options;
  }
  simhost::Bench bench_{NoGauges()};
};

}  // namespace cdutest
