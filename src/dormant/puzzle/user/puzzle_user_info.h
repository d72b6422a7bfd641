#pragma once

#include <cstdint>
#include <vector>

#include "base/multicast.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "game_data/items/item.h"
#include "protocol/messages/dormant/puzzle/puzzle_user_info.gen.h"

namespace Tarnix::Puzzle {

/// The puzzle game's model of the player's own state: hints, broadcasting, the infinite-energy
/// window, tutorials, the replay event's counts, bonus items and boost-sale end times. The maps it
/// hands out are the record's own, edited in place. Until a record arrives every read answers 0,
/// false or empty (a throw-away map) and every write changes nothing. The one model is kept by the
/// shared-model base, as every shared model's is, and forgotten by that base's `Dispose` before
/// the disposal goes on: so it needs no `HandleOnDispose` of its own to forget it.
class PuzzleUserInfo final : public Core::SharedModel<IPuzzleUserInfoMessage, PuzzleUserInfo>,
                             public Items::IItemGranter {
 public:
  /// Raised by every `SetLiveReplayKitEnabled`, with the new value.
  static Multicast<void(bool)>& OnLiveReplayKitEnabled();

  bool HintsEnabled() const;
  /// Queues a hints change event on every call, even with the same value.
  void SetHintsEnabled(bool enabled);
  bool LiveReplayKitEnabled() const;
  /// Queues a change event only when the value differs; raises `OnLiveReplayKitEnabled` always.
  void SetLiveReplayKitEnabled(bool enabled);

  int TimeForInfiniteEnergy() const;
  void SetTimeForInfiniteEnergy(int seconds);
  int InfiniteEnergyLastCheckPoint() const;
  void SetInfiniteEnergyLastCheckPoint(int time);
  int LastPurchaseTime() const;
  void SetLastPurchaseTime(int time);
  int NumberOfTimesChangedName() const;
  void SetNumberOfTimesChangedName(int count);
  bool ReceivedReplayEventInitialBonus() const;
  void SetReceivedReplayEventInitialBonus(bool received);

  std::vector<int32_t> TutorialsCompleted() const;
  Ref<IntToIntDictionaryMessage> ReplayEventIntroDialogSeenTimes() const;
  /// Count of each bonus item by bonus type.
  Ref<IntToIntDictionaryMessage> Inventory() const;

  int QuantityForItem(int bonusType) const;
  void AddItem(int bonusType, int quantity) override;
  /// Callers remove only items that the player holds.
  void RemoveSingleItem(int bonusType);

  bool HasCompletedTutorial(int tutorialId) const;
  /// An id already present is appended again.
  void AddCompletedTutorial(int tutorialId);

  int64_t EndTimeForLimitedTimeBoostSale(int packageId) const;
  void UpdateEndTimeTimeForLimitedTimeBoostSale(int packageId, int64_t time);

 private:
  struct LiveReplayKitEvent {
    LiveReplayKitEvent();
    Multicast<void(bool)> event;
  };
  /// What `OnLiveReplayKitEnabled` gives.
  static inline Static<LiveReplayKitEvent> _onLiveReplayKitEnabled;

  /// The record, or null before one arrives.
  PuzzleUserInfoMessage* Record() const;
};

}  // namespace Tarnix::Puzzle
