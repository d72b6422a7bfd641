#include <algorithm>
#include <memory>
#include <optional>

#include "assets/manager/asset_manager.h"
#include "assets/templates/prefab_loader.h"
#include "base/errors.h"
#include "base/format.h"
#include "client/config/app_config.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/graphics/sprite.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "features/collections/collectible_manager.h"
#include "features/economy/chests/collection_rewards_tracker.h"
#include "features/economy/chests/mystery_chest_manager.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/economy/rewards/reward_factory.h"
#include "game/bingo/post_game/post_game_collection.h"
#include "game/bingo/post_game/post_game_reward_items.h"
#include "game/bingo/post_game/post_game_reward_view.h"
#include "game/bingo/post_game/post_game_reward_view_controller.h"
#include "game/bingo/post_game/post_game_state.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/rooms/room_list.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "server/features/collections.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/game_models.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;
using MysteryChest::MysteryChestManager;

constexpr int kCoins = 1;
constexpr int kGems = 2;
constexpr int kKeys = 4;
constexpr char kDialog[] = "post_bingo_reward_dialog";

class PostGameDialogTest : public ViewTest {
 protected:
  PostGameDialogTest() : ViewTest(DrawingEngineOptions()) {}
  explicit PostGameDialogTest(EngineOptions options) : ViewTest(std::move(options)) {}

  void LoadModels(Core::GameContextController& context) override {
    // As the game's start-up does: chests can then hold the game's own kinds of reward.
    Rewards::RewardFactoryManager::SetFactory(
        New<Rewards::AppRewardFactory>(New<Rewards::RewardFactory>()));
    models.Load(context);
  }

  void TearDown() override {
    RunSeconds(1);
    models.CleanUp();
  }

  /// Chests that always hold 100 coins, or one of the room's missing collectibles.
  /// As many as the server counts for the last round.
  Ref<MysteryChestManager> Chests(int count, bool collectibles = false, int64_t coins = 100,
                                  int extras = 0) {
    server.WithPlayer([&](Server::Call& call) { Server::CompletedRound::KeepChests(call, count); });
    auto message = New<MysteryChestPayoutMessage>();
    message->weight = 1;
    message->rewardMessage = New<MysteryChestPayoutRewardMessage>();
    if (collectibles) {
      message->rewardMessage->rewardedCollectibleQuantity = 1;
    } else {
      message->rewardMessage->rewardedCurrencyGroupMessage = New<GameCurrencyAmountGroupMessage>();
      message->rewardMessage->rewardedCurrencyGroupMessage->currencyAmounts = {
          New<GameCurrencyAmountMessage>(kCoins, coins)};
    }
    MysteryChest::ChestPayouts pool = {New<MysteryChest::MysteryChestPayout>(*message)};
    return New<MysteryChestManager>(count, extras, 1, pool, kKeys, kGems, 10, nullptr, nullptr, 1);
  }

  Ref<BingoGameResult> Round(int bingos, int chests, bool collectibles = false) {
    auto result = New<BingoGameResult>();
    result->cardsPlayed = 2;
    result->numberOfDaubs = 14;
    result->numberOfBingos = bingos;
    result->numberOfCardsBingoed = bingos;
    if (bingos > 0) result->bingoWinCalledNumbers = {2};
    // A round's list may hold null rewards and rewards of nothing, which get no item.
    result->rewards = {New<Rewards::CurrencyReward>(kCoins, 250), Rewards::NullReward::Instance(),
                       New<Rewards::ExperienceReward>(40), New<Rewards::CurrencyReward>(kGems, 0)};
    result->mysteryChestManager = Chests(chests, collectibles);
    return result;
  }

  /// In room 1 unless another is given, at the stake (the bet per card or the bet mode) given.
  void Show(const Ref<BingoGameResult>& result, int roomId = 1, int stake = 0,
            bool finiteBalls = false) {
    const auto room = RoomList::Instance()->LoadById(roomId);
    dialog = PostGameStateMachineBehaviour::ShowPostGameRewardViewController(
        result, room, Closure([closed = closed] { ++*closed; }), nullptr, stake, false, {},
        finiteBalls);
    player.WaitFor(kDialog);
  }

  /// How far the middle of the first box's words lies from the box's own middle, in screen pixels.
  float BingoCalledCaptionOffCentre() {
    const auto box = Sight::OwnArea(*player.Find("Results/BingoCalled"));
    const auto caption = Sight::OwnArea(*player.Find("BingoCalled/Caption"));
    return caption->Center().y - box->Center().y;
  }

  std::vector<std::string> Amounts() {
    std::vector<std::string> amounts;
    for (const auto& item : dialog->RewardItemControllers())
      amounts.push_back(item->RewardString());
    return amounts;
  }

  /// Opens every chest still locked through the keys' offer, waits for the first reward to read
  /// `landed`, and closes the screen; the keys and coins are then those given.
  void OpenTheRestWithKeysAndClose(const std::string& landed, int64_t keys, int64_t coins) {
    player.Tap("KeyOffer/Open");
    player.WaitUntil("the chests' coins to land", [&] { return Amounts()[0] == landed; });
    EXPECT_EQ(dialog->NumberOfUnopenedChests(), 0);
    EXPECT_EQ(Balance(kKeys), keys);
    EXPECT_EQ(Balance(kCoins), coins);
    player.WaitFor("Buttons/Continue");
    player.Tap("Buttons/Continue");
    player.WaitUntilGone(kDialog);
  }

  /// Room 1's round won, its chest opened with the keys offered, up to the collectible it held.
  void ToTheChestsCollectible() {
    Show(Round(1, 1, true));
    player.WaitUntil("the rewards to land", [&] { return Amounts()[0] == "+250"; });
    player.Tap("Buttons/Continue");
    player.Tap("KeyOffer/Open");
    player.WaitFor("Chests/Collectibles/post_game_collection_reward_view");
    player.Wait(1.2);
  }

  /// The same, on to the collection card's bingo.
  void ToTheCollectionCardsBingo() {
    ToTheChestsCollectible();
    player.Tap("Buttons/Continue");
    player.WaitFor("Side/Bingo");
    player.Wait(0.6);
  }

  /// The whole card of room 1 but its first collectible.
  void OwnAllButTheFirstCollectible() {
    server.WithPlayer([](Server::Call& call) {
      // The last round's deal, which says what the room's patterns pay.
      call.Edit(Server::kBingoGameData).collectionLevelRewards =
          Server::Collections::MakeLevelRewards(call, 1);
    });
    // The whole card but its first collectible, so that the chest can only hold that one.
    server.EditStored<UserRoomCollectionListMessage>("UserRoomCollectibles", [](auto& list) {
      auto room = New<UserRoomCollectionMessage>();
      room->roomId = 1;
      room->currentLevel = 1;
      room->collectibleCounts = New<IntToIntDictionaryMessage>();
      for (int id = 2; id <= 25; ++id) {
        room->ownedCollectionMask |= 1 << (id - 1);
        room->collectibleCounts->data[id] = 1;
      }
      list.values = {room};
    });
  }

  static int64_t Balance(int currencyId) {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()
        ->GetUserCurrency(currencyId)
        ->Amount();
  }

  GameModels models;
  Ref<PostGameRewardViewController> dialog;
  std::shared_ptr<int> closed = std::make_shared<int>(0);
};

