#include <gmock/gmock.h>

#include <string>

#include "assets/manager/asset_manager.h"
#include "assets/surfaces/texture_loader.h"
#include "client/config/app_config.h"
#include "engine/content/resources.h"
#include "engine/graphics/texture.h"
#include "engine/ui/image.h"
#include "features/collections/board/collectible_board_view_controller.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::Collectibles {
namespace {

using namespace Tarnix::Testing;

class CollectibleBoardViewTest : public ViewTest {};

struct Board final : ICollectibleBoardViewDatasource, ICollectibleBoardViewDelegate {
  explicit Board(std::string card) : card(std::move(card)) {}
  std::string CollectionCardImageName() const override { return card; }
  bool PlayIntroAnimation() const override { return false; }
  bool IsCollectionComplete() const override { return false; }
  bool HasNewCollectibleBingo() const override { return false; }
  bool ShowMultipleCollectionLevelInfo() const override { return false; }
  std::string CollectionLevelBannerImageName() const override { return {}; }
  std::string CollectionLevelTitle() const override { return {}; }
  std::string CollectionCompletionText() const override { return {}; }
  void PresentCollectibleCollection(const Ref<UI::TweenController>&,
                                    const std::vector<Ref<CollectibleItemView>>&) override {}
  std::string card;
};

// The board's view is kept from one room's card to the next: a card still on its way when the
// view moves on to the next room never lands on it, even when the next room's comes sooner.
TEST_F(CollectibleBoardViewTest, ACardThatArrivesAfterTheViewMovedOnIsNotShown) {
  StartViews();
  // Built-in pictures come a frame later through the asset manager when the server says so.
  Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<Core::AssetManager>()->InitializeBeforeLogin();
  ASSERT_TRUE(RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
  EditSharedConstants().useAsyncLoading = true;

  const Ref<SceneObject> view =
      Instantiate(*Resources::Load<SceneObject>(CollectibleBoardViewController::kViewPrefabName));
  const Ref<CollectibleBoardView> board = view->GetComponent<CollectibleBoardView>();
  const Ref<RawImage> picture =
      view->FindChild("Card")->FindChild("Picture")->GetComponent<RawImage>();
  const auto show = [&](const std::string& card) {
    const auto room = New<Board>(card);
    board->Configure({room, room});
    board->OnViewShowBegin(*view);
    return room;
  };

  // Each room's own card; the second room's has been seen once, and comes at once after that.
  show("bingo_card_classic");
  player.Wait(0.5);
  const Ref<Texture> second = picture->GetTexture();
  ASSERT_TRUE(second) << "the second room's card never came";
  show("bingo_card_back");
  ASSERT_EQ(picture->GetTexture(), second) << "the first room's card is still on its way";
  show("bingo_card_classic");
  player.Wait(0.5);
  EXPECT_EQ(picture->GetTexture(), second) << "the first room's card landed on the second's board";

  // Nor does one whose view has gone.
  show("bingo_card_back");
  DestroyImmediate(*view);
  player.Wait(0.5);
}

}  // namespace
}  // namespace Tarnix::Game::Collectibles
