#include "debug/monkey/monkey.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "base/format.h"
#include "base/log.h"
#include "client/change_events/change_event_controller.h"
#include "client/i_change_event_controller.h"
#include "engine/animation/animator.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/text/text_block.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_conversions.h"
#include "engine/ui/selectable.h"
#include "features/tutorials/tutorial.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/bingo/views/balls/ball_train_view.h"
#include "game/bingo/views/cards/bingo_tile_view.h"
#include "game/shell/navigation/application_controller.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "protocol/messages/features/task_chain_events.gen.h"
#include "ui/views/dialog.h"

namespace Tarnix::Debug {
namespace {

/// Shapes that the game meets on phones, tablets and desktop windows, landscape and portrait.
constexpr std::array<Vector2Int, 5> kSizes{
    {{1280, 720}, {1024, 768}, {1600, 720}, {2960, 1440}, {720, 1280}}};

/// The application's states that a player would call a screen.
constexpr const char* kScreens[] = {"Lobby", "WorldMap", "BingoRoom"};

/// Out of 1000, how often a move of each kind begins; the rest of the time it waits a little.
constexpr int kTapAControl = 450;
constexpr int kTapAnywhere = 120;
constexpr int kDrag = 100;
constexpr int kEscape = 40;
constexpr int kResize = 15;
constexpr int kPause = 10;

/// A dialog that has held the monkey this many frames is left with Escape, as a bored player
/// would; a screen with nothing over it, which a round keeps for a minute or two, after longer.
constexpr int64_t kRestlessInADialog = 1200;
constexpr int64_t kRestlessOnAScreen = 9000;
/// The dialog of `UI::ProcessingViewController`, the spinner of requests and purchases.
constexpr std::string_view kSpinner = "/processing_view_dialog";
/// Past this many controls it forgets what it tapped, so that a long run keeps its memory small.
constexpr size_t kRememberedControls = 20000;

bool TakesPresses(Object& component) {
  return Is<IPointerDownHandler>(&component) || Is<IPointerClickHandler>(&component);
}

/// Whether a press at the point would reach the control, rather than a dialog over it.
bool Reaches(Vector2 point, SceneObject& control) {
  const Ref<EventSystem> events = EventSystem::Current();
  if (!events) return false;
  std::vector<RaycastResult> hits;
  events->RaycastAll(PointerEventData(point), hits);
  if (hits.empty() || !hits.front().object) return false;
  SceneObject& hit = *hits.front().object;
  return hit.IsWithin(control) || PointerEvents::FindHandler(&hit, &TakesPresses) ==
                                      PointerEvents::FindHandler(&control, &TakesPresses);
}

/// What a player who wants to get on taps, by the end of its path: what goes on from or answers a
/// dialog, and where the game is played. A two-answer question's way on is its "no", which stays.
constexpr std::string_view kWaysOnInDialogs[] = {
    "/Buttons/Continue",
    "/Buttons/Skip",
    "/KeyOffer/Open",
    "/Collect",
    "/Panel/Close",
    "/Creative/Close",
    "/Later",
    "/Ok",
    "message_two_actions_dialog/Panel/Body/Buttons/Negative",
    "message_dialog/Panel/Body/Buttons/Positive",
    "auto_daub_dialog/Panel/Skip",
    "pre_game_game_option_view/Panel/Skip",
    "/Actions/Play",
    "/Actions/Replay",
};
constexpr std::string_view kWaysToPlay[] = {
    "game_options_view/Panel/Play",
    "house_ad/Close",
};
/// The most rooms that it pages on in the lobby before it plays one.
constexpr int kMostPages = 9;
/// Ways to play count this many times over the ways out, so that a hub's Play beats its Close.
constexpr int kPlayWeight = 3;

bool InADialog(std::string_view path) {
  return path.find("_dialog/") != std::string::npos || path.find("Dialog/") != std::string::npos;
}

bool IsAWayToPlay(std::string_view path) {
  return path.ends_with("/Actions/Play") || path.ends_with("/Actions/Replay") ||
         path.find("lobby_hud_view/WorldMap/") != std::string::npos ||
         (path.find("card_picker_view_") != std::string::npos &&
          path.find("/Button_") != std::string::npos) ||
         std::ranges::any_of(kWaysToPlay,
                             [&](std::string_view end) { return path.ends_with(end); });
}

bool IsAWayOn(std::string_view path) {
  if (IsAWayToPlay(path)) return true;
  return InADialog(path) && std::ranges::any_of(kWaysOnInDialogs, [&](std::string_view end) {
           return path.ends_with(end);
         });
}

/// Whether the card's tile shows a called number and no daub yet.
bool IsACalledTile(SceneObject& control, const std::vector<int>& called) {
  for (SceneObject* part : control.Children()) {
    if (part->Name() == "Daub" && part->IsActiveInHierarchy()) return false;
  }
  const Ref<TextBlock> number = control.GetComponentInChildren<TextBlock>();
  if (!number || number->GetText().empty()) return false;
  return std::ranges::find(called, std::atoi(number->GetText().c_str())) != called.end();
}

/// The share of `part` in `whole`, in per cent with one decimal.
std::string Share(int64_t part, int64_t whole) {
  return Format("{0}%", std::round(1000.0 * static_cast<double>(part) /
                                   static_cast<double>(std::max<int64_t>(whole, 1))) /
                            10.0);
}

/// The screen box of a control's rectangle, from the camera of its canvas.
std::optional<Rect> ScreenAreaOf(const Selectable& control) {
  const Ref<RectTransform> rect = control.Owner().GetRectTransform();
  const Ref<Canvas> canvas = control.Owner().GetComponentInParent<Canvas>();
  if (!rect || !canvas) return std::nullopt;
  const Ref<Camera> camera = canvas->EventCamera();
  const Rect local = rect->GetRect();
  Vector2 low{std::numeric_limits<float>::max()};
  Vector2 high{std::numeric_limits<float>::lowest()};
  for (const Vector2& corner :
       {local.Min(), local.Max(), Vector2(local.x, local.YMax()), Vector2(local.XMax(), local.y)}) {
    const Vector3 world = rect->Owner().TransformPoint(Vector3(corner, 0));
    const Vector2 point = WorldToScreenPoint(camera.Get(), world);
    low = glm::min(low, point);
    high = glm::max(high, point);
  }
  return Rect::FromMinMax(low, high).Intersection(Rect::FromMinMax({0, 0}, Screen::Size()));
}

}  // namespace

/// What the game queued that tells how far a run got.
class Monkey::Watch final : public Core::IChangeEventPreCommitHook {
 public:
  Ref<IChangeEvent> EditChangeEventBeforeSubmit(Ref<IChangeEvent> event,
                                                uint32_t version) override {
    // A flash bracket's entry is a tournament's entry too.
    if (Is<EnterBingoTournamentChangeEventMessage>(event.Get()) ||
        Is<EnterBingoFlashTournamentChangeEventMessage>(event.Get())) {
      ++entries;
      unconfirmed.push_back(version);
      Log::Info("Monkey: entered a tournament (change event {0})", version);
    } else if (const auto chests = As<OpenChestsChangeEventMessage>(event)) {
      CountOpening(*chests, version);
      const bool forAnEvent = std::ranges::any_of(chests->payoutRewards, [](const auto& payout) {
        return payout && payout->eventRewards && !payout->eventRewards->payoutsEarned.empty();
      });
      if (forAnEvent) {
        ++eventChests;
        unconfirmed.push_back(version);
        Log::Info("Monkey: an event chest dropped (change event {0})", version);
      }
    } else if (const auto round = As<CompleteBingoGameChangeEventMessage>(event)) {
      CountRound(*round, "", version);
    } else if (const auto round = As<CompleteTournamentRoundChangeEventMessage>(event)) {
      if (round->completeGameMessage)
        CountRound(*round->completeGameMessage, "tournament ", version);
    } else if (const auto round = As<CompleteFlashTournamentRoundChangeEventMessage>(event)) {
      if (round->completeGameMessage) CountRound(*round->completeGameMessage, "flash ", version);
    } else if (Is<BuyInstantPowerUpChangeEventMessage>(event.Get())) {
      ++reach.instantPurchases;
      Log::Info("Monkey: an instant power-up bought (change event {0})", version);
    } else if (Is<UpdateTaskChainChangeEventMessage>(event.Get())) {
      ++reach.taskChainMoves;
      Log::Info("Monkey: a task chain moved (change event {0})", version);
    }
    return event;
  }