TEST_F(PostGameDialogTest, RewardsFlyInFromTheBingoChestAndTheChestsPayWhatTheyHeld) {
  StartViews("round_views");
  const int64_t keys = Balance(kKeys);
  const int64_t coins = Balance(kCoins);
  Show(Round(1, 2));
  player.Wait(0.3);
  EXPECT_EQ(Amounts(), (std::vector<std::string>{"+0", "+0"}));
  player.Screenshot("post_game_rewards_flying");

  player.WaitUntil("the rewards to land", [&] { return Amounts()[1] == "+40"; });
  EXPECT_EQ(Amounts()[0], "+250");
  player.WaitFor("Buttons/Continue");
  player.Wait(0.4);
  EXPECT_TRUE(player.Sees("Chests/Earned")) << "the chests wait in view";
  EXPECT_TRUE(player.SeesNo("KeyOffer/Open"));
  EXPECT_TRUE(player.SeesNo("NoChests"));
  player.Screenshot("post_game_results");
  // The bingo chest and its few rewards stand about the middle, leaving neither half empty.
  const auto panel = Sight::OwnArea(*player.Find(std::string(kDialog) + "/Panel"));
  const auto chest = Sight::OwnArea(*player.Find("Body/BingoChest"));
  ASSERT_TRUE(panel && chest);
  float right = chest->XMax();
  std::optional<float> firstReward;
  for (const auto& reward : player.Find("Rewards")->CopyOfChildren()) {
    const auto area = reward->IsActiveInHierarchy() ? Sight::OwnArea(*reward) : std::nullopt;
    if (!area) continue;
    right = std::max(right, area->XMax());
    if (!firstReward) firstReward = area->x;
  }
  ASSERT_TRUE(firstReward);
  EXPECT_GE(*firstReward - chest->XMax(), 0.f) << "the chest stands left of its rewards";
  EXPECT_LT(*firstReward - chest->XMax(), 40.f) << "and right beside them";
  EXPECT_NEAR((chest->x + right) / 2, panel->Center().x, panel->width * 0.1f)
      << "the chest and its rewards, from " << chest->x << " to " << right;

  player.Tap("Buttons/Continue");
  player.WaitFor("KeyOffer/Open");
  player.Wait(0.4);
  EXPECT_EQ(player.Read("Chests/Earned"), "x2");
  EXPECT_EQ(player.Read("KeyOffer/Cost"), "2 keys");
  player.Screenshot("post_game_chests");

  player.Tap("KeyOffer/Open");
  player.WaitUntil("the chests' coins to land", [&] { return Amounts()[0] == "+450"; });
  EXPECT_EQ(Balance(kKeys), keys - 2);
  EXPECT_EQ(Balance(kCoins), coins + 200);  // the round's own rewards are the state's to grant
  player.Wait(0.8);
  player.Screenshot("post_game_chests_opened");

  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
  EXPECT_EQ(*closed, 1);

  Flush();
  int64_t serverCoins = 0;
  server.WithPlayer(
      [&](Server::Call& call) { serverCoins = Server::Wallet::Balance(call, kCoins); });
  EXPECT_EQ(serverCoins, Balance(kCoins));
}

TEST_F(PostGameDialogTest, EightRewardsShareTheRowInsideThePanel) {
  StartViews("round_views");
  const auto round = Round(1, 0);
  round->rewards = {New<Rewards::CurrencyReward>(kCoins, 250), New<Rewards::ExperienceReward>(40),
                    New<Rewards::CurrencyReward>(kGems, 3),    New<Rewards::CurrencyReward>(3, 16),
                    New<Rewards::CurrencyReward>(kKeys, 1),    New<Rewards::RandomPowerUpReward>(2),
                    New<Rewards::DailyBonusReward>(1),         New<Rewards::CashReward>(5)};
  Show(round);
  player.WaitFor("Buttons/Continue");
  player.Wait(0.4);
  player.Screenshot("post_game_eight_rewards");

  const auto panel = Sight::OwnArea(*player.Find(std::string(kDialog) + "/Panel"));
  ASSERT_TRUE(panel);
  std::vector<Ref<SceneObject>> items = player.Find("Rewards")->CopyOfChildren();
  std::erase_if(items, [](const Ref<SceneObject>& item) { return !item->IsActiveInHierarchy(); });
  ASSERT_EQ(items.size(), 8u);
  std::optional<Rect> previous;
  for (const auto& item : items) {
    const auto area = Sight::OwnArea(*item);
    ASSERT_TRUE(area);
    EXPECT_GE(area->x, panel->x);
    EXPECT_LE(area->x + area->width, panel->x + panel->width) << "a reward runs past the panel";
    // Narrower, but still wide enough for its picture, and beside the one before it.
    EXPECT_GE(area->width, 90);
    if (previous) EXPECT_GE(area->x, previous->x + previous->width - 0.5f);
    previous = area;
    // Every reward shows a picture, the bigger daily bonus too, which has none of its own.
    const auto icon = item->FindChild("Icon");
    ASSERT_TRUE(icon);
    const auto image = icon->GetComponent<Image>();
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->ShownSprite()) << "a reward without a picture shows a blank square";
  }

  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
}

// The "+amount" that rises from a reward as its flight lands stays over that reward, clear of the
// results above the row, and goes soon: it stands on the reward's picture, which it would otherwise
// hide for a second.
TEST_F(PostGameDialogTest, ARewardsFlyUpStaysClearOfTheResultsAboveAndGoesSoon) {
  StartViews("round_views");
  Show(Round(1, 0));
  std::vector<Rect> results;
  player.WaitFor("Results/Daubs");
  for (const char* stat : {"BingoCalled", "Daubs", "Bingos", "CardsBingoed"}) {
    const auto area = Sight::OwnArea(*player.Find(Format("Results/{0}", stat)));
    ASSERT_TRUE(area) << stat;
    results.push_back(*area);
  }
  int seen = 0;
  float first = 0;
  player.WaitUntil(
      "the fly-ups to rise and go",
      [&] {
        for (const auto& text : Sight::Named("floating_text/Body/Text")) {
          const auto area = Sight::OwnArea(*text);
          if (!area) continue;
          if (seen++ == 0) first = Time::Now();
          for (const Rect& result : results) EXPECT_FALSE(area->Overlaps(result));
        }
        return seen > 0 && Sight::Named("floating_text/Body/Text").empty();
      },
      10);
  // Two rewards land a moment apart, and each fly-up is gone within 0.8 seconds.
  EXPECT_LT(Time::Now() - first, 1.0f) << "the fly-ups linger over the rewards";
  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
}

TEST_F(PostGameDialogTest, AChestThatPaysNothingAddsNoItem) {
  StartViews("round_views");
  const auto round = Round(0, 1);
  round->rewards.erase(round->rewards.begin());  // no coins of the round's own to merge with
  round->mysteryChestManager = Chests(1, false, 0);
  Show(round);
  player.Tap("Buttons/Continue");
  player.WaitFor("KeyOffer/Open");
  player.Tap("KeyOffer/Open");
  player.Wait(2);
  EXPECT_EQ(Amounts(), (std::vector<std::string>{"+40"}));

  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
}

// A reward whose item's template fails to load is left out of the row: nothing bare stands there,
// the other rewards show, and the screen still closes.
TEST_F(PostGameDialogTest, ARewardItemThatCannotLoadLeavesNothingBareInTheRow) {
  StartViews("round_views");
  Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"),
                                    PostGameRewardItemViewController::kDefaultPrefabName,
                                    PostGameRewardItemViewController::kMaxPoolCount, "");
  Show(Round(0, 0));
  player.Wait(1);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  player.Screenshot("post_game_reward_item_failed");
  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
}

