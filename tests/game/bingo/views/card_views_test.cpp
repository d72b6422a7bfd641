#include <functional>
#include <limits>

#include "assets/pools/object_pool.h"
#include "base/format.h"
#include "core/collections/registry.h"
#include "engine/content/resources.h"
#include "engine/graphics/material.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "game/bingo/cards/card_collection.h"
#include "game/bingo/cards/card_collection_paging_model.h"
#include "game/bingo/cards/i_card_collection_view_controller.h"
#include "game/bingo/cards/special_tile.h"
#include "game/bingo/hud/game_background.h"
#include "game/bingo/round_views.h"
#include "game/bingo/views/cards/bingo_card_overlays.h"
#include "game/bingo/views/cards/bingo_card_view.h"
#include "game/bingo/views/cards/bingo_tile_label.h"
#include "game/bingo/views/cards/bingo_tile_view.h"
#include "game/bingo/views/cards/bingo_tile_view_controller.h"
#include "game/bingo/views/cards/card_collection_view.h"
#include "game/bingo/views/cards/game_customization_daub_particle_view.h"
#include "game/bingo/views/hud/card_wheel.h"
#include "game/shell/loading/bingo_factory_initializer.h"
#include "game/shell/loading/prefab_preloader.h"
#include "game_data/app_constants.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/user/app_user_info.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "tests/game/bingo/views/fake_cards.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/engine/sight.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;
using namespace Bingo::Testing;

/// A marker of a special tile that shows its art and pays nothing.
struct Marker final : ISpecialBingoTileData {
  explicit Marker(std::string art) : art(std::move(art)) {}
  std::string TilePrefabName() const override { return art; }
  std::string ActivatedPrefabName() const override { return {}; }
  std::string CollectedPrefabName() const override { return {}; }
  bool HidesTileNumber() const override { return false; }
  const Rewards::RewardList& Rewards() const override { return rewards; }
  std::string art;
  Rewards::RewardList rewards;
};

/// The cards of a round on screen, over a card area like the HUD's.
class CardViewsTest : public ViewTest {
 protected:
  CardViewsTest() : ViewTest(DrawingEngineOptions()) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("round_views");
    // As start-up does: the scene pools the round's templates, and the views register their makers.
    RoundViews::Install();
    // The plain tile views, as each round puts them in.
    BingoTileViewControllerFactoryLocator::SetFactory(New<BingoTileViewControllerFactory>());
    player.WaitUntil("the round's templates are pooled",
                     [] { return static_cast<bool>(BingoCardFactory::TileSlotPrefab()); });
    _area = SceneObject::Create("CardArea", SceneObject::Find("MainCanvas").Get());
    const auto rect = _area->AddComponent<RectTransform>();
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsets({210, 10}, {-190, -70});
    Core::Registry<SceneObject>::Instance()->Register("DefaultGameCardsContainer", _area);
  }

  void TearDown() override {
    EndRound();
    Core::Registry<SceneObject>::Instance()->Unregister("DefaultGameCardsContainer");
    ViewTest::TearDown();
  }

  void Deal(int cardCount, int cardsPerPage) {
    AppUserInfo::Instance()->SetData(New<AppUserInfoMessage>());
    AppUserInfo::Instance()->SetCardsShownPerPage(cardsPerPage);
    BingoGameStats::CurrentInstance().CardCount = cardCount;
    caller = New<FakeBallCaller>();
    cards = New<FakeCards>(cardCount, caller);
    paging = New<FakePaging>(cardsPerPage, cardCount);
    _controller = CardCollection::CardCollectionViewMaker()(SceneObject::Find("RoundParent"),
                                                            cardCount, cards, paging);
    paging->SetActivePage(0);
    _controller->StartGame();
    player.Wait(0.5);
  }

  void EndRound() {
    if (const auto controller = std::exchange(_controller, nullptr)) controller->Dispose();
  }

  Ref<FakeBallCaller> caller;
  Ref<FakeCards> cards;
  Ref<FakePaging> paging;

 private:
  Ref<SceneObject> _area;
  Ref<ICardCollectionViewController> _controller;
};