  /// What the runs reached that the server bounds most closely, so that a trial can tell whether
  /// it tried those bounds at all.
  struct Reach {
    int64_t rounds = 0;
    int64_t tournamentRounds = 0;
    std::map<int, int64_t> roundsByRoom;
    int64_t powerUpUses = 0;
    int64_t specialDaubs = 0;
    int64_t instantPurchases = 0;
    int64_t chestsOpened = 0;
    int64_t chestsPaid = 0;  ///< for keys or gems, rather than the tutorial's free one
    int64_t taskChainMoves = 0;
  } reach;

  void CountRound(const CompleteBingoGameChangeEventMessage& round, std::string_view kind,
                  uint32_t version) {
    ++reach.rounds;
    if (!kind.empty()) ++reach.tournamentRounds;
    ++reach.roundsByRoom[round.roomId];
    int64_t uses = 0;
    if (round.usedPowerUpMessage) {
      for (const auto& use : round.usedPowerUpMessage->values) uses += use ? use->useCount : 0;
    }
    int64_t specials = 0;
    if (round.bonusDaubByType) {
      for (const auto& [tile, count] : round.bonusDaubByType->data) specials += count;
    }
    reach.powerUpUses += uses;
    reach.specialDaubs += specials;
    Log::Info(
        "Monkey: a {0}round completed in room {1}: {2} cards, {3} bingos, {4} power-up uses, {5} "
        "special tiles daubed (change event {6})",
        kind, round.roomId, round.cardsPlayed, round.numberBingos, uses, specials, version);
  }