// An item still loading when its row lets it go never stands in the row.
TEST_F(PostGameDialogTest, ARewardItemThatArrivesAfterItsRowLetItGoIsNotShown) {
  StartViews();
  // Built-in templates come a frame later through the asset manager when the server says so.
  Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<Core::AssetManager>()->InitializeBeforeLogin();
  ASSERT_TRUE(RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
  EditSharedConstants().useAsyncLoading = true;
  const Ref<SceneObject> row = SceneObject::Create("Row");
  const auto item = New<PostGameRewardItemViewController>(row);
  item->Present();
  ASSERT_FALSE(item->HasView()) << "the item is still on its way";
  item->Dismiss();
  player.Wait(0.5);
  EXPECT_EQ(row->ChildCount(), 0);
  EXPECT_FALSE(item->HasView());
}

// An amount of coins or keys shows a pile of them; any other picture is its own. A landing on an
// item that its row lets go within the scaling's delay grows nothing: the view has gone back to
// its pool, for another row to take.
TEST_F(PostGameDialogTest, AnItemShowsAPileOfCoinsOrKeysAndGrowsOnlyWhileItHasItsView) {
  StartViews("round_views");
  const auto item = New<PostGameRewardItemViewController>(SceneObject::Create("Row"));
  struct Case {
    Ref<Rewards::IReward> reward;
    std::string picture;
  };
  const Case cases[] = {
      {New<Rewards::CurrencyReward>(kCoins, 5), "icon_coins.png"},
      {New<Rewards::CurrencyReward>(kKeys, 2), "icon_keys.png"},
      {New<Rewards::ExperienceReward>(40), New<Rewards::ExperienceReward>(40)->DisplaySpriteName()},
  };
  for (const Case& each : cases) {
    item->SetRewardItem(each.reward);
    EXPECT_EQ(item->ForegroundImageName(), each.picture) << each.reward->DisplaySpriteName();
  }
  EXPECT_NE(cases[2].picture, "icon_coins.png");

  item->Present();
  ASSERT_TRUE(RunUntil([&] { return item->HasView(); }));
  const Ref<Animator> animator = item->ViewTransform()->GetComponent<Animator>();
  ASSERT_TRUE(animator);
  // Two landings: the second's wait takes the first's place, which still runs out.
  item->AnimateScalingWithDelay(7);
  item->AnimateScalingWithDelay(3);
  item->Dismiss();
  player.Wait(0.5);
  EXPECT_EQ(animator->GetInteger("AnimateAmount"), 0) << "a view let go grew";
}

// An item let go and shown again within the scaling's delay, as a collection does with a row that
// scrolls out and back, takes no growth from the landing before it went: the wait that its
// letting go stopped still calls back, and once grew the view it has now.
TEST_F(PostGameDialogTest, AnItemShownAgainSoonAfterItWasLetGoDoesNotGrowForTheLandingBefore) {
  StartViews("round_views");
  const auto item = New<PostGameRewardItemViewController>(SceneObject::Create("Row"));
  item->SetRewardItem(New<Rewards::CurrencyReward>(kCoins, 5));
  // Two landings in one delay keep two waits, the earlier one no longer the item's to stop.
  for (const int landings : {1, 2}) {
    SCOPED_TRACE(landings);
    item->Present();
    ASSERT_TRUE(RunUntil([&] { return item->HasView(); }));
    for (int landing = 0; landing < landings; ++landing) item->AnimateScalingWithDelay(7);
    item->Dismiss();
    item->Present();
    ASSERT_TRUE(RunUntil([&] { return item->HasView(); }));
    const Ref<Animator> animator = item->ViewTransform()->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    player.Wait(0.5);
    EXPECT_NE(animator->GetInteger("AnimateAmount"), 7) << "the stopped landing grew the new view";
    item->Dismiss();
  }
}

// An item let go while it grows under a landing goes back to its pool at its own size: the next
// round's item taken from the pool shows its picture and amount as the template has them.
TEST_F(PostGameDialogTest, AnItemLetGoWhileItGrowsComesBackFromItsPoolAtItsOwnSize) {
  StartViews("round_views");
  const Ref<SceneObject> row = SceneObject::Create("Row");
  const auto first = New<PostGameRewardItemViewController>(row);
  first->SetRewardItem(New<Rewards::CurrencyReward>(kCoins, 5));
  first->Present();
  ASSERT_TRUE(RunUntil([&] { return first->HasView(); }));
  const Ref<SceneObject> view = first->ViewTransform();
  const Ref<SceneObject> icon = view->FindChild("Icon");
  const Ref<SceneObject> amount = view->FindChild("Amount");
  ASSERT_TRUE(icon && amount);
  const Vector3 iconSize = icon->LocalScale();
  const Vector3 amountSize = amount->LocalScale();

  first->AnimateScalingWithDelay(5);
  ASSERT_TRUE(RunUntil([&] { return icon->LocalScale().x > iconSize.x * 1.1f; }))
      << "the item never grew";
  first->Dismiss();

  const auto next = New<PostGameRewardItemViewController>(row);
  next->SetRewardItem(New<Rewards::CurrencyReward>(kCoins, 9));
  next->Present();
  ASSERT_TRUE(RunUntil([&] { return next->HasView(); }));
  ASSERT_EQ(next->ViewTransform(), view) << "the pool gave another view";
  RunFrames(3);
  EXPECT_EQ(icon->LocalScale(), iconSize);
  EXPECT_EQ(amount->LocalScale(), amountSize);
  next->Dismiss();
}

// The item and the flight are kept for their next user: one that names no picture shows none of
// the last one's.
TEST_F(PostGameDialogTest, AKeptItemOrFlightThatNamesNoPictureShowsNoneOfTheLastOnes) {
  StartViews("round_views");
  const Ref<SceneObject> row = SceneObject::Create("Row");
  const auto present = [&](Ref<Rewards::IReward> reward) {
    const auto item = New<PostGameRewardItemViewController>(row);
    item->SetRewardItem(std::move(reward));
    item->Present();
    EXPECT_TRUE(RunUntil([&] { return item->HasView(); }));
    return item;
  };
  const auto pictureOf = [](const Ref<SceneObject>& view) {
    return view->FindChild("Icon")->GetComponent<Image>();
  };
  const auto coins = present(New<Rewards::CurrencyReward>(kCoins, 5));
  const Ref<SceneObject> view = coins->ViewTransform();
  ASSERT_TRUE(RunUntil([&] { return pictureOf(view)->IsEnabled(); }, 5));
  ASSERT_TRUE(pictureOf(view)->GetSprite());
  coins->Dismiss();
  const auto none = present(nullptr);
  ASSERT_EQ(none->ViewTransform(), view) << "the pooled view";
  player.Wait(0.2);
  EXPECT_FALSE(pictureOf(view)->IsEnabled() && pictureOf(view)->GetSprite())
      << "the last reward's picture";
  none->Dismiss();

  // So too a collectible's.
  const auto collectible = [&](std::string picture) {
    const auto item = New<PostGameCollectibleItemViewController>(row);
    item->Configure({.collectibleImage = std::move(picture)});
    item->Present();
    EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(item->ViewTransform()); }));
    return item;
  };
  const auto found = collectible("icon_coins.png");
  const Ref<SceneObject> slot = found->ViewTransform();
  ASSERT_TRUE(RunUntil([&] { return pictureOf(slot)->IsEnabled(); }, 5));
  found->Dismiss();
  const auto bare = collectible("");
  ASSERT_EQ(bare->ViewTransform(), slot) << "the pooled view";
  player.Wait(0.2);
  EXPECT_FALSE(pictureOf(slot)->IsEnabled() && pictureOf(slot)->GetSprite())
      << "the last collectible's picture";
  bare->Dismiss();

  Show(Round(0, 0));
  player.WaitFor("Buttons/Continue");
  const auto fly = [&](const std::string& picture) {
    const auto landed = std::make_shared<bool>(false);
    PostGameAnimatingRewardItemViewController::Present(
        New<PostGameAnimatingRewardItemViewController>(
            player.Find("Results/BingoCalled"), player.Find("Buttons/Continue"), picture, 1,
            nullptr, Closure([landed] { *landed = true; }), nullptr));
    return landed;
  };
  const Ref<SceneObject> flight = [&] {
    const auto landed = fly("icon_coins.png");
    player.WaitFor(PostGameAnimatingRewardItemViewController::kPrefabName);
    const Ref<SceneObject> shown =
        player.Find(PostGameAnimatingRewardItemViewController::kPrefabName);
    player.WaitUntil("the coins to land", [&] { return *landed; }, 5);
    return shown;
  }();
  const Ref<Image> flown = flight->FindChild("Hop/Icon")->GetComponent<Image>();
  ASSERT_TRUE(flown->GetSprite());
  player.Wait(0.3);
  const auto landed = fly("");
  player.Wait(0.2);
  ASSERT_FALSE(*landed) << "still on its way";
  EXPECT_EQ(player.Find(PostGameAnimatingRewardItemViewController::kPrefabName), flight)
      << "the reused view";
  EXPECT_FALSE(flown->IsEnabled() && flown->GetSprite()) << "the last flight's picture";
  player.WaitUntil("the flight to land", [&] { return *landed; }, 5);
  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
}

// A flight whose start or target is gone used to show its picture where the last flight had left
// it, for good, and never report that it had landed.
TEST_F(PostGameDialogTest, AFlightWithNowhereToGoClosesAtOnceAndStillReportsItsLanding) {
  StartViews("round_views");
  Show(Round(0, 0));
  player.WaitFor("Buttons/Continue");
  const Ref<SceneObject> target = player.Find("Buttons/Continue");
  ASSERT_TRUE(target);

  struct Flown {
    int landed = 0;
    int amount = 0;
  };
  const auto flown = std::make_shared<Flown>();
  const auto fly = [&](Ref<SceneObject> start, Ref<SceneObject> to) {
    PostGameAnimatingRewardItemViewController::Present(
        New<PostGameAnimatingRewardItemViewController>(
            std::move(start), std::move(to), "icon_coins.png", 7, nullptr,
            Closure([flown] { ++flown->landed; }),
            Closure([flown](int amount) { flown->amount += amount; })));
  };
  for (const auto& [start, to] : std::vector<std::pair<Ref<SceneObject>, Ref<SceneObject>>>{
           {nullptr, target}, {target, nullptr}}) {
    *flown = {};
    fly(start, to);
    player.Wait(0.5);
    EXPECT_EQ(flown->landed, 1);
    EXPECT_EQ(flown->amount, 7);
    EXPECT_TRUE(player.SeesNo(PostGameAnimatingRewardItemViewController::kPrefabName));
  }

  // One with both ends flies, and lands the same way.
  *flown = {};
  fly(player.Find("Results/BingoCalled"), target);
  player.WaitUntil("the flight to land", [&] { return flown->landed == 1; }, 5);
  EXPECT_EQ(flown->amount, 7);

  // One whose picture's template comes bare has nothing to fly, and lands at once as well.
  *flown = {};
  ExpectLoggedError("could not be created");
  UI::ViewManagerExtensions::ClearReusableViewPool(UI::ViewManagerRegistry::MainViewManager());
  Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"),
                                    PostGameAnimatingRewardItemViewController::kPrefabName, 1, "");
  fly(player.Find("Results/BingoCalled"), target);
  player.WaitUntil("the flight without a picture to land", [&] { return flown->landed == 1; }, 5);
  EXPECT_EQ(flown->amount, 7);

  // So does one whose template comes with its view but not its picture, which goes, and says so,
  // rather than wait in the pool to be handed to the next flight as bare as it came.
  *flown = {};
  const std::string name = PostGameAnimatingRewardItemViewController::kPrefabName;
  const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
  fly(player.Find("Results/BingoCalled"), target);
  player.WaitUntil("the flight with a bare picture to land", [&] { return flown->landed == 1; }, 5);
  player.Wait(0.2);
  EXPECT_FALSE(bare) << "the bare picture waits in its pool";

  // A report that throws leaves the landing still told, with nowhere to go and after a flight.
  AllowLoggedError("gone wrong");
  for (const Ref<SceneObject>& start : {Ref<SceneObject>(), player.Find("Results/BingoCalled")}) {
    *flown = {};
    PostGameAnimatingRewardItemViewController::Present(
        New<PostGameAnimatingRewardItemViewController>(
            start, target, "icon_coins.png", 7,
            Closure([] { throw InvalidOperationError("a show gone wrong"); }),
            Closure([flown] { ++flown->landed; }),
            Closure([](int) { throw InvalidOperationError("an amount gone wrong"); })));
    player.WaitUntil("the flight to land", [&] { return flown->landed == 1; }, 5);
  }
  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
}

