#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "client/context/game_context_model.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "features/tournaments/flash/bracket_refresh_schedule.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game::Tournament {

/// What a flash and a super bracket model keep alike: the current bracket, the name of the one
/// before it, what the player has done in the event, and the refresh schedule. `Bracket` is the
/// model's `BracketRoomData`; every answer is the default one before the first data.
template <class Message, class Bracket>
class BracketDataMap : public Core::GameContextModel<Message>, public BracketRefreshSchedule {
 public:
  TournamentId GetTournamentId() const { return _data ? _data->GetTournamentId() : TournamentId{}; }
  int BracketId() const { return _data ? _data->BracketId() : -1; }
  int EventId() const { return _data ? _data->EventId() : 0; }
  std::string UserName() const { return _data ? _data->UserName() : ""; }
  bool HasPlayedInEvent() const { return _data && _data->HasPlayedInEvent(); }
  bool HasPlayedInMostRecentTournament() const {
    return _data && _data->HasPlayedInMostRecentTournament();
  }
  bool HasPlayedInFinalBracket() const { return _data && _data->HasPlayedInFinalBracket(); }
  bool HasSeenIntroDialog() const { return _data && _data->HasSeenIntroDialog(); }
  int64_t EventEndTime() const { return _data ? _data->EventEndTime() : 0; }
  /// The bracket the player was in before the last one that moved.
  const std::string& MostRecentBracketName() const { return _mostRecentBracketName; }
  const std::string& MostRecentBracketNameInnerShadowColor() const {
    return _mostRecentBracketNameInnerShadowColor;
  }

 protected:
  static int32_t PlayerId() {
    return Core::UserInfo::IsAvailable() ? Core::UserInfo::Instance()->Id() : 0;
  }

  BracketDataMap(std::string modelKey, float retryDelay, std::string mostRecentColor)
      : BracketRefreshSchedule(std::move(modelKey), retryDelay),
        _mostRecentBracketNameInnerShadowColor(std::move(mostRecentColor)) {}

  /// While the event runs, by the server's clock.
  bool HasActiveEvent() const override {
    return _data && Core::TimeUtils::Now() < _data->EventEndTime();
  }
  bool HasBracketData() const override { return this->HasData(); }
  Ref<ITournamentRoomData> RefreshedBracket() const override { return _data; }
  void HandleOnDispose() override { StopRefreshing(); }

  /// The current bracket becomes the most recent one.
  void KeepAsMostRecentBracket() {
    _mostRecentBracketName = _data->BracketName();
    _mostRecentBracketNameInnerShadowColor = _data->BracketNameInnerShadowColor();
  }

  /// Before an update replaces the current bracket: whether that bracket is the player's whom the
  /// update is for. Another player's, as after a change of account, leaves no most recent bracket,
  /// so that the news of an ended bracket never names the last player's.
  bool IsSamePlayersBracket() {
    const int32_t player = PlayerId();
    if (_dataPlayerId == 0 || player == 0 || _dataPlayerId == player) return true;
    _mostRecentBracketName = "";
    _mostRecentBracketNameInnerShadowColor = "#FFFFFF";
    return false;
  }

  void SetBracket(Ref<Bracket> data) {
    _data = std::move(data);
    _dataPlayerId = PlayerId();
  }

  Ref<Bracket> _data;
  /// Whose `_data` is; 0 while the player was not known.
  int32_t _dataPlayerId = 0;
  std::string _mostRecentBracketName;
  std::string _mostRecentBracketNameInnerShadowColor;
};

}  // namespace Tarnix::Game::Tournament
