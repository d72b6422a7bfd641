/*
 * Exercises currency caps on a started client: a list of caps is delivered as a model, then read
 * back through the combined cap map, through the hooks that limit a gain, and through the event
 * that announces a change. The fixture supplies a currency manager for the balances and a combined
 * map that receives the deliveries. Raises take a reward whose lines name a currency and an
 * amount. Throughout, a cap of 0 means that the currency has no cap.
 */
#include "features/economy/currency/currency_cap.h"

#include <cstdint>

#include "client/context/game_context_controller.h"
#include "core/events/event_manager.h"
#include "features/economy/currency/user_currency_manager.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/events/game_events.h"
#include "protocol/messages/core/response.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Currency {
namespace {

constexpr int kCoins = 1;
constexpr int kGems = 2;

// Lines are kept in the order given and unchecked, so a test can pose a negative amount that a
// raise has to refuse.
Ref<ICurrencyReward> Reward(std::vector<std::pair<int, int64_t>> lines) {
  const auto group = New<GameCurrencyAmountGroupMessage>();
  for (const auto& [id, amount] : lines)
    group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(id, amount));
  return GameCurrencyReward::CreateGameCurrencyReward(group);
}

// With no lines this still gives a list, just an empty one, which a map built by hand needs before
// it is raised.
Ref<UserGameCurrencyCapListMessage> Caps(std::vector<std::pair<int, int64_t>> lines) {
  const auto list = New<UserGameCurrencyCapListMessage>();
  for (const auto& [id, cap] : lines)
    list->values.push_back(New<UserGameCurrencyCapMessage>(id, cap));
  return list;
}

/// Counts the caps' announcements on the game-event bus.
class CapListener final : public Events::IEventListener<Events::UserCurrencyCapChangedEvent> {
 public:
  void AttachToEvents() override {
    Events::EventManager::AttachListener<Events::UserCurrencyCapChangedEvent>(this);
  }
  void DetachFromEvents() override {
    Events::EventManager::DetachListener<Events::UserCurrencyCapChangedEvent>(this);
  }
  void OnEventReceived(const Events::UserCurrencyCapChangedEvent& event) override {
    // One entry for each event, with its ids in order, so a test can check how often caps were
    // announced as well as which.
    heard.push_back(event.CurrencyIds);
  }
  std::vector<std::vector<int>> heard;
};

class CurrencyCapTest : public Testing::ClientTest {
 protected:
  // The cap map is deliberately left out of its factory here: a test that wants the hooks to see
  // it installs it, and another relies on the factory's map capping nothing.
  void LoadModels(Core::GameContextController& context) override {
    const auto manager = New<CurrencyManager>();
    manager->InitGameContextModel(context);
    CurrencyManagerFactory::SetCurrencyManager(manager);
    caps = New<UserGameCurrencyCombinedCapMap>();
    caps->InitGameContextModel(context);
  }

  void SetUp() override {
    ClientTest::SetUp();
    StartClient();
    // Attached after the start, so announcements made while the client starts are not in the
    // record.
    listener->AttachToEvents();
  }

  void TearDown() override {
    listener->DetachFromEvents();
    ClientTest::TearDown();
  }

  /// As the server sends it: with the player's record, which user models travel beside.
  void Deliver(const Ref<UserGameCurrencyCapListMessage>& list) {
    DeliverModels({{UserGameCurrencyCapMap::kUserCurrencyCapListPropertyName, list}});
  }

  static int64_t Balance(int id) {
    return CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(id)->Amount();
  }

  Ref<UserGameCurrencyCombinedCapMap> caps;
  Ref<CapListener> listener = New<CapListener>();
};

TEST_F(CurrencyCapTest, TheHooksLetAGainFitWholeOrClipItToTheCap) {
  // Enough coins for a cap below the balance that is still a cap.
  CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(GameCurrencyAmount(kCoins, 100));
  // The hooks are built without a map, so they find the caps through the factory.
  UserGameCurrencyCapMapFactory::SetCapMap(caps);
  const int64_t balance = Balance(kCoins);
  struct Case {
    int64_t cap, gain, full, partial;
  };
  for (const Case& row : {
           Case{balance + 10, 10, 10, 10},  // fits exactly
           Case{balance + 10, 11, 0, 10},   // one too many
           Case{balance - 20, 5, 0, 0},     // already over a lowered cap
           Case{0, 1000, 1000, 1000},       // no cap at all
           // A spoiled cap at the foot of the range is one the balance is far over, where the
           // room under it wrapped round to plenty.
           Case{INT64_MIN, 5, 0, 0},
       }) {
    Deliver(Caps({{kCoins, row.cap}}));
    // The hook measures the room from this amount, and asking it for a value moves no balance.
    // With a balance of 100 and a cap of 110 the room is 10: a gain of 11 gives 0 whole or 10
    // clipped.
    const GameCurrencyAmount target(kCoins, balance);
    EXPECT_EQ(CurrencyCapFullGainHook().GetValue(target, row.gain), row.full) << row.cap;
    EXPECT_EQ(CurrencyCapPartialGainHook().GetValue(target, row.gain), row.partial) << row.cap;
  }

  // A balance that gains through the partial hook stops at the cap.
  Deliver(Caps({{kCoins, balance + 3}}));
  GameCurrencyAmount gain(kCoins, 50);
  // The hook sits on the gain, not on the balance. Of the 50 only 3 arrive, yet the gain still
  // counts as a success.
  gain.SetGainHook(New<CurrencyCapPartialGainHook>());
  EXPECT_TRUE(CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(gain));
  EXPECT_EQ(Balance(kCoins), balance + 3);
}