// Once the round's templates are pooled, each factory keeps one hidden copy of its own; the card
// area of several cards is the one for the most cards a page that the game shows, or for the
// player's own number when that is more. A room without a preloader reports at once and fills
// nothing.
TEST_F(CardViewsTest, EachFactoryKeepsAHiddenCopyOfItsTemplate) {
  using Core::Initialization::PrefabPreloader;
  const Ref<PrefabPreloader> preloader =
      SceneObject::Find("Factories")->GetComponent<PrefabPreloader>();
  ASSERT_TRUE(preloader);
  // The game's own card areas by cards a page, and one more for six.
  const auto constants = New<AppConstantsMessage>();
  constants->cardsShownPerPageSettingsMessage = New<CardsShownPerPageSettingsMessage>();
  constants->cardsShownPerPageSettingsMessage->cardsShownPerPageMax = 4;
  constants->cardCollectionPrefabNames = New<IntToStringDictionaryMessage>();
  constants->cardCollectionPrefabNames->data = {
      {1, "single_card_collection"}, {4, "multi_card_collection"}, {6, "gamecard_locked"}};
  AppConstants::Instance()->SetData(constants);
  if (!AppUserInfo::Instance()->HasData())
    AppUserInfo::Instance()->SetData(New<AppUserInfoMessage>());
  // A room of its own each time, with the scene's list of templates.
  const auto poolAgain = [&](const std::string& name, bool nothingToPool = false) {
    int completions = 0;
    const Ref<SceneObject> room = SceneObject::Create(name);
    room->SetActive(false);
    const auto ownPreloader = room->AddComponent<PrefabPreloader>();
    ownPreloader->SetPreloadData(preloader->PreloadData());
    if (nothingToPool) {
      ownPreloader->SetPreloadedPrefabs({});
      ownPreloader->SetPreloadPrefabsOnStart(true);
    }
    const auto again = room->AddComponent<BingoFactoryInitializer>();
    FieldOf<Ref<PrefabPreloader>>(*again, "preloader") = ownPreloader;
    const Subscription done = again->ProgressCompleteEvent.Subscribe(
        Closure([&](Core::IProgressNotifier&) { ++completions; }));
    room->SetActive(true);
    player.WaitUntil("the templates are pooled again", [&] { return completions > 0; });
    player.Wait(0.5);
    EXPECT_EQ(completions, 1) << "one completion a run";
  };

  AppUserInfo::Instance()->SetCardsShownPerPage(2);
  const Ref<SceneObject> previousCard = BingoCardFactory::TileSlotPrefab();
  poolAgain("Again");
  const std::vector<std::pair<std::string, Ref<SceneObject>>> kept{
      {"room_gamecard", BingoCardFactory::TileSlotPrefab()},
      {"room_gamecard_pathfinding", BingoCardFactory::TileSlotPrefabPathfinding()},
      {"gamecard_locked", BingoCardOverlayFactory::OverlayLockedPrefab()},
      {"gamecard_bingoed", BingoCardOverlayFactory::OverlayBingoedPrefab()},
      {"gamecard_autodaub", BingoCardOverlayFactory::OverlayAutoDaubPrefab()},
      {"single_card_collection", CardCollectionFactory::SingleCardCollectionPrefab()},
      {"multi_card_collection", CardCollectionFactory::MultiCardCollectionPrefab()},
      {"game_background", GameBackgroundFactory::GameBackgroundPrefab()}};
  for (const auto& [name, copy] : kept) {
    ASSERT_TRUE(copy) << name;
    EXPECT_TRUE(copy->Name().starts_with(name)) << copy->Name();
    EXPECT_FALSE(copy->IsActiveSelf()) << name;
  }
  EXPECT_NE(BingoCardFactory::TileSlotPrefab(), previousCard) << "each run keeps a copy of its own";

  AppUserInfo::Instance()->SetCardsShownPerPage(6);
  poolAgain("Once more");
  ASSERT_TRUE(CardCollectionFactory::MultiCardCollectionPrefab());
  EXPECT_TRUE(
      CardCollectionFactory::MultiCardCollectionPrefab()->Name().starts_with("gamecard_locked"));

  // A preloader with an empty list that starts by itself is done at once, which it says on its
  // start and again for each preload asked of it: the room hears it once.
  poolAgain("Nothing to pool", true);

  // Without a preloader there is nothing to wait for, and nothing is touched.
  const Ref<SceneObject> keptCard = BingoCardFactory::TileSlotPrefab();
  std::vector<std::string> heard;
  const auto bare = SceneObject::Create("Bare")->AddComponent<BingoFactoryInitializer>();
  Subscriptions events;
  events += bare->ProgressUpdatedEvent.Subscribe(
      Closure([&](Core::IProgressNotifier& n) { heard.push_back(Format("{0}", n.Progress())); }));
  events += bare->ProgressCompleteEvent.Subscribe(
      Closure([&](Core::IProgressNotifier&) { heard.push_back("complete"); }));
  player.Wait(0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"1", "complete"}));
  EXPECT_EQ(BingoCardFactory::TileSlotPrefab(), keptCard);
}

