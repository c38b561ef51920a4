/*
 * The WAV file reader.
 *
 * Two passes over a file held in memory. The first walks the RIFF chunks with our own checks,
 * because a decoder that tolerates damage is the wrong judge of whether a cockpit sound can be
 * trusted: every chunk must lie inside the RIFF body and the body inside the file, every
 * sub-chunk of a "LIST" chunk inside its list, the format must be PCM (plain, or extensible
 * with the PCM sub-format), and both "fmt " and "data" must be there. The second opens the
 * RIFF body (never the bytes after it, which the walk does not cover) with the system's decoder, which decodes the
 * samples and the "LIST" "INFO" texts, and whose view of the format must agree with the walk:
 * libsndfile through its virtual I/O on Linux (wave_reader_posix.cpp), the multimedia file
 * services over memory on Windows (wave_reader_win.cpp).
 */
#include "platform/sound/wave_reader.h"
#include "platform/sound/wave_chunks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/os/paths.h"

namespace snd {

namespace {

constexpr size_t kRiffHeaderBytes = 12;   // "RIFF" <size> "WAVE"
constexpr size_t kChunkHeaderBytes = 8;   // id and size
constexpr uint32_t kPcmFormatBytes = 16;  // the "fmt " body of plain PCM
constexpr uint32_t kExtraSizeBytes = 2;   // the extra-size word of any other format
constexpr size_t kListTypeBytes = 4;      // "INFO", "adtl", ... at the start of a "LIST" body
constexpr uint16_t kExtensibleExtraBytes = 22;  // valid bits, channel mask, sub-format
constexpr size_t kValidBitsAt = 18;       // offsets in the "fmt " body
constexpr size_t kSubFormatAt = 24;
// The PCM sub-format GUID (00000001-0000-0010-8000-00AA00389B71) as the file stores it.
constexpr std::string_view kPcmSubFormat("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 16);
constexpr size_t kMaxWaveFileBytes = 32u << 20;  // the longest cockpit sound is a few seconds

uint16_t ReadU16(std::string_view bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) |
                               (static_cast<uint8_t>(bytes[at + 1]) << 8));
}

uint32_t ReadU32(std::string_view bytes, size_t at) {
  return static_cast<uint32_t>(ReadU16(bytes, at)) |
         (static_cast<uint32_t>(ReadU16(bytes, at + 2)) << 16);
}

// A chunk id fit for a log line: unprintable bytes become '?'.
std::string ChunkName(std::string_view bytes, size_t at) {
  std::string name(bytes.substr(at, 4));
  for (char& c : name) {
    if (c < 0x20 || c > 0x7E) c = '?';
  }
  return name;
}

// Reads the body of a "fmt " chunk. An extensible format with the PCM sub-format becomes plain
// PCM. Returns false with the reason when the format is refused.
bool ReadFormat(std::string_view fmt, WaveFormat* f, std::string* why) {
  if (fmt.size() < kPcmFormatBytes) {
    *why = "\"fmt \" chunk too short";
    return false;
  }
  f->formatTag = ReadU16(fmt, 0);
  f->channels = ReadU16(fmt, 2);
  f->samplesPerSec = ReadU32(fmt, 4);
  f->avgBytesPerSec = ReadU32(fmt, 8);
  f->blockAlign = ReadU16(fmt, 12);
  f->bitsPerSample = ReadU16(fmt, 14);
  if (f->formatTag == kWaveFormatExtensible) {
    if (fmt.size() < kPcmFormatBytes + kExtraSizeBytes + kExtensibleExtraBytes) {
      *why = "\"fmt \" chunk of " + std::to_string(fmt.size()) + " bytes too short for the extensible format";
      return false;
    }
    uint16_t extra = ReadU16(fmt, kPcmFormatBytes);
    if (extra < kExtensibleExtraBytes || kPcmFormatBytes + kExtraSizeBytes + extra > fmt.size()) {
      *why = "extensible format with " + std::to_string(extra) + " extra bytes in a \"fmt \" chunk of " +
             std::to_string(fmt.size());
      return false;
    }
    if (fmt.substr(kSubFormatAt, kPcmSubFormat.size()) != kPcmSubFormat) {
      *why = "extensible format whose sub-format is not PCM";
      return false;
    }
    uint16_t validBits = ReadU16(fmt, kValidBitsAt);
    if (validBits == 0 || validBits > f->bitsPerSample) {
      *why = std::to_string(validBits) + " valid bits in " + std::to_string(f->bitsPerSample) + "-bit samples";
      return false;
    }
    f->formatTag = kWaveFormatPcm;  // the samples are plain PCM in their containers
  } else if (f->formatTag != kWaveFormatPcm) {
    *why = "format tag " + std::to_string(f->formatTag) + " is not PCM";
    return false;
  }
  if (f->channels == 0 || f->samplesPerSec == 0 || f->blockAlign == 0 || f->bitsPerSample == 0) {
    *why = "\"fmt \" chunk describes no samples";
    return false;
  }
  return true;
}

// Walks the sub-chunks of a "LIST" chunk's body (its list type, then id-size-bytes records).
// Returns false with the reason when one runs past the end of the list: the decoder reads the
// "INFO" texts from them, and a size that leaves the list sends it searching for minutes.
bool WalkListChunk(std::string_view list, std::string* why) {
  if (list.size() < kListTypeBytes) {
    *why = "\"LIST\" chunk too short for its list type";
    return false;
  }
  uint64_t at = kListTypeBytes;
  while (at + kChunkHeaderBytes <= list.size()) {
    uint64_t size = ReadU32(list, at + 4);
    if (size > list.size() - (at + kChunkHeaderBytes)) {
      *why = "sub-chunk \"" + ChunkName(list, at) + "\" runs past the end of its \"LIST\" chunk";
      return false;
    }
    at += kChunkHeaderBytes + size + (size & 1);
  }
  return true;
}

}  // namespace

