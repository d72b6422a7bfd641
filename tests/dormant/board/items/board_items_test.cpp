#include <gmock/gmock.h>

#include <climits>
#include <limits>

#include "base/format.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "dormant/board/items/cell_board_item.h"
#include "dormant/board/items/cell_board_item_manager.h"
#include "dormant/board/items/constructable_parts.h"
#include "dormant/board/items/item_upgrade_model.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/economy/rewards/reward_factory.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/events/game_events.h"
#include "game_data/items/item_factory.h"
#include "game_data/items/item_matchers.h"
#include "game_data/items/item_upgrade_manager.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/let_go.h"

namespace Tarnix::Items {
namespace {

using Currency::CurrencyType;
using ::testing::ElementsAre;

/// The catalogue's board items, looked up as a board would register them.
class BoardItemCatalogue final : public IItemList<ICellBoardItem> {
 public:
  const std::vector<Ref<ICellBoardItem>>& Items() const override { return items; }
  Ref<ICellBoardItem> LoadById(int itemId) const override {
    for (const auto& item : items) {
      if (item->ItemId() == itemId) return item;
    }
    return NullCellBoardItem::Instance();
  }
  bool IsValid(int itemId) const override { return Items::IsValid(LoadById(itemId)); }

  std::vector<Ref<ICellBoardItem>> items;
};

Ref<CellBoardItemMessage> Record(int itemId, int requirement = 0) {
  auto record = New<CellBoardItemMessage>();
  record->itemId = itemId;
  record->requirementItemId = requirement;
  return record;
}

Ref<CellBoardItem> BoardItem(Ref<CellBoardItemMessage> record) {
  return New<CellBoardItem>(std::move(record));
}

Ref<RewardItemMessage> LootCash() {
  auto reward = New<RewardItemMessage>();
  reward->rewardType = RewardItemMessage_ItemRewardType::ITEM_REWARD_TYPE_LOOT_CASH;
  return reward;
}

/// Counts the gains of items that the game announces.
class GainCounter final : public Events::IEventListener<Events::GainItemEvent> {
 public:
  void AttachToEvents() override {
    Events::EventManager::AttachListener<Events::GainItemEvent>(this);
  }
  void DetachFromEvents() override {
    Events::EventManager::DetachListener<Events::GainItemEvent>(this);
  }
  void OnEventReceived(const Events::GainItemEvent& event) override {
    gains.push_back({event.ItemId(), event.Quantity()});
  }
  std::vector<std::pair<int, int>> gains;
};

class BoardItemsTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    const auto manager = New<Currency::CurrencyManager>();
    manager->InitGameContextModel(context);
    Currency::CurrencyManagerFactory::SetCurrencyManager(manager);
  }

  /// Registers the items as the catalogue and announces it.
  void Catalogue(std::vector<Ref<CellBoardItemMessage>> records) {
    auto catalogue = New<BoardItemCatalogue>();
    for (auto& record : records) catalogue->items.push_back(BoardItem(record));
    ItemFactory::RegisterItemList<ICellBoardItem>(catalogue);
    ItemFactory::ItemListUpdated().Invoke();
  }

  /// The buy-all events queued so far.
  std::vector<Ref<BuyAllItemsChangeEventMessage>> BuyAllEvents() {
    std::vector<Ref<BuyAllItemsChangeEventMessage>> found;
    for (const auto& event : Events().ChangeEvents().ToArray()) {
      if (const auto buyAll = As<BuyAllItemsChangeEventMessage>(event)) found.push_back(buyAll);
    }
    return found;
  }
};

// A reward that names a loot item of the board is the amount that the item stands for, times the
// quantity, stopping at an int's ends rather than turning round to the other; any other kind, and
// an item that the catalogue lacks, stays an item.
TEST_F(BoardItemsTest, ARewardOfLootIsTheAmountItStandsFor) {
  using enum RewardItemMessage_ItemRewardType;
  const auto loot = [](int itemId, RewardItemMessage_ItemRewardType type, int value) {
    auto record = Record(itemId);
    record->rewardItem = New<RewardItemMessage>();
    record->rewardItem->rewardType = type;
    record->rewardItem->rewardValue = value;
    return record;
  };
  Catalogue({loot(1, ITEM_REWARD_TYPE_LOOT_CASH, 25), loot(2, ITEM_REWARD_TYPE_LOOT_ENERGY, 4),
             loot(3, ITEM_REWARD_TYPE_LOOT_FOOD, 6), loot(4, ITEM_REWARD_TYPE_LOOT_FAVOR, 2),
             loot(5, ITEM_REWARD_TYPE_LOOT_EXP, 10), loot(6, ITEM_REWARD_TYPE_CRATE, 9),
             loot(7, ITEM_REWARD_TYPE_LOOT_CASH, 1 << 30), Record(8),
             loot(9, ITEM_REWARD_TYPE_LOOT_ENERGY, -(1 << 30))});
  const auto kind = [](const Ref<Rewards::IReward>& reward) -> std::string {
    if (As<Rewards::CashReward>(reward)) return "cash";
    if (As<Rewards::EnergyReward>(reward)) return "energy";
    if (As<Rewards::FoodReward>(reward)) return "food";
    if (As<Rewards::FavorReward>(reward)) return "favor";
    if (As<Rewards::ExperienceReward>(reward)) return "experience";
    if (const auto item = As<Rewards::ItemReward>(reward))
      return Format("item {0}", item->ItemId());
    return "other";
  };
  struct Case {
    int itemId;
    std::string kind;
    int count;
  };
  const Rewards::RewardFactory factory;
  for (const Case& c :
       {Case{1, "cash", 75}, Case{2, "energy", 12}, Case{3, "food", 18}, Case{4, "favor", 6},
        Case{5, "experience", 30}, Case{6, "item 6", 3},
        Case{7, "cash", std::numeric_limits<int>::max()}, Case{8, "item 8", 3},
        Case{9, "energy", std::numeric_limits<int>::min()}, Case{99, "item 99", 3}}) {
    SCOPED_TRACE(c.itemId);
    const auto reward = factory.RewardForItem(c.itemId, 3, true, true);
    ASSERT_TRUE(reward);
    EXPECT_EQ(kind(reward), c.kind);
    EXPECT_EQ(reward->Count(), c.count);
  }
}

TEST_F(BoardItemsTest, AnItemReadsItsFlagsPricesAndSizeFromItsRecord) {
  auto record = Record(7);
  record->flags = 12;
  record->width = 240;
  record->height = 360;
  const auto item = BoardItem(record);
  EXPECT_TRUE(item->IsLoot() && item->IsStorable());
  EXPECT_FALSE(item->IsNonSellable() || item->IsNonMovable() || item->NeedsEarlyUnlock());
  EXPECT_TRUE(item->IsEarlyUnlocked());
  EXPECT_EQ(item->Size(), Core::IntVector2(3, 2));
  EXPECT_EQ(item->TileCount(), 6);
  EXPECT_TRUE(item->IsUnlocked());

  struct Sale {
    int cost, presale;
    bool onSale;
  };
  for (const Sale& c : {Sale{100, 0, false}, Sale{100, 100, false}, Sale{80, 100, true}}) {
    record->cost = c.cost;
    record->presaleCost = c.presale;
    EXPECT_EQ(item->IsOnSale(), c.onSale) << c.cost << " " << c.presale;
  }

  record->cost = 50;
  EXPECT_EQ(item->LegacyCurrencyCost(), 50);
  EXPECT_EQ(item->LegacyCurrencyType(), CurrencyType::CASH);
  EXPECT_TRUE(item->IsCashItem());
  EXPECT_EQ(item->CashCost(), 50);
  record->favorCost = 3;
  EXPECT_EQ(item->LegacyCurrencyCost(), 3);
  EXPECT_EQ(item->LegacyCurrencyType(), CurrencyType::FAVORPOINTS);
  EXPECT_EQ(item->CashCost(), 0);
  EXPECT_FALSE(Currency::IsValid(item->CurrencyCost()));

  // An item that ends now hasn't expired yet.
  record->releaseEndTime = Core::TimeUtils::Now();
  EXPECT_FALSE(item->IsExpired());
  record->releaseEndTime = Core::TimeUtils::Now() - 1;
  EXPECT_TRUE(item->IsExpired());

  const auto none = NullCellBoardItem::Instance();
  EXPECT_FALSE(IsValid(none));
  EXPECT_GT(none->MinLevel(), none->MaxLevel());
  EXPECT_TRUE(none->IsNonSellable() && none->IsNonMovable());
  EXPECT_EQ(none->Size(), Core::IntVector2::Zero()) << "an unknown item covers no ground";
  EXPECT_EQ(none->TileCount(), 0);
}

