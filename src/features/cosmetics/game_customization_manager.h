#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "core/lifecycle/disposable.h"
#include "features/cosmetics/game_customization.h"
#include "features/cosmetics/game_customization_models.h"

// The one service for the cosmetic items: whether the feature is open, what the player may use,
// what is selected per category (and per room), and gaining and selecting items.
namespace Tarnix::Game::GameCustomization {

/// Broadcast on the game-event bus after a selection was stored; the id is 0 for the default.
class GameCustomizationSelectionUpdatedEvent final {
 public:
  GameCustomizationSelectionUpdatedEvent(int category, int gameCustomizationId)
      : _category(category), _gameCustomizationId(gameCustomizationId) {}

  int Category() const { return _category; }
  int GameCustomizationId() const { return _gameCustomizationId; }

 private:
  int _category;
  int _gameCustomizationId;
};

/// Broadcast after an item was gained.
class GameCustomizationInventoryChangedEvent final {};

/// Broadcast by the selection dialog when it is dismissed.
class GameCustomizationSelectionViewClosedEvent final {};

/// The typed lookups are the templates below the interface: each answers the null object of the
/// requested interface where the item lacks it.
class IGameCustomizationManager : public virtual Object {
 public:
  virtual bool GameCustomizationEnabledForUser() const = 0;
  virtual void ShowIntroViewIfNecessary() = 0;
  virtual void HandleIntroViewShown() = 0;
  virtual void HandleIndividualIntroRewardViewShown(int gameCustomizationId) = 0;
  virtual bool UserHasUnseenGameCustomization() const = 0;
  virtual void HandleSelectionViewShown() = 0;
  virtual GameCustomizationCategories GetSortedGameCustomizationCategories() const = 0;
  /// The default first, usable before locked, then by priority and name. A copy of the cached
  /// list: the cache reorders and drops its lists as others are read or the catalogue changes.
  virtual GameCustomizations GetSortedGameCustomizations(int category) = 0;
  virtual Ref<IGameCustomization> LoadByCustomizationId(int customizationId) const = 0;
  virtual bool SelectGameCustomization(int customizationId, int category) = 0;
  /// The category default for a missing, unusable or foreign selection.
  virtual Ref<IGameCustomization> SelectedGameCustomization(int category) const = 0;
  virtual void AddGameCustomization(int customizationId) = 0;
  virtual bool UserCanUseGameCustomization(int customizationId) const = 0;
  virtual bool UserOwnsGameCustomization(int customizationId) const = 0;
  /// Unix seconds; 0 when not owned.
  virtual int64_t GetUserGameCustomizationGainedTime(int customizationId) const = 0;
  virtual Ref<IGameCustomization> GetSelectedGameCustomizationToDisplay() const = 0;
  virtual Ref<IGameCustomization> LoadDefaultGameCustomization(int category) const = 0;

  template <class T>
  Ref<T> LoadByCustomizationId(int customizationId) const {
    return ViewAs<T>(LoadByCustomizationId(customizationId));
  }
  /// The category default where the selection isn't a `T`.
  template <class T>
  Ref<T> SelectedGameCustomization(int category) const {
    if (auto item = ViewAs<T>(SelectedGameCustomization(category)); IsValid(item)) return item;
    return LoadDefaultGameCustomization<T>(category);
  }
  /// The built-in default where the category's default isn't a `T`: a category whose default names
  /// an item of another kind still has one to show.
  template <class T>
  Ref<T> LoadDefaultGameCustomization(int category) const {
    if (auto item = ViewAs<T>(LoadDefaultGameCustomization(category)); IsValid(item)) return item;
    return DefaultGameCustomizationFactory::GetDefaultGameCustomization<T>(category);
  }
};

class GameCustomizationManager final : public IGameCustomizationManager, public Core::IDisposable {
 public:
  static constexpr int kNumCachedSortedGameCustomizationsByCategory = 5;

  GameCustomizationManager(Ref<GameCustomizationCategoryList> categories,
                           Ref<GameCustomizationList> catalogue,
                           Ref<UserGameCustomizationList> owned);

  using IGameCustomizationManager::LoadByCustomizationId;
  using IGameCustomizationManager::LoadDefaultGameCustomization;
  using IGameCustomizationManager::SelectedGameCustomization;

