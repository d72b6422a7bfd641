// The decorations scene: each marker of the garden holds what its name asks for, and the player's
// choice for the spot beside the cottage changes what stands there, and only there.

#include "dormant/board/scene/decorations_scene.h"

#include <string>

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::CellBoard {
namespace {

using namespace Testing;

class DecorationsJourney : public SceneAtSizeTest {
 protected:
  /// The template of what stands at the marker; empty while nothing does.
  static std::string Standing(const std::string& marker) {
    Ref<SceneObject> found;
    for (const Ref<SceneObject>& root : Scenes::AllRoots()) {
      if (root->Name() == "Garden") found = root->FindChild(marker);
    }
    if (!found) return "";
    std::string names;
    for (const Ref<SceneObject>& child : found->CopyOfChildren()) {
      if (child->IsDoomed()) continue;
      if (!names.empty()) names += ",";
      names += child->Name().substr(0, child->Name().find('('));
    }
    return names;
  }
};

TEST_P(DecorationsJourney, EachMarkerHoldsWhatItNamesAndTheChoiceChangesOnlyItsOwn) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("decorations");
  constexpr char kChoice[] = "decoration_node__type__choice__userdefined__1";
  player.WaitUntil("the decorations", [&] { return !Standing(kChoice).empty(); });
  player.Wait(0.3);
  EXPECT_EQ(Standing("decoration_node__exact__1"), "board_house_shed");
  for (const char* border :
       {"decoration_node__type__border", "decoration_node:type:border",
        "decoration_node__type__border__", "decoration_node__type__border____"}) {
    const std::string standing = Standing(border);
    EXPECT_TRUE(standing == "board_deco_flowerbox" || standing == "board_deco_lantern")
        << border << ": " << standing;
  }
  EXPECT_EQ(Standing(kChoice), "board_deco_lantern");
  player.Screenshot("decorations_" + size);

  // Two fingers on "Choose again" in one frame choose once.
  player.ClickInOneFrame({"Change", "Change"});
  player.WaitUntil("the tree", [&] { return Standing(kChoice) == "board_scenery_tree"; });
  player.Wait(0.3);
  EXPECT_EQ(Standing("decoration_node__exact__1"), "board_house_shed");
  EXPECT_TRUE(player.SeesText("By the cottage: a tree, of your choosing."));
  player.Screenshot("decorations_chosen_" + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, DecorationsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::CellBoard
