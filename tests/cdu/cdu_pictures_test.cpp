// Golden pictures of the CDU screen as the pilot reads it: F-PLN A with the ditto marks of
// repeated predictions and PROGRESS with a six-character place ident. Each is compared with its
// PNG kept in tests/display/golden (scripts/update-golden writes them anew).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "cdu/cdu_progress.h"
#include "cdu/cdu_screen.h"
#include "display/golden.h"
#include "fpln_pages_fixture.h"

using cdupages::CduPagesTest;
using displaytest::ExpectMatchesGolden;
using fplnpages::FplnPages;

namespace {

// The module's fonts in the fixture's host folder, so that the screen is painted with them.
void CopyHostFonts(const std::filesystem::path& root) {
  const std::filesystem::path to = root / "Meridane" / "Varkel" / "Fonts";
  std::filesystem::create_directories(to);
  std::filesystem::copy(std::filesystem::path(SKARN_HOST_ROOT) / "Meridane" / "Varkel" / "Fonts", to,
                        std::filesystem::copy_options::overwrite_existing | std::filesystem::copy_options::recursive);
}

class FplnPicture : public FplnPages {
 protected:
  void PrepareRoot() override {
    FplnPages::PrepareRoot();
    CopyHostFonts(root_);
  }
};

class CduPicture : public CduPagesTest {
 protected:
  BenchPreset Preset() const override { return kAligned; }
  void PrepareRoot() override { CopyHostFonts(root_); }
};

// The screen image after the frames that paint it.
const gfx::Bitmap& ScreenImage(simhost::Bench& bench) {
  bench.runFrames(2);
  return *CDU_ScreenImage;
}

}  // namespace

TEST_F(FplnPicture, PictureRouteWithDittoMarks) {
  LoadRoute();
  AddMissedApproach();
  CDU_GotoPage(CDU_FPLAN_PAGE_A);
  ExpectMatchesGolden(ScreenImage(*bench_), "cdu_fpln_a_dittos.png");
}

TEST_F(CduPicture, PictureSixCharacterPlace) {
  Keys({"PROGRESS"});
  Enter("BIG", "R3");
  std::memcpy(CDU_ProgressPlace.Ident, u"LAMBOR", sizeof(u"LAMBOR"));
  Keys({"PROGRESS"});
  ExpectMatchesGolden(ScreenImage(*bench_), "cdu_progress_place.png");
}
