/*
 * Builds the collection and customization models, binds them to the given game context and sets a
 * manager over each group where the game looks it up. Each install function returns a struct of
 * references to the same models and manager, so a test can reach the very objects the manager
 * works on. Code that asks for either manager has to run after the matching install call.
 */
#pragma once

#include "client/context/game_context_controller.h"
#include "features/collections/collectible_manager.h"
#include "features/cosmetics/game_customization_manager.h"
#include "game_data/game_types/win_pattern.h"

// The collection and customization managers over their real models, bound as the game binds them.
// A round can't pay without them, and neither has a null stand-in.
namespace Tarnix::Testing {

struct CollectionModels {
  Ref<Game::Collectibles::CollectionLevelMap> levels;
  Ref<Game::Collectibles::CollectionLevelRewardMap> patternRewards;
  Ref<Game::Collectibles::CompletionCollectionLevelRewardMap> completionRewards;
  Ref<Game::Collectibles::UserRoomCollectionMap> owned;
  Ref<Game::Collectibles::CollectibleManager> manager;
};

inline CollectionModels InstallCollectibleManager(Core::GameContextController& context) {
  using namespace Game::Collectibles;
  using Core::CacheDataType;
  // The values fill the fields in the order they are declared. The manager starts as null because
  // it is built from the models beside it, and is filled in further down.
  CollectionModels models{
      New<CollectionLevelMap>(), New<CollectionLevelRewardMap>(),
      New<CompletionCollectionLevelRewardMap>(),
      New<UserRoomCollectionMap>(UserRoomCollectionConstants::kDefaultLowestCollectionLevel,
                                 UserRoomCollectionConstants::kMaxCollectibleId,
                                 UserRoomCollectionConstants::kInitialCollectibleIds),
      nullptr};
  models.levels->InitGameContextModel(context, "CollectionLevelList", CacheDataType::SDV, true);
  models.patternRewards->InitGameContextModel(context, "BingoGameData", CacheDataType::System,
                                              true);
  models.completionRewards->InitGameContextModel(context, "CompletionCollectionLevelReward",
                                                 CacheDataType::SDV, true);
  // At this point the three catalogue models are bound but the owned collection is not: the
  // manager gets a reference to it in its constructed state.
  models.manager =
      CollectibleManager::Create(models.levels, models.patternRewards, models.completionRewards,
                                 models.owned, Game::Bingo::WinPatternList::Instance());
  CollectibleManagerFactory::SetManager(models.manager);
  // Bound last, so that anything the binding sets off can already find the manager through its
  // factory. The customization models below go the other way: their owned list is bound before
  // their manager exists.
  models.owned->InitGameContextModel(context, "UserRoomCollectibles", CacheDataType::User, true);
  return models;
}

struct CustomizationModels {
  Ref<Game::GameCustomization::GameCustomizationCategoryList> categories;
  Ref<Game::GameCustomization::GameCustomizationList> catalogue;
  Ref<Game::GameCustomization::UserGameCustomizationList> owned;
  Ref<Game::GameCustomization::GameCustomizationManager> manager;
};

inline CustomizationModels InstallGameCustomizationManager(Core::GameContextController& context) {
  using namespace Game::GameCustomization;
  using Core::CacheDataType;
  CustomizationModels models{New<GameCustomizationCategoryList>(), New<GameCustomizationList>(),
                             New<UserGameCustomizationList>(), nullptr};
  models.categories->InitGameContextModel(context, "GameCustomizationCategoryList",
                                          CacheDataType::SDV, true);
  models.catalogue->InitGameContextModel(context, "GameCustomizationList", CacheDataType::SDV,
                                         true);
  models.owned->InitGameContextModel(context, "UserGameCustomizationList", CacheDataType::User,
                                     true);
  // Takes the three models already bound, so nothing is left to bind once the manager is set.
  models.manager = New<GameCustomizationManager>(models.categories, models.catalogue, models.owned);
  GameCustomizationManagerLocator::SetManager(models.manager);
  return models;
}

}  // namespace Tarnix::Testing