TEST_F(PostGameDialogTest, ARoundWithoutChestsSaysHowToWinThem) {
  StartViews("round_views");
  Show(Round(0, 0));
  player.WaitFor("Buttons/Continue");
  player.Wait(0.4);
  EXPECT_TRUE(player.Sees("NoChests"));
  EXPECT_EQ(player.Read("NoChests"), "Daub the gift squares to win mystery chests!");
  EXPECT_TRUE(player.SeesNo("Chests/Earned"));

  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
  EXPECT_EQ(*closed, 1);
}

// Two cards won six patterns between them: each box's words say what its figure counts, in a
// room of endless balls, Lantern Festival's few balls and Velvet Skyline's raised stakes alike.
TEST_F(PostGameDialogTest, EachResultSaysWhatItCounts) {
  StartViews("round_views");
  struct Case {
    int room;
    int stake;
    const char* firstBox;
    const char* firstCaption;
    const char* fourthBox;
    const char* fourthCaption;
  };
  for (const Case& room : {
           Case{1, 0, "3", "First bingo's place", "2", "Winning cards"},
           Case{4, 0, "31", "Balls to first bingo", "2", "Winning cards"},
           Case{6, 2, "3", "First bingo's place", "6", "All patterns won"},
       }) {
    SCOPED_TRACE(Format("room {0}", room.room));
    const Ref<BingoGameResult> result = Round(6, 0);
    result->numberOfCardsBingoed = 2;
    result->bingoWinCalledNumbers = {3, 5};
    result->bingoBallsCalledCounts = {31, 40};
    Show(result, room.room, room.stake, room.room == 4);
    player.Wait(0.5);
    player.Screenshot(Format("post_game_results_room_{0}", room.room));
    EXPECT_EQ(player.Read("BingoCalled/Figure"), room.firstBox);
    EXPECT_EQ(player.Read("BingoCalled/Caption"), room.firstCaption);
    EXPECT_EQ(player.Read("Bingos/Figure"), "6");
    EXPECT_EQ(player.Read("Bingos/Caption"), "Patterns won");
    EXPECT_EQ(player.Read("CardsBingoed/Figure"), room.fourthBox);
    EXPECT_EQ(player.Read("CardsBingoed/Caption"), room.fourthCaption);
    for (const char* box : {"BingoCalled", "Bingos", "CardsBingoed"}) {
      const auto& layout =
          player.Find(Format("{0}/Caption", box))->GetComponent<SdfText>()->GetLayout();
      EXPECT_TRUE(layout.fits) << box << "'s words fit their box";
    }
    player.WaitFor("Buttons/Continue");
    player.Tap("Buttons/Continue");
    player.WaitUntilGone(kDialog, 10);
  }
}

// Sugar Lane bets tickets on each card, from 5 up: a round without bingo at that lowest bet raised
// nothing, so only a higher bet's results say the raised stake is spent.
TEST_F(PostGameDialogTest, OnlyARaisedStakeWithoutBingoIsSaidToBeSpent) {
  StartViews("round_views");
  for (const auto& [stake, spent] : {std::pair{5, false}, std::pair{10, true}}) {
    SCOPED_TRACE(Format("a bet of {0}", stake));
    Show(Round(0, 0), 3, stake);
    player.WaitFor("Buttons/Continue");
    player.Wait(0.5);
    player.Screenshot(Format("post_game_no_bingo_at_a_bet_of_{0}", stake));
    EXPECT_TRUE(player.Sees("Panel/Body/Special/Header")) << "either way, the stakes' layout";
    EXPECT_EQ(player.Sees("Panel/Body/Word/StakeLost"), spent);
    if (spent) {
      // The picker may start above the lowest bet, so the player may never have raised it.
      EXPECT_EQ(player.Read("Panel/Body/Word/StakeLost"), "Your stake for this round is spent.");
      EXPECT_TRUE(player.Sees("Panel/Body/Word/Character")) << "the host says it";
    }
    // With no chest won, one tap closes the results, where the first only swapped the stakes'
    // word for the hint on winning chests.
    player.Tap("Buttons/Continue");
    player.WaitUntilGone(kDialog, 2);
  }
}

// The stakes' head names the round's own stakes, and where the server's table has no words for
// them, the template's: never those of the round before, in the same view.
TEST_F(PostGameDialogTest, AStakesHeadWithoutWordsOfItsOwnShowsTheTemplatesNotTheLastRounds) {
  StartViews("round_views");
  const auto read = [&] {
    player.WaitFor("Buttons/Continue");
    player.Wait(0.5);
    return std::pair{player.Read("Panel/Body/Special/Header"),
                     player.Read("Panel/Body/Special/Banner/Text")};
  };
  const auto close = [&] {
    player.Tap("Buttons/Continue");
    player.WaitUntilGone(kDialog, 2);
  };
  Show(Round(0, 0), 3, 5);
  const auto [templateHeader, templateBanner] = std::pair{"High Roller", "Big bet, big win"};
  const auto ticketStakes = read();
  EXPECT_NE(ticketStakes.first, templateHeader);
  EXPECT_NE(ticketStakes.second, templateBanner);
  close();

  for (const char* key : {"ENERGY_BET:REWARD:HEADER", "ENERGY_BET:REWARD:BANNER"})
    Core::AppStrings::Instance()->Data()->data.Remove(key);
  Show(Round(0, 0), 3, 5);
  const auto withoutWords = read();
  player.Screenshot("post_game_stakes_without_words");
  EXPECT_EQ(withoutWords.first, templateHeader);
  EXPECT_EQ(withoutWords.second, templateBanner);
  close();
}

// A round with a chest's letter, a puzzle piece and a power-up beside its currencies pays seven.
TEST_F(PostGameDialogTest, SevenRewardsStayInsideThePanel) {
  StartViews("round_views");
  const Ref<BingoGameResult> result = Round(1, 0);
  result->rewards = {New<Rewards::CurrencyReward>(kCoins, 1307),
                     New<Rewards::ExperienceReward>(276)};
  for (const int currency : {kGems, 3, kKeys, 5, 10}) {
    result->rewards.push_back(New<Rewards::CurrencyReward>(currency, 12));
  }
  Show(result);
  player.WaitFor("Buttons/Continue");
  player.Wait(1.5);
  player.Screenshot("post_game_seven_rewards");
  const auto panel = Sight::OwnArea(*player.Find(Format("{0}/Panel", kDialog)));
  const Ref<SceneObject> row = player.Find("Panel/Body/Rewards");
  ASSERT_TRUE(panel && row);
  ASSERT_EQ(row->Children().size(), 7u);
  for (SceneObject* item : row->Children()) {
    const auto area = Sight::OwnArea(*item);
    ASSERT_TRUE(area);
    EXPECT_GE(area->x, panel->x) << item->Name();
    EXPECT_LE(area->x + area->width, panel->x + panel->width) << item->Name() << " runs past";
  }
  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
}

