// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "client/models/app_strings.h"
#include "client/models/news.h"
#include "client/models/user_level.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/items/app_items.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "game_data/rooms/featured_room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/visits.h"
#include "game_data/rooms/world.h"
#include "game_data/sound_definitions.h"
#include "game_data/tournaments/tournament_score_multiplier_data.h"
#include "game_data/user/app_user_info.h"
#include "game_data/user/app_user_items.h"
#include "game_data/user/app_user_stats.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

void InstallStringsAndConstants(FeatureInstall& install) {
  // In this file the optional models all go to DisposeLater, and the item list is the one required
  // model that does too.
  install.DisposeLater(install.Load(AppStrings::Instance(), "AppStrings", System, kOptional));
  install.Load(AppConstants::Instance(), "AppConstants", System, kRequired);
  // The multiplier data gets a function instead of the id itself, so the id is read from the
  // constants whenever the source is called, and not fixed at install time.
  Game::Tournament::TournamentScoreMultiplierData::SetTicketsCurrencyIdSource(
      [] { return AppConstants::Instance()->TicketsCurrencyId(); });
  install.Load(AppUserInfo::Instance(), "UserInfo", User, kRequired);
}
// The install functions are reached only through the pointers that constants such as this one hand
// over. Without its constant, a function would not run and its models would not be loaded here.
const FeatureInstaller kStringsAndConstants{FeatureStage::Game, 20, &InstallStringsAndConstants};

void InstallRoomsAndGameTypes(FeatureInstall& install) {
  install.Load(WorldManager::Instance(), "WorldList", SDV, kRequired);
  install.Load(RoomList::Instance(), "RoomList", SDV, kRequired);
  install.Load(Bingo::GameTypeList::Instance(), "GameTypeList", SDV, kRequired);
  // The win patterns are System data, unlike the three SDV models above, so the cache type is
  // chosen for each model and not for the group.
  install.Load(Bingo::WinPatternList::Instance(), "WinPatternList", System, kRequired);
}
const FeatureInstaller kRoomsAndGameTypes{FeatureStage::Game, 90, &InstallRoomsAndGameTypes};

void InstallSoundsAndLevels(FeatureInstall& install) {
  install.Load(Bingo::SoundDefinitionList::Instance(), "SoundDefinitionList", System, kRequired);

  install.Load(LevelScheduleManager::Instance(), "LevelSchedule", SDV, kRequired);
}
const FeatureInstaller kSoundsAndLevels{FeatureStage::Game, 140, &InstallSoundsAndLevels};

void InstallVisits(FeatureInstall& install) {
  // The string need not match the class: VisitedRooms loads as "VisitedRoomIdList". Renaming a
  // class is no reason to change it.
  install.Load(Bingo::VisitedRooms::Instance(), "VisitedRoomIdList", User, kRequired);
  install.Load(Bingo::VisitedTournamentGroups::Instance(), "VisitedTournamentGroupIdList", User,
               kRequired);
}
const FeatureInstaller kVisits{FeatureStage::Game, 170, &InstallVisits};

void InstallItems(FeatureInstall& install) {
  // The list is made here instead of being taken from an Instance, and registering it is what lets
  // the item factory find it. DisposeLater hands the list back, so the registration can follow the
  // load in one chain. Once is enough, since later data refills the same object.
  install.DisposeLater(install.Load(New<Items::AppItemList>(), "Items", SDV, kRequired))
      ->RegisterWithItemFactory();
}
const FeatureInstaller kItems{FeatureStage::Game, 240, &InstallItems};

void InstallUserItems(FeatureInstall& install) {
  // The manager sets up its own model from the install's context, so no name, cache type or
  // required flag is given here.
  AppUserItemManager::Instance()->InitGameContextModel(install.Context());
}
const FeatureInstaller kUserItems{FeatureStage::Game, 260, &InstallUserItems};

void InstallPowerUps(FeatureInstall& install) {
  PowerUps::PowerUpManager::Instance()->InitGameContextModel(install.Context());
  // The default handler is the same manager instance that was given its context just above, so
  // keep this order.
  PowerUps::RandomPowerUpGenerator::SetDefaultPowerUpHandler(PowerUps::PowerUpManager::Instance());
}
const FeatureInstaller kPowerUps{FeatureStage::Game, 300, &InstallPowerUps};

void InstallNews(FeatureInstall& install) {
  install.DisposeLater(install.Load(News::Instance(), "News", System, kOptional));
}
const FeatureInstaller kNews{FeatureStage::Game, 490, &InstallNews};

void InstallUserStats(FeatureInstall& install) {
  install.Load(AppUserStats::Instance(), "UserStats", User, kRequired);
}
const FeatureInstaller kUserStats{FeatureStage::Game, 660, &InstallUserStats};

void InstallFeaturedRooms(FeatureInstall& install) {
  install.DisposeLater(
      install.Load(FeaturedRoomInfoMap::Instance(), "FeaturedRoomInfoMap", SDV, kOptional));
}
const FeatureInstaller kFeaturedRooms{FeatureStage::Game, 760, &InstallFeaturedRooms};

}  // namespace
}  // namespace Tarnix::Game
