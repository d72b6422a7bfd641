/*
 * Decides how often a round gets an offer before it and a tournament summary after it. The rest
 * counts live in the settings, while the flags for the current round live in the room's graph. For
 * offers, one state clears the shown flag and sets whether one is due, a dialog notes that it has
 * shown, and the state where the round starts turns that flag into rest.
 */
#include "game/bingo/options/pre_game_offer_pacing.h"

#include <algorithm>

#include "core/time/time_utils.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "engine/storage/settings.h"
#include "features/tournaments/super/super_tournament_manager.h"

namespace Tarnix::Game::Bingo {

namespace {

constexpr char kRoundsToRestKey[] = "preGameOffers.roundsToRest";
constexpr char kSummaryRoundsToRestKey[] = "superTournamentSummary.roundsToRest";

/// The rounds still to rest, as the settings keep them: never more than the pacing ever stores, so
/// that a damaged file can't hold its screens back for good.
int RoundsToRest(const char* key, int most) {
  // A missing key reads as 0, which means due at once. With a limit of 2, a stored 50 reads as 2
  // and -5 as 0.
  return std::clamp(Settings::GetInt(key, 0), 0, most);
}

}  // namespace

bool PreGameOfferPacing::OffersDue() {
  return RoundsToRest(kRoundsToRestKey, kRestRounds) <= 0;
}

void PreGameOfferPacing::NoteOfferShown(AnimatorWrapper& graph) {
  graph.SetBool(kOfferShown, true);
  graph.SetInteger(kOfferLapsed, static_cast<int>(LapsingOffer::None));
}

void PreGameOfferPacing::NoteOfferLapsed(AnimatorWrapper& graph, LapsingOffer offer) {
  graph.SetInteger(kOfferLapsed, static_cast<int>(offer));
}

LapsingOffer PreGameOfferPacing::TakeLapsedOffer(AnimatorWrapper& graph) {
  const int offer = graph.GetInteger(kOfferLapsed);
  graph.SetInteger(kOfferLapsed, static_cast<int>(LapsingOffer::None));
  // Values outside 1 to 5 become None. The upper bound relies on GameOptions being the last
  // enumerator, so one added after it would be dropped here.
  return offer > 0 && offer <= static_cast<int>(LapsingOffer::GameOptions)
             ? static_cast<LapsingOffer>(offer)
             : LapsingOffer::None;
}

void PreGameOfferPacing::CountRound(AnimatorWrapper& graph) {
  // An offer stores 2; the next two rounds lower it to 1 and 0, and the one after them may have an
  // offer again. Without an offer at 0 nothing is written, so it stays due.
  if (graph.GetBool(kOfferShown)) {
    Settings::SetInt(kRoundsToRestKey, kRestRounds);
  } else if (const int rest = RoundsToRest(kRoundsToRestKey, kRestRounds); rest > 0) {
    Settings::SetInt(kRoundsToRestKey, rest - 1);
  }
  // The rounds that auto-play starts again come without offers, and without this one's.
  graph.SetBool(kOfferShown, false);
}

void PreGameOfferPacingStateMachineBehaviour::Describe(
    Fields<PreGameOfferPacingStateMachineBehaviour>& fields) {
  fields.Optional("passAutoDaub", &PreGameOfferPacingStateMachineBehaviour::_passAutoDaub);
  fields.Optional("roundStarts", &PreGameOfferPacingStateMachineBehaviour::_roundStarts);
}

void PreGameOfferPacingStateMachineBehaviour::HandleStateEntered() {
  auto& graph = GetAnimatorWrapper();
  // Checked first: with both fields set, the round is counted and auto-daub is left alone.
  if (_roundStarts) {
    PreGameOfferPacing::CountRound(graph);
    return;
  }
  if (_passAutoDaub) {
    graph.SetInteger(BingoRoomGraph::kAutoDaubCount, 0);
    graph.SetBool(BingoRoomGraph::kAutoDaubCurrencyCharged, false);
    return;
  }
  graph.SetBool(PreGameOfferPacing::kOfferShown, false);
  graph.SetBool(PreGameOfferPacing::kOffersDue, PreGameOfferPacing::OffersDue());
}
REGISTER_STATE_BEHAVIOUR(PreGameOfferPacingStateMachineBehaviour, "bingo_room");

// Reads and spends a turn in one call, so it must run once per counted round. From 0 the results
// are true, false, false, true.
bool SuperTournamentSummaryPacing::TakeRound() {
  const int rest = RoundsToRest(kSummaryRoundsToRestKey, kRestRounds);
  if (rest > 0) {
    Settings::SetInt(kSummaryRoundsToRestKey, rest - 1);
    return false;
  }
  Settings::SetInt(kSummaryRoundsToRestKey, kRestRounds);
  return true;
}

void PaceSuperTournamentSummaryStateMachineBehaviour::HandleStateEntered() {
  // A round that counted for no bracket, or for one that closed meanwhile, has no summary, and
  // takes no turn.
  const int bracketId = DataSource() ? DataSource()->SuperTournamentBracketId() : -1;
  const bool counted =
      bracketId != -1 &&
      !Tournament::SuperTournamentManager::Instance()->LoadTournamentRoomData(bracketId)->IsExpired(
          Core::TimeUtils::Now());
  // The order matters: TakeRound changes the stored count, so it runs only for a counted round.
  // The bool is written either way, replacing the previous round's value.
  GetAnimatorWrapper().SetBool(SuperTournamentSummaryPacing::kSummaryDue,
                               counted && SuperTournamentSummaryPacing::TakeRound());
}
REGISTER_STATE_BEHAVIOUR(PaceSuperTournamentSummaryStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo
