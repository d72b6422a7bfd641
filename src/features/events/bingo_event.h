#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "features/economy/rewards/reward_group.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "protocol/messages/features/bingo_event.gen.h"

// The game's events: each wraps a core event and adds its tasks, texts and pictures, and a cap on
// chest drops per round. Words-of-the-week and mystery-puzzle tasks are named payouts (letters,
// puzzle pieces) that the player finds in chests.
namespace Tarnix::Game::BingoEvents {

/// The type of a task, as its record carries it.
using EventTaskType = Tarnix::EventTaskType;
/// The kind of an event: the same list as the tasks' types, member for member and value for value.
enum class LimitedTimeEventType : int32_t {
  WordsOfTheWeek = static_cast<int32_t>(EventTaskType::WordsOfTheWeek),
  MysteryPuzzle = static_cast<int32_t>(EventTaskType::MysteryPuzzle),
  FlashTournament = static_cast<int32_t>(EventTaskType::FlashTournament),
  GlobalEvent = static_cast<int32_t>(EventTaskType::GlobalEvent),
  SuperTournament = static_cast<int32_t>(EventTaskType::SuperTournament),
  TaskChain = static_cast<int32_t>(EventTaskType::TaskChain),
};

using LimitedTimeEvents::ILimitedTimeEvent;
using LimitedTimeEvents::ILimitedTimeEventTask;

class BingoEventTask final : public ILimitedTimeEventTask {
 public:
  /// Gives the record both payout lists for good, so that owned payouts added later are part of
  /// the cached event data. The player is the event's; whether they count as a payer is the
  /// event's progress flag, fixed when they first met it, not their status today.
  BingoEventTask(Ref<BingoEventTaskMessage> message,
                 const Ref<Core::IUserInfoDataSource>& userInfoDataSource, bool isPayer);

  int TaskIndex() const override;
  int TaskType() const override;
  bool HasRelevantDataDownloaded() const override { return true; }
  /// Counts owned against needed names; it doesn't match them. Never for tournaments, global
  /// events and task chains.
  bool CanCompleteTask() const override;

  /// Empty when the event's record has none for the player's kind.
  const std::optional<Rewards::RewardGroup>& RewardGroup() const { return _reward; }
  int DropRate() const { return _dropRate; }
  const std::string& HeaderText() const { return _message->headerText; }
  const std::string& BodyTextComplete() const { return _message->bodyTextComplete; }
  const std::string& BodyTextIncomplete() const { return _message->bodyTextIncomplete; }
  /// The record's own lists: a change is a change of the cached data.
  std::vector<std::string>& PayoutsNeeded() const { return _message->payoutsNeeded; }
  std::vector<std::string>& PayoutsOwned() const { return _message->payoutsOwned; }
  const std::string& MysteryPuzzleImageName() const { return _message->puzzleImage; }
  const std::string& WordsOfWeekSentence() const { return _message->wordsOfWeekSentence; }
  const Ref<BingoEventTaskMessage>& Message() const { return _message; }

 private:
  Ref<BingoEventTaskMessage> _message;
  std::optional<Rewards::RewardGroup> _reward;
  int _dropRate = 0;
};

class BingoEvent final : public ILimitedTimeEvent {
 public:
  /// Makes the event's progress record if it has none. Without a data source, the signed-in
  /// player's.
  explicit BingoEvent(Ref<BingoEventMessage> message,
                      const Ref<Core::IUserInfoDataSource>& userInfoDataSource = nullptr);

  int EventId() const override { return _limitedTimeEvent->EventId(); }
  int32_t StartTime() const override { return _limitedTimeEvent->StartTime(); }
  int32_t EndTime() const override { return _limitedTimeEvent->EndTime(); }
  int EventType() const override { return _limitedTimeEvent->EventType(); }
  int MinLevel() const override { return _limitedTimeEvent->MinLevel(); }
  bool IsGlobalEvent() const override { return _limitedTimeEvent->IsGlobalEvent(); }
  LimitedTimeEvents::GlobalEvents::GlobalEventType GlobalEventType() const override {
    return _limitedTimeEvent->GlobalEventType();
  }
  Ref<LimitedTimeEvents::GlobalEvents::IGlobalEvent> GlobalEventData() const override {
    return _limitedTimeEvent->GlobalEventData();
  }
  bool IsUpcomingEvent() const override { return _limitedTimeEvent->IsUpcomingEvent(); }
  bool IsActiveEvent() const override { return _limitedTimeEvent->IsActiveEvent(); }
  bool IsExpiredEvent() const override { return _limitedTimeEvent->IsExpiredEvent(); }
  bool IsAlmostExpiredEvent() const override { return _limitedTimeEvent->IsAlmostExpiredEvent(); }
  bool HasUserStarted() const override { return _limitedTimeEvent->HasUserStarted(); }
  int GetTaskCount() const override { return static_cast<int>(_tasks.size()); }
  Ref<ILimitedTimeEventTask> GetTaskAtIndex(int taskIndex) const override;
  Ref<LimitedTimeEvents::LimitedTimeEventProgress> GetEventProgress(
      const Ref<Core::IUserInfoDataSource>& userInfoDataSource = nullptr) const override {
    return _limitedTimeEvent->GetEventProgress(userInfoDataSource);
  }

  const std::vector<Ref<BingoEventTask>>& Tasks() const { return _tasks; }
  const std::string& IconImage() const { return _message->iconImage; }
  /// -1: no cap.
  int MaxChestPayoutPerGame() const { return _message->maxChestPayoutPerGame; }
  const std::string& BodyTextIncomplete() const { return _message->bodyTextIncomplete; }
  const std::string& BodyTextComplete() const { return _message->bodyTextComplete; }
  const std::string& MysteryPuzzleTableauImage() const { return _message->tableauImage; }
  const Ref<BingoEventMessage>& Message() const { return _message; }

 private:
  Ref<BingoEventMessage> _message;
  Ref<LimitedTimeEvents::LimitedTimeEvent> _limitedTimeEvent;
  std::vector<Ref<BingoEventTask>> _tasks;
};

/// Model "BingoEventList": every event of the game, in the server's order; the one installed
/// event list, made by each start's model loader and reached through its factory. Its events are
/// new objects on every update, which forces the manager to refresh.
class BingoEventList final : public Core::GameContextModel<BingoEventListMessage>,
                             public LimitedTimeEvents::ILimitedTimeEventList {
 public:
  static constexpr char kGameContextKey[] = "BingoEventList";

  BingoEventList();

  std::vector<Ref<ILimitedTimeEvent>> Events() const override;
  /// The null event for an unknown id.
  Ref<ILimitedTimeEvent> GetEventById(int eventId) const override;

 protected:
  void HandleDataUpdated(const Ref<BingoEventListMessage>& data) override;
  void HandleOnDispose() override;

 private:
  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);

  OrderedMap<int, Ref<BingoEvent>> _eventDictionary;
  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::Game::BingoEvents
