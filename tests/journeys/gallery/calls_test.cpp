// The calls scene: a strip of seven tiles pages through twelve bingo calls without end, a tile that
// leaves one end coming back at the other with the next call.

#include <string>
#include <vector>

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/collections/collection_wrap_view.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class CallsJourney : public SceneAtSizeTest {
 protected:
  /// The calls that the tiles show, in the tiles' order.
  static std::vector<std::string> Shown() {
    std::vector<std::string> names;
    for (const SceneObject* tile :
         Scenes::FindComponent<CollectionWrapView>()->Content()->Owner().Children())
      names.push_back(tile->Name());
    return names;
  }
};

TEST_P(CallsJourney, TheArrowsPageThroughTheCallsAndRoundAgain) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("calls");
  player.Wait(0.5);
  ASSERT_TRUE(Scenes::FindComponent<CollectionWrapView>());
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
  EXPECT_TRUE(player.SeesText("1: Kelly's eye"));
  player.Screenshot("calls_" + size);

  player.Tap("Next");
  player.Wait(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"7", "1", "2", "3", "4", "5", "6"}))
      << "the first tile went round to the end with the eighth call";
  EXPECT_FALSE(player.SeesText("1: Kelly's eye"));

  player.Tap("Previous");
  player.Wait(1);
  player.Tap("Previous");
  player.Wait(1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "11"}))
      << "back past the first call the last one comes in at the start";
  EXPECT_TRUE(player.SeesText("12: One dozen"));
  player.Screenshot("calls_back_" + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, CallsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
