/*
 * Runs a match-three game on a board whose slots hold the gems; row 0 is the top. GemGame sets up
 * a level, takes a chosen pair, swaps it if that makes a line, and then clears, drops and refills
 * one round per call of Resolve, until that returns false. The finder, the validator and the bot
 * test moves by swapping gems in the same slots and swapping them back, so a trial swap must not
 * be left in place. The picker fills a fresh board without ready lines, while later refills may
 * form new ones and so cascade.
 */
#include "dormant/puzzle/scene/gem_game.h"

#include <algorithm>
#include <cmath>

#include "assets/loaders/resources_loader.h"
#include "base/format.h"
#include "dormant/puzzle/board/animation_bezier_curve.h"
#include "engine/authoring/fields.h"
#include "protocol/messages/dormant/puzzle/level.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle.gen.h"

namespace Tarnix::Puzzle::Gems {
namespace {

constexpr int kPointsPerGem = 10;
constexpr float kFallSeconds = 0.32f;
constexpr float kDropHeight = 0.45f;
constexpr float kDropSpacing = 0.2f;
constexpr float kDropScale = 0.3f;

Ref<GemSlot> SlotOf(IPuzzleBoard& board, int x, int y) {
  return As<GemSlot>(board.SlotAt(x, y));
}

/// The length of the line of the slot's kind through it, along (dx, dy) both ways.
int LineThrough(IPuzzleBoard& board, const GemSlot& slot, int dx, int dy,
                std::vector<Ref<GemSlot>>* line = nullptr) {
  const int kind = slot.Kind();
  // An empty slot has kind -1; without this return, neighbouring empty slots would count as a
  // line.
  if (kind < 0) return 0;
  int length = 1;
  if (line) line->push_back(SlotOf(board, slot.X(), slot.Y()));
  for (const int sign : {-1, 1}) {
    for (int step = 1;; ++step) {
      const auto next = SlotOf(board, slot.X() + sign * step * dx, slot.Y() + sign * step * dy);
      // The edge of the board, an empty slot or another kind ends this direction. From x = 2 with
      // the same kind at 1, 3 and 4, the length is 4.
      if (!next || next->Kind() != kind) break;
      ++length;
      if (line) line->push_back(next);
    }
  }
  return length;
}

bool InMatch(IPuzzleBoard& board, const GemSlot& slot) {
  return LineThrough(board, slot, 1, 0) >= 3 || LineThrough(board, slot, 0, 1) >= 3;
}

/// Every slot of the window, row by row.
std::vector<Ref<GemSlot>> AllSlots(IPuzzleBoard& board) {
  std::vector<Ref<GemSlot>> slots;
  const auto each = board.MakeSlotEnumerator();
  while (each->MoveNext()) {
    if (const auto slot = As<GemSlot>(each->CurrentObject())) slots.push_back(slot);
  }
  return slots;
}

}  // namespace

// Swaps the gems and corrects the coordinates they keep, but leaves their views where they are; a
// move that should show needs MoveTo as well. A second call with the same slots undoes the first,
// and either slot may be empty.
void SwapGems(GemSlot& a, GemSlot& b) {
  std::swap(a.tile, b.tile);
  for (GemSlot* slot : {&a, &b}) {
    if (!slot->tile) continue;
    slot->tile->SetSlotX(slot->X());
    slot->tile->SetSlotY(slot->Y());
  }
}

int GemSlot::Kind() const {
  return tile ? tile->kind : -1;
}

void GemTile::MoveTo(const GemSlot& slot, float seconds) {
  if (!view) return;
  const auto curve = view->GetComponent<AnimationBezierCurve>();
  if (!curve) {
    // Without a curve to animate it, the view jumps straight to its slot.
    view->SetLocalPosition(slot.position);
    return;
  }
  curve->Reset();
  curve->StartAnimation(slot.position, seconds, 0, 4, 0);
}

void GemTile::Clear() {
  if (view) Destroy(view);
  // Forgetting the view makes a second Clear harmless. The tile itself stays in its slot until the
  // slot is reset.
  view = nullptr;
}

bool GemTile::IsMoving() const {
  if (!view) return false;
  const auto curve = view->GetComponent<AnimationBezierCurve>();
  return curve && curve->IsAnimating();
}

Ref<ITileSlot> GemSlots::MakeTileSlot(Vector3 worldPosition, int x, int y) {
  const auto slot = New<GemSlot>(x, y, worldPosition);
  // Remembers the slot so that Clear can later reach it and the gem in it.
  made.push_back(slot);
  return slot;
}

void GemSlots::Clear() {
  for (const auto& slot : made) {
    if (slot->tile) slot->tile->Clear();
    slot->Reset();
  }
  made.clear();
}

Ref<GemTile> GemTiles::Make(const Ref<ProtobufMessage>& message, const Ref<ITileSlot>& slot,
                            Vector3 position) {
  const auto gemSlot = Cast<GemSlot>(slot);
  const int kind = As<TileMessage>(message) ? As<TileMessage>(message)->type : 0;
  // A message of another type gives kind 0, and a kind out of range is pulled to the nearest valid
  // one, so the resource name below is built from a valid kind.
  const auto tile = New<GemTile>(std::clamp(kind, 0, kKinds - 1));
  tile->SetSlotX(slot->X());
  tile->SetSlotY(slot->Y());
  // Without a parent the gem has no view, yet it still takes part in matches and falls.
  if (_parent) {
    tile->view = Core::ResourcesUtils::Load(Format("puzzle_gem_{0}", tile->kind), _parent);
    if (tile->view) {
      tile->view->SetLocalPosition(position);
      tile->view->AddComponent<AnimationBezierCurve>()->useLocalPosition = true;
    }
  }
  // Takes the replaced gem's view off the screen; dropping only the tile would lose the last
  // handle to it here.
  if (gemSlot->tile) gemSlot->tile->Clear();
  gemSlot->tile = tile;
  return tile;
}

Ref<ITile> GemTiles::MakeTileForSlot(const Ref<ProtobufMessage>& message,
                                     const Ref<ITileSlot>& slot) {
  return Make(message, slot, Cast<GemSlot>(slot)->position);
}

Ref<ITile> GemTiles::MakeFallingTileForSlot(const Ref<ProtobufMessage>& message,
                                            const Ref<ITileSlot>& slot, Vector3 position,
                                            IPuzzleBoard&) {
  const auto tile = Make(message, slot, position);
  if (tile->view) tile->view->SetLocalScale(Vector3(kDropScale));
  // The gem already belongs to its slot while it is still on its way, so matching does not wait
  // for the animation.
  tile->MoveTo(*Cast<GemSlot>(slot), kFallSeconds);
  return tile;
}

void GemPicker::Setup(ILevelDataMessage& levelData) {
  // Unsigned, so that a level id or a game's seed far along its range wraps into the seed instead
  // of overflowing; the seeds of the ids in use are as before.
  _random.seed(static_cast<uint32_t>(levelData.LevelData().levelId) * 7919u +
               static_cast<uint32_t>(seed));
  // Makes the next FillBoard place its gems directly and without lines; that call turns it off
  // again.
  freshBoard = true;
}

void GemPicker::FillBoard(const std::vector<Ref<ITileSlot>>& tileSlotsToFill, ILevelDataMessage&,
                          IPuzzleBoard& board) {
  // New gems drop from above the board, each column's in a stack.
  std::vector<int> dropped(board.Width(), 0);
  std::vector<Ref<ITileSlot>> slots = tileSlotsToFill;
  // Lowest rows first, so that the gem with the deepest slot in a column is also the lowest of its
  // stack and none has to pass another.
  std::ranges::sort(slots, [](const auto& a, const auto& b) { return a->Y() > b->Y(); });
  for (const auto& slot : slots) {
    const auto gemSlot = Cast<GemSlot>(slot);
    const auto tile = New<TileMessage>();
    std::uniform_int_distribution<int> kinds(0, kKinds - 1);
    tile->type = kinds(_random);
    if (freshBoard) {
      // Draw again while the gem would complete a line of three.
      gemSlot->tile = New<GemTile>(tile->type);
      // Takes the next kind, wrapping from the last to 0, without another random number. Slots
      // still to be filled are empty, so a gem is tested only against those already placed. If no
      // kind fits, the loop ends after a full round on the kind first drawn.
      for (int tries = 0; tries < kKinds && InMatch(board, *gemSlot); ++tries) {
        gemSlot->tile->kind = (gemSlot->tile->kind + 1) % kKinds;
      }
      tile->type = gemSlot->tile->kind;
      gemSlot->tile = nullptr;
      board.AddTileAtSlot(slot, tile);
      continue;
    }
    // Small at first, they grow on their way down from the top edge, each column's in a stack.
    const int above = dropped[slot->X()]++;
    // With two empty slots in a column, the lower one's gem starts 0.45 above row 0 and the upper
    // one's 0.65.
    const Vector3 start = board.WorldPositionFromGamePosition(slot->X(), 0) +
                          Vector3(0, kDropHeight + kDropSpacing * above, 0);
    board.AddFallingTile(slot, start, tile);
  }
  freshBoard = false;
}

void GemBoardInitializer::SetupBoard(ILevelDataMessage& levelData, IPuzzleBoard& board) {
  board.Clear();
  board.Reset();
  // Has to come before FillBoard, since it seeds the random numbers and marks the board as fresh.
  board.TilePicker()->Setup(levelData);
  std::vector<Ref<ITileSlot>> slots;
  for (const auto& slot : AllSlots(board)) slots.push_back(slot);
  board.TilePicker()->FillBoard(slots, levelData, board);
}

void GemMatchFinder::FindMatchForTileSlot(const Ref<ITileSlot>& tileSlot,
                                          IMatchedTiles& matchedTiles) {
  const auto board = _board.Lock();
  const auto slot = As<GemSlot>(tileSlot);
  if (!board || !slot) return;
  auto* match = dynamic_cast<GemMatch*>(&matchedTiles);
  for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
    std::vector<Ref<GemSlot>> line;
    if (LineThrough(*board, *slot, dx, dy, &line) < 3) continue;
    // Slots are gathered as a set, so a corner shared by two lines is kept once: three across and
    // three down give five slots, with a longest line of 3.
    for (const auto& each : line) matchedTiles.TileSlots().insert(each);
    if (match) match->longestLine = std::max(match->longestLine, static_cast<int>(line.size()));
  }
}