// A round's card, overlay, card area or background that the pool hands out without its view, as
// from a template saved broken, is refused, and goes, where it stood empty where it was put, the
// card active and named as a card. The next one comes from the template.
TEST_F(CardViewsTest, AViewThatComesWithoutItsPartIsRefusedAndGoes) {
  const Ref<SceneObject> parent =
      SceneObject::Create("Parent", SceneObject::Find("RoundParent").Get());
  BingoCardFactory::SetPrefab(BingoCardFactory::kPrefabName, BingoCardFactory::TileSlotPrefab());
  const auto overlays = New<BingoCardOverlayFactory>();
  struct Maker {
    std::string key;
    Ref<SceneObject> copy;  // of its template
    std::function<Ref<Object>()> make;
  };
  const std::vector<Maker> makers{
      {BingoCardFactory::kPrefabName, BingoCardFactory::TileSlotPrefab(),
       [&] { return Ref<Object>(BingoCardFactory::MakeCard(parent, 7)); }},
      {BingoCardOverlayFactory::kLockedPrefabName, BingoCardOverlayFactory::OverlayLockedPrefab(),
       [&] { return Ref<Object>(overlays->MakeLockedOverlay(parent)); }},
      {BingoCardOverlayFactory::kBingoedPrefabName, BingoCardOverlayFactory::OverlayBingoedPrefab(),
       [&] { return Ref<Object>(overlays->MakeBingoedOverlay(parent)); }},
      {BingoCardOverlayFactory::kAutoDaubPrefabName,
       BingoCardOverlayFactory::OverlayAutoDaubPrefab(),
       [&] { return Ref<Object>(overlays->MakeAutoDaubOverlay(parent)); }},
      {CardCollectionFactory::kSingleCardPrefabName,
       CardCollectionFactory::SingleCardCollectionPrefab(),
       [&] {
         return Ref<Object>(New<CardCollectionFactory>()->MakeCardCollectionView(parent, 1));
       }},
      {GameBackgroundFactory::kPrefabName, GameBackgroundFactory::GameBackgroundPrefab(),
       [] { return Ref<Object>(GameBackgroundFactory::MakeGameBackground()); }}};
  const Ref<Core::IObjectPool> pool = Core::ObjectPoolFactory::GetObjectPool();
  for (const Maker& maker : makers) {
    SCOPED_TRACE(maker.key);
    pool->Trim(maker.key, 0);
    const Ref<SceneObject> bare = SceneObject::Create(maker.key);
    pool->AddObject(bare, maker.key, 1);
    EXPECT_ANY_THROW(maker.make());
    EXPECT_TRUE(bare->IsDoomed()) << "the bare one stays where it was put";
    EXPECT_EQ(pool->ObjectCount(maker.key), 0);
    if (!maker.copy) continue;
    const auto made = As<Component>(maker.make());
    ASSERT_TRUE(made);
    Destroy(made->Owner());
  }
}

TEST_F(CardViewsTest, ATapDaubsACalledNumberAndAFalseClaimLocksTheCard) {
  Deal(1, 1);
  const Ref<FakeCard> card = cards->cards[0];
  caller->Call(card->Tile(0)->Number());
  player.Tap("Card (0)/Tiles/Tile0");
  EXPECT_TRUE(card->Tile(0)->IsCorrectlyDaubed());
  player.Tap("Card (0)/Tiles/Tile5");
  EXPECT_TRUE(card->Tile(5)->IsDaubed());
  EXPECT_FALSE(card->Tile(5)->IsCorrectlyDaubed());
  player.Tap("Card (0)/Tiles/Tile5");
  EXPECT_FALSE(card->Tile(5)->IsDaubed());
  player.Wait(0.4);
  player.Screenshot("round_card_daubed");

  player.Tap("BINGO!");
  EXPECT_TRUE(card->IsLocked());
  player.Wait(0.4);
  EXPECT_TRUE(player.Sees("gamecard_locked/Content"));
  player.Screenshot("round_card_locked");
  card->Unlock();
  player.Wait(0.1);
  EXPECT_TRUE(player.SeesNo("gamecard_locked/Content"));
}

TEST_F(CardViewsTest, FourCardsShareThePageAndAWholeRowWinsByTaps) {
  Deal(4, 4);
  player.Screenshot("round_four_cards_dealt");
  const Ref<FakeCard> card = cards->cards[2];
  for (int column = 0; column < 5; ++column) {
    const int tile = column * 5 + 1;
    caller->Call(card->Tile(tile)->Number());
    player.Tap(Format("Card (2)/Tiles/Tile{0}", tile));
  }
  player.Tap(player.ButtonNearestTo("BINGO!", "Card (2)/Tiles/Tile14"));
  EXPECT_TRUE(card->IsBingoed());
  EXPECT_FALSE(cards->cards[0]->IsBingoed());
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees("Card (2)/Overlays/gamecard_bingoed/Content"));
  EXPECT_TRUE(player.SeesNo("Card (0)/Overlays/gamecard_bingoed/Content"));
  player.Screenshot("round_four_cards");
}

