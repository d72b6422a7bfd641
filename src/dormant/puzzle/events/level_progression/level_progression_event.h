#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/managed_singleton.h"
#include "game_data/currency/reward.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "protocol/messages/live_ops/events/level_progression.gen.h"

// The level-progression event of the puzzle game: chests on levels ahead of the one the player
// stood at when the event began. Beating a chest's level opens it, and every chest before it; the
// host game grants the rewards, tells the server and shows the dialog.
namespace Tarnix::LimitedTimeEvents::LevelProgressionEvent {

class ILevelProgressionEvent : public virtual Object {
 public:
  /// Each chest's distance in levels from the player's first level of the event.
  virtual std::vector<int32_t> RewardPositions() const = 0;
  virtual Ref<RewardTierDictionaryMessage> Rewards() const = 0;
  virtual bool ForLTP() const = 0;
  virtual std::vector<std::string> RewardInfoDialogHeaders() const = 0;
  virtual std::vector<std::string> RewardInfoDialogDescriptions() const = 0;
  /// Both kinds of event have it, after the five operations of the contract.
  virtual int EventId() const = 0;
};

class LevelProgressionEvent final : public ILevelProgressionEvent {
 public:
  /// The null event for no record.
  static Ref<ILevelProgressionEvent> MakeWithMessage(Ref<LevelProgressionEventMessage> message);
  explicit LevelProgressionEvent(Ref<LevelProgressionEventMessage> message)
      : _message(std::move(message)) {}

  int EventId() const override { return _message->eventId; }
  std::vector<int32_t> RewardPositions() const override { return _message->rewardPositions; }
  Ref<RewardTierDictionaryMessage> Rewards() const override { return _message->rewards; }
  bool ForLTP() const override { return _message->forLTP; }
  std::vector<std::string> RewardInfoDialogHeaders() const override {
    return _message->rewardInfoDialogHeaders;
  }
  std::vector<std::string> RewardInfoDialogDescriptions() const override {
    return _message->rewardInfoDialogDescriptions;
  }

 private:
  Ref<LevelProgressionEventMessage> _message;
};

class NullLevelProgressionEvent final : public ILevelProgressionEvent {
 public:
  static Ref<ILevelProgressionEvent> Instance();

  int EventId() const override { return 0; }
  std::vector<int32_t> RewardPositions() const override { return {}; }
  Ref<RewardTierDictionaryMessage> Rewards() const override {
    return New<RewardTierDictionaryMessage>();
  }
  bool ForLTP() const override { return false; }
  std::vector<std::string> RewardInfoDialogHeaders() const override { return {}; }
  std::vector<std::string> RewardInfoDialogDescriptions() const override { return {}; }
};

/// The player's progress in one event, edited in the game context's record.
class LevelProgressionEventProgress final : public Object {
 public:
  explicit LevelProgressionEventProgress(Ref<LevelProgressionEventProgressMessage> message)
      : EventProgressMessage(std::move(message)) {}

  int PromotionEventId() const { return EventProgressMessage->promotionEventId; }
  int BucketId() const { return EventProgressMessage->bucketId; }
  int InitialLevel() const { return EventProgressMessage->initialLevel; }
  /// The number of the highest chest opened; 0 for none.
  int RewardPointReached() const { return EventProgressMessage->rewardPointReached; }
  void SetRewardPointReached(int point) { EventProgressMessage->rewardPointReached = point; }

  Ref<LevelProgressionEventProgressMessage> EventProgressMessage;
};

class LevelProgressionEventDictionary final
    : public Core::GameContextModel<LevelProgressionEventListMessage,
                                    LevelProgressionEventDictionary> {
 public:
  /// None, not the null event, when absent.
  Ref<ILevelProgressionEvent> GetEventByEventId(int eventId) const;
  void HandleDataUpdated(const Ref<LevelProgressionEventListMessage>& data) override;

 private:
  OrderedMap<int, Ref<ILevelProgressionEvent>> _events;
};

class LevelProgressionEventProgressDictionary final
    : public Core::GameContextModel<LevelProgressionEventProgressListMessage,
                                    LevelProgressionEventProgressDictionary> {
 public:
  Ref<LevelProgressionEventProgress> GetProgressByEventId(int eventId) const;
  void HandleDataUpdated(const Ref<LevelProgressionEventProgressListMessage>& data) override;

 private:
  OrderedMap<int, Ref<LevelProgressionEventProgress>> _progress;
};

class ILevelProgressionEventDelegate : public virtual Core::IDisposable {
 public:
  virtual bool IsLevelProgressionEvent(const ILimitedTimeEvent& limitedTimeEvent) = 0;
  virtual Rewards::RewardList CreateItemRewardList(const Ref<ItemQuantityListMessage>& rewards,
                                                   bool applyItemRewards) = 0;
  /// Grants the chest that the progress has just reached.
  virtual void ApplyRewards(const Ref<ILimitedTimeEvent>& currentEvent,
                            const Ref<LevelProgressionEventProgress>& progress) = 0;
  virtual void SendChangeEvent(const Ref<ILimitedTimeEvent>& currentEvent,
                               const Ref<LevelProgressionEventProgress>& progress,
                               int levelReached) = 0;
  virtual void ShowRewardDialog(const Ref<ILimitedTimeEvent>& limitedTimeEvent,
                                int rewardPointReached) = 0;
};

class LevelProgressionEventManager final
    : public Core::ManagedSingleton<LevelProgressionEventManager>,
      public ILimitedTimeEventFilter {
 public:
  static constexpr int kMaxChestImages = 3;
  static constexpr char kChestIconFormatString[] =
      "META_EVENT_INFO:LTP_COTM_GENERIC:CHEST_ICON_NAME";

  /// Raised with an event id.
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<int>& OnLevelProgressionEventStateChanged();

  /// Disposes a different delegate it had.
  void Configure(Ref<ILevelProgressionEventDelegate> eventDelegate);
  void Dispose() override;

  static bool IsLevelProgressionEventActive();
  /// An event id below 1 stands for the active event.
  bool IsLockedChestLevel(int levelId, int eventId);
  void CollectChest(int levelId, int eventId);
  /// The picture of the level's chest, the pictures taking turns; none without a chest.
  static std::optional<std::string> GetChestImageName(const Ref<ILimitedTimeEvent>& currentEvent,
                                                      int levelId);
  static bool OpenedFinalChest(int eventId);
  Rewards::RewardList CreateItemRewardList(const Ref<ItemQuantityListMessage>& items,
                                           bool applyItemRewards);
  static void EventStateChanged(int eventId);

  bool IsValid(const ILimitedTimeEvent& limitedTimeEvent) const override;

 private:
  /// What OnLevelProgressionEventStateChanged gives.
  static inline Static<Core::QzEvent<int>> _onLevelProgressionEventStateChanged;
  static Ref<ILimitedTimeEvent> ActiveEvent();

  Ref<ILevelProgressionEventDelegate> _delegate;
};

}  // namespace Tarnix::LimitedTimeEvents::LevelProgressionEvent