bool GemMatchFinder::SwapMakesMatch(GemSlot& a, GemSlot& b) {
  const auto board = _board.Lock();
  // Swapping equal kinds changes nothing, but a line already there would pass for one made by the
  // move.
  if (!board || !a.tile || !b.tile || a.Kind() == b.Kind()) return false;
  SwapGems(a, b);
  // Only these two slots changed, so a new line has to run through one of them.
  const bool matches = InMatch(*board, a) || InMatch(*board, b);
  SwapGems(a, b);
  return matches;
}

int GemMatchFinder::MoveCount() {
  const auto board = _board.Lock();
  if (!board) return 0;
  int count = 0;
  for (const auto& slot : AllSlots(*board)) {
    // Right and down only, so that a pair is not counted from both of its ends.
    for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
      const auto other = SlotOf(*board, slot->X() + dx, slot->Y() + dy);
      if (other && board->IsValidMove(std::vector<Ref<ITileSlot>>{slot, other})) ++count;
    }
  }
  return count;
}

int GemMatchFinder::CountPotentialMatchesForTileSlot(const Ref<ITileSlot>& tileSlot) {
  const auto slot = As<GemSlot>(tileSlot);
  if (!slot) return 0;
  int count = 0;
  for (const auto& neighbor : slot->Neighbors()) {
    // Tests the board as it stands, which may include a swap that GemBrain is trying;
    // SwapMakesMatch puts back only its own.
    if (const auto other = As<GemSlot>(neighbor); other && SwapMakesMatch(*slot, *other)) ++count;
  }
  return count;
}

