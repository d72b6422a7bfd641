#include <functional>
#include <limits>

#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "engine/content/resources.h"
#include "engine/graphics/sprite.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/text_graphic.h"
#include "features/collections/board/collectible_board_view_controller.h"
#include "features/collections/collectible_chest_payouts.h"
#include "features/economy/chests/collection_rewards_tracker.h"
#include "features/economy/chests/mystery_chest_manager.h"
#include "features/economy/chests/mystery_chest_payout_reward.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "features/economy/rewards/app_rewards.h"
#include "game_data/app_constants.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/progress_events.h"
#include "game_data/events/round_events.h"
#include "game_data/rooms/room_list.h"
#include "game_data/user/app_user_info.h"
#include "game_data/user/app_user_stats.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/reward.gen.h"
#include "server/features/chests.h"
#include "server/features/collections.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/refusal_watch.h"
#include "ui/tweens/tween_base.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game::Collectibles {
namespace {

using namespace Core;

constexpr int kRoom = 1;
constexpr int kCoins = 1;
constexpr int kKeys = 4;
constexpr int kCentre = 13;
/// The special tile that wins a chest, one on each card of the deals below.
constexpr int kChestTileId = 2;

/// A completed pattern as the manager announced it.
struct Completion {
  int level;
  int patternId;
  int sequence;  // 0 without a reward
  bool isCompletionReward;
  bool operator==(const Completion&) const = default;
};

class CollectionsTest : public Testing::ClientTest {
 protected:
  void LoadModels(GameContextController& context) override {
    const auto currencies = New<Currency::CurrencyManager>();
    currencies->InitGameContextModel(context);
    Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants", CacheDataType::System,
                                                   false);
    AppUserInfo::Instance()->InitGameContextModel(context, "UserInfo", CacheDataType::User, false);
    AppUserStats::Instance()->InitGameContextModel(context, "UserStats", CacheDataType::User,
                                                   false);
    Bingo::WinPatternList::Instance()->InitGameContextModel(context, "WinPatternList",
                                                            CacheDataType::System, false);
    RoomList::Instance()->InitGameContextModel(context, "RoomList", CacheDataType::SDV, false);
    Rewards::RewardFactoryManager::SetFactory(
        New<Rewards::AppRewardFactory>(New<Rewards::RewardFactory>()));
    models = Testing::InstallCollectibleManager(context);
  }

  /// Starts the client with the rewards of a deal in the room, as a round would have them. Multiple
  /// levels need the player's level and the intro seen.
  void Start(bool multipleLevels = false) {
    if (multipleLevels) server.WithPlayer([](Server::Call& call) { call.User().level = 5; });
    StartClient();
    if (multipleLevels) Manager().HandleMultipleCollectionLevelsIntroShown();
    const auto deal = New<GameDataMessage>();
    server.WithPlayer([&](Server::Call& call) {
      deal->collectionLevelRewards = Server::Collections::MakeLevelRewards(call, kRoom);
    });
    models.patternRewards->SetData(deal);
    models.patternRewards->HandleDataUpdated(deal);
    Manager().WinPatternCompleted() +=
        Closure([this](int, int level, const Bingo::WinPattern& pattern,
                       const Ref<ICollectionLevelReward>& reward, const Rewards::RewardList&,
                       bool isCompletionReward) {
          completions.push_back({level, pattern.WinPatternId(),
                                 reward ? reward->SequenceNumber() : 0, isCompletionReward});
        });
  }

  ICollectibleManager& Manager() { return *models.manager; }
  /// Started with two of each copy owned of the three that the first level asks, and a board's
  /// view made to show them.
  Ref<SceneObject> ABoardViewOfTwoOwnedOfThree() {
    server.GameModel<CollectionLevelListMessage>("CollectionLevelList")
        .values[0]
        ->collectiblesRequired = 3;
    StoreCounts([](int) { return 2; });
    Start();
    return Instantiate(
        *Resources::Load<SceneObject>(CollectibleBoardViewController::kViewPrefabName));
  }
  static int64_t Balance(int currencyId) {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()
        ->GetUserCurrency(currencyId)
        ->Amount();
  }
  static int64_t Coins() { return Balance(kCoins); }
  void Collect(std::initializer_list<int> ids, int level = 1) {
    for (const int id : ids)
      EXPECT_TRUE(Manager().IncrementCollectibleIdOwnedCount(kRoom, level, id));
  }
  /// Stores the player's first level of the room with each collectible's count as `count` gives it.
  void StoreCounts(const std::function<int(int id)>& count) {
    server.EditStored<UserRoomCollectionListMessage>(
        "UserRoomCollectibles", [&](UserRoomCollectionListMessage& stored) {
          auto room = New<UserRoomCollectionMessage>();
          room->roomId = kRoom;
          room->currentLevel = 1;
          room->collectibleCounts = New<IntToIntDictionaryMessage>();
          for (int id = 1; id <= 25; ++id) room->collectibleCounts->data[id] = count(id);
          stored.values.push_back(room);
        });
  }
  void CollectAllBut(int missing, int level = 1) {
    for (int id = 1; id <= 25; ++id) {
      if (id != missing && id != kCentre) Collect({id}, level);
    }
  }

  /// Completes a round of the deal in the room through the client's queue, each of its cards
  /// winning its chest, and gives the client's manager of those chests as the round makes it.
  Ref<MysteryChest::MysteryChestManager> CompleteRoundOf(const GameDataMessage& deal) {
    server.WithPlayer([&](Server::Call& call) { Server::RoundStart::Open(call, deal, kRoom); });
    auto round = New<CompleteBingoGameChangeEventMessage>();
    round->changeEventMessage = New<ChangeEventMessage>();
    round->roomId = kRoom;
    round->cardsPlayed = static_cast<int>(deal.cards.size());
    // Each card's chest tile is daubed by the deal's first five balls, as the client counts it.
    round->bonusDaubByType = New<IntToIntDictionaryMessage>();
    round->bonusDaubByType->data[kChestTileId] = round->cardsPlayed;
    QueueEvent(round);
    Flush();

    MysteryChest::ChestPayouts payouts;
    for (const auto& entry : deal.mysteryChestPayoutList->values)
      payouts.push_back(New<MysteryChest::MysteryChestPayout>(*entry));
    const auto chests = New<MysteryChest::MysteryChestManager>(
        round->cardsPlayed, 0, kRoom, std::move(payouts), kKeys, 2,
        AppConstants::Instance()->FavorPerMysteryChestKey(), nullptr, nullptr, 1);
    if (const auto& weights = deal.mysteryChestCollectibleWeightOverrides) {
      chests->AddPayoutPoolModifier(
          New<CollectibleMysteryChestPayoutPoolModifier>(kRoom, weights->data));
    }
    chests->SeedDrawsWithDeal(deal.ballTrain);
    return chests;
  }