// With flashing tiles on, a called number that the player hasn't daubed right flashes, but only
// with three cards or more, and only until it is daubed right or its card has won. A tile daubed
// wrongly before its number comes flashes once it is called.
TEST_F(CardViewsTest, ACalledNumberFlashesWithThreeCardsUntilItIsDaubedRightOrTheCardWins) {
  const auto flashing = [](int tile) {
    const Ref<SceneObject> tiles = SceneObject::Find("Card (0)")->FindChild("Tiles");
    return tiles->FindChild(Format("Tile{0}", tile))->FindChild("Hint")->IsActiveSelf();
  };
  for (const int count : {2, 3}) {
    SCOPED_TRACE(count);
    Deal(count, 4);
    AppUserInfo::Instance()->SetShowFlashingTiles(true);
    const Ref<FakeCard> card = cards->cards[0];
    caller->Call(card->Tile(0)->Number());
    EXPECT_EQ(flashing(0), count >= 3);
    player.Tap("Card (0)/Tiles/Tile0");
    EXPECT_FALSE(flashing(0));

    player.Tap("Card (0)/Tiles/Tile6");  // not called yet: a wrong daub
    EXPECT_FALSE(flashing(6));
    caller->Call(card->Tile(6)->Number());
    EXPECT_EQ(flashing(6), count >= 3);
    caller->Call(card->Tile(12)->Number());
    EXPECT_EQ(flashing(12), count >= 3);
    card->bingoed = true;
    card->CardBingoed(0);
    EXPECT_FALSE(flashing(6) || flashing(12));
    EndRound();
    player.Wait(0.5);
  }
}

// The badge of a card that daubs itself flashes over the card's letters as the round starts, and
// hides no tile: the first balls are called while it shows.
// An overlay put away and brought back with its card (a page turn makes them again, but a card
// area hidden whole would not) goes on counting a locked card's time down, and an auto badge put
// away before its wait to go ended is not left up on its return.
TEST_F(CardViewsTest, OverlaysPutAwayAndBroughtBackCountOnAndLeaveNoBadgeUp) {
  Deal(1, 1);
  const Ref<FakeCard> card = cards->cards[0];
  card->Bingo();
  ASSERT_TRUE(card->IsLocked());
  player.Wait(0.4);
  const Ref<SceneObject> locked = player.Find("Card (0)/Overlays/gamecard_locked");
  ASSERT_TRUE(locked);
  const std::string before = player.Read("Card (0)/Overlays/gamecard_locked/Content/Time");
  locked->SetActive(false);
  card->lockRemaining = 2;
  locked->SetActive(true);
  player.Wait(0.5);
  EXPECT_NE(player.Read("Card (0)/Overlays/gamecard_locked/Content/Time"), before)
      << "the count stopped at its value";
  card->Unlock();

  card->autoDaub = true;
  card->GameStarted();
  player.Wait(0.35);
  const Ref<SceneObject> badge = player.Find("Card (0)/Overlays/gamecard_autodaub");
  ASSERT_TRUE(badge);
  ASSERT_TRUE(player.Sees("Card (0)/Overlays/gamecard_autodaub/Content"));
  badge->SetActive(false);
  badge->SetActive(true);
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("Card (0)/Overlays/gamecard_autodaub/Content"))
      << "the badge stayed up";
}

TEST_F(CardViewsTest, TheAutoBadgeOfAnAutomaticCardHidesNoNumber) {
  Deal(4, 4);
  const Ref<FakeCard> card = cards->cards[1];
  card->autoDaub = true;
  card->GameStarted();
  player.Wait(0.35);
  player.Screenshot("round_auto_badge");
  const auto badge = player.Find("Card (1)/Overlays/gamecard_autodaub/Content/Badge");
  ASSERT_TRUE(badge);
  ASSERT_TRUE(badge->IsActiveInHierarchy()) << "the badge shows as the round starts";
  const auto area = Sight::OwnArea(*badge);
  ASSERT_TRUE(area);
  for (int tile = 0; tile < 25; ++tile) {
    const auto number = Sight::OwnArea(*player.Find(Format("Card (1)/Tiles/Tile{0}", tile)));
    ASSERT_TRUE(number);
    EXPECT_FALSE(area->Overlaps(*number)) << "the badge covers tile " << tile;
  }
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("Card (1)/Overlays/gamecard_autodaub/Content")) << "it goes by itself";
}

TEST_F(CardViewsTest, ACardViewBackInItsPoolHoldsNothingOfItsRound) {
  Deal(2, 2);
  const Weak<FakeCard> card = cards->cards[1];
  EndRound();
  cards = nullptr;
  caller = nullptr;
  paging = nullptr;
  player.Wait(1);  // the button hides first; what nothing holds goes at the end of a frame
  EXPECT_FALSE(card) << "a pooled card view keeps the round's card";
}

// A card still locked by a false claim as its round ends leaves nothing of itself in the pooled
// lock overlay, which counted its time down.
TEST_F(CardViewsTest, ALockOverlayBackInItsPoolHoldsNothingOfItsLockedCard) {
  Deal(1, 1);
  const Weak<FakeCard> card = cards->cards[0];
  cards->cards[0]->Bingo();
  ASSERT_TRUE(card.Lock()->IsLocked());
  player.Wait(0.4);
  EndRound();
  cards = nullptr;
  caller = nullptr;
  paging = nullptr;
  player.Wait(1);
  EXPECT_FALSE(card) << "the pooled lock overlay keeps the round's locked card";
}

