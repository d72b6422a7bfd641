// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "client/i_change_event_controller.h"
#include "features/events/bingo_event.h"
#include "features/events/bingo_event_rewards.h"
#include "features/events/global/global_event_leaderboard.h"
#include "features/events/global/global_event_progress.h"
#include "features/events/global/global_event_rewards.h"
#include "features/events/manager/bingo_limited_time_event_manager.h"
#include "features/events/task_chains/task_chain_display_info.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "features/events/task_chains/task_templates.h"
#include "features/events/task_chains/user_task_chain_progress.h"
#include "game_data/limited_time_events/limited_time_event.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

void InstallBingoEvents(FeatureInstall& install) {
  {
    using namespace BingoEvents;
    // Progress first: building the event list makes a progress record for each event.
    install.DisposeLater(install.Load(
        LimitedTimeEvents::LimitedTimeEventProgressDictionary::Instance(),
        LimitedTimeEvents::LimitedTimeEventProgressDictionary::kGameContextKey, User, kRequired));
    const auto events = install.DisposeLater(
        install.Load(New<BingoEventList>(), BingoEventList::kGameContextKey, User, kRequired));
    LimitedTimeEvents::LimitedTimeEventListFactory::SetEventsList(events);
  }
}
const FeatureInstaller kBingoEvents{FeatureStage::Game, 610, &InstallBingoEvents};

void InstallGlobalEvents(FeatureInstall& install) {
  {
    using namespace LimitedTimeEvents::GlobalEvents;
    // The progress and the leaderboard are the player's, so they are disposed of at clean-up as
    // well: a disposed shared model is made afresh by the next start, which may be another
    // account's, rather than bound again with this one's standings in it.
    install.DisposeLater(install.Load(GlobalEventProgressDictionary::Instance(),
                                      GlobalEventProgressDictionary::kGameContextKey, System,
                                      kOptional));
    install.DisposeLater(install.Load(GlobalEventLeaderboard::Instance(),
                                      GlobalEventLeaderboard::kGameContextKey, System, kOptional));
    const auto rewards = New<GlobalEventRewardsV2>();
    GlobalEventRewardsLocator::SetGlobalEventRewards(rewards);
    install.DisposeLater(install.Load(rewards, "GlobalEventRewards", System, kOptional));
  }
}
const FeatureInstaller kGlobalEvents{FeatureStage::Game, 670, &InstallGlobalEvents};

void InstallTaskChains(FeatureInstall& install) {
  {
    using namespace TaskChain;
    const auto displayInfo = install.DisposeLater(install.Load(
        New<TaskChainDisplayInfo>(), TaskChainDisplayInfo::kPropertyName, System, kOptional));
    const auto templates = install.DisposeLater(
        install.Load(New<TaskTemplateList>(), TaskTemplateList::kPropertyName, User, kOptional));
    const auto progress = install.DisposeLater(install.Load(
        New<UserTaskChainProgress>(), UserTaskChainProgress::kPropertyName, User, kOptional));
    const auto manager = New<TaskChainManager>(templates, progress, displayInfo);
    TaskChainManagerLocator::SetManager(manager);
    install.DisposeLater(manager);
  }
}
const FeatureInstaller kTaskChains{FeatureStage::Game, 700, &InstallTaskChains};

void StartLimitedTimeEvents(FeatureInstall&) {
  LimitedTimeEvents::LimitedTimeEventManagerLocator::SetManager(
      BingoEvents::BingoLimitedTimeEventManager::Create(Core::ChangeEventControllerLocator::Get()));
  BingoEvents::BingoEventRecentRewardsRegistry::Init();
}
const FeatureInstaller kLimitedTimeEventsStarted{FeatureStage::Started, 620,
                                                 &StartLimitedTimeEvents};

void StartTaskChains(FeatureInstall&) {
  if (const auto chains = TaskChain::TaskChainManagerLocator::GetManager()) chains->Init();
}
const FeatureInstaller kTaskChainsStarted{FeatureStage::Started, 690, &StartTaskChains};

}  // namespace
}  // namespace Tarnix::Game
