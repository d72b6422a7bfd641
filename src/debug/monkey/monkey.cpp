#include "debug/monkey/monkey.h"

#include <array>
#include <limits>
#include <vector>

#include "base/format.h"
#include "base/log.h"
#include "engine/animation/animator.h"
#include "engine/display/screen.h"
#include "engine/input/input.h"
#include "engine/runtime/engine.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/selectable.h"
#include "engine/ui/rect_conversions.h"
#include "game/shell/navigation/application_controller.h"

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

Monkey::Monkey(uint64_t seed) : _random(static_cast<int>(seed % 0x7fffffff)) {}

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

void Monkey::LookAround() {
  if (_random.Next(30) != 0) return;  // the animator's state is enough to glance at now and then
  const auto application = As<Game::ApplicationController>(Game::ApplicationController::Instance());
  std::string screen;
  if (application && !SceneObject::Find("/FirstLoadScreen/Title")) {
    for (const char* name : kScreens) {
      if (application->GetAnimator().CurrentStateInfo().IsName(name)) screen = name;
    }
  }
  if (screen.empty() || screen == _screen) return;
  _screen = screen;
  Log::Info("Monkey: {0}", screen);
}

void Monkey::Begin() {
  int roll = _random.Next(1000);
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

bool Monkey::TapAControl() {
  std::vector<Rect> areas;
  for (const Ref<Selectable>& control : Scenes::FindComponents<Selectable>()) {
    if (!control->AcceptsInput()) continue;
    const std::optional<Rect> area = ScreenAreaOf(*control);
    if (area && area->width > 0 && area->height > 0) areas.push_back(*area);
  }
  if (areas.empty()) return false;
  const Rect& area = areas[static_cast<size_t>(_random.Next(static_cast<int>(areas.size())))];
  ++_tally.taps;
  BeginTap({Between(area.x, area.XMax()), Between(area.y, area.YMax())});
  return true;
}

Vector2 Monkey::AnyPoint() {
  const Vector2 size = Screen::Size();
  return {Between(0, size.x - 1), Between(0, size.y - 1)};
}

float Monkey::Between(float low, float high) {
  return low + static_cast<float>(_random.Next(1 << 20)) / (1 << 20) * (high - low);
}

}  // namespace Tarnix::Debug
