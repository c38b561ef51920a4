/*
 * Static sound buffers over the system's sound output (sound_output.h: OpenAL Soft on Linux,
 * DirectSound on Windows).
 *
 * A device owns the output of the default device; when none can be opened (a machine without
 * sound, a device already taken) the device is silent and everything else works the same. Each
 * buffer has a voice of its own on the output, plus a copy of its samples, so that it can be
 * written through Lock/Unlock and dropped on loss.
 *
 * Play state is kept by the buffer itself on the module's monotonic clock: the position at the
 * moment it started and the moment itself. The bytes played since are the elapsed milliseconds
 * times the sample rate times the frame size; a one-shot sound that reaches its end stops and
 * goes back to the start, a looped one wraps. The voice is only told to follow.
 *
 * Buffers and the device share the output through a shared pointer, so the output lives until
 * the last buffer is released whatever the order of release.
 */
#include "platform/sound/sound_device.h"

#include <algorithm>
#include <cstring>

#include "platform/os/clock.h"
#include "platform/sound/sound_output.h"

namespace snd {

// ---------------------------------------------------------------------------------------------
// Call log and test faults
// ---------------------------------------------------------------------------------------------

namespace {

constexpr uint32_t kMinSampleRate = 100;     // samples per second
constexpr uint32_t kMaxSampleRate = 192000;

FaultPlan gFaults;

// The call log: a ring of kCallLogLimit records, filled up to its size and then written over
// from the oldest on.
struct CallRing {
  CallRing() { records.reserve(kCallLogLimit); }
  std::vector<CallRecord> records;
  size_t oldest = 0;  // once full
};

// The call log is never destroyed: buffers still held by other static state are released
// after this file's statics would be, and record their release.
CallRing& Log() {
  static auto* log = new CallRing();
  return *log;
}

void RecordCall(Call call, int32_t tag, int32_t value, int32_t result) {
  CallRing& log = Log();
  const CallRecord record{os::MonotonicMilliseconds(), call, tag, value, result};
  if (log.records.size() < kCallLogLimit) {
    log.records.push_back(record);
    return;
  }
  log.records[log.oldest] = record;
  log.oldest = (log.oldest + 1) % kCallLogLimit;
}

}  // namespace

std::string BufferRefusal(const BufferDesc& desc) {
  const WaveFormat& f = desc.format;
  auto text = [](auto value) { return std::to_string(value); };
  if (f.formatTag != kWaveFormatPcm) return "format tag " + text(f.formatTag) + " is not PCM";
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) {
    return text(f.bitsPerSample) + "-bit samples, the device plays 8- and 16-bit ones";
  }
  if (f.channels != 1 && f.channels != 2) {
    return text(f.channels) + " channels, the device plays mono and stereo";
  }
  if (f.blockAlign != f.channels * f.bitsPerSample / 8) {
    return text(f.blockAlign) + "-byte frames for " + text(f.channels) + " x " + text(f.bitsPerSample) +
           "-bit samples";
  }
  if (f.samplesPerSec < kMinSampleRate || f.samplesPerSec > kMaxSampleRate) {
    return text(f.samplesPerSec) + " samples per second, outside " + text(kMinSampleRate) + " to " +
           text(kMaxSampleRate);
  }
  if (desc.bytes == 0) return "no samples";
  if (desc.bytes > kMaxBufferBytes) {
    return text(desc.bytes) + " bytes of samples, more than the device's " + text(kMaxBufferBytes);
  }
  if (desc.bytes % f.blockAlign != 0) {
    return text(desc.bytes) + " bytes of samples, not whole frames of " + text(f.blockAlign);
  }
  return {};
}

std::vector<CallRecord> CallLog() {
  const CallRing& log = Log();
  std::vector<CallRecord> oldestFirst(log.records.begin() + static_cast<std::ptrdiff_t>(log.oldest), log.records.end());
  oldestFirst.insert(oldestFirst.end(), log.records.begin(), log.records.begin() + static_cast<std::ptrdiff_t>(log.oldest));
  return oldestFirst;
}
void ClearCallLog() {
  Log().records.clear();
  Log().oldest = 0;
}
void SetFaults(const FaultPlan& faults) { gFaults = faults; }

// ---------------------------------------------------------------------------------------------
// Buffers
// ---------------------------------------------------------------------------------------------

Buffer::Buffer(std::shared_ptr<Output> output, const BufferDesc& desc)
    : output_(std::move(output)), desc_(desc), data_(desc.bytes, 0), voice_(Voice::Create(output_, desc)) {}

Buffer::~Buffer() {
  Record(Call::Release, 0, kOk);
  // The voice goes before the output it plays on.
  voice_.reset();
}

void Buffer::Record(Call call, int32_t value, int32_t result) const {
  RecordCall(call, desc_.tag, value, result);
}

uint64_t Buffer::LengthMilliseconds() const {
  uint64_t bytesPerSecond = static_cast<uint64_t>(desc_.format.samplesPerSec) * desc_.format.blockAlign;
  return (static_cast<uint64_t>(desc_.bytes) * 1000 + bytesPerSecond - 1) / bytesPerSecond;
}

// Bytes played since the buffer last started, whole frames, not wrapped.
uint64_t Buffer::PlayedBytes() const {
  uint64_t now = os::MonotonicMilliseconds();
  uint64_t elapsedMs = now > playStartMs_ ? now - playStartMs_ : 0;
  uint64_t bytesPerSecond = static_cast<uint64_t>(desc_.format.samplesPerSec) * desc_.format.blockAlign;
  uint64_t played = elapsedMs * bytesPerSecond / 1000;
  return played - played % desc_.format.blockAlign;
}

