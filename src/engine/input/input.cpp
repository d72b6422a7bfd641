/*
 * Queues window and posted input, then once a frame turns the queue into the touches, keys and
 * scroll that the queries of `Input` read. PostWindowEvent translates SDL events into the same
 * queue that the Post methods fill. BeginFrame clears what lasts a single frame, then applies
 * events in order until one has to wait, which stays queued with those behind it. Pointer and key
 * queries therefore give the same answers from one BeginFrame to the next.
 */
#include "engine/input/input.h"

#include <SDL.h>

#include <optional>
#include <vector>

#include "base/lists.h"
#include "base/static.h"
#include "base/utf8.h"
#include "engine/display/window.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/engine.h"

namespace Tarnix {
namespace {

struct PostedEvent {
  enum class Kind { Down, Move, Up, Cancel, Scroll, KeyDown, KeyUp, Character };

  Kind kind;
  // A position in pixels for the pointer kinds and notches for Scroll; the other kinds ignore it.
  Vector2 value{0};
  int fingerId = Touch::kMouse;
  Keystroke stroke;
};
using Kind = PostedEvent::Kind;

struct State {
  void BeginFrame();
  /// Answers false for an event that has to wait for the next frame.
  bool Apply(const PostedEvent& event);
  bool ApplyPointer(const PostedEvent& event);
  Touch* FindTouch(std::optional<int> fingerId);

  std::vector<PostedEvent> posted;

  std::vector<Touch> touches;
  // Set only when a touch begins while no other is listed, so a second finger does not take over
  // when the first lifts.
  std::optional<int> primaryFinger;
  Vector2 pointerPosition{0};
  bool mouseIsRoaming = false;
  Vector2 scroll{0};

