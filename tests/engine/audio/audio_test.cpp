/*
 * Checks sound at two levels: sources that keep their position by the engine's clock, and the
 * mixer that turns waveforms into output samples. The source tests run the engine for a stretch of
 * time and read positions. The mixer tests need no engine and compare the samples themselves.
 * PiecesInMemory supplies a waveform's samples piece by piece and records each read, so that
 * streamed sound can be compared with the same sound held whole.
 */
#include <algorithm>
#include <cmath>
#include <memory>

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
    // At 1000 samples a second a sample position reads as milliseconds, and 2000 is the end of the
    // clip.
    source->SetClip(New<AudioClip>(Waveform{.rate = 1000, .samples = std::vector<int16_t>(2000)}));
    return source;
  }
};

TEST_F(AudioSourceTest, PlaysOutOnTheUnscaledClockWithoutADevice) {
  const auto source = SpawnSource();
  // With game time stopped, any progress below has to come from unscaled time.
  Time::SetScale(0);
  source->SetPosition(0.5f);
  source->PlayDelayed(1);
  // Half of the delay has passed: the source already counts as playing, though its position hasn't
  // moved. After one second more it has played for 0.5 seconds from 0.5, which is sample 1000.
  RunSeconds(0.5);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->Position(), 0.5f);
  RunSeconds(1);
  EXPECT_NEAR(source->SamplePosition(), 1000, 40);
  RunSeconds(1.1);
  EXPECT_FALSE(source->IsPlaying());
  // Having played out, the source stays at the end. The next Play starts from the beginning.
  EXPECT_EQ(source->SamplePosition(), 2000);
  source->Play();
  EXPECT_EQ(source->Position(), 0);
}

TEST_F(AudioSourceTest, LoopsPausesAndStops) {
  const auto source = SpawnSource();
  source->SetLoop(true);
  source->Play();
  // In 4.5 seconds the clip goes round twice and stands at 0.5. The paused second adds nothing to
  // that.
  RunSeconds(4.5);
  source->Pause();
  RunSeconds(1);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_NEAR(source->Position(), 0.5, 0.04);
  RunSeconds(2);
  source->SetLoop(false);
  EXPECT_TRUE(source->IsPlaying()) << "the round that has begun plays to its end";
  // Unlike Pause, deactivating the object also rewinds the sound.
  source->Owner().SetActive(false);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Position(), 0);
}

TEST(AudioClipTest, ReadsStereoWavAsOneChannelAndRefusesOtherBytes) {
  // The sv suffix keeps the zero bytes inside the header. As a plain C string the data would end
  // at the first of them.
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
  // Sound starts from the third output sample and moves half a source sample each time. The peak
  // is 16384 / 32768 at volume 0.5, so 0.25, and the 0.125 on either side lies halfway to it,
  // including across the seam of the loop.
  EXPECT_EQ(output, (std::vector{0.f, 0.f, 0.f, 0.125f, 0.25f, 0.125f, 0.f, 0.125f}));

  mixer.Stop(voice);
  output.resize(1000);
  mixer.Mix(output);
  // The voice would be at its peak of 0.25 here, so a stop must fade and not cut. Output 996 would
  // be a peak as well, so its 0 means silence, not a zero of the ramp.
  EXPECT_GT(output.front(), 0.2f);
  EXPECT_EQ(output[996], 0);
}

/// A sound's samples in pieces, as the content keeps a long one, with the pieces that were read.
class PiecesInMemory final : public SampleStream {
 public:
  // With the default of -1 no piece is broken, as pieces count from 0.
  PiecesInMemory(std::vector<int16_t> samples, int pieceLength, int64_t broken = -1)
      : _samples(std::move(samples)), _pieceLength(pieceLength), _broken(broken) {}

  int PieceLength() const override { return _pieceLength; }
  bool ReadPiece(int64_t piece, std::vector<int16_t>& samples) const override {
    // The read is noted before it can fail, so failed tries are counted too.
    reads.push_back(piece);
    if (piece == _broken) return false;
    const auto from = static_cast<size_t>(piece * _pieceLength);
    if (from >= _samples.size()) return false;
    // The last piece may be shorter: 100 samples in pieces of 7 make 15, the last holding 2.
    const size_t to = std::min(_samples.size(), from + _pieceLength);
    samples.assign(_samples.begin() + from, _samples.begin() + to);
    return true;
  }

