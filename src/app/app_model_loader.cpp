#include "app/app_model_loader.h"

#include "app/core_model_loader.h"
#include "assets/packages/package_manager.h"
#include "client/context/game_context_controller.h"
#include "client/models/app_strings.h"
#include "client/models/facebook_friends.h"
#include "client/models/news.h"
#include "client/models/quest_progress_dictionary.h"
#include "client/models/user_level.h"
#include "features/ads/rewarded_video_config.h"
#include "features/collections/collectible_manager.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/slots/slots_manager.h"
#include "features/events/bingo_event.h"
#include "features/events/global/global_event_leaderboard.h"
#include "features/events/global/global_event_progress.h"
#include "features/events/global/global_event_rewards.h"
#include "features/events/task_chains/task_chain_display_info.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/task_templates.h"
#include "features/events/task_chains/user_task_chain_progress.h"
#include "features/quests/installed_binary_list.h"
#include "features/quests/quest_list.h"
#include "features/quests/quest_manager.h"
#include "features/shop/bundle_packs/bundle_packs_info.h"
#include "features/shop/packages/currency_package.h"
#include "features/shop/reward_group_bundles/reward_group_bundle.h"
#include "features/shop/store/store_product_manager.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/gifting/social_gift_items.h"
#include "features/social/profiles/app_friend_profile_data.h"
#include "features/social/requests/app_request_manager.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "features/tournaments/flash/flash_tournament_bracket_expired.h"
#include "features/tournaments/flash/flash_tournament_data.h"
#include "features/tournaments/flash/flash_tournament_rewards.h"
#include "features/tournaments/flash_tournament_manager.h"
#include "features/tournaments/super/super_tournament_data.h"
#include "features/tournaments/super_tournament_manager.h"
#include "features/tournaments/tournament_manager.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/free_power_ups/free_power_up_manager.h"
#include "game/bingo/pathfinding/pathfinding_card_generator.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game/bingo/pathfinding/pathfinding_room.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/power_ups/power_up_package.h"
#include "game/bingo/quests/quest_room_mastery_schedule.h"
#include "game/bingo/room/waiting_countdown_view.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/setup/bet_modes.h"
#include "game/bingo/setup/card_costs.h"
#include "game/data/app_constants.h"
#include "game/data/game_types/game_type.h"
#include "game/data/game_types/win_pattern.h"
#include "game/data/items/app_items.h"
#include "game/data/power_ups/power_up_manager.h"
#include "game/data/rooms/featured_room.h"
#include "game/data/rooms/room_list.h"
#include "game/data/rooms/visits.h"
#include "game/data/rooms/world.h"
#include "game/data/sound_definitions.h"
#include "game/data/tournaments/tournament_score_multiplier_data.h"
#include "game/data/user/app_user_info.h"
#include "game/data/user/app_user_items.h"
#include "game/data/user/app_user_stats.h"
#include "game/shell/loading/prefab_preloader.h"
#include "game/shell/packages/app_content_packages.h"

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
  DisposeLater(Load(Tarnix::Quests::InstalledBinaryList::Instance(), "InstalledBinaryList", System,
                    kOptional));
  DisposeLater(Load(AppStrings::Instance(), "AppStrings", System, kOptional));
  Load(AppConstants::Instance(), "AppConstants", System, kRequired);
  Game::Tournament::TournamentScoreMultiplierData::SetTicketsCurrencyIdSource(
      [] { return AppConstants::Instance()->TicketsCurrencyId(); });
  Load(AppUserInfo::Instance(), "UserInfo", User, kRequired);

  const auto packages =
      DisposeLater(Load(New<Packages::AppContentPackages>(), "ContentPackages", SDV, kRequired));
  PackageManager::Instance()->RegisterPackageManagerAssistant(
      New<DefaultPackageManagerAssistant>());
  PackageManager::Instance()->RegisterPackageReporter(
      DisposeLater(New<Packages::AppCriteriaFilteredPackageReporter>(packages)));

  // The special tiles first: a deal's overrides must be in before its cards are read.
  const auto specialTiles = DisposeLater(New<Bingo::SpecialTileManager>());
  specialTiles->InitGameContextModel(*_context);
  Bingo::SpecialTileManagerFactory::SetManager(specialTiles);
  Load(Bingo::BingoGameData::Instance(), "BingoGameData", User, kRequired);

  Load(WorldManager::Instance(), "WorldList", SDV, kRequired);
  Load(RoomList::Instance(), "RoomList", SDV, kRequired);
  Load(Bingo::GameTypeList::Instance(), "GameTypeList", SDV, kRequired);
  Load(Bingo::WinPatternList::Instance(), "WinPatternList", System, kRequired);

  Load(Bingo::WaitingTipList::Instance(), "WaitingTipList", System, kRequired);

  Load(Bingo::SoundDefinitionList::Instance(), "SoundDefinitionList", System, kRequired);

  Load(LevelScheduleManager::Instance(), "LevelSchedule", SDV, kRequired);
  DisposeLater(
      Load(BundlePacks::BundlePacksInfo::Instance(), "BundlePacksInfo", System, kOptional));
  Load(Bingo::VisitedRooms::Instance(), "VisitedRoomIdList", User, kRequired);
  Load(Bingo::VisitedTournamentGroups::Instance(), "VisitedTournamentGroupIdList", User, kRequired);

  Load(Bingo::BingoUserAchievements::Instance(), "BingoUserAchievements", User, kRequired);

  Load(Initialization::PrefabPreloadInfoMap::Instance(), "PrefabPreloadInfoMap", System, kRequired);

  Load(Bingo::CardCapSchedule::Instance(), "CardCapSchedule", System, kRequired);

  Tutorials::TutorialManager::Instance()->InitGameContextModel(*_context);
}

