/*
 * Presents a match's two parallel lists, scores and cards played, as round objects. Each round
 * holds only the shared message and its index, so setting a value on a round changes the match's
 * message directly, and totals are computed anew from the rounds on each call.
 */
#include "game_data/tournaments/tournament_match_user_data.h"

#include "base/numbers.h"

namespace Tarnix::Game::Tournament {
namespace {

// A round's entry may be missing from a list that the server sent shorter than the other.
int EntryOf(const std::vector<int32_t>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index] : 0;
}

void WriteEntry(std::vector<int32_t>& list, int index, int value) {
  if (index < 0) return;
  // Grows the list with zeros up to the index: writing 7 at index 2 of [4] gives [4, 0, 7].
  if (index >= static_cast<int>(list.size())) list.resize(index + 1, 0);
  list[index] = value;
}

}  // namespace

int SumOfRounds(std::span<const int32_t> entries) {
  // Adding in 64 bits lets two entries of 2,000,000,000 reach 4,000,000,000 before the result is
  // narrowed.
  int64_t sum = 0;
  for (const int32_t entry : entries) sum += entry;  // a span of ints can't carry 2^32 of them
  return SaturateToInt(sum);
}

int TournamentRoundUserData::Score() const {
  return EntryOf(_message->scores, _index);
}

void TournamentRoundUserData::SetScore(int score) {
  WriteEntry(_message->scores, _index, score);
}

int TournamentRoundUserData::CardsPlayed() const {
  return EntryOf(_message->cardsPlayed, _index);
}

void TournamentRoundUserData::SetCardsPlayed(int cardsPlayed) {
  WriteEntry(_message->cardsPlayed, _index, cardsPlayed);
}

TournamentMatchUserData::TournamentMatchUserData(Ref<UserTournamentMatchMessage> message)
    : _message(message ? std::move(message) : New<UserTournamentMatchMessage>()) {
  // The cards list alone decides how many rounds exist; a missing score reads as 0, and a surplus
  // one belongs to no round.
  for (int i = 0; i < static_cast<int>(_message->cardsPlayed.size()); ++i) {
    _roundData.push_back(New<TournamentRoundUserData>(_message, i));
  }
}

std::vector<int> TournamentMatchUserData::Scores() const {
  std::vector<int> scores(_roundData.size());
  for (size_t i = 0; i < scores.size(); ++i) scores[i] = _roundData[i]->Score();
  return scores;
}

std::vector<int> TournamentMatchUserData::CardsPlayed() const {
  std::vector<int> cards(_roundData.size());
  for (size_t i = 0; i < cards.size(); ++i) cards[i] = _roundData[i]->CardsPlayed();
  return cards;
}

Ref<TournamentRoundUserData> TournamentMatchUserData::AddRound() {
  const int index = static_cast<int>(_roundData.size());
  // Writing both lists keeps the new round's entries present in each. It also clears a surplus
  // score: with scores [5, 9] and cards [2], the new round has index 1 and the 9 becomes 0.
  WriteEntry(_message->scores, index, 0);
  WriteEntry(_message->cardsPlayed, index, 0);
  auto round = New<TournamentRoundUserData>(_message, index);
  _roundData.push_back(round);
  return round;
}

int TournamentMatchUserData::GetScore() const {
  return SumOfRounds(Scores());
}

int TournamentMatchUserData::GetCardsPlayed() const {
  return SumOfRounds(CardsPlayed());
}

}  // namespace Tarnix::Game::Tournament
