// What the air data, IRS, ISDU and mode select unit tests share: the XML commands a pilot
// clicks, reading the ISDU's windows as text, and a module's saved block as bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/state.h"
#include "host/bench.h"

namespace airdata {

// Mouse-event indexes of "pCXMLIF_mouse_flag".
inline constexpr int kLeftClick = 1;
inline constexpr int kRightClick = 2;
inline constexpr int kLeftRelease = 5;

// XML commands.
inline constexpr int kCageStandbyHorizon = 50;
inline constexpr int kStandbyBaroDown = 78;
inline constexpr int kStandbyBaroUp = 79;
inline constexpr int kCompassLight = 410;
inline constexpr int kIrs1Forward = 125;
inline constexpr int kIrs1Back = 126;
inline constexpr int kIrs2Forward = 127;
inline constexpr int kIrs2Back = 128;
inline constexpr int kDataSelectorUp = 266;
inline constexpr int kDataSelectorDown = 267;
inline constexpr int kSystemSelector = 268;

// The 13 ISDU windows as the pilot reads them: a digit or letter, '-' for a dash, ' ' blank.
inline std::string IsduWindows(const simhost::Bench& bench) {
  std::string text;
  for (int i = 0; i < 13; ++i) {
    const double value = bench.var("ISDU_XML_Display_" + std::to_string(i));
    text += value == 255.0 ? '-' : value == 254.0 ? ' ' : static_cast<char>('0' + static_cast<int>(value));
  }
  return text;
}

// A block as its module writes it now.
inline std::string BlockBytes(void (*writer)(PanelStateFile&)) {
  PanelStateFile file;
  writer(file);
  return file.bytes;
}

// Feeds `bytes` to a block reader.
inline void ReadBlock(void (*reader)(PanelStateFile&), const std::string& bytes) {
  PanelStateFile file{bytes, 0, true, false};
  reader(file);
}

// A bad block and what is wrong with it.
struct BadBlock {
  const char* what;
  std::string bytes;
};

// Every bad block is refused whole: the module keeps the words it had (`before`, as written).
inline void ExpectRefusedWhole(void (*writer)(PanelStateFile&), void (*reader)(PanelStateFile&),
                               const std::string& before, const std::vector<BadBlock>& blocks) {
  for (const BadBlock& block : blocks) {
    SCOPED_TRACE(block.what);
    ReadBlock(reader, block.bytes);
    EXPECT_EQ(BlockBytes(writer), before);
  }
}

// `bytes` with the little-endian word `value` written at `offset`.
template <typename T>
std::string Patched(std::string bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof value);
  return bytes;
}

}  // namespace airdata