  bool GameCustomizationEnabledForUser() const override;
  void ShowIntroViewIfNecessary() override;
  void HandleIntroViewShown() override;
  void HandleIndividualIntroRewardViewShown(int gameCustomizationId) override;
  bool UserHasUnseenGameCustomization() const override;
  void HandleSelectionViewShown() override;
  GameCustomizationCategories GetSortedGameCustomizationCategories() const override;
  GameCustomizations GetSortedGameCustomizations(int category) override;
  Ref<IGameCustomization> LoadByCustomizationId(int customizationId) const override;
  bool SelectGameCustomization(int customizationId, int category) override;
  Ref<IGameCustomization> SelectedGameCustomization(int category) const override;
  void AddGameCustomization(int customizationId) override;
  bool UserCanUseGameCustomization(int customizationId) const override;
  bool UserOwnsGameCustomization(int customizationId) const override;
  int64_t GetUserGameCustomizationGainedTime(int customizationId) const override;
  Ref<IGameCustomization> GetSelectedGameCustomizationToDisplay() const override;
  Ref<IGameCustomization> LoadDefaultGameCustomization(int category) const override;

  void Dispose() override;

 private:
  int GetDefaultCustomizationId(int categoryType) const;
  Ref<IGameCustomization> LoadByCustomizationIdWithCategory(int customizationId,
                                                            int category) const;
  std::vector<int> GetAllIntroRewardGameCustomizationIds() const;
  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);
  void DropCachedList(int category);

  Ref<GameCustomizationCategoryList> _gameCustomizationCategoryList;
  Ref<GameCustomizationList> _gameCustomizationList;
  Ref<UserGameCustomizationList> _userGameCustomizationList;
  /// Most recently used first.
  std::vector<std::pair<int, GameCustomizations>> _cachedSortedGameCustomizationsByCategory;
  Subscription _gameContextUpdated;
};

/// The installed manager. There is no null one: before `SetManager` it answers nothing.
class GameCustomizationManagerLocator final {
 public:
  GameCustomizationManagerLocator() = delete;
  static void SetManager(Ref<IGameCustomizationManager> manager);
  /// Nothing before a manager is set.
  static Ref<IGameCustomizationManager> GetManager();

 private:
  /// The installed manager.
  static inline Static<Ref<IGameCustomizationManager>> _manager;
};

inline namespace IGameCustomizationManagerExtensions {

template <class T>
Ref<T> SelectedGameCustomization(const IGameCustomizationManager& manager, CategoryType category) {
  return manager.SelectedGameCustomization<T>(static_cast<int>(category));
}

/// The item that the room imposes for the category, if it imposes one.
std::optional<int> RoomOverrideFor(const Ref<IRoom>& room, CategoryType category);

/// What the room shows: its own override for the category when it has one, owned or not, else
/// the player's selection.
template <class T = IGameCustomization>
Ref<T> SelectedGameCustomizationForRoom(const IGameCustomizationManager& manager,
                                        CategoryType category, const Ref<IRoom>& room) {
  if (const auto overrideId = RoomOverrideFor(room, category))
    return manager.LoadByCustomizationId<T>(*overrideId);
  return manager.SelectedGameCustomization<T>(static_cast<int>(category));
}

/// The room's item, or the category default while its art isn't downloaded: what a round shows.
template <class T>
Ref<T> GameCustomizationToShowInRoom(const IGameCustomizationManager& manager,
                                     CategoryType category, const Ref<IRoom>& room) {
  auto item = SelectedGameCustomizationForRoom<T>(manager, category, room);
  if (IsDownloaded(item)) return item;
  return manager.LoadDefaultGameCustomization<T>(static_cast<int>(category));
}

/// The same through the installed manager; with none installed, the built-in default.
template <class T>
Ref<T> GameCustomizationToShowInRoom(CategoryType category, const Ref<IRoom>& room) {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  if (!manager) {
    return DefaultGameCustomizationFactory::GetDefaultGameCustomization<T>(
        static_cast<int>(category));
  }
  return GameCustomizationToShowInRoom<T>(*manager, category, room);
}

}  // namespace IGameCustomizationManagerExtensions

}  // namespace Tarnix::Game::GameCustomization