// A round's cards own their card area, which answers to them without keeping them: cards let go
// without their end, as a round that throws while it is being made lets them go, are freed.
TEST_F(CardViewsTest, CardsLetGoWithoutTheirEndAreFreedWithTheirCardArea) {
  caller = New<FakeBallCaller>();
  cards = New<FakeCards>(2, caller);
  paging = New<FakePaging>(2, 2);
  cards->view =
      CardCollection::CardCollectionViewMaker()(SceneObject::Find("RoundParent"), 2, cards, paging);
  paging->SetActivePage(0);
  cards->view->StartGame();
  player.Wait(0.5);
  paging = nullptr;
  EXPECT_TRUE(GoesWhenLetGo(cards)) << "the card area kept the cards that own it";
}

// Each marker that leaves its tile's number to be read lies in the tile's corner, over no more
// than the edge of the number: the instant bingo's trophy, larger than the rest, covered its top.
TEST_F(CardViewsTest, TheMarkersOnTheTilesLeaveTheirNumbersReadable) {
  Deal(1, 1);
  const std::vector<std::string> markers{"special_tile_instant_bingo", "special_tile_bomb",
                                         "special_tile_chest",         "special_tile_coins",
                                         "special_tile_gems",          "special_tile_win_daub",
                                         "special_tile_free_daub"};
  for (size_t i = 0; i < markers.size(); ++i) {
    // From the fourth tile on, each number of two digits.
    const Ref<SceneObject> tile = player.Find(Format("Card (0)/Tiles/Tile{0}", i + 3));
    ASSERT_TRUE(tile);
    tile->GetComponent<BingoTileView>()->ShowSpecialTile(Marker(markers[i]), false);
  }
  player.Wait(1);
  player.Screenshot("round_tile_markers");
  for (size_t i = 0; i < markers.size(); ++i) {
    const std::string tile = Format("Card (0)/Tiles/Tile{0}", i + 3);
    const Ref<SceneObject> number = player.Find(tile + "/Number");
    const Ref<SceneObject> token =
        player.Find(Format("{0}/Special/{1}(Clone)/Token", tile, markers[i]));
    ASSERT_TRUE(number && token) << markers[i];
    const auto digits = Sight::OwnArea(*number);
    const auto marker = Sight::OwnArea(*token);
    ASSERT_TRUE(digits && marker) << markers[i];
    const float width = std::min(digits->XMax(), marker->XMax()) - std::max(digits->x, marker->x);
    const float height = std::min(digits->YMax(), marker->YMax()) - std::max(digits->y, marker->y);
    const float covered = std::max(0.f, width) * std::max(0.f, height);
    // As a marker of its kind takes the corner: the edge of the number's last digit.
    EXPECT_LE(covered / (digits->width * digits->height), 0.08f)
        << markers[i] << " covers its number";
  }
}

// A marker whose art is still on its way when the tile moves on, to another marker, to collecting
// it or back to its pool, never lands: the tile shows what it shows now, and a pooled one nothing,
// not even an effect of its last round.
TEST_F(CardViewsTest, AMarkerThatArrivesAfterItsTileMovedOnIsNotShown) {
  // Built-in templates come a frame later through the asset manager when the server says so.
  LoadPicturesLate();
  const Ref<SceneObject> tile = Instantiate(*Resources::Load<SceneObject>("bingo_tile"));
  const Ref<BingoTileView> view = tile->GetComponent<BingoTileView>();
  const Ref<SceneObject> special = tile->FindChild("Special");
  const auto markers = [&] {
    std::vector<std::string> names;
    for (const SceneObject* child : special->Children()) {
      if (!child->IsDoomed()) names.push_back(child->Name());
    }
    return names;
  };

  // Each its own template: one that has been loaded once comes at once after that.
  view->ShowSpecialTile(Marker("special_tile_bomb"), false);
  ASSERT_THAT(markers(), ::testing::IsEmpty()) << "the art is still on its way";
  view->CollectSpecialTile(Marker(""));
  player.Wait(0.5);
  EXPECT_THAT(markers(), ::testing::IsEmpty()) << "collected before it came";

  view->ShowSpecialTile(Marker("special_tile_chest"), false);
  view->ShowSpecialTile(Marker("special_tile_coins"), false);
  player.Wait(0.5);
  EXPECT_THAT(markers(), ::testing::ElementsAre("special_tile_coins(Clone)"));

  view->ShowSpecialTile(Marker("special_tile_gems"), false);
  view->CreateEffect("special_tile_gems_claimed");
  view->DisposeView();
  tile->SetActive(false);  // as its pool keeps it, where an effect would wait for the next card
  player.Wait(0.5);
  EXPECT_THAT(markers(), ::testing::IsEmpty()) << "back in its pool before it came";
  EXPECT_EQ(tile->FindChild("Effects")->ChildCount(), 0) << "nor does an effect of its last round";
}

