#include <gmock/gmock.h>

#include "game_data/user/app_user_items.h"
#include "game_data/user/app_user_stats.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/shop/app_item.gen.h"
#include "protocol/messages/core/user/user_stats.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class AppUserModelsTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    AppUserItemManager::Instance()->InitGameContextModel(context);
    AppUserStats::Instance()->InitGameContextModel(context, "UserStats", Core::CacheDataType::User,
                                                   false);
  }

  static AppUserItemManager& Items() { return *AppUserItemManager::Instance(); }
  static AppUserStats& Stats() { return *AppUserStats::Instance(); }

  /// The counts as the message holds them, which is what the offline cache keeps.
  std::vector<std::pair<int, int>> Stored() {
    std::vector<std::pair<int, int>> counts;
    const auto list = As<AppUserItemListMessage>(Context().GetCachedMessage("AppUserItemList"));
    for (const auto& entry : list->values) counts.emplace_back(entry->metaItemId, entry->count);
    return counts;
  }

  uint32_t Queued() const { return Events().NextChangeEventVersion(); }
};

// The stock refuses to go below nothing or to take an empty or negative amount away, and whatever
// it takes or is given is written through to the message, a new item at the end of the list.
TEST_F(AppUserModelsTest, TheStockRefusesWhatItCannotGiveAndWritesEachCountIntoItsMessage) {
  StartClient();
  DeliverModels({{"AppUserItemList", MessageYaml::Parse<AppUserItemListMessage>(
                                         "[{metaItemId: 7, count: 3}, {metaItemId: 9, count: 1}]")},
                 {"UserStats", New<SharedUserStatDictionaryMessage>()}});
  const uint32_t before = Queued();

  struct Case {
    const char* what;
    bool (AppUserItemManager::*operation)(int, int);
    int itemId, amount;
    bool accepted;
    int countAfter;
  };
  const Case cases[] = {
      {"none taken", &AppUserItemManager::Unstore, 7, 0, false, 3},
      {"more than held", &AppUserItemManager::Unstore, 7, 4, false, 3},
      {"a negative gift", &AppUserItemManager::Store, 7, -1, false, 3},
      {"all held", &AppUserItemManager::Unstore, 7, 3, true, 0},
      {"an empty gift", &AppUserItemManager::Store, 12, 0, true, 0},
      {"a gift", &AppUserItemManager::Store, 9, 5, true, 6},
  };
  for (const Case& c : cases) {
    EXPECT_EQ((Items().*c.operation)(c.itemId, c.amount), c.accepted) << c.what;
    EXPECT_EQ(Items().GetItemCount(c.itemId), c.countAfter) << c.what;
  }
  EXPECT_THAT(Stored(), testing::ElementsAre(std::pair(7, 0), std::pair(9, 6), std::pair(12, 0)));
  EXPECT_EQ(Queued(), before) << "the stock tells the server nothing itself";

  // The server's next list replaces the counts, a later entry of an item winning.
  DeliverModels(
      {{"AppUserItemList", MessageYaml::Parse<AppUserItemListMessage>(
                               "[{metaItemId: 9, count: 2}, {metaItemId: 9, count: 4}]")}});
  EXPECT_EQ(Items().GetItemCount(9), 4);
  EXPECT_EQ(Items().GetItemCount(7), 0);
  // A change is written where it is read back: into that later entry, so that the stored copy, as
  // the next start loads it, still holds what was taken, not the count from before.
  ASSERT_TRUE(Items().Unstore(9, 1));
  const auto reloaded = New<AppUserItemListMessage>();
  for (const auto& [itemId, count] : Stored()) {
    const auto entry = New<AppUserItemAmountMessage>();
    entry->metaItemId = itemId;
    entry->count = count;
    reloaded->values.push_back(entry);
  }
  DeliverModels({{"AppUserItemList", reloaded}});
  EXPECT_EQ(Items().GetItemCount(9), 3) << "the power-up taken came back";

  // An empty list is the server's word that nothing is left, as the stored copy then says too:
  // the stock doesn't go on offering what the player no longer holds.
  DeliverModels({{"AppUserItemList", New<AppUserItemListMessage>()}});
  EXPECT_EQ(Items().GetItemCount(9), 0);
  EXPECT_FALSE(Items().Unstore(9, 1));
  EXPECT_THAT(Stored(), testing::IsEmpty());
}

