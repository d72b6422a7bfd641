// The picked actions scene: a picked ball runs its action until it is let go, by a pick of the
// other ball or a tap on the panel; the arrow ball points a bouncing arrow at itself, and the
// dimming ball dims the card.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/pointers/bouncing_arrow.h"

namespace Tarnix {
namespace {

using namespace Testing;

class SelectedActionsJourney : public SceneAtSizeTest {
 protected:
  static bool Pointed() {
    return static_cast<bool>(SceneObject::Find("/MainCanvas/Picks/Balls/Arrow")
                                 ->GetComponent<UI::BouncingArrowBehaviour>());
  }
  static float CardAlpha() {
    const auto group = SceneObject::Find("/MainCanvas/Card")->GetComponent<CanvasGroup>();
    return group ? group->Alpha() : 1;
  }
};

TEST_P(SelectedActionsJourney, APickedBallRunsItsActionUntilItIsLetGo) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("selected_actions");
  player.WaitFor("Picked actions");
  player.Wait(0.3);
  EXPECT_FALSE(Pointed());
  EXPECT_EQ(CardAlpha(), 1);

  player.Tap("Picks/Balls/Arrow");
  player.Wait(0.5);
  EXPECT_TRUE(Pointed());
  EXPECT_TRUE(player.Sees("bouncing_arrow/Arrow"));
  EXPECT_EQ(player.Read("Picks/Caption"),
            "The arrow points at the picked ball until another is picked");
  player.Screenshot("selected_actions_arrow_" + size);

  player.Tap("Picks/Balls/Dim");
  player.Wait(0.3);
  EXPECT_FALSE(Pointed()) << "let go, the arrow ball's action is undone";
  EXPECT_FALSE(player.Sees("bouncing_arrow/Arrow"));
  EXPECT_FLOAT_EQ(CardAlpha(), 0.3f);
  player.Screenshot("selected_actions_dim_" + size);

  player.Tap("Picks/Heading");
  player.Wait(0.3);
  EXPECT_EQ(CardAlpha(), 1);
  EXPECT_EQ(player.Read("Picks/Caption"), "Pick a ball: its action runs while it stays picked");
}

INSTANTIATE_TEST_SUITE_P(Screens, SelectedActionsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix
