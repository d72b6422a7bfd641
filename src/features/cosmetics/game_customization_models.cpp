/*
 * Rebuilds the lookup tables for cosmetic categories, catalogue items and the player's owned items
 * whenever new data arrives, and answers queries from them. Each list clears its tables before it
 * looks at the data, so a null message leaves it empty, and null records are skipped. The small
 * wrapper classes keep a reference to their record and read its fields on demand. Items are
 * wrapped in a class chosen by their category number and are then indexed both by id and by
 * category.
 */
#include "features/cosmetics/game_customization_models.h"

#include <algorithm>

#include "client/models/app_strings.h"
#include "protocol/messages/features/customization.gen.h"

namespace Tarnix::Game::GameCustomization {

int GameCustomizationCategory::Id() const {
  return _message->id;
}

int GameCustomizationCategory::DisplayPriority() const {
  return _message->displayPriority;
}

std::string GameCustomizationCategory::Name() const {
  return Core::AppStrings::Instance()->StringForKey(_message->nameAppStringKey);
}

int GameCustomizationCategory::DefaultGameCustomizationId() const {
  return _message->defaultGameCustomizationId;
}

int GameCustomizationCategory::IntroRewardGameCustomizationId() const {
  return _message->introRewardGameCustomizationId;
}

Ref<GameCustomizationCategory> GameCustomizationCategoryList::LoadByCategoryId(int category) const {
  return _mapByCategoryId.GetOr(category);
}

void GameCustomizationCategoryList::HandleDataUpdated(
    const Ref<GameCustomizationCategoryListMessage>& data) {
  _mapByCategoryId.Clear();
  _sortedCategories.clear();
  if (!data) return;
  for (const auto& record : data->values) {
    if (!record) continue;
    const auto category = New<GameCustomizationCategory>(record);
    // A repeated id replaces the map entry, while the sorted list below keeps both records.
    _mapByCategoryId[category->Id()] = category;
    _sortedCategories.push_back(category);
  }
  // Equal priorities fall back to the id: ids 5, 9 and 3 with priorities 2, 1 and 1 come out as 3,
  // 9, 5.
  std::ranges::stable_sort(_sortedCategories, [](const auto& a, const auto& b) {
    if (a->DisplayPriority() != b->DisplayPriority())
      return a->DisplayPriority() < b->DisplayPriority();
    return a->Id() < b->Id();
  });
}

namespace {

Ref<IGameCustomization> MakeItem(const Ref<GameCustomizationMessage>& record) {
  // A number outside the four cases still gets the plain class, so an item of another category is
  // kept in the catalogue.
  switch (static_cast<CategoryType>(record->category)) {
    case CategoryType::Ball:
      return New<BallGameCustomization>(record);
    case CategoryType::Daub:
      return New<DaubGameCustomization>(record);
    case CategoryType::Card:
      return New<CardGameCustomization>(record);
    case CategoryType::VoicePack:
      return New<VoicePackGameCustomization>(record);
  }
  return New<GameCustomization>(record);
}

}  // namespace

Ref<IGameCustomization> GameCustomizationList::LoadByCustomizationId(int customizationId) const {
  // The null object lets callers read a name or an image from the result without testing it first.
  if (const auto* item = _mapByGameCustomizationId.Find(customizationId)) return *item;
  return NullGameCustomization::Instance();
}

GameCustomizations GameCustomizationList::GetGameCustomizationsWithCategory(int category) const {
  return _mapByGameCustomizationCategory.GetOr(category);
}

void GameCustomizationList::HandleDataUpdated(const Ref<GameCustomizationListMessage>& data) {
  _mapByGameCustomizationId.Clear();
  _mapByGameCustomizationCategory.Clear();
  if (!data) return;
  for (const auto& record : data->values) {
    if (!record) continue;
    const auto item = MakeItem(record);
    _mapByGameCustomizationId[item->Id()] = item;
    // With a duplicate id, the category list holds both items, but the lookup by id finds the last
    // one.
    _mapByGameCustomizationCategory[item->Category()].push_back(item);
  }
}

int UserGameCustomization::CustomizationId() const {
  return _message->customizationId;
}

int64_t UserGameCustomization::GainedTime() const {
  return _message->createdTime;
}

void UserGameCustomizationList::GainCustomization(int customizationId, int64_t time) {
  // The first gain wins: a repeated one leaves the recorded time alone and appends no second
  // record.
  if (HasCustomization(customizationId)) return;
  const auto record = New<UserGameCustomizationMessage>(customizationId, time);
  _gameCustomizations[customizationId] = New<UserGameCustomization>(record);
  // Without a message there is nothing to append to, and the item is then held only until the next
  // update clears the map.
  if (Data()) Data()->values.push_back(record);
}

void UserGameCustomizationList::HandleDataUpdated(
    const Ref<UserGameCustomizationListMessage>& data) {
  _gameCustomizations.Clear();
  if (!data) return;
  for (const auto& record : data->values) {
    if (record) _gameCustomizations[record->customizationId] = New<UserGameCustomization>(record);
  }
}

}  // namespace Tarnix::Game::GameCustomization