// An effect whose template can't be loaded leaves nothing where it was to play, where each one
// left an empty object for good: on a tile until its round ended, and under a wheel tab's spawn
// point, which goes to the pool with the tab, and on into every round after.
TEST_F(CardViewsTest, AnEffectThatCantBeLoadedLeavesNothingBehind) {
  const auto objects = [](const SceneObject& root) {
    int count = 0;
    const auto walk = [&count](const auto& self, const SceneObject& object) -> void {
      for (const SceneObject* child : object.Children()) {
        if (child->IsDoomed()) continue;
        ++count;
        self(self, *child);
      }
    };
    walk(walk, root);
    return count;
  };
  struct Case {
    const char* what;
    const char* prefab;
    std::function<void(SceneObject&)> play;
  };
  for (const Case& c : {
           Case{"a tile's daub", "bingo_tile",
                [](SceneObject& tile) {
                  tile.GetComponent<BingoTileView>()->CreateEffect("daub_effect_never_made");
                }},
           Case{"a tile's marker", "bingo_tile",
                [](SceneObject& tile) {
                  tile.GetComponent<BingoTileView>()->ShowSpecialTile(Marker("marker_never_made"),
                                                                      false);
                }},
           Case{"a wheel tab's effect", "wheel_tab",
                [](SceneObject& tab) {
                  tab.GetComponent<WheelTabView>()->PlayEffect("tab_effect_never_made");
                }},
       }) {
    SCOPED_TRACE(c.what);
    const Ref<SceneObject> object = Instantiate(*Resources::Load<SceneObject>(c.prefab));
    player.Wait(0.5);
    const int before = objects(*object);
    for (int i = 0; i < 3; ++i) c.play(*object);
    player.Wait(0.5);
    EXPECT_EQ(objects(*object), before);
    Destroy(*object);
  }
}

/// A daubed tile, and the daub burst, dressed in one picture.
struct Daub final : IBingoTileViewDataSource {
  explicit Daub(std::string picture) : picture(std::move(picture)) {}
  std::string DaubImage() const override { return picture; }
  std::string ParticleDaubImage() const override { return picture; }
  std::string ValidDaubParticleName() const override { return {}; }
  std::string InvalidDaubParticleName() const override { return {}; }
  std::string InvalidDaubPreventedParticleName() const override { return {}; }
  std::string UndaubParticleName() const override { return {}; }
  std::string NumberText() const override { return {}; }
  bool IsNumberVisible() const override { return true; }
  bool IsDaubed() const override { return true; }
  SpecialTilesByLayer SpecialTiles() const override { return {}; }
  bool ShouldShowSpecialTiles() const override { return false; }
  bool ShouldShowHints() const override { return false; }
  bool ShouldShowWinPatternIdentifier() const override { return false; }
  std::string picture;
};

// A daub burst dressed again, whose picture then fails to load, keeps none of the picture of its
// last dressing: its sparks go back to the template's own.
TEST_F(CardViewsTest, ADaubBurstWhosePictureFailsKeepsNoneOfTheLastOne) {
  const Ref<SceneObject> burst = Instantiate(*Resources::Load<SceneObject>("daub_burst"));
  const auto look = burst->GetComponent<GameCustomization::GameCustomizationDaubParticleView>();
  const auto sparks = burst->FindChild("Sparks")->GetComponent<ParticleSystem>();
  ASSERT_TRUE(look && sparks);

  look->Configure(New<Daub>("daub_heart"));
  player.Wait(0.1);
  ASSERT_TRUE(sparks->SharedMaterial() && sparks->SharedMaterial()->MainTexture());
  look->Configure(New<Daub>("daub_never_made"));
  player.Wait(0.1);
  EXPECT_FALSE(sparks->SharedMaterial()->MainTexture());
}

// A tile's daub whose picture never came, stopped as the card went back to its pool or failed,
// had hidden it: daubed again with the picture it still holds, the tile shows it, where it took
// that picture for shown and stayed without a daub for the rest of the round.
TEST_F(CardViewsTest, ATileWhoseDaubNeverCameShowsTheNextDaubThatItHolds) {
  struct Case {
    const char* what;
    const char* lost;
    bool stopped;
  };
  LoadPicturesLate();
  for (const Case& c :
       {Case{"stopped", "bingo_center_daub.png", true}, Case{"failed", "daub_never_made", false}}) {
    SCOPED_TRACE(c.what);
    const Ref<SceneObject> tile = Instantiate(*Resources::Load<SceneObject>("bingo_tile"));
    const Ref<BingoTileView> view = tile->GetComponent<BingoTileView>();
    const auto daub = tile->FindChild("Daub")->GetComponent<SpriteRenderer>();
    ASSERT_EQ(daub->GetSprite()->Name(), "bingo_daub");
    view->Configure({.DataSource = New<Daub>(c.lost)});
    if (c.stopped) view->DisposeView();
    player.Wait(0.2);
    ASSERT_FALSE(daub->IsEnabled()) << "hidden while it came";
    ASSERT_EQ(daub->GetSprite()->Name(), "bingo_daub");
    view->DisposeView();
    view->Configure({.DataSource = New<Daub>("bingo_daub.png")});
    player.Wait(0.2);
    EXPECT_TRUE(daub->IsEnabled());
    EXPECT_EQ(daub->GetSprite()->Name(), "bingo_daub");
    EXPECT_EQ(daub->Owner().ChildCount(), 0) << "no spinner left of the lost daub";
    Destroy(*tile);
  }
}

