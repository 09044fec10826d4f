// The browser's WAV reader reads what libsndfile reads, sample for sample.
#include <fstream>

#include "audio_fixture.h"
#include "engine/audio/internal.h"

using namespace engine;
using namespace audio_test;

namespace {

std::vector<float> ramp(std::size_t n) {
  std::vector<float> v(n);
  // Both signs, full scale and tiny values, so that every byte of a sample matters.
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<float>(std::sin(0.37 * static_cast<double>(i)) * (i % 7 == 0 ? 0.999 : 0.01 * (i % 13)));
  return v;
}

void expectSameAsSndfile(const std::string& path) {
  detail::SoundFile ours, theirs;
  std::string why;
  ASSERT_TRUE(detail::readWavFile(path, ours, why)) << why;
  ASSERT_TRUE(detail::readSoundFile(path, theirs, why)) << why;
  EXPECT_EQ(ours.frames, theirs.frames);
  EXPECT_EQ(ours.channels, theirs.channels);
  EXPECT_EQ(ours.rate, theirs.rate);
  EXPECT_EQ(ours.samples, theirs.samples);
}

}  // namespace

TEST(WavReader, ReadsEveryFormatTheGameMayShipAsLibsndfileDoes) {
  struct Case {
    const char* name;
    int format;
    int channels;
  };
  const Case cases[] = {
      {"u8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 1},   {"s16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1},
      {"s24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 2},  {"s32", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 1},
      {"float", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2}, {"ext16", SF_FORMAT_WAVEX | SF_FORMAT_PCM_16, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tempPath(std::string(c.name) + ".wav");
    writeWav(path, ramp(3 * 1001), 22050, c.channels, c.format);
    expectSameAsSndfile(path);
    detail::SoundFile format;
    std::string why;
    ASSERT_TRUE(detail::readWavFile(path, format, why, true));
    EXPECT_EQ(format.frames, 3 * 1001 / c.channels);
    EXPECT_TRUE(format.samples.empty());
    std::filesystem::remove(path);
  }
}

TEST(WavReader, SkipsOtherChunksKeepsWhatACutFileHasAndRefusesTheRest) {
  // A 16-bit file with an odd-sized chunk before its data, then cut in the
  // middle of a sample: the padding byte is skipped, the last whole frame is
  // the last one read.
  auto le = [](std::string& s, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  std::string fmt;
  le(fmt, 1, 2), le(fmt, 1, 2), le(fmt, 8000, 4), le(fmt, 16000, 4), le(fmt, 2, 2), le(fmt, 16, 2);
  std::string body = "WAVE";
  body += "fmt ", le(body, 16, 4), body += fmt;
  body += "LIST", le(body, 3, 4), body += "abc", body += '\0';
  body += "data", le(body, 100, 4);
  le(body, 0x4000, 2), le(body, 0xC000, 2), le(body, 0x7fff, 2);
  body += '\x01';  // half a sample
  std::string file = "RIFF";
  le(file, static_cast<std::uint32_t>(body.size()), 4);
  file += body;
  const std::string path = tempPath("odd.wav");
  std::ofstream(path, std::ios::binary) << file;
  detail::SoundFile ours;
  std::string why;
  ASSERT_TRUE(detail::readWavFile(path, ours, why)) << why;
  EXPECT_EQ(ours.rate, 8000);
  EXPECT_EQ(ours.samples, (std::vector<float>{0.5f, -0.5f, 32767.0f / 32768.0f}));

  for (const char* bad : {"", "RIFF\x04\0\0\0WAVE", "RIFX....WAVEfmt "}) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
    EXPECT_FALSE(detail::readWavFile(path, ours, why)) << bad;
    EXPECT_FALSE(why.empty());
  }
  EXPECT_FALSE(detail::readWavFile(path + ".none", ours, why));
  std::filesystem::remove(path);
}
