#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "features/tournaments/data/played_matches.h"
#include "features/tournaments/flash/bracket_data_map.h"
#include "features/tournaments/flash/bracket_room_data.h"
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
  static constexpr int kRoundsPerMatch = 3;

  explicit UserFlashTournamentRoomData(Ref<UserFlashTournamentDataMessage> data);

  TournamentId GetTournamentId() const override { return _tournamentId; }
  bool HasGrandPrizeShown() const override { return _data->hasSeenGrandPrizeDialog; }
  void SetHasGrandPrizeShown(bool shown) override { _data->hasSeenGrandPrizeDialog = shown; }
  bool HasWinPatternsShown() const override { return _data->hasSeenWinPatternDialog; }
  void SetHasWinPatternsShown(bool shown) override { _data->hasSeenWinPatternDialog = shown; }
  int CurrentMatchNumber() const override { return _data->currentMatchNumber; }
  void SetCurrentMatchNumber(int matchNumber) override { _data->currentMatchNumber = matchNumber; }
  std::vector<Ref<TournamentMatchUserData>> MatchData() const override { return _matches.Data(); }
  /// The last match's next round; its third has the next match come next, as on the server.
  /// Without a match the round is dropped rather than given a new empty one: every round is played
  /// in a match paid for at entry, and the server scores none outside one, so a match made here
  /// would show the player a score that the bracket never counts.
  void AddRoundResult(int score, int cardsPlayed) override {
    _matches.AddRoundResult(score, cardsPlayed);
    const auto& matches = _matches.Data();
    if (!matches.empty() && std::ssize(matches.back()->RoundData()) >= kRoundsPerMatch)
      _data->currentMatchNumber = static_cast<int>(matches.size()) + 1;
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
    : public BracketDataMap<UserFlashTournamentDataMessage, UserFlashTournamentData> {
 public:
  static constexpr char kPropertyName[] = "UserFlashTournamentData";
  /// The tournament world.
  static constexpr int kTournamentWorldId = 2;

  UserFlashTournamentDataMap();

  bool HasActiveFlashTournament() const { return HasActiveEvent(); }
  /// While the event runs and the tournament world is open at the player's level.
  bool ShouldUpdateFlashTournaments() const;
  int TournamentGroupId() const { return _data ? _data->TournamentGroupId() : -1; }
  int RoomId() const { return _data ? _data->RoomId() : -1; }
  std::string BracketName() const { return _data ? _data->BracketName() : ""; }
  std::string BracketNameInnerShadowColor() const {
    return _data ? _data->BracketNameInnerShadowColor() : "";
  }
  bool HasSeenAlmostExpiredDialog() const { return _data && _data->HasSeenAlmostExpiredDialog(); }
  bool HasSeenExpiredDialog() const { return _data && _data->HasSeenExpiredDialog(); }
  bool HasSeenGrandPrizeDialog() const { return _data && _data->HasSeenGrandPrizeDialog(); }
  bool HasSeenWinPatternDialog() const { return _data && _data->HasSeenWinPatternDialog(); }
  /// The current bracket, or the null tournament.
  Ref<ITournamentRoomData> TournamentRoomData() const;
  Ref<IUserTournamentRoomData> UserTournamentRoomData() const;

 public:
  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<UserFlashTournamentDataMessage>& data) override;

 private:
  bool ShouldRefresh() const override { return ShouldUpdateFlashTournaments(); }
  /// "updateFlashTournaments"; a refusal is asked again after five seconds.
  bool AskForNextBracket() override;

  Ref<UserFlashTournamentRoomData> _roomData;
};

}  // namespace Tarnix::Game::Tournament
