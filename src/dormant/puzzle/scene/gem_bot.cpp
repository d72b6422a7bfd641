/*
 * Picks the bot's next swap by trying moves on the real board instead of a copy. GemBrain swaps
 * two gems, gathers the matches this makes, adds up what the rules say and swaps the gems back.
 * The rules therefore see the board as it stands after the move, before anything is cleared or
 * falls.
 */
#include "dormant/puzzle/scene/gem_bot.h"

#include <algorithm>

#include "dormant/puzzle/bot/auto_play_bot_rule_loader.h"
#include "dormant/puzzle/scene/gem_game.h"

namespace Tarnix::Puzzle::Gems {

float MatchSizeRule::GetScoreForMatch(std::span<const Ref<ITileSlot>>,
                                      std::span<const Ref<IMatchedTiles>> matchedTiles,
                                      IPuzzleBoard&, IPuzzleGame&) {
  float score = 0;
  for (const auto& matched : matchedTiles) {
    score += perTile * static_cast<float>(matched->TileSlots().size());
    const auto match = As<GemMatch>(matched);
    const int line = match ? match->longestLine : 0;
    if (line >= 4) score += lineOfFour;
    // The bonuses add up: a line of five earns five times perTile plus lineOfFour plus lineOfFive.
    // A match that is not a GemMatch counts as length 0 and gets only the points per tile.
    if (line >= 5) score += lineOfFive;
  }
  return score;
}

float LowerRowsRule::GetScoreForMatch(std::span<const Ref<ITileSlot>> tileSlots,
                                      std::span<const Ref<IMatchedTiles>>, IPuzzleBoard&,
                                      IPuzzleGame&) {
  int lowest = 0;
  // Y grows downwards, so the largest is the lowest row. A vertical move over rows 3 and 4 scores
  // 4 * perRow.
  for (const auto& slot : tileSlots) lowest = std::max(lowest, slot->Y());
  return perRow * static_cast<float>(lowest);
}

float CascadesRule::GetScoreForMatch(std::span<const Ref<ITileSlot>> tileSlots,
                                     std::span<const Ref<IMatchedTiles>>, IPuzzleBoard& board,
                                     IPuzzleGame&) {
  int potential = 0;
  for (const auto& slot : tileSlots)
    potential += board.MatchFinder()->CountPotentialMatchesForTileSlot(slot);
  return perPotentialMatch * static_cast<float>(potential);
}

std::vector<Ref<ITileSlot>> GemBrain::GetSuggestedMove(IPuzzleBoardController& boardController,
                                                       IPuzzleGame& game) {
  const auto board = boardController.Board();
  std::vector<Ref<ITileSlot>> best;
  if (!board) return best;
  float bestScore = 0;
  // Without a loader there are no rules; each move then scores 0 and the first valid one is
  // returned.
  const auto rules = _rules ? _rules->Rules() : std::vector<Ref<AutoPlay::IAutoPlayBotRule>>{};
  const auto each = board->MakeSlotEnumerator();
  std::vector<Ref<GemSlot>> slots;
  while (each->MoveNext()) {
    if (const auto slot = As<GemSlot>(each->CurrentObject())) slots.push_back(slot);
  }
  // Row by row from the top, as a player reads the board.
  std::ranges::stable_sort(slots,
                           [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
  for (const auto& slot : slots) {
    // Looking only right and down meets each neighbouring pair once: (2,3) with (3,3) is tried
    // from (2,3) alone.
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
      const auto other = As<GemSlot>(board->SlotAt(slot->X() + dx, slot->Y() + dy));
      if (!other) continue;
      const std::vector<Ref<ITileSlot>> move{slot, other};
      if (!board->IsValidMove(move)) continue;

      // Changes the tiles but moves no view, so the trial does not show on screen.
      SwapGems(*slot, *other);
      std::vector<Ref<IMatchedTiles>> matches;
      for (const auto& moved : move) {
        const auto match = New<GemMatch>();
        board->MatchFinder()->FindMatchForTileSlot(moved, *match);
        // Often only one of the two gems lands in a line; the other's empty match is left out.
        if (!match->TileSlots().empty()) matches.push_back(match);
      }
      float score = 0;
      for (const auto& rule : rules) score += rule->GetScoreForMatch(move, matches, *board, game);
      // The gems have to be back before the next pair is tried, and before the board is left to
      // the game.
      SwapGems(*slot, *other);

      // The test for an empty best lets the first valid move in even when its score is zero or
      // negative.
      if (best.empty() || score > bestScore) {
        best = move;
        bestScore = score;
      }
    }
  }
  return best;
}

}  // namespace Tarnix::Puzzle::Gems