bool GemMoveValidator::IsValidMove(IPuzzleBoard& board, std::span<const Ref<ITileSlot>> slots) {
  if (slots.size() != 2) return false;
  const auto a = As<GemSlot>(slots[0]);
  const auto b = As<GemSlot>(slots[1]);
  // The distances along both axes have to add up to 1: side by side gives 1, a diagonal 2 and the
  // same slot twice 0.
  if (!a || !b || std::abs(a->X() - b->X()) + std::abs(a->Y() - b->Y()) != 1) return false;
  // The trial swap belongs to GemMatchFinder, so with another finder on the board no move is
  // valid.
  const auto finder = As<GemMatchFinder>(board.MatchFinder());
  return finder && finder->SwapMakesMatch(*a, *b);
}

int GemScore::Stars() const {
  // One star for each target reached: with targets 100, 200 and 300, a score of 250 gives 2.
  return static_cast<int>(std::ranges::count_if(targets, [&](int t) { return _score >= t; }));
}

bool GemGoal::ReachedGoal() {
  // The first star is enough. Without targets there are no stars, and only the completed mark can
  // end the goal.
  return _completed || (_score && _score->Stars() > 0);
}

void GemBoard::Describe(Fields<GemBoard>& fields) {
  fields.Inherit<PuzzleBoard>();
}