// A view kept in a pool plays effects that go by themselves, and it may go back before they have
// gone, or before one has even come: taken out again for the next card, it plays none of them.
TEST_F(CardViewsTest, AViewBackFromItsPoolPlaysNoneOfTheEffectsOfItsLastUse) {
  struct Case {
    const char* what;
    const char* prefab;
    const char* effect;
    std::function<void(SceneObject&)> play;
  };
  for (const Case& c : {
           Case{"a wheel tab's effect", "wheel_tab", "crystalball",
                [](SceneObject& tab) {
                  tab.GetComponent<WheelTabView>()->PlayEffect("crystalball");
                }},
           Case{"a scratcher cell's sparkle", "scratcher_item_view", "slots_sparkle",
                [](SceneObject& cell) {
                  cell.GetComponent<MysteryBox::ScratcherItemView>()->PlayParticleEffect();
                }},
       }) {
    SCOPED_TRACE(c.what);
    LoadPicturesLate();
    const auto effects = [&c](const SceneObject& root) {
      int count = 0;
      const auto walk = [&](const auto& self, const SceneObject& object) -> void {
        for (const SceneObject* child : object.Children()) {
          if (child->IsDoomed()) continue;
          if (child->Name().starts_with(c.effect)) ++count;
          self(self, *child);
        }
      };
      walk(walk, root);
      return count;
    };
    const std::string key = std::string("effects test ") + c.prefab;
    const auto pool = Core::ObjectPoolFactory::GetObjectPool("");
    const Ref<SceneObject> view = Instantiate(*Resources::Load<SceneObject>(c.prefab));
    player.Wait(0.1);
    // The first effect comes late, as a downloaded one would.
    for (const bool waitForTheEffect : {false, true}) {
      SCOPED_TRACE(waitForTheEffect ? "still playing" : "still on its way");
      c.play(*view);
      if (waitForTheEffect) {
        player.WaitUntil("the effect is in", [&] { return effects(*view) == 1; });
      }
      ASSERT_TRUE(pool->AddObject(view, key, 1));
      player.Wait(0.3);
      ASSERT_EQ(pool->InstantiateObject(key), view);
      player.Wait(0.1);
      EXPECT_EQ(effects(*view), 0);
    }
    Destroy(*view);
  }
}

// A wheel tab still on its way when the rail lets it go never stands in the rail, and the next
// showing brings one tab, not two.
TEST_F(CardViewsTest, AWheelTabThatArrivesAfterItWasLetGoIsNotShown) {
  // Built-in templates come a frame later through the asset manager when the server says so.
  LoadPicturesLate();
  const Ref<SceneObject> rail = SceneObject::Create("Rail");
  const auto tabs = [&] {
    return std::ranges::count_if(rail->Children(),
                                 [](const SceneObject* child) { return !child->IsDoomed(); });
  };
  const auto tab = New<WheelTabViewController>(rail, "wheel_tab", Weak<IWheelTabDelegate>());
  tab->Present();
  ASSERT_FALSE(tab->View()) << "the tab is still on its way";
  tab->Dismiss();
  player.Wait(0.5);
  EXPECT_EQ(tabs(), 0) << "let go before it came";

  tab->Present();
  player.Wait(0.5);
  EXPECT_EQ(tabs(), 1) << "shown again, once";
  tab->Dismiss();
  player.Wait(0.5);
  EXPECT_EQ(tabs(), 0);
}

