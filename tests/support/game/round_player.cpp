#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>

#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "game/bingo/views/balls/ball_train_view.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/game_player.h"

namespace Tarnix::Testing {
namespace {

using Game::ApplicationController;

constexpr int kSide = 5;
constexpr int kTiles = kSide * kSide;
constexpr int kMostCards = 12;
/// The picker's places; none offers more.
constexpr int kPickerPlaces = 8;
constexpr char kRace[] = "Base Layer.Race";
/// The round goes on with bought balls: the cards take daubs and claims as in the race.
constexpr char kExtraBalls[] = "Base Layer.ExtraBalls";

bool IsPlaying(std::string_view state) {
  return state == kRace || state == kExtraBalls;
}
constexpr char kBanner[] = "Base Layer.Banner";
/// About two seconds of a player's glances.
constexpr int kLooksBeforeTappingAgain = 40;

/// Whether something of that name is there at all, which is cheap to see; whether it takes a tap
/// is not, so a player who looks out for a button checks this first.
bool IsThere(std::string_view target) {
  return !Sight::Named(target).empty();
}

std::string PickerButton(int place) {
  return Format("card_picker_view_{0}/Button_{0}", place);
}

/// The count that the picture of that place of the picker shows; 0 where there is none.
int CountShownAt(int place) {
  const auto found = Sight::Named(PickerButton(place) + "/Card");
  if (found.empty()) return 0;
  const Ref<Image> image = found.front()->GetComponent<Image>();
  if (!image || !image->GetSprite()) return 0;
  // The pictures are "btn_cardpicker04" and so on.
  constexpr std::string_view kPicture = "btn_cardpicker";
  const std::string& name = image->GetSprite()->Name();
  return name.starts_with(kPicture) ? std::atoi(name.c_str() + kPicture.size()) : 0;
}

/// The place of the picker whose picture shows that many cards, or -1.
int PickerPlaceShowing(int cards) {
  for (int place = 0; place < kPickerPlaces; ++place) {
    if (CountShownAt(place) == cards) return place;
  }
  return -1;
}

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
        row.push_back(j * kSide + i);
        column.push_back(i * kSide + j);
      }
      all.push_back(row);
      all.push_back(column);
    }
    std::vector<int> down, up;
    for (int i = 0; i < kSide; ++i) {
      down.push_back(i * kSide + i);
      up.push_back(i * kSide + (kSide - 1 - i));
    }
    all.push_back(down);
    all.push_back(up);
    return all;
  }();
  return lines;
}

/// The tiles of each standard pattern of the room being played, as its Patterns panel shows them;
/// the lines where it has none.
std::vector<std::vector<int>> PatternsOfTheRoom() {
  const auto controller = ApplicationController::Instance()
                              ? As<Game::Bingo::IBingoRoomStateDataSource>(
                                    ApplicationController::Instance()->GetBingoRoomController())
                              : nullptr;
  const Ref<Game::IRoom> room = controller ? controller->Room() : nullptr;
  std::vector<std::vector<int>> patterns;
  if (room && Game::Bingo::WinPatternList::Instance()) {
    for (const auto& pattern :
         Game::Bingo::WinPatternList::Instance()
             ->LoadByIdList(room->WinPatternIds(), Game::Bingo::WinPatternType::StandardBingo)
             .WinPatterns()) {
      if (!pattern.TileIndices().empty()) patterns.push_back(pattern.TileIndices());
    }
  }
  return patterns.empty() ? Lines() : patterns;
}

}  // namespace

std::string GamePlayer::RoomState() {
  if (!ApplicationController::Instance()) return "";
  const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
  return room ? std::string(room->GetComponent<Animator>()->CurrentStatePath()) : "";
}

std::vector<int> GamePlayer::CalledNumbers() {
  return Game::Bingo::BallTrainViewController::NumbersOnScreen();
}

std::vector<int> GamePlayer::PickerCounts() const {
  std::vector<int> counts;
  for (int place = 0; place < kPickerPlaces; ++place) {
    const int count = CountShownAt(place);
    if (count == 0) break;
    counts.push_back(count);
  }
  return counts;
}

bool GamePlayer::CanChooseCards(int count) const {
  const int place = PickerPlaceShowing(count);
  return place >= 0 && CanTap(PickerButton(place));
}

void GamePlayer::ChooseCards(int count) {
  const auto ready = [&] {
    // What the last round unlocked waits for the round's results, then covers the picker.
    if (IsThere("level_up_dialog/Close") && CanTap("level_up_dialog/Close"))
      Tap("level_up_dialog/Close");
    return CanChooseCards(count);
  };
  // A picker that is only now coming in doesn't take taps until it is in place.
  if (!ready()) {
    WaitUntil(Format("the card picker's {0} cards", count), ready, 30);
    Wait(0.5);
  }
  Tap(PickerButton(PickerPlaceShowing(count)));
}

void GamePlayer::StartRound(RoundChoice choice) {
  ChooseCards(choice.cards);
  WaitUntil(
      "the countdown",
      [this] {
        const std::string state = RoomState();
        if (state == "Base Layer.RequestAndCountdown" || state == kRace) return true;
        TurnDownAnOffer();
        return false;
      },
      30);
}

void GamePlayer::TurnDownAnOffer() {
  for (const char* refusal : {"auto_daub_dialog/Panel/Skip", "game_options_view/Panel/Play",
                              "pre_game_game_option_view/Panel/Skip"}) {
    if (IsThere(refusal) && CanTap(refusal)) {
      Tap(refusal);
      return;
    }
  }
}

void GamePlayer::WaitForTheRace() {
  WaitUntil("the race", [] { return RoomState() == kRace; }, 60);
  WaitFor("Card (0)", 30);
  Wait(1);

  _numbers.clear();
  _patterns = claimsTheRoomsPatterns ? PatternsOfTheRoom() : Lines();
  _tapped.clear();
  _claimed.clear();
  _trueClaims = _falseClaims = 0;
  _seenBalls = 0;
  _lastBall = -1;
  const Sight sight;
  for (int card = 0; card < kMostCards; ++card) {
    // Cards of an earlier round may wait in the pool, inactive.
    if (Sight::Named(Format("Card ({0})", card)).empty()) break;
    std::vector<int>& numbers = _numbers.emplace_back(kTiles, 0);
    for (int tile = 0; tile < kTiles; ++tile) {
      const auto found = Sight::Named(TilePath(card, tile) + "/Number");
      if (found.empty()) continue;
      const auto texts = sight.Texts(found.front().Get());
      if (!texts.empty()) numbers[tile] = std::atoi(texts.front().c_str());
    }
  }
}

bool GamePlayer::IsDaubed(int card, int tile) const {
  return !Sight::Named(TilePath(card, tile) + "/Daub").empty();
}

bool GamePlayer::DaubWhatWasCalled() {
  const std::vector<int> called = CalledNumbers();
  if (called.empty()) return false;
  // The train keeps only the latest balls: look again only when it changed.
  const int newest = called.back();
  if (newest == _lastBall && called.size() == _seenBalls) return false;
  _lastBall = newest;
  _seenBalls = called.size();

  bool tapped = false;
  for (int card = 0; card < CardCount(); ++card) {
    for (int tile = 0; tile < kTiles; ++tile) {
      const int number = _numbers[card][tile];
      if (number == 0 || std::ranges::find(called, number) == called.end()) continue;
      if (!_tapped.insert({card, number}).second) continue;
      if (IsDaubed(card, tile)) continue;          // a power-up got there first
      if (!IsPlaying(RoomState())) return tapped;  // over while the player daubed
      Tap(TilePath(card, tile));
      tapped = true;
      // The last opponents are never far behind: claim as soon as a pattern is there.
      if (_claiming && CanClaim(card)) ClaimBingo(card);
    }
  }
  return tapped;
}

bool GamePlayer::Completes(int card, const std::vector<std::vector<int>>& patterns) const {
  if (_claimed.contains(card)) return false;
  // Each tile is looked at once, however many patterns it is on: looking walks the whole scene.
  std::array<std::optional<bool>, kTiles> daubed;
  const auto isDaubed = [&](int tile) {
    std::optional<bool>& known = daubed.at(tile);
    if (!known) known = IsDaubed(card, tile);
    return *known;
  };
  return std::ranges::any_of(patterns, [&](const std::vector<int>& pattern) {
    return std::ranges::all_of(pattern, isDaubed);
  });
}

bool GamePlayer::HasALine(int card) const {
  return Completes(card, Lines());
}

bool GamePlayer::CanClaim(int card) const {
  return Completes(card, _patterns);
}

int GamePlayer::CardWithALine() const {
  for (int card = 0; card < CardCount(); ++card) {
    if (HasALine(card)) return card;
  }
  return -1;
}

