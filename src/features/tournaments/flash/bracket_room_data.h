#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "game_data/game_types/game_type_display_info.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game::Tournament {

/// What a flash and a super bracket read alike from their messages, which carry the same fields:
/// the bracket's times, its prizes, who may play, and the event it belongs to. A bracket runs from
/// its first bracket time up to its last and is expired only after that: at exactly its end it is
/// neither running nor expired, and its remaining time goes negative once it has closed.
template <class BracketMessage>
class BracketRoomData : public ITournamentRoomData {
 public:
  const Ref<BracketMessage>& Message() const { return _data; }

  TournamentId GetTournamentId() const override { return _tournamentId; }
  int64_t StartTime() const override {
    return _data->bracketEndTimes.empty() ? 0 : _data->bracketEndTimes.front();
  }
  int64_t EndTime() const override {
    return _data->bracketEndTimes.empty() ? 0 : _data->bracketEndTimes.back();
  }
  int64_t AlmostExpiredBeforeGameTime() const override {
    return _data->almostExpiredBeforeGameTime;
  }
  int MinLevel() const override { return _data->minLevel; }
  bool IsUnlocked() const override {
    return Core::UserInfo::Instance()->Level() >= _data->minLevel;
  }
  Ref<Bingo::IGameTypeDisplayInfo> DisplayInfo() const override {
    return New<Bingo::GameTypeDisplayInfo>(_data->gameTypeDisplayInfo);
  }
  Ref<TournamentScoreMultiplierData> MultiplierData() const override { return _multiplierData; }
  TournamentRewardSchedule RewardSchedule() const override { return _rewardSchedule; }
  RewardList GrandPrizeReward() const override {
    return ITournamentRoomDataUtils::CreateReward(_data->groupRewards);
  }
  std::optional<RewardList> RewardForPosition(int position) const override {
    if (position <= 0) return RewardList{};
    return _rewardSchedule.GetCurrentValue(position);
  }
  bool IsActive(int64_t now) const override {
    now = Current(now);
    return StartTime() <= now && now < EndTime();
  }
  bool IsExpired(int64_t now) const override { return Current(now) > EndTime(); }
  int64_t GetTimeRemaining(int64_t now) const override { return EndTime() - Current(now); }

  int BracketId() const { return _data->bracketId; }
  int EventId() const { return _data->eventId; }
  std::string UserName() const { return _data->userName; }
  std::string BracketName() const { return _data->bracketName; }
  std::string BracketNameInnerShadowColor() const { return _data->bracketNameInnerShadowColor; }
  int64_t EventStartTime() const { return _data->startTime; }
  int64_t EventEndTime() const { return _data->endTime; }
  bool HasPlayedInEvent() const { return _data->hasPlayedInEvent; }
  bool HasPlayedInMostRecentTournament() const { return _data->hasPlayedInMostRecentTournament; }
  bool HasPlayedInFinalBracket() const { return _data->hasPlayedInFinalBracket; }
  bool HasSeenIntroDialog() const { return _data->hasSeenIntroDialog; }

 protected:
  /// An absent message is an empty bracket. The prizes are sorted in the message itself.
  explicit BracketRoomData(Ref<BracketMessage> data)
      : _data(data ? std::move(data) : New<BracketMessage>()),
        _tournamentId(std::nullopt, _data->bracketId) {
    ITournamentRoomDataUtils::SortRewardCurrencies(_data->bracketRewards);
    _rewardSchedule = ITournamentRoomDataUtils::GenerateRewardSchedule(_data->bracketRewards);
  }

  /// `now` 0 is the current time.
  static int64_t Current(int64_t now) { return now == 0 ? Core::TimeUtils::Now() : now; }

  Ref<BracketMessage> _data;
  TournamentId _tournamentId;
  Ref<TournamentScoreMultiplierData> _multiplierData;
  TournamentRewardSchedule _rewardSchedule;
};

}  // namespace Tarnix::Game::Tournament
