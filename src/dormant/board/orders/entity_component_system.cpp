/*
 * Runs the life of the systems a manager owns and pays out the rewards a component describes.
 * Waking lets the concrete manager add its systems and then sets them up in that order;
 * destruction disposes those that can be disposed. Each Reward method first runs the matching Can
 * method, so a refusal there means nothing of that kind is paid; expansion, currencies and items
 * are paid separately.
 */
#include "dormant/board/orders/entity_component_system.h"

#include "base/log.h"
#include "core/lifecycle/disposable.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/items/item_requirement.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/dormant/board/order_component.gen.h"

namespace Tarnix::OrderEntityComponentSystem {

namespace {

/// The catalogue answers an id it lacks with its null currency rather than with nothing.
bool IsInCatalogue(const Currency::ICurrencyManager& currencies, int currencyId) {
  const auto currency = currencies.GetCurrency(currencyId);
  return currency && !As<Currency::NullCurrency>(currency);
}

}  // namespace

// The manager is stored first because an override of SetupCallbacks may ask for it through
// Manager().
void QzSystem::SetupWithManager(IQzSystemManager& manager) {
  _manager = &manager;
  SetupCallbacks();
}

void QzSystemManager<>::OnWake() {
  LoadSystems();
  InitializeSystems();
}

void QzSystemManager<>::OnDestroy() {
  CleanUpSystems();
}

void QzSystemManager<>::InitGameContextModel(Core::IGameContextController& controller) {
  // One system that fails is logged, and leaves the others their models.
  for (const auto& [type, system] : Systems(_systems)) {
    Log::Guard("a system making its models",
               [&] { system->InitGameContextModel(controller, *this); });
  }
}

bool QzSystemManager<>::CheckIfSystemsExist(const std::vector<std::type_index>& types) const {
  for (const auto& type : types)
    if (!HasSystem(type)) return false;
  return true;
}

// typeid on a reference gives the run-time class, so a subclass of a system already present counts
// as another type and is added too. Adding does not set up: a system added after waking waits for
// another InitializeSystems, which sets up the earlier ones again as well.
void QzSystemManager<>::AddSystem(Ref<IQzSystem> system) {
  if (!system) return;
  const IQzSystem& added = *system;
  const std::type_index type = typeid(added);
  if (HasSystem(type)) return;
  _systems.emplace_back(type, std::move(system));
}

// Walks a copy of the list, since a system may call AddSystem during its setup and a growing
// vector would invalidate the loop. A system added that way is not set up in this pass.
void QzSystemManager<>::InitializeSystems() {
  // One system that fails is logged, and leaves the others their rules.
  for (const auto& [type, system] : Systems(_systems)) {
    Log::Guard("a system being set up", [&] { system->SetupWithManager(*this); });
  }
}

void QzSystemManager<>::CleanUpSystems() {
  // One system that fails as it goes keeps none of the others hearing what they subscribed to.
  std::vector<Ref<Core::IDisposable>> disposables;
  for (const auto& [type, system] : _systems)
    if (const auto disposable = As<Core::IDisposable>(system)) disposables.push_back(disposable);
  Core::DisposeEach(disposables, "a system");
}

Ref<IQzSystem> QzSystemManager<>::FindSystem(std::type_index type) const {
  for (const auto& [stored, system] : _systems)
    if (stored == type) return system;
  return nullptr;
}

// A null record still replaces the stored one, so the next DataSource() makes a default;
// requirements gathered before stay.
void ItemRequirementComponent::SetDataSource(Ref<ItemRequirementComponentMessage> record) {
  QzComponent::SetDataSource(record);
  if (!record) return;
  for (const auto& requirement : record->requirements)
    if (requirement) _requirements.push_back(New<Core::ItemRequirement>(requirement));
}

// DataSource() makes a default record when there is none, so this getter and the three after it
// can dereference the result without a check.
std::string RewardComponent::LootEntryKey() {
  return DataSource()->lootEntryKey;
}

int RewardComponent::ExpansionId() {
  return DataSource()->expansionId;
}

Ref<::Tarnix::GameCurrencyAmountGroupMessage> RewardComponent::GameCurrencyAmountGroupMessage() {
  return DataSource()->gameCurrencyAmountGroupMessage;
}

const std::vector<Ref<ItemQuantityMessage>>& RewardComponent::ItemQuantities() {
  return DataSource()->itemQuantities;
}

// An id below 1 counts as no expansion, and the feature is not asked about it.
bool RewardComponent::CanRewardExpansion() {
  return ExpansionId() >= 1 && CellBoard::BoardExpansionFeature::CanGrantExpansion(ExpansionId());
}

bool RewardComponent::RewardExpansion() {
  return CanRewardExpansion() && CellBoard::BoardExpansionFeature::GrantExpansion(ExpansionId());
}

// A missing group is refused, but a group with no amounts passes. Of three amounts, one with an
// unknown currency refuses all three.
bool RewardComponent::CanRewardCurrency() {
  const auto group = GameCurrencyAmountGroupMessage();
  if (!group) return false;
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  for (const auto& amount : group->currencyAmounts)
    if (!amount || !IsInCatalogue(*currencies, amount->currencyId)) return false;
  return true;
}

bool RewardComponent::RewardCurrency() {
  if (!CanRewardCurrency()) return false;
  const auto reward =
      Currency::GameCurrencyReward::CreateGameCurrencyReward(GameCurrencyAmountGroupMessage());
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  for (const auto& amount : reward->CurrencyAmounts())
    if (amount) currencies->GainCurrency(*amount);
  return true;
}

bool RewardComponent::CanRewardItems() {
  const auto storage = CellBoard::BoardStorageManager::Instance();
  for (const auto& item : ItemQuantities())
    if (!item || !storage->CanStoreBoardItem(*item)) return false;
  return true;
}

// The check has already refused a list with a null entry, so the loop may dereference each item.
// An empty list stores nothing and still returns true.
bool RewardComponent::RewardItems() {
  if (!CanRewardItems()) return false;
  const auto storage = CellBoard::BoardStorageManager::Instance();
  for (const auto& item : ItemQuantities())
    storage->StoreBoardItem(item->itemId, item->quantity, false, true);
  return true;
}

}  // namespace Tarnix::OrderEntityComponentSystem