  Testing::CollectionModels models;
  std::vector<Completion> completions;
};

TEST_F(CollectionsTest, AFreshRoomShowsNoneOfTwentyFourWithItsCentreOwned) {
  Start();
  EXPECT_EQ(Manager().GetCurrentCollectionLevel(kRoom)->Level(), 1);
  EXPECT_EQ(Manager().GetOwnedCollectiblesCount(kRoom, 0), 0);
  EXPECT_EQ(Manager().GetPossibleCollectiblesCount(kRoom, 0), 24);
  EXPECT_EQ(Manager().GetCollectibleIdOwnedCount(kRoom, 1, kCentre), 1);
  EXPECT_FALSE(Manager().IsCollectionComplete(kRoom, 0));

  const auto missing = Manager().GetCollectibleIdsNotOwnedCounts(kRoom, 0);
  EXPECT_EQ(missing.size(), 24u);
  EXPECT_FALSE(missing.Contains(kCentre));
  EXPECT_EQ(Manager().GetCollectibleAtIndex(kRoom, 12)->CollectibleId(), kCentre);
  EXPECT_EQ(Manager().GetCollectible(kRoom, 7)->Icon(), "collectible_1_7");
  EXPECT_EQ(Manager().GetCollectibleOverrideImageName(1, kCentre), "collection_centre_level_1");
  EXPECT_EQ(Manager().GetCollectibleOverrideImageName(1, 7), "");

  for (const int outside : {0, 26})
    EXPECT_FALSE(Manager().IncrementCollectibleIdOwnedCount(kRoom, 1, outside));
  EXPECT_FALSE(Manager().IncrementCollectibleIdOwnedCount(kRoom, 1, kCentre));
  EXPECT_TRUE(Manager().GetEarnedCompletionRewards().empty());
}

// When the lowest level needs several copies, the centre still reads as full: chests can't pay it,
// and the card completes only with every copy of the other 24.
// A round in any room can bring one of its collectibles, in the tournaments' rooms and the maze
// too: each has its picture.
TEST_F(CollectionsTest, EveryRoomsCollectiblesHaveTheirPictures) {
  Start();
  const Rooms rooms = RoomList::Instance()->ActiveRooms();
  ASSERT_GE(rooms.size(), 10u);
  for (const Ref<IRoom>& room : rooms) {
    for (int id = 1; id <= 25; ++id) {
      const std::string icon = Manager().GetCollectible(room->RoomId(), id)->Icon();
      EXPECT_TRUE(AssetManager::Load<Sprite>(icon)->Asset<Sprite>())
          << room->DisplayName() << " " << icon;
    }
  }
}

TEST_F(CollectionsTest, TheCentreIsFullWhenTheLowestLevelNeedsSeveralCopies) {
  server.GameModel<CollectionLevelListMessage>("CollectionLevelList")
      .values[0]
      ->collectiblesRequired = 2;
  Start();
  EXPECT_EQ(Manager().GetPossibleCollectiblesCount(kRoom, 0), 48);
  EXPECT_EQ(Manager().GetCollectiblesNotOwnedCount(kRoom, 0), 48);
  EXPECT_FALSE(Manager().GetCollectibleIdsNotOwnedCounts(kRoom, 0).Contains(kCentre));
  EXPECT_FALSE(Manager().IncrementCollectibleIdOwnedCount(kRoom, 1, kCentre));

  Collect({7});
  EXPECT_EQ(models.owned->GetCollectibleIdOwnedCount(kRoom, kCentre), 2);
  EXPECT_EQ(Manager().GetOwnedCollectiblesCount(kRoom, 0), 1);
  CollectAllBut(7);
  CollectAllBut(7);
  EXPECT_EQ(Manager().GetOwnedCollectiblesCount(kRoom, 0), 47);
  EXPECT_FALSE(Manager().IsCollectionComplete(kRoom, 0));
  Collect({7});
  EXPECT_TRUE(Manager().IsCollectionComplete(kRoom, 0));
  EXPECT_FALSE(Manager().IncrementCollectibleIdOwnedCount(kRoom, 1, 7));
}

// The levels and the copies are the server's: counts at the most an int holds add up to no less.
TEST_F(CollectionsTest, CountsAtTheMostAnIntHoldsAddUpToNoLess) {
  constexpr int kMost = std::numeric_limits<int>::max();
  server.GameModel<CollectionLevelListMessage>("CollectionLevelList")
      .values[0]
      ->collectiblesRequired = kMost;
  StoreCounts([](int id) { return id < 3 ? 0 : kMost; });
  Start();
  EXPECT_EQ(Manager().GetPossibleCollectiblesCount(kRoom, 0), kMost);
  EXPECT_EQ(Manager().GetOwnedCollectiblesCount(kRoom, 0), kMost);
  EXPECT_EQ(Manager().GetCollectiblesNotOwnedCount(kRoom, 0), kMost);
  EXPECT_EQ(Manager().GetCollectibleIdsNotOwnedCounts(kRoom, 0).size(), 2u);
  EXPECT_FALSE(Manager().IsCollectionComplete(kRoom, 0));
}

