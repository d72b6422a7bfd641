#include "input/audio/audio_controller.h"

#include <limits>
#include <utility>

#include "engine/storage/settings.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class AudioTest : public EngineTest {
 protected:
  AudioTest() {
    audio = AudioController::Instance();
    FieldOf<int>(*audio, "audioNodePoolLimit") = 4;
    RunFrames(20);
  }

  float MusicVolume() const { return audio->SourceMusic()->Volume(); }

  Ref<AudioController> audio;
};

TEST_F(AudioTest, AStaleHandleLeavesItsNodesNextSoundAlone) {
  const auto first = audio->PlaySFX("button_click", 1, 0, false);
  const Ref<AudioNode> node = first->Node();
  RunSeconds(0.5);
  EXPECT_FALSE(audio->IsPlayingSFX("button_click"));

  const auto second = audio->PlaySFX("chime", 1, 0, false);
  ASSERT_EQ(second->Node(), node);
  RunFrames(4);
  first->Stop();
  EXPECT_TRUE(node->IsPlaying());
  second->Stop();
  EXPECT_FALSE(node->IsPlaying());
}

TEST_F(AudioTest, AStoppedLoopIsCleanedUp) {
  const auto loop = audio->PlaySFX("button_click", 1, 0, true);
  RunSeconds(2);
  EXPECT_TRUE(loop->Node()->IsPlaying());
  loop->Stop();
  RunFrames(2);
  EXPECT_FALSE(loop->Node());
}

// An effect stopped while it waits for its delay, or while it plays, is over and lets go of its
// node: one that waited a year would otherwise hold it for that year.
TEST_F(AudioTest, AStoppedEffectIsCleanedUpWhateverItsDelay) {
  for (const float delay : {3e7f, 0.0f}) {
    const auto effect = audio->PlaySFX("chime", 1, delay, false);
    ASSERT_TRUE(effect);
    RunSeconds(0.2);
    ASSERT_TRUE(effect->Node()) << "delay " << delay;
    effect->Stop();
    RunFrames(2);
    EXPECT_FALSE(effect->Node()) << "delay " << delay;
    EXPECT_FALSE(audio->IsPlayingSFX("chime")) << "delay " << delay;
  }
}

TEST_F(AudioTest, NoOverlapRefusesForItsPeriod) {
  const auto tryAfter = [&](int frames) {
    audio->StopSFX("chime");
    RunFrames(frames);
    audio->PlaySFXNoOverlap("chime", 10);
    return audio->IsPlayingSFX("chime");
  };
  EXPECT_TRUE(tryAfter(0));
  EXPECT_FALSE(tryAfter(10));
  EXPECT_TRUE(tryAfter(1));
}

/// The controller made in the test, after its setting.
class AudioSettingTest : public EngineTest {};

// A master volume read back from a damaged setting, or set, without end or as no number, is a
// share of the whole, and is kept as one: it reached the mixer as a gain without end. A node's
// volume without end, silenced, is silence, not the no number that the product gave.
TEST_F(AudioSettingTest, AMasterVolumeWithoutEndOrNumberIsTheWholeOrNothing) {
  constexpr float kEndless = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  Settings::SetFloat(AudioController::kMasterVolumeMusicKey, kEndless);
  const Ref<AudioController> audio = AudioController::Instance();
  RunFrames(2);
  EXPECT_EQ(audio->MasterVolumeMusic(), 1);
  for (const auto& [volume, kept] : {std::pair{kNaN, 1.0f},
                                     {-kEndless, 0.0f},
                                     {kEndless, 1.0f},
                                     {5.0f, 5.0f},
                                     {-2.0f, 0.0f},
                                     {0.5f, 0.5f}}) {
    SCOPED_TRACE(volume);
    audio->SetMasterVolumeMusic(volume);
    EXPECT_EQ(audio->MasterVolumeMusic(), kept);
    EXPECT_EQ(Settings::GetFloat(AudioController::kMasterVolumeMusicKey, -1), kept);
    audio->SetMasterVolumeSFX(volume);
    EXPECT_EQ(audio->MasterVolumeSFX(), kept);
  }
  ASSERT_TRUE(audio->SourceMusic());
  audio->SourceMusic()->SetVolume(kEndless, 0);
  EXPECT_EQ(audio->SourceMusic()->Volume(), 0);
}