// A record's outsize figures stay at the end of an int's range: a footprint of millions of cells
// on each side has the most tiles there are, and a cash price past 32 bits is the most there is,
// not what is left of it modulo 2^32.
TEST_F(BoardItemsTest, OutsizeRecordFiguresSaturate) {
  auto record = Record(7);
  record->width = INT_MAX;
  record->height = INT_MAX;
  const auto item = BoardItem(record);
  EXPECT_EQ(item->TileCount(), INT_MAX);

  const int cash = Core::SharedConstants::Instance()->CashCurrencyId();
  for (const auto& [amount, expected] : {std::pair<int64_t, int>{(int64_t{1} << 32) + 50, INT_MAX},
                                         {-(int64_t{1} << 32) - 50, INT_MIN}}) {
    auto priced = Record(8);
    priced->costCurrencyGroup = New<GameCurrencyAmountGroupMessage>();
    priced->costCurrencyGroup->currencyAmounts.push_back(
        New<GameCurrencyAmountMessage>(cash, amount));
    EXPECT_EQ(BoardItem(priced)->CashCost(), expected) << amount;
  }
}

TEST_F(BoardItemsTest, BuyingAnItemPaysOnlyThePriceThatWasChecked) {
  StartClient();
  auto record = Record(7);
  record->favorCost = 3;
  record->costCurrencyGroup = New<GameCurrencyAmountGroupMessage>();
  record->costCurrencyGroup->requireAll = true;
  record->costCurrencyGroup->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(4, 2));
  const auto item = BoardItem(record);
  const auto wallet = Currency::CurrencyManagerFactory::GetCurrencyManager();
  const int64_t keys = wallet->GetUserCurrency(4)->Amount();
  Core::UserInfo::Instance()->SetFavorAmount(1);

  // The currency price decides, though the player can't pay the favor price beside it.
  ASSERT_TRUE(item->CanPurchase());
  item->Purchase();
  EXPECT_EQ(wallet->GetUserCurrency(4)->Amount(), keys - 2);
  EXPECT_EQ(Core::UserInfo::Instance()->FavorAmount(), 1);

  // Without a currency price, the favor price is checked and paid.
  const auto plain = BoardItem([] {
    auto r = Record(8);
    r->favorCost = 3;
    return r;
  }());
  EXPECT_FALSE(plain->CanPurchase());
  Core::UserInfo::Instance()->SetFavorAmount(5);
  ASSERT_TRUE(plain->CanPurchase());
  plain->Purchase();
  EXPECT_EQ(Core::UserInfo::Instance()->FavorAmount(), 2);
}

TEST_F(BoardItemsTest, TheManagerFiltersTheCatalogueAndTheFirstLootCashItemStandsForCash) {
  const auto manager = CellBoardItemManager::Instance();
  EXPECT_EQ(manager->GetCurrencyItemId(CurrencyType::CASH), 0);
  EXPECT_EQ(manager->GetCurrencyType(5), CurrencyType::NONE);
  EXPECT_TRUE(manager->GetItemsForCategory(4, 0).empty());

  auto a = Record(5), b = Record(6), c = Record(9);
  a->category = 4, a->subCategory = 1, a->rewardItem = LootCash();
  b->category = 4, b->subCategory = 2, b->rewardItem = LootCash(), b->minLevel = 3;
  c->category = 23, c->entities.push_back(New<EntityMessage>());
  c->entities[0]->entityId = 70;
  Catalogue({a, b, c});

  EXPECT_EQ(manager->GetCurrencyItemId(CurrencyType::CASH), 5);
  EXPECT_EQ(manager->GetCurrencyType(5), CurrencyType::CASH);
  EXPECT_EQ(manager->GetCurrencyType(6), CurrencyType::NONE);
  const auto ids = [](const std::vector<Ref<ICellBoardItem>>& items) {
    std::vector<int> out;
    for (const auto& item : items) out.push_back(item->ItemId());
    return out;
  };
  EXPECT_THAT(ids(manager->GetItemsForCategory(4, 0)), ElementsAre(5, 6));
  EXPECT_THAT(ids(manager->GetItemsForCategory(4, 2)), ElementsAre(6));
  EXPECT_THAT(ids(manager->GetItemsForCategory({23, 7})), ElementsAre(9));
  EXPECT_THAT(ids(manager->GetItemsUnlockedAtLevel(3)), ElementsAre(6));
  EXPECT_THAT(ids(manager->GetCellBoardItemsWithEntity(70)), ElementsAre(9));

  const auto ingredients = Testing::Spawn<IngredientList>();
  ItemFactory::ItemListUpdated().Invoke();
  EXPECT_EQ(ingredients->ingredients.size(), 1u);
  EXPECT_TRUE(ingredients->ingredients.Contains(9));
}

