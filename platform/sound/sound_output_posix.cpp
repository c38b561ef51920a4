// The sound output on OpenAL Soft: one context on the default device, and per voice an OpenAL
// buffer with a source of its own.
#include <AL/al.h>
#include <AL/alc.h>

#include <cmath>

#include "platform/sound/sound_output.h"

namespace snd {

namespace {
constexpr double kHundredthsDbPerGainDecade = 2000.0;  // 20 dB per decade of amplitude

// The OpenAL sample format of an 8- or 16-bit mono or stereo PCM format; 0 for any other.
ALenum AlFormat(const WaveFormat& f) {
  if (f.channels == 1 && f.bitsPerSample == 8) return AL_FORMAT_MONO8;
  if (f.channels == 1 && f.bitsPerSample == 16) return AL_FORMAT_MONO16;
  if (f.channels == 2 && f.bitsPerSample == 8) return AL_FORMAT_STEREO8;
  if (f.channels == 2 && f.bitsPerSample == 16) return AL_FORMAT_STEREO16;
  return 0;
}
}  // namespace

// Shared by OpenOutput's caller and each AlVoice through shared_ptr, so the context and device
// close only when the last holder lets go.
struct Output {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;

  ~Output() {
    if (context != nullptr) {
      // The context is unset as current before it is destroyed, and destroyed before its device:
      // alcCloseDevice fails while the device still has a context.
      if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
      alcDestroyContext(context);
    }
    if (device != nullptr) alcCloseDevice(device);
  }
  // Makes this output's context the current one.
  bool Use() const { return alcMakeContextCurrent(context) == ALC_TRUE; }
};

std::shared_ptr<Output> OpenOutput() {
  auto output = std::make_shared<Output>();
  output->device = alcOpenDevice(nullptr);
  if (output->device == nullptr) return nullptr;
  output->context = alcCreateContext(output->device, nullptr);
  // Returning null on a failure here drops the only reference, so ~Output frees whatever was
  // already opened.
  if (output->context == nullptr || !output->Use()) return nullptr;
  return output;
}

namespace {

// OpenAL calls act on the current context, so each method calls Use() first and does nothing when
// that fails.
class AlVoice final : public Voice {
 public:
  AlVoice(std::shared_ptr<Output> output, const WaveFormat& format) : output_(std::move(output)), format_(format) {}
  ~AlVoice() override {
    if (!output_->Use()) return;
    // The source goes first, because OpenAL refuses to delete a buffer still attached to one.
    if (source_ != 0) {
      alSourceStop(source_);
      alDeleteSources(1, &source_);
    }
    if (buffer_ != 0) alDeleteBuffers(1, &buffer_);
  }

  bool Make() {
    if (!output_->Use()) return false;
    // Clears any earlier error, so the check below reports only on the two calls that follow.
    alGetError();
    alGenBuffers(1, &buffer_);
    alGenSources(1, &source_);
    return alGetError() == AL_NO_ERROR;
  }

  void Fill(std::span<const uint8_t> samples) override {
    if (!output_->Use()) return;
    // The order matters: a playing source refuses a change of buffer, and an attached buffer
    // refuses new data. So stop, detach, load, attach again.
    alSourceStop(source_);
    alSourcei(source_, AL_BUFFER, 0);
    alBufferData(buffer_, AlFormat(format_), samples.data(), static_cast<ALsizei>(samples.size()),
                 static_cast<ALsizei>(format_.samplesPerSec));
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
  }

  void Start(bool loop, uint32_t position) override {
    if (!output_->Use()) return;
    alSourceStop(source_);
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    // Set on the stopped source, the offset takes effect at the alSourcePlay below.
    alSourcei(source_, AL_BYTE_OFFSET, static_cast<ALint>(position));
    alSourcePlay(source_);
  }

  void Stop() override {
    if (output_->Use()) alSourceStop(source_);
  }

  void SetVolume(int32_t volume) override {
    if (output_->Use()) {
      // Decibels become linear gain: 0 gives 1.0, -2000 gives 0.1 and -10000 gives 0.00001.
      alSourcef(source_, AL_GAIN, static_cast<ALfloat>(std::pow(10.0, volume / kHundredthsDbPerGainDecade)));
    }
  }

 private:
  std::shared_ptr<Output> output_;
  WaveFormat format_;
  // 0 means not generated, which the destructor skips.
  ALuint source_ = 0;
  ALuint buffer_ = 0;
};

}  // namespace

std::unique_ptr<Voice> Voice::Create(const std::shared_ptr<Output>& output, const BufferDesc& desc) {
  if (output == nullptr) return nullptr;
  auto voice = std::make_unique<AlVoice>(output, desc.format);
  if (!voice->Make()) return nullptr;
  return voice;
}

}  // namespace snd
