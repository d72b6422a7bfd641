// The gates scene, played through the real pointer: a gate is reached, refused for want of gems,
// friends or time, and passed in each way, and the gate that asks nothing after it.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::Gate {
namespace {

using namespace Testing;

// Drives the gates scene by tapping its buttons and reading back the texts it shows, so what the
// tests check is what a player would see. SetUp loads the scene anew for each test, at the screen
// size given as the parameter.
class GatesJourney : public SceneAtSizeTest {
 protected:
  void SetUp() override {
    SceneAtSizeTest::SetUp();
    Scenes::Load("gates");
    // The tests read texts and tap as soon as SetUp returns, so the scene has to be up by the end
    // of this pause.
    player.Wait(0.3);
  }

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }
  // A path that finds nothing gives an empty string, so the comparison fails with a readable
  // message. An object that is found has to carry a TextGraphic.
  static std::string TextOf(std::string_view path) {
    const Ref<SceneObject> found = SceneObject::Find(path);
    return found ? std::string(found->GetComponent<TextGraphic>()->GetText()) : std::string();
  }
  static std::string Answer() { return TextOf("MainCanvas/Answer/Line"); }
  static std::string Stands() { return TextOf("MainCanvas/Gate/Stands"); }
  static std::string Asks() { return TextOf("MainCanvas/Gate/Asks"); }
};

TEST_P(GatesJourney, TheGateIsPassedWithGemsOnceThePurseHoldsThemAndTheNextAsksNothing) {
  EXPECT_EQ(Asks(),
            "The gate before level 7 asks for 60 gems, the help of 2 friends or 10 seconds");
  EXPECT_EQ(Stands(), "Not reached yet");
  player.Screenshot("gates_" + Size());

  // The gate isn't reached yet either, but the refusal names the gems.
  player.Tap("MainCanvas/WithGems");
  EXPECT_EQ(Answer(), "Not enough gems: the gate asks for 60");
  player.Tap("MainCanvas/Reach");
  EXPECT_EQ(Answer(), "Reached the gate before level 7");
  EXPECT_NE(Stands().find("Reached: 0 of 2 friends have helped"), std::string::npos) << Stands();

  player.Tap("MainCanvas/Gems");
  player.Tap("MainCanvas/WithGems");
  EXPECT_EQ(Answer(), "Passed the gate before level 7, for 60 gems");
  // The purse held 70 gems before the gate took its 60.
  EXPECT_EQ(TextOf("MainCanvas/Gate/Purse"), "10 gems, and 2 change events kept for the server");
  EXPECT_EQ(Asks(), "The gate before level 15 asks for nothing");
  player.Screenshot("gates_passed_" + Size());

  // No tap on Reach comes first: a gate that asks for nothing opens at once, even by the time
  // button.
  player.Tap("MainCanvas/WithTime");
  EXPECT_EQ(Answer(), "Passed the gate before level 15, for 0 gems");
  EXPECT_EQ(Asks(), "Every gate of the path is open");
}

TEST_P(GatesJourney, TwoFriendsOrTheTimeOpenTheGate) {
  player.Tap("MainCanvas/WithTime");
  EXPECT_EQ(Answer(), "Its time runs from the moment it is reached");

  // A friend's help reaches the gate too.
  player.Tap("MainCanvas/Friend");
  player.Tap("MainCanvas/WithFriends");
  EXPECT_EQ(Answer(), "Only 1 of 2 friends have helped");
  player.Tap("MainCanvas/Friend");
  player.Tap("MainCanvas/WithFriends");
  EXPECT_EQ(Answer(), "Passed the gate before level 7, for 0 gems") << "friends cost no gems";

  // Again from the start, the time: refused at first, passed once ten seconds are up.
  player.Tap("MainCanvas/Again");
  player.Tap("MainCanvas/Reach");
  player.Tap("MainCanvas/WithTime");
  // The seconds left vary from run to run, so only the fixed words are matched.
  EXPECT_NE(Answer().find("It opens by itself in"), std::string::npos) << Answer();
  // Half a second more than the ten the gate asks for; a wait under ten would find it still
  // closed.
  player.Wait(10.5);
  EXPECT_NE(Stands().find("its time is up"), std::string::npos) << Stands();
  player.Tap("MainCanvas/WithTime");
  EXPECT_EQ(Answer(), "Passed the gate before level 7, for 0 gems");
}

INSTANTIATE_TEST_SUITE_P(Screens, GatesJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Gate
