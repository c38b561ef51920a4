// The host's magnetic-variation grid "Scenery\BASE\Scenery\magdec.bgl", read as the module
// starts. Whatever the file holds, every value of the grid is finite and within what a signed
// 16-bit value of 0.0055 degrees can say, a file too short for the grid leaves it all 0, and the
// variation asked for any position is one of those values.
#include <cmath>
#include <cstdint>

#include "fms/navdb.h"
#include "fuzz_support.h"

namespace {

constexpr const char* kGridFile = "Scenery/BASE/Scenery/magdec.bgl";
constexpr size_t kGridBytes = 136 + 2 * 181 * 360;
constexpr float kLargestVariationDeg = 32768 * 0.0055f;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::HostFolder();
  fuzz::WriteHostFile(kGridFile, fuzz::Text(data, size));
  fuzz::Check(NAV_LoadMagVarGrid() == 1, "the grid load always goes on");
  for (const auto& row : MagVarGrid) {
    for (float value : row) {
      fuzz::Check(std::isfinite(value) && std::fabs(value) <= kLargestVariationDeg,
                  "a grid value is finite and within the 16-bit range");
      fuzz::Check(size >= kGridBytes || value == 0.0f, "a short grid file leaves every value 0");
    }
  }
  // Positions across the whole range, the edges and the values no position holds.
  for (int32_t lat : {INT32_MIN, -90000000, -89999999, -45500000, 0, 51477500, 89999999, 90000000, INT32_MAX}) {
    for (int32_t lon : {INT32_MIN, -180000000, -179999999, -461389, 0, 179999999, 180000000, INT32_MAX}) {
      float variation = NAV_MagVarAt(lat, lon);
      fuzz::Check(std::isfinite(variation) && std::fabs(variation) <= kLargestVariationDeg,
                  "the variation at any position is finite and within the grid's range");
    }
  }
  return 0;
}
