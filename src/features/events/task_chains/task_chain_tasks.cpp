/*
 * Turns game events into progress on the chain's current task, and takes the player to where it
 * can be done. The factory picks a class by the template's type; a counting class names its event
 * through TaskChainTask, can turn events away in MatchesCriteria, and adds an amount in
 * HandleReceivedEvent. The tasks work on the UserTaskChainProgress they are given, which also
 * holds the target. TriggerAction has a default version, replaced for win patterns and tournament
 * rounds.
 */
#include "features/events/task_chains/task_chain_tasks.h"

#include <algorithm>

#include "features/events/task_chains/task_templates.h"
#include "features/events/task_chains/user_task_chain_progress.h"
#include "game_data/app_constants.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_actions.h"
#include "game_data/rooms/room_list.h"

namespace Tarnix::Game::TaskChain {
namespace {

constexpr int kTournamentWorldId = 2;

Static<Ref<ITaskChainTask>> nullTask;

}  // namespace

TaskChainCountingTask::TaskChainCountingTask(const Ref<UserTaskChainProgress>& progress,
                                             const Ref<Tasks::ITaskDelegate>& taskDelegate)
    : CountingTask(taskDelegate, progress), _taskChainProgress(progress) {}

double TaskChainCountingTask::GetTarget() const {
  // Read at each call rather than copied, so a new target in the progress takes effect at once.
  return _taskChainProgress->Target();
}

void TaskChainCountingTask::TriggerAction() {
  // Outside the world map this does nothing, so a player already in a lobby isn't moved.
  if (!ApplicationControllerLocator::Get()->IsInWorldMap()) return;
  GameActionGoToHighestRoomLobbyInWorld(AppConstants::Instance()->DefaultWorldId()).Execute();
}

WinPatternTask::WinPatternTask(const Ref<UserTaskChainProgress>& progress,
                               const Ref<Tasks::ITaskDelegate>& taskDelegate,
                               Ref<ITaskTemplate> taskTemplate)
    : TaskChainTask(progress, taskDelegate), _template(std::move(taskTemplate)) {}

bool WinPatternTask::MatchesCriteria(const Core::IMatchable& eventReceived) const {
  // The cast gives null for another kind of event, and the && then stops before the event is read.
  const auto* event = dynamic_cast<const Events::WinPatternGainedEvent*>(&eventReceived);
  return event && _template->AllowsValue(event->WinPatternId());
}

bool WinPatternTask::HandleReceivedEvent(const Events::WinPatternGainedEvent& eventReceived) {
  AddToProgress(eventReceived.Count());
  return true;
}

void WinPatternTask::TriggerAction() {
  const std::vector<int> values = _template->Values();
  const std::optional<Rooms> rooms = RoomList::Instance()->GetRoomsWithWinPatterns(values);
  // The first room listed is the destination. No list, or an empty one, leaves the room null,
  // which leads to the default action below.
  const Ref<IRoom> room = rooms && !rooms->empty() ? rooms->front() : nullptr;
  if (!IRoomExtensions::IsValid(room)) {
    TaskChainCountingTask::TriggerAction();
    return;
  }
  const Ref<IApplicationController> application = ApplicationControllerLocator::Get();
  if (!application->IsInWorldMap()) {
    // In the lobby, the room that it has centred, which may not be the one that it opened at.
    const int here = application->GetShownRoomId();
    // Any listed room will do, not just the first: with rooms 12, 15 and 18, a player in 15 stays,
    // while one in 20 goes to 12.
    const bool alreadyThere = std::ranges::any_of(
        *rooms, [here](const Ref<IRoom>& each) { return each->RoomId() == here; });
    if (alreadyThere) return;
  }
  application->GoToLobby(room->WorldId(), room->RoomId());
}

bool GainDaubTask::HandleReceivedEvent(const Events::TotalDaubEvent& eventReceived) {
  AddToProgress(eventReceived.Count());
  return true;
}

bool GainExpTask::HandleReceivedEvent(const Events::ExperienceGainedEvent& eventReceived) {
  if (!eventReceived.FromBingo()) return false;
  AddToProgress(eventReceived.ExperienceGained());
  return true;
}

bool GainCoinTask::HandleReceivedEvent(const Events::CashPerGameEvent& eventReceived) {
  AddToProgress(eventReceived.Amount());
  return true;
}

// The top level is the number of entries in the charge table: with 5 entries, levels 5 and up
// count and 4 doesn't. It is read once, when the task is made.
UseMaxLevelPowerUpTask::UseMaxLevelPowerUpTask(const Ref<UserTaskChainProgress>& progress,
                                               const Ref<Tasks::ITaskDelegate>& taskDelegate,
                                               Ref<ITaskTemplate> taskTemplate)
    : TaskChainTask(progress, taskDelegate),
      _maxPowerUpLevel(
          static_cast<int>(AppConstants::Instance()->PowerUpChargeRequiredPerLevel().size())),
      _template(std::move(taskTemplate)) {}

bool UseMaxLevelPowerUpTask::MatchesCriteria(const Core::IMatchable& eventReceived) const {
  const auto* event = dynamic_cast<const Events::PowerUpUseByTypeEvent*>(&eventReceived);
  return event && event->Level() >= _maxPowerUpLevel && _template->AllowsValue(event->PowerUpId());
}

bool UseMaxLevelPowerUpTask::HandleReceivedEvent(
    const Events::PowerUpUseByTypeEvent& eventReceived) {
  AddToProgress(eventReceived.Count());
  return true;
}

bool CardPlayedTask::HandleReceivedEvent(const Events::CardsPlayedEvent& eventReceived) {
  AddToProgress(eventReceived.Count());
  return true;
}

bool UnlockChestTask::HandleReceivedEvent(const Events::ChestOpenedEvent& eventReceived) {
  AddToProgress(eventReceived.Count());
  return true;
}

void PlayTournamentRoundTask::TriggerAction() {
  const Ref<IApplicationController> application = ApplicationControllerLocator::Get();
  // Both parts matter: from the world map the player is sent to a lobby even if the current world
  // is already the tournament one.
  if (!application->IsInWorldMap() && application->GetCurrentWorldId() == kTournamentWorldId) {
    return;
  }
  GameActionGoToHighestRoomLobbyInWorld(kTournamentWorldId).Execute();
}

bool CardBingoedTask::HandleReceivedEvent(const Events::CardsBingoedEvent& eventReceived) {
  AddToProgress(eventReceived.Count());
  return true;
}

// Replaces the inherited Start without calling it. Progress is set to the full target before
// completing, so the count is already full when the completion is reported.
void AutoCompleteTask::Start() {
  SetProgress(GetTarget());
  CompleteTask();
}

Ref<ITaskChainTask> NullTaskChainTask::Instance() {
  if (!*nullTask) *nullTask = New<NullTaskChainTask>();
  return *nullTask;
}

// The template is read straight away, so it must not be null. Win patterns and max-level power-ups
// also keep it, because their MatchesCriteria asks it which ids are allowed.
Ref<ITaskChainTask> TaskChainTaskFactory::MakeTaskChainTask(
    const Ref<ITaskTemplate>& taskTemplate, const Ref<UserTaskChainProgress>& userProgress,
    const Ref<Tasks::ITaskDelegate>& taskDelegate) {
  switch (taskTemplate->TaskType()) {
    case TaskChainTaskType::WinPattern:
      return New<WinPatternTask>(userProgress, taskDelegate, taskTemplate);
    case TaskChainTaskType::GainDaub:
      return New<GainDaubTask>(userProgress, taskDelegate);
    case TaskChainTaskType::GainExp:
      return New<GainExpTask>(userProgress, taskDelegate);
    case TaskChainTaskType::GainCoin:
      return New<GainCoinTask>(userProgress, taskDelegate);
    case TaskChainTaskType::UseMaxLevelPowerUp:
      return New<UseMaxLevelPowerUpTask>(userProgress, taskDelegate, taskTemplate);
    case TaskChainTaskType::CardPlayed:
      return New<CardPlayedTask>(userProgress, taskDelegate);
    case TaskChainTaskType::UnlockChest:
      return New<UnlockChestTask>(userProgress, taskDelegate);
    case TaskChainTaskType::PlayTournamentRound:
      return New<PlayTournamentRoundTask>(userProgress, taskDelegate);
    case TaskChainTaskType::CardBingoed:
      return New<CardBingoedTask>(userProgress, taskDelegate);
    case TaskChainTaskType::AutoComplete:
      return New<AutoCompleteTask>(userProgress, taskDelegate);
    default:
      // A real object rather than null, because the manager calls Start on the result without a
      // check.
      return NullTaskChainTask::Instance();
  }
}

}  // namespace Tarnix::Game::TaskChain
