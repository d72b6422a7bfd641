#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "features/cosmetics/game_customization.h"
#include "protocol/messages/features/customization.gen.h"

// The three models of the cosmetic items: the categories, the catalogue and what the player owns.
namespace Tarnix::Game::GameCustomization {

/// One kind of cosmetic item.
class GameCustomizationCategory final : public Object {
 public:
  /// Declared out beside the items (game_customization.h), which name it before this class is.
  using CategoryType = ::Tarnix::Game::GameCustomization::CategoryType;

  explicit GameCustomizationCategory(Ref<GameCustomizationCategoryMessage> message)
      : _message(std::move(message)) {}

  CategoryType Type() const { return static_cast<CategoryType>(Id()); }
  int Id() const;
  int DisplayPriority() const;
  std::string Name() const;
  int DefaultGameCustomizationId() const;
  int IntroRewardGameCustomizationId() const;

 private:
  Ref<GameCustomizationCategoryMessage> _message;
};

using GameCustomizationCategories = std::vector<Ref<GameCustomizationCategory>>;

/// Model "GameCustomizationCategoryList".
class GameCustomizationCategoryList final
    : public Core::GameContextModel<GameCustomizationCategoryListMessage> {
 public:
  static constexpr char kGameCustomizationCategoryListPropertyName[] =
      "GameCustomizationCategoryList";

  /// By display priority, then by id. A copy: the next update rebuilds the list.
  GameCustomizationCategories SortedCategories() const { return _sortedCategories; }
  /// Empty when there is none.
  Ref<GameCustomizationCategory> LoadByCategoryId(int category) const;

  void HandleDataUpdated(const Ref<GameCustomizationCategoryListMessage>& data) override;

 private:
  OrderedMap<int, Ref<GameCustomizationCategory>> _mapByCategoryId;
  GameCustomizationCategories _sortedCategories;
};

using GameCustomizations = std::vector<Ref<IGameCustomization>>;

/// Model "GameCustomizationList": the catalogue.
class GameCustomizationList final : public Core::GameContextModel<GameCustomizationListMessage> {
 public:
  static constexpr char kGameCustomizationListPropertyName[] = "GameCustomizationList";

  /// The null object when the id is missing.
  Ref<IGameCustomization> LoadByCustomizationId(int customizationId) const;
  template <class T>
  Ref<T> LoadByCustomizationId(int customizationId) const {
    return ViewAs<T>(LoadByCustomizationId(customizationId));
  }
  /// In record order.
  GameCustomizations GetGameCustomizationsWithCategory(int category) const;

  void HandleDataUpdated(const Ref<GameCustomizationListMessage>& data) override;

 private:
  OrderedMap<int, Ref<IGameCustomization>> _mapByGameCustomizationId;
  OrderedMap<int, GameCustomizations> _mapByGameCustomizationCategory;
};

/// An item that the player owns.
class UserGameCustomization final : public Object {
 public:
  explicit UserGameCustomization(Ref<UserGameCustomizationMessage> message)
      : _message(std::move(message)) {}

  int CustomizationId() const;
  /// Unix seconds.
  int64_t GainedTime() const;

 private:
  Ref<UserGameCustomizationMessage> _message;
};

/// Model "UserGameCustomizationList".
class UserGameCustomizationList final
    : public Core::GameContextModel<UserGameCustomizationListMessage> {
 public:
  static constexpr char kUserGameCustomizationListPropertyName[] = "UserGameCustomizationList";

  bool HasCustomization(int customizationId) const {
    return _gameCustomizations.Contains(customizationId);
  }
  Ref<UserGameCustomization> LoadCustomizationById(int customizationId) const {
    return _gameCustomizations.GetOr(customizationId);
  }
  /// Also adds the record to the game context's own, so that it is cached with the user's data.
  void GainCustomization(int customizationId, int64_t time);

  void HandleDataUpdated(const Ref<UserGameCustomizationListMessage>& data) override;

 private:
  OrderedMap<int, Ref<UserGameCustomization>> _gameCustomizations;
};

}  // namespace Tarnix::Game::GameCustomization