// The levels that a room can complete are the server's levels times the rooms: a count of them
// that an int can't hold shows as the most it can.
TEST_F(CollectionsTest, CompletableLevelsOfManyLevelsInManyRoomsAreAtTheMostAnIntHolds) {
  struct ManyLevels final : ICollectionLevelMap {
    explicit ManyLevels(Ref<ICollectionLevelMap> real) : real(std::move(real)) {}
    int CollectionLevelCount() const override { return 1 << 20; }
    CollectionLevels GetSortedCollectionLevels() const override {
      return real->GetSortedCollectionLevels();
    }
    Ref<ICollectionLevel> GetLowestCollectionLevel() const override {
      return real->GetLowestCollectionLevel();
    }
    Ref<ICollectionLevel> GetCollectionLevel(int level) const override {
      return real->GetCollectionLevel(level);
    }
    int GetNextLevel(int level) const override { return real->GetNextLevel(level); }
    Ref<ICollectionLevelMap> real;
  };
  Start(true);
  const auto manager = CollectibleManager::Create(New<ManyLevels>(models.levels),
                                                  models.patternRewards, models.completionRewards,
                                                  models.owned, Bingo::WinPatternList::Instance());
  const std::vector<Ref<IRoom>> rooms(1 << 12, RoomList::Instance()->LoadById(kRoom));
  EXPECT_EQ(manager->GetCompletableCollectionLevelsCount(rooms), std::numeric_limits<int>::max());
  manager->Dispose();
}

// A tile of the board shows its copies as they land, from the server's count less those won in
// the round: a count at either end of an int still shows within what the tile owns.
TEST_F(CollectionsTest, ATilesCopiesAtTheEndsOfAnIntLandWithinWhatItOwns) {
  constexpr int kMost = std::numeric_limits<int>::max();
  constexpr int kLeast = std::numeric_limits<int>::min();
  StoreCounts([](int id) { return id < 3 ? kLeast : kMost; });
  Start();

  struct Board final : ICollectibleItemViewControllerDataSource {
    int RoomId() const override { return kRoom; }
    Ref<ICollectionLevel> CollectionLevel() const override {
      return CollectibleManagerFactory::GetManager()->GetCollectionLevel(1);
    }
    Ref<CollectibleItemView> GetItemViewAtIndex(int) const override { return nullptr; }
    int GetCollectibleRewardedCount(int) const override { return 2; }
    bool ShowBingoedWinPatternDaub(int) const override { return false; }
  };
  const Ref<Board> board = New<Board>();
  std::vector<Ref<CollectibleItemViewController>> tiles;
  for (int index = 0; index < 25; ++index) {
    const int id = Manager().GetCollectibleAtIndex(kRoom, index)->CollectibleId();
    if (id == kCentre) continue;
    tiles.push_back(New<CollectibleItemViewController>(board, index));
    const auto& tile = *tiles.back();
    const int most = id < 3 ? 0 : kMost;
    EXPECT_EQ(tile.DisplayOwnedCount(), id < 3 ? 0 : kMost - 2) << id;
    tiles.back()->PlayAnimation();
    tiles.back()->PlayAnimation();
    EXPECT_EQ(tile.DisplayOwnedCount(), most) << id;
    tiles.back()->PlayAnimation();
    EXPECT_EQ(tile.DisplayOwnedCount(), most) << id;
  }
  EXPECT_EQ(tiles.size(), 24u);
}

/// The board of one tile, the room's first level's, whose copies of this round land in one place.
struct OneTileBoard final : ICollectibleItemViewControllerDataSource {
  int RoomId() const override { return kRoom; }
  Ref<ICollectionLevel> CollectionLevel() const override {
    return CollectibleManagerFactory::GetManager()->GetCollectionLevel(1);
  }
  Ref<CollectibleItemView> GetItemViewAtIndex(int) const override { return place; }
  int GetCollectibleRewardedCount(int) const override { return rewarded; }
  bool ShowBingoedWinPatternDaub(int) const override { return false; }
  Ref<CollectibleItemView> place;
  int rewarded = 1;
};

// A "+1" rises over a tile as a copy lands there, and goes back to its pool once it has risen,
// also when the board is put away for its next showing meanwhile, as its parts forget their user.
TEST_F(CollectionsTest, ACopysRisingCountGoesBackToItsPoolThoughTheBoardIsPutAwayMidway) {
  const Ref<SceneObject> view = ABoardViewOfTwoOwnedOfThree();
  const Ref<CollectibleItemView> place = view->GetComponentInChildren<CollectibleItemView>();
  ASSERT_TRUE(place);
  const auto board = New<OneTileBoard>();
  board->place = place;
  const auto tile = New<CollectibleItemViewController>(board, 0);
  tile->Present();
  const auto risingCounts = [&] {
    int count = 0;
    for (SceneObject* child : place->Owner().Children())
      count += child->IsActiveSelf() && child->GetComponent<UI::TweenControllerBase>() &&
               child->GetComponentInChildren<SdfText>();
    return count;
  };
  const int before = risingCounts();

  tile->PlayAnimation();
  RunFrames(3);
  ASSERT_EQ(risingCounts(), before + 1);
  RunSeconds(1);
  EXPECT_EQ(risingCounts(), before);

  tile->PlayAnimation();
  RunFrames(3);
  ASSERT_EQ(risingCounts(), before + 1);
  Core::IObjectPoolExtensions::ForgetUser(*view);
  RunSeconds(1);
  EXPECT_EQ(risingCounts(), before);
  Destroy(view);
}

