// The WAV file reader.
//
// A sound file is a RIFF file of form "WAVE": a "fmt " chunk with the wave format, then a "data"
// chunk with the samples, other chunks ("LIST", "fact", ...) anywhere between or after them.
//
//   "RIFF" <size> "WAVE"
//     "fmt " <16> tag=1 channels rate bytes/s block-align bits
//     "LIST" <n>  "INFO" "INAM" <n> name "ICMT" <n> comment
//     "data" <n>  samples...
//
// The "fmt " chunk is 16 bytes for plain PCM (format tag 1). The extensible format (tag 0xFFFE)
// adds an extra-size word and 22 bytes: valid bits per sample, a channel mask and a sub-format
// GUID; with the PCM sub-format its samples are plain PCM and the reader reports them as such.
//
// The reader keeps the whole file in memory so that a sound can be refilled after its buffer was
// lost without touching the disk again. Before the samples are decoded (by libsndfile) the chunk
// layout is walked and refused when it cannot be trusted: not a RIFF "WAVE" file, a chunk whose
// size runs past the end of the file, a "LIST" sub-chunk that runs past the end of its list, a
// format other than PCM, a missing "fmt " or "data".
// Bytes after the RIFF body are ignored: neither the walk nor the decoder reads them.
// Whether the device can play the samples (their width, channels, rate) is the device's to say
// (snd::BufferRefusal).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace snd {

// Format tag of plain integer PCM samples.
constexpr uint16_t kWaveFormatPcm = 1;
// Format tag of the extensible format; accepted with the PCM sub-format only.
constexpr uint16_t kWaveFormatExtensible = 0xFFFE;

// A wave format as the "fmt " chunk carries it (an extensible PCM format as plain PCM).
struct WaveFormat {
  uint16_t formatTag = kWaveFormatPcm;
  uint16_t channels = 1;
  uint32_t samplesPerSec = 22050;
  uint32_t avgBytesPerSec = 44100;
  uint16_t blockAlign = 2;     // bytes per sample frame, all channels
  uint16_t bitsPerSample = 16;
};

class WaveReader {
 public:
  ~WaveReader();
  WaveReader(const WaveReader&) = delete;
  WaveReader& operator=(const WaveReader&) = delete;

  // Opens `path`. Returns null and sets `why` (one short sentence) when the file cannot be read
  // or is refused.
  static std::unique_ptr<WaveReader> Open(const std::filesystem::path& path, std::string* why);
  // The same over the bytes of a file already in memory.
  static std::unique_ptr<WaveReader> FromBytes(std::string bytes, std::string* why);

  const WaveFormat& Format() const { return format_; }
  // Size of the "data" chunk in bytes.
  uint32_t DataBytes() const { return dataBytes_; }
  // Copies the next samples into `out`; returns the number of bytes copied (0 at the end).
  size_t Read(std::span<uint8_t> out);
  // Goes back to the first sample. Returns false when the decoder refuses.
  bool RewindToData();
  // The "INAM" (name) and "ICMT" (comment) texts of a "LIST" "INFO" chunk; empty when absent.
  std::string Name() const;
  std::string Comment() const;

 private:
  struct Decoder;
  WaveReader();
  // Opens the system's decoder over bytes_ and checks its view against the walk's (format_ and
  // the "data" chunk's size); sets dataBytes_. False with the reason when it refuses or differs.
  bool StartDecoder(uint32_t walkedDataBytes, std::string* why);

  std::string bytes_;
  WaveFormat format_;
  uint32_t dataBytes_ = 0;
  uint32_t readBytes_ = 0;  // samples handed out since the last rewind
  std::unique_ptr<Decoder> decoder_;
};

}  // namespace snd
