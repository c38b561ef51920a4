// The walk over a WAV file's RIFF chunks that every decoder's reading is checked against (the
// reader's own use; wave_reader.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/sound/wave_reader.h"

namespace snd {

// What the walk over the chunks found.
struct ChunkLayout {
  WaveFormat format;
  uint32_t dataBytes = 0;
  size_t riffEnd = 0;  // the end of the RIFF body: the bytes the decoder is given
};

// Walks the RIFF chunks of `file`. Returns false with the reason when the layout is refused.
bool WalkChunks(std::string_view file, ChunkLayout* layout, std::string* why);

}  // namespace snd
