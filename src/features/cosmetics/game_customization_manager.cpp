/*
 * Decides which cosmetic items a player may see, use, select and receive, from three lists
 * (categories, catalogue, owned items) plus the selection and new-item flag kept in AppUserStats.
 * Lookups by category fall back to a default, so a stale selection still gives an item to show.
 * Selecting and gaining store first and broadcast last, so listeners read the new state. Sorted
 * lists are cached per category and depend on all three lists, so gaining an item or a context
 * update has to drop them.
 */
#include "features/cosmetics/game_customization_manager.h"

#include <algorithm>

#include "base/text_order.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/events/event_manager.h"
#include "core/time/time_utils.h"
#include "features/cosmetics/game_customization_intro.h"
#include "game_data/app_constants.h"
#include "game_data/rooms/room.h"
#include "game_data/user/app_user_stats.h"
#include "protocol/messages/features/customization.gen.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using Tarnix::Events::EventManager;

void QueueIntroSeen(int categoryId, int gameCustomizationId) {
  Core::QueueEvent(
      New<GameCustomizationIntroViewSeenChangeEventMessage>(categoryId, gameCustomizationId));
}

}  // namespace

GameCustomizationManager::GameCustomizationManager(Ref<GameCustomizationCategoryList> categories,
                                                   Ref<GameCustomizationList> catalogue,
                                                   Ref<UserGameCustomizationList> owned)
    : _gameCustomizationCategoryList(std::move(categories)),
      _gameCustomizationList(std::move(catalogue)),
      _userGameCustomizationList(std::move(owned)) {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &GameCustomizationManager::HandleOnGameContextUpdated));
}

void GameCustomizationManager::Dispose() {
  _gameContextUpdated.Reset();
}

void GameCustomizationManager::HandleOnGameContextUpdated(
    const Core::GameContextData& updatedKeys) {
  // Each of the three lists feeds the sorted order: categories give the default, the catalogue the
  // items, ownership what is hidden or usable. The check doesn't tell which category changed, so
  // every cached list goes.
  if (updatedKeys.Contains(
          GameCustomizationCategoryList::kGameCustomizationCategoryListPropertyName) ||
      updatedKeys.Contains(GameCustomizationList::kGameCustomizationListPropertyName) ||
      updatedKeys.Contains(UserGameCustomizationList::kUserGameCustomizationListPropertyName)) {
    _cachedSortedGameCustomizationsByCategory.clear();
  }
}

bool GameCustomizationManager::GameCustomizationEnabledForUser() const {
  const auto constants = AppConstants::Instance();
  return constants->GameCustomizationEnabled() &&
         Core::UserInfo::Instance()->Level() >= constants->GameCustomizationMinLevel();
}

int GameCustomizationManager::GetDefaultCustomizationId(int categoryType) const {
  const auto category = _gameCustomizationCategoryList->LoadByCategoryId(categoryType);
  return category ? category->DefaultGameCustomizationId() : 0;
}

Ref<IGameCustomization> GameCustomizationManager::LoadByCustomizationId(int customizationId) const {
  return _gameCustomizationList->LoadByCustomizationId(customizationId);
}

// Takes the category's configured default if its id is above 0 and the catalogue has a valid item
// for it, else the built-in one from the factory.
Ref<IGameCustomization> GameCustomizationManager::LoadDefaultGameCustomization(int category) const {
  const int defaultId = GetDefaultCustomizationId(category);
  if (defaultId > 0) {
    if (auto item = LoadByCustomizationId(defaultId); IsValid(item)) return item;
  }
  return DefaultGameCustomizationFactory::GetDefaultGameCustomization(category);
}

// An item of another category counts as missing: asking for an item of category 2 under category 3
// gives the default of category 3.
Ref<IGameCustomization> GameCustomizationManager::LoadByCustomizationIdWithCategory(
    int customizationId, int category) const {
  auto item = LoadByCustomizationId(customizationId);
  if (IsValid(item) && item->Category() == category) return item;
  return LoadDefaultGameCustomization(category);
}

// Ownership also needs a valid catalogue item, so an owned id that has left the catalogue counts
// as not owned.
bool GameCustomizationManager::UserOwnsGameCustomization(int customizationId) const {
  return IsValid(LoadByCustomizationId(customizationId)) &&
         _userGameCustomizationList->HasCustomization(customizationId);
}

