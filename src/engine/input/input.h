#pragma once

#include <span>
#include <string_view>

#include "base/geometry.h"

namespace Tarnix {

/// A key. Those that print something have the code of that character, in lower case.
// clang-format off
enum class KeyCode {
  None = 0,
  Backspace = 8, Tab = 9, Return = 13,
  Escape = 27,  ///< Also the device's back button.
  Space = 32,
  Comma = ',',
  Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  BackQuote = '`',
  A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Delete = 127,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow,
  Home = 278, End,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  RightShift = 303, LeftShift, RightControl, LeftControl,
};
// clang-format on

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// A finger on the screen, or the mouse while its left button is down. It is still listed in the
/// frame in which it ends, and never begins and ends in the same frame.
struct Touch {
  static constexpr int kMouse = -1;

  bool IsOver() const { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

  int fingerId = kMouse;
  Vector2 position{0};
  Vector2 deltaPosition{0};  // since the last frame
  TouchPhase phase = TouchPhase::Began;
};

/// One step of typing: a character, or else a key that went down or repeated.
struct Keystroke {
  char32_t character = 0;
  KeyCode key = KeyCode::None;
};

/// The pointers and keys as they stand in this frame. Positions are screen pixels from the
/// bottom-left corner.
class Input {
 public:
  // The primary pointer: the mouse, or the finger that came down first.
  static bool PointerWentDown();
  static bool PointerWentUp();
  static bool PointerIsHeld();
  static Vector2 PointerPosition();

  /// Oldest first.
  static std::span<const Touch> Touches();
  static int TouchCount();
  /// Throws `IndexOutOfRangeError`.
  static Touch GetTouch(int index);

  /// Whether the mouse moved in this frame with its button up.
  static bool MouseIsRoaming();
  /// Notches of the wheel in this frame; y is positive away from the user.
  static Vector2 ScrollDelta();

  static bool KeyWentDown(KeyCode key);
  static bool KeyIsHeld(KeyCode key);
  static std::span<const Keystroke> Keystrokes();

  /// Whether a text input is taking keys, which on a phone is when the keyboard shows.
  static bool IsKeyboardVisible();
  static void SetKeyboardVisible(bool visible);

  // What the window's events become, and what tests post in their place. They take effect in order,
  // from the next frame on.
  static void PostPointerDown(Vector2 position, int fingerId = Touch::kMouse);
  static void PostPointerMove(Vector2 position, int fingerId = Touch::kMouse);
  static void PostPointerUp(Vector2 position, int fingerId = Touch::kMouse);
  /// Ends every touch without a click.
  static void PostCancel();
  static void PostScroll(Vector2 notches);
  static void PostKeyDown(KeyCode key);
  static void PostKeyUp(KeyCode key);
  static void PostText(std::string_view text);
};

}  // namespace Tarnix
