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
// The reader keeps the whole file in memory so that a sound can be refilled after its buffer was
// lost without touching the disk again. Before the samples are decoded (by libsndfile) the chunk
// layout is walked and refused when it cannot be trusted: not a RIFF "WAVE" file, a chunk whose
// size runs past the end of the file, a format other than plain PCM, a missing "fmt " or "data".
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace snd {

// Format tag of plain integer PCM samples, the only format the reader accepts.
constexpr uint16_t kWaveFormatPcm = 1;

// A wave format as the "fmt " chunk carries it.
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

  std::string bytes_;
  WaveFormat format_;
  uint32_t dataBytes_ = 0;
  uint32_t readBytes_ = 0;  // samples handed out since the last rewind
  std::unique_ptr<Decoder> decoder_;
};

}  // namespace snd
