// The main room's microphone sign and speech bubble, through the program:
// crossed without a microphone, listening and then hearing with a recording,
// and the bubble gone for good at the pet's first reply.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "support/program_run.h"

namespace {

using program_run::play;

// A second of silence, a second and a half of a loud tone, then silence.
std::string recording() {
  constexpr int kRate = 44100;
  std::vector<float> s(kRate, 0.0f);
  for (int i = 0; i < kRate * 3 / 2; ++i) s.push_back(0.5f * std::sin(2 * 3.14159265f * 300 * i / kRate));
  s.resize(s.size() + 4 * kRate, 0.0f);
  const std::string path = test_support::tempPath("speech.wav");
  test_support::writeWav(path, s, kRate);
  return path;
}

TEST(MicSign, WithoutAMicrophoneTheSignIsCrossedAndTheBubbleStays) {
  const auto r = play("mic-none", "", "--scene MainRoom --mic none --seconds 3");
  ASSERT_EQ(r.rc, 0);
  EXPECT_LE(r.frameOf("active", {{"object", "MicSign_None"}, {"on", true}}), 2);
  EXPECT_EQ(r.frameOf("active", {{"object", "MicSign_Listening"}, {"on", false}}),
            r.frameOf("active", {{"object", "MicSign_None"}, {"on", true}}));
  EXPECT_FALSE(r.has("active", {{"object", "MicSign_Hearing"}}));
  EXPECT_FALSE(r.has("active", {{"object", "SaySomething_Bubble"}})) << "the bubble stays up";
  EXPECT_FALSE(r.has("pref", {{"key", "pricklet.spoken"}}));
}

TEST(MicSign, ARecordingIsHeardAndTheFirstReplyTakesTheBubbleAwayForGood) {
  const std::string data = test_support::tempPath("mic-data");
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  const std::string args = "--scene MainRoom --mic '" + recording() + "' --seconds 6 --data-dir '" + data + "'";
  const auto r = play("mic-speech", "", args);
  ASSERT_EQ(r.rc, 0);
  EXPECT_FALSE(r.has("active", {{"object", "MicSign_None"}}));
  // Listening from the start; hearing from the pet's "Listen"; listening again
  // when it talks back.
  const int listen = r.frameOf("anim", {{"object", "Cactus"}, {"trigger", "Listen"}});
  const int talk = r.frameOf("anim", {{"object", "Cactus"}, {"trigger", "Talk"}});
  ASSERT_GT(listen, 0);
  ASSERT_GT(talk, listen);
  const int hearing = r.frameOf("active", {{"object", "MicSign_Hearing"}, {"on", true}});
  EXPECT_GE(hearing, listen);
  EXPECT_LE(hearing, listen + 1);
  EXPECT_EQ(r.frameOf("active", {{"object", "MicSign_Listening"}, {"on", false}}), hearing);
  const int heard = r.frameOf("active", {{"object", "MicSign_Hearing"}, {"on", false}});
  EXPECT_GE(heard, talk);
  EXPECT_LE(heard, talk + 1);
  EXPECT_EQ(r.frameOf("active", {{"object", "MicSign_Listening"}, {"on", true}}), heard);
  // The bubble until the first reply, then never again.
  EXPECT_EQ(r.frameOf("active", {{"object", "SaySomething_Bubble"}, {"on", false}}), heard);
  EXPECT_EQ(r.all("pref", {{"key", "pricklet.spoken"}, {"value", "True"}}).size(), 1u);

  const auto again = play("mic-again", "", "--scene MainRoom --mic none --seconds 1 --data-dir '" + data + "'");
  ASSERT_EQ(again.rc, 0);
  EXPECT_LE(again.frameOf("active", {{"object", "SaySomething_Bubble"}, {"on", false}}), 1)
      << "a player who has been answered is not asked again";
  EXPECT_FALSE(again.has("pref", {{"key", "pricklet.spoken"}}));
}

}  // namespace