REGISTER_TYPE(GemBoard);

void GemBoard::SetupForLevel(ILevelDataMessage& levelData) {
  if (BoardInitializer()) BoardInitializer()->SetupBoard(levelData, *this);
}

GemGame::GemGame(Ref<IPuzzleBoard> board, int moves, std::vector<int> targetScores)
    : _board(std::move(board)), _moves(moves), _movesLeft(moves) {
  _score->targets = std::move(targetScores);
  _goal = New<GemGoal>(_score);
}

void GemGame::SetScoreCalculator(Ref<IScoreCalculator> calculator) {
  if (const auto score = As<GemScore>(calculator)) {
    _score = score;
    // The goal reads the score it was made with, so a new score needs a new goal. The new score's
    // own targets count from here on.
    _goal = New<GemGoal>(_score);
  }
}

void GemGame::SetupForLevel(ILevelDataMessage& levelData, IPuzzleBoard& board) {
  // Kept because Resolve and ShuffleIfStuck need the level again to refill the board.
  _levelData = &levelData;
  _movesLeft = _moves;
  _movesMade = 0;
  _score->Initialize();
  _goal->Reset();
  _chosen.clear();
  if (auto* gemBoard = dynamic_cast<GemBoard*>(&board)) {
    gemBoard->SetupForLevel(levelData);
  } else if (board.BoardInitializer()) {
    board.BoardInitializer()->SetupBoard(levelData, board);
  }
}

void GemGame::ChooseMove(std::span<const Ref<ITileSlot>> slots) {
  _chosen.assign(slots.begin(), slots.end());
}

void GemGame::MakeMove() {
  // A refused move costs nothing and leaves the choice in place. A valid one guarantees that both
  // slots hold gems, which the lines below rely on.
  if (_chosen.size() != 2 || !_board->IsValidMove(_chosen)) return;
  const auto a = Cast<GemSlot>(_chosen[0]);
  const auto b = Cast<GemSlot>(_chosen[1]);
  SwapGems(*a, *b);
  a->tile->MoveTo(*a, 0.22f);
  b->tile->MoveTo(*b, 0.22f);
  --_movesLeft;
  ++_movesMade;
  // Resolve raises this before it scores, so the first round after a move counts once.
  _cascade = 0;
  _chosen.clear();
}