  void CountOpening(const OpenChestsChangeEventMessage& chests, uint32_t version) {
    reach.chestsOpened += chests.chestCount;
    std::string price = "nothing";
    if (chests.currencyCostGroupMessage) {
      for (const auto& amount : chests.currencyCostGroupMessage->currencyAmounts) {
        if (!amount || amount->amount <= 0) continue;
        price = Format("{0} of currency {1}", amount->amount, amount->currencyId);
      }
    }
    if (price != "nothing") reach.chestsPaid += chests.chestCount;
    Log::Info("Monkey: {0} chests opened in room {1} for {2} (change event {3})", chests.chestCount,
              chests.roomId, price, version);
  }

  int64_t entries = 0;
  int64_t eventChests = 0;
  /// The versions of those that the server hasn't confirmed yet.
  std::vector<uint32_t> unconfirmed;
};

int64_t Monkey::TournamentEntries() const {
  return _watch->entries;
}

int64_t Monkey::EventChests() const {
  return _watch->eventChests;
}

Monkey::Monkey(uint64_t seed, int purpose, bool hurry)
    : _random(static_cast<int>(seed % 0x7fffffff)),
      _purpose(std::clamp(purpose, 0, 100)),
      _hurry(hurry),
      _watch(New<Watch>()) {}

void Monkey::Act() {
  LookAround();
  if (_framesLeft > 0) {
    --_framesLeft;
    if (_move == Move::Drag && _steps > 0) {
      const float share = 1.0f - static_cast<float>(_framesLeft) / static_cast<float>(_steps);
      Input::PostPointerMove(Lerp(_from, _to, share));
    }
    return;
  }
  switch (std::exchange(_move, Move::Idle)) {
    case Move::Tap:
      Input::PostPointerUp(_from);
      // In a hurry, a glance at what the tap did before the next.
      if (_hurry) _framesLeft = _random.Next(6, 20);
      break;
    case Move::Drag:
      Input::PostPointerUp(_to);
      break;
    case Move::Pause:
      Engine::Current().SetPaused(false);
      break;
    case Move::Idle:
      Begin();
      break;
  }
}

void Monkey::Stop() {
  if (_move == Move::Tap || _move == Move::Drag) Input::PostCancel();
  if (_move == Move::Pause) Engine::Current().SetPaused(false);
  _move = Move::Idle;
  _framesLeft = 0;
}

std::string Monkey::Describe() const {
  return Format(
      "{0} taps on controls, {1} elsewhere, {2} drags, {3} escapes, {4} resizes, {5} pauses",
      _tally.taps, _tally.stray, _tally.drags, _tally.escapes, _tally.resizes, _tally.pauses);
}

void Monkey::WatchTheChangeEvents() {
  // Set at the start, before the application's controller exists.
  const Ref<Core::IChangeEventController> controller = Core::ChangeEventControllerLocator::Get();
  if (!controller || controller.Get() == _watched.Get()) return;
  _watched = controller;
  controller->AddPreCommitHook(_watch);
}

void Monkey::NoteWhatTheServerHas() {
  std::vector<uint32_t>& unconfirmed = _watch->unconfirmed;
  const auto controller = As<Core::ChangeEventController>(_watched.Lock());
  if (unconfirmed.empty() || !controller) return;
  std::erase_if(unconfirmed, [&](uint32_t version) {
    for (const Core::ChangeEventQueue* queue :
         {&controller->ChangeEvents(), &controller->PendingChangeEvents()}) {
      for (const Ref<IChangeEvent>& event : *queue) {
        if (event->GetChangeEventMessage()->version == version) return false;
      }
    }
    Log::Info("Monkey: the server has change event {0}", version);
    return true;
  });
}

void Monkey::LookAround() {
  ++_frame;
  ++_framesSinceGlance;
  if (_random.Next(30) != 0) return;  // the animator's state is enough to glance at now and then
  const auto application = As<Game::ApplicationController>(Game::ApplicationController::Instance());
  if (application) WatchTheChangeEvents();
  NoteWhatTheServerHas();
  std::string screen;
  if (application && !SceneObject::Find("/FirstLoadScreen/Title")) {
    for (const char* name : kScreens) {
      if (application->GetAnimator().CurrentStateInfo().IsName(name)) screen = name;
    }
  }

  // The first-time tutorial plays its practice round over the lobby's state.
  const Ref<SceneObject> roomHud = SceneObject::Find("/MainCanvas/game_hud_root_view");
  std::string place = roomHud && roomHud->IsActiveInHierarchy() ? "BingoRoom"
                      : screen.empty()                          ? "Starting"
                                                                : screen;
  if (Tutorials::TutorialManager::Instance()->CurrentTutorial()->IsPlaying()) place += "+tutorial";
  if (const std::string dialog = TopDialog(); !dialog.empty()) place += "/" + dialog;
  const int64_t frames = std::exchange(_framesSinceGlance, 0);
  _places[place] += frames;
  // The frames since the last glance count for the place seen now, as in `_places`.
  if (!place.ends_with(kSpinner)) {
    _spinner = {};
  } else if (place == _spinner.place) {
    _spinner.frames += frames;
  } else {
    _spinner = {.place = place, .from = _frame - frames, .frames = frames};
  }
  if (_spinner.frames > _longestSpinner.frames) _longestSpinner = _spinner;
  if (place == _place) {
    _framesInPlace += 30;
  } else {
    _place = std::move(place);
    _framesInPlace = 0;
  }

  if (screen.empty() || screen == _screen) return;
  if (screen == "BingoRoom") ++_roomsEntered;
  _screen = screen;
  Log::Info("Monkey: {0}", screen);
}

std::string Monkey::TopDialog() {
  std::vector<std::string> showing;
  for (const Ref<UI::DialogBase>& dialog : Scenes::FindComponents<UI::DialogBase>()) {
    if (dialog->Owner().IsActiveInHierarchy()) showing.push_back(dialog->Owner().Name());
  }
  // The newest is on top: keep the order in which they came.
  std::erase_if(_dialogs, [&](const std::string& name) {
    return std::ranges::find(showing, name) == showing.end();
  });
  for (std::string& name : showing) {
    if (std::ranges::find(_dialogs, name) == _dialogs.end()) _dialogs.push_back(std::move(name));
  }
  return _dialogs.empty() ? "" : _dialogs.back();
}

std::string Monkey::DescribePlaces(size_t places) const {
  int64_t all = 0;
  int64_t rooms = 0;
  int64_t tournaments = 0;
  int64_t shop = 0;
  int64_t events = 0;
  int64_t tutorial = 0;
  const auto has = [](const std::string& place, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(
        words, [&](std::string_view word) { return place.find(word) != std::string::npos; });
  };
  for (const auto& [place, frames] : _places) {
    all += frames;
    if (place.starts_with("BingoRoom")) rooms += frames;
    if (has(place, {"tournament"})) tournaments += frames;
    if (has(place, {"store", "shop", "bundle", "package", "offer", "membership", "purchase"}))
      shop += frames;
    if (has(place, {"event", "words", "puzzle", "mystery", "global"})) events += frames;
    if (has(place, {"+tutorial"})) tutorial += frames;
  }
  std::vector<std::pair<int64_t, std::string>> sorted;
  for (const auto& [place, frames] : _places) sorted.emplace_back(frames, place);
  std::ranges::sort(sorted, std::greater{});
  std::string top;
  for (size_t at = 0; at < std::min(places, sorted.size()); ++at) {
    top += Format("{0}{1} {2}", at ? ", " : "", sorted[at].second, Share(sorted[at].first, all));
  }
  const Watch::Reach& reach = _watch->reach;
  std::string byRoom;
  for (const auto& [room, rounds] : reach.roundsByRoom)
    byRoom += Format("{0}room {1} {2}", byRoom.empty() ? "" : ", ", room, rounds);
  const std::string reached = Format(
      "{0} rounds completed ({1} in tournaments; {2}), {3} power-up uses, {4} instant purchases, "
      "{5} special tiles daubed, {6} chests opened ({7} paid for), {8} task-chain moves",
      reach.rounds, reach.tournamentRounds, byRoom.empty() ? "none" : byRoom, reach.powerUpUses,
      reach.instantPurchases, reach.specialDaubs, reach.chestsOpened, reach.chestsPaid,
      reach.taskChainMoves);
  return reached + "; " +
         Format(
             "{8} tournament entries, {9} event chests, {10} daubs; {0} rooms entered; frames in "
             "rooms "
             "{1}, tournaments {2}, the shop {3}, events {4}, the "
             "tutorial {5}, over {6} places; most: {7}; {11}",
             _roomsEntered, Share(rooms, all), Share(tournaments, all), Share(shop, all),
             Share(events, all), Share(tutorial, all), _places.size(), top, _watch->entries,
             _watch->eventChests, _daubs, DescribeLongestSpinner());
}

std::string Monkey::DescribeLongestSpinner() const {
  if (_longestSpinner.frames == 0) return "no spinner seen";
  return Format("the spinner held {0} for {1} frames from frame {2}", _longestSpinner.place,
                _longestSpinner.frames, _longestSpinner.from);
}

void Monkey::Begin() {
  // Held too long in one place: go back, as a player who has had enough would.
  const bool inADialog = _place.find('/') != std::string::npos;
  if (_framesInPlace > (inADialog ? kRestlessInADialog : kRestlessOnAScreen)) {
    _framesInPlace = 0;
    ++_tally.escapes;
    Input::PostKeyDown(KeyCode::Escape);
    Input::PostKeyUp(KeyCode::Escape);
    _framesLeft = 20;
    return;
  }
  int roll = _random.Next(1000);
  if (_hurry && _random.Next(10) != 0) {
    if (const std::optional<Vector2> way = FindAWayOn()) {
      ++_tally.taps;
      BeginTap(*way);
      return;
    }
  }
  if ((roll -= kTapAControl) < 0) {
    if (TapAControl()) return;
    roll = 0;  // nothing to tap: a stray tap instead
  }
  if ((roll -= kTapAnywhere) < 0) {
    ++_tally.stray;
    BeginTap(AnyPoint());
  } else if ((roll -= kDrag) < 0) {
    BeginDrag();
  } else if ((roll -= kEscape) < 0) {
    ++_tally.escapes;
    Input::PostKeyDown(KeyCode::Escape);
    Input::PostKeyUp(KeyCode::Escape);
    _framesLeft = 20;
  } else if ((roll -= kResize) < 0) {
    Resize();
  } else if ((roll -= kPause) < 0) {
    ++_tally.pauses;
    Engine::Current().SetPaused(true);
    _move = Move::Pause;
    _framesLeft = _random.Next(1, 60);
  } else {
    _framesLeft = _random.Next(1, 90);
  }
}

void Monkey::BeginTap(Vector2 at) {
  _from = at;
  Input::PostPointerDown(at);
  _move = Move::Tap;
  // Mostly a tap, sometimes a long press.
  _framesLeft = _random.Next(10) == 0 ? _random.Next(30, 120) : _random.Next(1, 6);
}

void Monkey::BeginDrag() {
  ++_tally.drags;
  _from = AnyPoint();
  _to = AnyPoint();
  Input::PostPointerDown(_from);
  _move = Move::Drag;
  _steps = _framesLeft = _random.Next(3, 40);
}

void Monkey::Resize() {
  ++_tally.resizes;
  const Vector2Int size =
      kSizes[static_cast<size_t>(_random.Next(static_cast<int>(kSizes.size())))];
  const ScreenOrientation before = Screen::Orientation();
  Screen::SetDisplay({.width = size.x, .height = size.y});
  if (Screen::Orientation() != before) Engine::Current().NotifyOrientationChanged();
  _framesLeft = 10;
}

std::optional<Vector2> Monkey::FindAWayOn() {
  // In a round, a called number on a card is what a player looks for first.
  const std::vector<int> called = Game::Bingo::BallTrainViewController::NumbersOnScreen();
  if (!called.empty()) {
    const Ref<Camera> camera = Camera::Main();
    for (const Ref<Game::Bingo::BingoTileView>& tile :
         Scenes::FindComponents<Game::Bingo::BingoTileView>()) {
      SceneObject& owner = tile->Owner();
      if (!camera || !IsACalledTile(owner, called)) continue;
      const Vector2 point = WorldToScreenPoint(camera.Get(), owner.Position());
      if (!Reaches(point, owner)) continue;
      ++_daubs;
      return point;
    }
  }
  struct Way {
    Vector2 point;
    int weight;
  };
  std::vector<Way> ways;
  int total = 0;
  for (const Ref<Selectable>& control : Scenes::FindComponents<Selectable>()) {
    if (!control->AcceptsInput()) continue;
    SceneObject& owner = control->Owner();
    const std::string path = owner.Path();
    const bool lobby = path.find("lobby_hud_view/Right/") != std::string::npos ||
                       path.ends_with("lobby_hud_view/Room/Play");
    if (!lobby && !IsAWayOn(path)) continue;
    const std::optional<Rect> area = ScreenAreaOf(*control);
    if (!area || area->width <= 0 || area->height <= 0) continue;
    const Vector2 point = area->Center();
    if (!Reaches(point, owner)) continue;
    // In the lobby it pages on a few rooms before it plays the one in the middle.
    if (path.find("lobby_hud_view/Right/") != std::string::npos) {
      if (_pagesToGo <= 0) continue;
      --_pagesToGo;
      return point;
    }
    if (path.ends_with("lobby_hud_view/Room/Play")) {
      if (_pagesToGo > 0) continue;
      _pagesToGo = _random.Next(0, kMostPages + 1);
      return point;
    }
    // The tournaments' world, and a tournament's own ways to play, come first of all.
    const int weight = !IsAWayToPlay(path)                            ? 1
                       : path.find("Tournament") != std::string::npos ? 3 * kPlayWeight
                                                                      : kPlayWeight;
    ways.push_back({point, weight});
    total += weight;
  }
  if (ways.empty()) return std::nullopt;
  int pick = _random.Next(total);
  for (const Way& way : ways) {
    if ((pick -= way.weight) < 0) return way.point;
  }
  return ways.back().point;
}

bool Monkey::TapAControl() {
  if (_random.Next(100) < _purpose) {
    if (const std::optional<Vector2> way = FindAWayOn()) {
      ++_tally.taps;
      BeginTap(*way);
      return true;
    }
  }
  struct Candidate {
    Rect area;
    std::string path;
    SceneObject* owner;
    double weight;
  };
  std::vector<Candidate> candidates;
  double total = 0;
  for (const Ref<Selectable>& control : Scenes::FindComponents<Selectable>()) {
    if (!control->AcceptsInput()) continue;
    const std::optional<Rect> area = ScreenAreaOf(*control);
    if (!area || area->width <= 0 || area->height <= 0) continue;
    std::string path = control->Owner().Path();
    const auto tapped = _tapped.find(path);
    // The less it was tapped, the likelier: a control tapped n times weighs 1 / (n + 1).
    const double weight = 1.0 / (1.0 + (tapped == _tapped.end() ? 0 : tapped->second));
    total += weight;
    candidates.push_back({*area, std::move(path), &control->Owner(), weight});
  }
  // Those that a tap would reach, in the order of a weighted draw.
  for (int attempt = 0; attempt < static_cast<int>(candidates.size()) && total > 0; ++attempt) {
    double pick = Between(0, static_cast<float>(total));
    size_t at = 0;
    while (at + 1 < candidates.size() &&
           (candidates[at].weight == 0 || (pick -= candidates[at].weight) >= 0))
      ++at;
    Candidate& candidate = candidates[at];
    if (candidate.weight == 0) break;
    const Vector2 point{Between(candidate.area.x, candidate.area.XMax()),
                        Between(candidate.area.y, candidate.area.YMax())};
    if (!Reaches(point, *candidate.owner) && !Reaches(candidate.area.Center(), *candidate.owner)) {
      // Covered by a dialog, or by something else that takes the press: try another.
      total -= candidate.weight;
      candidate.weight = 0;
      continue;
    }
    if (_tapped.size() >= kRememberedControls) _tapped.clear();
    ++_tapped[candidate.path];
    ++_tally.taps;
    BeginTap(point);
    return true;
  }
  return false;
}

Vector2 Monkey::AnyPoint() {
  const Vector2 size = Screen::Size();
  return {Between(0, size.x - 1), Between(0, size.y - 1)};
}

float Monkey::Between(float low, float high) {
  return low + static_cast<float>(_random.Next(1 << 20)) / (1 << 20) * (high - low);
}

}  // namespace Tarnix::Debug
