// The carousel's scene: a page moves the room cards a place along their arc, and the lights of the
// garland above follow along their own curve at half the pace.

#include <cmath>
#include <vector>

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/shell/lobby/carousel/bezier_scroll_view.h"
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
}

INSTANTIATE_TEST_SUITE_P(Screens, CarouselJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Game::Lobby
