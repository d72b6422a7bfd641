// The handling scene: a film looped from separate pictures, a ball that follows the finger over
// everything and flies back when let go, and a hint that steps aside while its field is written in.

#include <stdexcept>

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/behaviours/drag_ui_object.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// Hears the gesture of the dragged element, in order.
class Heard final : public Game::IDragUIObjectListener {
 public:
  void OnPointerDown(PointerEventData&) override { said.push_back("down"); }
  void OnUIObjectBeginDrag(PointerEventData&) override { said.push_back("begin"); }
  void OnUIObjectDrag(PointerEventData&) override {
    if (said.back() != "drag") said.push_back("drag");
  }
  void OnUIObjectEndDrag(PointerEventData&) override { said.push_back("end"); }
  void OnPointerUp(PointerEventData&) override {
    said.push_back("up");
    if (failsAtTheEnd) throw std::runtime_error("the listener lost its screen");
  }

  std::vector<std::string> said;
  bool failsAtTheEnd = false;
};

class HandlingJourney : public SceneAtSizeTest {
 protected:
  void SetUp() override {
    SceneAtSizeTest::SetUp();
    Scenes::Load("handling");
    player.Wait(0.3);
  }

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }

  /// The ball in its panel, where it rests, and a listener that hears its gestures.
  struct Watched {
    Ref<SceneObject> panel;
    Ref<SceneObject> ball;
    int place = 0;
    Ref<Heard> heard;
    Vector2 from;
  };
  Watched WatchTheBall() {
    Watched watched{.panel = SceneObject::Find("Drag"), .ball = SceneObject::Find("Ball")};
    watched.place = watched.ball->SiblingIndex();
    watched.heard = New<Heard>();
    watched.ball->GetComponent<Game::DragUIObject>()->Listener = watched.heard;
    watched.from = player.PositionOf("Ball");
    return watched;
  }
  /// Presses the ball where it is and drags it off, which lifts it over everything.
  void LiftTheBall(const Watched& watched) {
    player.PressAt(player.PositionOf("Ball"));
    player.MoveTo(watched.from + Vector2(-300, 120), 0.3);
    ASSERT_EQ(watched.ball->Parent(), &ViewManagerRegistry::MainViewManager()->Owner())
        << "lifted over all";
  }
};

TEST_P(HandlingJourney, TheFilmLoopsTheBallComesBackAndTheHintStepsAside) {
  const Ref<Image> frames = SceneObject::Find("Frames")->GetComponent<Image>();
  player.Wait(0.5);
  ASSERT_TRUE(frames->IsEnabled());
  const Ref<Sprite> first = frames->GetSprite();
  player.Wait(0.3);
  EXPECT_NE(frames->GetSprite(), first) << "it moves on at eight pictures a second";
  player.Screenshot("handling_" + Size());

  const Ref<SceneObject> ball = SceneObject::Find("Ball");
  SceneObject* const home = ball->Parent();
  const int place = ball->SiblingIndex();
  const Vector3 resting = ball->Position();
  const auto heard = New<Heard>();
  ball->GetComponent<Game::DragUIObject>()->Listener = heard;

  const Vector2 from = player.PositionOf("Ball");
  player.PressAt(from);
  player.MoveTo(from + Vector2(-300, 120), 0.3);
  EXPECT_EQ(ball->Parent(), &ViewManagerRegistry::MainViewManager()->Owner()) << "over all";
  EXPECT_NEAR(player.PositionOf("Ball").x, from.x - 300, 2);
  EXPECT_NEAR(player.PositionOf("Ball").y, from.y + 120, 2)
      << "it keeps its place under the finger";
  player.Screenshot("handling_drag_" + Size());
  player.Release();
  player.Wait(0.1);
  EXPECT_EQ(ball->Parent(), home);
  EXPECT_EQ(ball->SiblingIndex(), place);
  EXPECT_NEAR(ball->Position().x, resting.x, 1e-3);
  EXPECT_NEAR(ball->Position().y, resting.y, 1e-3);
  EXPECT_EQ(heard->said, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));

  EXPECT_TRUE(player.Sees("Bubble"));
  player.Type("Name", "Robin");
  EXPECT_TRUE(player.SeesNo("Bubble")) << "the hint steps aside while the field is written in";
  player.Screenshot("handling_writing_" + Size());
  player.TapAt(player.PositionOf("Heading"));
  player.Wait(0.1);
  EXPECT_TRUE(player.Sees("Bubble"));
}

TEST_P(HandlingJourney, ABallHeldWhileItsPanelHidesOrGoesGoesWithIt) {
  const Watched watched = WatchTheBall();
  const auto& [panel, ball, place, heard, from] = watched;
  ASSERT_NO_FATAL_FAILURE(LiftTheBall(watched));
  panel->SetActive(false);
  player.Wait(0.1);
  EXPECT_EQ(ball->Parent(), panel.Get()) << "it hides with its panel, not over the next screen";
  EXPECT_EQ(ball->SiblingIndex(), place);
  EXPECT_EQ(heard->said, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
  player.Release();
  player.Wait(0.1);
  EXPECT_EQ(heard->said.size(), 5u) << "the gesture ended once";

  panel->SetActive(true);
  player.Wait(0.1);
  heard->said.clear();
  ASSERT_NO_FATAL_FAILURE(LiftTheBall(watched));
  Destroy(*panel);
  player.Wait(0.1);
  EXPECT_FALSE(ball) << "it went with its panel";
  EXPECT_EQ(heard->said, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));
  player.Release();
}

// A listener that fails as it hears the end of the gesture doesn't keep a ball whose panel has gone
// lifted over every screen, where nothing would take it down.
TEST_P(HandlingJourney, ABallWhosePanelGoesGoesWithItWhateverItsListenerDoes) {
  const Watched watched = WatchTheBall();
  watched.heard->failsAtTheEnd = true;
  AllowLoggedError("the listener lost its screen");
  ASSERT_NO_FATAL_FAILURE(LiftTheBall(watched));
  Destroy(*watched.panel);
  player.Wait(0.1);
  EXPECT_FALSE(watched.ball) << "it went with its panel";
  player.Release();
}

// A ball switched off while it is held hears no release: back, it goes home, the gesture has
// ended once, and a new press lifts it again.
TEST_P(HandlingJourney, ABallSwitchedOffWhileHeldGoesHomeWhenItComesBack) {
  const Watched watched = WatchTheBall();
  const auto& [panel, ball, place, heard, from] = watched;
  ASSERT_NO_FATAL_FAILURE(LiftTheBall(watched));
  ball->SetActive(false);
  player.Release();
  player.Wait(0.1);
  ball->SetActive(true);
  player.Wait(0.1);
  EXPECT_EQ(ball->Parent(), panel.Get()) << "it is back in its place, not over every screen";
  EXPECT_EQ(ball->SiblingIndex(), place);
  EXPECT_EQ(heard->said, (std::vector<std::string>{"down", "begin", "drag", "up", "end"}));

  heard->said.clear();
  ASSERT_NO_FATAL_FAILURE(LiftTheBall(watched)) << "it lifts again";
  player.Release();
  player.Wait(0.1);
  EXPECT_EQ(ball->Parent(), panel.Get());
}

INSTANTIATE_TEST_SUITE_P(Screens, HandlingJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
