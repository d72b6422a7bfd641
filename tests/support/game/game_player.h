#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/engine/player.h"

namespace Tarnix::Testing {

/// One currency of the sample data: its id, its name, and the icon that its counters show.
struct NamedCurrency {
  int id;
  std::string_view name;
  std::string_view icon;
};

/// The sample data's currencies, which every price and reward of it uses.
namespace Currencies {
inline constexpr NamedCurrency Coins{1, "Coins", "icon_coin"};
inline constexpr NamedCurrency Gems{2, "Gems", "icon_gem"};
inline constexpr NamedCurrency Tickets{3, "Tickets", "icon_ticket"};
inline constexpr NamedCurrency Keys{4, "Keys", "icon_key"};
inline constexpr NamedCurrency ScratchCards{5, "Scratch Cards", "currency_scratcher"};
}  // namespace Currencies

/// What the connection error dialog's template says to a player when the game gives no words of
/// its own (a debug build shows what failed in their place).
inline constexpr char kConnectionErrorTemplateWords[] =
    "We couldn't reach the parlour. Check your connection and try again.";

/// What a player asks of the card picker.
struct RoundChoice {
  int cards = 1;
};

/// A player who knows the game: its screens, its rooms, its rounds and its counters. A verb goes
/// here once a second journey needs it; its body goes in a file of its feature's beside this one
/// (game_player.cpp for the screens and the lobby, round_player.cpp for a round), and acts only
/// through what `Player` can do.
///
///     player.EnterRoom("Sunny Harbour");
///     player.PlayARound({.cards = 4});
///     EXPECT_GT(player.TrueClaims(), 0);
///
/// A round is played as an attentive person plays it: every called number daubed on every card in
/// view, a card claimed as soon as its daubs complete one of the room's patterns (those that its
/// Patterns panel shows), or, with `claimsTheRoomsPatterns` off, as soon as they make a line. The
/// player looks at the cards only when the train gets a new ball, since looking at the whole screen
/// in every frame of a round costs far more than the round itself.
class GamePlayer : public Player {
 public:
  // Screens. Each wait lasts until nothing covers the screen any more.

  /// The lobby itself: not the tutorial's practice round, whose room, round and results play over
  /// the lobby's state until they lead back to it.
  bool IsInLobby() const;
  bool IsInRoom() const;
  bool IsOnTheWorldMap() const;
  /// The tutorial's practice round: its room, its round and its results.
  bool IsInThePracticeRound() const;
  /// Whether the practice round's room is still the game's, whatever shows over it.
  bool HasThePracticeRoom() const;
  void WaitForLobby();
  void WaitForRoom();
  void WaitForTheWorldMap(double seconds = 30);

  // The lobby

  /// The name on the room card in the middle of the carousel.
  std::string CentredRoom();
  /// Pages the carousel to the right until the room of that name is in the middle, and waits until
  /// the carousel stands still there.
  void FindRoom(std::string_view room);
  /// Finds the room, taps its Play button and waits for the room.
  void EnterRoom(std::string_view room);
  /// The lobby's news of the collections' second level, which comes once from level 5: waits for
  /// it and taps Ok.
  void CloseCollectionLevelsIntro();
  /// Taps the lobby's Games button, and then the game of that name in the menu it opens.
  void OpenFromTheGamesMenu(std::string_view game);
  /// The offer of the first-time tutorial, which a new account meets once the game has loaded:
  /// waits for it and taps No, or Yes.
  void DeclineTheTutorial();
  void AcceptTheTutorial();

  // Counters

  /// The amount that a balance's counter with that currency's icon shows: the last such counter
  /// that is seen.
  int64_t Counter(NamedCurrency currency) const;

  // Before a round

  /// The counts that the card picker's pictures show, from its first place on.
  std::vector<int> PickerCounts() const;
  /// Whether the picker shows that count, and it takes a tap.
  bool CanChooseCards(int count) const;
  /// Waits for the card picker, closing the level-up that the last round left over it, and taps the
  /// count that shows that many cards.
  void ChooseCards(int count);
  /// Chooses the cards, and turns down every offer before the round (auto-daub, the room's options,
  /// the extras of a pre-game) until the countdown runs.
  void StartRound(RoundChoice choice);

  // A round

  /// Waits through the countdown until the race has begun and the cards are dealt, and reads them.
  void WaitForTheRace();
  /// Daubs, and claims each line as soon as it is made when `claim` is set, until the race is over.
  void PlayItOut(bool claim = true);
  /// Waits, daubing nothing, while the others in the room play the round out, until the banner of
  /// its end shows.
  void WaitForTheRoundToEnd(double seconds = 300);
  /// Waits for the reward dialog, taps Continue (and Skip, while chests open), and waits until the
  /// room has gone on to the card picker or the auto-play countdown, closing an advertisement that
  /// shows on the way once it can be closed.
  void CollectRewards();
  /// All of the above.
  void PlayARound(RoundChoice choice, bool claim = true);
  /// What else the player looks out for while the room goes on from the rewards to the next
  /// round's choice, once a look: a journey that lets the game open what it opens by itself (a
  /// new room's news, an event's notice) closes it here. Without it such a dialog holds the wait.
  std::function<void()> meanwhile;
  /// Whether a card is claimed once it completes one of the room's own patterns (in a room without
  /// patterns of its own, such as a path room, a line), not once it makes a line. Off, a round in a
  /// room whose patterns hold no line makes only false claims, which the room locks.
  bool claimsTheRoomsPatterns = true;
  /// Whether a claim presses the card's BINGO! button with two fingers in one frame.
  bool claimsWithTwoFingers = false;