TEST_F(PostGameDialogTest, ARoundWithoutBingosShowsItsRewardsWholeAndWithoutKeysOffersGems) {
  StartViews("round_views");
  Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(
      Currency::GameCurrencyCost(kKeys, Balance(kKeys), true));
  Show(Round(0, 1));
  player.Wait(0.2);
  EXPECT_EQ(Amounts(), (std::vector<std::string>{"+250", "+40"}));
  EXPECT_EQ(player.Read("BingoCalled/Caption"), "No bingo this time");
  // Without a figure its words fill the first box rather than hang under an empty space.
  EXPECT_TRUE(player.SeesNo("BingoCalled/Figure"));
  EXPECT_NEAR(BingoCalledCaptionOffCentre(), 0, 2);
  const auto& alone = player.Find("BingoCalled/Caption")->GetComponent<SdfText>()->GetLayout();
  EXPECT_EQ(alone.lineCount, 1);
  EXPECT_TRUE(alone.fits);

  player.Tap("Buttons/Continue");
  player.WaitFor("GemOffer/Open");
  EXPECT_EQ(dialog->KeysToSpendToUnlock(), "1 key");
  EXPECT_EQ(player.Read("GemOffer/Open/Label"), "10 Gems");
  EXPECT_TRUE(player.SeesNo("KeyOffer/Open"));
  player.Wait(0.4);
  player.Screenshot("post_game_no_keys");

  player.Tap("Buttons/Skip");
  player.WaitUntilGone(kDialog);
  EXPECT_EQ(*closed, 1);
  EXPECT_EQ(dialog->NumberOfUnopenedChests(), 1);

  // The next round's results, in the same view, have their figure over the words again.
  Show(Round(1, 0));
  player.Wait(0.2);
  EXPECT_EQ(player.Read("BingoCalled/Figure"), "2");
  EXPECT_LT(BingoCalledCaptionOffCentre(), -10) << "the words sit under the figure";
  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
}

// The extra chests' badge shrinks away as they join the others, while the results say they are
// earned, and the count stays whole past Continue; the next round's badge, in the same view, shows
// again rather than stand where the last one ended.
TEST_F(PostGameDialogTest, EachRoundsExtraChestsBadgeShowsInTheReusedView) {
  StartViews("round_views");
  Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(
      Currency::GameCurrencyCost(kKeys, Balance(kKeys), true));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(Format("round {0}", round));
    BingoGameStats::CurrentInstance().ExtraChestsCount = 1;
    const auto result = Round(0, 2);
    result->mysteryChestManager = Chests(2, false, 100, 1);
    Show(result);
    player.WaitFor("Chests/Won");
    player.WaitFor("Chests/Extra/Amount");
    EXPECT_EQ(player.Read("Chests/Extra/Amount"), "+1");
    EXPECT_EQ(player.Read("Chests/Earned"), "x1") << "before the extra chest joins";
    if (round == 2) player.Screenshot("post_game_extra_chest_in_the_next_round");
    player.WaitUntil("the extra chest to join the others",
                     [&] { return player.SeesNo("Chests/Extra/Amount"); });
    EXPECT_EQ(player.Read("Chests/Earned"), "x2");
    EXPECT_TRUE(player.Sees("Chests/Won")) << "joined while the results stand";
    if (round == 1) player.Screenshot("post_game_extra_chest_joined");
    player.Tap("Buttons/Continue");
    player.WaitFor("Buttons/Skip");
    player.Wait(0.8);
    EXPECT_EQ(player.Read("Chests/Earned"), "x2");
    EXPECT_TRUE(player.SeesNo("Chests/Extra/Amount")) << "it joins once";
    player.Tap("Buttons/Skip");
    player.WaitUntilGone(kDialog);
  }
  BingoGameStats::CurrentInstance().ExtraChestsCount = 0;
}

// Keys that come while the gems are offered (a video, the keys store): the gems open the chests
// that the keys don't cover, and then the keys are offered for the rest.
// The gems' offer has "More keys", whose store sells keys: once bought, they open the chests.
TEST_F(PostGameDialogTest, KeysBoughtWhileTheGemsAreOfferedAreOfferedForTheChests) {
  StartViews("round_views");
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  currencies->SpendAllCurrency(Currency::GameCurrencyCost(kKeys, Balance(kKeys), true));
  const int64_t coins = Balance(kCoins);
  Show(Round(0, 2));
  player.Tap("Buttons/Continue");
  player.WaitFor("GemOffer/Open");

  player.Tap("GemOffer/MoreKeys");
  player.WaitFor("keys_store_dialog");
  // As the store pays a pack of five.
  currencies->GainCurrency(Currency::GameCurrencyAmount(kKeys, 5));
  player.Tap("keys_store_dialog/Panel/Close");
  player.WaitUntilGone("keys_store_dialog");
  player.WaitUntil("the keys' offer", [&] { return player.CanTap("KeyOffer/Open"); }, 5);
  EXPECT_TRUE(player.SeesNo("GemOffer/Open"));
  EXPECT_EQ(player.Read("KeyOffer/Cost"), "2 keys");
  player.Wait(0.4);
  player.Screenshot("post_game_keys_bought");

  OpenTheRestWithKeysAndClose("+450", 3, coins + 200);
}

TEST_F(PostGameDialogTest, KeysGainedWhileTheGemsAreOfferedTurnTheOfferToTheKeys) {
  StartViews("round_views");
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  currencies->SpendAllCurrency(Currency::GameCurrencyCost(kKeys, Balance(kKeys), true));
  currencies->GainCurrency(Currency::GameCurrencyAmount(kGems, 100));
  const int64_t coins = Balance(kCoins);
  const int64_t gems = Balance(kGems);
  Show(Round(0, 3));
  player.Tap("Buttons/Continue");
  player.WaitFor("GemOffer/Open");
  EXPECT_EQ(player.Read("GemOffer/Open/Label"), "30 Gems");

  // As a video's keys come: the offer is read again at once, and no gems are asked for.
  currencies->GainCurrency(Currency::GameCurrencyAmount(kKeys, 3));
  player.WaitUntil("the keys' offer", [&] { return player.CanTap("KeyOffer/Open"); }, 5);
  EXPECT_FALSE(player.CanTap("GemOffer/Open"));
  EXPECT_EQ(dialog->NumberOfUnopenedChests(), 3);
  EXPECT_EQ(player.Read("KeyOffer/Cost"), "3 keys");
  player.Wait(0.4);
  player.Screenshot("post_game_keys_after_gems");

  OpenTheRestWithKeysAndClose("+550", 0, coins + 300);
  EXPECT_EQ(Balance(kGems), gems);
}

/// Chests whose keys' package asks for more keys than the player holds.
class ChestsOfDearKeys final : public MysteryChestManager {
 public:
  using MysteryChestManager::MysteryChestManager;
  MysteryChest::MysteryChestPackage GetKeysMysteryChestPackage() const override {
    return {UnopenedChests(), GetKeyCost(1000000)};
  }
};

// A keys' opening that the manager refuses reports no success and takes nothing from the screen,
// where it once reported one, with no chest opened.
TEST_F(PostGameDialogTest, ARefusedKeysOpeningIsNoSuccess) {
  StartViews("round_views");
  const auto result = Round(0, 2);
  result->mysteryChestManager = New<ChestsOfDearKeys>(2, 0, 1, MysteryChest::ChestPayouts{}, kKeys,
                                                      kGems, 10, nullptr, nullptr, 1);
  Show(result);
  int successes = 0;
  dialog->OpenKeyMysteryChests(Closure([&] { ++successes; }));
  EXPECT_EQ(successes, 0);
  EXPECT_EQ(dialog->NumberOfUnopenedChests(), 2);
}

