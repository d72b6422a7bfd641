// The styles scene: a card lists its looks in order, each once, and the buttons add, move,
// replace and take them off.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class StylesJourney : public SceneAtSizeTest {};

TEST_P(StylesJourney, TheCardsLooksStayInOrderAndEachOnce) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("styles");
  player.Wait(0.5);
  EXPECT_EQ(player.Read("Card/List"), "1. Warm");
  EXPECT_TRUE(player.SeesText("Bold")) << "the template left without an identifier made one";

  player.Tap("Add");
  player.Tap("Add");
  EXPECT_EQ(player.Read("Card/List"), "1. Warm\n2. Cool\n3. Bold");
  player.Tap("Front");
  EXPECT_EQ(player.Read("Card/List"), "1. Bold\n2. Warm\n3. Cool");
  player.Tap("Add");
  player.Tap("Add");  // the placeholder comes once only
  EXPECT_EQ(player.Read("Card/List"), "1. Bold\n2. Warm\n3. Cool\n4. None");
  player.Tap("Replace");  // every template is listed: the last one takes the first place
  EXPECT_EQ(player.Read("Card/List"), "1. None\n2. Warm\n3. Cool");
  player.Screenshot("styles_" + size);

  for (int i = 0; i < 3; ++i) player.Tap("Remove");
  EXPECT_EQ(player.Read("Card/List"), "No look");
  player.Tap("Remove");
  EXPECT_EQ(player.Read("Card/List"), "No look");
}

INSTANTIATE_TEST_SUITE_P(Screens, StylesJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
