// Decoding the samples of a WAV file with libsndfile, over the bytes in memory.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/sound/wave_chunks.h"
#include "platform/sound/wave_reader.h"

namespace snd {

namespace {

// The libsndfile subtype that matches a PCM sample width.
int PcmSubtype(uint16_t bitsPerSample) {
  switch (bitsPerSample) {
    case 8: return SF_FORMAT_PCM_U8;
    case 16: return SF_FORMAT_PCM_16;
    case 24: return SF_FORMAT_PCM_24;
    case 32: return SF_FORMAT_PCM_32;
    // Zero is no libsndfile subtype, so an odd width such as 12 bits makes the comparison in
    // StartDecoder fail.
    default: return 0;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// libsndfile over the bytes in memory
// ---------------------------------------------------------------------------------------------

struct WaveReader::Decoder {
  // A view into the reader's bytes_, which must therefore stay unchanged while the decoder lives.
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
  // The end itself is a valid target. With 100 bytes, SEEK_END and -8 give 92; a target of 101
  // returns -1 and leaves the position alone.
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
    // Seek and this clamp keep position within the bytes, so left is never negative and a read at
    // the end gives 0.
    sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
    std::memcpy(out, d->bytes.data() + d->position, static_cast<size_t>(n));
    d->position += n;
    return n;
  }
  static sf_count_t WriteBytes(const void*, sf_count_t, void*) { return 0; }
  static sf_count_t Tell(void* self) { return static_cast<Decoder*>(self)->position; }
};

// Defined here because destroying decoder_ needs the complete Decoder type, which the header only
// declares.
WaveReader::WaveReader() = default;
WaveReader::~WaveReader() = default;

bool WaveReader::StartDecoder(uint32_t walkedDataBytes, std::string* why) {
  decoder_ = std::make_unique<Decoder>();
  Decoder& d = *decoder_;
  d.bytes = bytes_;
  SF_VIRTUAL_IO io{&Decoder::Length, &Decoder::Seek, &Decoder::ReadBytes, &Decoder::WriteBytes,
                   &Decoder::Tell};
  // libsndfile keeps &d for its later callbacks, so the Decoder must stay at this heap address
  // until sf_close.
  d.file = sf_open_virtual(&io, SFM_READ, &d.info, &d);
  if (d.file == nullptr) {
    *why = std::string("decoder refuses it: ") + sf_strerror(nullptr);
    return false;
  }
  const WaveFormat& f = format_;
  const int container = d.info.format & SF_FORMAT_TYPEMASK;
  // The block-align term rounds the width up to whole bytes: 24-bit stereo needs 2 * 3 = 6.
  bool agrees = (container == SF_FORMAT_WAV || container == SF_FORMAT_WAVEX) &&
                (d.info.format & SF_FORMAT_SUBMASK) == PcmSubtype(f.bitsPerSample) &&
                d.info.channels == f.channels &&
                d.info.samplerate == static_cast<int>(f.samplesPerSec) &&
                f.blockAlign == f.channels * ((f.bitsPerSample + 7) / 8);
  if (!agrees) {
    *why = "decoder disagrees with the \"fmt \" chunk";
    return false;
  }
  // Whole sample frames only: a torn last frame is not played.
  uint64_t frameBytes = static_cast<uint64_t>(d.info.frames) * f.blockAlign;
  // The smaller size wins. For 16-bit stereo, 250 frames make 1000 bytes, so a walked size of 1003
  // gives 1000, and one of 998 is cut to 996 below.
  dataBytes_ = static_cast<uint32_t>(std::min<uint64_t>(frameBytes, walkedDataBytes));
  dataBytes_ -= dataBytes_ % f.blockAlign;
  return true;
}

size_t WaveReader::Read(std::span<uint8_t> out) {
  size_t want = std::min<size_t>(out.size(), dataBytes_ - readBytes_);
  // sf_read_raw takes whole frames only. With 4-byte frames, room for 10 bytes asks for 8, and
  // room for 3 returns 0 just as the end does.
  want -= want % format_.blockAlign;
  if (want == 0) return 0;
  // Raw reading hands over the stored bytes without converting them, so 8-bit samples stay
  // unsigned.
  sf_count_t got = sf_read_raw(decoder_->file, out.data(), static_cast<sf_count_t>(want));
  if (got <= 0) return 0;
  readBytes_ += static_cast<uint32_t>(got);
  return static_cast<size_t>(got);
}

bool WaveReader::RewindToData() {
  readBytes_ = 0;
  // sf_seek counts in frames and returns the new offset, or -1 on failure, so 0 means success.
  return sf_seek(decoder_->file, 0, SEEK_SET) == 0;
}

std::string WaveReader::Name() const {
  const char* text = sf_get_string(decoder_->file, SF_STR_TITLE);
  // The text belongs to the open file, so the caller gets a copy.
  return text != nullptr ? text : "";
}

std::string WaveReader::Comment() const {
  const char* text = sf_get_string(decoder_->file, SF_STR_COMMENT);
  return text != nullptr ? text : "";
}

}  // namespace snd