// The third card holds 11, 17 and 71, which the tile labels' table draws closer, and 5, which it
// leaves; the daubed number is drawn the same way.
TEST_F(CardViewsTest, DigitPairsOfTheTileLabelsTableAreDrawnCloser) {
  Deal(4, 4);
  struct Case {
    const char* tile;
    const char* number;
    float spacing;
  };
  for (const Case& c : {Case{"Tile2", "11", -0.06f}, Case{"Tile9", "17", -0.03f},
                        Case{"Tile22", "71", -0.05f}, Case{"Tile0", "5", 0}}) {
    SCOPED_TRACE(c.number);
    const std::string label = Format("Card (2)/Tiles/{0}/Number", c.tile);
    ASSERT_EQ(player.Read(label), c.number);
    const auto kerned = player.Find(label)->GetComponent<BingoTileLabel>();
    ASSERT_TRUE(kerned) << "the tile's number has no tile label";
    EXPECT_FLOAT_EQ(kerned->LetterSpacing(), c.spacing);
  }
  player.Screenshot("round_tile_labels");
  caller->Call(11);
  player.Tap("Card (2)/Tiles/Tile2");
  player.Wait(0.3);
  const auto daubed = player.Find("Card (2)/Tiles/Tile2/NumberDaubed");
  ASSERT_TRUE(daubed);
  EXPECT_FLOAT_EQ(daubed->GetComponent<BingoTileLabel>()->LetterSpacing(), -0.06f);
}

TEST_F(CardViewsTest, TheNextPageShowsTheCardsBeyondTheFirst) {
  Deal(6, 4);
  EXPECT_TRUE(player.Sees("Card (3)"));
  EXPECT_TRUE(player.SeesNo("Card (4)"));
  paging->SwitchToNextPage();
  player.Wait(0.3);
  EXPECT_TRUE(player.Sees("Card (5)"));
  EXPECT_TRUE(player.SeesNo("Card (0)"));
  const Ref<FakeCard> card = cards->cards[5];
  caller->Call(card->Tile(12)->Number());
  player.Tap("Card (5)/Tiles/Tile12");
  EXPECT_TRUE(card->Tile(12)->IsCorrectlyDaubed());
  player.Screenshot("round_second_page");
}

// The grid's shape, for the player's cards to a page and the round's cards. The card count comes
// of the row of the room's price table that was picked, and the page size of the player's record
// under the page settings' most, all the server's: two of the largest an int holds lay out a grid
// of two columns, of as many rows as that holds, rather than wrapping to a grid of none.
TEST(CardCollectionViewDataTest, TheGridFitsTheCardsOfAPageWhateverTheCounts) {
  constexpr int kMost = std::numeric_limits<int>::max();
  struct Case {
    int cards, perPage, rows, columns, showing;
  };
  for (const Case c : std::initializer_list<Case>{{6, 4, 2, 2, 4},
                                                  {3, 2, 1, 2, 2},
                                                  {5, 1, 1, 1, 1},
                                                  {1, 4, 1, 1, 1},
                                                  {kMost, kMost, kMost / 2 + 1, 2, kMost},
                                                  {kMost - 1, kMost, kMost / 2, 2, kMost - 1}}) {
    const auto data = BingoCardCollectionViewData::ForCardCount(c.cards, c.perPage);
    EXPECT_EQ(data.rowCount, c.rows) << c.cards << " cards, " << c.perPage << " a page";
    EXPECT_EQ(data.columnCount, c.columns) << c.cards << " cards, " << c.perPage << " a page";
    EXPECT_EQ(data.numberOfCardsShowingPerPage, c.showing)
        << c.cards << " cards, " << c.perPage << " a page";
  }
}

// A card whose overlay comes without its view, as from a template saved broken, is still a card:
// it gets its other overlays and its bingo button, and the card area lays out every card. The
// error that the overlay threw once left the card without its button, the rest of the page
// unplaced and unseen.
TEST_F(CardViewsTest, ACardWhoseOverlayComesBrokenKeepsItsButtonAndItsPlace) {
  const Ref<Core::IObjectPool> pool = Core::ObjectPoolFactory::GetObjectPool();
  const std::vector<std::pair<std::string, std::string>> overlays{
      {BingoCardOverlayFactory::kBingoedPrefabName, "the bingoed overlay of a card"},
      {BingoCardOverlayFactory::kLockedPrefabName, "the lockout overlay of a card"},
      {BingoCardOverlayFactory::kAutoDaubPrefabName, "the auto-daub marker of a card"}};
  for (const auto& [broken, error] : overlays) {
    SCOPED_TRACE(broken);
    pool->Trim(broken, 0);
    pool->AddObject(SceneObject::Create(broken), broken, 1);
    ExpectLoggedError(error);
    Deal(2, 2);
    for (const auto& [overlay, unused] : overlays) {
      int shown = 0;
      for (const char* card : {"Card (0)", "Card (1)"}) {
        EXPECT_TRUE(player.Sees(Format("{0}/Tiles/Tile0", card))) << card;
        if (SceneObject::Find(Format("{0}/Overlays/{1}", card, overlay))) ++shown;
      }
      EXPECT_EQ(shown, overlay == broken ? 1 : 2) << overlay;
    }
    // Each card claims by its own button.
    for (int index = 0; index < 2; ++index) {
      player.Tap(player.ButtonNearestTo("BINGO!", Format("Card ({0})/Tiles/Tile12", index)));
      EXPECT_TRUE(cards->cards[index]->IsLocked()) << index;
    }
    EndRound();
    player.Wait(0.2);
  }
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
