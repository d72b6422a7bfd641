/*
 * Turns bingo event messages into event and task objects and keeps the events by id. Each data
 * update rebuilds the whole dictionary, and every event builds its tasks with the payer or
 * non-payer side already chosen. Lookups that miss return null objects, so callers get something
 * to call. A game context update carrying this list's key makes the event manager refresh.
 */
#include "features/events/bingo_event.h"

#include "base/log.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "protocol/messages/core/reward.gen.h"

namespace Tarnix::Game::BingoEvents {

// A missing message becomes an empty one, so the other methods read _message without checking it.
// The payer side is fixed here for the task's lifetime.
BingoEventTask::BingoEventTask(
    Ref<BingoEventTaskMessage> message,
    [[maybe_unused]] const Ref<Core::IUserInfoDataSource>& userInfoDataSource, bool isPayer)
    : _message(message ? std::move(message) : New<BingoEventTaskMessage>()) {
  // The lists always exist on our records; what matters is that they stay the record's own.
  const auto& rewards = isPayer ? _message->payerRewards : _message->nonPayerRewards;
  // Without a list for the chosen side, _reward stays empty.
  if (rewards) _reward.emplace(rewards);
  _dropRate = isPayer ? _message->payerDropRate : _message->nonPayerDropRate;
}

int BingoEventTask::TaskIndex() const {
  return _message->taskMessage ? _message->taskMessage->taskId : 0;
}

int BingoEventTask::TaskType() const {
  return _message->taskMessage ? _message->taskMessage->taskType : 0;
}

bool BingoEventTask::CanCompleteTask() const {
  switch (static_cast<EventTaskType>(TaskType())) {
    case EventTaskType::FlashTournament:
    case EventTaskType::GlobalEvent:
    case EventTaskType::SuperTournament:
    case EventTaskType::TaskChain:
      return false;
    default:
      // Only the counts are compared: 2 owned of 3 needed is false, and a task that needs none is
      // true at once.
      return _message->payoutsOwned.size() >= _message->payoutsNeeded.size();
  }
}

// _limitedTimeEvent is built from _message, so _message must stay declared before it in the class.
BingoEvent::BingoEvent(Ref<BingoEventMessage> message,
                       const Ref<Core::IUserInfoDataSource>& userInfoDataSource)
    : _message(message ? std::move(message) : New<BingoEventMessage>()),
      _limitedTimeEvent(New<LimitedTimeEvents::LimitedTimeEvent>(_message->eventMessage)) {
  const auto progress = _limitedTimeEvent->GetEventProgress(userInfoDataSource);
  // A user without progress counts as a non-payer.
  const bool isPayer = progress && progress->IsPayer();
  // A null task still gets an object, which keeps indexes equal to positions in the message.
  for (const auto& task : _message->tasks)
    _tasks.push_back(New<BingoEventTask>(task, userInfoDataSource, isPayer));
}

// The index is a position in the list, not the id that TaskIndex returns. With 3 tasks, -1 and 3
// both give the null task.
Ref<ILimitedTimeEventTask> BingoEvent::GetTaskAtIndex(int taskIndex) const {
  if (taskIndex < 0 || taskIndex >= GetTaskCount())
    return LimitedTimeEvents::NullLimitedTimeEventTask::Instance();
  return _tasks[static_cast<size_t>(taskIndex)];
}

BingoEventList::BingoEventList() {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &BingoEventList::HandleOnGameContextUpdated));
}

std::vector<Ref<ILimitedTimeEvent>> BingoEventList::Events() const {
  std::vector<Ref<ILimitedTimeEvent>> events;
  events.reserve(_eventDictionary.size());
  for (const auto& [id, event] : _eventDictionary) events.push_back(event);
  return events;
}

Ref<ILimitedTimeEvent> BingoEventList::GetEventById(int eventId) const {
  if (const auto* event = _eventDictionary.Find(eventId)) return *event;
  return LimitedTimeEvents::NullLimitedTimeEvent::Instance();
}

void BingoEventList::HandleDataUpdated(const Ref<BingoEventListMessage>& data) {
  // Cleared before the null check, so a null message leaves no events. Nothing is merged from the
  // previous data.
  _eventDictionary.Clear();
  if (!data) return;
  for (const auto& record : data->values) {
    if (!record) continue;
    auto event = New<BingoEvent>(record);
    // A repeated id keeps the first event: the server writes each once.
    if (!_eventDictionary.TryAdd(event->EventId(), event))
      Log::Warning("BingoEventList repeats event {0}", event->EventId());
  }
}

void BingoEventList::HandleOnDispose() {
  // Unsubscribes before the base disposes, so no context update reaches a list that is partly torn
  // down.
  _gameContextUpdated.Reset();
  GameContextModel::HandleOnDispose();
}

void BingoEventList::HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (!updatedKeys.Contains(kGameContextKey)) return;
  LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()
      ->RefreshEventsAndNoticeOnGameContextUpdate();
}

}  // namespace Tarnix::Game::BingoEvents
