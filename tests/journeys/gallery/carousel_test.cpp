// The carousel's scene: a page moves the room cards a place along their arc, and the lights of the
// garland above follow along their own curve at half the pace.

#include <cmath>
#include <vector>

#include "base/format.h"
#include "core/curves/bezier_curve.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/shell/lobby/carousel/bezier_scroll_view.h"
#include "game/shell/lobby/lobby_scroll_locator.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::Game::Lobby {
namespace {

using namespace Testing;

class CarouselJourney : public SceneAtSizeTest {
 protected:
  /// How far a parameter has gone, the short way round its wrapping curve.
  static float Moved(float from, float to) {
    const float step = to - from;
    return step - std::round(step);
  }
};

TEST_P(CarouselJourney, APageMovesTheCardsAPlaceAndTheLightsFollowAtHalfThePace) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("carousel");
  player.Wait(0.3);
  const Ref<BezierScrollView> cards = Scenes::FindComponent<BezierScrollView>();
  const Ref<BezierScrollFollower> lights = Scenes::FindComponent<BezierScrollFollower>();
  ASSERT_TRUE(cards && lights);
  // Handed the carousel by their group, as the lobby's followers are, along a curve that hangs
  // between its two hooks.
  EXPECT_EQ(LobbyScrollLocator::GetLobbyScrollView(), Ref<IInfiniteScrollView>(cards));
  const auto garland = lights->Owner().GetComponent<Core::BezierObjectAnchoredCurve>();
  ASSERT_TRUE(garland);
  EXPECT_EQ(garland->Source(), SceneObject::Find("HookLeft")->Position());
  EXPECT_EQ(garland->Target(), SceneObject::Find("HookRight")->Position());
  ASSERT_EQ(cards->Data().size(), 5u);
  ASSERT_EQ(lights->Data().size(), 8u);
  player.Screenshot("carousel_" + size);

  for (const char* arrow : {"Next", "Previous", "Previous"}) {
    SCOPED_TRACE(arrow);
    const float card = cards->Data().front().CurveT;
    std::vector<float> before;
    for (const auto& light : lights->Data()) before.push_back(light.CurveT);
    player.Tap(arrow);
    player.WaitUntil("the cards to settle",
                     [&] { return cards->InternalState() == ScrollState::Idle; });
    const float page = Moved(card, cards->Data().front().CurveT);
    EXPECT_NEAR(std::abs(page), 0.2f, 1e-3f) << "a place of five";
    for (size_t i = 0; i < before.size(); ++i) {
      const auto& light = lights->Data()[i];
      EXPECT_NEAR(Moved(before[i], light.CurveT), page / 2, 1e-3f) << i;
      const Vector3 along = lights->CalculateCurvePosition(light.CurveT);
      EXPECT_NEAR(glm::distance(light._element->Position(), along), 0, 1e-3f) << i;
    }
  }
  player.Screenshot("carousel_paged_" + size);

  // The moon keeps to its circle, the curve's plane turned to face the camera.
  const Ref<SceneObject> moon = SceneObject::Find("Orbit/Moon");
  const Vector3 centre = SceneObject::Find("Orbit")->Position();
  std::vector<Vector3> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(moon->Position());
    EXPECT_NEAR(glm::distance(seen.back(), centre), 0.42f, 1e-3f) << i;
    EXPECT_NEAR(seen.back().z, centre.z, 1e-3f) << "in the screen's plane";
    player.Wait(0.4);
  }
  EXPECT_GT(glm::distance(seen[0], seen[2]), 0.1f) << "it goes round";

  Scenes::Load("styles");
  player.Wait(0.2);
  EXPECT_FALSE(LobbyScrollLocator::GetLobbyScrollView()) << "taken away with the scene";
}

INSTANTIATE_TEST_SUITE_P(Screens, CarouselJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Game::Lobby
