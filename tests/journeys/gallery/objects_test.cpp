// The objects scene: a picture keeps to its frame whichever it shows, a lantern finds its shelf by
// tag, a comet's trail is sorted in front of its card and a sign takes itself away.

#include "base/format.h"
#include "engine/graphics/line_renderer.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class ObjectsJourney : public SceneAtSizeTest {};

TEST_P(ObjectsJourney, EachObjectSetsItselfRightAsItStartsAndThePictureKeepsToItsFrame) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("objects");
  player.Wait(0.5);
  EXPECT_EQ(player.Read("Frame/Caption"), "1.8 by 2.2 in its frame");
  EXPECT_EQ(player.Read("Shelf/Caption"), "It found the Shelf by its tag");
  EXPECT_EQ(player.Find("Lantern")->Parent(), player.Find("Shelf").Get());
  EXPECT_TRUE(player.SeesNo("WetPaint")) << "the sign took itself away";
  EXPECT_EQ(player.Find("Comet")->GetComponent<TrailRenderer>()->SortingLayerName(), "Foreground");

  player.Tap("Next");
  player.Wait(0.2);
  EXPECT_EQ(player.Read("Frame/Caption"), "2.2 by 2.2 in its frame");
  player.Tap("Next");
  player.Wait(0.2);
  EXPECT_EQ(player.Read("Frame/Caption"), "2.2 by 1.2 in its frame");
  player.Screenshot("objects_" + size);
  player.Tap("Next");
  player.Wait(0.2);
  EXPECT_EQ(player.Read("Frame/Caption"), "1.8 by 2.2 in its frame");
}

INSTANTIATE_TEST_SUITE_P(Screens, ObjectsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