// Brings the play state up to the clock: a one-shot sound whose end has passed has stopped and
// is back at its start.
void Buffer::Settle() {
  if (!playing_ || looping_) return;
  if (PlayedBytes() >= desc_.bytes - position_) {
    playing_ = false;
    position_ = 0;
  }
}

uint32_t Buffer::CurrentPosition() {
  Settle();
  if (!playing_) return position_;
  uint64_t at = position_ + PlayedBytes();
  return static_cast<uint32_t>(looping_ ? at % desc_.bytes : at);
}

// Tells the voice to play from the buffer's position as the clock has it.
void Buffer::StartOutput() {
  if (voice_) voice_->Start(looping_, CurrentPosition());
}

int32_t Buffer::Play(bool loop) {
  int32_t result = kOk;
  if (lost_) {
    result = kBufferLost;
  } else {
    Settle();
    position_ = CurrentPosition();
    playing_ = true;
    looping_ = loop;
    playStartMs_ = os::MonotonicMilliseconds();
    StartOutput();
  }
  Record(Call::Play, loop ? 1 : 0, result);
  return result;
}

int32_t Buffer::Stop() {
  Settle();
  if (playing_) {
    position_ = CurrentPosition();
    playing_ = false;
    if (voice_) voice_->Stop();
  }
  Record(Call::Stop, 0, kOk);
  return kOk;
}

int32_t Buffer::SetCurrentPosition(uint32_t bytes) {
  int32_t result = kOk;
  if (bytes >= desc_.bytes && bytes != 0) {
    result = kInvalidParam;
  } else {
    Settle();
    position_ = bytes - bytes % desc_.format.blockAlign;
    playStartMs_ = os::MonotonicMilliseconds();
    if (playing_) StartOutput();
  }
  Record(Call::SetPosition, static_cast<int32_t>(bytes), result);
  return result;
}

int32_t Buffer::GetStatus(uint32_t* status) {
  Settle();
  *status = (playing_ ? kStatusPlaying : 0u) | (playing_ && looping_ ? kStatusLooping : 0u) |
            (lost_ ? kStatusLost : 0u);
  Record(Call::GetStatus, static_cast<int32_t>(*status), kOk);
  return kOk;
}

int32_t Buffer::SetVolume(int32_t volume) {
  int32_t result = kOk;
  if ((desc_.flags & kBufferControlVolume) == 0) {
    result = kControlUnavailable;
  } else {
    volume_ = std::clamp(volume, kVolumeMin, kVolumeMax);
    if (voice_) voice_->SetVolume(volume_);
  }
  Record(Call::SetVolume, volume, result);
  return result;
}

int32_t Buffer::Restore() {
  int32_t result = kOk;
  if (lost_ && restoreRefusals_ != 0) {
    if (restoreRefusals_ > 0) --restoreRefusals_;
    result = kBufferLost;
  } else {
    lost_ = false;
  }
  Record(Call::Restore, 0, result);
  return result;
}

void Buffer::Lose() {
  lost_ = true;
  playing_ = false;
  position_ = 0;
  locked_ = false;
  std::fill(data_.begin(), data_.end(), uint8_t{0});
  if (voice_) voice_->Stop();
  Record(Call::Lost, 0, kOk);
}

int32_t Buffer::Lock(uint32_t offset, uint32_t bytes, std::span<uint8_t>* region) {
  int32_t result = kOk;
  if (lost_) {
    result = kBufferLost;
  } else if (locked_ || bytes == 0 || offset > desc_.bytes || bytes > desc_.bytes - offset) {
    result = kInvalidParam;
  } else {
    *region = std::span<uint8_t>(data_.data() + offset, bytes);
    locked_ = true;
  }
  Record(Call::Lock, static_cast<int32_t>(bytes), result);
  return result;
}

int32_t Buffer::Unlock(std::span<uint8_t> region) {
  int32_t result = kOk;
  bool ours = region.data() >= data_.data() && region.data() + region.size() <= data_.data() + data_.size();
  if (!locked_ || !ours) {
    result = kInvalidParam;
  } else {
    locked_ = false;
    if (voice_) {
      voice_->Fill(data_);
      if (playing_) StartOutput();
    }
  }
  Record(Call::Unlock, static_cast<int32_t>(region.size()), result);
  return result;
}

// ---------------------------------------------------------------------------------------------
// The device
// ---------------------------------------------------------------------------------------------

Device::~Device() { RecordCall(Call::ReleaseDevice, -1, 0, kOk); }

int32_t Device::Create(std::unique_ptr<Device>* out) {
  int32_t result = gFaults.createDevice;
  if (result == kOk) out->reset(new Device(OpenOutput()));
  RecordCall(Call::CreateDevice, -1, 0, result);
  return result;
}

int32_t Device::SetCooperativeLevel(int32_t level) {
  int32_t result = gFaults.cooperativeLevel;
  if (result == kOk && level != kCooperativeNormal) result = kInvalidParam;
  RecordCall(Call::SetCooperativeLevel, -1, level, result);
  return result;
}

int32_t Device::CreateBuffer(const BufferDesc& desc, std::unique_ptr<Buffer>* out) {
  int32_t result = kOk;
  if (!BufferRefusal(desc).empty()) {
    result = kInvalidParam;
  } else {
    out->reset(new Buffer(output_, desc));
  }
  RecordCall(Call::CreateBuffer, desc.tag, static_cast<int32_t>(desc.bytes), result);
  return result;
}

bool Device::HasOutput() const { return output_ != nullptr; }

}  // namespace snd
