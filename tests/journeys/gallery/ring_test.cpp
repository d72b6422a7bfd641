/*
 * Drives a ring of numbered cards through real taps and drags, and checks which entries the cards
 * hold, which one ends up in front and where the arrow points. Each test loads the scene afresh,
 * moves the ring, then waits for its scroll state to be Idle before reading labels or angles, as
 * those are only final once it rests. The suite runs each test at two screen sizes.
 */
#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/text/world_sdf_text.h"
#include "game/shell/lobby/carousel/clue_scroll_view.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/widgets/floating/follow_ui_object.h"

namespace Tarnix::Game::Lobby {
namespace {

using namespace Testing;

class RingJourney : public SceneAtSizeTest {
 protected:
  /// The labels of the five cards, in the ring's order.
  std::vector<std::string> Labels() const {
    std::vector<std::string> labels;
    for (const auto& data : Ring().Data())
      labels.push_back(
          data._element->FindChild("Card/Label")->GetComponent<WorldSdfText>()->GetText());
    return labels;
  }

  // Looks the ring up on each call and dereferences the result, so the scene must be loaded first.
  static ClueScrollView& Ring() { return *Scenes::FindComponent<ClueScrollView>(); }
};

TEST_P(RingJourney, TheArrowsTurnTheRingAndTheCardThatGoesRoundTheBackComesBackAsTheNext) {
  // Goes into the screenshot names, as in ring_1280x720, so that the two runs don't share a file
  // name.
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("ring");
  player.Wait(0.3);
  // Entry 1 is in front with two neighbours on each side: 2 and 3 one way, 12 and 11 the other,
  // wrapping past the first.
  EXPECT_EQ(Labels(), (std::vector<std::string>{"1", "2", "3", "11", "12"}));
  player.Screenshot("ring_" + size);

  player.Tap("Next");
  player.WaitUntil("the ring to settle",
                   [] { return Ring().InternalState() == ScrollState::Idle; });
  const std::vector<std::string> turned = Labels();
  EXPECT_EQ(std::ranges::count(turned, "4") + std::ranges::count(turned, "11"), 1)
      << "exactly one of the back pair has come round as the fourth entry";
  // The second tap doesn't wait for the first turn to end. From 2 the ring steps back to 1, then
  // 12, whose neighbours are 10, 11, 1 and 2.
  player.Tap("Previous");
  player.Tap("Previous");
  player.WaitUntil("the ring to settle",
                   [] { return Ring().InternalState() == ScrollState::Idle; });
  player.Screenshot("ring_turned_" + size);
  EXPECT_EQ(std::ranges::count(Labels(), "10"), 1) << "two back from the second, the tenth";
}

// A card follows the finger: a swipe to the left spins the ring down, and it settles on the next
// card, which it reports as centred.
TEST_P(RingJourney, ASwipeSpinsTheRingDownAndItSettlesOnTheNextCard) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("ring");
  player.Wait(0.3);
  std::vector<int> centred;
  Ring().OnElementCentered() +=
      Closure([&centred](int index, const Ref<SceneObject>&) { centred.push_back(index); });

  // The swipe scales with the screen: 896 to 192 at a width of 1280.
  const float width = static_cast<float>(GetParam().x);
  player.DragAt({width * 0.7f, 360}, {width * 0.15f, 360});
  player.WaitUntil("the ring to settle",
                   [] { return Ring().InternalState() == ScrollState::Idle; });
  player.Screenshot("ring_swiped_" + size);
  // Stops the test here if nothing was reported, since back() on an empty vector is undefined.
  ASSERT_FALSE(centred.empty());
  EXPECT_EQ(centred.back(), 1) << "the second entry";
  EXPECT_NEAR(Ring().ClosestToFront().Angle, 0, 0.01f) << "square to the front";
}

// The four-way arrow points down at the card in front, goes as the ring turns, and comes back over
// the card that the ring brings round.
TEST_P(RingJourney, TheArrowPointsAtTheCardInFrontAndComesBackOverTheNextOne) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("ring");
  const auto pointedAt = [this] {
    const auto follower = player.Find("app_arrows")->GetComponent<UI::FollowTransformUIObject>();
    return follower ? follower->TargetTransform() : nullptr;
  };
  const auto front = [] { return Ring().ClosestToFront()._element->FindChild("Card"); };
  player.WaitFor("app_arrows/Down");
  EXPECT_EQ(pointedAt(), front());
  EXPECT_TRUE(player.SeesNo("app_arrows/Up"));

  player.Tap("Next");
  // Without this wait, the arrow from before the turn could satisfy the WaitFor below.
  player.WaitUntilGone("app_arrows");
  player.WaitUntil("the ring to settle",
                   [] { return Ring().InternalState() == ScrollState::Idle; });
  player.WaitFor("app_arrows/Down");
  player.Screenshot("ring_arrow_" + size);
  EXPECT_EQ(pointedAt(), front());
  // The comparison above would also hold on a ring that never moved; the label proves that it did.
  EXPECT_EQ(front()->FindChild("Label")->GetComponent<WorldSdfText>()->GetText(), "2");
}

INSTANTIATE_TEST_SUITE_P(Screens, RingJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Game::Lobby