  std::vector<KeyCode> keysHeld;
  std::vector<KeyCode> keysDown;
  std::vector<Keystroke> keystrokes;
  bool keyboardVisible = false;
};

Static<State> state;

// An empty id equals no touch's id and so finds null. The pointer is good only until `touches`
// next changes.
Touch* State::FindTouch(std::optional<int> fingerId) {
  for (Touch& touch : touches) {
    if (touch.fingerId == fingerId) return &touch;
  }
  return nullptr;
}

void State::BeginFrame() {
  // Finished touches must go before the loop below overwrites the phase that marks them as over.
  std::erase_if(touches, [](const Touch& touch) { return touch.IsOver(); });
  if (!FindTouch(primaryFinger)) primaryFinger.reset();
  for (Touch& touch : touches) {
    touch.phase = TouchPhase::Stationary;
    touch.deltaPosition = {0, 0};
  }
  mouseIsRoaming = false;
  scroll = {0, 0};
  keysDown.clear();
  keystrokes.clear();

  // The first event to answer false stops the loop and stays at the head of the queue, so order
  // holds across frames.
  auto next = posted.begin();
  while (next != posted.end() && Apply(*next)) ++next;
  posted.erase(posted.begin(), next);

  // With no primary touch the position keeps its last value, from the release or from the roaming
  // mouse.
  if (const Touch* primary = FindTouch(primaryFinger)) pointerPosition = primary->position;
}

bool State::Apply(const PostedEvent& event) {
  switch (event.kind) {
    case Kind::Down:
    case Kind::Move:
    case Kind::Up:
      return ApplyPointer(event);
    case Kind::Cancel:
      // New touches join at the back and stay Began for the whole frame, so the last one tells
      // whether any began now. If so, the cancel waits and the press is seen first.
      if (!touches.empty() && touches.back().phase == TouchPhase::Began) return false;
      for (Touch& touch : touches) {
        if (!touch.IsOver()) touch.phase = TouchPhase::Canceled;
      }
      break;
    case Kind::Scroll:
      scroll += event.value;
      break;
    case Kind::KeyDown:
      keystrokes.push_back(event.stroke);
      if (Contains(keysHeld, event.stroke.key)) break;  // a repeat
      keysHeld.push_back(event.stroke.key);
      keysDown.push_back(event.stroke.key);
      break;
    case Kind::KeyUp:
      // `keysDown` is left alone, so a key pressed and released within one frame gives true for
      // KeyWentDown and false for KeyIsHeld.
      std::erase(keysHeld, event.stroke.key);
      break;
    case Kind::Character:
      keystrokes.push_back(event.stroke);
      break;
  }
  return true;
}

bool State::ApplyPointer(const PostedEvent& event) {
  Touch* touch = FindTouch(event.fingerId);
  // Moves and releases of a finger that has no touch, as after a cancel, are dropped; those of the
  // mouse count as roaming.
  if (!touch) {
    if (event.kind == Kind::Down) {
      if (touches.empty()) primaryFinger = event.fingerId;
      touches.push_back({.fingerId = event.fingerId, .position = event.value});
    } else if (event.fingerId == Touch::kMouse) {
      pointerPosition = event.value;
      mouseIsRoaming = true;
    }
    return true;
  }

  // However quick the tap, everybody sees its press and its release, each where it happened.
  if (touch->phase == TouchPhase::Began || touch->IsOver()) return false;
  // Say a press at (10, 10), a move to (12, 10) and a release at (15, 10) arrive together. One
  // frame shows Began at (10, 10). In the next, the move adds (2, 0) and the release (3, 0), so
  // the touch is Ended at (15, 10) with a delta of (5, 0).
  if (event.value != touch->position) touch->phase = TouchPhase::Moved;
  touch->deltaPosition += event.value - touch->position;
  touch->position = event.value;
  if (event.kind == Kind::Up) touch->phase = TouchPhase::Ended;
  return true;
}

KeyCode KeyFromWindow(SDL_Keycode key) {
  static constexpr std::pair<SDL_Keycode, KeyCode> kNamedKeys[] = {
      {SDLK_AC_BACK, KeyCode::Escape},     {SDLK_KP_ENTER, KeyCode::Return},
      {SDLK_UP, KeyCode::UpArrow},         {SDLK_DOWN, KeyCode::DownArrow},
      {SDLK_RIGHT, KeyCode::RightArrow},   {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_HOME, KeyCode::Home},          {SDLK_END, KeyCode::End},
      {SDLK_RSHIFT, KeyCode::RightShift},  {SDLK_LSHIFT, KeyCode::LeftShift},
      {SDLK_RCTRL, KeyCode::RightControl}, {SDLK_LCTRL, KeyCode::LeftControl},
  };
  // Up to Delete, SDL's codes are character codes like ours: SDLK_a and `KeyCode::A` are both 97.
  if (key > 0 && key <= SDLK_DELETE) return static_cast<KeyCode>(key);
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    // Both ranges are consecutive, so F3, two past F1, becomes 282 + 2 = 284.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  }
  for (const auto& [windowKey, ours] : kNamedKeys) {
    if (windowKey == key) return ours;
  }
  return KeyCode::None;
}

void PostMouseButton(Kind kind, const SDL_MouseButtonEvent& event) {
  // The system also reports fingers as a mouse, and the mouse as a finger.
  if (event.which == SDL_TOUCH_MOUSEID || event.button != SDL_BUTTON_LEFT) return;
  state->posted.push_back({kind, Screen::FromWindow(event.x, event.y)});
}

void PostFinger(Kind kind, const SDL_TouchFingerEvent& event) {
  if (event.touchId == SDL_MOUSE_TOUCHID) return;
  // SDL gives fingers as fractions of the window from its top-left corner. On a screen of 800 by
  // 600, (0.25, 0.25) becomes (200, 450).
  const Vector2 position = Vector2(event.x, 1 - event.y) * Screen::Size();
  // The mask keeps the low 31 bits, so the id is never negative and cannot equal `kMouse`.
  state->posted.push_back({kind, position, static_cast<int>(event.fingerId & INT32_MAX)});
}

void PostWindowEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      return PostMouseButton(Kind::Down, event.button);
    case SDL_MOUSEBUTTONUP:
      return PostMouseButton(Kind::Up, event.button);
    case SDL_MOUSEMOTION:
      if (event.motion.which == SDL_TOUCH_MOUSEID) return;
      return Input::PostPointerMove(Screen::FromWindow(event.motion.x, event.motion.y));
    case SDL_MOUSEWHEEL:
      return Input::PostScroll({event.wheel.preciseX, event.wheel.preciseY});
    case SDL_FINGERDOWN:
      return PostFinger(Kind::Down, event.tfinger);
    case SDL_FINGERMOTION:
      return PostFinger(Kind::Move, event.tfinger);
    case SDL_FINGERUP:
      return PostFinger(Kind::Up, event.tfinger);
    case SDL_KEYDOWN:
      return Input::PostKeyDown(KeyFromWindow(event.key.keysym.sym));
    case SDL_KEYUP:
      return Input::PostKeyUp(KeyFromWindow(event.key.keysym.sym));
    case SDL_TEXTINPUT:
      return Input::PostText(event.text.text);
    case SDL_WINDOWEVENT:
      // A press held at this moment ends as Canceled, so PointerWentUp does not report it.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::PostCancel();
      return;
  }
}