  /// Taps the called numbers that no card in view has daubed yet, and claims each card as soon as
  /// it can claim while `PlayItOut(true)` runs; true when it tapped any.
  bool DaubWhatWasCalled();
  /// Whether the tile shows a daub.
  bool IsDaubed(int card, int tile) const;
  /// Whether that card's daubs make a whole row, column or diagonal that it hasn't claimed.
  bool HasALine(int card) const;
  /// The first such card, or -1.
  int CardWithALine() const;
  /// Whether the player claims that card now: its daubs complete one of the room's patterns, as the
  /// last `WaitForTheRace` read them, or, with `claimsTheRoomsPatterns` off, it has a line.
  bool CanClaim(int card) const;
  /// Taps the BINGO! button of that card, and waits for it to show it won or is locked.
  void ClaimBingo(int card);
  /// The numbers on the balls of the train.
  static std::vector<int> CalledNumbers();
  /// The state of the room's graph, such as "Base Layer.Race"; empty outside a room. The screen
  /// can't always tell a wait when to end (the race from the moment after it), so it may peek.
  static std::string RoomState();

  /// The cards that the last `WaitForTheRace` read.
  int CardCount() const { return static_cast<int>(_numbers.size()); }
  /// The claims of this round that the cards answered as won, and those they locked.
  int TrueClaims() const { return _trueClaims; }
  int FalseClaims() const { return _falseClaims; }
  /// Rounds whose rewards were collected since the launch.
  int RoundsPlayed() const { return _rounds; }
  /// Those of them after which the game showed an advertisement.
  int AdsAfterRounds() const { return _adsAfterRounds; }

  // Tournaments

  /// On the world map: taps the tournaments' world and waits for its rooms' carousel.
  void OpenTheTournamentWorld();
  /// In the tournaments' world: finds the flash room, taps its Play button and closes the
  /// bracket's prizes, which show before its hub.
  void EnterTheFlashRoom(std::string_view room);
  /// Waits for the tournament's hub over its room, until its buttons answer.
  void WaitForTournamentHub();
  /// Lets the hub settle, saves a picture of it as `shot`, and says whether its header and its
  /// score bar show, as they must however the hub was reached.
  bool SeesTheWholeHub(std::string_view shot);
  /// Taps the hub's main button: Play, or the one that pays to enter or replay a match.
  void PlayTournament();
  /// Types the name that the hub asks for, saves it, and closes its confirmation.
  void ChooseTournamentName(std::string_view name);
  /// The flash tournaments' news that a bracket has ended, which comes whenever one closes, even
  /// over a round: taps Later when it shows; true when it did.
  bool CloseBracketNews();
  /// Closes, as a player would, what the start-up may show over the world map and the hub: the
  /// collections' intro, the flash brackets' notices and the grand prize; a bracket that ended
  /// while the player was away pays out first, and its prize is collected.
  void CloseTheStartsNotices();

  // Advertisements

  /// Waits for the stand-in advertisement that a watch button started, watches it until it may be
  /// closed, and closes it.
  void WatchTheVideo();

  // Stores

  /// What two fingers on a door to a purchase left a second later: the currency stores up, and
  /// the presses of Buy recorded as failed.
  struct TwinPress {
    size_t stores = 0;
    size_t failedPurchases = 0;
  };
  /// Presses `button` with two fingers in one frame, as a player short of what it costs may.
  TwinPress PressWithTwoFingers(std::string_view button);
  /// Closes the currency store, and waits until it has gone.
  void CloseTheStore();
  /// After two fingers on a door that opens the store and buys nothing: one store came up and no
  /// failed purchase was recorded; closed, it leaves `under` where it was.
  void ExpectOneStoreThenBackTo(const TwinPress& press, std::string_view under);

  // Connection errors

  bool SeesConnectionError() const;
  void WaitForConnectionError();
  /// Taps the dialog's button, and waits for the lobby.
  void Retry();

 private:
  void TurnDownAnOffer();

  /// The numbers of each card's tiles, 0 where a tile shows none.
  std::vector<std::vector<int>> _numbers;
  /// The tiles of each pattern that wins in the room, as `CanClaim` looks for them.
  std::vector<std::vector<int>> _patterns;
  bool Completes(int card, const std::vector<std::vector<int>>& patterns) const;
  std::set<std::pair<int, int>> _tapped;  // card, number
  std::set<int> _claimed;
  int _trueClaims = 0;
  int _falseClaims = 0;
  bool _claiming = false;
  size_t _seenBalls = 0;
  int _lastBall = -1;
  int _rounds = 0;
  int _adsAfterRounds = 0;
};

}  // namespace Tarnix::Testing
