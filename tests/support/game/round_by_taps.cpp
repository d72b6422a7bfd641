/*
 * Plays rounds of a lines room through what is on screen: each round's card numbers are read once
 * into _numbers, and from then on the names of the balls on the train decide which tiles are
 * tapped. PlayARound runs the stages in the order they need, since WaitForTheRace clears and
 * refills the state that PlayToTheEnd works on. Daubing calls ClaimBingo itself while _claiming is
 * set, and _tapped and _claimed keep it from handling the same number or card twice. All waits,
 * looks and taps go through the shared GamePlayer.
 */
#include "tests/support/game/round_by_taps.h"

#include <algorithm>
#include <cstdlib>

#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "game/bingo/room/bingo_room_interfaces.h"
#include "game/shell/navigation/application_controller.h"
#include "tests/support/engine/sight.h"

namespace Tarnix::Testing {
namespace {

using Game::ApplicationController;

constexpr int kSide = 5;
constexpr int kTiles = kSide * kSide;
// Upper bound for reading cards only; CardCount() is the number really found.
constexpr int kMostCards = 12;

std::string TilePath(int card, int tile) {
  return Format("Card ({0})/Tiles/Tile{1}", card, tile);
}

/// The rows, columns and diagonals of a card, as lists of tiles numbered column after column.
const std::vector<std::vector<int>>& Lines() {
  static const std::vector<std::vector<int>> lines = [] {
    std::vector<std::vector<int>> all;
    for (int i = 0; i < kSide; ++i) {
      std::vector<int> row, column;
      for (int j = 0; j < kSide; ++j) {
        // Tile = column * 5 + row, so for i = 1 the row is 1, 6, 11, 16, 21 and the column is 5 to
        // 9.
        row.push_back(j * kSide + i);
        column.push_back(i * kSide + j);
      }
      all.push_back(row);
      all.push_back(column);
    }
    std::vector<int> down, up;
    for (int i = 0; i < kSide; ++i) {
      down.push_back(i * kSide + i);
      // Gives 4, 8, 12, 16, 20, while the other diagonal is 0, 6, 12, 18, 24; both share the
      // centre tile 12.
      up.push_back(i * kSide + (kSide - 1 - i));
    }
    all.push_back(down);
    all.push_back(up);
    return all;
  }();
  return lines;
}

}  // namespace

std::string RoundByTaps::RoomState() {
  if (!ApplicationController::Instance()) return "";
  const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
  return room ? std::string(room->GetComponent<Animator>()->CurrentStatePath()) : "";
}

std::vector<int> RoundByTaps::CalledNumbers() {
  std::vector<int> numbers;
  const Ref<SceneObject> balls = SceneObject::Find("game_hud_root_view/Left/Train/Balls");
  if (!balls) return numbers;
  for (SceneObject* ball : balls->Children()) {
    const std::string& name = ball->Name();
    // The number is what follows the last underscore, so a name ending in "_42" gives 42. Names
    // without an underscore are skipped.
    const size_t cut = name.rfind('_');
    if (cut != std::string::npos) numbers.push_back(std::atoi(name.c_str() + cut + 1));
  }
  return numbers;
}

void RoundByTaps::PickCards(int pickerIndex) {
  _player.WaitUntil(
      "the card picker",
      [this] {
        // What the last round unlocked waits for the round's results, then covers the picker.
        if (_player.CanTap("level_up_dialog/Close")) _player.Tap("level_up_dialog/Close");
        return _player.CanTap("card_picker_view_0/Button_0");
      },
      30);
  _player.Wait(0.5);
  _player.Tap(Format("card_picker_view_{0}/Button_{0}", pickerIndex));
  _player.WaitUntil(
      "the countdown",
      [this] {
        // The offer can turn up at any moment of the wait, so each poll looks for it before
        // checking the state.
        if (_player.CanTap("auto_daub_dialog/Panel/Skip"))
          _player.Tap("auto_daub_dialog/Panel/Skip");
        return RoomState() == "Base Layer.RequestAndCountdown";
      },
      30);
}

void RoundByTaps::WaitForTheRace() {
  _player.WaitUntil("the race", [] { return RoomState() == "Base Layer.Race"; }, 60);
  _player.WaitFor("Card (0)", 30);
  _player.Wait(1);

  _numbers.clear();
  _tapped.clear();
  _claimed.clear();
  _trueClaims = _falseClaims = 0;
  // A train with balls never has size 0, so the first look of a round goes through even when its
  // last ball equals the previous round's.
  _seenBalls = 0;
  _lastBall = -1;
  const Sight sight;
  for (int card = 0; card < kMostCards; ++card) {
    // Cards of an earlier round may wait in the pool, inactive.
    if (Sight::Named(Format("Card ({0})", card)).empty()) break;
    // All tiles start at 0, and a tile with no number keeps it; daubing passes over those.
    std::vector<int>& numbers = _numbers.emplace_back(kTiles, 0);
    for (int tile = 0; tile < kTiles; ++tile) {
      const auto found = Sight::Named(TilePath(card, tile) + "/Number");
      if (found.empty()) continue;
      const auto texts = sight.Texts(found.front().Get());
      if (!texts.empty()) numbers[tile] = std::atoi(texts.front().c_str());
    }
  }
}

// Looks at the scene and not at _tapped, so daubs made by power-ups count towards a line too.
bool RoundByTaps::IsDaubed(int card, int tile) const {
  return !Sight::Named(TilePath(card, tile) + "/Daub").empty();
}

bool RoundByTaps::DaubWhatWasCalled() {
  const std::vector<int> called = CalledNumbers();
  if (called.empty()) return false;
  // The train keeps only the latest balls: look again only when it changed.
  const int newest = called.back();
  // Both values are needed: a train of constant length, say {4, 17, 33} turning into {17, 33, 60},
  // differs only in its last ball.
  if (newest == _lastBall && called.size() == _seenBalls) return false;
  _lastBall = newest;
  _seenBalls = called.size();

  bool tapped = false;
  for (int card = 0; card < CardCount(); ++card) {
    for (int tile = 0; tile < kTiles; ++tile) {
      const int number = _numbers[card][tile];
      if (number == 0 || std::ranges::find(called, number) == called.end()) continue;
      // Recorded before the checks below, so a number found already daubed isn't looked at again.
      // The card is part of the key because the same number may be on several cards.
      if (!_tapped.insert({card, number}).second) continue;
      if (IsDaubed(card, tile)) continue;                   // a power-up got there first
      if (RoomState() != "Base Layer.Race") return tapped;  // over while the player daubed
      _player.Tap(TilePath(card, tile));
      tapped = true;
      // The last opponents are never far behind: claim a line as soon as it is there.
      if (_claiming && HasALine(card)) ClaimBingo(card);
    }
  }
  return tapped;
}

bool RoundByTaps::HasALine(int card) const {
  if (_claimed.contains(card)) return false;
  // Stops at the first whole line, and leaves each line at its first missing daub: a card with no
  // daubs costs 12 looks.
  return std::ranges::any_of(Lines(), [&](const std::vector<int>& line) {
    return std::ranges::all_of(line, [&](int tile) { return IsDaubed(card, tile); });
  });
}

int RoundByTaps::CardWithALine() const {
  for (int card = 0; card < CardCount(); ++card) {
    if (HasALine(card)) return card;
  }
  return -1;
}

// Doesn't check for a line itself, so calling it directly on a card without one makes a false
// claim. The anchor tile is 2 * 5 + 4 = 14, column 2, row 4.
void RoundByTaps::ClaimBingo(int card) {
  // Each card's button sits just below it, nearest to the card's bottom middle tile.
  const Ref<SceneObject> button =
      _player.ButtonNearestTo("BINGO!", TilePath(card, 2 * kSide + kSide - 1));
  if (!button) {
    ADD_FAILURE() << "no bingo button for card " << card << "\n" << _player.DescribeScreen();
    return;
  }
  // Marked before the answer is known, so HasALine stays false for this card whether it wins or
  // locks. A missing button returns earlier and leaves the card claimable.
  _claimed.insert(card);
  _player.Tap(button);

  // The card answers with its won look, or with the lock of a false claim.
  const std::string won = Format("Card ({0})/Overlays/gamecard_bingoed", card);
  const std::string locked = Format("Card ({0})/Overlays/gamecard_locked", card);
  for (int look = 0; look < 20; ++look) {
    // A claim cut off by the end of the race counts as neither true nor false.
    if (RoomState() != "Base Layer.Race") return;  // the opponents took the last bingo first
    if (_player.Sees(won)) {
      ++_trueClaims;
      return;
    }
    if (_player.Sees(locked)) {
      ++_falseClaims;
      return;
    }
    _player.Wait(0.1);
  }
  _player.Screenshot("round_by_taps_unanswered_claim");
  ADD_FAILURE() << "card " << card << " neither won nor locked after its claim, in " << RoomState()
                << "\n"
                << _player.DescribeScreen();
}

void RoundByTaps::PlayToTheEnd(bool claim) {
  _claiming = claim;
  _player.WaitUntil(
      "the end of the race",
      [&] {
        // Checked before daubing, so no tap is tried once the race state is left.
        if (RoomState() != "Base Layer.Race") return true;
        DaubWhatWasCalled();
        return false;
      },
      400);
  // Outside this method, DaubWhatWasCalled only daubs.
  _claiming = false;
}

void RoundByTaps::CollectTheRewards() {
  _player.WaitUntil(
      "the reward dialog", [this] { return _player.Sees("post_bingo_reward_dialog"); }, 60);
  EXPECT_FALSE(_player.Sees("post_bingo_message/Panel/Ribbon/Label"))
      << "the banner goes before the rewards show";
  _player.Wait(1.5);
  _player.Tap("Buttons/Continue");
  _player.Wait(0.6);
  // Skip doesn't come after every Continue, so it is tapped only if seen.
  if (_player.Sees("Buttons/Skip")) _player.Tap("Buttons/Skip");
  _player.WaitUntilGone("post_bingo_reward_dialog");
  _player.WaitUntil("the next card selection",
                    [] { return RoomState() == "Base Layer.CardSelection"; });
  ++_rounds;
}

void RoundByTaps::PlayARound(int pickerIndex, bool claim) {
  PickCards(pickerIndex);
  WaitForTheRace();
  PlayToTheEnd(claim);
  CollectTheRewards();
}

}  // namespace Tarnix::Testing
