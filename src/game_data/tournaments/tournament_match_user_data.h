#pragma once

#include <span>
#include <vector>

#include "base/object.h"
#include "protocol/messages/features/tournament_user.gen.h"

namespace Tarnix::Game::Tournament {

/// The sum of a record's round entries, as the server sent them: a total beyond an int's range
/// stays at the end of it instead of wrapping round to a small or negative score.
int SumOfRounds(std::span<const int32_t> entries);

/// One round of a match: a view of one entry of its match's score and card lists, which it reads
/// and writes in place.
class TournamentRoundUserData final : public virtual Object {
 public:
  TournamentRoundUserData(Ref<UserTournamentMatchMessage> message, int index)
      : _message(std::move(message)), _index(index) {}

  int Index() const { return _index; }
  int Score() const;
  void SetScore(int score);
  int CardsPlayed() const;
  void SetCardsPlayed(int cardsPlayed);

 private:
  Ref<UserTournamentMatchMessage> _message;
  int _index;
};

/// A paid entry into a tournament, made of rounds; one per entry of the message's card list.
class TournamentMatchUserData final : public virtual Object {
 public:
  /// An absent message is an unpaid match without rounds.
  explicit TournamentMatchUserData(Ref<UserTournamentMatchMessage> message);

  const Ref<UserTournamentMatchMessage>& Message() const { return _message; }
  const std::vector<Ref<TournamentRoundUserData>>& RoundData() const { return _roundData; }

  /// Copies, one entry per round.
  std::vector<int> Scores() const;
  std::vector<int> CardsPlayed() const;
  bool IsPaid() const { return _message->isPaid; }
  void SetIsPaid(bool isPaid) { _message->isPaid = isPaid; }

  /// A round with score and cards 0 at the end.
  Ref<TournamentRoundUserData> AddRound();
  /// The match's score: the sum of its rounds'.
  int GetScore() const;
  int GetCardsPlayed() const;

 private:
  Ref<UserTournamentMatchMessage> _message;
  std::vector<Ref<TournamentRoundUserData>> _roundData;
};

}  // namespace Tarnix::Game::Tournament
