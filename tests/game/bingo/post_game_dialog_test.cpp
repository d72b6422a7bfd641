#include "app/app_model_loader.h"
#include "features/economy/chests/mystery_chest_manager.h"
#include "features/economy/currency/currency_manager.h"
#include "features/economy/rewards/core_rewards.h"
#include "game/bingo/post_game/post_game_reward_items.h"
#include "game/bingo/post_game/post_game_reward_view_controller.h"
#include "game/bingo/post_game/post_game_state.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game/shell/rooms/room_list.h"
#include "protocol/messages/features/mystery_chest.gen.h"
#include "protocol/messages/live_ops/currency.gen.h"
#include "server/features/wallet.h"
#include "tests/support/ui/view_test.h"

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

  void LoadModels(Core::GameContextController& context) override {
    models = New<AppGameContextModelLoader>();
    models->LoadModels(context);
  }

  void TearDown() override {
    RunSeconds(1);
    if (models) models->CleanUpModels();
  }

  /// Chests that always hold 100 coins.
  static Ref<MysteryChestManager> Chests(int count) {
    auto message = New<MysteryChestPayoutMessage>();
    message->weight = 1;
    message->rewardMessage = New<MysteryChestPayoutRewardMessage>();
    message->rewardMessage->rewardedCurrencyGroupMessage = New<GameCurrencyAmountGroupMessage>();
    message->rewardMessage->rewardedCurrencyGroupMessage->currencyAmounts = {
        New<GameCurrencyAmountMessage>(kCoins, 100)};
    MysteryChest::ChestPayouts pool = {New<MysteryChest::MysteryChestPayout>(*message)};
    return New<MysteryChestManager>(count, 0, 1, pool, kKeys, kGems, 10, nullptr, nullptr, 1);
  }

  static Ref<BingoGameResult> Round(int bingos, int chests) {
    auto result = New<BingoGameResult>();
    result->cardsPlayed = 2;
    result->numberOfDaubs = 14;
    result->numberOfBingos = bingos;
    result->numberOfCardsBingoed = bingos;
    if (bingos > 0) result->bingoWinCalledNumbers = {2};
    result->rewards = {New<Rewards::CurrencyReward>(kCoins, 250),
                       New<Rewards::ExperienceReward>(40)};
    result->mysteryChestManager = Chests(chests);
    return result;
  }

  void Show(const Ref<BingoGameResult>& result) {
    const auto room = RoomList::Instance()->LoadById(1);
    dialog = PostGameStateMachineBehaviour::ShowPostGameRewardViewController(
        result, room, Closure([closed = closed] { ++*closed; }), nullptr, 0, false, {}, false);
    player.WaitFor(kDialog);
  }

  std::vector<std::string> Amounts() {
    std::vector<std::string> amounts;
    for (const auto& item : dialog->RewardItemControllers())
      amounts.push_back(item->RewardString());
    return amounts;
  }

  static int64_t Balance(int currencyId) {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()
        ->GetUserCurrency(currencyId)
        ->Amount();
  }

  Ref<AppGameContextModelLoader> models;
  Ref<PostGameRewardViewController> dialog;
  std::shared_ptr<int> closed = std::make_shared<int>(0);
};

TEST_F(PostGameDialogTest, RewardsFlyInFromTheBingoChestAndTheChestsPayWhatTheyHeld) {
  StartViews();
  const int64_t keys = Balance(kKeys);
  const int64_t coins = Balance(kCoins);
  Show(Round(1, 2));
  player.Wait(0.3);
  EXPECT_EQ(Amounts(), (std::vector<std::string>{"+0", "+0"}));
  player.Screenshot("post_game_rewards_flying");

  player.WaitUntil("the rewards to land", [&] { return Amounts()[1] == "+40"; });
  EXPECT_EQ(Amounts()[0], "+250");
  player.Wait(0.6);
  player.Screenshot("post_game_results");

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

TEST_F(PostGameDialogTest, ARoundWithoutBingosShowsItsRewardsWholeAndWithoutKeysOffersGems) {
  StartViews();
  Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(
      Currency::GameCurrencyCost(kKeys, Balance(kKeys), true));
  Show(Round(0, 1));
  player.Wait(0.2);
  EXPECT_EQ(Amounts(), (std::vector<std::string>{"+250", "+40"}));
  EXPECT_EQ(player.Read("BingoCalled/Caption"), "No bingo this time");

  player.Tap("Buttons/Continue");
  player.WaitFor("GemOffer/Open");
  EXPECT_EQ(dialog->KeysToSpendToUnlock(), "1 key");
  EXPECT_EQ(player.Read("GemOffer/Open/Label"), "10 Gems");
  EXPECT_FALSE(player.Sees("KeyOffer/Open"));
  player.Wait(0.4);
  player.Screenshot("post_game_no_keys");

  player.Tap("Buttons/Skip");
  player.WaitUntilGone(kDialog);
  EXPECT_EQ(*closed, 1);
  EXPECT_EQ(dialog->NumberOfUnopenedChests(), 1);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
