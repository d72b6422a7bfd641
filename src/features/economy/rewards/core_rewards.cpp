/*
 * Implements the core rewards: how each is granted, merged with another and shown. Apply passes
 * the amount on to the system that owns it, such as a currency manager, the user record or the
 * dormant game. Add leaves both operands as they are and returns a new reward, or null when the
 * two can't be merged. Display methods take their texts, icon names and value keys from shared
 * tables or from the item, craft or currency itself.
 */
#include "features/economy/rewards/core_rewards.h"

#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "core/events/event_manager.h"
#include "core/rules/display_value.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/dormant/dormant_game.h"
#include "game_data/events/game_events.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::Rewards {

using namespace Core;
using namespace Currency;
using namespace Items;

namespace {

std::string Label(std::string_view key, int amount) {
  return AppStrings::Instance()->StringForKey(key, amount);
}

Ref<ICellBoardItem> BoardItem(int itemId) {
  return ItemFactory::LoadById<ICellBoardItem>(itemId);
}

}  // namespace

// The currency is looked up once, and the name and thumbnail then come from the held object.
// CurrencyId() runs here on a half-built reward, so it may use only members initialized before
// _currency.
CurrencyReward::CurrencyReward(Ref<ICurrencyAmount> currencyAmount)
    : _currencyAmount(std::move(currencyAmount)),
      _currency(CurrencyManagerFactory::GetCurrencyManager()->GetCurrency(CurrencyId())) {}

// This constructor and the next wrap their input in a GameCurrencyAmount and delegate, so the
// currency lookup stands in one place.
CurrencyReward::CurrencyReward(const Ref<GameCurrencyAmountMessage>& message)
    : CurrencyReward(New<GameCurrencyAmount>(message)) {}

CurrencyReward::CurrencyReward(int currencyId, int64_t amount)
    : CurrencyReward(New<GameCurrencyAmount>(currencyId, amount)) {}

std::string CurrencyReward::CurrencyName() const {
  return _currency->Name();
}

void CurrencyReward::Apply() {
  CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(*_currencyAmount);
}

Ref<IReward> CurrencyReward::Add(const Ref<IReward>& otherReward) const {
  const auto other = As<CurrencyReward>(otherReward);
  // Amounts of different currencies have no common sum, so only the same currency id can be
  // merged.
  if (!other || other->CurrencyId() != CurrencyId()) return nullptr;
  // A fresh reward takes the gain, because _currencyAmount may be shared with whoever passed it to
  // the constructor. Calling Gain on this reward's own amount would work on that shared object.
  const auto sum = New<CurrencyReward>(CurrencyId(), Amount());
  // A gain that the amount refuses makes the whole merge fail, and the half-made sum is dropped.
  if (!sum->_currencyAmount->Gain(*other->_currencyAmount)) return nullptr;
  return sum;
}

std::string CurrencyReward::DisplayText() const {
  return Format("{0}: {1}", CurrencyName(), Amount());
}

std::string CurrencyReward::DisplaySpriteName() const {
  return _currency->Thumbnail();
}

std::string CurrencyReward::DisplayValueKey() const {
  return DisplayValueRegistryExtensions::GetKeyForCurrencyId(CurrencyId());
}

namespace CurrencyRewardFactory {

Ref<GameCurrencyAmountMessage> MakeCurrencyAmountMessage(const CurrencyReward& reward) {
  return New<GameCurrencyAmountMessage>(reward.CurrencyId(), reward.Amount());
}

Ref<GameCurrencyAmountGroupMessage> MakeCurrencyAmountGroupMessage(
    const std::vector<Ref<CurrencyReward>>& rewards) {
  // The explicit RewardList selects the overload below. Passing the vector on unchanged would call
  // this function again without end.
  return MakeCurrencyAmountGroupMessage(RewardList(rewards.begin(), rewards.end()));
}

Ref<GameCurrencyAmountGroupMessage> MakeCurrencyAmountGroupMessage(const RewardList& rewards) {
  auto group = New<GameCurrencyAmountGroupMessage>();
  group->requireAll = true;
  for (const auto& reward : rewards) {
    // Rewards of other kinds are left out silently, so a list without currencies gives a group
    // with no amounts.
    if (const auto currency = As<CurrencyReward>(reward)) {
      group->currencyAmounts.push_back(MakeCurrencyAmountMessage(*currency));
    }
  }
  return group;
}

// The way back from a group message: one reward per entry, in order. Two entries for the same
// currency stay two rewards, and requireAll is not carried over.
RewardList MakeCurrencyRewards(const GameCurrencyAmountGroupMessage& message) {
  RewardList rewards;
  for (const auto& entry : message.currencyAmounts) {
    rewards.push_back(New<CurrencyReward>(entry->currencyId, entry->amount));
  }
  return rewards;
}

}  // namespace CurrencyRewardFactory