void GamePlayer::ClaimBingo(int card) {
  // Each card's button sits just below it, nearest to the card's bottom middle tile.
  const Ref<SceneObject> button = ButtonNearestTo("BINGO!", TilePath(card, 2 * kSide + kSide - 1));
  if (!button) {
    ADD_FAILURE() << "no bingo button for card " << card << "\n" << DescribeScreen();
    return;
  }
  _claimed.insert(card);
  if (claimsWithTwoFingers) {
    ClickInOneFrame({button, button});
  } else {
    Tap(button);
  }

  // The card answers with its won look, or with the lock of a false claim.
  const std::string won = Format("Card ({0})/Overlays/gamecard_bingoed", card);
  const std::string locked = Format("Card ({0})/Overlays/gamecard_locked", card);
  for (int look = 0; look < 20; ++look) {
    if (!IsPlaying(RoomState())) return;  // the opponents took the last bingo first
    if (Sees(won)) {
      ++_trueClaims;
      // The second finger's press must not have been taken for a claim of its own.
      if (claimsWithTwoFingers) {
        Wait(0.2);
        if (Sees(locked)) ++_falseClaims;
      }
      return;
    }
    if (Sees(locked)) {
      ++_falseClaims;
      return;
    }
    Wait(0.1);
  }
  Screenshot("round_unanswered_claim");
  ADD_FAILURE() << "card " << card << " neither won nor locked after its claim, in " << RoomState()
                << "\n"
                << DescribeScreen();
}

void GamePlayer::PlayItOut(bool claim) {
  _claiming = claim;
  WaitUntil(
      "the end of the race",
      [&] {
        if (RoomState() != kRace) return true;
        // News that covers the cards is put away before daubing on.
        CloseBracketNews();
        DaubWhatWasCalled();
        return false;
      },
      400);
  _claiming = false;
}

void GamePlayer::WaitForTheRoundToEnd(double seconds) {
  WaitUntil("the round to end", [] { return RoomState() == kBanner; }, seconds);
}

void GamePlayer::CollectRewards() {
  WaitUntil("the reward dialog", [this] { return Sees("post_bingo_reward_dialog"); }, 60);
  EXPECT_TRUE(SeesNo("post_bingo_message/Panel/Ribbon/Label"))
      << "the banner goes before the rewards show";
  Wait(1.5);
  CloseBracketNews();
  Tap("Buttons/Continue");
  Wait(0.6);
  // Skip opens the chests that come after Continue. A Continue that only finished what was still
  // counting up leaves the dialog in place a while later: then it takes another tap.
  int looks = 0;
  WaitUntil(
      "the reward dialog to go",
      [&] {
        if (!Sees("post_bingo_reward_dialog")) return true;
        if (IsThere("Buttons/Skip") && CanTap("Buttons/Skip")) {
          Tap("Buttons/Skip");
        } else if (++looks % kLooksBeforeTappingAgain == 0 && CanTap("Buttons/Continue")) {
          Tap("Buttons/Continue");
        }
        return false;
      },
      20);
  // The room passes the states that follow the rewards at once when they have nothing to show. The
  // task chain's screen, when the round finished its task, waits for the player. An advertisement
  // that the game shows by itself there is closed as soon as it may be.
  bool sawAnAd = false;
  WaitUntil("the next round's choice", [&] {
    if (Sees("task_chain_dialog")) return true;
    if (meanwhile) meanwhile();
    // A new level's dialog covers the chain's screen, which waits for it.
    if (IsThere("level_up_dialog/Close") && CanTap("level_up_dialog/Close"))
      Tap("level_up_dialog/Close");
    // A super tournament's room shows its hub after each round, until the player closes it.
    if (IsThere("super_tournament_hub_dialog/Close") && CanTap("super_tournament_hub_dialog/Close"))
      Tap("super_tournament_hub_dialog/Close");
    if (IsThere("house_ad")) {
      sawAnAd = true;
      if (CanTap("house_ad/Close")) Tap("house_ad/Close");
      return false;
    }
    static constexpr std::string_view kAfterTheRewards[] = {"Base Layer.PostGame",
                                                            "Base Layer.DelayedConnectionError",
                                                            "Base Layer.Interstitial",
                                                            "Base Layer.LimitedTimeEvents",
                                                            "Base Layer.TaskChainTaskComplete",
                                                            "Base Layer.SuperTournamentSummary"};
    return std::ranges::find(kAfterTheRewards, RoomState()) == std::end(kAfterTheRewards);
  });
  if (sawAnAd) ++_adsAfterRounds;
  ++_rounds;
}

void GamePlayer::PlayARound(RoundChoice choice, bool claim) {
  StartRound(choice);
  WaitForTheRace();
  PlayItOut(claim);
  CollectRewards();
}

}  // namespace Tarnix::Testing
