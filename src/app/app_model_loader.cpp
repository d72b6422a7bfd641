#include "app/app_model_loader.h"

#include "app/core_model_loader.h"
#include "client/context/game_context_controller.h"
#include "client/models/app_strings.h"
#include "client/models/facebook_friends.h"
#include "client/models/news.h"
#include "client/models/quest_progress_dictionary.h"
#include "client/models/user_level.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/slots/slots_manager.h"
#include "game/bingo/power_ups/power_up_manager.h"
#include "game/bingo/power_ups/power_up_package.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

constexpr bool kRequired = false;
constexpr bool kOptional = true;

}  // namespace

void AppGameContextModelLoader::LoadModels(GameContextController& context) {
  _context = &context;
  _coreLoader = New<GameContextModelLoaderCore>();
  _coreLoader->LoadModels(context);

  LoadGameData();
  LoadEconomy();
  LoadProgression();
  LoadLiveFeatures();
}

void AppGameContextModelLoader::LoadGameData() {
  // TODO(cross-promotion): "InstalledBinaryList".
  DisposeLater(Load(AppStrings::Instance(), "AppStrings", System, kOptional));

  // To come: "AppConstants" (System), "UserInfo" (User).

  // To come: "ContentPackages".

  // To come: SpecialTileManager (disposed), then "BingoGameData" (User).

  // To come: "WorldList", "RoomList", "GameTypeList" (SDV); "WinPatternList", "WaitingTipList" and
  // "SoundDefinitionList" (System).

  Load(LevelScheduleManager::Instance(), "LevelSchedule", SDV, kRequired);
  // TODO(shop): "BundlePacksInfo".

  // To come: "VisitedRoomIdList", "VisitedTournamentGroupIdList" (User).

  // To come: "BingoUserAchievements" (User).

  // To come: "PrefabPreloadInfoMap".

  // To come: "CardCapSchedule" (System).

  // TODO(tutorials): TutorialManager, with "Tutorials" and "TutorialProgress".
}

void AppGameContextModelLoader::LoadEconomy() {
  // To come: "Items", "SocialGiftItemList" (SDV, disposed), then AppUserItemManager.

  const auto currencies = DisposeLater(New<Currency::CurrencyManager>());
  currencies->InitGameContextModel(*_context);
  Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);

  PowerUps::PowerUpManager::Instance()->InitGameContextModel(*_context);
  PowerUps::RandomPowerUpGenerator::SetDefaultPowerUpHandler(PowerUps::PowerUpManager::Instance());
  Load(PowerUps::PowerUpPackageManager::Instance(), "PowerUpPackagesLists", SDV, kRequired);

  // To come: CurrencyPackageManager.

  DisposeLater(New<MysteryBox::AppMysteryBoxes>())->InitGameContextModel(*_context);
  DisposeLater(Slots::SlotsManager::Instance())->InitGameContextModel(*_context);

  // To come: FreePowerUpManager (disposed).
}

void AppGameContextModelLoader::LoadProgression() {
  // TODO(room-mastery): "UserRoomMastery", with its schedule and RoomMasteryManager.

  // To come: the four collection models and CollectibleManager (all disposed).

  Load(DailyBonus::DailyBonusManager::Instance(), "DailyBonusSchedule", System, kRequired);

  // To come: "Quests" (System, disposed).

  DisposeLater(Load(QuestProgressDictionary::Instance(), "QuestProgress", User, kRequired));
}

void AppGameContextModelLoader::LoadLiveFeatures() {
  // TODO(ads): "RewardedVideoAdsConfig" and "RewardedVideoAdsUserViews", each with its factory.
  DisposeLater(Load(FacebookFriendsPlayingGame::Instance(), "FacebookFriendsPlayingGame", System,
                    kOptional));
  // TODO(social): "AppFacebookFriendData".
  DisposeLater(Load(News::Instance(), "News", System, kOptional));
  // TODO(social): the gifting model's change-event factory, and "AppRequestUserInfo".
  // TODO(tournaments): the reward, progress and leaderboard models, and the three managers.
  // TODO(events): "BingoEventList" and "EventProgress".
  // TODO(pathfinding): "PathfindingRoomList", PathfindingManager and the card generator.
  // TODO(shop): RewardGroupBundleManager, with "RewardGroupBundleList".

  // To come: BetModesManager (disposed).

  // To come: "UserStats" (User).

  // TODO(events): the three global-event models, the three task-chain models and TaskChainManager.

  // To come: the three customization models and GameCustomizationManager.

  // To come: "FeaturedRoomInfoMap" (SDV, optional, disposed).
}

void AppGameContextModelLoader::CleanUpModels() {
  for (const Ref<IDisposable>& model : std::exchange(_disposableModels, {})) model->Dispose();

  if (_coreLoader) _coreLoader->CleanUpModels();
}

}  // namespace Tarnix::Game