TEST_F(BoardItemsTest, UpgradeChainsFollowTheFirstItemToNameARequirement) {
  const auto upgrades = ItemUpgradeManager::Instance();
  // Without a catalogue every item is a chain of its own.
  EXPECT_EQ(upgrades->NextLevelItemId(4), 0);
  EXPECT_EQ(upgrades->BaseItemId(4), 0);
  EXPECT_EQ(upgrades->ItemLevel(4), 1);
  EXPECT_EQ(upgrades->TopLevelItemId(4), 4);
  EXPECT_EQ(upgrades->TotalUpgradeLevels(4), 1);
  EXPECT_FALSE(upgrades->IsBaseItem(4));
  EXPECT_TRUE(upgrades->IsBaseItem(0));

  // A; B needs A; C needs B; D needs B too but comes later; E needs an item that isn't there.
  Catalogue({Record(1), Record(2, 1), Record(3, 2), Record(4, 2), Record(5, 99)});
  struct Case {
    int item, level, next, previous, base, top, total;
  };
  for (const Case& c :
       {Case{1, 1, 2, 0, 1, 3, 3}, Case{2, 2, 3, 1, 1, 3, 3}, Case{3, 3, 0, 2, 1, 3, 3},
        Case{4, 1, 0, 0, 4, 4, 1}, Case{5, 1, 0, 0, 5, 5, 1}}) {
    EXPECT_EQ(upgrades->ItemLevel(c.item), c.level) << c.item;
    EXPECT_EQ(upgrades->NextLevelItemId(c.item), c.next) << c.item;
    EXPECT_EQ(upgrades->PreviousLevelItemId(c.item), c.previous) << c.item;
    EXPECT_EQ(upgrades->BaseItemId(c.item), c.base) << c.item;
    EXPECT_EQ(upgrades->TopLevelItemId(c.item), c.top) << c.item;
    EXPECT_EQ(upgrades->TotalUpgradeLevels(c.item), c.total) << c.item;
  }
  EXPECT_EQ(upgrades->NextLevelItemId(99), 5);

  // An id named twice links 5 below 7 and 7 below 5, and an item may name itself: every walk
  // along a chain still ends.
  Catalogue({Record(5), Record(7, 5), Record(5, 7), Record(8, 8)});
  EXPECT_NE(upgrades->BaseItemId(7), 0);
  EXPECT_NE(upgrades->TopLevelItemId(5), 0);
  EXPECT_EQ(upgrades->TopLevelItemId(8), 8);
  Catalogue({Record(1), Record(2, 1), Record(3, 2), Record(4, 2), Record(5, 99)});

  // A quest that asks for an item takes its higher levels when it says so, never its lower ones.
  struct Gained final : Core::IItemMatchable {
    explicit Gained(int id) : id(id) {}
    int ItemId() const override { return id; }
    int id;
  };
  Core::ItemMatcher matcher;
  for (const bool checkUpgrades : {true, false}) {
    matcher.SetValueToCompare(2, checkUpgrades);
    EXPECT_FALSE(matcher.Matches(Gained(1))) << checkUpgrades;
    EXPECT_TRUE(matcher.Matches(Gained(2))) << checkUpgrades;
    EXPECT_EQ(matcher.Matches(Gained(3)), checkUpgrades);
    EXPECT_FALSE(matcher.Matches(Gained(4))) << checkUpgrades;
    EXPECT_FALSE(matcher.Matches()) << "it asks about events, not the state";
  }
}