void ReadWindow() {
  for (const SDL_Event& event : Window::FrameEvents()) PostWindowEvent(event);
}

const FrameStep kReadStep{FramePhase::Events, &ReadWindow, 100};
// Reading only fills the queue; this step alone makes its events visible to the queries.
const FrameStep kApplyStep{FramePhase::Input, [] { state->BeginFrame(); }, -100};

// Empty without a primary touch. An empty optional equals no phase, so the comparisons in the
// callers are then false.
std::optional<TouchPhase> PrimaryPhase() {
  const Touch* primary = state->FindTouch(state->primaryFinger);
  return primary ? std::optional(primary->phase) : std::nullopt;
}

}  // namespace

bool Input::PointerWentDown() {
  return PrimaryPhase() == TouchPhase::Began;
}

bool Input::PointerWentUp() {
  return PrimaryPhase() == TouchPhase::Ended;
}

bool Input::PointerIsHeld() {
  const Touch* primary = state->FindTouch(state->primaryFinger);
  return primary && !primary->IsOver();
}

Vector2 Input::PointerPosition() {
  return state->pointerPosition;
}

// The span views the live list, so it must not be kept past the next BeginFrame, which removes and
// adds touches.
std::span<const Touch> Input::Touches() {
  return state->touches;
}

int Input::TouchCount() {
  return Count(state->touches);
}

Touch Input::GetTouch(int index) {
  return At(state->touches, index);
}

bool Input::MouseIsRoaming() {
  return state->mouseIsRoaming;
}

Vector2 Input::ScrollDelta() {
  return state->scroll;
}

bool Input::KeyWentDown(KeyCode key) {
  return Contains(state->keysDown, key);
}

bool Input::KeyIsHeld(KeyCode key) {
  return Contains(state->keysHeld, key);
}

std::span<const Keystroke> Input::Keystrokes() {
  return state->keystrokes;
}

bool Input::IsKeyboardVisible() {
  return state->keyboardVisible;
}

void Input::SetKeyboardVisible(bool visible) {
  state->keyboardVisible = visible;
  // Without SDL's video subsystem only the flag changes. With it, text input must be started for
  // SDL to send the SDL_TEXTINPUT events that become characters.
  if (SDL_WasInit(SDL_INIT_VIDEO)) visible ? SDL_StartTextInput() : SDL_StopTextInput();
}

void Input::PostPointerDown(Vector2 position, int fingerId) {
  state->posted.push_back({Kind::Down, position, fingerId});
}

void Input::PostPointerMove(Vector2 position, int fingerId) {
  state->posted.push_back({Kind::Move, position, fingerId});
}

void Input::PostPointerUp(Vector2 position, int fingerId) {
  state->posted.push_back({Kind::Up, position, fingerId});
}

void Input::PostCancel() {
  state->posted.push_back({Kind::Cancel});
}

void Input::PostScroll(Vector2 notches) {
  state->posted.push_back({Kind::Scroll, notches});
}

void Input::PostKeyDown(KeyCode key) {
  if (key != KeyCode::None)
    state->posted.push_back({.kind = Kind::KeyDown, .stroke = {.key = key}});
}

void Input::PostKeyUp(KeyCode key) {
  // None needs no check here: PostKeyDown never lets it become held, so the erase finds nothing.
  state->posted.push_back({.kind = Kind::KeyUp, .stroke = {.key = key}});
}

void Input::PostText(std::string_view text) {
  for (const char32_t character : Utf8::Decode(text)) {
    state->posted.push_back({.kind = Kind::Character, .stroke = {.character = character}});
  }
}

}  // namespace Tarnix
