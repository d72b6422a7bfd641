/*
 * Plays the gallery scene through a scripted player, once per screen size: types a name, drags a
 * table, then opens and collects a gift.
 */
#include "base/format.h"
#include "engine/scene/scene.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix {
namespace {

using namespace Testing;

class GalleryJourney : public SceneAtSizeTest {};

TEST_P(GalleryJourney, TheKitAnswersToAPlayer) {
  // The first size gives "1280x720", so the sizes' screenshots don't share a name.
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("gallery");
  player.Type("Controls/Name", "Ada");
  EXPECT_EQ(player.Read("Controls/Name"), "Ada");

  player.Drag("Table 4", {0, 200});
  player.WaitUntilGone("Table 1");
  player.Screenshot("gallery_" + size);

  player.Tap("Open a gift");
  player.WaitFor("A gift for you");
  player.Wait(0.5);
  // Buy is out of reach only while the gift is up: the same check turns true after Collect.
  EXPECT_FALSE(player.CanTap("Buy"));
  player.Screenshot("gallery_dialog_" + size);

  player.Tap("Collect");
  player.WaitUntilGone("A gift for you");
  EXPECT_TRUE(player.CanTap("Buy"));
}

INSTANTIATE_TEST_SUITE_P(Screens, GalleryJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix
