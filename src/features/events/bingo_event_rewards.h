#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "features/economy/rewards/bingo_event_payout.h"
#include "game_data/currency/reward.h"

// Letters and puzzle pieces as rewards. Applying one adds its payouts to the task's owned list;
// the server hears of them from the chest opening that carried them.
namespace Tarnix::Game::BingoEvents {

/// Event id, task index, payout names.
using BingoEventPayoutRewardApplyDelegate =
    Core::QzEvent<int, int, const std::vector<std::string>&>;

class BingoEventPayoutReward : public Rewards::IReward {
 public:
  /// After every applied payout reward. It starts with no handler: raised to nobody, an event does
  /// nothing, so none is needed to keep its raise safe.
  static BingoEventPayoutRewardApplyDelegate& RewardApplied();

  void Apply() override;
  /// None at first.
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override { return DisplaySpriteNameLarge(); }
  /// The class's icon at first.
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayInteractiveSpriteName() const override { return DisplaySpriteNameLarge(); }
  /// The names run together.
  std::string DisplayText() const override;
  int Count() const override { return static_cast<int>(_payouts.size()); }

  virtual std::string GetDisplaySpriteName() const = 0;
  /// Merges only with another of its own class, task and event.
  Ref<Rewards::IReward> Add(const Ref<Rewards::IReward>& otherReward) const override = 0;

  int EventId() const { return _eventId; }
  int TaskId() const { return _taskId; }
  const std::vector<std::string>& Payouts() const { return _payouts; }

 protected:
  explicit BingoEventPayoutReward(const BingoEventPayout& payout)
      : _payouts(payout.payoutRewards), _taskId(payout.taskId), _eventId(payout.eventId) {}

  /// Merges with another of the same class, task and event.
  template <class T>
  Ref<Rewards::IReward> AddSame(const Ref<Rewards::IReward>& otherReward) const {
    const auto other = As<T>(otherReward);
    if (!other || other->_taskId != _taskId || other->_eventId != _eventId) return nullptr;
    BingoEventPayout sum(_eventId, _taskId, _payouts);
    sum.payoutRewards.insert(sum.payoutRewards.end(), other->_payouts.begin(),
                             other->_payouts.end());
    return New<T>(sum);
  }
  /// The key that `AddSame<T>` merges by.
  template <class T>
  Rewards::RewardMergeKey KeySame() const {
    return Rewards::RewardMergeKey::Of<T>(int64_t{_eventId} << 32 | static_cast<uint32_t>(_taskId));
  }

 private:
  std::vector<std::string> _payouts;
  int _taskId;
  int _eventId;
  std::string _interactiveSoundName;
  std::string _displaySpriteNameLarge;
};

class WordsOfTheWeekReward final : public BingoEventPayoutReward {
 public:
  static constexpr char kDisplayIconName[] = "icon_wotw.png";

  explicit WordsOfTheWeekReward(const BingoEventPayout& payout);
  std::string GetDisplaySpriteName() const override { return kDisplayIconName; }
  Ref<Rewards::IReward> Add(const Ref<Rewards::IReward>& otherReward) const override {
    return AddSame<WordsOfTheWeekReward>(otherReward);
  }
  Rewards::RewardMergeKey MergeKey() const override { return KeySame<WordsOfTheWeekReward>(); }
};

class MysteryPuzzleReward final : public BingoEventPayoutReward {
 public:
  static constexpr char kDisplayIconName[] = "icon_puzzles.png";

  explicit MysteryPuzzleReward(const BingoEventPayout& payout);
  std::string GetDisplaySpriteName() const override { return kDisplayIconName; }
  Ref<Rewards::IReward> Add(const Ref<Rewards::IReward>& otherReward) const override {
    return AddSame<MysteryPuzzleReward>(otherReward);
  }
  Rewards::RewardMergeKey MergeKey() const override { return KeySame<MysteryPuzzleReward>(); }
};

/// A `WordsOfTheWeekReward` or a `MysteryPuzzleReward`, by the type of the payout's task. Empty for
/// another type, and unless the player can take part in the event.
Ref<Rewards::IReward> MakePayoutReward(const BingoEventPayout& payout);

/// The payouts applied since the post-game last cleared it, in the order applied. The post-game
/// shows a dialog for each event in it; the puzzle's task screen reads its own.
class BingoEventRecentRewardsRegistry final {
 public:
  BingoEventRecentRewardsRegistry() = delete;

  /// When shared initialisation has finished.
  static void Init();
  /// When the start-up behaviour goes; the list stays.
  static void CleanUp();
  static bool HasRecentlyRewardedPayouts(int eventId);
  /// Event id 0: every event's. Empty before `Init`. Always a copy, event 0's too: what a reader
  /// took stays whole through the clearing when the round's end is left.
  static std::vector<BingoEventPayout> GetRecentlyRewardedPayouts(int eventId);
  static void ClearRecentlyRewardedPayouts();

 private:
  static void HandleRewardApplied(int eventId, int taskId, const std::vector<std::string>& payouts);

  /// One entry per payout applied, in their order; none before `Init`.
  static inline Static<std::optional<std::vector<BingoEventPayout>>> _recentPayouts;
  static inline Static<Subscription> _rewardApplied;
};

}  // namespace Tarnix::Game::BingoEvents
