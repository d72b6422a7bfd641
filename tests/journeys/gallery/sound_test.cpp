/*
 * Drives the sound scene by tapping its buttons, then reads the shared audio controller to see
 * what is heard. Both tests start from the fixture's setup, which opens the scene and gives it
 * half a second. Music is judged by the current track's volume and file name, effects by counting
 * the controller's unfinished nodes. The waits are part of the checks, since each places a reading
 * within or after a fade or a sound.
 */
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "input/audio/audio_node.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class SoundJourney : public ViewTest {
 protected:
  void LoadModels(GameContextController& context) override {
    Game::Bingo::SoundDefinitionList::Instance()->InitGameContextModel(
        context, "SoundDefinitionList", CacheDataType::System, false);
  }

  void SetUp() override {
    StartViews("sound");
    player.Wait(0.5);
  }

  static Ref<AudioController> Audio() { return AudioController::Instance(); }
  static float MusicVolume() { return Audio()->SourceMusic()->Volume(); }
  /// Effects of that name that are loading or playing now.
  static int Playing(const std::string& name) {
    int count = 0;
    for (const Ref<AudioNode>& node : Audio()->Owner().GetComponentsInChildren<AudioNode>())
      count += node->FileName() == name && !node->IsFinished();
    return count;
  }
};

TEST_F(SoundJourney, TheMusicFadesFromTuneToTuneAndDipsUnderTheFanfare) {
  player.Tap("Parlour");
  player.Wait(1.2);
  // Held apart from MusicVolume(), which asks for the current track at each call, so that the
  // outgoing tune can still be read during the change.
  const Ref<AudioNode> parlour = Audio()->SourceMusic();
  ASSERT_TRUE(parlour && parlour->IsPlaying());
  EXPECT_EQ(Audio()->CurrentBGMFilename(), "lobby_background.wav");
  EXPECT_EQ(MusicVolume(), 1);

  player.Tap("Swing");
  player.Wait(0.5);
  EXPECT_TRUE(parlour->IsPlaying()) << "both are heard half-way";
  EXPECT_NEAR(parlour->Volume(), 0.5, 0.1);
  EXPECT_NEAR(MusicVolume(), 0.5, 0.1);
  player.Wait(0.8);
  EXPECT_FALSE(parlour) << "the old track has gone";
  EXPECT_EQ(Audio()->CurrentBGMFilename(), "gallery_swing.wav");
  EXPECT_EQ(MusicVolume(), 1);

  // Swing was tapped about 1.3 seconds ago, so a restart would read only about 0.3 after the next
  // wait and fail the comparison.
  const float before = Audio()->SourceMusic()->CurrentTime();
  player.Tap("Swing");
  player.Wait(0.3);
  EXPECT_GT(Audio()->SourceMusic()->CurrentTime(), before) << "the same tune goes on";

  player.Tap("Fanfare");
  player.Wait(0.5);
  EXPECT_TRUE(Audio()->IsPlayingSFX("level_up"));
  EXPECT_NEAR(MusicVolume(), 0.3, 0.01);
  player.Tap("Fanfare");
  // This reading falls 2 seconds after the first fanfare's tap but 1.5 after the second's.
  player.Wait(1.5);
  EXPECT_NEAR(MusicVolume(), 0.3, 0.01) << "still under the second fanfare";
  player.Wait(3);
  EXPECT_EQ(MusicVolume(), 1);
  EXPECT_TRUE(Audio()->IsPlayingBGMusic());
}

// The greeting's button says the line of its sound definition, in its voice, and a second press
// starts the line again rather than over the first.
TEST_F(SoundJourney, TheGreetingButtonSaysItsDefinitionsLineOnceAtATime) {
  player.Tap("Greeting");
  player.Wait(0.3);
  EXPECT_EQ(Playing("female_welcome"), 1);
  player.Tap("Greeting");
  player.Wait(0.3);
  EXPECT_EQ(Playing("female_welcome"), 1) << "the first was stopped";
  EXPECT_EQ(Playing("button_click"), 0) << "no click under the voice";
}

}  // namespace
}  // namespace Tarnix::Core
