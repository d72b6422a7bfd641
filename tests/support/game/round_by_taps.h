#pragma once

#include <set>
#include <string>
#include <vector>

#include "tests/support/game/game_player.h"

namespace Tarnix::Testing {

/// A player who plays whole rounds of a lines room by taps, as an attentive person would: picks a
/// count, daubs every called number on every card in view, claims a card whose daubs make a line,
/// and goes through the banner and the reward dialog back to the picker.
///
/// It looks at the screen only when the train gets a new ball, since looking at the whole screen
/// in every frame of a round costs far more than the round itself.
class RoundByTaps {
 public:
  explicit RoundByTaps(GamePlayer& player) : _player(player) {}

  /// The room graph's current state, such as "Base Layer.Race"; empty outside a room.
  static std::string RoomState();
  /// The numbers on the balls of the train.
  static std::vector<int> CalledNumbers();

  /// Waits for the picker, closing what the last round left over it (the level-up), and taps the
  /// count at that place of the picker. Skips the auto-daub offer when it comes.
  void PickCards(int pickerIndex);
  /// Waits through the countdown until the race has begun and the cards are dealt, and reads them.
  void WaitForTheRace();
  /// Daubs and, when `claim` is set, claims every line, until the race is over.
  void PlayToTheEnd(bool claim);
  /// The banner that goes by itself, the reward dialog, and the next card selection.
  void CollectTheRewards();
  /// All of the above, for one round.
  void PlayARound(int pickerIndex, bool claim = true);

  /// Taps the called numbers that no card in view has daubed yet, and claims each line as soon as
  /// it is made while `PlayToTheEnd(true)` runs; true when it tapped any.
  bool DaubWhatWasCalled();
  /// Whether that card's daubs make a whole row, column or diagonal that it hasn't claimed.
  bool HasALine(int card) const;
  /// The first such card, or -1.
  int CardWithALine() const;
  /// Taps the bingo button of that card.
  void ClaimBingo(int card);

  int CardCount() const { return static_cast<int>(_numbers.size()); }
  /// The claims of this round that the cards answered as won, and those they locked.
  int TrueClaims() const { return _trueClaims; }
  int FalseClaims() const { return _falseClaims; }
  int RoundsPlayed() const { return _rounds; }

 private:
  bool IsDaubed(int card, int tile) const;

  GamePlayer& _player;
  /// The numbers of each card's tiles, 0 where a tile shows none.
  std::vector<std::vector<int>> _numbers;
  std::set<std::pair<int, int>> _tapped;  // card, number
  std::set<int> _claimed;
  int _trueClaims = 0;
  int _falseClaims = 0;
  bool _claiming = false;
  size_t _seenBalls = 0;
  int _lastBall = -1;
  int _rounds = 0;
};

}  // namespace Tarnix::Testing