// The keys' price is what all the locked chests take, and their Open spends the keys that the
// player holds on as many chests; the gems are then offered for the chests that are left.
TEST_F(PostGameDialogTest, FewerKeysThanChestsOpenAsManyAsTheKeysCoverAndTheGemsOfferTheRest) {
  StartViews("round_views");
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  currencies->SpendAllCurrency(Currency::GameCurrencyCost(kKeys, Balance(kKeys), true));
  currencies->GainCurrency(Currency::GameCurrencyAmount(kKeys, 1));
  currencies->GainCurrency(Currency::GameCurrencyAmount(kGems, 100));
  const int64_t coins = Balance(kCoins);
  const int64_t gems = Balance(kGems);
  Show(Round(0, 3));
  player.Tap("Buttons/Continue");
  player.WaitUntil("the keys' offer", [&] { return player.CanTap("KeyOffer/Open"); }, 5);
  EXPECT_EQ(player.Read("KeyOffer/Cost"), "3 keys");
  player.Wait(0.4);
  player.Screenshot("post_game_fewer_keys");

  player.Tap("KeyOffer/Open");
  player.WaitUntil("the gems' offer", [&] { return player.CanTap("GemOffer/Open"); }, 5);
  EXPECT_EQ(dialog->NumberOfUnopenedChests(), 2);
  EXPECT_EQ(Balance(kKeys), 0);
  EXPECT_EQ(Balance(kCoins), coins + 100);
  EXPECT_EQ(player.Read("GemOffer/Open/Label"), "20 Gems");
  player.Wait(0.4);
  player.Screenshot("post_game_fewer_keys_then_gems");

  player.Tap("GemOffer/Open");
  player.WaitUntil("the last chests' coins to land", [&] { return Amounts()[0] == "+550"; });
  EXPECT_EQ(dialog->NumberOfUnopenedChests(), 0);
  EXPECT_EQ(Balance(kGems), gems - 20);
  EXPECT_EQ(Balance(kCoins), coins + 300);
  // A second tap on the gems, late: with no chest left it opens nothing and says nothing was
  // bought.
  int succeeded = 0;
  dialog->OpenGemMysteryChests(Closure([&] { ++succeeded; }));
  EXPECT_EQ(succeeded, 0);
  EXPECT_EQ(Balance(kGems), gems - 20);
  player.Wait(0.5);
  EXPECT_EQ(Amounts()[0], "+550");
  player.WaitFor("Buttons/Continue");
  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
}

TEST_F(PostGameDialogTest, AChestsCollectibleFliesToItsTileAndTheLineItFinishesPays) {
  OwnAllButTheFirstCollectible();
  StartViews("round_views");
  const auto collections = Collectibles::CollectibleManagerFactory::GetManager();
  const auto first = collections->GetCollectibleAtIndex(1, 0);
  ASSERT_TRUE(first);
  ASSERT_EQ(collections->GetCollectibleIdOwnedCount(1, 1, first->CollectibleId()), 0);
  const int64_t coins = Balance(kCoins);

  ToTheChestsCollectible();
  player.Screenshot("post_game_chest_collectible");
  player.Tap("Buttons/Continue");

  player.WaitFor("collection_bingo_card_view");
  const auto tileIcon = [&] {
    const auto icon = player.Find("collection_bingo_card_view/Tile0/Icon");
    const auto sprite = icon ? icon->GetComponent<Image>()->GetSprite() : nullptr;
    return sprite ? sprite->Name() : std::string();
  };
  EXPECT_EQ(tileIcon(), first->SilhouetteIcon()) << "held back until it lands";
  player.WaitUntil("the collectible to land", [&] { return tileIcon() == first->Icon(); });
  player.WaitFor("Side/Bingo");
  player.Wait(0.6);
  player.Screenshot("post_game_collection_board");
  // The card and its frame stand inside the dialog's body, clear of the panel's gold edge.
  const auto area = [&](const std::string& path) { return player.AreaOf(path); };
  const Rect body = area("post_game_collection_dialog/Panel/Body");
  const Rect frame = area("collection_bingo_card_view/Card/Frame");
  EXPECT_GE(frame.y, body.y - 0.5f) << "the card hangs below the body";
  EXPECT_LE(frame.YMax(), body.YMax() + 0.5f) << "the card rises above the body";
  EXPECT_GE(frame.x, body.x - 0.5f);

  player.Tap("Side/Bingo");
  player.WaitFor("Side/Continue");
  player.Wait(0.6);
  player.Screenshot("post_game_collection_rewards");
  EXPECT_GT(Balance(kCoins), coins) << "the finished lines paid";
  player.Tap("Side/Continue");
  player.WaitUntilGone("post_game_collection_dialog");
  player.WaitUntilGone(kDialog);
  EXPECT_EQ(*closed, 1);
  EXPECT_TRUE(collections->IsCollectionComplete(1, 1));

  Flush();
  int64_t serverCoins = 0;
  server.WithPlayer(
      [&](Server::Call& call) { serverCoins = Server::Wallet::Balance(call, kCoins); });
  EXPECT_EQ(serverCoins, Balance(kCoins));
}

// Two fingers on the collection card's bingo in one frame call it once: the host says it once, and
// the board takes the bingo once.
TEST_F(PostGameDialogTest, TwoFingersOnTheCollectionsBingoInOneFrameCallItOnce) {
  OwnAllButTheFirstCollectible();
  StartViews("round_views");
  ToTheCollectionCardsBingo();

  const std::string voice = SoundDefinitionList::Instance()->MapKeyToFile(
      "callValidBingo", RoomList::Instance()->LoadById(1)->VoicePrefix());
  ASSERT_FALSE(voice.empty());
  const auto voices = [&] {
    int count = 0;
    for (const SceneObject* source : Core::AudioController::Instance()->Owner().Children()) {
      if (source->IsActiveSelf() && source->Name() == "source_" + voice) ++count;
    }
    return count;
  };
  ASSERT_EQ(voices(), 0);
  player.ClickInOneFrame({"Side/Bingo", "Side/Bingo"});
  EXPECT_EQ(voices(), 1) << "the bingo was called once for each finger";
  player.WaitFor("Side/Continue");
  player.Wait(0.6);
  player.Tap("Side/Continue");
  player.WaitUntilGone("post_game_collection_dialog");
  player.WaitUntilGone(kDialog);
  EXPECT_EQ(*closed, 1);
}

// The results closed under the collection card just after its bingo, as when the room is left: the
// card's graph still steps on while the card hides, and reaches the patterns' rewards. The card has
// ended by then, and answers nothing: no rewards are laid in the kept card, nothing fails, and the
// results' list is not read again.
TEST_F(PostGameDialogTest, ACardClosedWithTheResultsAsItsGraphStepsOnAnswersNothingMore) {
  OwnAllButTheFirstCollectible();
  StartViews("round_views");
  ToTheCollectionCardsBingo();
  player.Tap("Side/Bingo");
  // The burst lasts half a second, and the hide less than that: the rewards come as it hides.
  player.Wait(0.4);
  std::exchange(dialog, nullptr)->DismissNow();
  player.Wait(1.5);
  ASSERT_FALSE(player.Sees("post_game_collection_dialog"));

  // The next round's card, of a collectible that finishes nothing, comes in the kept view.
  const auto first =
      Collectibles::CollectibleManagerFactory::GetManager()->GetCollectibleAtIndex(1, 0);
  std::vector<Ref<Collectibles::ICollectible>> found{first};
  const auto room = RoomList::Instance()->LoadById(1);
  const auto card = New<PostGameRewardCollectibleViewController>(
      &found, std::vector<Ref<Collectibles::WinPatternCompletionReward>>{},
      room->CollectionCardImage(), 1, room->VoicePrefix(), nullptr);
  PostGameRewardCollectibleViewController::Present(card, UI::ViewPresentation::Immediate);
  player.WaitFor("collection_bingo_card_view");
  EXPECT_TRUE(Sight::Named("collection_reward_view").empty())
      << "the ended card laid its patterns' rewards in the kept view as it hid";
  card->Dismiss();
  player.WaitUntilGone("post_game_collection_dialog");
}

// The results closed in the frame of their Continue under an open chest's collectible, as when the
// room is left as the player taps: their graph steps on to the collection card as they hide. They
// have ended by then, and open nothing: no card comes over what follows, with a list of theirs.
TEST_F(PostGameDialogTest, ResultsClosedAsTheyStepOnToTheCollectionCardOpenNoCard) {
  OwnAllButTheFirstCollectible();
  StartViews("round_views");
  ToTheChestsCollectible();
  player.Find(kDialog)->GetComponent<PostGameRewardView>()->HandleContinueButtonPressed();
  std::exchange(dialog, nullptr)->DismissNow();
  player.Wait(1.5);
  EXPECT_FALSE(player.Sees("post_game_collection_dialog"))
      << "the closed results opened the collection card as they hid";
  EXPECT_EQ(*closed, 1);
}

// The results, once closed, are freed with all they hold (the round's result, its chests, their
// collectibles), though their view is kept for the next round's.
TEST_F(PostGameDialogTest, ClosedResultsAreFreedThoughTheirViewIsKept) {
  StartViews("round_views");
  Show(Round(1, 1));
  player.WaitUntil("the rewards to land", [&] { return Amounts()[0] == "+250"; });
  player.WaitFor("Buttons/Continue");
  player.Tap("Buttons/Continue");
  player.WaitFor("KeyOffer/Open");
  player.Tap("KeyOffer/Open");
  player.WaitFor("Buttons/Continue");
  player.Tap("Buttons/Continue");
  player.WaitUntilGone(kDialog);
  const Weak<PostGameRewardViewController> results = std::exchange(dialog, nullptr);
  player.Wait(1);
  EXPECT_EQ(*closed, 1);
  EXPECT_FALSE(results) << "the closed results are still held";
}

