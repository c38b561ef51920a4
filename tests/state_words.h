// Little-endian words of a saved block's bytes, for tests that write a field out of range or read
// one back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/state.h"

inline void PutWord(std::string& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}
inline int32_t WordAt(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + static_cast<size_t>(i)])) << (8 * i);
  return static_cast<int32_t>(value);
}

// A saved block with one word changed, as the file a module's load reads: for tests that feed a
// load a field out of range.
inline PanelStateFile WithWord(std::string bytes, size_t offset, int32_t value) {
  PutWord(bytes, offset, static_cast<uint32_t>(value));
  return PanelStateFile{std::move(bytes), 0, true, false};
}

// Feeds a module's load its saved block with the word at `offset` set to `value`: the load must
// refuse it and leave the module saving the same block as before.
template <typename Load, typename Save>
void ExpectWordRefused(const std::string& saved, size_t offset, int32_t value, Load load, Save save) {
  PanelStateFile bad = WithWord(saved, offset, value);
  load(bad);
  EXPECT_TRUE(bad.rejected);
  PanelStateFile after;
  save(after);
  EXPECT_EQ(after.bytes, saved);
}
