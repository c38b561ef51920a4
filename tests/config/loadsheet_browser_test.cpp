// The load sheet of the sample template opened in headless Chromium: the page the browser
// builds shows the numbers of the load. Skipped where Chromium is not installed.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "cload_fixture.h"
#include "config/model/global.h"

using namespace quenloft;

namespace {

// The first of Debian's Chromium commands found on PATH.
std::string FindChromium() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::stringstream folders(path);
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    for (const char* name : {"chromium", "chromium-browser"}) {
      std::filesystem::path candidate = std::filesystem::path(folder) / name;
      if (std::filesystem::exists(candidate)) return candidate.string();
    }
  }
  return {};
}

// The DOM the browser builds from a page, as text.
std::string DumpDom(const std::string& chromium, const std::filesystem::path& page) {
  std::string command = "'" + chromium + "' --headless --disable-gpu --no-sandbox --dump-dom 'file://" +
                        page.string() + "' 2>/dev/null";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return {};
  std::string dom;
  std::array<char, 4096> buffer;
  size_t got = 0;
  while ((got = fread(buffer.data(), 1, buffer.size(), pipe.get())) > 0) dom.append(buffer.data(), got);
  return dom;
}

class LoadSheetBrowserTest : public quenloft_test::LoadFilesTest {};

}  // namespace

// The numbers of the default short-body load as the sample template lays them out.
const char* const kExpectedCells[] = {"id=\"pax\">59<", ">7/18/23/11<", "id=\"zfw\">68707<",
                                      "id=\"paxweight\">11482<", "All weights in POUNDS"};

TEST_F(LoadSheetBrowserTest, SampleSheetShowsTheLoadInTheBrowser) {
  std::filesystem::copy(std::filesystem::path(SKARN_SOURCE_DIR) / "data" / "quenloft", mFolder,
                        std::filesystem::copy_options::recursive |
                            std::filesystem::copy_options::overwrite_existing);
  cGlobal global;
  vars.gPlanetype = 0;
  vars.gLoadSheetPath[0] = global.getLoadSheetPath(0, error);
  shortBody.defaultLoad();
  load.generateLoadSheet(error);
  ASSERT_EQ(error, 0);
  std::filesystem::path page = mFolder / "loadsheet" / "short.htm";
  std::ifstream in(page, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* cell : kExpectedCells) EXPECT_NE(text.find(cell), std::string::npos) << cell;

  std::string chromium = FindChromium();
  if (chromium.empty()) GTEST_SKIP() << "Chromium is not installed";
  std::string dom = DumpDom(chromium, page);
  ASSERT_FALSE(dom.empty());
  for (const char* cell : kExpectedCells) EXPECT_NE(dom.find(cell), std::string::npos) << cell;
  for (const char* placeholder : {"varPax", "varZeroFuel", "varCargo", "varMacTow"}) {
    EXPECT_EQ(dom.find(placeholder), std::string::npos) << placeholder;
  }
}
