// Decoding the samples of a WAV file with the Windows multimedia file services, over the bytes
// in memory: the RIFF "WAVE" form is descended into, "fmt " read, the "LIST" "INFO" texts taken,
// and the samples read from the "data" chunk.
#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <cstring>

#include "platform/sound/wave_chunks.h"
#include "platform/sound/wave_reader.h"

namespace snd {

namespace {

constexpr size_t kFormatBytesRead = 16;  // the PCM part of "fmt ", which the walk has judged

// The text of an "INFO" sub-chunk, up to its first zero.
std::string ChunkText(HMMIO file, const MMCKINFO& chunk) {
  std::string text(chunk.cksize, '\0');
  const LONG got = mmioRead(file, text.data(), static_cast<LONG>(text.size()));
  if (got <= 0) return {};
  text.resize(static_cast<size_t>(got));
  text.resize(std::min(text.size(), text.find('\0')));
  return text;
}

}  // namespace

struct WaveReader::Decoder {
  HMMIO file = nullptr;
  LONG dataStart = 0;  // file position of the first sample
  std::string name;
  std::string comment;

  ~Decoder() {
    if (file != nullptr) mmioClose(file, 0);
  }

  // Finds the "fmt " chunk and the "data" chunk, and the "INFO" texts when there are any; false
  // with the reason when the services refuse the file.
  bool Open(std::string& bytes, WaveFormat* format, uint32_t* dataBytes, std::string* why) {
    MMIOINFO memory{};
    memory.fccIOProc = FOURCC_MEM;
    memory.pchBuffer = bytes.data();
    memory.cchBuffer = static_cast<LONG>(bytes.size());
    file = mmioOpenW(nullptr, &memory, MMIO_READ);
    if (file == nullptr) return Refused(why, "the multimedia services cannot open it");
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return Refused(why, "no WAVE form");

    MMCKINFO chunk{};
    chunk.ckid = mmioFOURCC('L', 'I', 'S', 'T');
    chunk.fccType = mmioFOURCC('I', 'N', 'F', 'O');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDLIST) == MMSYSERR_NOERROR) {
      MMCKINFO text{};
      while (mmioDescend(file, &text, &chunk, 0) == MMSYSERR_NOERROR) {
        if (text.ckid == mmioFOURCC('I', 'N', 'A', 'M')) name = ChunkText(file, text);
        if (text.ckid == mmioFOURCC('I', 'C', 'M', 'T')) comment = ChunkText(file, text);
        mmioAscend(file, &text, 0);
      }
    }

    if (mmioSeek(file, static_cast<LONG>(riff.dwDataOffset + sizeof(FOURCC)), SEEK_SET) < 0) return Refused(why, "cannot seek");
    chunk = MMCKINFO{};
    chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return Refused(why, "no \"fmt \" chunk found");
    uint8_t fmt[kFormatBytesRead] = {};
    if (chunk.cksize < sizeof fmt || mmioRead(file, reinterpret_cast<HPSTR>(fmt), sizeof fmt) != LONG(sizeof fmt)) {
      return Refused(why, "\"fmt \" chunk unreadable");
    }
    mmioAscend(file, &chunk, 0);
    WAVEFORMATEX seen{};
    std::memcpy(&seen, fmt, sizeof fmt);
    format->channels = seen.nChannels;
    format->samplesPerSec = seen.nSamplesPerSec;
    format->blockAlign = seen.nBlockAlign;
    format->bitsPerSample = seen.wBitsPerSample;

    chunk = MMCKINFO{};
    chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return Refused(why, "no \"data\" chunk found");
    dataStart = static_cast<LONG>(chunk.dwDataOffset);
    *dataBytes = chunk.cksize;
    return true;
  }

  static bool Refused(std::string* why, const char* reason) {
    *why = std::string("decoder refuses it: ") + reason;
    return false;
  }
};

WaveReader::WaveReader() = default;
WaveReader::~WaveReader() = default;

bool WaveReader::StartDecoder(uint32_t walkedDataBytes, std::string* why) {
  decoder_ = std::make_unique<Decoder>();
  WaveFormat seen;
  uint32_t seenData = 0;
  if (!decoder_->Open(bytes_, &seen, &seenData, why)) return false;
  const WaveFormat& f = format_;
  const bool agrees = seen.channels == f.channels && seen.samplesPerSec == f.samplesPerSec &&
                      seen.blockAlign == f.blockAlign && seen.bitsPerSample == f.bitsPerSample &&
                      seenData == walkedDataBytes && f.blockAlign == f.channels * ((f.bitsPerSample + 7) / 8);
  if (!agrees) {
    *why = "decoder disagrees with the \"fmt \" chunk";
    return false;
  }
  // Whole sample frames only: a torn last frame is not played.
  dataBytes_ = walkedDataBytes - walkedDataBytes % f.blockAlign;
  return true;
}

size_t WaveReader::Read(std::span<uint8_t> out) {
  size_t want = std::min<size_t>(out.size(), dataBytes_ - readBytes_);
  want -= want % format_.blockAlign;
  if (want == 0) return 0;
  const LONG got = mmioRead(decoder_->file, reinterpret_cast<HPSTR>(out.data()), static_cast<LONG>(want));
  if (got <= 0) return 0;
  readBytes_ += static_cast<uint32_t>(got);
  return static_cast<size_t>(got);
}

bool WaveReader::RewindToData() {
  readBytes_ = 0;
  return mmioSeek(decoder_->file, decoder_->dataStart, SEEK_SET) == decoder_->dataStart;
}

std::string WaveReader::Name() const { return decoder_->name; }

std::string WaveReader::Comment() const { return decoder_->comment; }

}  // namespace snd
