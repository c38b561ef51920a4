// The system's sound output behind the static buffers (the layer's own use): OpenAL Soft on
// Linux (sound_output_posix.cpp), DirectSound on Windows (sound_output_win.cpp).
//
// The buffers keep their play state on the module's clock (sound_device.cpp); a voice only
// makes it heard. Everything here may find no device: OpenOutput then gives null and no voice
// is made, and the buffers work the same, silently.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "platform/sound/sound_device.h"

namespace snd {

// The default output device, or null when none can be opened.
std::shared_ptr<Output> OpenOutput();

// One buffer's sound on the output.
class Voice {
 public:
  // A voice for a buffer of `desc` (whose format BufferRefusal accepted); null without an
  // output or when the output refuses it.
  static std::unique_ptr<Voice> Create(const std::shared_ptr<Output>& output, const BufferDesc& desc);
  virtual ~Voice() = default;

  // Hands the whole of the buffer's samples to the output; the voice stops.
  virtual void Fill(std::span<const uint8_t> samples) = 0;
  // Plays from `position` (bytes, whole frames), once or looped.
  virtual void Start(bool loop, uint32_t position) = 0;
  virtual void Stop() = 0;
  // Volume in hundredths of a decibel, kVolumeMin..kVolumeMax.
  virtual void SetVolume(int32_t volume) = 0;
};

}  // namespace snd
