#include <map>
#include <string>

#include "assets/manager/asset_manager.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "engine/graphics/sprite.h"
#include "engine/net/http_message.h"
#include "engine/ui/image.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "tests/assets/assets_test.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

/// The sample content, in which "wave" must be downloaded, with a prize cell made of it.
std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files = SampleFiles();
  files["lobby/prize_cell.yaml"] = R"(
Animator: {graph: {triggers: [Default], states: {Default: {}}}}
AnimatorStateMachineAdapter:
ScratcherItemView: {rewardImage: Icon, rewardQuantityLabel: Amount, animator: .}
children: {Icon: {Image: {}}, Amount: {SdfText: {}, FontController: }}
)";
  return files;
}

class ShownPrize final : public Game::MysteryBox::IScratcherItemViewDataSource {
 public:
  std::string RewardDisplayImage() const override { return image; }
  std::string RewardDisplayAmount() const override { return "x5"; }

  std::string image;
};

class ScratcherPrizeCellTest : public AssetsTest {
 protected:
  ScratcherPrizeCellTest() : AssetsTest(Files()) {}
  void SetUp() override { StartAssets(); }
};

// A prize whose picture could not be had the first time is loaded again when the cell is refreshed
// for it, where the cell stayed blank for that prize because it had once asked for it; a picture
// that shows is left as it is, and a prize with none hides the picture until one comes back.
TEST_F(ScratcherPrizeCellTest, APrizesPictureThatFailedOnceIsAskedForAgain) {
  const Ref<SceneObject> cell =
      Instantiate(*Core::AssetManager::Load<SceneObject>("prize_cell")->Asset<SceneObject>());
  const auto view = cell->GetComponent<Game::MysteryBox::ScratcherItemView>();
  const Ref<Image> image = cell->FindChild("Icon")->GetComponent<Image>();
  const auto prize = New<ShownPrize>();
  prize->image = "wave";
  view->Configure(prize);

  Answer("shared", HttpResponse::Reply(503));
  view->Refresh();
  RunFrames(20);
  ASSERT_FALSE(Core::SpriteBehaviourExtensions::ShowsPicture(*image, "wave"));

  server.interceptDownload = nullptr;
  view->Refresh();
  ASSERT_TRUE(RunUntil([&] {
    return Core::SpriteBehaviourExtensions::ShowsPicture(*image, "wave");
  })) << "the cell stayed blank";
  const Ref<Sprite> shown = image->GetSprite();
  view->Refresh();
  EXPECT_TRUE(Core::SpriteBehaviourExtensions::ShowsPicture(*image, "wave"))
      << "a picture that shows is not loaded again";
  EXPECT_EQ(image->GetSprite(), shown);

  prize->image = "";
  view->Refresh();
  EXPECT_FALSE(image->Owner().IsActiveSelf());
  prize->image = "wave";
  view->Refresh();
  EXPECT_TRUE(image->Owner().IsActiveSelf()) << "the picture it still holds is shown again";
  EXPECT_TRUE(Core::SpriteBehaviourExtensions::ShowsPicture(*image, "wave"));
  Destroy(cell);
}

class CountedDismissals final : public Game::MysteryBox::IScratcherLoseViewDelegate {
 public:
  void Dismiss() override { ++dismissed; }
  int dismissed = 0;
};

using ScratcherLoseViewTest = EngineTest;

// A loss shown again before it closed by itself waits anew, and put away before that new wait is
// over it still closes. The wait that the new showing stopped calls back all the same, and once
// made the view forget the new wait, so put away it closed nothing and stood over the card for
// good when brought back.
TEST_F(ScratcherLoseViewTest, ALossShownAgainAndPutAwayBeforeItsTimeStillCloses) {
  const Ref<SceneObject> view = SceneObject::Create("Loss");
  const Ref<Game::MysteryBox::ScratcherLoseView> loss =
      view->AddComponent<Game::MysteryBox::ScratcherLoseView>();
  const auto owner = New<CountedDismissals>();
  loss->Configure(owner);
  loss->OnViewShowBegin(*view);
  RunSeconds(1);
  loss->OnViewShowBegin(*view);
  RunSeconds(1.5);
  ASSERT_EQ(owner->dismissed, 0) << "the new wait is not over";
  view->SetActive(false);
  EXPECT_EQ(owner->dismissed, 1) << "put away while it waited, it closed nothing";
  RunSeconds(2);
  EXPECT_EQ(owner->dismissed, 1);
}

}  // namespace
}  // namespace Tarnix::Testing
