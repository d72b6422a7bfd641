#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "client/models/game_context_model.h"
#include "core/routines/coroutine_helper.h"
#include "features/tournaments/data/played_matches.h"
#include "features/tournaments/flash/bracket_room_data.h"
#include "features/tournaments/flash/bracket_update_timer.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/features/tournament_bracket.gen.h"

namespace Tarnix::Game::Tournament {

/// The player's current flash bracket, as a tournament room. A bracket id of 0 is a potential
/// bracket: the player is in the event but not yet placed. It runs from the first bracket time up
/// to the last, and is expired only after that.
class UserFlashTournamentData final : public BracketRoomData<UserFlashTournamentDataMessage> {
 public:
  /// An absent message is an empty bracket.
  explicit UserFlashTournamentData(Ref<UserFlashTournamentDataMessage> data);

  int TournamentGroupId() const override { return _data->tournamentGroupId; }
  int RoomId() const override { return _data->roomId; }
  int DisplayOrder() const override { return _data->displayOrder; }
  int TutorialId() const override { return _data->tutorialId; }
  TournamentCostSchedule CostSchedule() const override { return _costSchedule; }

  bool HasSeenAlmostExpiredDialog() const { return _data->hasSeenAlmostExpiredDialog; }
  bool HasSeenExpiredDialog() const { return _data->hasSeenExpiredDialog; }
  bool HasSeenGrandPrizeDialog() const { return _data->hasSeenGrandPrizeDialog; }
  bool HasSeenWinPatternDialog() const { return _data->hasSeenWinPatternDialog; }

 private:
  TournamentCostSchedule _costSchedule;
};

/// The player's matches in the current flash bracket. Writes go into the cached message.
class UserFlashTournamentRoomData final : public IUserTournamentRoomData {
 public:
  explicit UserFlashTournamentRoomData(Ref<UserFlashTournamentDataMessage> data);

  TournamentId GetTournamentId() const override { return _tournamentId; }
  bool HasGrandPrizeShown() const override { return _data->hasSeenGrandPrizeDialog; }
  void SetHasGrandPrizeShown(bool shown) override { _data->hasSeenGrandPrizeDialog = shown; }
  bool HasWinPatternsShown() const override { return _data->hasSeenWinPatternDialog; }
  void SetHasWinPatternsShown(bool shown) override { _data->hasSeenWinPatternDialog = shown; }
  int CurrentMatchNumber() const override { return _data->currentMatchNumber; }
  void SetCurrentMatchNumber(int matchNumber) override { _data->currentMatchNumber = matchNumber; }
  std::vector<Ref<TournamentMatchUserData>> MatchData() const override { return _matches.Data(); }
  /// Ignored while the last match has no round to take it.
  void AddRoundResult(int score, int cardsPlayed) override {
    _matches.AddRoundResult(score, cardsPlayed);
  }
  Ref<TournamentMatchUserData> AddNewMatchData() override { return _matches.AddNew(); }

 private:
  Ref<UserFlashTournamentDataMessage> _data;
  TournamentId _tournamentId;
  PlayedMatches _matches;
};

/// The model "UserFlashTournamentData". While a bracket is open it checks at least every ten
/// seconds whether it has closed; then it announces the end and asks the server for the next.
class UserFlashTournamentDataMap final
    : public Core::GameContextModel<UserFlashTournamentDataMessage> {
 public:
  static constexpr char kPropertyName[] = "UserFlashTournamentData";
  /// The longest wait between two checks, in seconds.
  static constexpr float kUpdateTime = 10.0f;
  /// The tournament world.
  static constexpr int kTournamentWorldId = 2;

  UserFlashTournamentDataMap();

  bool HasActiveFlashTournament() const;
  bool ShouldUpdateFlashTournaments() const;
  int TournamentGroupId() const { return _data ? _data->TournamentGroupId() : -1; }
  int RoomId() const { return _data ? _data->RoomId() : -1; }
  int BracketId() const { return _data ? _data->BracketId() : -1; }
  TournamentId GetTournamentId() const { return _data ? _data->GetTournamentId() : TournamentId{}; }
  std::string UserName() const { return _data ? _data->UserName() : ""; }
  std::string BracketName() const { return _data ? _data->BracketName() : ""; }
  std::string BracketNameInnerShadowColor() const {
    return _data ? _data->BracketNameInnerShadowColor() : "";
  }
  bool HasPlayedInEvent() const { return _data && _data->HasPlayedInEvent(); }
  bool HasPlayedInMostRecentTournament() const {
    return _data && _data->HasPlayedInMostRecentTournament();
  }
  bool HasPlayedInFinalBracket() const { return _data && _data->HasPlayedInFinalBracket(); }
  bool HasSeenIntroDialog() const { return _data && _data->HasSeenIntroDialog(); }
  bool HasSeenAlmostExpiredDialog() const { return _data && _data->HasSeenAlmostExpiredDialog(); }
  bool HasSeenExpiredDialog() const { return _data && _data->HasSeenExpiredDialog(); }
  bool HasSeenGrandPrizeDialog() const { return _data && _data->HasSeenGrandPrizeDialog(); }
  bool HasSeenWinPatternDialog() const { return _data && _data->HasSeenWinPatternDialog(); }
  int64_t EventEndTime() const { return _data ? _data->EventEndTime() : 0; }
  int EventId() const { return _data ? _data->EventId() : 0; }
  /// The current bracket, or the null tournament.
  Ref<ITournamentRoomData> TournamentRoomData() const;
  Ref<IUserTournamentRoomData> UserTournamentRoomData() const;
  /// The bracket the player was in before the last update.
  const std::string& MostRecentBracketName() const { return _mostRecentBracketName; }
  const std::string& MostRecentBracketNameInnerShadowColor() const {
    return _mostRecentBracketNameInnerShadowColor;
  }

  /// Stops the pending check and, while refreshing is due, arms the next one after the bracket's
  /// remaining time, kept between `minDelay` and ten seconds.
  void StartUpdateTimer(float minDelay);
  /// The delay of the armed check; absent when none is armed.
  std::optional<float> PendingDelay() const { return _updateTimer.PendingDelay(); }
  /// The armed check, run now; for tests.
  void UpdateIfNecessary(bool manuallyStopped);

 public:
  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<UserFlashTournamentDataMessage>& data) override;

 protected:
  void HandleOnDispose() override;

 private:
  void HandleApplicationPause(bool paused);
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  void HandleUserInfoChanged(int keyType);

  Ref<UserFlashTournamentData> _data;
  Ref<UserFlashTournamentRoomData> _roomData;
  BracketUpdateTimer _updateTimer;
  bool _activeTournamentUpdated = false;
  std::string _mostRecentBracketName;
  std::string _mostRecentBracketNameInnerShadowColor;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::Tournament
