#include "engine/audio/audio_source.h"
#include "engine/audio/mixer.h"
#include "engine/runtime/time.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix {
namespace {

using namespace Testing;
using namespace std::string_view_literals;

class AudioSourceTest : public EngineTest {
 protected:
  /// With a clip of two seconds.
  static Ref<AudioSource> SpawnSource() {
    const Ref<AudioSource> source = Spawn<AudioSource>();
    source->SetClip(New<AudioClip>(Waveform{.rate = 1000, .samples = std::vector<int16_t>(2000)}));
    return source;
  }
};

TEST_F(AudioSourceTest, PlaysOutOnTheUnscaledClockWithoutADevice) {
  const auto source = SpawnSource();
  Time::SetScale(0);
  source->SetPosition(0.5f);
  source->PlayDelayed(1);
  RunSeconds(0.5);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->Position(), 0.5f);
  RunSeconds(1);
  EXPECT_NEAR(source->SamplePosition(), 1000, 40);
  RunSeconds(1.1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->SamplePosition(), 2000);
  source->Play();
  EXPECT_EQ(source->Position(), 0);
}

TEST_F(AudioSourceTest, LoopsPausesAndStops) {
  const auto source = SpawnSource();
  source->SetLoop(true);
  source->Play();
  RunSeconds(4.5);
  source->Pause();
  RunSeconds(1);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_NEAR(source->Position(), 0.5, 0.04);
  RunSeconds(2);
  source->SetLoop(false);
  EXPECT_TRUE(source->IsPlaying()) << "the round that has begun plays to its end";
  source->Owner().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Position(), 0);
}

TEST(AudioClipTest, ReadsStereoWavAsOneChannelAndRefusesOtherBytes) {
  const auto wav =
      "RIFF\x2C\0\0\0WAVEfmt \x10\0\0\0\1\0\2\0\x22\x56\0\0\x88\x58\1\0\4\0\x10\0"
      "data\x08\0\0\0\0\x10\0\x30\0\0\0\0"sv;
  const Ref<AudioClip> clip = AudioClip::FromWav("beep", wav);
  EXPECT_EQ(clip->SampleRate(), 22050);
  ASSERT_EQ(clip->SampleCount(), 2);
  EXPECT_NEAR(clip->GetWaveform()->samples[0], 0x2000, 2);
  EXPECT_THROW(AudioClip::FromWav("beep", "not a sound"), FormatError);
}

TEST(MixerTest, DelaysResamplesLoopsAndFadesOut) {
  const auto ramp = std::make_shared<Waveform>(Mixer::kRate / 2, std::vector<int16_t>{0, 16384});
  Mixer mixer;
  const auto voice =
      mixer.Start({.waveform = ramp, .delay = 2.5 / Mixer::kRate, .volume = 0.5f, .loop = true});
  std::vector<float> output(8);
  mixer.Mix(output);
  EXPECT_EQ(output, (std::vector{0.f, 0.f, 0.f, 0.125f, 0.25f, 0.125f, 0.f, 0.125f}));

  mixer.Stop(voice);
  output.resize(1000);
  mixer.Mix(output);
  EXPECT_GT(output.front(), 0.2f);
  EXPECT_EQ(output[996], 0);
}

TEST(MixerTest, ManyLoudSoundsStayWithinRange) {
  const auto loud = std::make_shared<Waveform>(Mixer::kRate, std::vector<int16_t>{30000});
  Mixer mixer;
  for (int i = 0; i < 8; ++i) mixer.Start({.waveform = loud});
  std::vector<float> output(2);
  mixer.Mix(output);
  EXPECT_NEAR(output[0], 0.99f, 0.011f);
  EXPECT_EQ(output[1], 0);
}

}  // namespace
}  // namespace Tarnix
