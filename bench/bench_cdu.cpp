// CDU figures: composing and painting one whole CDU screen (target under 0.3 ms), the
// scratchpad row alone, a CDU display gauge copying the screen image onto its surface, and the
// FMS reset that runs on every update without AC power.
#include <benchmark/benchmark.h>

#include <string>

#include "cdu/cdu.h"
#include "fms/flightplan.h"
#include "platform/gfx/gfx.h"

namespace {

// A powered CDU on a full page: title, six label rows and six data rows on both sides, and a
// scratchpad entry.
bool SetUpFullPage() {
  const std::string fonts = std::string(SKARN_HOST_ROOT) + "/Meridane/Varkel/Fonts/";
  if (gfx::AddPrivateFontFile(fonts + "fms_font_2.ttf") != gfx::Status::Ok) return false;
  if (gfx::AddPrivateFontFile(fonts + "fms_font_3.ttf") != gfx::Status::Ok) return false;
  FMS_FlightPhase = FMS_PHASE_PREFLIGHT;
  CDU_CreateScreenImage();
  CDU_SetupGraphics();
  CDU_ApplyVariantDefaults(0);
  CduPage& page = CDU_PageTable[CDU_PAGE_PROG];
  CDU_SetText(page.Title, u"     EGLL     }");
  CDU_SetText(page.TitleSmall, u"               1/2");
  const char16_t* labels[] = {u" CO RTE", u" ALTN", u" LAT", u" COST INDEX", u" CRZ FL/TEMP", u" WIND"};
  const char16_t* data[] = {u"~~~~~~~", u"EGKK", u"5128.6N", u"50", u"FL350/-54°", u"270/045"};
  for (int k = 0; k < kCduRowsPerSide; ++k) {
    CDU_SetText(page.Label[k], labels[k]);
    CDU_SetText(page.Label[k + kCduRowsPerSide], u"FROM/TO ");
    CDU_SetText(page.Data[k], data[k]);
    CDU_SetText(page.DataSmall[k + kCduRowsPerSide], u"EGLL/LFPG>");
  }
  CDU_GotoPage(CDU_PAGE_PROG);
  for (char16_t c : std::u16string(u"FL370/-56")) CDU_TypeCharacter(c);
  return true;
}

// One whole-screen render: compose, clear, paint every row (the texts were laid out before, as
// on every redraw of a page that shows the same texts).
void BM_CduRenderWholeScreen(benchmark::State& state) {
  if (!SetUpFullPage()) {
    state.SkipWithError("CDU fonts not found; build the host folder first");
    return;
  }
  for (auto _ : state) {
    CDU_Redraw = 1;
    CDU_RenderScreen();
    benchmark::DoNotOptimize(CDU_DrawMask);
  }
  CDU_FreeGraphics();
}
BENCHMARK(BM_CduRenderWholeScreen)->Unit(benchmark::kMicrosecond);

// The scratchpad row alone, redrawn after each typed character.
void BM_CduRenderScratchpadRow(benchmark::State& state) {
  if (!SetUpFullPage()) {
    state.SkipWithError("CDU fonts not found; build the host folder first");
    return;
  }
  CDU_RenderScreen();
  for (auto _ : state) {
    CDU_ScratchRedraw = 1;
    CDU_RenderScreen();
    benchmark::DoNotOptimize(CDU_DrawMask);
  }
  CDU_FreeGraphics();
}
BENCHMARK(BM_CduRenderScratchpadRow)->Unit(benchmark::kMicrosecond);

// Composing the screen as text only.
void BM_CduComposeScreen(benchmark::State& state) {
  if (!SetUpFullPage()) {
    state.SkipWithError("CDU fonts not found; build the host folder first");
    return;
  }
  CduComposedScreen screen;
  for (auto _ : state) {
    CDU_ComposeScreen(screen);
    benchmark::DoNotOptimize(screen);
  }
  CDU_FreeGraphics();
}
BENCHMARK(BM_CduComposeScreen)->Unit(benchmark::kMicrosecond);

// A CDU display gauge copying the screen image onto its 320 x 260 surface.
void BM_CduGaugeCopy(benchmark::State& state) {
  if (!SetUpFullPage()) {
    state.SkipWithError("CDU fonts not found; build the host folder first");
    return;
  }
  CDU_RenderScreen();
  gfx::Bitmap surface(320, 260);
  ElementHeader element{ELEMENT_TYPE_SURFACE, 0, 0, 0, 320, 260, 0, nullptr, 0, 0, nullptr, {}, &surface, nullptr};
  ElementHeader* list = &element;
  GaugeHeader gauge{};
  gauge.elementList = &list;
  std::snprintf(gauge.parameters, sizeof gauge.parameters, "16");
  CDU_DISP_GaugeCallback(&gauge, PANEL_SERVICE_PRE_INSTALL, 0);
  for (auto _ : state) {
    CDU_DrawMask = kCduAllGaugeBits;
    CDU_DISP_GaugeCallback(&gauge, PANEL_SERVICE_PRE_DRAW, 0);
    benchmark::DoNotOptimize(surface.Surface());
  }
  CDU_DISP_GaugeCallback(&gauge, PANEL_SERVICE_PRE_KILL, 0);
  CDU_FreeGraphics();
}
BENCHMARK(BM_CduGaugeCopy)->Unit(benchmark::kMicrosecond);

// The FMS reset, which runs on every update while the FMS has no AC power: the page data, the
// three plans emptied and the 39 page records filled again.
void BM_CduFmsReset(benchmark::State& state) {
  for (auto _ : state) {
    CDU_InitPageTable();
    benchmark::DoNotOptimize(FPLN_Primary.LegCount);
  }
}
BENCHMARK(BM_CduFmsReset)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