// Walks the RIFF chunks of `file`. Returns false with the reason when the layout is refused.
bool WalkChunks(std::string_view file, ChunkLayout* layout, std::string* why) {
  if (file.size() < kRiffHeaderBytes || file.substr(0, 4) != "RIFF") {
    *why = "not a RIFF file";
    return false;
  }
  if (file.substr(8, 4) != "WAVE") {
    *why = "RIFF form is not WAVE";
    return false;
  }
  uint64_t riffEnd = 8 + static_cast<uint64_t>(ReadU32(file, 4));
  if (riffEnd > file.size()) {
    *why = "RIFF size runs past the end of the file";
    return false;
  }
  layout->riffEnd = static_cast<size_t>(riffEnd);
  bool haveFormat = false;
  bool haveData = false;
  uint64_t at = kRiffHeaderBytes;
  while (at + kChunkHeaderBytes <= riffEnd) {
    std::string name = ChunkName(file, at);
    uint64_t size = ReadU32(file, at + 4);
    uint64_t body = at + kChunkHeaderBytes;
    if (size > riffEnd - body) {
      *why = "chunk \"" + name + "\" runs past the end of the file";
      return false;
    }
    if (name == "fmt ") {
      if (!ReadFormat(file.substr(body, size), &layout->format, why)) return false;
      haveFormat = true;
    } else if (name == "data" && !haveData) {
      layout->dataBytes = static_cast<uint32_t>(size);
      haveData = true;
    } else if (name == "LIST") {
      if (!WalkListChunk(file.substr(body, size), why)) return false;
    }
    at = body + size + (size & 1);  // chunks are padded to an even size
  }
  if (!haveFormat) {
    *why = "no \"fmt \" chunk";
    return false;
  }
  if (!haveData) {
    *why = "no \"data\" chunk";
    return false;
  }
  return true;
}

std::unique_ptr<WaveReader> WaveReader::Open(const std::filesystem::path& path, std::string* why) {
  std::string bytes;
  os::ReadStatus status = os::ReadWholeFile(path, bytes, kMaxWaveFileBytes);
  if (status != os::ReadStatus::Ok) {
    *why = os::ReadStatusText(status);
    return nullptr;
  }
  return FromBytes(std::move(bytes), why);
}

std::unique_ptr<WaveReader> WaveReader::FromBytes(std::string bytes, std::string* why) {
  ChunkLayout layout;
  if (!WalkChunks(bytes, &layout, why)) return nullptr;
  std::unique_ptr<WaveReader> reader(new WaveReader());
  // The decoder sees only what the walk covered: bytes after the RIFF body are no part of the
  // sound, and a chunk header there could send the decoder on a search that never ends.
  bytes.resize(layout.riffEnd);
  reader->bytes_ = std::move(bytes);
  reader->format_ = layout.format;
  if (!reader->StartDecoder(layout.dataBytes, why)) return nullptr;
  return reader;
}

}  // namespace snd