TEST_F(BoardItemsTest, PartsCountProgressTowardWhatIsMissingButSpendTheirWholeQuantity) {
  StartClient();
  auto lootCash = Record(30);
  lootCash->rewardItem = LootCash();
  auto plank = Record(40);
  plank->favorCost = 2;
  CellBoardItemManager::Instance();  // it maps the currencies of each new catalogue
  Catalogue({lootCash, plank});

  const auto factory = ConstructablePartFactory::GetFactory();
  EXPECT_TRUE(factory->MakeConstructablePart(30, 1)->IsCurrency());
  EXPECT_EQ(factory->MakeConstructablePart(CurrencyType::FAVORPOINTS, 1)->PartId(), 0);

  const auto planks = factory->MakeConstructablePartWithProgress(40, 5, 1);
  EXPECT_EQ(planks->QuantityMissing(), 4);
  EXPECT_EQ(planks->BuyNowFavorCost(), 8);
  EXPECT_TRUE(planks->IsUnlocked());
  const auto done = factory->MakeConstructablePartWithProgress(40, 5, 6);
  EXPECT_TRUE(done->HasEnoughQuantity());
  EXPECT_EQ(done->BuyNowFavorCost(), 0);
  // A quantity near the top of the range, as a spoiled catalogue holds it, costs the most an int
  // holds, where the price wrapped round to a negative one.
  EXPECT_EQ(factory->MakeConstructablePartWithProgress(40, INT_MAX, 0)->BuyNowFavorCost(), INT_MAX);
  // And so does buying two such parts at once, where the sum of their prices wrapped.
  const ConstructablePartList dear(std::vector<Ref<ConstructablePart>>{
      factory->MakeConstructablePart(40, INT_MAX), factory->MakeConstructablePart(40, INT_MAX)});
  EXPECT_EQ(dear.BuyAllCost(), INT_MAX);

  // Cash and progress near an int's end are enough, where their sum wrapped round below zero.
  Core::UserInfo::Instance()->SetCash(INT_MAX);
  const auto rich = factory->MakeConstructablePartWithProgress(CurrencyType::CASH, 5, INT_MAX);
  EXPECT_EQ(rich->QuantityTowardProgress(), INT_MAX);
  EXPECT_TRUE(rich->HasEnoughQuantity());
  EXPECT_TRUE(rich->PurchaseItemList().empty());

  // Records keep a part of no quantity; appending them doesn't.
  auto none = New<ItemPartMessage>();
  none->partId = 40;
  auto two = New<ItemPartMessage>();
  two->partId = 40;
  two->quantity = 2;
  EXPECT_EQ(ConstructablePartList({none, two}).Count(), 2u);
  ConstructablePartList appended;
  appended.AppendParts({none, two});
  EXPECT_EQ(appended.Count(), 1u);
  EXPECT_EQ(appended.IndexOfPart(7), ConstructablePartList::kNotFoundIndex);
  EXPECT_EQ(appended.IndexOfPart(40), 0);
  EXPECT_FALSE(ConstructablePartList({done}).NeedsOnlyCurrency());

  // The planks can't be spent, so nothing is: not the cash before them, which was taken for
  // nothing.
  Core::UserInfo::Instance()->SetCash(100);
  ConstructablePartList spend(std::vector<Ref<ConstructablePart>>{
      factory->MakeConstructablePartWithProgress(CurrencyType::CASH, 30, 10),
      factory->MakeConstructablePart(40, 1),
      factory->MakeConstructablePart(CurrencyType::CASH, 5)});
  EXPECT_FALSE(spend.SpendAll());
  EXPECT_EQ(Core::UserInfo::Instance()->Cash(), 100);
  // Cash is spent in full, despite progress, and two parts of it together.
  ConstructablePartList paid(std::vector<Ref<ConstructablePart>>{
      factory->MakeConstructablePartWithProgress(CurrencyType::CASH, 30, 10),
      factory->MakeConstructablePart(CurrencyType::CASH, 5)});
  EXPECT_TRUE(paid.SpendAll());
  EXPECT_EQ(Core::UserInfo::Instance()->Cash(), 65);
  ConstructablePartList dearer(
      std::vector<Ref<ConstructablePart>>{factory->MakeConstructablePart(CurrencyType::CASH, 40),
                                          factory->MakeConstructablePart(CurrencyType::CASH, 40)});
  EXPECT_FALSE(dearer.SpendAll()) << "65 pays for each, not for both";
  EXPECT_EQ(Core::UserInfo::Instance()->Cash(), 65);
  // Nor does the most cash an int holds pay for two parts of it: together they need more than
  // any balance holds, where the first was taken and the second refused.
  Core::UserInfo::Instance()->SetCash(INT_MAX);
  ConstructablePartList dearest(std::vector<Ref<ConstructablePart>>{
      factory->MakeConstructablePart(CurrencyType::CASH, INT_MAX),
      factory->MakeConstructablePart(CurrencyType::CASH, INT_MAX)});
  EXPECT_FALSE(dearest.SpendAll());
  EXPECT_EQ(Core::UserInfo::Instance()->Cash(), INT_MAX);
  Core::UserInfo::Instance()->SetCash(65);

  // Currency parts are unpriced while nothing prices them.
  const auto cash = factory->MakeConstructablePart(CurrencyType::CASH, 500);
  EXPECT_EQ(cash->BuyNowFavorCost(), 0);
  EXPECT_TRUE(cash->PurchaseItemList().empty());
  cash->GrantAll();
  EXPECT_EQ(Core::UserInfo::Instance()->Cash(), 65);
}