void AppGameContextModelLoader::LoadEconomy() {
  DisposeLater(Load(New<Items::AppItemList>(), "Items", SDV, kRequired))->RegisterWithItemFactory();
  DisposeLater(Load(New<Game::Social::SocialGiftItemList>(),
                    Game::Social::SocialGiftItemList::kGameContextKey, SDV, kRequired))
      ->RegisterWithItemFactory();
  AppUserItemManager::Instance()->InitGameContextModel(*_context);

  const auto currencies = DisposeLater(New<Currency::CurrencyManager>());
  currencies->InitGameContextModel(*_context);
  Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);

  PowerUps::PowerUpManager::Instance()->InitGameContextModel(*_context);
  PowerUps::RandomPowerUpGenerator::SetDefaultPowerUpHandler(PowerUps::PowerUpManager::Instance());
  Load(PowerUps::PowerUpPackageManager::Instance(), "PowerUpPackagesLists", SDV, kRequired);

  CurrencyShop::CurrencyPackageManager::Instance()->InitGameContextModel(*_context);

  DisposeLater(New<MysteryBox::AppMysteryBoxes>())->InitGameContextModel(*_context);
  DisposeLater(Slots::SlotsManager::Instance())->InitGameContextModel(*_context);

  PowerUps::FreePowerUpManagerFactory::RegisterManager(
      DisposeLater(New<PowerUps::FreePowerUpManager>()));
}

void AppGameContextModelLoader::LoadProgression() {
  {
    using namespace RoomMastery;
    const auto schedule = DisposeLater(
        QuestBasedRoomMasterySchedule::Create(Tarnix::Quests::QuestManager::Instance()));
    const auto userMastery =
        Load(New<UserRoomMasteryMap>(), UserRoomMasteryMap::kModelKey, User, kRequired);
    RoomMasteryManagerFactory::SetRoomMasteryManager(
        DisposeLater(RoomMasteryManager::Create(schedule, userMastery)));
  }

  {
    using namespace Collectibles;
    const auto levels =
        DisposeLater(Load(New<CollectionLevelMap>(),
                          CollectionLevelMap::kCollectionLevelMapPropertyName, SDV, kOptional));
    const auto patternRewards = DisposeLater(
        Load(New<CollectionLevelRewardMap>(),
             CollectionLevelRewardMap::kCollectionLevelRewardMapPropertyName, System, kOptional));
    const auto completionRewards = DisposeLater(
        Load(New<CompletionCollectionLevelRewardMap>(),
             CompletionCollectionLevelRewardMap::kCompletionCollectionLevelRewardMapPropertyName,
             SDV, kOptional));
    const auto owned =
        New<UserRoomCollectionMap>(UserRoomCollectionConstants::kDefaultLowestCollectionLevel,
                                   UserRoomCollectionConstants::kMaxCollectibleId,
                                   UserRoomCollectionConstants::kInitialCollectibleIds);
    const auto manager = CollectibleManager::Create(levels, patternRewards, completionRewards,
                                                    owned, Bingo::WinPatternList::Instance());
    CollectibleManagerFactory::SetManager(manager);
    DisposeLater(owned);
    DisposeLater(manager);
    Load(owned, "UserRoomCollectibles", User, kOptional);
  }

  Load(DailyBonus::DailyBonusManager::Instance(), "DailyBonusSchedule", System, kRequired);

  // The quests are rebuilt on an update of either, so the progress must be known first.
  DisposeLater(Load(QuestProgressDictionary::Instance(), "QuestProgress", User, kRequired));
  DisposeLater(Load(Game::Quests::AppQuestList::Instance(), "Quests", System, kRequired));
}

