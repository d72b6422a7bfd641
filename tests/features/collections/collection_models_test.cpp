/*
 * Checks the models behind room collections: records of owned collectibles per room, a bit-mask
 * variant, the table of levels and the rewards. Most tests parse a small message, hand it to
 * HandleDataUpdated and read the model back, with no client running. The reward fixture starts a
 * client because its draws depend on the user id and the loaded power-up catalogue. The last test
 * covers lifetime: rewards already handed out must survive a rebuild of the table they came from.
 */
#include <climits>

#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "core/collections/list_extensions.h"
#include "core/random/seeded_hash.h"
#include "features/collections/collection_reward.h"
#include "features/economy/rewards/collection_level_reward.h"
#include "game_data/collections/collection_level.h"
#include "game_data/collections/user_room_collection.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/round/game_data.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Collectibles {
namespace {

using Counts = std::vector<std::pair<int, int>>;

// Keeps the container's own order, so comparisons check order as well as values: {13, 3}, {7, 1}
// shows that entries are not sorted by id. The counts are dereferenced unchecked, so the record
// must have them.
Counts CountsOf(const UserRoomCollectionMessage& record) {
  Counts counts;
  for (const auto& [id, count] : record.collectibleCounts->data) counts.emplace_back(id, count);
  return counts;
}

Ref<ICollectionLevel> LevelOf(int level, int required) {
  const auto message = New<CollectionLevelMessage>();
  message->level = level;
  message->collectiblesRequired = required;
  return New<CollectionLevel>(message);
}

TEST(UserRoomCollectionsTest, ARoomWithoutARecordGetsOneAtTheLowestLevelOnly) {
  // The map writes into the message it is given, so the test keeps its own reference and reads
  // data->values to see when a record is created.
  UserRoomCollectionMap map(1, 25, {13});
  const auto data = New<UserRoomCollectionListMessage>();
  map.SetData(data);
  map.HandleDataUpdated(data);
  // With no record, reads answer as if the room were at the lowest level, 1, with one copy of the
  // initial collectible 13. These reads add nothing to the list, which is still empty further
  // down.
  EXPECT_EQ(map.GetCurrentLevel(12), 1);
  EXPECT_EQ(map.GetCollectiblesOwnedCount(12), 1);
  EXPECT_EQ(map.GetCollectibleIdOwnedCount(12, 13), 1);
  EXPECT_EQ(map.GetCollectibleIdOwnedCount(12, 7), 0);
  // The initial ids form a set, so naming 13 twice still gives one.
  const DefaultUserRoomCollection fresh(12, 1, {13, 13});
  EXPECT_EQ(fresh.InitialCollectibleIds().size(), 1u);
  EXPECT_TRUE(fresh.InitialCollectibleIds().Contains(13));

  // A room without a record counts as level 1, so an increment meant for level 2 is refused, and a
  // level update does not create a record either.
  EXPECT_FALSE(map.IncrementCollectibleIdOwnedCount(12, 2, 7, *LevelOf(1, 3)));
  map.UpdateToNewLevel(12, 2, 5);
  EXPECT_TRUE(data->values.empty());

  // The first increment at the lowest level creates the record. The initial collectible starts
  // with the full number the level requires, so 13 gets 3 copies and 7 gets 1, which makes 4
  // owned.
  EXPECT_TRUE(map.IncrementCollectibleIdOwnedCount(12, 1, 7, *LevelOf(1, 3)));
  ASSERT_EQ(data->values.size(), 1u);
  EXPECT_EQ(CountsOf(*data->values[0]), (Counts{{13, 3}, {7, 1}}));
  EXPECT_EQ(map.GetCollectiblesOwnedCount(12), 4);
  // A second collectible goes in so that the level change below has more than one entry to drop.
  ASSERT_TRUE(map.IncrementCollectibleIdOwnedCount(12, 1, 8, *LevelOf(1, 3)));

  // A new level starts the counts afresh: 7 and 8 are dropped, and 13 is set to the new
  // requirement of 5.
  map.UpdateToNewLevel(12, 2, 5);
  EXPECT_EQ(map.GetCurrentLevel(12), 2);
  EXPECT_EQ(CountsOf(*data->values[0]), (Counts{{13, 5}}));
}

TEST(UserRoomCollectionsTest, TheServersLaterRecordOfARoomWinsAndCountsMayBeAbsent) {
  // Room 4 appears twice with different levels and counts, and room 5 has no counts at all. Three
  // records therefore make two rooms, and room 4 reads level 2 from its later record.
  const auto data = MessageYaml::Parse<UserRoomCollectionListMessage>(R"(
    - {roomId: 4, currentLevel: 1, collectibleCounts: {13: 1, 2: 1}}
    - {roomId: 4, currentLevel: 2, collectibleCounts: {13: 2}}
    - {roomId: 5, currentLevel: 1})");
  const UserRoomCollectionMap map(data, 1, 25, {13});
  EXPECT_EQ(map.GetCurrentLevel(4), 2);
  EXPECT_EQ(map.UserRoomCollections().size(), 2u);
  // Room 5 has a record, so it does not fall back to the initial collectible: it owns 0, where a
  // room without a record would own 1.
  EXPECT_EQ(map.GetCollectiblesOwnedCount(5), 0);
  // The level matches the record's, so the refusal comes from the absent counts.
  EXPECT_FALSE(const_cast<UserRoomCollectionMap&>(map).IncrementCollectibleIdOwnedCount(
      5, 1, 3, *LevelOf(1, 1)));
}

TEST(UserRoomCollectionsTest, AMaskHoldsOneCopyOfEachOfAtMostThirtyTwo) {
  const auto record = New<UserRoomCollectionMessage>();
  // Collectible n is held in bit n - 1, so 1 << 12 means that 13 is owned.
  BitMaskBasedUserRoomCollection card(record, 25, 1 << 12);
  EXPECT_EQ(card.GetCollectibleIdOwnedCount(13), 1);
  // The ids 45 and -19 are chosen to alias 13: their bits would be 44 and -20, and both wrap to 12
  // in a 32-bit shift. Without a range check before the shift they would read as owned. For
  // INT_MIN even subtracting 1 would overflow.
  for (const int unknown : {45, -19, 0, INT_MIN, INT_MAX})
    EXPECT_EQ(card.GetCollectibleIdOwnedCount(unknown), 0) << unknown;
  // The card has 25 collectibles, so 26 is refused although the mask has room for it. A bit holds
  // one copy, so 3 is accepted once and then refused, leaving 13 and 3 owned.
  EXPECT_FALSE(card.IncrementCollectibleIdOwnedCount(26));
  EXPECT_TRUE(card.IncrementCollectibleIdOwnedCount(3));
  EXPECT_FALSE(card.IncrementCollectibleIdOwnedCount(3));
  EXPECT_EQ(card.NumCollectiblesOwned(), 2);

  // Here the mask is the limit, not the card size of 40: 32 takes the top bit, and 33 has no bit
  // left.
  BitMaskBasedUserRoomCollection wide(New<UserRoomCollectionMessage>(), 40, 0);
  EXPECT_TRUE(wide.IncrementCollectibleIdOwnedCount(32));
  EXPECT_FALSE(wide.IncrementCollectibleIdOwnedCount(33));
  EXPECT_EQ(wide.GetCollectibleIdOwnedCount(32), 1);
}

TEST(CollectionLevelsTest, LevelsSortByNumberAndMissingOnesAreTheNullLevel) {
  CollectionLevelMap levels;
  // Null data leaves an empty table that can still be queried. The lowest level is then the null
  // level, numbered 0, and the next level after an unknown one is that same number.
  levels.HandleDataUpdated(nullptr);
  EXPECT_EQ(levels.CollectionLevelCount(), 0);
  EXPECT_EQ(levels.GetLowestCollectionLevel()->Level(), 0);
  EXPECT_EQ(levels.GetNextLevel(1), 1);

  levels.HandleDataUpdated(MessageYaml::Parse<CollectionLevelListMessage>(
      "[{level: 3, collectiblesRequired: 3}, {level: 1, collectiblesRequired: 1}, {level: 2}]"));
  std::vector<int> sorted;
  for (const auto& level : levels.GetSortedCollectionLevels()) sorted.push_back(level->Level());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(levels.GetLowestCollectionLevel()->Level(), 1);
  // From 1 the next level is 2, the top level 3 stays at 3, 0 lies below the table and leads to 1,
  // and 5 lies above it and is returned unchanged.
  for (const auto& [from, to] : std::vector<std::pair<int, int>>{{1, 2}, {3, 3}, {0, 1}, {5, 5}})
    EXPECT_EQ(levels.GetNextLevel(from), to) << from;
  // Level 2 was sent with nothing but its number, so this reads the defaults: opaque black and no
  // banner image.
  const auto plain = levels.GetCollectionLevel(2);
  EXPECT_EQ(plain->ProgressColor().r, 0);
  EXPECT_EQ(plain->ProgressColor().a, 255);
  EXPECT_EQ(plain->BannerImageName(), "");
  // A missing level is an object rather than a null pointer, which is why the result can be
  // dereferenced directly.
  EXPECT_EQ(levels.GetCollectionLevel(9)->CollectiblesRequired(), 0);
}

TEST(CollectionLevelsTest, TheLaterRewardOfARoomLevelAndNumberWins) {
  CompletionCollectionLevelRewardMap rewards;
  // Both records share room, level and sequence number, so the second replaces the first: one
  // entry remains, with amount 9 instead of 5.
  rewards.HandleDataUpdated(MessageYaml::Parse<CollectionLevelRewardListMessage>(R"(
    - {roomId: 12, level: 2, rewardSequenceNumber: 1, rewardGroupMessage: {rewardedCurrency: {currencyAmounts: [{currencyId: 1, amount: 5}]}}}
    - {roomId: 12, level: 2, rewardSequenceNumber: 1, rewardGroupMessage: {rewardedCurrency: {currencyAmounts: [{currencyId: 1, amount: 9}]}}})"));
  EXPECT_EQ(CompletionCollectionLevelRewardMap::GetMapKey(12, 2), "12-2");
  const auto table = rewards.GetCollectionLevelRewards(12, 2);
  ASSERT_EQ(table.size(), 1u);
  // The inner table is keyed by sequence number, so At(1) means reward number 1, not the second
  // element.
  EXPECT_EQ(table.At(1)->GetRewardGroup().GetCurrencyReward()->CurrencyAmounts()[0]->Amount(), 9);
  EXPECT_TRUE(rewards.GetCollectionLevelRewards(12, 3).empty());
  // Each call builds a new message, so two results are never the same object.
  EXPECT_NE(table.At(1)->MakeRewardMessage(), table.At(1)->MakeRewardMessage());
}

class CollectionRewardTest : public Testing::ClientTest {
 protected:
  // The draws need a catalogue, so the power-up manager must be in the context before StartClient
  // loads the models.
  void LoadModels(Core::GameContextController& context) override {
    PowerUps::PowerUpManager::Instance()->InitGameContextModel(context);
  }
};

TEST_F(CollectionRewardTest, PowerUpsAreDrawnFromSeedsTheServerCanRepeat) {
  StartClient();
  const auto catalogue = PowerUps::PowerUpManager::Instance()->GetPowerUpList();
  ASSERT_FALSE(catalogue.empty());
  const auto message = MessageYaml::Parse<CollectionRewardMessage>(
      "{roomId: 12, rewardSequenceNumber: 3, rewardedPowerUpAmount: 3}");
  const CollectionReward reward(message);
  const int userId = Core::UserInfo::Instance()->Id();
  // The seed text is room, sequence number and draw index, hashed with the user id. Room 12,
  // sequence 3 and draw 1 give "12:3:1", so changing any part changes what is drawn.
  EXPECT_EQ(reward.ComputeHash(1), Core::MathUtils::ComputeHash("12:3:1", userId));
  ASSERT_EQ(reward.Rewards().size(), 3u);
  const auto reported = reward.MakeRewardMessage();
  ASSERT_EQ(reported->rewardedPowerUpQuantities.size(), 3u);
  // Each draw from 0 to 2 picks a catalogue entry by its own hash and is reported as its own entry
  // of quantity 1. Equal draws are not merged, so there are 3 entries whatever comes up.
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(reported->rewardedPowerUpQuantities[n]->quantity, 1);
    EXPECT_EQ(reported->rewardedPowerUpQuantities[n]->powerUpId,
              Core::ListExtensions::Random(catalogue, reward.ComputeHash(n))->PowerUpId());
  }

  // Currency takes precedence: with a currency group present, the 2 power-ups are not drawn and
  // the coins are the single reward.
  const CollectionReward coins(MessageYaml::Parse<CollectionRewardMessage>(
      "{roomId: 12, rewardedPowerUpAmount: 2, currencyRewardAmountGroup: {currencyAmounts: "
      "[{currencyId: 1, amount: 40}]}}"));
  EXPECT_EQ(coins.Rewards().size(), 1u);
  EXPECT_TRUE(coins.MakeRewardMessage()->rewardedPowerUpQuantities.empty());

  // A number of power-ups as far as an int goes draws the most that one reward draws.
  const CollectionReward many(MessageYaml::Parse<CollectionRewardMessage>(
      "{roomId: 12, rewardedPowerUpAmount: 2147483647}"));
  EXPECT_EQ(many.Rewards().size(), size_t{PowerUps::kMostRandomPowerUps});

  DailyBonusCollectionRewardMap daily;
  // This map keeps one reward per room, so number 2 replaces number 1. The null update after it
  // leaves the table as it was.
  daily.HandleDataUpdated(MessageYaml::Parse<CollectionRewardListMessage>(
      "[{roomId: 2, rewardSequenceNumber: 1}, {roomId: 2, rewardSequenceNumber: 2}]"));
  daily.HandleDataUpdated(nullptr);
  ASSERT_EQ(daily.GetCollectionRewards(2).size(), 1u);
  EXPECT_EQ(daily.GetCollectionRewards(2)[0]->SequenceNumber(), 2);
  EXPECT_TRUE(daily.GetCollectionRewards(3).empty());
}

TEST_F(CollectionRewardTest, RewardsHandedOutOutliveTheTableThatTheNextDataRebuilds) {
  StartClient();
  const auto data = [](int sequenceNumber) {
    return MessageYaml::Parse<CollectionRewardListMessage>(
        "[{roomId: 2, rewardSequenceNumber: " + std::to_string(sequenceNumber) + "}]");
  };
  DailyBonusCollectionRewardMap daily;
  daily.HandleDataUpdated(data(1));
  // Binding by reference is deliberate: if the map returned a reference into its table, the next
  // update would change or destroy what held refers to. It must still show number 1 after number 2
  // arrives.
  const auto& held = daily.GetCollectionRewards(2);
  daily.HandleDataUpdated(data(2));
  ASSERT_EQ(held.size(), 1u);
  EXPECT_EQ(held[0]->SequenceNumber(), 1);
  EXPECT_EQ(daily.GetCollectionRewards(2)[0]->SequenceNumber(), 2);

  CollectionRewardMap perRound;
  const auto round = New<GameDataMessage>();
  round->collectionRewards = data(4);
  perRound.HandleDataUpdated(round);
  const auto& kept = perRound.GetCollectionRewards(2);
  // Unlike the daily map, this one is emptied by null data, so the room has no rewards afterwards
  // while kept still holds number 4.
  perRound.HandleDataUpdated(nullptr);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0]->SequenceNumber(), 4);
  EXPECT_TRUE(perRound.GetCollectionRewards(2).empty());
}

}  // namespace
}  // namespace Tarnix::Game::Collectibles