// A tile's bar that was rising as its board went would rise on at the kept view's next showing,
// over the next board's count: it stops with the board, and the next one's bar shows its own count.
TEST_F(CollectionsTest, ABarCutShortByTheBoardsEndDoesNotRiseOverTheNextBoardsCount) {
  const Ref<SceneObject> view = ABoardViewOfTwoOwnedOfThree();
  const Ref<CollectibleItemView> place = view->GetComponentInChildren<CollectibleItemView>();
  ASSERT_TRUE(place);
  const Ref<Slider> bar = place->Owner().FindChild("Progress")->GetComponent<Slider>();

  // One copy of the two won in this round lands: the bar rises from a third to two.
  const auto round = New<OneTileBoard>();
  round->place = place;
  round->rewarded = 1;
  const auto tile = New<CollectibleItemViewController>(round, 0);
  tile->Present();
  tile->PlayAnimation();
  RunFrames(3);
  ASSERT_GT(bar->Value(), 1.0f / 3);

  // The board goes midway; the next one has both copies still to land, and shows none.
  tile->Dismiss();
  const auto next = New<OneTileBoard>();
  next->place = place;
  next->rewarded = 2;
  const auto nextTile = New<CollectibleItemViewController>(next, 0);
  nextTile->Present();
  ASSERT_TRUE(nextTile->ShowProgress());
  RunSeconds(1);
  EXPECT_EQ(bar->Value(), 0) << "the last board's bar rose on over this one's count";
  Destroy(view);
}

/// The owner of a board of the room's first level, with no copies won.
struct BoardOwner final : ICollectibleBoardViewControllerDataSource {
  std::string CollectionCardImageName() const override { return ""; }
  std::string CollectibleBoardContainerName() const override { return ""; }
  std::vector<Ref<ICollectible>>* RewardedCollectibles() const override { return nullptr; }
  int RoomId() const override { return kRoom; }
  bool PlayIntroAnimation() const override { return false; }
  Ref<ICollectionLevel> CollectionLevel() const override {
    return CollectibleManagerFactory::GetManager()->GetCollectionLevel(1);
  }
  bool IsCollectionComplete() const override { return false; }
};

// A board's view is kept for the next board once this one has gone: what it handed this board, its
// tiles and its flash, is the next one's, and a late call of this one binds and plays neither.
TEST_F(CollectionsTest, ABoardThatHasGoneLeavesItsKeptViewsTilesAndFlashAlone) {
  Start();
  const Ref<SceneObject> view =
      Instantiate(*Resources::Load<SceneObject>(CollectibleBoardViewController::kViewPrefabName));
  const std::vector<Ref<CollectibleItemView>> tiles =
      view->GetComponentsInChildren<CollectibleItemView>();
  ASSERT_EQ(tiles.size(), 25u);
  const Ref<UI::TweenController> flash = view->AddComponent<UI::TweenController>();

  const auto board = New<CollectibleBoardViewController>(New<BoardOwner>(), nullptr);
  board->PresentCollectibleCollection(flash, tiles);
  const Ref<ICollectible> first = Manager().GetCollectibleAtIndex(kRoom, 0);
  ASSERT_TRUE(board->CollectibleItemViewTransform(*first));

  board->OnViewDismiss(*view);
  board->UpdateCollectibleBoardViewWithNewBingo(true, false);
  EXPECT_FALSE(board->CollectibleItemViewTransform(*first))
      << "the gone board took the kept view's tiles again";
  board->PlayWinPatterns({Bingo::WinPattern(1, {0, 1, 2, 3, 4})});
  EXPECT_FALSE(flash->IsPlaying()) << "the gone board played the kept view's flash";
  Destroy(view);
}

// A pattern's flash that the board's end cuts short would play on at the kept view's next showing,
// over the tiles of this board's pattern, and leave them half flashed meanwhile: it ends with the
// board, its tiles as they were and let go.
TEST_F(CollectionsTest, AFlashCutShortByTheBoardsEndPlaysOnAtNoLaterShowing) {
  Start();
  const Ref<SceneObject> view =
      Instantiate(*Resources::Load<SceneObject>(CollectibleBoardViewController::kViewPrefabName));
  const std::vector<Ref<CollectibleItemView>> tiles =
      view->GetComponentsInChildren<CollectibleItemView>();
  ASSERT_EQ(tiles.size(), 25u);
  const Ref<SceneObject> patternsObject = view->FindChild("Patterns");
  ASSERT_TRUE(patternsObject);
  const Ref<UI::TweenController> patterns = patternsObject->GetComponent<UI::TweenController>();
  ASSERT_TRUE(patterns);

  const auto board = New<CollectibleBoardViewController>(New<BoardOwner>(), nullptr);
  board->PresentCollectibleCollection(patterns, tiles);
  board->PlayWinPatterns({Bingo::WinPattern(1, {0, 1, 2, 3, 4})});
  RunFrames(3);
  ASSERT_TRUE(patterns->IsPlaying());
  ASSERT_EQ(tiles[0]->FlashTween()->ParentController(), patterns);

  board->OnViewDismiss(*view);
  EXPECT_FALSE(patterns->IsPlaying()) << "the gone board's flash plays on in the kept view";
  for (size_t i = 0; i < tiles.size(); ++i)
    EXPECT_FALSE(tiles[i]->FlashTween()->ParentController()) << "tile " << i << " is still bound";
  Destroy(view);
}

TEST_F(CollectionsTest, ATileThatCompletesTwoPatternsPaysBothInOrder) {
  Start();
  // Row 101 is ids 1 6 11 16 21, column 106 ids 1 to 5: id 1 completes both.
  Collect({6, 11, 16, 21, 2, 3, 4, 5});
  EXPECT_TRUE(completions.empty());
  const int64_t before = Coins();
  int collectionsCompleted = 0;
  Manager().CollectionCompleted() += Closure([&](int, int) { ++collectionsCompleted; });

  Collect({1});
  EXPECT_EQ(completions, (std::vector<Completion>{{1, 101, 1, false}, {1, 106, 2, false}}));
  EXPECT_EQ(Coins() - before, 250 + 300);
  EXPECT_TRUE(Manager().IsCollectibleIdPartOfCompletedWinPattern(kRoom, 1, 1));
  EXPECT_FALSE(Manager().IsCollectibleIdPartOfCompletedWinPattern(kRoom, 1, 7));
  EXPECT_EQ(collectionsCompleted, 0);
}