// Wider than owning: free items and the default of the item's own category are usable without
// being in the owned list.
bool GameCustomizationManager::UserCanUseGameCustomization(int customizationId) const {
  const auto item = LoadByCustomizationId(customizationId);
  if (!IsValid(item)) return false;
  return item->FreeToUse() || _userGameCustomizationList->HasCustomization(customizationId) ||
         customizationId == GetDefaultCustomizationId(item->Category());
}

Ref<IGameCustomization> GameCustomizationManager::SelectedGameCustomization(int category) const {
  int selected = AppUserStats::Instance()->SelectedGameCustomization(category);
  // A stored item that has become unusable is passed over but not erased, so it shows again if it
  // becomes usable later.
  if (!UserCanUseGameCustomization(selected)) selected = 0;
  return LoadByCustomizationIdWithCategory(selected, category);
}

bool GameCustomizationManager::SelectGameCustomization(int customizationId, int category) {
  if (!UserCanUseGameCustomization(customizationId)) return false;
  const auto item = LoadByCustomizationIdWithCategory(customizationId, category);
  // The default is stored as 0 rather than by id, so the player follows the category when its
  // default changes. With default 12, selecting 12 stores 0 and selecting 15 stores 15.
  const int stored = customizationId == GetDefaultCustomizationId(category) ? 0 : customizationId;
  AppUserStats::Instance()->SetGameCustomization(item->Category(), stored);
  EventManager::Broadcast(GameCustomizationSelectionUpdatedEvent(category, stored));
  return true;
}

void GameCustomizationManager::DropCachedList(int category) {
  std::erase_if(_cachedSortedGameCustomizationsByCategory,
                [category](const auto& entry) { return entry.first == category; });
}

void GameCustomizationManager::AddGameCustomization(int customizationId) {
  // Giving an owned item again changes nothing: its gained time, the new-item flag and the event
  // are left alone.
  if (UserOwnsGameCustomization(customizationId)) return;
  _userGameCustomizationList->GainCustomization(customizationId, Core::TimeUtils::Now());
  // Ownership can unhide an item or move it up the order, so the list goes before the broadcast; a
  // listener that reads it in its handler gets a fresh one.
  DropCachedList(LoadByCustomizationId(customizationId)->Category());
  AppUserStats::Instance()->SetHasNewGameCustomization(true);
  EventManager::Broadcast(GameCustomizationInventoryChangedEvent());
}

int64_t GameCustomizationManager::GetUserGameCustomizationGainedTime(int customizationId) const {
  const auto owned = _userGameCustomizationList->LoadCustomizationById(customizationId);
  return owned ? owned->GainedTime() : 0;
}

GameCustomizationCategories GameCustomizationManager::GetSortedGameCustomizationCategories() const {
  return _gameCustomizationCategoryList->SortedCategories();
}

GameCustomizations GameCustomizationManager::GetSortedGameCustomizations(int category) {
  auto& cache = _cachedSortedGameCustomizationsByCategory;
  const auto hit = std::ranges::find_if(
      cache, [category](const auto& entry) { return entry.first == category; });
  if (hit != cache.end()) {
    // Keeps the most recent list in front, so that pop_back below evicts the one read longest ago.
    // With lists for 1, 2 and 3 cached, reading 3 leaves 3, 1, 2.
    std::rotate(cache.begin(), hit, hit + 1);
    return cache.front().second;
  }

  const int defaultId = GetDefaultCustomizationId(category);
  GameCustomizations items;
  for (const auto& item : _gameCustomizationList->GetGameCustomizationsWithCategory(category)) {
    if (!item->HideIfUnowned() || UserOwnsGameCustomization(item->Id())) items.push_back(item);
  }
  // A usable item of priority 9 precedes a locked one of priority 1, and the default leads
  // whatever its priority. The stable sort keeps catalogue order for items equal in everything.
  std::ranges::stable_sort(items, [&](const auto& a, const auto& b) {
    const bool aDefault = a->Id() == defaultId;
    const bool bDefault = b->Id() == defaultId;
    if (aDefault != bDefault) return aDefault;
    const bool aUsable = UserCanUseGameCustomization(a->Id());
    const bool bUsable = UserCanUseGameCustomization(b->Id());
    if (aUsable != bUsable) return aUsable;
    if (a->DisplayPriority() != b->DisplayPriority())
      return a->DisplayPriority() < b->DisplayPriority();
    return CompareInCultureOrder(a->Name(), b->Name()) < 0;
  });

  if (static_cast<int>(cache.size()) >= kNumCachedSortedGameCustomizationsByCategory)
    cache.pop_back();
  cache.insert(cache.begin(), {category, std::move(items)});
  return cache.front().second;
}

