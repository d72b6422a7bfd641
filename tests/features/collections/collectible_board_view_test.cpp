#include <gmock/gmock.h>

#include <string>

#include "assets/surfaces/texture_loader.h"
#include "engine/content/resources.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "features/collections/board/collectible_board_view_controller.h"
#include "tests/support/ui/view_test.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game::Collectibles {
namespace {

using namespace Tarnix::Testing;

class CollectibleBoardViewTest : public ViewTest {};

struct Board final : ICollectibleBoardViewDatasource, ICollectibleBoardViewDelegate {
  explicit Board(std::string card) : card(std::move(card)) {}
  std::string CollectionCardImageName() const override { return card; }
  bool PlayIntroAnimation() const override { return false; }
  bool IsCollectionComplete() const override { return false; }
  bool HasNewCollectibleBingo() const override { return newBingo; }
  bool ShowMultipleCollectionLevelInfo() const override { return false; }
  std::string CollectionLevelBannerImageName() const override { return {}; }
  std::string CollectionLevelTitle() const override { return {}; }
  std::string CollectionCompletionText() const override { return {}; }
  void PresentCollectibleCollection(const Ref<UI::TweenController>&,
                                    const std::vector<Ref<CollectibleItemView>>&) override {}
  std::string card;
  bool newBingo = false;
};

// The board's view is kept from one room's card to the next: a card still on its way when the
// view moves on to the next room never lands on it, even when the next room's comes sooner.
TEST_F(CollectibleBoardViewTest, ACardThatArrivesAfterTheViewMovedOnIsNotShown) {
  StartViews();
  LoadPicturesLate();

  const Ref<SceneObject> view =
      Instantiate(*Resources::Load<SceneObject>(CollectibleBoardViewController::kViewPrefabName));
  const Ref<CollectibleBoardView> board = view->GetComponent<CollectibleBoardView>();
  const Ref<RawImage> picture =
      view->FindChild("Card")->FindChild("Picture")->GetComponent<RawImage>();
  const auto show = [&](const std::string& card) {
    const auto room = New<Board>(card);
    board->Configure({room, room});
    board->OnViewShowBegin(*view);
  };
  // Each room's own card.
  ExpectALatePictureNeverLands(show, *picture, "bingo_card_classic", "bingo_card_back", *view);
}

// The glow of a new bingo that the board's end cuts short would stay over the kept view's card and
// play out at its next showing, for a board that won nothing: it goes with the board that won it.
TEST_F(CollectibleBoardViewTest, ABingosGlowCutShortByTheBoardsEndIsGoneAtItsNextShowing) {
  StartViews();
  const Ref<SceneObject> view =
      Instantiate(*Resources::Load<SceneObject>(CollectibleBoardViewController::kViewPrefabName));
  const Ref<CollectibleBoardView> board = view->GetComponent<CollectibleBoardView>();
  const Ref<SceneObject> glow = view->FindChild("Card")->FindChild("BingoFlash");
  const Ref<UI::TweenController> flash = glow->GetComponent<UI::TweenController>();
  const Ref<CanvasGroup> look = glow->GetComponent<CanvasGroup>();

  const auto won = New<Board>("bingo_card_classic");
  won->newBingo = true;
  board->Configure({won, won});
  board->UpdateCollectibleBoardState();
  RunFrames(6);
  ASSERT_TRUE(flash->IsPlaying());
  ASSERT_GT(look->Alpha(), 0);

  board->Release(won.Get());
  const auto next = New<Board>("bingo_card_classic");
  board->Configure({next, next});
  board->OnViewShowBegin(*view);
  RunFrames(6);
  EXPECT_FALSE(flash->IsPlaying()) << "the last board's glow plays on over this one";
  EXPECT_EQ(look->Alpha(), 0);
  Destroy(view);
}

}  // namespace
}  // namespace Tarnix::Game::Collectibles