TEST_F(CollectionsTest, TheLastPatternCompletesTheCollectionAndItsLevelPaysTheDailyBonus) {
  Start();
  int collectionsCompleted = 0;
  Manager().CollectionCompleted() += Closure([&](int, int) { ++collectionsCompleted; });
  CollectAllBut(25);
  completions.clear();
  Collect({25});  // the last of row 105, column 110 and diagonal 111
  EXPECT_EQ(completions, (std::vector<Completion>{
                             {1, 105, 10, false}, {1, 110, 11, false}, {1, 111, 12, true}}));
  EXPECT_EQ(collectionsCompleted, 1);
  EXPECT_TRUE(Manager().IsCollectionComplete(kRoom, 0));
  EXPECT_TRUE(Manager().HasDailyBonusCompletionReward(kRoom, 1));
  ASSERT_EQ(Manager().GetEarnedCompletionRewards().size(), 1u);
  // Without multiple levels the room stays at the lowest.
  EXPECT_EQ(Manager().GetCurrentCollectionLevel(kRoom)->Level(), 1);

  // Daily bonuses that the level pays count as the server counts them: a negative one as none,
  // and their sum held at an int's end.
  const auto table = New<CollectionLevelRewardListMessage>();
  for (const auto& reward : models.completionRewards->Data()->values)
    table->values.push_back(reward->Clone());
  std::vector<Ref<CollectionLevelRewardMessage>> earned;
  for (const auto& reward : table->values) {
    if (reward->roomId == kRoom && reward->level == 1) earned.push_back(reward);
  }
  ASSERT_EQ(earned.size(), 1u);
  const auto bonusOf = [](const Ref<CollectionLevelRewardMessage>& reward) -> int& {
    for (const auto& entry : reward->rewardGroupMessage->quantities) {
      if (entry->rewardMessage->rewardType == static_cast<int>(Rewards::AppRewardType::DailyBonus))
        return entry->quantity;
    }
    throw std::logic_error("no daily bonus");
  };
  const auto second = earned[0]->Clone();
  second->rewardSequenceNumber += 1;
  table->values.push_back(second);
  const auto third = earned[0]->Clone();
  third->rewardSequenceNumber += 2;
  table->values.push_back(third);
  bonusOf(earned[0]) = std::numeric_limits<int>::max();
  bonusOf(second) = std::numeric_limits<int>::max();
  bonusOf(third) = -5;
  models.completionRewards->SetData(table);
  models.completionRewards->HandleDataUpdated(table);
  ASSERT_EQ(Manager().GetEarnedCompletionRewards().size(), 3u);
  EXPECT_EQ(DailyBonus::DailyBonusModel().CollectionBonusAmount(), std::numeric_limits<int>::max());
  bonusOf(earned[0]) = 4;
  bonusOf(second) = 3;
  models.completionRewards->HandleDataUpdated(table);
  EXPECT_EQ(DailyBonus::DailyBonusModel().CollectionBonusAmount(), 7);
}

TEST_F(CollectionsTest, ACompleteCardOpensTheNextLevelWithTheFirstCopyOfIt) {
  Start(true);
  EXPECT_TRUE(Manager().MultipleCollectionLevelsEnabled());
  EXPECT_TRUE(MultipleCollectionLevelsEnabledMatcher().Matches());
  CollectAllBut(0);
  EXPECT_EQ(Manager().GetCurrentCollectionLevel(kRoom)->Level(), 2);
  EXPECT_EQ(models.owned->GetCurrentLevel(kRoom), 1);

  EXPECT_FALSE(Manager().IncrementCollectibleIdOwnedCount(kRoom, 1, 1));  // every one is held
  EXPECT_FALSE(Manager().IncrementCollectibleIdOwnedCount(kRoom, 3, 1));  // two levels up
  // The centre moves the room on, and is refused as full.
  EXPECT_FALSE(Manager().IncrementCollectibleIdOwnedCount(kRoom, 2, kCentre));
  EXPECT_EQ(models.owned->GetCurrentLevel(kRoom), 2);
  EXPECT_EQ(Manager().GetOwnedCollectiblesCount(kRoom, 2), 0);
  EXPECT_EQ(Manager().GetOwnedCollectiblesCount(kRoom, 1), 24);
  EXPECT_EQ(Manager().GetPossibleCollectiblesCount(kRoom, 2), 48);

  completions.clear();
  Collect({1, 1}, 2);
  EXPECT_EQ(Manager().GetOwnedCollectiblesCount(kRoom, 2), 2);
  EXPECT_FALSE(Manager().IncrementCollectibleIdOwnedCount(kRoom, 2, 1));
  EXPECT_TRUE(completions.empty());

  const std::vector<Ref<IRoom>> rooms{RoomList::Instance()->LoadById(kRoom)};
  EXPECT_EQ(Manager().GetCompletedCollectionLevelsCount(rooms), 1);
  EXPECT_EQ(Manager().GetCompletableCollectionLevelsCount(rooms), 2);
}

// Chests after a round pay at the level the round began at, even once the card that round filled
// has moved the room on; another room answers with its own current level.
TEST_F(CollectionsTest, ChestsKeepTheLevelTheRoundBeganAt) {
  Start(true);
  constexpr int kOtherRoom = 2;
  EXPECT_EQ(Manager().GetLevelAtLastGameBegin(0), 0);  // no round yet

  Tarnix::Events::EventManager::Broadcast(Events::BingoGameBeginEvent(kRoom));
  CollectAllBut(0);
  EXPECT_EQ(Manager().GetCurrentCollectionLevel(kRoom)->Level(), 2);
  EXPECT_EQ(Manager().GetLevelAtLastGameBegin(kRoom), 1);
  EXPECT_EQ(Manager().GetLevelAtLastGameBegin(kOtherRoom), 1);

  Tarnix::Events::EventManager::Broadcast(Events::BingoGameBeginEvent(kOtherRoom));
  EXPECT_EQ(Manager().GetLevelAtLastGameBegin(kRoom), 2);

  // Once disposed, the manager no longer follows the rounds.
  models.manager->Dispose();
  Tarnix::Events::EventManager::Broadcast(Events::BingoGameBeginEvent(kRoom));
  EXPECT_EQ(Manager().GetLevelAtLastGameBegin(kOtherRoom), 1);
  EXPECT_EQ(Manager().GetLevelAtLastGameBegin(kRoom), 2);
}

