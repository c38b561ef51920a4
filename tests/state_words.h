// Little-endian words of a saved block's bytes, for tests that write a field out of range or read
// one back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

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
