#pragma once

#include "engine/forward.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"

// How often a room makes its offers before a round. The offers themselves (the game options, the
// three pre-game purchases and auto-daub) each show when the room has something to offer; the
// room's graph asks this pacing first, so that a round has at most one of them in front of it and
// most rounds none.
namespace Tarnix::Game::Bingo {

/// The offers before a round that pass by themselves when nobody answers them.
enum class LapsingOffer { None = 0, ExtraBalls, ExtraChests, PowerUp, AutoDaub, GameOptions };

class PreGameOfferPacing final {
 public:
  /// After a round with an offer, this many rounds start with none.
  static constexpr int kRestRounds = 2;
  /// The graph's bools: whether an offer may show before this round, and whether one has.
  static constexpr char kOffersDue[] = "PreGameOffersDue";
  static constexpr char kOfferShown[] = "PreGameOfferShown";
  /// The graph's int: the `LapsingOffer` that passed by itself before this round, if one did.
  static constexpr char kOfferLapsed[] = "PreGameOfferLapsed";

  /// Whether an offer may show before the round being set up. The count is the device's, so that
  /// another room or a restart brings the next offer no sooner.
  static bool OffersDue();
  /// An offer's dialog has shown before the round being set up: none has lapsed yet.
  static void NoteOfferShown(AnimatorWrapper& graph);
  /// The offer's count ran out with no answer: the round's countdown will say that it passed, as
  /// the player may have meant to take it.
  static void NoteOfferLapsed(AnimatorWrapper& graph, LapsingOffer offer);
  /// The offer that lapsed before this round, read once, so that a round that never gets its
  /// countdown leaves nothing for a later one to say.
  static LapsingOffer TakeLapsedOffer(AnimatorWrapper& graph);
  /// The round has started: after one with an offer the next rounds rest, and one without counts
  /// a round of rest off. A player who went back to the picker from an offer has started none.
  static void CountRound(AnimatorWrapper& graph);
};

/// The room's state between the card picker and the offers: decides whether this round may have
/// an offer ("PreGameOffersDue") and that none has shown yet. With `passAutoDaub`, a state that
/// stands for an auto-daub offer not made: it daubs no card by itself, as a skip would. With
/// `roundStarts`, on the state where the round's choices are final: the round is counted.
class PreGameOfferPacingStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                      public IBingoRoomState {
 public:
  static void Describe(Fields<PreGameOfferPacingStateMachineBehaviour>& fields);

 private:
  void HandleStateEntered() override;

  bool _passAutoDaub = false;
  bool _roundStarts = false;
};

/// How often a round ends in the super tournament's hub. A round that counted for the bracket
/// shows its standing when the hub has not shown for the last two such rounds: the first of an
/// evening does, and then one in three. The hub in the lobby shows it at any time.
class SuperTournamentSummaryPacing final {
 public:
  static constexpr int kRestRounds = 2;
  /// The graph's bool: whether the round's summary shows.
  static constexpr char kSummaryDue[] = "SuperTournamentSummaryDue";

  /// Counts a round that counted for a bracket: true when its summary shows.
  static bool TakeRound();
};

/// The room's state before the super tournament's summary: sets "SuperTournamentSummaryDue".
class PaceSuperTournamentSummaryStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                              public IBingoRoomState {
 private:
  void HandleStateEntered() override;
};

}  // namespace Tarnix::Game::Bingo