// Level 2 has its own reward for the twelfth pattern only; the others are level 1's.
TEST_F(CollectionsTest, ALevelWithoutARewardUsesTheNearestLowerOne) {
  Start(true);
  CollectAllBut(0);
  const int64_t before = Coins();
  for (int copy = 0; copy < 2; ++copy) CollectAllBut(0, 2);
  ASSERT_EQ(completions.size(), 24u);
  EXPECT_EQ(completions.back(), (Completion{2, 111, 12, true}));
  // Level 1 pays 4000 coins over its twelve patterns; level 2 the same, but 3000 for the last.
  EXPECT_EQ(Coins() - before, 4000 - 1500 + 3000);
}

TEST_F(CollectionsTest, ChestsFillTheCardAndTheServerStoresTheSame) {
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Grant(call, kKeys, 30);
    Server::CompletedRound::KeepChests(call, 24);
  });
  Start();
  MysteryChestPayoutMessage collectible;
  collectible.weight = 1;
  collectible.rewardMessage = New<MysteryChestPayoutRewardMessage>();
  collectible.rewardMessage->rewardedCollectibleQuantity = 1;
  MysteryChest::MysteryChestManager chests(24, 0, kRoom,
                                           {New<MysteryChest::MysteryChestPayout>(collectible)},
                                           kKeys, 2, 3, nullptr, nullptr, 1);

  ASSERT_EQ(chests.GetKeysMysteryChestPackage().Quantity(), 24);
  const auto opened = chests.OpenChestPackage(chests.GetKeysMysteryChestPackage());
  EXPECT_EQ(opened.CollectibleRewards.size(), 24u);
  EXPECT_EQ(opened.WinPatternCompletionRewards.size(), 12u);
  EXPECT_TRUE(Manager().IsCollectionComplete(kRoom, 0));
  Flush();

  server.WithPlayer([&](Server::Call& call) {
    EXPECT_EQ(Server::Wallet::Balance(call, kCoins), Coins());
    EXPECT_EQ(Server::Wallet::Balance(call, kKeys), Balance(kKeys));
  });
  const auto stored = server.Stored<UserRoomCollectionListMessage>("UserRoomCollectibles");
  ASSERT_EQ(stored->values.size(), 1u);
  const auto& local = models.owned->Data()->values[0]->collectibleCounts->data;
  EXPECT_EQ(stored->values[0]->collectibleCounts->data.Keys(), local.Keys());
  EXPECT_EQ(stored->values[0]->collectibleCounts->data.Values(), local.Values());

  // A restart reads the same from the server.
  RestartClient();
  EXPECT_TRUE(Manager().IsCollectionComplete(kRoom, 0));
}

TEST_F(CollectionsTest, TheTrackerKeepsOnlyRewardedPatternsAndTheClientsPowerUps) {
  Start();
  // No reward for the first pattern at all.
  auto& rewards = models.patternRewards->Data()->collectionLevelRewards->values;
  std::erase_if(rewards, [](const auto& reward) { return reward->rewardSequenceNumber == 1; });
  models.patternRewards->HandleDataUpdated(models.patternRewards->Data());

  auto tracker = New<CollectionRewardsTracker>();
  Collect({6, 11, 16, 21, 2, 3, 4, 5, 1});
  tracker->Dispose();
  Collect({7, 8, 9, 10});  // column 107, after the opening
  EXPECT_EQ(completions.size(), 3u);

  ASSERT_EQ(tracker->WinPatternCompletionRewards().size(), 1u);
  const auto& record = tracker->WinPatternCompletionRewards()[0];
  EXPECT_EQ(record->WinPattern().WinPatternId(), 106);
  ASSERT_EQ(record->Collectibles().size(), 5u);
  EXPECT_EQ(record->Collectibles()[4]->CollectibleId(), 5);
  EXPECT_EQ(tracker->GetCompletedWinPatternMessages()[0]->tileIndices,
            (std::vector<int>{0, 1, 2, 3, 4}));
  // Currency alone keeps the server's list of power-ups.
  const auto server = tracker->GetCollectionLevelRewardMessages();
  ASSERT_EQ(server.size(), 1u);
  EXPECT_TRUE(server[0]->rewardedPowerUpQuantities.empty());

  // The power-ups that the client granted replace the server's list, in order.
  const auto reward = record->CollectionLevelReward();
  auto drawn = New<CollectionRewardsTracker>();
  const Rewards::RewardList granted{
      New<Rewards::PowerUpReward>(Rewards::PowerUpQuantityList{{7, 2}, {3, 1}}),
      New<Rewards::CashReward>(5), New<Rewards::PowerUpReward>(4, 1)};
  drawn->HandleWinPatternCompleted(kRoom, 1, record->WinPattern(), reward, granted, false);
  drawn->HandleWinPatternCompleted(kRoom, 1, record->WinPattern(), nullptr, granted, false);
  drawn->Dispose();
  const auto messages = drawn->GetCollectionLevelRewardMessages();
  ASSERT_EQ(messages.size(), 1u);
  std::vector<std::pair<int, int>> quantities;
  for (const auto& quantity : messages[0]->rewardedPowerUpQuantities)
    quantities.emplace_back(quantity->powerUpId, quantity->quantity);
  EXPECT_EQ(quantities, (std::vector<std::pair<int, int>>{{7, 2}, {3, 1}, {4, 1}}));
}

TEST_F(CollectionsTest, ChestWeightsFollowTheRoomsCurrentLevel) {
  Start();
  MysteryChestPayoutMessage collectible, coins;
  collectible.weight = 30;
  collectible.rewardMessage = New<MysteryChestPayoutRewardMessage>();
  collectible.rewardMessage->rewardedCollectibleQuantity = 1;
  coins.weight = 16;
  coins.rewardMessage = New<MysteryChestPayoutRewardMessage>();
  coins.rewardMessage->rewardedExperience = 5;
  const MysteryChest::ChestPayouts pool{New<MysteryChest::MysteryChestPayout>(coins),
                                        New<MysteryChest::MysteryChestPayout>(collectible)};

  struct Case {
    OrderedMap<int, int> overrides;
    std::vector<int> weights;  // empty: the given list itself
  };
  for (const Case& each : std::vector<Case>{
           {{{1, 50}, {2, 80}}, {16, 50}}, {{{2, 80}}, {}}, {{{1, 0}}, {}}, {{{1, -4}}, {}}}) {
    CollectibleMysteryChestPayoutPoolModifier modifier(kRoom, each.overrides);
    const auto modified = modifier.ModifyPayoutPoolBeforeSelect(pool);
    if (each.weights.empty()) {
      EXPECT_EQ(modified, pool);
      continue;
    }
    EXPECT_EQ(modified[0], pool[0]);
    EXPECT_EQ(modified[1]->Weight(), each.weights[1]);
    EXPECT_EQ(pool[1]->Weight(), 30);
  }
}

// A round's chests draw by seeds of the deal that won them.

/// A deal of four cards (or `cards`), each of 1 to 25 with a chest that the first five balls daub;
/// the rest of the ball order is turned by `variant`, so that each variant is a deal of its own.
GameDataMessage FourChestDeal(int variant, Ref<MysteryChestPayoutListMessage> pool,
                              Ref<IntToIntDictionaryMessage> weights, int cards = 4) {
  GameDataMessage deal;
  for (int card = 0; card < cards; ++card) {
    auto numbers = New<GameCardMessage>();
    for (int number = 1; number <= 25; ++number) numbers->numbers.push_back(number);
    for (const auto& [id, position] : {std::pair{12, 12}, std::pair{2, 3}}) {
      auto special = New<SpecialTileDistributionMessage>();
      special->specialTileId = id;
      special->positions = {position};
      numbers->specialTileDistributionList.push_back(special);
    }
    deal.cards.push_back(numbers);
  }
  for (int ball = 1; ball <= 75; ++ball) deal.ballTrain.push_back(ball);
  std::rotate(deal.ballTrain.begin() + 5, deal.ballTrain.begin() + 5 + variant % 70,
              deal.ballTrain.end());
  deal.finiteBallCount = 5;
  deal.mysteryChestPayoutList = std::move(pool);
  deal.mysteryChestCollectibleWeightOverrides = std::move(weights);
  return deal;
}

MysteryChest::ChestPayouts PayoutsOf(const MysteryChestPayoutListMessage& pool) {
  MysteryChest::ChestPayouts payouts;
  for (const auto& entry : pool.values)
    payouts.push_back(New<MysteryChest::MysteryChestPayout>(*entry));
  return payouts;
}

// The same deal draws the same entries for its chests, whether they are opened at once or one and
// then three; other deals draw others. Each draw is the pool's: its records are the entries'.
TEST_F(CollectionsTest, AChestsDrawIsSeededByItsDealAndItsNumber) {
  Start();
  Ref<MysteryChestPayoutListMessage> pool;
  server.WithPlayer([&](Server::Call& call) { pool = Server::Chests::MakePayoutPool(call); });
  const MysteryChest::MysteryChestPayoutPool chests(PayoutsOf(*pool));
  const auto draw = [&](int variant, int first, int count) {
    const ChestDraws::RoundChests round{
        .roomId = kRoom,
        .ballTrain = FourChestDeal(variant, nullptr, nullptr).ballTrain,
        .userId = UserInfo::Instance()->Id()};
    std::vector<Ref<MysteryChestPayoutRewardMessage>> records;
    for (const auto& payout : chests.SelectMysteryChestRewards(count, kRoom, {}, round, first))
      records.push_back(payout->Message());
    return records;
  };

  const auto once = draw(0, 0, 4);
  ASSERT_EQ(once.size(), 4u);
  for (const auto& record : once) {
    EXPECT_TRUE(std::ranges::any_of(
        pool->values, [&](const auto& entry) { return entry->rewardMessage == record; }));
  }
  EXPECT_EQ(draw(0, 0, 4), once);
  auto split = draw(0, 0, 1);
  for (const auto& record : draw(0, 1, 3)) split.push_back(record);
  EXPECT_EQ(split, once);
  int others = 0;
  for (int variant = 1; variant <= 5; ++variant) others += draw(variant, 0, 4) != once;
  EXPECT_GE(others, 4);
}

// Rounds' chests opened as the post-game opens them, with a key and then for gems, from the game's
// pool with the collectible's weight for the room's level: the server repeats every draw, the
// collectibles' included, takes them all, and stores what the client shows.
TEST_F(CollectionsTest, TheServerTakesTheChestsAsTheirDrawsPaidThem) {
  constexpr int kGems = 2;
  Testing::RefusalWatch refusals;
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Grant(call, kKeys, 10);
    Server::Wallet::Grant(call, kGems, 200);
  });
  Start();
  Ref<MysteryChestPayoutListMessage> pool;
  Ref<IntToIntDictionaryMessage> weights;
  server.WithPlayer([&](Server::Call& call) {
    pool = Server::Chests::MakePayoutPool(call);
    weights = Server::Collections::MakeCollectibleWeightOverrides(call);
  });
  const int favor = AppConstants::Instance()->FavorPerMysteryChestKey();
  int collected = 0;
  for (int variant = 0; variant < 6; ++variant) {
    SCOPED_TRACE(variant);
    const auto chests = CompleteRoundOf(FourChestDeal(variant, pool, weights));
    const MysteryChest::MysteryChestPackage withKey(
        1, New<Currency::GameCurrencyCost>(kKeys, 1, true));
    const MysteryChest::MysteryChestPackage forGems(
        3, New<Currency::GameCurrencyCost>(kGems, 3 * favor, true));
    for (const auto& package : {withKey, forGems}) {
      ASSERT_TRUE(chests->CanOpenChestPackage(package));
      collected += static_cast<int>(chests->OpenChestPackage(package).CollectibleRewards.size());
    }
    Flush();
  }
  EXPECT_GT(collected, 0) << "no chest drew a collectible";
  server.WithPlayer([&](Server::Call& call) {
    for (const int currency : {kCoins, kGems, 3, kKeys, 5})
      EXPECT_EQ(Server::Wallet::Balance(call, currency), Balance(currency)) << currency;
  });
  const auto stored = server.Stored<UserRoomCollectionListMessage>("UserRoomCollectibles");
  ASSERT_EQ(stored->values.size(), 1u);
  EXPECT_EQ(stored->values[0]->collectibleCounts->data.Values(),
            models.owned->Data()->values[0]->collectibleCounts->data.Values());
}

