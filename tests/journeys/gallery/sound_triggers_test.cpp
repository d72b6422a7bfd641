// The sound triggers' scene: each card's trigger sounds at its own moment, as the player sets it
// off through the pointer, and each card counts the times that its sound was heard.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class SoundTriggersJourney : public SceneAtSizeTest {
 protected:
  std::string Heard(const std::string& card) { return player.Read(card + "/Heard"); }
  bool Lit(const std::string& card) { return player.Find(card + "/Lamp")->IsActiveSelf(); }
};

TEST_P(SoundTriggersJourney, EachTriggerSoundsAtItsMomentAndTheCardsCountWhatWasHeard) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("sound_triggers");
  player.Wait(0.5);
  for (const char* card : {"Awake", "NoOverlap", "Tap", "Collision", "Trigger", "Custom", "State"})
    EXPECT_EQ(Heard(card), "Not heard yet") << card;
  EXPECT_EQ(Heard("Visibility"), "Heard once") << "the lantern was seen as the scene began";

  player.Tap("Awake/Press");
  player.Wait(0.1);
  EXPECT_EQ(Heard("Awake"), "Heard once");
  EXPECT_TRUE(Lit("Awake"));

  // Five wake in one frame, and one is heard.
  player.Tap("NoOverlap/Press");
  player.Wait(0.1);
  EXPECT_EQ(player.Find("NoOverlap/Stage/Stars")->ChildCount(), 6);
  EXPECT_EQ(Heard("NoOverlap"), "Heard once");

  player.Tap("Tap/Stage/Bell");
  player.Wait(0.1);
  EXPECT_EQ(Heard("Tap"), "Heard once");

  player.Tap("Collision/Press");
  player.Wait(0.2);
  EXPECT_EQ(Heard("Collision"), "Not heard yet") << "the ball is still on its way";
  player.Wait(0.6);
  EXPECT_EQ(Heard("Collision"), "Heard once");

  player.Tap("Trigger/Press");
  player.Wait(1.0);
  EXPECT_EQ(Heard("Trigger"), "Heard once") << "the engine found the body in the hoop";

  player.Tap("Visibility/Press");
  player.Wait(0.2);
  EXPECT_EQ(Heard("Visibility"), "Heard 2 times") << "put away";
  player.Tap("Visibility/Press");
  player.Wait(0.2);
  EXPECT_EQ(Heard("Visibility"), "Heard 3 times") << "back";

  player.Tap("Custom/Press");
  player.Wait(0.1);
  EXPECT_EQ(Heard("Custom"), "Heard once");
  player.Screenshot("sound_triggers_" + size);

  // The box's opening sounds at its first entry only.
  player.Tap("State/Press");
  player.Wait(1.2);
  EXPECT_EQ(Heard("State"), "Heard once");
  player.Tap("State/Press");
  player.Wait(1.2);
  EXPECT_EQ(Heard("State"), "Heard once") << "a later opening is silent";
  player.Tap("Awake/Press");
  player.Wait(0.1);
  EXPECT_EQ(Heard("Awake"), "Heard 2 times");
}

INSTANTIATE_TEST_SUITE_P(Screens, SoundTriggersJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Core
