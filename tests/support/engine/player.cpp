/*
 * Plays the game as fingers and a keyboard would, by posting input to the current engine and
 * running frames in which the game hears it. A tap goes from the objects that `Sight` finds,
 * through an aim that raycasts for obstacles, to a press and a release with a frame each. Waits
 * run frames until their condition holds, and throw an error that describes the screen when time
 * runs out. `_pointer` carries the position from press to release, and `_lastActionTime` is the
 * moment from which `KeepPace` spaces the next action.
 */
#include "tests/support/engine/player.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/format.h"
#include "base/static.h"
#include "base/strings.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/screen.h"
#include "engine/input/event_system.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/toggle.h"
#include "tests/support/engine/known_names.h"
#include "tests/support/engine/sight.h"

namespace Tarnix::Testing {
namespace {

/// Looking walks the whole scene, so a waiting player only glances now and then.
constexpr int kFramesBetweenLooks = 3;

/// The clicks of `ClickInOneFrame`, heard where the game hears real fingers: in the frame's input,
/// after the pointers, so that what the game starts in a click has started by the next frame, as
/// it has after a tap.
struct PendingClicks {
  // Filled right before a frame and emptied during it.
  std::vector<Ref<Selectable>> buttons;
};

Static<PendingClicks> pendingClicks;

void ClickThePendingButtons() {
  // The list is emptied before the first click, so no click is repeated in a later frame, and the
  // local references hold the buttons while earlier clicks run.
  const std::vector<Ref<Selectable>> buttons = std::exchange(pendingClicks->buttons, {});
  PointerEventData click;
  for (const Ref<Selectable>& button : buttons) {
    if (auto* clicked = dynamic_cast<IPointerClickHandler*>(button.Get()))
      clicked->OnPointerClick(click);
  }
}

/// A button, or a switch, which a finger clicks the same way.
Ref<Selectable> ClickableOn(const Ref<SceneObject>& object) {
  if (!object) return nullptr;
  if (const Ref<Button> button = object->GetComponent<Button>()) return button;
  return object->GetComponent<Toggle>();
}

const FrameStep kClickStep{FramePhase::Input, &ClickThePendingButtons, 1};

/// Where a target can be tapped, or why it can't.
struct Aim {
  // Set only if a press there would reach the target; otherwise `obstacle` tells the reason.
  std::optional<Vector2> point;
  std::string obstacle = "there is no such thing";
};

// Time is counted in frames run, not read from a clock. With a limit of 0.12 s the condition is
// checked after 0, 3, 6 and 9 frames, and then 0.15 s is past the limit.
bool LookUntil(FunctionRef<bool()> condition, double seconds) {
  for (double waited = 0; !condition(); waited += kFramesBetweenLooks * kFrameSeconds) {
    if (waited >= seconds) return false;
    RunFrames(kFramesBetweenLooks);
  }
  return true;
}

bool TakesPresses(Object& component) {
  return Is<IPointerDownHandler>(&component) || Is<IPointerClickHandler>(&component);
}

/// What keeps a press at the point from the target; empty if nothing does.
std::string ObstacleAt(Vector2 point, SceneObject& target) {
  const Ref<EventSystem> events = EventSystem::Current();
  if (!events) return "no event system is enabled";
  std::vector<RaycastResult> hits;
  events->RaycastAll(PointerEventData(point), hits);
  if (hits.empty()) return "nothing there takes pointers";

  // A label is tapped by hitting anything of the button that it is on.
  SceneObject& hit = *hits.front().object;
  SceneObject* handler = PointerEvents::FindHandler(&hit, &TakesPresses);
  // Both must have a handler: two objects without one would otherwise pass as the same.
  const bool sameHandler = handler && handler == PointerEvents::FindHandler(&target, &TakesPresses);
  // Hitting a child of the target is as good as hitting the target itself.
  if (!hit.IsWithin(target) && !sameHandler) return "the pointer hits " + hit.Path();

  const Ref<Selectable> control = handler ? handler->GetComponent<Selectable>() : nullptr;
  return control && !control->AcceptsInput() ? handler->Path() + " is not interactable" : "";
}

/// Tries the middle first, then around it.
Aim AimAt(SceneObject& target) {
  // An object with no size of its own is aimed at by the area that `Sight` sees of it.
  std::optional<Rect> area = Sight::OwnArea(target);
  if (!area || area->width <= 0 || area->height <= 0) {
    area = Sight({&target}, std::nullopt).SeenArea(target);
  }
  // Clipping comes before the middle is taken: a button from x = -100 to 100 is aimed at x = 50,
  // the middle of the part on the screen.
  if (area) area = area->Intersection(Rect::FromMinMax({0, 0}, Screen::Size()));
  if (!area || area->width <= 0 || area->height <= 0) return {{}, "it is not on the screen"};

  // The empty obstacle means that none is noted yet. Nine points are tried, in a 100 by 100 area
  // (50, 50), (20, 50), (80, 50) and then the rows at 20 and 80; if all fail, the reason given is
  // that of the middle.
  Aim aim{{}, ""};
  for (const float y : {0.5f, 0.2f, 0.8f}) {
    for (const float x : {0.5f, 0.2f, 0.8f}) {
      const Vector2 point = area->Min() + area->Size() * Vector2(x, y);
      std::string obstacle = ObstacleAt(point, target);
      if (obstacle.empty()) return {point, ""};
      if (aim.obstacle.empty()) aim.obstacle = std::move(obstacle);
    }
  }
  return aim;
}

// Stops at the first candidate that can be tapped. If none can, the reason is that of the last one
// looked at, or the default of `Aim` if there was none.
Aim AimAtAny(const std::vector<Ref<SceneObject>>& candidates) {
  Aim aim;
  for (const Ref<SceneObject>& candidate : candidates) {
    if (candidate) aim = AimAt(*candidate);
    if (aim.point) break;
  }
  return aim;
}

/// An invisible button counts too.
std::vector<Ref<SceneObject>> Candidates(std::string_view target) {
  // Objects of that name come before those that say the words, so a name wins if both can be
  // tapped.
  std::vector<Ref<SceneObject>> candidates = Sight::Named(target);
  for (Ref<SceneObject>& label : Sight({}, target).Saying(target))
    candidates.push_back(std::move(label));
  return candidates;
}

}  // namespace

void Player::Tap(std::string_view target) {
  TapAt(WaitToTap(target));
}

void Player::Tap(const Ref<SceneObject>& target) {
  // The object is its own only candidate; its path just names it in the error.
  TapAt(WaitToTap(target->Path(), [object = target] { return std::vector{object}; }));
}

void Player::TapAt(Vector2 position) {
  PressAt(position);
  Release();
}

// Calls the click handlers directly, without `KeepPace` and without looking for obstacles. All
// targets are found before any is clicked, so a missing one throws with nothing clicked.
void Player::ClickInOneFrame(std::initializer_list<std::string_view> targets) {
  // Every finger lands on what the screen showed before the first click is heard.
  std::vector<Ref<Selectable>> buttons;
  for (const std::string_view target : targets) {
    const Ref<Selectable> button = ClickableOn(Find(target));
    if (!button) Fail(Format("No button {0} to click.", target));
    buttons.push_back(button);
  }
  ClickInTheNextFrame(std::move(buttons));
}

void Player::ClickInOneFrame(std::initializer_list<Ref<SceneObject>> buttons) {
  std::vector<Ref<Selectable>> found;
  for (const Ref<SceneObject>& object : buttons) {
    const Ref<Selectable> button = ClickableOn(object);
    if (!button) Fail(Format("No button {0} to click.", object ? object->Path() : "(gone)"));
    found.push_back(button);
  }
  ClickInTheNextFrame(std::move(found));
}

void Player::ClickInTheNextFrame(std::vector<Ref<Selectable>> buttons) {
  pendingClicks->buttons = std::move(buttons);
  // This frame's input phase runs `kClickStep`, which takes the list.
  RunFrames();
}

void Player::Hold(std::string_view target, double seconds) {
  PressAt(WaitToTap(target));
  Wait(seconds);
  Release();
}

void Player::Drag(std::string_view target, Vector2 by, double seconds) {
  // `PressAt` keeps no pace, so it is done here, and before the position is read, because the
  // target may move during the wait.
  KeepPace();
  const Vector2 from = PositionOf(target);
  DragAt(from, from + by, seconds);
}

void Player::DragAt(Vector2 from, Vector2 to, double seconds) {
  PressAt(from);
  RunFrames();  // a swipe is measured from the frame after the press
  MoveTo(to, seconds);
  Release();
}

void Player::PressAt(Vector2 position) {
  _pointer = position;
  Input::PostPointerDown(position);
  // The press gets a frame of its own, so that it is heard before any move or release.
  RunFrames();
}

void Player::MoveTo(Vector2 position, double seconds) {
  // `_pointer` takes the goal at once, so that `Release` lifts the finger there.
  const Vector2 from = std::exchange(_pointer, position);
  // One move per frame: 0.5 s from x = 0 to 300 makes 30 steps of 10. Even 0 seconds makes one
  // step, which lands on the goal.
  const int steps = std::max(RoundToInt(seconds / kFrameSeconds), 1);
  for (int step = 1; step <= steps; ++step) {
    Input::PostPointerMove(Lerp(from, position, static_cast<float>(step) / steps));
    RunFrames();
  }
}

void Player::Release() {
  Input::PostPointerUp(_pointer);
  RunFrames();
  // The pace counts from the release, so the length of a hold or a drag doesn't use up the gap.
  _lastActionTime = Time::Unscaled();
}

void Player::ScrollTo(std::string_view target) {
  WaitUntil(Format("\"{0}\" to exist", target), [&] { return !Sight::Named(target).empty(); });
  const Ref<SceneObject> object = Sight::Named(target).back();
  // Inside nested scroll views, each of them has to bring the object into view.
  for (const Ref<ScrollView>& view : object->GetComponentsInParent<ScrollView>()) {
    if (object->GetRectTransform()) view->Reveal(*object->GetRectTransform());
  }
  RunFrames(2);
}

void Player::Type(std::string_view target, std::string_view text) {
  Tap(target);
  const Ref<SceneObject> selected = EventSystem::Current()->Selected();
  const Ref<InputField> field = selected ? selected->GetComponent<InputField>() : nullptr;
  if (!field) Fail(Format("Tapping \"{0}\" gave no input field the focus.", target));

  // With the caret at the end, Backspace removes the old text from behind. The size is read once,
  // and each key takes a frame, so clearing "hello" takes six frames with the End key.
  PressKey(KeyCode::End);
  for (size_t i = field->GetText().size(); i > 0; --i) PressKey(KeyCode::Backspace);
  Input::PostText(text);
  RunFrames();
}

void Player::PressKey(KeyCode key) {
  Input::PostKeyDown(key);
  Input::PostKeyUp(key);
  RunFrames();
}

void Player::PressBack() {
  KeepPace();
  PressKey(KeyCode::Escape);
  // `PressKey` alone leaves the pace untouched, so that typing isn't slowed down; Back counts as
  // an action like a tap.
  _lastActionTime = Time::Unscaled();
}

Ref<SceneObject> Player::WaitFor(std::string_view target, std::optional<double> seconds) {
  WaitUntil(Format("\"{0}\" to show", target), [&] { return Sees(target); }, seconds);
  return Find(target);
}

void Player::WaitUntilGone(std::string_view target, std::optional<double> seconds) {
  WaitUntil(Format("\"{0}\" to go", target), [&] { return !Sees(target); }, seconds);
}

void Player::WaitUntil(std::string_view what, FunctionRef<bool()> condition,
                       std::optional<double> seconds) {
  // Without a limit of its own, a wait lasts as long as `patience`.
  const double limit = seconds.value_or(patience);
  if (!LookUntil(condition, limit)) Fail(Format("Waited {0} s in vain for {1}.", limit, what));
}

// The words must lie within a single text; they aren't found across two labels.
bool Player::SeesText(std::string_view words) const {
  return std::ranges::any_of(
      Sight().Texts(), [words](const std::string& text) { return text.find(words) != text.npos; });
}

// A single look, which neither waits nor throws.
bool Player::CanTap(std::string_view target) const {
  return AimAtAny(Candidates(target)).point.has_value();
}

std::vector<Ref<SceneObject>> Player::TappableButtons() const {
  std::vector<Ref<SceneObject>> buttons;
  // The lambda is passed to itself to recurse. An inactive object ends the walk for everything
  // below it, and a parent is listed before its children.
  const auto visit = [&](const auto& self, SceneObject& object) -> void {
    if (!object.IsActiveInHierarchy()) return;
    if (object.GetComponent<Button>() && AimAt(object).point) buttons.push_back(&object);
    for (SceneObject* child : object.Children()) self(self, *child);
  };
  for (const Ref<SceneObject>& root : Scenes::AllRoots()) visit(visit, *root);
  return buttons;
}

Ref<SceneObject> Player::Find(std::string_view target) const {
  const std::vector<Ref<SceneObject>> seen = FindAll(target);
  // Of several matches the last one counts.
  return seen.empty() ? nullptr : seen.back();
}

bool Player::SeesNo(std::string_view target) const {
  if (const std::string unknown = UnknownPartOf(target); !unknown.empty()) {
    // Fails the test without ending it, so the caller still gets an answer.
    ADD_FAILURE() << "Nothing could ever show \"" << target
                  << "\": no template, text or code has \"" << unknown
                  << "\", so its absence proves nothing.";
    return false;
  }
  return !Sees(target);
}

std::vector<Ref<SceneObject>> Player::FindAll(std::string_view target) const {
  std::vector<Ref<SceneObject>> seen = Sight::Named(target);
  const Sight sight(seen, target);
  // Objects of that name that aren't seen are dropped. The words are searched only if none is
  // left, so a visible name hides equal words elsewhere.
  std::erase_if(seen, [&](const Ref<SceneObject>& object) { return !sight.SeenArea(*object); });
  return seen.empty() ? sight.Saying(target) : seen;
}

std::string Player::Read(std::string_view target) {
  const Ref<SceneObject> object = WaitFor(target);
  // Several texts in the object are joined by spaces: "Price" and "10" read as "Price 10".
  return Join(Sight().Texts(object.Get()), " ");
}

Vector2 Player::PositionOf(std::string_view target) {
  const Ref<SceneObject> object = WaitFor(target);
  return Sight::OwnArea(*object)
      .value_or(*Sight({object}, std::nullopt).SeenArea(*object))
      .Center();
}

Rect Player::AreaOf(std::string_view target) const {
  const Ref<SceneObject> object = Find(target);
  const std::optional<Rect> found = object ? Sight::OwnArea(*object) : std::nullopt;
  // Unlike `PositionOf`, this doesn't wait. A missing target fails the test but still returns an
  // empty area.
  EXPECT_TRUE(found) << target;
  return found.value_or(Rect{});
}

std::string Player::DescribeScreen() const {
  return Sight().Describe();
}

std::filesystem::path Player::Screenshot(std::string_view name) const {
  // Without a display there is no picture, and the path returned is empty.
  if (Engine::Current().Options().display == DisplayMode::None) return {};
  const auto program = std::filesystem::read_symlink("/proc/self/exe");
  const auto file = program.parent_path().parent_path() / "screenshots" / Format("{0}.png", name);
  std::filesystem::create_directories(file.parent_path());
  FrameRenderer::Instance().CaptureScreen().SavePng(file);
  return file;
}

void Player::SetGameSpeed(float times) {
  Time::SetScale(times);
}

void Player::KeepPace() {
  // The pace is in game time, as the game's debounce is.
  const double gap = pace / (Time::Scale() > 0 ? Time::Scale() : 1);
  // Unscaled time is compared, so the gap was divided by the game's speed: a pace of 0.5 s at
  // double speed is a gap of 0.25 s, and 0.1 s after the last action 0.15 s remain. A stopped game
  // counts as speed 1, which avoids dividing by zero.
  const double early = _lastActionTime + gap - Time::Unscaled();
  // The wait is never longer than one gap, even if the last action's time lies ahead of the clock.
  if (early > 0) Wait(std::min(early, gap));
}

Vector2 Player::WaitToTap(std::string_view what,
                          FunctionRef<std::vector<Ref<SceneObject>>()> find) {
  KeepPace();
  Aim aim;
  // The condition keeps its last aim, which gives the point on success and the obstacle for the
  // error.
  if (!LookUntil([&] { return (aim = AimAtAny(find())).point.has_value(); }, patience)) {
    Fail(Format("Could not tap \"{0}\": {1}.", what, aim.obstacle));
  }
  return *aim.point;
}

Vector2 Player::WaitToTap(std::string_view target) {
  return WaitToTap(target, [target] { return Candidates(target); });
}

// Never returns; callers rely on that when they use a pointer or a point right after their check.
void Player::Fail(std::string_view message) const {
  throw PlayerError(Format("{0}\nOn the screen:\n{1}", message, DescribeScreen()));
}

Ref<SceneObject> Player::ButtonNearestTo(std::string_view target, std::string_view landmark) {
  // Only the landmark is waited for. If no target is seen at this moment, the result is null.
  const Vector2 where = PositionOf(landmark);
  Ref<SceneObject> nearest;
  float best = std::numeric_limits<float>::max();
  for (const Ref<SceneObject>& found : FindAll(target)) {
    const std::optional<Rect> area = Sight::OwnArea(*found);
    if (!area) continue;
    const float distance = glm::distance(area->Center(), where);
    // Of two at the same distance, the first one found stays.
    if (distance < best) {
      best = distance;
      nearest = found;
    }
  }
  // The words lie on the button that takes the tap.
  return nearest ? Ref<SceneObject>(nearest->Parent()) : nearest;
}

}  // namespace Tarnix::Testing