// The last copy that a card lacks goes to the first chest that draws it: the opening's later
// chests pass the collectible entry over, on the client and in the server's draw alike.
TEST_F(CollectionsTest, OnlyAsManyChestsDrawACollectibleAsTheCardLacks) {
  Testing::RefusalWatch refusals;
  server.WithPlayer([](Server::Call& call) { Server::Wallet::Grant(call, kKeys, 40); });
  Start();
  auto collectible = New<MysteryChestPayoutRewardMessage>();
  collectible->rewardedCollectibleQuantity = 1;
  auto coins = New<MysteryChestPayoutRewardMessage>();
  coins->rewardedCurrencyGroupMessage = New<GameCurrencyAmountGroupMessage>();
  coins->rewardedCurrencyGroupMessage->currencyAmounts.push_back(
      New<GameCurrencyAmountMessage>(kCoins, 100));
  const auto poolOf =
      [](std::vector<std::pair<int, Ref<MysteryChestPayoutRewardMessage>>> entries) {
        auto pool = New<MysteryChestPayoutListMessage>();
        for (auto& [weight, reward] : entries) {
          pool->values.push_back(New<MysteryChestPayoutMessage>());
          pool->values.back()->weight = weight;
          pool->values.back()->rewardMessage = reward;
        }
        return pool;
      };
  // 23 of the card's 24, from chests that hold nothing else.
  for (const int cards : {8, 8, 7}) {
    const auto chests =
        CompleteRoundOf(FourChestDeal(cards, poolOf({{1, collectible}}), nullptr, cards));
    EXPECT_EQ(
        chests->OpenChestPackage(chests->GetKeysMysteryChestPackage()).CollectibleRewards.size(),
        static_cast<size_t>(cards));
    Flush();
  }
  ASSERT_EQ(Manager().GetCollectiblesNotOwnedCount(kRoom, 0), 1);

  const auto chests =
      CompleteRoundOf(FourChestDeal(9, poolOf({{1, coins}, {1000, collectible}}), nullptr));
  const auto opened = chests->OpenChestPackage(chests->GetKeysMysteryChestPackage());
  EXPECT_EQ(opened.CollectibleRewards.size(), 1u);
  EXPECT_EQ(opened.Rewards.size(), 3u);
  Flush();
  EXPECT_TRUE(Manager().IsCollectionComplete(kRoom, 0));
  server.WithPlayer(
      [&](Server::Call& call) { EXPECT_EQ(Server::Wallet::Balance(call, kCoins), Coins()); });
}

/// What a chest's opening tells the quests, in the order it tells it.
class ChestEventListener final : public Events::IEventListener<Events::ExperienceGainedEvent>,
                                 public Events::IEventListener<Events::CollectibleCollectedEvent>,
                                 public Events::IEventListener<Events::ChestOpenedEvent> {
 public:
  void AttachToEvents() override {
    Listen<Events::ExperienceGainedEvent, Events::CollectibleCollectedEvent,
           Events::ChestOpenedEvent>(this);
  }
  void OnEventReceived(const Events::ExperienceGainedEvent& event) override {
    heard.push_back(Format("experience {0} in {1}, from a bingo: {2}", event.ExperienceGained(),
                           event.RoomId(), event.FromBingo()));
  }
  void OnEventReceived(const Events::CollectibleCollectedEvent& event) override {
    heard.push_back(Format("collectible in {0} at level {1}, {2} owned", event.RoomId(),
                           event.Level(), event.NumCollectiblesEarned()));
  }
  void OnEventReceived(const Events::ChestOpenedEvent& event) override {
    heard.push_back(Format("{0} opened in {1}", event.Count(), event.RoomId()));
  }
  std::vector<std::string> heard;
};

TEST_F(CollectionsTest, AnOpeningTellsEachPayoutThenTheChestsOpened) {
  server.WithPlayer([](Server::Call& call) {
    Server::Wallet::Grant(call, kKeys, 30);
    Server::CompletedRound::KeepChests(call, 3);
  });
  Start();
  const auto chestsOf = [](int count, const Ref<MysteryChestPayoutRewardMessage>& reward) {
    MysteryChestPayoutMessage payout;
    payout.weight = 1;
    payout.rewardMessage = reward;
    return New<MysteryChest::MysteryChestManager>(
        count, 0, kRoom, MysteryChest::ChestPayouts{New<MysteryChest::MysteryChestPayout>(payout)},
        kKeys, 2, 3, nullptr, nullptr, 1);
  };
  auto collectible = New<MysteryChestPayoutRewardMessage>();
  collectible->rewardedCollectibleQuantity = 1;
  auto experience = New<MysteryChestPayoutRewardMessage>();
  experience->rewardedExperience = 40;

  const auto listener = New<ChestEventListener>();
  listener->AttachToEvents();
  for (const auto& chests : {chestsOf(2, collectible), chestsOf(1, experience)})
    chests->OpenChestPackage(chests->GetKeysMysteryChestPackage());
  listener->DetachFromEvents();
  // The count owned includes what this opening gave, so that a quest counting the room's
  // collectibles reaches its goal with the chest that brings the last one.
  EXPECT_THAT(listener->heard,
              ::testing::ElementsAre("collectible in 1 at level 1, 2 owned",
                                     "collectible in 1 at level 1, 2 owned", "2 opened in 1",
                                     "experience 40 in 1, from a bingo: False", "1 opened in 1"));
}

}  // namespace
}  // namespace Tarnix::Game::Collectibles