// Once its model has gone, the stock holds nothing and takes nothing.
TEST_F(AppUserModelsTest, AStockWithoutItsModelRefusesEveryChange) {
  StartClient();
  Items().OnDestroy();
  EXPECT_EQ(Items().GetItemCount(7), 0);
  EXPECT_FALSE(Items().Store(7, 2));
  EXPECT_FALSE(Items().Unstore(7, 1));
}

// A flag tells the server once when it changes and never when it is set to what it is; the plain
// counters tell it nothing; a selection is kept under its category's number.
TEST_F(AppUserModelsTest, AStatTellsTheServerOnlyOfAChangeAndOnlyForTheFlagsAndSelections) {
  StartClient();
  DeliverModels({{"UserStats", New<SharedUserStatDictionaryMessage>()}});
  EXPECT_FALSE(Stats().BetModesIntroViewSeen());
  EXPECT_EQ(Stats().SelectedGameCustomization(4), 0);

  uint32_t before = Queued();
  Stats().SetBetModesIntroViewSeen(false);
  Stats().SetGameCustomization(4, 0);
  Stats().SetNumRandomPowerUpGenerated(3);
  Stats().SetLastUsedBetModeMultiplier(2);
  EXPECT_EQ(Queued(), before) << "nothing changed that the server keeps from here";
  EXPECT_EQ(Stats().NumRandomPowerUpGenerated(), 3);
  // The server counts random power-ups in 64 bits, and its draws are named by the whole count.
  Stats().SetNumRandomPowerUpGenerated(int64_t{1} << 33);
  EXPECT_EQ(Stats().NumRandomPowerUpGenerated(), int64_t{1} << 33);
  EXPECT_EQ(Stats().LastUsedBetModeMultiplier(), 2);

  Stats().SetBetModesIntroViewSeen(true);
  Stats().SetBetModesIntroViewSeen(true);
  Stats().SetMultipleCollectionLevelsIntroViewSeen(true);
  Stats().SetHasNewGameCustomization(true);
  Stats().SetGameCustomization(4, 402);
  Stats().SetGameCustomization(4, 402);
  EXPECT_EQ(Queued(), before + 4);
  EXPECT_TRUE(Stats().BetModesIntroViewSeen());
  EXPECT_EQ(Stats().SelectedGameCustomization(4), 402);
  EXPECT_EQ(Stats().ValueForKeyAndSubkey("SelectedGameCustomization", "4"), 402);
  EXPECT_EQ(Stats().ValueForKey("HasNewGameCustomization"), 1);
}

// A selection and a multiplier are 32 bits, but the record keeps 64: one beyond an int's range
// names none, where it wrapped round to the low bits, here another card back and a multiplier of 2.
TEST_F(AppUserModelsTest, ASelectionOrMultiplierBeyondAnIntsRangeNamesNone) {
  StartClient();
  DeliverModels({{"UserStats", New<SharedUserStatDictionaryMessage>()}});
  Stats().SetValueForKeyAndSubkey((int64_t{1} << 32) + 402, "SelectedGameCustomization", "4");
  Stats().SetValueForKeyAndSubkey((int64_t{1} << 32) + 2, "BetModes", "LastUsedMultiplier");
  EXPECT_EQ(Stats().SelectedGameCustomization(4), 0);
  EXPECT_EQ(Stats().LastUsedBetModeMultiplier(), 0);
  Stats().SetValueForKeyAndSubkey(INT32_MIN, "SelectedGameCustomization", "4");
  EXPECT_EQ(Stats().SelectedGameCustomization(4), INT32_MIN) << "the range's ends are its own";
}

}  // namespace
}  // namespace Tarnix::Game
