// What the panel link promises of the shared state a follower keeps, checked by the link's fuzz
// targets.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "core/ic.h"

namespace fuzz {

// Every shared value lies within what a host can give (kSharedTokenRanges), the ground-speed word
// too; a value that is not finite lies within no range.
inline bool SharedWithinRanges(const std::array<uint8_t, kSharedStateBytes>& block) {
  for (int i = 0; i < kSharedStateTokenCount; ++i) {
    double value;
    std::memcpy(&value, block.data() + i * 8, sizeof value);
    const SharedTokenRange& range = kSharedTokenRanges[static_cast<size_t>(i)];
    if (!(value >= range.lowest && value <= range.highest)) return false;
  }
  int32_t groundSpeed;
  std::memcpy(&groundSpeed, block.data() + kSharedStateOffset02B4, sizeof groundSpeed);
  return groundSpeed >= 0 && groundSpeed <= kSharedGroundSpeedRawHighest;
}

}  // namespace fuzz
