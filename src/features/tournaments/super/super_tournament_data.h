#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "base/numbers.h"
#include "features/tournaments/flash/bracket_data_map.h"
#include "features/tournaments/flash/bracket_room_data.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "protocol/messages/features/tournament_leaderboard.gen.h"

namespace Tarnix::Game::Tournament {

/// A super bracket as a tournament room: no room and no entry cost of its own, since ordinary
/// rounds score into it.
class UserSuperTournamentData final : public BracketRoomData<UserSuperTournamentDataMessage> {
 public:
  explicit UserSuperTournamentData(Ref<UserSuperTournamentDataMessage> data);

  int TournamentGroupId() const override { return 0; }
  int RoomId() const override { return 0; }
  int DisplayOrder() const override { return 0; }
  int TutorialId() const override { return 0; }
  TournamentCostSchedule CostSchedule() const override { return {}; }

  bool IsUserInBracket() const { return _data->isUserInBracket; }
  void SetHasSeenIntroDialog(bool seen) { _data->hasSeenIntroDialog = seen; }
};

class IUserSuperTournamentProgress : public virtual Object {
 public:
  virtual int Score() const = 0;
  virtual int GamesPlayed() const = 0;
  /// Adds a round's score and one game.
  virtual void UpdateProgress(int score) = 0;
};

class UserSuperTournamentProgress final : public IUserSuperTournamentProgress {
 public:
  /// Zeros without a message.
  explicit UserSuperTournamentProgress(const Ref<UserSuperTournamentProgressMessage>& message);

  int Score() const override { return _score; }
  int GamesPlayed() const override { return _gamesPlayed; }
  void UpdateProgress(int score) override {
    _score = SaturateToInt(int64_t{_score} + score);  // the total starts at the server's
    _gamesPlayed = SaturateToInt(int64_t{_gamesPlayed} + 1);
  }

 private:
  int _score = 0;
  int _gamesPlayed = 0;
};

/// The model "UserSuperTournamentData": the current super bracket and the player's progress, and
/// for the run the earlier brackets, by id. It asks for the next bracket when one closes.
class UserSuperTournamentDataMap final
    : public BracketDataMap<UserSuperTournamentDataMessage, UserSuperTournamentData> {
 public:
  static constexpr char kPropertyName[] = "UserSuperTournamentData";

  UserSuperTournamentDataMap();

  bool HasActiveSuperTournament() const { return HasActiveEvent(); }
  bool ShouldUpdateSuperTournaments() const { return HasActiveSuperTournament(); }
  void SetHasSeenIntroDialog(bool seen) {
    if (_data) _data->SetHasSeenIntroDialog(seen);
  }
  bool IsUserInBracket() const { return _data && _data->IsUserInBracket(); }
  int64_t BracketEndTime() const { return _data ? _data->EndTime() : 0; }
  /// The current bracket's, or an earlier one's of this run; empty for any other.
  std::string BracketName(int bracketId) const;
  std::string BracketNameInnerShadowColor(int bracketId) const;
  /// The null tournament for a bracket neither current nor earlier.
  Ref<ITournamentRoomData> TournamentRoomData(int bracketId) const;
  /// A fresh zero progress, kept nowhere, for a bracket neither current nor earlier.
  Ref<IUserSuperTournamentProgress> TournamentProgress(int bracketId) const;

 public:
  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<UserSuperTournamentDataMessage>& data) override;

 private:
  bool ShouldRefresh() const override { return ShouldUpdateSuperTournaments(); }
  /// The same "updateFlashTournaments" as the flash model sends, on its own ten-second gap; a
  /// refusal is asked again after exactly ten seconds.
  bool AskForNextBracket() override;

  std::unordered_map<int, Ref<UserSuperTournamentData>> _datas;
  std::unordered_map<int, Ref<IUserSuperTournamentProgress>> _progresses;
  Ref<IUserSuperTournamentProgress> _progress;
};

}  // namespace Tarnix::Game::Tournament