TEST_F(AudioTest, MusicCrossFades) {
  audio->PlayBGMusic("chime");
  audio->PlayBGMusic("chime");  // while it is still loading
  RunSeconds(0.2);
  const Ref<AudioNode> old = audio->SourceMusic();
  ASSERT_TRUE(old->IsPlaying());

  audio->PlayBGMusic("dialog_open", false, true, false, 0, 1);
  RunSeconds(0.55);
  EXPECT_NEAR(old->Volume(), 0.5, 0.06);
  EXPECT_NEAR(MusicVolume(), 0.5, 0.06);
  RunSeconds(0.6);
  EXPECT_FALSE(old);
  EXPECT_EQ(MusicVolume(), 1);
  EXPECT_EQ(audio->CurrentBGMFilename(), "dialog_open.wav");
}

TEST_F(AudioTest, MusicComesBackAfterOverlappingDucks) {
  audio->PlayBGMusic("dialog_open");
  RunSeconds(0.2);
  for (int effect = 0; effect < 2; ++effect) {
    audio->PlaySFX("chime", 1, 0, false, 0.3f);
    RunSeconds(0.4);
    EXPECT_NEAR(MusicVolume(), 0.3, 0.001);
  }
  RunSeconds(5);
  EXPECT_EQ(MusicVolume(), 1);
  EXPECT_EQ(audio->MasterVolumeMusic(), 1);
}

TEST_F(AudioTest, MusicThatIsSwitchedOffSurvivesADuck) {
  audio->PlayBGMusic("dialog_open");
  audio->SetMasterVolumeMusic(0);
  EXPECT_EQ(Settings::GetFloat(AudioController::kMasterVolumeMusicKey, 1), 0);
  audio->PlaySFX("chime", 1, 0, false, 0.3f);
  RunSeconds(5);
  audio->SetMasterVolumeMusic(1);
  EXPECT_TRUE(audio->IsPlayingBGMusic());
  EXPECT_EQ(MusicVolume(), 1);
}

TEST_F(AudioTest, ANewTrackEndsTheFadeOfTheOneBefore) {
  // A fade out would stop the new track at its end; a fade down would leave it quiet.
  for (const float target : {0.0f, 0.3f}) {
    audio->PlayBGMusic("chime");
    RunSeconds(0.2);
    audio->FadeBGMTo(target, 1);
    RunSeconds(0.3);
    audio->PlayBGMusic("dialog_open");
    RunSeconds(1.5);
    ASSERT_TRUE(audio->IsPlayingBGMusic()) << "after a fade to " << target;
    EXPECT_EQ(audio->CurrentBGMFilename(), "dialog_open.wav");
    EXPECT_EQ(MusicVolume(), 1) << "after a fade to " << target;
    EXPECT_EQ(audio->MasterVolumeMusic(), 1);
    audio->StopBGMusic();
  }
}

TEST_F(AudioTest, MusicResumesWhereItWasStopped) {
  audio->PlayBGMusic("chime");
  RunSeconds(0.5);
  const float position = audio->SourceMusic()->CurrentTime();
  audio->StopBGMusic();
  RunFrames(5);
  audio->PlayBGMusic("chime", false, true, true);
  EXPECT_NEAR(audio->SourceMusic()->CurrentTime(), position, 0.001);
  audio->PlayBGMusic("chime", true);
  EXPECT_TRUE(audio->IsPlayingBGMusic());
  EXPECT_EQ(audio->SourceMusic()->CurrentTime(), 0);
}

TEST_F(AudioTest, AnEffectWhoseDelayIsNoNumberPlaysAtOnceAndEnds) {
  // A delay worked out from a spoiled reply: the node would never finish, and a duck it began
  // would never end.
  audio->PlayBGMusic("dialog_open");
  RunSeconds(0.2);
  for (const float delay :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    const auto effect = audio->PlaySFX("chime", 1, delay, false, 0.3f);
    ASSERT_TRUE(effect);
    RunSeconds(0.5);
    EXPECT_TRUE(audio->IsPlayingSFX("chime")) << "delay " << delay;
    RunSeconds(5);
    EXPECT_FALSE(audio->IsPlayingSFX("chime")) << "delay " << delay;
    EXPECT_FALSE(effect->Node()) << "delay " << delay;
    EXPECT_EQ(MusicVolume(), 1) << "delay " << delay;
  }
}

}  // namespace
}  // namespace Tarnix::Core
