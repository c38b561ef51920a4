// The sound output on DirectSound: one device object with the host's main window ("FS98MAIN",
// or the desktop when there is none) as its window, and per voice one static secondary buffer
// with volume control. Under Wine without a sound device DirectSound refuses to start: there is
// then no output and the buffers play silently on the module's clock, as they do on Linux.
#include <windows.h>
#include <mmsystem.h>
#include <dsound.h>

#include <cstring>

#include "platform/sound/sound_output.h"

namespace snd {

struct Output {
  IDirectSound8* sound = nullptr;
  ~Output() {
    if (sound != nullptr) sound->Release();
  }
};

std::shared_ptr<Output> OpenOutput() {
  auto output = std::make_shared<Output>();
  if (FAILED(DirectSoundCreate8(nullptr, &output->sound, nullptr)) || output->sound == nullptr) {
    output->sound = nullptr;
    return nullptr;
  }
  HWND window = FindWindowA("FS98MAIN", nullptr);
  if (window == nullptr) window = GetDesktopWindow();
  if (FAILED(output->sound->SetCooperativeLevel(window, DSSCL_NORMAL))) return nullptr;
  return output;
}

namespace {

class DirectSoundVoice final : public Voice {
 public:
  DirectSoundVoice(std::shared_ptr<Output> output, IDirectSoundBuffer* buffer)
      : output_(std::move(output)), buffer_(buffer) {}
  ~DirectSoundVoice() override {
    buffer_->Stop();
    buffer_->Release();
  }

  void Fill(std::span<const uint8_t> samples) override {
    buffer_->Stop();
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0;
    DWORD secondBytes = 0;
    HRESULT result = buffer_->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, DSBLOCK_ENTIREBUFFER);
    if (result == DSERR_BUFFERLOST && SUCCEEDED(buffer_->Restore())) {
      result = buffer_->Lock(0, 0, &first, &firstBytes, &second, &secondBytes, DSBLOCK_ENTIREBUFFER);
    }
    if (FAILED(result)) return;
    const size_t copied = std::min<size_t>(firstBytes, samples.size());
    std::memcpy(first, samples.data(), copied);
    buffer_->Unlock(first, static_cast<DWORD>(copied), nullptr, 0);
  }

  void Start(bool loop, uint32_t position) override {
    buffer_->Stop();
    buffer_->SetCurrentPosition(position);
    buffer_->Play(0, 0, loop ? DSBPLAY_LOOPING : 0);
  }

  void Stop() override { buffer_->Stop(); }

  // DirectSound's volume is in hundredths of a decibel, as the buffers' is.
  void SetVolume(int32_t volume) override { buffer_->SetVolume(volume); }

 private:
  std::shared_ptr<Output> output_;
  IDirectSoundBuffer* buffer_;
};

}  // namespace

std::unique_ptr<Voice> Voice::Create(const std::shared_ptr<Output>& output, const BufferDesc& desc) {
  if (output == nullptr) return nullptr;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = desc.format.channels;
  format.nSamplesPerSec = desc.format.samplesPerSec;
  format.nBlockAlign = desc.format.blockAlign;
  format.nAvgBytesPerSec = desc.format.samplesPerSec * desc.format.blockAlign;
  format.wBitsPerSample = desc.format.bitsPerSample;
  DSBUFFERDESC bufferDesc{};
  bufferDesc.dwSize = sizeof bufferDesc;
  bufferDesc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;
  bufferDesc.dwBufferBytes = desc.bytes;
  bufferDesc.lpwfxFormat = &format;
  IDirectSoundBuffer* buffer = nullptr;
  if (FAILED(output->sound->CreateSoundBuffer(&bufferDesc, &buffer, nullptr)) || buffer == nullptr) return nullptr;
  return std::make_unique<DirectSoundVoice>(output, buffer);
}

}  // namespace snd
