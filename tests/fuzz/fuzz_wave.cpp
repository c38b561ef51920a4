// A sound file as the sound engine opens it, by its path in the host folder. A file the reader
// takes is plain PCM that the decoder agrees with: its data size is whole sample frames within
// the file, reading hands out no more than that, and after a rewind the same samples again.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/sound/wave_reader.h"

namespace {

constexpr const char* kSoundFile = "Meridane/Varkel/sound/fuzz.wav";
constexpr size_t kChunkBytes = 4096;

// All the samples a reader hands out, read in chunks.
std::vector<uint8_t> ReadAll(snd::WaveReader& reader) {
  std::vector<uint8_t> samples;
  std::array<uint8_t, kChunkBytes> chunk{};
  for (size_t got = reader.Read(chunk); got > 0; got = reader.Read(chunk)) {
    fuzz::Check(got <= chunk.size(), "a read fits the caller's buffer");
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
    fuzz::Check(samples.size() <= reader.DataBytes(), "reading hands out no more than the data size");
  }
  return samples;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::WriteHostFile(kSoundFile, fuzz::Text(data, size));
  std::string why;
  std::unique_ptr<snd::WaveReader> reader = snd::WaveReader::Open(fuzz::HostFolder() / kSoundFile, &why);
  if (reader == nullptr) {
    fuzz::Check(!why.empty(), "a refused file has its reason");
    return 0;
  }
  const snd::WaveFormat& format = reader->Format();
  fuzz::Check(format.formatTag == snd::kWaveFormatPcm, "a file taken is PCM");
  fuzz::Check(format.channels > 0 && format.samplesPerSec > 0 && format.bitsPerSample > 0,
              "a file taken describes samples");
  fuzz::Check(format.blockAlign == format.channels * ((format.bitsPerSample + 7) / 8),
              "a sample frame is the channels' samples");
  fuzz::Check(reader->DataBytes() % format.blockAlign == 0 && reader->DataBytes() <= size,
              "the data size is whole sample frames within the file");
  std::vector<uint8_t> first = ReadAll(*reader);
  if (reader->RewindToData()) {
    fuzz::Check(ReadAll(*reader) == first, "after a rewind the same samples come again");
  }
  reader->Name();
  reader->Comment();
  return 0;
}