// The collection card closed with the results while a collectible is still flying to the board,
// as when the room is left: the flight ends with it, and its landing takes nothing from the
// results' list, which goes with them.
TEST_F(PostGameDialogTest, ACardClosedWithTheResultsUnderAFlyingCollectibleLeavesTheirListAlone) {
  OwnAllButTheFirstCollectible();
  StartViews("round_views");
  const auto first =
      Collectibles::CollectibleManagerFactory::GetManager()->GetCollectibleAtIndex(1, 0);
  ASSERT_TRUE(first);
  auto found = std::make_unique<std::vector<Ref<Collectibles::ICollectible>>>(
      std::vector<Ref<Collectibles::ICollectible>>{first});
  const auto room = RoomList::Instance()->LoadById(1);
  auto card = New<PostGameRewardCollectibleViewController>(
      found.get(), std::vector<Ref<Collectibles::WinPatternCompletionReward>>{},
      room->CollectionCardImage(), 1, room->VoicePrefix(), nullptr);
  PostGameRewardCollectibleViewController::Present(card, UI::ViewPresentation::Immediate);
  player.WaitFor("collection_bingo_card_view");
  player.WaitFor("post_game_collection_reward_view");
  card->AnimateCollectibleItems();
  player.WaitFor(PostGameAnimatingRewardItemViewController::kPrefabName);
  ASSERT_EQ(found->size(), 1u) << "landed before it could be cut short";

  std::exchange(card, nullptr)->DismissWithResults();
  EXPECT_EQ(found->size(), 1u) << "a flight cut short by the close landed all the same";
  player.Wait(2);
  EXPECT_EQ(found->size(), 1u);
  found.reset();
  player.Wait(1);
  EXPECT_TRUE(Sight::Named(PostGameAnimatingRewardItemViewController::kPrefabName).empty());
}

// A spoiled payout list can give the chests thousands of collectibles. Their flights start in
// turn, 0.2 s apart, from one routine: a waiting delay for each, all begun in the frame of the
// card's turn, was thousands of routines at once. An honest handful still lands each on its tile.
TEST_F(PostGameDialogTest, ThousandsOfCollectiblesStartTheirFlightsFromOneRoutine) {
  StartViews("round_views");
  const auto collections = Collectibles::CollectibleManagerFactory::GetManager();
  const auto room = RoomList::Instance()->LoadById(1);
  for (const int found : {3000, 3}) {
    SCOPED_TRACE(found);
    auto list = std::make_unique<std::vector<Ref<Collectibles::ICollectible>>>();
    for (int i = 0; i < found; ++i) list->push_back(collections->GetCollectibleAtIndex(1, i % 25));
    auto card = New<PostGameRewardCollectibleViewController>(
        list.get(), std::vector<Ref<Collectibles::WinPatternCompletionReward>>{},
        room->CollectionCardImage(), 1, room->VoicePrefix(), nullptr);
    PostGameRewardCollectibleViewController::Present(card, UI::ViewPresentation::Immediate);
    player.WaitFor("collection_bingo_card_view");
    player.WaitFor("post_game_collection_reward_view");
    Core::CoroutineHelper::EnableCoroutineTracking(false);
    card->AnimateCollectibleItems();
    EXPECT_EQ(Core::CoroutineHelper::GetTrackedCoroutines().size(), 1u);
    if (found == 3) {
      player.WaitUntil("the three to land", [&] { return list->empty(); }, 5);
    } else {
      player.Wait(1.5);
      EXPECT_LT(Count(*list), found) << "none has landed";
      EXPECT_GT(Count(*list), found - 10) << "more left together than the spacing lets";
    }
    std::exchange(card, nullptr)->DismissWithResults();
    player.Wait(1);
  }
}

// The results' flights start in turn from one routine too, however many rewards a spoiled reply
// gives the round or its chests: a waiting delay for each was thousands of routines at once.
TEST_F(PostGameDialogTest, ThousandsOfChestRewardsStartTheirFlightsFromOneRoutine) {
  StartViews("round_views");
  constexpr int kChests = 2000;
  // Every chest opens with keys.
  Currency::CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(
      Currency::GameCurrencyAmount(kKeys, kChests));
  Show(Round(1, kChests));
  player.WaitUntil("the rewards to land", [&] { return Amounts()[0] == "+250"; });
  player.WaitFor("Buttons/Continue");
  player.Tap("Buttons/Continue");
  player.WaitFor("KeyOffer/Open");
  Core::CoroutineHelper::EnableCoroutineTracking(false);
  player.Tap("KeyOffer/Open");
  size_t most = 0;
  for (int tenth = 0; tenth < 30; ++tenth) {
    player.Wait(0.1);
    most = std::max(most, Core::CoroutineHelper::GetTrackedCoroutines().size());
  }
  EXPECT_LT(most, 50u);
  EXPECT_EQ(Amounts()[0], "+" + std::to_string(250 + 100 * kChests));
}

// A board whose template fails to load never says it has shown: the screen goes on all the same,
// its collectibles having nowhere to land, and the player still reaches the bingo and leaves.
TEST_F(PostGameDialogTest, ABoardThatCannotLoadStillLetsThePlayerGoOn) {
  OwnAllButTheFirstCollectible();
  StartViews("round_views");
  BreakTemplateOnce(CollectibleBoardViewController::kViewPrefabName);
  Show(Round(1, 1, true));
  player.WaitUntil("the rewards to land", [&] { return Amounts()[0] == "+250"; });
  player.Tap("Buttons/Continue");
  player.Tap("KeyOffer/Open");
  player.WaitFor("Chests/Collectibles/post_game_collection_reward_view");
  player.Tap("Buttons/Continue");
  player.WaitFor("Side/Bingo");
  player.Wait(0.6);
  player.Screenshot("post_game_collection_board_failed");
  player.Tap("Side/Bingo");
  player.WaitFor("Side/Continue");
  player.Tap("Side/Continue");
  player.WaitUntilGone("post_game_collection_dialog");
  player.WaitUntilGone(kDialog);
  EXPECT_EQ(*closed, 1);
}

// A board whose template comes without what it shows goes, says so and lets the screen go on as
// one that can't load does, where its first use stopped the game.
TEST_F(PostGameDialogTest, ABoardThatComesWithoutWhatItShowsStillLetsThePlayerGoOn) {
  OwnAllButTheFirstCollectible();
  StartViews("round_views");
  StripTemplateOnce<UI::ReusableView>(CollectibleBoardViewController::kViewPrefabName);
  Show(Round(1, 1, true));
  player.WaitUntil("the rewards to land", [&] { return Amounts()[0] == "+250"; });
  player.Tap("Buttons/Continue");
  player.Tap("KeyOffer/Open");
  player.WaitFor("Chests/Collectibles/post_game_collection_reward_view");
  player.Tap("Buttons/Continue");
  player.WaitFor("Side/Bingo");
  EXPECT_TRUE(player.SeesNo(CollectibleBoardViewController::kViewPrefabName));
  player.Tap("Side/Bingo");
  player.WaitFor("Side/Continue");
  player.Tap("Side/Continue");
  player.WaitUntilGone("post_game_collection_dialog");
  player.WaitUntilGone(kDialog);
  EXPECT_EQ(*closed, 1);
}

// Of the patterns that the chest's collectibles finished, the collection's own completion pays
// its daily bonuses into one slot, shown by the bonus's text and picture; everything else, the
// completion's coins too, is listed as a reward item, like rewards merged.
// A chest's collectible whose picture in the row can't load leaves nothing bare there, and still
// lands on its tile.
TEST_F(PostGameDialogTest, AChestsCollectibleWhosePictureCannotLoadStillLandsOnItsTile) {
  OwnAllButTheFirstCollectible();
  StartViews("round_views");
  const auto collections = Collectibles::CollectibleManagerFactory::GetManager();
  const auto first = collections->GetCollectibleAtIndex(1, 0);
  ASSERT_TRUE(first);
  Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"),
                                    PostGameCollectibleItemViewController::kPrefabName,
                                    PostGameCollectibleItemViewController::kMaxPoolCount, "");
  Show(Round(1, 1, true));
  player.WaitUntil("the rewards to land", [&] { return Amounts()[0] == "+250"; });
  player.Tap("Buttons/Continue");
  player.Tap("KeyOffer/Open");
  player.Wait(1.2);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  player.Screenshot("post_game_chest_collectible_failed");
  player.Tap("Buttons/Continue");
  player.WaitFor("collection_bingo_card_view");
  player.WaitUntil("the collectible to land", [&] {
    const auto icon = player.Find("collection_bingo_card_view/Tile0/Icon");
    const auto sprite = icon ? icon->GetComponent<Image>()->GetSprite() : nullptr;
    return sprite && sprite->Name() == first->Icon();
  });
  player.WaitFor("Side/Bingo");
  player.Tap("Side/Bingo");
  player.WaitFor("Side/Continue");
  player.Wait(0.6);
  player.Tap("Side/Continue");
  player.WaitUntilGone("post_game_collection_dialog");
  player.WaitUntilGone(kDialog);
  EXPECT_TRUE(collections->IsCollectionComplete(1, 1));
}

