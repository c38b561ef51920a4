// Hand-made WAV files for the sound tests: a valid file by default, each field of the chunk
// layout adjustable so that a test can break exactly one thing.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace soundtest {

struct WaveShape {
  bool riff = true;                // "RIFF" or "RIFX"
  uint16_t formatTag = 1;
  uint16_t channels = 1;
  uint32_t rate = 1000;            // samples per second; 1000 makes bytes and ms easy to relate
  uint16_t bits = 16;
  uint32_t dataBytes = 1000;       // 500 ms at 1000 Hz, 16-bit mono
  bool fmt = true;
  bool extensible = false;         // tag 0xFFFE with the 22 extra bytes
  uint16_t validBits = 0;          // extensible: valid bits per sample (0: all of them)
  std::string subFormat = std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);  // PCM
  bool data = true;
  bool extraChunkBeforeData = false;   // an odd-sized "LIST" chunk with a pad byte
  int64_t riffSizeDelta = 0;           // added to the true RIFF size
  int64_t dataSizeDelta = 0;           // added to the true "data" size
  uint32_t trailingBytes = 0;          // bytes after the RIFF body, outside every chunk
  uint8_t seed = 1;                    // varies the sample bytes
};

inline void PutU16(std::string& out, uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

inline void PutU32(std::string& out, uint64_t v) {
  PutU16(out, static_cast<uint32_t>(v & 0xFFFF));
  PutU16(out, static_cast<uint32_t>((v >> 16) & 0xFFFF));
}

// The sample bytes a WaveShape's "data" chunk holds.
inline std::string SampleBytes(const WaveShape& shape) {
  std::string samples;
  for (uint32_t i = 0; i < shape.dataBytes; ++i) samples += static_cast<char>((i * 7 + shape.seed) & 0xFF);
  return samples;
}

inline std::string MakeWave(const WaveShape& shape) {
  std::string body = "WAVE";
  if (shape.fmt) {
    uint16_t blockAlign = static_cast<uint16_t>(shape.channels * shape.bits / 8);
    body += "fmt ";
    PutU32(body, shape.extensible ? 40 : 16);
    PutU16(body, shape.extensible ? 0xFFFE : shape.formatTag);
    PutU16(body, shape.channels);
    PutU32(body, shape.rate);
    PutU32(body, static_cast<uint64_t>(shape.rate) * blockAlign);
    PutU16(body, blockAlign);
    PutU16(body, shape.bits);
    if (shape.extensible) {
      PutU16(body, 22);
      PutU16(body, shape.validBits != 0 ? shape.validBits : shape.bits);
      PutU32(body, shape.channels == 2 ? 0x3 : 0x4);  // front left and right, or front centre
      body += shape.subFormat;
    }
  }
  if (shape.extraChunkBeforeData) {
    std::string info = "INFOINAM";
    PutU32(info, 5);
    info += std::string("test", 5);  // odd size: the chunk needs a pad byte
    body += "LIST";
    PutU32(body, info.size());
    body += info;
    if (info.size() % 2 != 0) body += '\0';
  }
  if (shape.data) {
    body += "data";
    PutU32(body, static_cast<uint64_t>(static_cast<int64_t>(shape.dataBytes) + shape.dataSizeDelta));
    body += SampleBytes(shape);
  }
  std::string file = shape.riff ? "RIFF" : "RIFX";
  PutU32(file, static_cast<uint64_t>(static_cast<int64_t>(body.size()) + shape.riffSizeDelta));
  return file + body + std::string(shape.trailingBytes, '\x7F');
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace soundtest
