// Static sound buffers.
//
// The module plays short sounds that are decoded once into buffers of their own: a device, and
// per sound one static buffer created from a wave format and a size, filled through Lock and
// Unlock, then played once or looped, stopped, rewound, polled and, for buffers made with
// volume control, turned up and down. A buffer can be lost (its memory taken back by the sound
// system); it then refuses to play until it is restored and filled again.
//
// Every buffer keeps its own play position on the module's monotonic clock
// (os::MonotonicMilliseconds): it plays for the length of its sound, a one-shot sound that
// reaches its end stops and goes back to its start, a looped one wraps. The status the module
// polls comes from that clock whether or not an audio device exists, so a run is the same on a
// server, in CI and on a desktop; where the system's sound output (OpenAL Soft on Linux,
// DirectSound on Windows) opens a device the sounds are also heard. Every call is recorded in a call log that tests and the stand-in host read.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/sound/wave_reader.h"

namespace snd {

// Results: 0 success, negative failure.
constexpr int32_t kOk = 0;
constexpr int32_t kFailed = -1;
constexpr int32_t kInvalidParam = -2;
constexpr int32_t kBufferLost = -3;
constexpr int32_t kControlUnavailable = -4;  // SetVolume on a buffer made without volume control
constexpr int32_t kNoDevice = -5;

// Buffer flags.
constexpr uint32_t kBufferStatic = 0x02;          // filled once, played from memory
constexpr uint32_t kBufferControlVolume = 0x80;   // SetVolume is allowed

// Status bits.
constexpr uint32_t kStatusPlaying = 0x01;
constexpr uint32_t kStatusLost = 0x02;
constexpr uint32_t kStatusLooping = 0x04;

// Volume in hundredths of a decibel: 0 is the sound as recorded, -10000 silence.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;

// Cooperative level of the module on the sound device.
constexpr int32_t kCooperativeNormal = 1;

// The largest buffer the device takes, in bytes.
constexpr uint32_t kMaxBufferBytes = 64u * 1024 * 1024;

struct BufferDesc {
  uint32_t flags = 0;
  uint32_t bytes = 0;
  WaveFormat format;
  int32_t tag = -1;  // a number of the caller's choosing, carried into the call log
};

// Why a buffer of `desc` cannot be created (its samples are not 8- or 16-bit PCM in mono or
// stereo at a rate the output plays, or its size is not a whole number of frames within the
// device's limit), in a few words for a log line; empty when it can.
std::string BufferRefusal(const BufferDesc& desc);

// One entry of the call log.
enum class Call : uint8_t {
  CreateDevice, SetCooperativeLevel, ReleaseDevice, CreateBuffer, Lock, Unlock, Play, Stop,
  SetPosition, GetStatus, SetVolume, Restore, Release, Lost
};
struct CallRecord {
  uint64_t timeMs = 0;   // the module's monotonic clock
  Call call = Call::Play;
  int32_t tag = -1;      // the buffer's tag, -1 for the device
  int32_t value = 0;     // Play: 1 looped; SetPosition: bytes; SetVolume: volume; else the result
  int32_t result = 0;
};

// The call log, oldest first; the oldest records go when it holds kCallLogLimit. Its storage is
// taken whole at the first call, so that recording never allocates afterwards; CallLog() gives
// a copy.
constexpr size_t kCallLogLimit = 65536;
std::vector<CallRecord> CallLog();
void ClearCallLog();

// Faults a test asks the device to show: a non-zero result for device creation or for the
// cooperative level is returned by those calls.
struct FaultPlan {
  int32_t createDevice = kOk;
  int32_t cooperativeLevel = kOk;
};
void SetFaults(const FaultPlan& faults);

struct Output;
class Voice;

class Buffer {
 public:
  ~Buffer();  // releases the buffer
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  // Plays from the current position, once or looped.
  int32_t Play(bool loop);
  // Stops; the position stays where it is.
  int32_t Stop();
  int32_t SetCurrentPosition(uint32_t bytes);
  uint32_t CurrentPosition();
  // kStatusPlaying, kStatusLooping and kStatusLost bits.
  int32_t GetStatus(uint32_t* status);
  // Volume in hundredths of a decibel, limited to kVolumeMin..kVolumeMax.
  int32_t SetVolume(int32_t volume);
  int32_t Volume() const { return volume_; }
  // Gives a lost buffer its memory back (the contents must be written again).
  int32_t Restore();
  // The region of `bytes` from `offset` to write into; Unlock hands it to the device.
  int32_t Lock(uint32_t offset, uint32_t bytes, std::span<uint8_t>* region);
  int32_t Unlock(std::span<uint8_t> region);

  uint32_t Flags() const { return desc_.flags; }
  uint32_t Size() const { return desc_.bytes; }
  const WaveFormat& Format() const { return desc_.format; }
  int32_t Tag() const { return desc_.tag; }
  std::span<const uint8_t> Data() const { return data_; }
  // How long the whole sound plays, in milliseconds.
  uint64_t LengthMilliseconds() const;

  // What the sound system does when another program takes the device: the buffer stops,
  // its memory is gone and it reports itself lost until restored.
  void Lose();
  // The next `count` restores report the buffer still lost (-1: every one).
  void RefuseRestores(int32_t count) { restoreRefusals_ = count; }

 private:
  friend class Device;
  Buffer(std::shared_ptr<Output> output, const BufferDesc& desc);
  void Settle();
  uint64_t PlayedBytes() const;
  void StartOutput();
  void Record(Call call, int32_t value, int32_t result) const;

  std::shared_ptr<Output> output_;
  BufferDesc desc_;
  std::vector<uint8_t> data_;
  std::unique_ptr<Voice> voice_;  // the sound on the output device; null without one
  bool locked_ = false;
  bool playing_ = false;
  bool looping_ = false;
  bool lost_ = false;
  uint32_t position_ = 0;     // bytes; while playing, the position at playStartMs_
  uint64_t playStartMs_ = 0;
  int32_t volume_ = kVolumeMax;
  int32_t restoreRefusals_ = 0;
};

class Device {
 public:
  ~Device();
  Device(const Device&) = delete;
  Device& operator=(const Device&) = delete;

  // Opens the default output device. Without one the device still works, silently.
  static int32_t Create(std::unique_ptr<Device>* out);
  int32_t SetCooperativeLevel(int32_t level);
  int32_t CreateBuffer(const BufferDesc& desc, std::unique_ptr<Buffer>* out);
  // True when the sounds are heard through an audio device.
  bool HasOutput() const;

 private:
  explicit Device(std::shared_ptr<Output> output) : output_(std::move(output)) {}
  std::shared_ptr<Output> output_;
};

}  // namespace snd