  // Mutable, because ReadPiece is const and still has to record its calls.
  mutable std::vector<int64_t> reads;

 private:
  std::vector<int16_t> _samples;
  int _pieceLength;
  int64_t _broken;
};

TEST(MixerTest, ASoundReadInPiecesSoundsAsItDoesHeldWhole) {
  std::vector<int16_t> samples(100);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i * 311 % 20000);
  struct Case {
    int rate;
    double start;  // seconds
    double delay;
    bool loop;
  };
  for (const Case& play :
       {Case{Mixer::kRate / 2, 0, 0, true}, Case{Mixer::kRate, 0.0005, 0, false},
        Case{22050, 0, 3.0 / Mixer::kRate, true}, Case{Mixer::kRate / 3, 0.001, 0, true}}) {
    SCOPED_TRACE(play.rate);
    const auto whole = std::make_shared<Waveform>(Waveform{.rate = play.rate, .samples = samples});
    const auto stream = std::make_shared<PiecesInMemory>(samples, 7);
    // A streamed waveform holds no samples itself, so its length must be given separately.
    const auto streamed = std::make_shared<Waveform>(
        Waveform{.rate = play.rate, .stream = stream, .length = std::ssize(samples)});
    std::vector<float> heard[2];
    for (const int kind : {0, 1}) {
      Mixer mixer;
      mixer.Start({.waveform = kind == 0 ? whole : streamed,
                   .start = play.start,
                   .delay = play.delay,
                   .volume = 0.8f,
                   .loop = play.loop});
      // Mixed a few samples at a time, as a device asks, and on past the end of a loop.
      for (int call = 0; call < 90; ++call) {
        // Five outputs a call and seven samples a piece don't line up, so piece borders fall at
        // changing places within a call.
        std::vector<float> output(5);
        mixer.Mix(output);
        heard[kind].insert(heard[kind].end(), output.begin(), output.end());
      }
    }
    EXPECT_EQ(heard[1], heard[0]);
    // Each piece is read once each time the sound passes it, however it falls across calls.
    const double passes = 450.0 * play.rate / Mixer::kRate / samples.size();
    // At half the mixer's rate, 450 outputs cover 225 samples, or 2.25 passes. Rounded up that is
    // 3 times 15 pieces, with one read to spare.
    EXPECT_LE(stream->reads.size(), (play.loop ? std::ceil(passes) : 1) * 15 + 1);
  }
}

TEST(MixerTest, APieceThatCantBeReadIsSilentAndTheRestPlays) {
  const std::vector<int16_t> samples(40, 16384);
  const auto stream = std::make_shared<PiecesInMemory>(samples, 10, 1);
  Mixer mixer;
  mixer.Start({.waveform = std::make_shared<Waveform>(
                   Waveform{.rate = Mixer::kRate, .stream = stream, .length = 40})});
  std::vector<float> output(40);
  mixer.Mix(output);
  EXPECT_EQ(output[5], 0.5f);
  // Piece 1 holds samples 10 to 19, so 15 falls inside the gap, while 5 and 25 lie in whole pieces
  // on either side.
  EXPECT_EQ(output[15], 0);
  EXPECT_EQ(output[25], 0.5f);
  EXPECT_EQ(std::ranges::count(stream->reads, 1), 1) << "a broken piece is tried once as it passes";
}

TEST(MixerTest, ManyLoudSoundsStayWithinRange) {
  const auto loud = std::make_shared<Waveform>(Mixer::kRate, std::vector<int16_t>{30000});
  Mixer mixer;
  for (int i = 0; i < 8; ++i) mixer.Start({.waveform = loud});
  std::vector<float> output(2);
  mixer.Mix(output);
  // Eight voices of about 0.92 add up to more than 7, which has to be brought down to about 1. The
  // clip is one sample long, so the next output is silent.
  EXPECT_NEAR(output[0], 0.99f, 0.011f);
  EXPECT_EQ(output[1], 0);
}

}  // namespace
}  // namespace Tarnix