void ExperienceReward::Apply() {
  const auto user = UserInfo::Instance();
  // The record's experience is the server's: near the end of its range it stays there.
  user->SetExperience(SaturatingAdd(user->Experience(), Count()));
}

std::string ExperienceReward::DisplayText() const {
  return Label("REWARDS:EXPERIENCE_REWARD_NAME", Count());
}

std::string ExperienceReward::DisplaySpriteName() const {
  return SharedConstants::Instance()->QuestRewardIconExp();
}

std::string ExperienceReward::DisplayInteractiveSpriteName() const {
  return SharedConstants::Instance()->InteractiveRewardIconExp();
}

std::string ExperienceReward::DisplayValueKey() const {
  return DisplayValueRegistry::kExpKey;
}

void CashReward::Apply() {
  // The older rewards pay through the legacy manager, by currency type, while CurrencyReward pays
  // through the other manager, by its amount object.
  LegacyCurrencyManagerFactory::GetCurrencyManager()->AddCurrency(Count(), CurrencyType::CASH);
}

std::string CashReward::DisplayText() const {
  // Counts below 2 take the singular text, so 0 does as well as 1; the plural starts at 2.
  return Label(Count() < 2 ? "REWARDS:CASH_REWARD_NAME" : "REWARDS:CASH_REWARD_NAME_PLURAL",
               Count());
}

std::string CashReward::DisplaySpriteName() const {
  return SharedConstants::Instance()->QuestRewardIconCash();
}

std::string CashReward::DisplayInteractiveSpriteName() const {
  return SharedConstants::Instance()->InteractiveRewardIconCash();
}

std::string CashReward::DisplayValueKey() const {
  return DisplayValueRegistry::kCashKey;
}

void Cash2Reward::Apply() {
  LegacyCurrencyManagerFactory::GetCurrencyManager()->AddCurrency(Count(), CurrencyType::CASH2);
}

std::string Cash2Reward::DisplaySpriteName() const {
  return SharedConstants::Instance()->QuestRewardIconCash2();
}

std::string Cash2Reward::DisplayInteractiveSpriteName() const {
  return SharedConstants::Instance()->InteractiveRewardIconCash2();
}

void FavorReward::Apply() {
  LegacyCurrencyManagerFactory::GetCurrencyManager()->AddCurrency(Count(),
                                                                  CurrencyType::FAVORPOINTS);
}

std::string FavorReward::DisplayText() const {
  return Label(Count() < 2 ? "REWARDS:FAVOR_REWARD_NAME" : "REWARDS:FAVOR_REWARD_NAME_PLURAL",
               Count());
}

std::string FavorReward::DisplaySpriteName() const {
  return SharedConstants::Instance()->QuestRewardIconFavor();
}

std::string FavorReward::DisplayInteractiveSpriteName() const {
  return SharedConstants::Instance()->InteractiveRewardIconFavor();
}

std::string FavorReward::DisplayValueKey() const {
  return DisplayValueRegistry::kFavorKey;
}

void FoodReward::Apply() {
  LegacyCurrencyManagerFactory::GetCurrencyManager()->AddCurrency(Count(), CurrencyType::FOOD);
}

std::string FoodReward::DisplaySpriteName() const {
  return SharedConstants::Instance()->QuestRewardIconFood();
}

void EnergyReward::Apply() {
  // Energy is not a legacy currency: the dormant game keeps it, as it does stored items.
  DormantGameLocator::Get()->AddEnergy(Count());
}

std::string EnergyReward::DisplaySpriteName() const {
  return SharedConstants::Instance()->QuestRewardIconEnergy();
}

void StarsReward::Apply() {
  throw NotImplementedError("StarsReward#Apply is not implemented");
}

std::string StarsReward::DisplaySpriteName() const {
  return SharedConstants::Instance()->QuestRewardIconStars();
}

ItemReward::ItemReward(int itemId, int quantity, bool applyItemReward, bool checkStorageCapacity)
    : _itemId(itemId),
      _itemQuantity(quantity),
      _applyItemReward(applyItemReward),
      _checkStorageCapacity(checkStorageCapacity) {}

void ItemReward::Apply() {
  // With the flag off, the reward is only for show: nothing is stored and no listener hears of a
  // gain.
  if (!_applyItemReward) return;
  DormantGameLocator::Get()->StoreBoardItem(_itemId, _itemQuantity, _checkStorageCapacity, true);
  // Broadcast after the storing call, so listeners run once the game has dealt with the item.
  Events::EventManager::Broadcast(Events::GainItemEvent(_itemId, _itemQuantity));
}

