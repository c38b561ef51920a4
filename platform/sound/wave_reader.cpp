/*
 * The WAV file reader.
 *
 * Two passes over a file held in memory. The first walks the RIFF chunks with our own checks,
 * because a decoder that tolerates damage is the wrong judge of whether a cockpit sound can be
 * trusted: every chunk must lie inside the RIFF body and the body inside the file, every
 * sub-chunk of a "LIST" chunk inside its list, the format must be PCM (plain, or extensible
 * with the PCM sub-format), and both "fmt " and "data" must be there. The second opens the
 * RIFF body (never the bytes after it, which the walk does not cover) with libsndfile through
 * its virtual I/O, which decodes the samples and the "LIST" "INFO" texts; its view of the
 * format must agree with the walk.
 */
#include "platform/sound/wave_reader.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/os/paths.h"

namespace snd {

namespace {

constexpr size_t kRiffHeaderBytes = 12;   // "RIFF" <size> "WAVE"
constexpr size_t kChunkHeaderBytes = 8;   // id and size
constexpr size_t kListTypeBytes = 4;      // "INFO", "adtl", ... at the start of a "LIST" body
constexpr uint32_t kPcmFormatBytes = 16;  // the "fmt " body of plain PCM
constexpr uint32_t kExtraSizeBytes = 2;   // the extra-size word of any other format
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

// What the walk over the chunks found.
struct ChunkLayout {
  WaveFormat format;
  uint32_t dataBytes = 0;
  size_t riffEnd = 0;  // the end of the RIFF body: the bytes the decoder is given
};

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
    } else if (name == "LIST") {
      if (!WalkListChunk(file.substr(body, size), why)) return false;
    } else if (name == "data" && !haveData) {
      layout->dataBytes = static_cast<uint32_t>(size);
      haveData = true;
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

// The libsndfile subtype that matches a PCM sample width.
int PcmSubtype(uint16_t bitsPerSample) {
  switch (bitsPerSample) {
    case 8: return SF_FORMAT_PCM_U8;
    case 16: return SF_FORMAT_PCM_16;
    case 24: return SF_FORMAT_PCM_24;
    case 32: return SF_FORMAT_PCM_32;
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// libsndfile over the bytes in memory
// ---------------------------------------------------------------------------------------------

struct WaveReader::Decoder {
  std::string_view bytes;
  sf_count_t position = 0;
  SNDFILE* file = nullptr;
  SF_INFO info{};

  ~Decoder() {
    if (file != nullptr) sf_close(file);
  }

  static sf_count_t Length(void* self) {
    return static_cast<sf_count_t>(static_cast<Decoder*>(self)->bytes.size());
  }
  static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
    Decoder* d = static_cast<Decoder*>(self);
    sf_count_t base = whence == SEEK_CUR ? d->position
                      : whence == SEEK_END ? static_cast<sf_count_t>(d->bytes.size())
                                           : 0;
    sf_count_t target = base + offset;
    if (target < 0 || target > static_cast<sf_count_t>(d->bytes.size())) return -1;
    d->position = target;
    return target;
  }
  static sf_count_t ReadBytes(void* out, sf_count_t count, void* self) {
    Decoder* d = static_cast<Decoder*>(self);
    sf_count_t left = static_cast<sf_count_t>(d->bytes.size()) - d->position;
    sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
    std::memcpy(out, d->bytes.data() + d->position, static_cast<size_t>(n));
    d->position += n;
    return n;
  }
  static sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t Tell(void* self) { return static_cast<Decoder*>(self)->position; }
};

WaveReader::WaveReader() = default;
WaveReader::~WaveReader() = default;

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
  reader->bytes_ = std::move(bytes);
  reader->format_ = layout.format;
  reader->decoder_ = std::make_unique<Decoder>();
  Decoder& d = *reader->decoder_;
  // The decoder sees only what the walk covered: bytes after the RIFF body are no part of the
  // sound, and a chunk header there could send the decoder on a search that never ends.
  d.bytes = std::string_view(reader->bytes_).substr(0, layout.riffEnd);
  SF_VIRTUAL_IO io{&Decoder::Length, &Decoder::Seek, &Decoder::ReadBytes, &Decoder::WriteBytes,
                   &Decoder::Tell};
  d.file = sf_open_virtual(&io, SFM_READ, &d.info, &d);
  if (d.file == nullptr) {
    *why = std::string("decoder refuses it: ") + sf_strerror(nullptr);
    return nullptr;
  }
  const WaveFormat& f = reader->format_;
  const int container = d.info.format & SF_FORMAT_TYPEMASK;
  bool agrees = (container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX) &&
                (d.info.format & SF_FORMAT_SUBMASK) == PcmSubtype(f.bitsPerSample) &&
                d.info.channels == f.channels &&
                d.info.samplerate == static_cast<int>(f.samplesPerSec) &&
                f.blockAlign == f.channels * ((f.bitsPerSample + 7) / 8);
  if (!agrees) {
    *why = "decoder disagrees with the \"fmt \" chunk";
    return nullptr;
  }
  // Whole sample frames only: a torn last frame is not played.
  uint64_t frameBytes = static_cast<uint64_t>(d.info.frames) * f.blockAlign;
  reader->dataBytes_ = static_cast<uint32_t>(std::min<uint64_t>(frameBytes, layout.dataBytes));
  reader->dataBytes_ -= reader->dataBytes_ % f.blockAlign;
  return reader;
}

size_t WaveReader::Read(std::span<uint8_t> out) {
  size_t want = std::min<size_t>(out.size(), dataBytes_ - readBytes_);
  want -= want % format_.blockAlign;
  if (want == 0) return 0;
  sf_count_t got = sf_read_raw(decoder_->file, out.data(), static_cast<sf_count_t>(want));
  if (got <= 0) return 0;
  readBytes_ += static_cast<uint32_t>(got);
  return static_cast<size_t>(got);
}

bool WaveReader::RewindToData() {
  readBytes_ = 0;
  return sf_seek(decoder_->file, 0, SEEK_SET) == 0;
}

std::string WaveReader::Name() const {
  const char* text = sf_get_string(decoder_->file, SF_STR_TITLE);
  return text != nullptr ? text : "";
}

std::string WaveReader::Comment() const {
  const char* text = sf_get_string(decoder_->file, SF_STR_COMMENT);
  return text != nullptr ? text : "";
}

}  // namespace snd
