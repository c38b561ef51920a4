// The WAV reader: which chunk layouts are refused and what an accepted file yields.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#if !defined(_WIN32)
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/sound/wave_reader.h"
#include "platform/sound_wave_fixture.h"

using soundtest::MakeWave;
using soundtest::WaveShape;

namespace {

WaveShape Shaped(void (*change)(WaveShape&)) {
  WaveShape shape;
  change(shape);
  return shape;
}

// Offsets in an extensible file: the extra-size and valid-bits words of its "fmt " chunk.
constexpr size_t kExtraSizeAt = 36;
constexpr size_t kValidBitsAt = 38;

// A 16-bit mono extensible PCM file with the low byte of one word replaced.
std::string ExtensibleWithByte(size_t at, char value) {
  WaveShape shape;
  shape.extensible = true;
  std::string wave = MakeWave(shape);
  wave[at] = value;
  return wave;
}

std::string ReadAll(snd::WaveReader& reader, size_t piece) {
  std::string out;
  std::vector<uint8_t> buffer(piece);
  for (size_t n; (n = reader.Read(buffer)) > 0;) out.append(reinterpret_cast<char*>(buffer.data()), n);
  return out;
}

}  // namespace

TEST(WaveReader, RefusesBrokenChunkLayoutsWithTheReason) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  const Case cases[] = {
      {"empty file", "", "not a RIFF file"},
      {"five bytes", "RIFF\x01", "not a RIFF file"},
      {"RIFX", MakeWave(Shaped([](WaveShape& s) { s.riff = false; })), "not a RIFF file"},
      {"form not WAVE", [] { std::string w = MakeWave({}); w.replace(8, 4, "AVI "); return w; }(),
       "RIFF form is not WAVE"},
      {"RIFF size past the end", MakeWave(Shaped([](WaveShape& s) { s.riffSizeDelta = 2; })),
       "RIFF size runs past the end"},
      {"data size past the end", MakeWave(Shaped([](WaveShape& s) { s.dataSizeDelta = 2; })),
       "chunk \"data\" runs past the end"},
      {"data size near 4 GiB", MakeWave(Shaped([](WaveShape& s) { s.dataSizeDelta = 0xFFFFF000; })),
       "chunk \"data\" runs past the end"},
      {"IEEE float", MakeWave(Shaped([](WaveShape& s) { s.formatTag = 3; s.bits = 32; })),
       "format tag 3 is not PCM"},
      {"ADPCM", MakeWave(Shaped([](WaveShape& s) { s.formatTag = 2; s.bits = 4; })),
       "format tag 2 is not PCM"},
      {"extensible without its extra bytes", MakeWave(Shaped([](WaveShape& s) { s.formatTag = 0xFFFE; })),
       "\"fmt \" chunk of 16 bytes too short for the extensible format"},
      {"extensible, IEEE float sub-format",
       MakeWave(Shaped([](WaveShape& s) { s.extensible = true; s.bits = 32; s.subFormat[0] = 3; })),
       "sub-format is not PCM"},
      {"extensible, extra size too small", ExtensibleWithByte(kExtraSizeAt, 20), "extensible format with 20 extra bytes"},
      {"extensible, more valid bits than the sample holds",
       MakeWave(Shaped([](WaveShape& s) { s.extensible = true; s.validBits = 20; })),
       "20 valid bits in 16-bit samples"},
      {"extensible, no valid bits", ExtensibleWithByte(kValidBitsAt, 0), "0 valid bits in 16-bit samples"},
      {"no fmt chunk", MakeWave(Shaped([](WaveShape& s) { s.fmt = false; })), "no \"fmt \" chunk"},
      {"no data chunk", MakeWave(Shaped([](WaveShape& s) { s.data = false; })), "no \"data\" chunk"},
      {"no channels", MakeWave(Shaped([](WaveShape& s) { s.channels = 0; })), "describes no samples"},
      {"fmt too short", [] { std::string w = MakeWave({}); w[16] = 14; return w; }(),
       "chunk too short"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(snd::WaveReader::FromBytes(c.bytes, &why), nullptr);
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(WaveReader, AcceptedFilesYieldExactlyTheirSamples) {
  struct Case {
    const char* name;
    WaveShape shape;
  };
  const Case cases[] = {
      {"16-bit mono", Shaped([](WaveShape&) {})},
      {"8-bit stereo", Shaped([](WaveShape& s) { s.bits = 8; s.channels = 2; s.dataBytes = 600; })},
      {"extra chunk before data", Shaped([](WaveShape& s) { s.extraChunkBeforeData = true; })},
      {"trailing bytes after the RIFF body", Shaped([](WaveShape& s) { s.trailingBytes = 5; })},
      {"extensible PCM, 16-bit mono", Shaped([](WaveShape& s) { s.extensible = true; })},
      {"extensible PCM, 8-bit stereo",
       Shaped([](WaveShape& s) { s.extensible = true; s.bits = 8; s.channels = 2; s.dataBytes = 600; })},
      {"extensible PCM, 12 valid bits in 16", Shaped([](WaveShape& s) { s.extensible = true; s.validBits = 12; })},
      {"24-bit stereo: the device judges it", Shaped([](WaveShape& s) { s.bits = 24; s.channels = 2; s.dataBytes = 1200; })},
      {"six channels: the device judges it", Shaped([](WaveShape& s) { s.channels = 6; s.dataBytes = 1200; })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    auto reader = snd::WaveReader::FromBytes(MakeWave(c.shape), &why);
    ASSERT_NE(reader, nullptr) << why;
    EXPECT_EQ(reader->Format().formatTag, snd::kWaveFormatPcm);
    EXPECT_EQ(reader->Format().channels, c.shape.channels);
    EXPECT_EQ(reader->Format().bitsPerSample, c.shape.bits);
    EXPECT_EQ(reader->DataBytes(), c.shape.dataBytes);
    EXPECT_EQ(ReadAll(*reader, 4096), soundtest::SampleBytes(c.shape));
  }
}

// Whether `open` returns within `seconds`, run in a child process so that a reader that never
// returns fails the test instead of hanging it.
bool ReturnsWithin(int seconds, void (*open)()) {
#if defined(_WIN32)
  // No child process to watch here: the reader runs in the test itself, and a reader that never
  // returns is ended by the test run's own time limit.
  (void)seconds;
  open();
  return true;
#else
  pid_t child = ::fork();
  if (child == 0) {
    open();
    ::_exit(0);
  }
  for (int waited = 0; waited < seconds * 10; ++waited) {
    int status = 0;
    if (::waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    ::usleep(100000);
  }
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  return false;
#endif
}

// Bytes after the RIFF body are no part of the sound: a "LIST" chunk there whose sub-chunk
// claims nearly 4 GiB (the shape of a damaged file the fuzzer found, which kept the decoder
// busy for minutes) neither holds up the start nor changes the samples.
TEST(WaveReader, AChunkAfterTheRiffBodyIsIgnored) {
  static const WaveShape shape;
  static const std::string damaged =
      MakeWave(shape) + "LIST\xFF\xFF\xFF\xFF" "INFO" "\xFF\xFF\xFF\xFF" "\xF7\xFF\xFF\xFF";
  ASSERT_TRUE(ReturnsWithin(10, [] {
    std::string why;
    snd::WaveReader::FromBytes(damaged, &why);
  })) << "the reader did not return within 10 s";
  std::string why;
  auto reader = snd::WaveReader::FromBytes(damaged, &why);
  ASSERT_NE(reader, nullptr) << why;
  EXPECT_EQ(reader->DataBytes(), shape.dataBytes);
  EXPECT_EQ(ReadAll(*reader, 4096), soundtest::SampleBytes(shape));
}

// A "LIST" chunk inside the RIFF body with a sub-chunk that claims nearly 4 GiB kept the
// decoder busy for minutes; it is refused at once, with the reason.
TEST(WaveReader, AListSubChunkPastTheEndOfItsListIsRefusedAtOnce) {
  static const std::string damaged = [] {
    WaveShape shape;
    shape.extraChunkBeforeData = true;
    std::string wave = MakeWave(shape);
    wave.replace(wave.find("INAM"), 8, "\xFF\xFF\xFF\xFF" "\xF7\xFF\xFF\xFF");
    return wave;
  }();
  ASSERT_TRUE(ReturnsWithin(10, [] {
    std::string why;
    snd::WaveReader::FromBytes(damaged, &why);
  })) << "the reader did not return within 10 s";
  std::string why;
  EXPECT_EQ(snd::WaveReader::FromBytes(damaged, &why), nullptr);
  EXPECT_EQ(why, "sub-chunk \"????\" runs past the end of its \"LIST\" chunk");
}

TEST(WaveReader, RewindGivesTheSameSamplesAgainWhateverThePieceSize) {
  WaveShape shape;
  shape.extraChunkBeforeData = true;
  std::string why;
  auto reader = snd::WaveReader::FromBytes(MakeWave(shape), &why);
  ASSERT_NE(reader, nullptr) << why;
  std::string first = ReadAll(*reader, 37);  // odd pieces are cut to whole frames
  ASSERT_TRUE(reader->RewindToData());
  EXPECT_EQ(ReadAll(*reader, 1000), first);
  EXPECT_EQ(first, soundtest::SampleBytes(shape));
}

TEST(WaveReader, ReadsTheNameAndCommentOfAListInfoChunk) {
  // Built by hand: "LIST" "INFO" with INAM and ICMT, the way the generated sounds carry their id.
  std::string info = "INFOINAM";
  soundtest::PutU32(info, 8);
  info += std::string("dong.wav", 8);
  info += "ICMT";
  soundtest::PutU32(info, 14);
  info += std::string("sound 59 63\0\0\0", 14);
  std::string wave = MakeWave({});
  std::string list = "LIST";
  soundtest::PutU32(list, info.size());
  list += info;
  size_t dataAt = wave.find("data");
  wave.insert(dataAt, list);
  std::string riffSize;
  soundtest::PutU32(riffSize, wave.size() - 8);
  wave.replace(4, 4, riffSize);

  std::string why;
  auto reader = snd::WaveReader::FromBytes(wave, &why);
  ASSERT_NE(reader, nullptr) << why;
  EXPECT_EQ(reader->Name(), "dong.wav");
  EXPECT_EQ(reader->Comment(), "sound 59 63");
}

TEST(WaveReader, AMissingFileIsRefused) {
  std::string why;
  EXPECT_EQ(snd::WaveReader::Open("/nonexistent/skarn/none.wav", &why), nullptr);
  EXPECT_EQ(why, "missing");
}
