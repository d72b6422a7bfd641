// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "features/events/global/global_event_manager.h"
#include "features/quests/quest_manager.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/free_power_ups/free_power_up_manager.h"
#include "game/bingo/free_power_ups/free_power_up_notice.h"
#include "game/bingo/pathfinding/intro/pathfinding_room_notice.h"
#include "game/bingo/pathfinding/pathfinding_card_generator.h"
#include "game/bingo/pathfinding/pathfinding_hooks.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game/bingo/pathfinding/pathfinding_room.h"
#include "game/bingo/post_game/app_global_event_delegate.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/power_ups/power_up_package.h"
#include "game/bingo/quests/quest_room_mastery_schedule.h"
#include "game/bingo/room/waiting_countdown_view.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/round_views.h"
#include "game/bingo/setup/bet_modes.h"
#include "game/bingo/setup/card_costs.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/room_mastery.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

void InstallSpecialTilesAndGameData(FeatureInstall& install) {
  // The special tiles first: a deal's overrides must be in before its cards are read.
  const auto specialTiles = install.DisposeLater(New<Bingo::SpecialTileManager>());
  specialTiles->InitGameContextModel(install.Context());
  Bingo::SpecialTileManagerFactory::SetManager(specialTiles);
  install.Load(Bingo::BingoGameData::Instance(), Bingo::BingoGameData::kGameContextKey, User,
               kRequired);
}
const FeatureInstaller kSpecialTilesAndGameData{FeatureStage::Game, 60,
                                                &InstallSpecialTilesAndGameData};

void InstallWaitingTips(FeatureInstall& install) {
  install.Load(Bingo::WaitingTipList::Instance(), "WaitingTipList", System, kRequired);
}
const FeatureInstaller kWaitingTips{FeatureStage::Game, 130, &InstallWaitingTips};

void InstallAchievements(FeatureInstall& install) {
  install.Load(Bingo::BingoUserAchievements::Instance(), "BingoUserAchievements", User, kRequired);
}
const FeatureInstaller kAchievements{FeatureStage::Game, 190, &InstallAchievements};

void InstallCardCaps(FeatureInstall& install) {
  install.Load(Bingo::CardCapSchedule::Instance(), "CardCapSchedule", System, kRequired);
}
const FeatureInstaller kCardCaps{FeatureStage::Game, 210, &InstallCardCaps};

void InstallPowerUpPackages(FeatureInstall& install) {
  install.Load(PowerUps::PowerUpPackageManager::Instance(), "PowerUpPackagesLists", SDV, kRequired);
}
const FeatureInstaller kPowerUpPackages{FeatureStage::Game, 310, &InstallPowerUpPackages};

void InstallFreePowerUps(FeatureInstall& install) {
  PowerUps::FreePowerUpManagerFactory::RegisterManager(
      install.DisposeLater(New<PowerUps::FreePowerUpManager>()));
}
const FeatureInstaller kFreePowerUps{FeatureStage::Game, 360, &InstallFreePowerUps};

void InstallRoomMastery(FeatureInstall& install) {
  {
    using namespace RoomMastery;
    // The map, the schedule and the manager go in that order; the map is bound last.
    const auto userMastery = install.DisposeLater(New<UserRoomMasteryMap>());
    const auto schedule = install.DisposeLater(
        New<QuestBasedRoomMasterySchedule>(Tarnix::Quests::QuestManager::Instance()));
    RoomMasteryManagerFactory::SetRoomMasteryManager(
        install.DisposeLater(RoomMasteryManager::Create(schedule, userMastery)));
    install.Load(userMastery, UserRoomMasteryMap::kModelKey, User, kRequired);
  }
}
const FeatureInstaller kRoomMastery{FeatureStage::Game, 370, &InstallRoomMastery};

void InstallPathfinding(FeatureInstall& install) {
  {
    using namespace Pathfinding;
    // The manager over the new room list is in place before the list is bound. The list is
    // disposed of at clean-up, though it holds nothing that outlives the run: made anew by each
    // start, it would otherwise go on observing the game context after a restart, beside the next.
    const auto rooms = New<PathfindingRoomDataList>();
    PathfindingManagerFactory::SetManager(New<PathfindingManager>(rooms));
    install.DisposeLater(
        install.Load(rooms, PathfindingRoomDataList::kGameContextKey, System, kRequired));
    PathfindingCardGenerator::Initialize(Bingo::GameTypeList::Instance(), RoomList::Instance());
  }
}
const FeatureInstaller kPathfinding{FeatureStage::Game, 630, &InstallPathfinding};

void InstallBetModes(FeatureInstall& install) {
  const auto betModes = install.DisposeLater(New<BetModes::BetModesManager>());
  betModes->InitGameContextModel(install.Context());
  BetModes::BetModesManagerLocator::SetManager(betModes);
}
const FeatureInstaller kBetModes{FeatureStage::Game, 650, &InstallBetModes};

void StartFreePowerUps(FeatureInstall&) {
  PowerUps::InstallFreePowerUpRules();
  DisplayNotice::FreePowerUpNoticeViewController::Register();
}
const FeatureInstaller kFreePowerUpsStarted{FeatureStage::Started, 630, &StartFreePowerUps};

void StartPathfinding(FeatureInstall&) {
  Pathfinding::PathfindingHooks::Install();
  Pathfinding::PathfindingRoomNoticeViewController::Register();
}
const FeatureInstaller kPathfindingStarted{FeatureStage::Started, 650, &StartPathfinding};

void StartRoundViews(FeatureInstall&) {
  Bingo::RoundViews::Install();
}
const FeatureInstaller kRoundViewsStarted{FeatureStage::Started, 660, &StartRoundViews};

// The round's end tells the global events what it scored.
void StartGlobalEvents(FeatureInstall&) {
  LimitedTimeEvents::GlobalEvents::GlobalEventManager::Instance()->Configure(
      New<BingoEvents::GlobalEvents::AppGlobalEventDelegate>());
}
const FeatureInstaller kGlobalEventsStarted{FeatureStage::Started, 680, &StartGlobalEvents};

}  // namespace
}  // namespace Tarnix::Game
