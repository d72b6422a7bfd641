// The animator relays' scene: a relay of each kind passing the lamp's states to its adapter, a row
// whose items pop one after another, a clip whose events start and stop sparks, and an animated
// alpha that hides its group at 0.

#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/graphics/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class AnimatorRelaysJourney : public SceneAtSizeTest {
 protected:
  bool Popped(const char* item) {
    return SceneObject::Find(Format("MainCanvas/Row/Items/{0}", item))
        ->GetComponent<Animator>()
        ->CurrentStateInfo()
        .IsName("Popped");
  }
};

TEST_P(AnimatorRelaysJourney, EachHelperDoesItsWorkAsThePlayerSetsItOff) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("animator_relays");
  player.Wait(0.1);

  // The row waits a little longer for each of its items.
  EXPECT_FALSE(Popped("First"));
  player.Wait(0.45);
  EXPECT_TRUE(Popped("First"));
  EXPECT_FALSE(Popped("Second"));
  player.Wait(1.3);
  EXPECT_TRUE(Popped("Fourth"));
  player.Tap("Again");
  player.Wait(0.1);
  EXPECT_FALSE(Popped("First")) << "back to wait";
  player.Wait(1.8);
  EXPECT_TRUE(Popped("Fourth"));

  player.Tap("Switch");
  player.Wait(0.3);
  player.Tap("Switch");
  player.Wait(0.3);
  const std::string counts = player.Read("Relays/Counts");
  EXPECT_NE(counts.find("Enter relay: entered 3\n"), std::string::npos) << counts;
  EXPECT_NE(counts.find("Exit relay: exited 2\n"), std::string::npos) << counts;
  EXPECT_EQ(counts.find("Update relay: updates 0"), std::string::npos) << counts;
  EXPECT_EQ(counts.find("IK relay: IK 0"), std::string::npos) << counts;
  EXPECT_EQ(counts.find("Move relay: moves 0"), std::string::npos) << counts;
  EXPECT_NE(counts.find("Any relay: entered 3 exited 2\n updates "), std::string::npos) << counts;

  const auto sparks =
      SceneObject::Find("MainCanvas/Sparks/Sparkler/Sparks")->GetComponent<ParticleSystem>();
  EXPECT_FALSE(sparks->IsPlaying());
  player.Tap("Sparkle");
  player.Wait(0.4);
  EXPECT_TRUE(sparks->IsPlaying()) << "started by the clip's first event";
  player.Screenshot("animator_relays_" + size);
  player.Wait(2);
  EXPECT_FALSE(sparks->IsPlaying()) << "stopped by its second, and what it threw has gone";

  EXPECT_TRUE(player.Sees("Fader/Badge"));
  player.Tap("Fade or show");
  player.Wait(1.4);
  EXPECT_FALSE(player.Sees("Fader/Badge"));
  EXPECT_EQ(player.Read("Fader/State"), "At 0 its group is hidden");
  player.Tap("Fade or show");
  player.Wait(0.8);
  EXPECT_TRUE(player.Sees("Fader/Badge"));
}

INSTANTIATE_TEST_SUITE_P(Screens, AnimatorRelaysJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
