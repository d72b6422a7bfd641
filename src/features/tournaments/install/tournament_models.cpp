// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "features/tournaments/data/flash_tournament_rewards.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "features/tournaments/data/tournament_room_data_map.h"
#include "features/tournaments/data/user_tournament_reward_map.h"
#include "features/tournaments/flash/flash_tournament_data.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/manager/tournament_manager.h"
#include "features/tournaments/notices/flash_tournament_bracket_expired.h"
#include "features/tournaments/super/super_tournament_data.h"
#include "features/tournaments/super/super_tournament_leaderboard.h"
#include "features/tournaments/super/super_tournament_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

// Order matters inside: the maps loaded first are passed to the managers at the end, so a new
// model goes above the manager that takes it and a new manager below its models. The regular
// rewards, progress, catalogue and board load as kRequired, and the flash and super ones as
// kOptional.
void InstallTournaments(FeatureInstall& install) {
  {
    using namespace Game::Tournament;
    // The three kinds' rewards, the player's regular records and the catalogue, the flash and super
    // records, then the three boards, each in its locator before it is bound, and the managers on
    // them after: the order in which they are disposed of too.
    const auto rewards = install.DisposeLater(install.Load(
        New<UserTournamentRewardMap>(), UserTournamentRewardMap::kPropertyName, User, kRequired));
    const auto flashRewards = install.DisposeLater(
        install.Load(New<UserFlashTournamentRewardMap>(),
                     UserFlashTournamentRewardMap::kPropertyName, User, kOptional));
    const auto superRewards = install.DisposeLater(
        install.Load(New<UserSuperTournamentRewardMap>(),
                     UserSuperTournamentRewardMap::kPropertyName, User, kOptional));
    const auto progress = install.DisposeLater(install.Load(
        New<UserTournamentRoomMap>(), UserTournamentRoomMap::kPropertyName, User, kRequired));
    const auto catalogue = install.DisposeLater(install.Load(
        New<TournamentRoomDataMap>(), TournamentRoomDataMap::kPropertyName, SDV, kRequired));
    const auto flashData = install.DisposeLater(
        install.Load(New<UserFlashTournamentDataMap>(), UserFlashTournamentDataMap::kPropertyName,
                     User, kOptional));
    const auto superData = install.DisposeLater(
        install.Load(New<UserSuperTournamentDataMap>(), UserSuperTournamentDataMap::kPropertyName,
                     User, kOptional));
    // Held in a local because the same object goes to two places, the locator that the dialogs ask
    // and the load that fills it. A second New here would leave the dialogs with a board that
    // never gets its data.
    const auto leaderboards = New<TournamentLeaderboardManager>();
    TournamentLeaderboardManagerLocator::SetManager(leaderboards);
    install.DisposeLater(
        install.Load(leaderboards, TournamentLeaderboardManager::kPropertyName, User, kRequired));
    const auto flashBoard = New<FlashTournamentLeaderboardManager>();
    FlashTournamentLeaderboardManagerLocator::SetManager(flashBoard);
    install.DisposeLater(install.Load(flashBoard, FlashTournamentLeaderboardManager::kPropertyName,
                                      User, kOptional));
    const auto superBoard = New<SuperTournamentLeaderboardManager>();
    SuperTournamentLeaderboardManagerLocator::SetManager(superBoard);
    install.DisposeLater(install.Load(superBoard, SuperTournamentLeaderboardManager::kPropertyName,
                                      User, kOptional));

    // The template argument is TournamentManager, so this picks the regular overload of SetManager
    // below, and the flash call after it picks the other.
    TournamentManagerFactory::SetManager(New<TournamentManager>(catalogue, progress, rewards));
    // One object serves both holders: the router reaches it through the common contract, and the
    // flash dialogs through IFlashTournamentManager. Two objects would let the two sides answer
    // from different state.
    const auto flash = New<FlashTournamentManager>(flashData, flashRewards);
    TournamentManagerFactory::SetManager(flash);
    FlashTournamentManagerFactory::SetManager(flash);
    // The super manager is reached through Instance() and not built here, so its records are
    // handed to it afterwards instead of through a constructor.
    SuperTournamentManager::Instance()->SetContextData(superData, superRewards);
    install.DisposeLater(FlashTournamentBracketExpiredController::Create());
  }
}
// A constant at namespace scope: constructing it during static initialisation hands over the
// function's address, so nothing in this file calls InstallTournaments by name.
const FeatureInstaller kTournaments{FeatureStage::Game, 510, &InstallTournaments};

}  // namespace

namespace Tournament {

// The overloads of Add differ only in the manager's type, which decides at compile time whether it
// takes the regular or the flash place in the router.
void RoutingTournamentManager::Add(const Ref<TournamentManager>& tournamentManager) {
  AddRegular(tournamentManager);
}

void RoutingTournamentManager::Add(const Ref<FlashTournamentManager>& flashManager) {
  AddFlash(flashManager);
}

// Keeps no manager of its own: it passes the reference to the router, and the type of the argument
// selects the matching Add.
void TournamentManagerFactory::SetManager(const Ref<TournamentManager>& manager) {
  Router()->Add(manager);
}

void TournamentManagerFactory::SetManager(const Ref<FlashTournamentManager>& manager) {
  Router()->Add(manager);
}

}  // namespace Tournament
}  // namespace Tarnix::Game