TEST_F(PostGameDialogTest, TheCollectionsDailyBonusesTakeTheCompletionSlotAndTheRestAreListed) {
  StartViews("round_views");
  using Collectibles::WinPatternCompletionReward;
  using Rewards::DailyBonusReward;
  const auto pattern = [](int id, Rewards::RewardList rewards, bool completion) {
    return New<WinPatternCompletionReward>(WinPattern(id, {0, 1, 2, 3, 4}),
                                           std::vector<Ref<Collectibles::ICollectible>>{}, nullptr,
                                           std::move(rewards), completion);
  };
  std::vector<Ref<Collectibles::ICollectible>> found;
  const auto dialog = New<PostGameRewardCollectibleViewController>(
      &found,
      std::vector{pattern(1, {New<Rewards::CurrencyReward>(kCoins, 40)}, false),
                  pattern(2,
                          {New<Rewards::CurrencyReward>(kCoins, 100), New<DailyBonusReward>(2),
                           New<Rewards::CurrencyReward>(kGems, 5), New<DailyBonusReward>(3)},
                          true)},
      "card", 1, "", nullptr);

  EXPECT_TRUE(dialog->HasCompletionReward());
  EXPECT_EQ(dialog->CompletionRewardText(), "+5 every day");
  EXPECT_EQ(dialog->CompletionRewardImageName(), "currency_tickets");
  std::vector<std::pair<int64_t, bool>> listed;
  for (const auto& reward : dialog->RewardItemList())
    listed.emplace_back(reward->Count(), Is<DailyBonusReward>(reward));
  EXPECT_THAT(listed,
              ::testing::ElementsAre(std::pair(int64_t{140}, false), std::pair(int64_t{5}, false)));
  EXPECT_EQ(dialog->NumberOfCollectibleBingoRewards(), 2);
}

/// The dialog at a size of the player's screen.
class PostGameDialogSizeTest : public PostGameDialogTest,
                               public ::testing::WithParamInterface<Vector2Int> {
 protected:
  PostGameDialogSizeTest() : PostGameDialogTest(DrawnAt(GetParam())) {}

  /// Room 1's record, as the room list reads it.
  Ref<RoomMessage> FirstRoom() const {
    const auto rooms = Cast<RoomListMessage>(Context().GetCachedMessage("RoomList"));
    if (!rooms) return nullptr;
    for (const auto& room : rooms->values) {
      if (room && room->roomId == 1) return room;
    }
    return nullptr;
  }

  /// What the picture at that path draws: nothing, a blank square, or the sprite of that name.
  std::string Draws(std::string_view path) const {
    const Ref<SceneObject> object = player.Find(path);
    const Ref<Image> image = object ? object->GetComponent<Image>() : nullptr;
    if (!image || !object->IsActiveInHierarchy() || !image->IsEnabled()) return "nothing";
    return image->GetSprite() ? image->GetSprite()->Name() : "blank";
  }

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }
};

// A room without a host character shows none, beside the results' last word and on the gems'
// offer, where a room with one shows its host; the host of the room before doesn't linger.
TEST_P(PostGameDialogSizeTest, ARoomWithoutAHostShowsNoCharacterWhereOneWithAHostShowsIt) {
  StartViews("round_views");
  const Ref<RoomMessage> room = FirstRoom();
  ASSERT_TRUE(room);
  ASSERT_FALSE(room->characterImageName.empty());
  Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(
      Currency::GameCurrencyCost(kKeys, Balance(kKeys), true));

  const auto playThrough = [&](const std::string& shot) {
    Show(Round(0, 0));
    player.WaitFor("Word/NoChests");
    player.Wait(0.5);
    const std::string drawn = Draws("Word/Character");
    player.Screenshot("post_game_" + shot + "_" + Size());
    player.Tap("Buttons/Continue");
    player.WaitUntilGone(kDialog);
    Show(Round(0, 1));
    player.WaitFor("Buttons/Continue");
    player.Tap("Buttons/Continue");
    player.WaitFor("GemOffer/Open");
    player.Wait(0.4);
    const std::string drawnOnOffer = Draws("GemOffer/Character");
    player.Screenshot("post_game_" + shot + "_gems_" + Size());
    player.Tap("Buttons/Skip");
    player.WaitUntilGone(kDialog);
    return std::pair{drawn, drawnOnOffer};
  };
  EXPECT_EQ(playThrough("with_host").first, room->characterImageName);
  room->characterImageName.clear();
  const auto [results, offer] = playThrough("without_host");
  EXPECT_EQ(results, "nothing");
  EXPECT_EQ(offer, "nothing");
}

// Keys for some of the chests only: what those held stands beside the open chest while the gems
// are offered for the rest, at any count, and nothing of it lies over the offer.
TEST_P(PostGameDialogSizeTest, CollectiblesFromChestsPartlyOpenedStayClearOfTheGemsOffer) {
  StartViews("round_views");
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  currencies->GainCurrency(Currency::GameCurrencyAmount(kGems, 500));
  for (const int opened : {2, 3, 6}) {
    SCOPED_TRACE(Format("{0} chests opened by keys", opened));
    currencies->SpendAllCurrency(Currency::GameCurrencyCost(kKeys, Balance(kKeys), true));
    currencies->GainCurrency(Currency::GameCurrencyAmount(kKeys, opened));
    Show(Round(1, opened + 2, true));
    player.Tap("Buttons/Continue");
    player.WaitUntil("the keys' offer", [&] { return player.CanTap("KeyOffer/Open"); }, 5);
    player.Tap("KeyOffer/Open");
    player.WaitUntil("the gems' offer", [&] { return player.CanTap("GemOffer/Open"); }, 5);
    player.Wait(1);
    player.Screenshot(Format("post_game_collectibles_beside_gems_{0}_{1}", opened, Size()));

    const Ref<SceneObject> row = player.Find("Chests/Collectibles");
    ASSERT_TRUE(row);
    ASSERT_EQ(Count(row->Children()), opened);
    const auto chest = Sight::OwnArea(*player.Find("Chests/Chest"));
    ASSERT_TRUE(chest);
    const auto stayClear = [&](const char* offerName, std::initializer_list<const char*> parts) {
      std::vector<std::pair<std::string, Rect>> offer;
      for (const char* part : parts) {
        const Ref<SceneObject> object = player.Find(Format("{0}/{1}", offerName, part));
        if (!object || !object->IsActiveInHierarchy()) continue;
        if (const auto area = Sight::OwnArea(*object)) offer.emplace_back(part, *area);
      }
      ASSERT_GE(offer.size(), 3u);
      for (SceneObject* item : row->Children()) {
        const auto area = Sight::OwnArea(*item);
        ASSERT_TRUE(area);
        EXPECT_GE(area->width, 36) << "a collectible too small to make out";
        EXPECT_FALSE(area->Overlaps(*chest)) << "over the open chest";
        for (const auto& [part, partArea] : offer)
          EXPECT_FALSE(area->Overlaps(partArea))
              << "a collectible over " << offerName << "/" << part;
      }
    };
    stayClear("GemOffer", {"Lock", "Locked", "Caption", "Open", "MoreKeys", "Video"});
    // Keys that come meanwhile turn the offer to them, beside the same collectibles.
    currencies->GainCurrency(Currency::GameCurrencyAmount(kKeys, 2));
    player.WaitUntil("the keys' offer", [&] { return player.CanTap("KeyOffer/Open"); }, 5);
    player.Wait(1);
    player.Screenshot(Format("post_game_collectibles_beside_keys_{0}_{1}", opened, Size()));
    stayClear("KeyOffer", {"Price", "Key", "Cost", "Owned", "Open"});
    // Letting the rest go takes what was found to the collection, which closes the results.
    player.Tap("Buttons/Skip");
    constexpr char kCollectionContinue[] = "post_game_collection_dialog/Panel/Body/Side/Continue";
    player.WaitUntil(
        "the collection to close the results",
        [&] {
          if (player.CanTap(kCollectionContinue)) player.Tap(kCollectionContinue);
          return !player.Find(kDialog);
        },
        30);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PostGameDialogSizeTest,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game::Bingo