// Takes the first category, in sorted order, whose selection differs from its default. If the
// player changed nothing, the first category's selection is shown.
Ref<IGameCustomization> GameCustomizationManager::GetSelectedGameCustomizationToDisplay() const {
  const auto& categories = GetSortedGameCustomizationCategories();
  if (categories.empty()) return NullGameCustomization::Instance();
  for (const auto& category : categories) {
    const auto selected = SelectedGameCustomization(category->Id());
    if (selected->Id() != category->DefaultGameCustomizationId()) return selected;
  }
  return SelectedGameCustomization(categories.front()->Id());
}

// Categories whose intro reward isn't a valid catalogue item are left out, so the count compared
// in ShowIntroViewIfNecessary covers just the valid ones.
std::vector<int> GameCustomizationManager::GetAllIntroRewardGameCustomizationIds() const {
  std::vector<int> ids;
  for (const auto& category : GetSortedGameCustomizationCategories()) {
    const int id = category->IntroRewardGameCustomizationId();
    if (IsValid(LoadByCustomizationId(id))) ids.push_back(id);
  }
  return ids;
}

void GameCustomizationManager::ShowIntroViewIfNecessary() {
  if (!GameCustomizationEnabledForUser()) return;
  const std::vector<int> ids = GetAllIntroRewardGameCustomizationIds();
  std::vector<int> unowned;
  for (const int id : ids) {
    if (!UserOwnsGameCustomization(id)) unowned.push_back(id);
  }
  // Also covers having no intro items at all: otherwise 0 == 0 below would present an introduction
  // with nothing to give.
  if (unowned.empty()) return;

  // With three intro items, a player who owns none gets the single introduction, and one who owns
  // one gets two individual dialogs.
  if (unowned.size() == ids.size()) {
    GameCustomizationIntroViewController::Present(New<GameCustomizationIntroViewController>(),
                                                  UI::ViewPresentation::Background);
    return;
  }
  for (const int id : unowned) {
    GameCustomizationIndividualIntroRewardViewController::Present(
        New<GameCustomizationIndividualIntroRewardViewController>(id),
        UI::ViewPresentation::Background);
  }
}

// The ids are collected afresh on dismissal, and AddGameCustomization skips those already owned by
// then. A single seen message with 0, 0 stands for the whole set, where the individual dialog
// names its category and item.
void GameCustomizationManager::HandleIntroViewShown() {
  const std::vector<int> ids = GetAllIntroRewardGameCustomizationIds();
  if (ids.empty()) return;
  for (const int id : ids) AddGameCustomization(id);
  QueueIntroSeen(0, 0);
}

void GameCustomizationManager::HandleIndividualIntroRewardViewShown(int gameCustomizationId) {
  AddGameCustomization(gameCustomizationId);
  const auto item = LoadByCustomizationId(gameCustomizationId);
  QueueIntroSeen(item->Category(), item->Id());
}

bool GameCustomizationManager::UserHasUnseenGameCustomization() const {
  return AppUserStats::Instance()->HasNewGameCustomization();
}

void GameCustomizationManager::HandleSelectionViewShown() {
  AppUserStats::Instance()->SetHasNewGameCustomization(false);
}

void GameCustomizationManagerLocator::SetManager(Ref<IGameCustomizationManager> manager) {
  *_manager = std::move(manager);
}

Ref<IGameCustomizationManager> GameCustomizationManagerLocator::GetManager() {
  return *_manager;
}

inline namespace IGameCustomizationManagerExtensions {

// A null room imposes nothing, so SelectedGameCustomizationForRoom falls through to the player's
// selection.
std::optional<int> RoomOverrideFor(const Ref<IRoom>& room, CategoryType category) {
  if (!room) return std::nullopt;
  return room->GameCustomizationOverride(static_cast<int>(category));
}

}  // namespace IGameCustomizationManagerExtensions

}  // namespace Tarnix::Game::GameCustomization