TEST_F(CurrencyCapTest, EachDeliveryReplacesTheCapsAndAnnouncesThem) {
  Deliver(Caps({{kCoins, 100}, {kGems, 7}}));
  Deliver(Caps({{kGems, 9}}));
  // Coins are missing from the second list, so their cap of 100 is gone rather than kept.
  EXPECT_EQ(caps->GetCurrencyCapAmount(kCoins), 0);
  EXPECT_EQ(caps->GetCurrencyCapAmount(kGems), 9);
  EXPECT_EQ(listener->heard, (std::vector<std::vector<int>>{{kCoins, kGems}, {kGems}}));
}

TEST_F(CurrencyCapTest, ARaiseIsAllOrNothingButLeavesTheNewEmptyCaps) {
  Deliver(Caps({{kCoins, 100}}));
  // Drops the delivery's own announcement, so that what is heard below comes from the raises
  // alone.
  listener->heard.clear();

  // The coins line alone would be fine, but the negative gems line refuses the whole raise, so
  // coins stay at 100 and not 105.
  EXPECT_FALSE(caps->AddToCurrencyCapAmount(*Reward({{kCoins, 5}, {kGems, -1}})));
  EXPECT_EQ(caps->GetCurrencyCapAmount(kCoins), 100);
  const auto& stored = caps->GetBaseCapMap()->Data()->values;
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1]->currencyId, kGems);
  // The row left behind holds 0, which reads the same as having no cap.
  EXPECT_EQ(stored[1]->capAmount, 0);
  EXPECT_TRUE(listener->heard.empty());

  EXPECT_TRUE(caps->AddToCurrencyCapAmount(*Reward({{kCoins, 5}, {kGems, 2}})));
  EXPECT_EQ(caps->GetCurrencyCapAmount(kCoins), 105);
  EXPECT_EQ(caps->GetCurrencyCapAmount(kGems), 2);
  EXPECT_EQ(listener->heard, (std::vector<std::vector<int>>{{kCoins, kGems}}));
}

TEST_F(CurrencyCapTest, TheCombinedMapAddsItsCalculatedCapsAndTheDefaultCapsNothing) {
  Deliver(Caps({{kCoins, 50}}));
  EXPECT_EQ(caps->GetCurrencyCapAmount(kCoins), 50);
  const auto calculated = New<UserGameCurrencyCapMap>();
  // This map isn't registered as a model, so no delivery fills it and it gets its list by hand.
  calculated->SetData(Caps({}));
  calculated->AddToCurrencyCapAmount(*Reward({{kCoins, 25}}));
  caps->SetCalculatedCapMap(calculated);
  EXPECT_EQ(caps->GetCurrencyCapAmount(kCoins), 75);
  EXPECT_TRUE(caps->AddToCurrencyCapAmount(*Reward({{kCoins, 1}})));
  // The raise by 1 went to the delivered caps; the calculated share stays at 25.
  EXPECT_EQ(calculated->GetCurrencyCapAmount(kCoins), 25);

  // Nothing in the game installs a map, so the one in use caps nothing.
  EXPECT_EQ(UserGameCurrencyCapMapFactory::GetCapMap()->GetCurrencyCapAmount(kCoins), 0);
  EXPECT_NE(UserGameCurrencyCapMapFactory::GetDefaultCapMap(),
            NullUserGameCurrencyCapMap::Instance());
}

TEST_F(CurrencyCapTest, CapsNearTheEndOfTheRangeStayThereWhenRaisedOrAdded) {
  constexpr int64_t kMost = INT64_MAX;
  Deliver(Caps({{kCoins, kMost - 1}, {kGems, kMost}}));
  EXPECT_TRUE(caps->AddToCurrencyCapAmount(*Reward({{kCoins, 5}})));
  // One below the maximum plus 5 would wrap to a negative cap, which every ordinary balance is
  // over, so it stops at the maximum.
  EXPECT_EQ(caps->GetCurrencyCapAmount(kCoins), kMost);

  const auto calculated = New<UserGameCurrencyCapMap>();
  calculated->SetData(Caps({}));
  calculated->AddToCurrencyCapAmount(*Reward({{kGems, 25}}));
  caps->SetCalculatedCapMap(calculated);
  // The sum of both maps is held to the same limit: the maximum plus 25 stays the maximum.
  EXPECT_EQ(caps->GetCurrencyCapAmount(kGems), kMost);
}

}  // namespace
}  // namespace Tarnix::Currency