TEST_F(BoardItemsTest, BuyingAllPartsOfAnUpgradeReportsTheItemItMakes) {
  StartClient();
  auto plank = Record(40);
  plank->favorCost = 3;
  auto tower = Record(12, 11);
  tower->parts.push_back(New<ItemPartMessage>());
  tower->parts[0]->partId = 40;
  tower->parts[0]->quantity = 2;
  auto storage = New<StorageItemMessage>();
  storage->capacity = 50;
  tower->storage = storage;
  Catalogue({Record(11), tower, plank});
  const auto gains = New<GainCounter>();
  gains->AttachToEvents();

  ItemUpgradeModel model(11);
  ASSERT_TRUE(model.HasUpgrade());
  EXPECT_EQ(model.BuyAllCost(), 6);
  int changes = 0;
  model.UpgradeModelChanged += Closure([&](ItemUpgradeModel&) { ++changes; });

  Core::UserInfo::Instance()->SetFavorAmount(5);
  EXPECT_FALSE(model.BuyAllParts());
  EXPECT_TRUE(BuyAllEvents().empty());
  EXPECT_EQ(changes, 0);

  Core::UserInfo::Instance()->SetFavorAmount(8);
  ASSERT_TRUE(model.BuyAllParts());
  EXPECT_EQ(Core::UserInfo::Instance()->FavorAmount(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_THAT(gains->gains, ElementsAre(std::pair(40, 2)));
  const auto events = BuyAllEvents();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]->targetItemId, 12);
  EXPECT_EQ(events[0]->trackingSource, 1);
  EXPECT_THAT(events[0]->itemIds, ElementsAre(40));
  EXPECT_THAT(events[0]->quantities, ElementsAre(2));
  gains->DetachFromEvents();

  // An item without a next level needs nothing.
  ItemUpgradeModel top(12);
  EXPECT_FALSE(top.HasUpgrade());
  EXPECT_EQ(top.PartsForUpgrade()->Count(), 0u);
  EXPECT_TRUE(top.UseAllParts());
}

// The item managers hear the catalogue's updates for as long as they live, and go with their last
// holder without their Dispose: a restart forgets them, and the next catalogue is heard by new
// ones.
TEST_F(BoardItemsTest, ItemManagersLetGoWithoutTheirDisposeGoWithTheirLastHolder) {
  Testing::ExpectEachGoesWhenLetGo<Core::IDisposable>({
      {"board items", [] { return Ref<Core::IDisposable>(New<CellBoardItemManager>()); }},
      {"upgrades",
       [] {
         auto upgrades = New<ItemUpgradeManager>();
         upgrades->Init();
         return Ref<Core::IDisposable>(upgrades);
       }},
  });
  Catalogue({});
}

}  // namespace
}  // namespace Tarnix::Items
