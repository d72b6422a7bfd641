#pragma once

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "client/context/game_context_model.h"
#include "features/tournaments/data/played_matches.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/features/tournament_user.gen.h"

namespace Tarnix::Game::Tournament {

/// The player's record in one regular tournament. It writes into the message it wraps.
class UserTournamentRoomData final : public IUserTournamentRoomData {
 public:
  explicit UserTournamentRoomData(Ref<UserTournamentRoomDataMessage> message);

  const Ref<UserTournamentRoomDataMessage>& Message() const { return _message; }

  TournamentId GetTournamentId() const override { return {_message->tournamentId, std::nullopt}; }
  bool HasGrandPrizeShown() const override { return _message->grandPrizeShown; }
  void SetHasGrandPrizeShown(bool shown) override { _message->grandPrizeShown = shown; }
  bool HasWinPatternsShown() const override { return _message->winPatternsShown; }
  void SetHasWinPatternsShown(bool shown) override { _message->winPatternsShown = shown; }
  /// One more than the matches played; it can't be set.
  int CurrentMatchNumber() const override { return static_cast<int>(_matches.Data().size()) + 1; }
  void SetCurrentMatchNumber(int) override {}
  std::vector<Ref<TournamentMatchUserData>> MatchData() const override { return _matches.Data(); }
  /// Joins the last match as its next round; ignored while there is no match.
  void AddRoundResult(int score, int cardsPlayed) override {
    _matches.AddRoundResult(score, cardsPlayed);
  }
  Ref<TournamentMatchUserData> AddNewMatchData() override { return _matches.AddNew(); }

 private:
  Ref<UserTournamentRoomDataMessage> _message;
  PlayedMatches _matches;
};

class IUserTournamentRoomDataMap : public virtual Object {
 public:
  virtual std::string CustomUserName() const = 0;
  /// Makes the player's record when there is none, so never empty.
  virtual Ref<IUserTournamentRoomData> LoadRoomDataByTournamentId(TournamentId tournamentId) = 0;
};

/// The model "UserTournamentData": the player's leaderboard name and a record per tournament
/// entered. Records made here go into the held message, which the game context caches.
class UserTournamentRoomMap final : public Core::GameContextModel<UserTournamentDataMessage>,
                                    public IUserTournamentRoomDataMap {
 public:
  static constexpr char kPropertyName[] = "UserTournamentData";

  UserTournamentRoomMap() = default;
  /// Applies `data` at once.
  explicit UserTournamentRoomMap(Ref<UserTournamentDataMessage> data);

  std::string CustomUserName() const override;
  Ref<IUserTournamentRoomData> LoadRoomDataByTournamentId(TournamentId tournamentId) override;
  bool HasPlayedInTournamentGroup(int groupId) const {
    return _playedTournamentGroups.contains(groupId);
  }

 public:
  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<UserTournamentDataMessage>& data) override;

 private:
  // Before any data, records go into a message of our own.
  Ref<UserTournamentDataMessage> CurrentData();

  std::unordered_map<TournamentId, Ref<IUserTournamentRoomData>> _map;
  std::unordered_set<int> _playedTournamentGroups;
  Ref<UserTournamentDataMessage> _data;
};

}  // namespace Tarnix::Game::Tournament