bool GemGame::Resolve() {
  TileSlotSet cleared;
  // Finds the lines of the whole board before clearing, since removing one at once could break
  // another that crosses it.
  for (const auto& slot : AllSlots(*_board)) {
    GemMatch match;
    _board->MatchFinder()->FindMatchForTileSlot(slot, match);
    cleared.insert(match.TileSlots().begin(), match.TileSlots().end());
  }
  if (cleared.empty()) return false;
  ++_cascade;
  // Later rounds are worth more: three gems in the first round give 3 * 10 * 1 = 30, four in the
  // second 4 * 10 * 2 = 80.
  _score->SetScore(_score->Score() + static_cast<int>(cleared.size()) * kPointsPerGem * _cascade);
  for (const auto& slot : cleared) {
    const auto gemSlot = Cast<GemSlot>(slot);
    gemSlot->tile->Clear();
    gemSlot->Reset();
  }

  // Each column's gems fall to the lowest empty slots; the emptied top is refilled.
  std::vector<Ref<ITileSlot>> empty;
  for (int x = 0; x < _board->Width(); ++x) {
    const auto column = _board->SlotsInColumn(x, true);
    int write = static_cast<int>(column.size()) - 1;
    // Reads upwards and packs the gems at the bottom in their old order. With gems in rows 0, 2
    // and 4 of five, the last stays, row 2 goes to 3 and row 0 to 2; write ends at 1, so rows 0
    // and 1 are refilled.
    for (int read = write; read >= 0; --read) {
      const auto from = Cast<GemSlot>(column[read]);
      if (!from->tile) continue;
      const auto to = Cast<GemSlot>(column[write--]);
      if (to != from) {
        to->tile = from->tile;
        from->Reset();
        to->tile->SetSlotY(to->Y());
        to->tile->MoveTo(*to, kFallSeconds);
      }
    }
    for (int y = 0; y <= write; ++y) empty.push_back(column[y]);
  }
  if (_levelData) _board->TilePicker()->FillBoard(empty, *_levelData, *_board);
  return true;
}

bool GemGame::ShuffleIfStuck() {
  if (_board->MatchFinder()->MoveCount() > 0 || !_levelData) return false;
  // The new gems must not form lines by themselves. Setup is not called, so the random numbers run
  // on instead of starting the level's first board again.
  if (const auto picker = As<GemPicker>(_board->TilePicker())) picker->freshBoard = true;
  std::vector<Ref<ITileSlot>> slots;
  for (const auto& slot : AllSlots(*_board)) {
    // Expects a gem in each slot, so this belongs after a Resolve that has refilled the board.
    Cast<GemSlot>(slot)->tile->Clear();
    slot->Reset();
    slots.push_back(slot);
  }
  _board->TilePicker()->FillBoard(slots, *_levelData, *_board);
  return true;
}

bool GemGame::CanStillMakeMoves() {
  return _movesLeft > 0 && !_goal->ReachedGoal();
}

float GemGame::GoalProgressPercent() const {
  const auto targets = _score->TargetScores();
  // Without a first target above zero the progress is full, which also keeps the division below
  // from dividing by zero.
  if (targets.empty() || targets.front() <= 0) return 100;
  // Measured against the first target only: 150 of 200 gives 75, and a higher score stops at 100.
  return std::min(100.0f, 100.0f * static_cast<float>(_score->Score()) / targets.front());
}

void GemBoardController::SetupForLevel(ILevelDataMessage& msg) {
  // A board that is not a PuzzleBoard is left as it is.
  if (const auto board = As<PuzzleBoard>(_board)) board->SetupForLevel(msg);
}

}  // namespace Tarnix::Puzzle::Gems
