// The animations scene: each of the graphs' small behaviours and one-shot animations does its part
// as the player presses its card's button, or by chance on its own, and the card's line says so.

#include "base/format.h"
#include "engine/graphics/particle_system.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class AnimationsJourney : public SceneAtSizeTest {};

TEST_P(AnimationsJourney, EachBehaviourDoesItsPartAndItsCardSaysSo) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("animations");
  player.Wait(0.3);
  EXPECT_EQ(Line("Die"), "Not rolled yet");
  EXPECT_EQ(Line("Marker"), "Not begun yet");

  player.Tap("Die/Press");
  player.Wait(0.6);
  const std::string rolled = Line("Die");
  ASSERT_EQ(rolled.rfind("Rolled a ", 0), 0u) << rolled;
  const int face = std::stoi(rolled.substr(9));
  EXPECT_GE(face, 1);
  EXPECT_LE(face, 6);
  EXPECT_EQ(player.Read("Die/Stage/Ball/Face"), std::to_string(face));

  // Chance lights the lamp, and it stays lit until it starts over; chance makes the ball hop.
  WaitForLine("Lamp", "Lit by chance");
  player.Tap("Lamp/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Lamp"), "Waiting its chance");
  player.WaitUntil("a hop", [&] { return Line("Hopper").rfind("Hopped", 0) == 0; });

  // The gem's flag is set as its state begins, and its mark as the state ends.
  player.Tap("Marker/Press");
  player.Wait(0.2);
  EXPECT_EQ(Line("Marker"), "Busy");
  WaitForLine("Marker", "Marked 7 as it left");

  player.Tap("Sparkle/Press");
  player.Wait(0.3);
  EXPECT_EQ(Line("Sparkle"), "Sparkling");
  EXPECT_TRUE(
      player.Find("Sparkle/Stage/Icon/Sparkles")->GetComponent<ParticleSystem>()->IsPlaying());
  player.Tap("Spinner/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Spinner"), "Spinning");
  player.Tap("Lifted/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Lifted"), "Lifted");
  player.Tap("Bubbles/Press");
  player.Wait(0.2);
  EXPECT_EQ(Line("Bubbles"), "1 afloat");
  player.Screenshot("animations_" + size);
  WaitForLine("Bubbles", "None afloat");
  WaitForLine("Lifted", "At rest");
  WaitForLine("Spinner", "Still");
  player.Tap("Sparkle/Press2");
  player.Wait(0.1);
  EXPECT_EQ(Line("Sparkle"), "Sparkle off");

  // The burst plays once and goes to the pool, from which the next is taken.
  EXPECT_EQ(Line("Burst"), "0 in the pool");
  player.Tap("Burst/Press");
  WaitForLine("Burst", "1 in the pool");
  player.Tap("Burst/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Burst"), "0 in the pool") << "taken from the pool";
  WaitForLine("Burst", "1 in the pool");

  // Each star starts after its own wait.
  WaitForLine("Stars", "4 of 4 started");
  player.Tap("Stars/Press");
  player.Wait(0.05);
  EXPECT_EQ(Line("Stars"), "0 of 4 started");
  WaitForLine("Stars", "4 of 4 started");

  EXPECT_EQ(Line("Setter"), "Loops, 1.5 s, gold");
  player.Tap("Setter/Press");
  player.Wait(0.1);
  EXPECT_EQ(Line("Setter"), "Once, 1.5 s, gold");
  player.Tap("Setter/Press2");
  player.Wait(0.1);
  EXPECT_EQ(Line("Setter"), "Once, 1.5 s, blue");
}

INSTANTIATE_TEST_SUITE_P(Screens, AnimationsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