Ref<IReward> ItemReward::Add(const Ref<IReward>& otherReward) const {
  const auto other = As<ItemReward>(otherReward);
  if (!other || other->_itemId != _itemId) return nullptr;
  // The sum is made in 64 bits and then clamped: 2,000,000,000 twice is 4,000,000,000, which
  // becomes 2,147,483,647 instead of overflowing. Both flags come from this reward and the other's
  // are dropped, so the order of the operands matters when they differ.
  return New<ItemReward>(_itemId, SaturateToInt(int64_t{_itemQuantity} + other->_itemQuantity),
                         _applyItemReward, _checkStorageCapacity);
}

std::string ItemReward::DisplayText() const {
  const auto item = ItemFactory::LoadById<IItem>(_itemId);
  // An item that fails to load gives an empty text rather than an error.
  return IsValid(item) ? Format("{0}: {1}", item->Name(), _itemQuantity) : "";
}

std::string ItemReward::DisplaySpriteName() const {
  return BoardItem(_itemId)->Thumbnail();
}

std::string ItemReward::DisplayInteractiveSpriteName() const {
  const std::string thumbnail = BoardItem(_itemId)->InteractiveThumbnail();
  // Not every item has an interactive picture; without one the ordinary thumbnail stands in.
  return thumbnail.empty() ? DisplaySpriteName() : thumbnail;
}

void UnlockItemReward::Apply() {
  const auto item = ItemFactory::LoadById<IItem>(_itemId);
  // Unlocks are recorded by the item's key, not its id, so the item has to load first. If it
  // doesn't, nothing is unlocked.
  if (IsValid(item)) UserInfo::Instance()->UnlockItem(item->ItemKey());
}

std::string UnlockItemReward::DisplayText() const {
  return ItemFactory::LoadById<IItem>(_itemId)->Name();
}

std::string UnlockItemReward::DisplaySpriteName() const {
  return BoardItem(_itemId)->Thumbnail();
}

Delegate<void(UnlockCraftReward&)>& UnlockCraftReward::UnlockCraftRewardHook() {
  return *_unlockCraftRewardHook;
}

Ref<IHook<UnlockCraftReward, std::string>>& UnlockCraftReward::displaySpriteNameHook() {
  // The null hook is put in on first use, so DisplaySpriteName can call the hook without a test.
  // The returned reference lets a feature assign its own hook; assigning null brings the null hook
  // back on the next call.
  if (!*_displaySpriteNameHook)
    *_displaySpriteNameHook = New<NullHook<UnlockCraftReward, std::string>>();
  return *_displaySpriteNameHook;
}

void UnlockCraftReward::Apply() {
  const std::string key = DormantGameLocator::Get()->CraftKey(_craftId);
  if (!key.empty()) UserInfo::Instance()->UnlockItem(key);
  // Called after the unlock, so handlers find it recorded. It also runs when the craft has no key
  // and nothing was unlocked.
  UnlockCraftRewardHook()(*this);
}

std::string UnlockCraftReward::DisplayText() const {
  return DormantGameLocator::Get()->CraftName(_craftId);
}

std::string UnlockCraftReward::DisplaySpriteName() const {
  const int productId = DormantGameLocator::Get()->CraftProductItemId(_craftId);
  // The hook has the last word on the sprite name. It is offered the product's thumbnail, or an
  // empty name when the product id is 0, in which case no board item is loaded.
  return displaySpriteNameHook()->GetValue(*this,
                                           productId ? BoardItem(productId)->Thumbnail() : "");
}

void UnlockExpansionReward::Apply() {
  const std::string key = DormantGameLocator::Get()->ExpansionKey(_expansionId);
  // Expansions are recorded through the same UnlockItem call as items and crafts, so only the key
  // tells them apart. An empty key is not recorded.
  if (!key.empty()) UserInfo::Instance()->UnlockItem(key);
}

std::string UnlockExpansionReward::DisplaySpriteName() const {
  return SharedConstants::Instance()->QuestRewardIconExpansion();
}

}  // namespace Tarnix::Rewards

namespace Tarnix::Currency::inline ICurrencyRewardExtensions {

// Makes one reward per amount, in the same order and without merging. Each holds the amount object
// it is handed, not a copy of its values.
std::vector<Ref<Rewards::CurrencyReward>> ConvertToCurrencyRewards(const ICurrencyReward& reward) {
  std::vector<Ref<Rewards::CurrencyReward>> rewards;
  for (const auto& amount : reward.CurrencyAmounts())
    rewards.push_back(New<Rewards::CurrencyReward>(amount));
  return rewards;
}

}  // namespace Tarnix::Currency::inline ICurrencyRewardExtensions
