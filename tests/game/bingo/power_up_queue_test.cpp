/*
 * Checks how a PowerUpQueue picks the active power-up and counts what is available, against
 * holdings the test sets by hand. Each test fills the id-to-amount map, builds the queue on it,
 * and reads ActivePowerUp and AvailablePowerUpAmount. When a test changes the map later, it then
 * calls one of the queue's setters or handlers before reading again.
 */
#include "game/bingo/power_ups/power_up_queue.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "game_data/power_ups/power_up.h"
#include "protocol/messages/bingo/power_ups/power_up.gen.h"

namespace Tarnix::Game::PowerUps {
namespace {

/// The player's power-ups, as the catalogue would list them: id to amount, in id order.
class Holdings final : public IUserPowerUpListProvider {
 public:
  // Builds new records from the map on every call, so an edit to amounts shows in the next list
  // but not in one handed out earlier. Zero amounts are listed too, leaving the queue to pass over
  // them.
  std::vector<Ref<PowerUpAmount>> GetUserPowerUpList() override {
    std::vector<Ref<PowerUpAmount>> list;
    for (const auto& [id, amount] : amounts) {
      const auto message = New<PowerUpMessage>();
      message->powerUpId = id;
      list.push_back(New<PowerUpAmount>(New<PowerUp>(message), amount));
    }
    return list;
  }

  std::map<int, int> amounts;
};

TEST(PowerUpQueueTest, NothingUsableGivesTheNullPowerUpAndNoCount) {
  const auto holdings = New<Holdings>();
  // Each kind is ruled out for its own reason: 1 has no units, 2 has three but is disabled.
  holdings->amounts = {{1, 0}, {2, 3}};
  PowerUpQueue queue(holdings);
  const std::vector<int> disabled{2};
  queue.SetDisabledPowerUps(disabled);
  EXPECT_EQ(queue.ActivePowerUp(), NullBingoPowerUp::Instance());
  EXPECT_EQ(queue.AvailablePowerUpAmount(), 0);

  holdings->amounts = {};
  queue.SetDisabledPowerUps({});
  EXPECT_EQ(queue.ActivePowerUp(), NullBingoPowerUp::Instance());
  EXPECT_EQ(queue.AvailablePowerUpAmount(), 0);
}

// The server's amounts far past a round's use still count as plenty, where their sum wrapped round
// to a negative count that shows no power-up held.
TEST(PowerUpQueueTest, AmountsThatAddUpPastAnIntCountAsTheMost) {
  const auto holdings = New<Holdings>();
  // Summed in 32 bits these two would wrap to -2.
  holdings->amounts = {{1, INT32_MAX}, {2, INT32_MAX}};
  PowerUpQueue queue(holdings);
  EXPECT_EQ(queue.AvailablePowerUpAmount(), INT32_MAX);
}

TEST(PowerUpQueueTest, EachKindIsAsLikelyAsTheNextAndADisabledOneNeverComes) {
  const auto holdings = New<Holdings>();
  holdings->amounts = {{1, 3}, {2, 1}, {3, 5}};
  PowerUpQueue queue(holdings);
  const std::vector<int> disabled{3};
  queue.SetDisabledPowerUps(disabled);
  EXPECT_EQ(queue.AvailablePowerUpAmount(), 4) << "the disabled kind counts nothing";

  std::map<int, int> drawn;
  for (int draw = 0; draw < 2000; ++draw) {
    const Ref<IBingoPowerUp> active = queue.ActivePowerUp();
    EXPECT_EQ(queue.ActivePowerUp(), active) << "the same object until the next choice";
    ++drawn[active->PowerUpId()];
    queue.HandlePowerUpUsed();  // the holdings stay as they are: a fresh draw each time
  }
  EXPECT_EQ(drawn.count(3), 0u);
  // Weighted by units, kind 1 would come about 1500 times in 2000, well outside the tolerance; an
  // even choice strays from 1000 by about 22 typically.
  EXPECT_NEAR(drawn[1], 1000, 150) << "three of one kind weigh no more than one of another";
  EXPECT_NEAR(drawn[2], 1000, 150);
}

TEST(PowerUpQueueTest, TheLastUnitUsedLeavesTheOthersAndThenNothing) {
  const auto holdings = New<Holdings>();
  holdings->amounts = {{1, 1}, {2, 1}};
  PowerUpQueue queue(holdings);
  const int first = queue.ActivePowerUp()->PowerUpId();
  // The queue doesn't lower the stock here, so the test does it before reporting the use.
  holdings->amounts[first] = 0;
  queue.HandlePowerUpUsed();
  EXPECT_EQ(queue.ActivePowerUp()->PowerUpId(), first == 1 ? 2 : 1);
  EXPECT_EQ(queue.AvailablePowerUpAmount(), 1);

  holdings->amounts = {{1, 0}, {2, 0}};
  queue.HandlePowerUpUsed();
  EXPECT_EQ(queue.ActivePowerUp(), NullBingoPowerUp::Instance());

  // Starts from the null power-up, so new stock must be picked up without any use being reported.
  holdings->amounts = {{2, 2}};
  queue.HandlePowerUpInventoryChanged();
  EXPECT_EQ(queue.ActivePowerUp()->PowerUpId(), 2);
  EXPECT_EQ(queue.AvailablePowerUpAmount(), 2);
}

}  // namespace
}  // namespace Tarnix::Game::PowerUps
