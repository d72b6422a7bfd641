#pragma once

#include <string>

#include "game_data/currency/reward.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/features/tournament_config.gen.h"

namespace Tarnix::Game::Tournament {

/// A regular tournament as the server published it: its run, costs and rewards from the room
/// message, its presentation from its group's.
class TournamentRoomData final : public ITournamentRoomData {
 public:
  TournamentRoomData(Ref<TournamentRoomDataMessage> roomMessage,
                     Ref<TournamentGroupDataMessage> tournamentGroupDataMessage);

  TournamentId GetTournamentId() const override { return _tournamentId; }
  int TournamentGroupId() const override { return _tournamentGroupId; }
  int64_t StartTime() const override { return _startTime; }
  int64_t EndTime() const override { return _endTime; }
  /// Regular tournaments give no warning before they end: 0.
  int64_t AlmostExpiredBeforeGameTime() const override { return _almostExpiredBeforeGameTime; }
  int RoomId() const override { return _roomMessage->roomId; }
  int DisplayOrder() const override { return _displayOrder; }
  int MinLevel() const override { return _minLevel; }
  bool IsUnlocked() const override;
  int TutorialId() const override { return _tutorialId; }
  Ref<Bingo::IGameTypeDisplayInfo> DisplayInfo() const override { return _displayInfo; }
  Ref<TournamentScoreMultiplierData> MultiplierData() const override { return _multiplierData; }
  TournamentCostSchedule CostSchedule() const override { return _costSchedule; }
  TournamentRewardSchedule RewardSchedule() const override { return _rewardSchedule; }
  RewardList GrandPrizeReward() const override;
  std::optional<RewardList> RewardForPosition(int position) const override;

  /// From its start up to, not including, its end.
  bool IsActive(int64_t now) const override;
  /// From its end on.
  bool IsExpired(int64_t now) const override;
  /// Seconds to its end while it runs; otherwise 0.
  int64_t GetTimeRemaining(int64_t now) const override;

 private:
  Ref<TournamentRoomDataMessage> _roomMessage;
  Ref<TournamentGroupDataMessage> _groupMessage;
  TournamentId _tournamentId;
  int _tournamentGroupId = 0;
  int64_t _startTime = 0;
  int64_t _endTime = 0;
  int64_t _almostExpiredBeforeGameTime = 0;
  int _displayOrder = 0;
  int _minLevel = 0;
  int _tutorialId = 0;
  Ref<Bingo::IGameTypeDisplayInfo> _displayInfo;
  TournamentCostSchedule _costSchedule;
  TournamentRewardSchedule _rewardSchedule;
  Ref<TournamentScoreMultiplierData> _multiplierData;
};

/// A number of random power-ups, shown before they are drawn; the draw happens on collection.
class TournamentPowerUpReward final : public Rewards::IReward {
 public:
  static constexpr char kSpriteName[] = "boost_crate_tournament_reward.png";

  explicit TournamentPowerUpReward(int count) : _count(count) {}

  void Apply() override {}
  /// The sum, for another of its kind with a count of zero or more; otherwise the null reward.
  Ref<Rewards::IReward> Add(const Ref<Rewards::IReward>& otherReward) const override;
  std::string InteractiveSoundName() const override { return _interactiveSoundName; }
  void SetInteractiveSoundName(std::string name) override {
    _interactiveSoundName = std::move(name);
  }
  std::string DisplaySpriteName() const override { return kSpriteName; }
  std::string DisplaySpriteNameLarge() const override { return _displaySpriteNameLarge; }
  void SetDisplaySpriteNameLarge(std::string name) override {
    _displaySpriteNameLarge = std::move(name);
  }
  std::string DisplayInteractiveSpriteName() const override { return {}; }
  int Count() const override { return _count; }
  /// Whether one is taken is for its count alone to say.
  Rewards::RewardMergeKey MergeKey() const override {
    return Rewards::RewardMergeKey::Of<TournamentPowerUpReward>();
  }

 private:
  int _count;
  std::string _interactiveSoundName;    // none until set
  std::string _displaySpriteNameLarge;  // none until set
};

/// Builds the rewards of the tournaments' schedules.
namespace ITournamentRoomDataUtils {

/// One entry per rank of the message; empty without one.
TournamentRewardSchedule GenerateRewardSchedule(
    const Ref<TournamentRewardScheduleMessage>& message);
/// A currency reward per amount, in the message's order, then the power-ups when there are any.
RewardList CreateReward(const Ref<AppRewardMessage>& message);
/// Orders each rank's amounts by currency id, keeping the order of equal ids.
void SortRewardCurrencies(const Ref<TournamentRewardScheduleMessage>& bracketRewards);
/// The order of that sort: below 0 when `a`'s currency id is the smaller, 0 when they are equal.
/// An absent amount counts as currency 0.
int CurrencyIdCompare(const Ref<GameCurrencyAmountMessage>& a,
                      const Ref<GameCurrencyAmountMessage>& b);

}  // namespace ITournamentRoomDataUtils

}  // namespace Tarnix::Game::Tournament
