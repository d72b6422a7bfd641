// The layers scene: a menu that a tap outside it closes, a slot that holds one badge at a time,
// and a coin lifted over the cover of its sliding tray, still riding with it, and put back.

#include "base/format.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/views/behaviours/view_stacking.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class LayersJourney : public SceneAtSizeTest {};

TEST_P(LayersJourney, AMenuClosesOutsideASlotHoldsOneAndACoinRidesOverTheCover) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("layers");
  player.Wait(0.3);

  // A tap inside the menu keeps it; one outside closes it.
  player.Tap("Outside/Open");
  player.WaitFor("Outside/Menu");
  player.TapAt(player.PositionOf("Outside/Menu/Items/Goals"));
  player.Wait(0.2);
  EXPECT_TRUE(player.Sees("Outside/Menu"));
  player.TapAt(player.PositionOf("Outside/Heading"));
  player.WaitUntilGone("Outside/Menu");
  EXPECT_EQ(player.Read("Outside/Caption"), "Closed by a tap outside");
  EXPECT_TRUE(player.Sees("Outside/Open"));

  // The slot keeps the first badge; the second is destroyed; once it is taken, a new one stays.
  const auto slot = player.Find("Unique/Slot");
  player.Tap("Unique/Add");
  player.Tap("Unique/Add");
  player.Wait(0.2);
  EXPECT_EQ(slot->CopyOfChildren().size(), 1u);
  EXPECT_EQ(player.Read("Unique/Caption"), "2 given, 1 held");
  const auto first = slot->GetComponent<UniqueChildViewHolder>()->UniqueView();
  player.Tap("Unique/Take");
  player.Wait(0.2);
  EXPECT_TRUE(slot->CopyOfChildren().empty());
  player.Tap("Unique/Add");
  player.Wait(0.2);
  ASSERT_EQ(slot->CopyOfChildren().size(), 1u);
  EXPECT_NE(slot->GetComponent<UniqueChildViewHolder>()->UniqueView(), first);

  // Lifted, the coin stands over everything in the canvas and still moves with the tray.
  const auto coin = player.Find("Rider/Coin");
  ASSERT_TRUE(coin);
  const SceneObject* rider = coin->Parent();
  const SceneObject* tray = player.Find("Rider/Tray").Get();
  const Vector3 before = coin->Position();
  player.Tap("Lift/Up");
  player.Wait(0.2);
  EXPECT_NE(coin->Parent(), rider);
  EXPECT_NEAR(coin->Position().x, before.x, 40) << "it stays over its tray, give or take its ride";
  const Vector3 lifted = coin->Position();
  const Vector3 trayThen = tray->Position();
  player.Wait(0.6);
  EXPECT_NEAR(coin->Position().x - lifted.x, tray->Position().x - trayThen.x, 0.02f)
      << "it rides with the tray";
  EXPECT_NE(tray->Position().x, trayThen.x);
  player.Screenshot("layers_lifted_" + size);
  player.Tap("Lift/Down");
  player.Wait(0.2);
  EXPECT_EQ(coin->Parent(), rider);
  EXPECT_EQ(player.Read("Lift/Caption"), "Back on the tray, under the cover");
  player.Screenshot("layers_" + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, LayersJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