void AppGameContextModelLoader::LoadLiveFeatures() {
  DisposeLater(
      Load(Ads::RewardedVideoAdsConfig::Create(), "RewardedVideoAdsConfig", System, kOptional));
  DisposeLater(
      Load(Ads::RewardedVideoAdsUserViews::Create(), "RewardedVideoAdsUserViews", User, kOptional));
  DisposeLater(Load(FacebookFriendsPlayingGame::Instance(), "FacebookFriendsPlayingGame", System,
                    kOptional));
  DisposeLater(Load(::Tarnix::Social::AppFriendProfileDataList::Instance(),
                    ::Tarnix::Social::AppFriendProfileDataList::kGameContextKey, User, kRequired));
  DisposeLater(Load(News::Instance(), "News", System, kOptional));
  Tarnix::Social::FBGiftingModel::Instance()->SetChangeEventFactory(
      New<Game::Social::AppFBGiftingModelChangeEventFactory>());
  Tarnix::Social::AppRequestManagerFactory::SetManager(
      DisposeLater(Load(New<Tarnix::Social::AppRequestManager>(),
                        Tarnix::Social::AppRequestManager::kGameContextKey, User, kRequired)));
  {
    using namespace Game::Tournament;
    const auto rewards = DisposeLater(Load(
        New<UserTournamentRewardMap>(), UserTournamentRewardMap::kPropertyName, User, kRequired));
    const auto progress = DisposeLater(
        Load(New<UserTournamentRoomMap>(), UserTournamentRoomMap::kPropertyName, User, kRequired));
    const auto catalogue = DisposeLater(
        Load(New<TournamentRoomDataMap>(), TournamentRoomDataMap::kPropertyName, SDV, kRequired));
    const auto leaderboards = New<TournamentLeaderboardManager>();
    TournamentLeaderboardManagerLocator::SetManager(leaderboards);
    DisposeLater(Load(leaderboards, TournamentLeaderboardManager::kPropertyName, User, kRequired));
    TournamentManagerFactory::SetRegularManager(
        New<TournamentManager>(catalogue, progress, rewards));

    const auto flashRewards =
        DisposeLater(Load(New<UserFlashTournamentRewardMap>(),
                          UserFlashTournamentRewardMap::kPropertyName, User, kOptional));
    const auto superRewards =
        DisposeLater(Load(New<UserSuperTournamentRewardMap>(),
                          UserSuperTournamentRewardMap::kPropertyName, User, kOptional));
    const auto flashData =
        DisposeLater(Load(New<UserFlashTournamentDataMap>(),
                          UserFlashTournamentDataMap::kPropertyName, User, kOptional));
    const auto superData =
        DisposeLater(Load(New<UserSuperTournamentDataMap>(),
                          UserSuperTournamentDataMap::kPropertyName, User, kOptional));
    const auto flashBoard = New<FlashTournamentLeaderboardManager>();
    FlashTournamentLeaderboardManagerLocator::SetManager(flashBoard);
    DisposeLater(
        Load(flashBoard, FlashTournamentLeaderboardManager::kPropertyName, User, kOptional));
    const auto superBoard = New<SuperTournamentLeaderboardManager>();
    SuperTournamentLeaderboardManagerLocator::SetManager(superBoard);
    DisposeLater(
        Load(superBoard, SuperTournamentLeaderboardManager::kPropertyName, User, kOptional));

    const auto flash = New<FlashTournamentManager>(flashData, flashRewards);
    TournamentManagerFactory::SetFlashManager(flash);
    FlashTournamentManagerFactory::SetManager(flash);
    SuperTournamentManager::Instance()->SetContextData(superData, superRewards);
    DisposeLater(FlashTournamentBracketExpiredController::Create());
  }
  {
    using namespace BingoEvents;
    // Progress first: building the event list makes a progress record for each event.
    DisposeLater(Load(LimitedTimeEvents::LimitedTimeEventProgressDictionary::Instance(),
                      LimitedTimeEvents::LimitedTimeEventProgressDictionary::kGameContextKey, User,
                      kRequired));
    const auto events = DisposeLater(
        Load(BingoEventList::Instance(), BingoEventList::kGameContextKey, User, kRequired));
    LimitedTimeEvents::LimitedTimeEventListFactory::SetEventsList(events);
  }
  {
    using namespace Pathfinding;
    const auto rooms =
        DisposeLater(Load(New<PathfindingRoomDataList>(), PathfindingRoomDataList::kGameContextKey,
                          System, kRequired));
    PathfindingManagerFactory::SetManager(New<PathfindingManager>(rooms));
    PathfindingCardGenerator::Initialize(Bingo::GameTypeList::Instance(), RoomList::Instance());
  }
  {
    using namespace RewardGroupBundles;
    const auto bundles =
        DisposeLater(New<RewardGroupBundleManager>(CurrencyShop::StoreProductManager::Instance()));
    bundles->InitGameContextModel(*_context);
    RewardGroupManagerLocator::SetManager(bundles);
  }

  const auto betModes = DisposeLater(New<BetModes::BetModesManager>());
  betModes->InitGameContextModel(*_context);
  BetModes::BetModesManagerLocator::SetManager(betModes);

  Load(AppUserStats::Instance(), "UserStats", User, kRequired);

  {
    using namespace LimitedTimeEvents::GlobalEvents;
    DisposeLater(Load(GlobalEventProgressDictionary::Instance(),
                      GlobalEventProgressDictionary::kGameContextKey, System, kOptional));
    DisposeLater(Load(GlobalEventLeaderboard::Instance(), GlobalEventLeaderboard::kGameContextKey,
                      System, kOptional));
    const auto rewards = New<GlobalEventRewardsV2>();
    GlobalEventRewardsLocator::SetGlobalEventRewards(rewards);
    DisposeLater(Load(rewards, "GlobalEventRewards", System, kOptional));
  }

  {
    using namespace TaskChain;
    const auto displayInfo = DisposeLater(
        Load(New<TaskChainDisplayInfo>(), TaskChainDisplayInfo::kPropertyName, System, kOptional));
    const auto templates = DisposeLater(
        Load(New<TaskTemplateList>(), TaskTemplateList::kPropertyName, User, kOptional));
    const auto progress = DisposeLater(
        Load(New<UserTaskChainProgress>(), UserTaskChainProgress::kPropertyName, User, kOptional));
    const auto manager = New<TaskChainManager>(templates, progress, displayInfo);
    TaskChainManagerLocator::SetManager(manager);
    DisposeLater(manager);
  }

  {
    using namespace GameCustomization;
    const auto categories = DisposeLater(Load(
        New<GameCustomizationCategoryList>(),
        GameCustomizationCategoryList::kGameCustomizationCategoryListPropertyName, SDV, kOptional));
    const auto catalogue = DisposeLater(
        Load(New<GameCustomizationList>(),
             GameCustomizationList::kGameCustomizationListPropertyName, SDV, kOptional));
    const auto owned = DisposeLater(
        Load(New<UserGameCustomizationList>(),
             UserGameCustomizationList::kUserGameCustomizationListPropertyName, User, kOptional));
    const auto manager = New<GameCustomizationManager>(categories, catalogue, owned);
    GameCustomizationManagerLocator::SetManager(manager);
    DisposeLater(manager);
  }

  DisposeLater(Load(FeaturedRoomInfoMap::Instance(), "FeaturedRoomInfoMap", SDV, kOptional));
}

void AppGameContextModelLoader::CleanUpModels() {
  for (const Ref<IDisposable>& model : std::exchange(_disposableModels, {})) model->Dispose();

  if (_coreLoader) _coreLoader->CleanUpModels();
}

}  // namespace Tarnix::Game
