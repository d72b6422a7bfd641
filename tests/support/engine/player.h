#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/forward.h"
#include "engine/input/input.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

/// What a player could not do, with what was on the screen instead. It ends the test.
class PlayerError : public Error {
  using Error::Error;
};

/// Plays the running engine as a person would: through the pointer stream and the keys, at a human
/// pace, knowing only what is on the screen.
///
/// A target is an object's name ("(Clone)" may be left out), names from outer to inner such as
/// "Settings/Close", where levels may be skipped, or else the exact words of a text. Actions wait
/// up to `patience` for their target, so one that stays hidden, covered or disabled throws
/// `PlayerError`.
class Player {
 public:
  // Acting

  void Tap(std::string_view target);
  void Tap(const Ref<SceneObject>& target);
  /// Whatever is there, at once. Positions are screen pixels from the bottom-left corner.
  void TapAt(Vector2 position);
  /// Clicks the targets' buttons or switches one after another within one frame, as two fingers
  /// can: each is found on the screen as it is, then each clicked through its button's own checks
  /// (one turned off meanwhile refuses) in the next frame's input, where `Tap` lets the game go on
  /// between taps. That frame runs before it returns.
  void ClickInOneFrame(std::initializer_list<std::string_view> targets);
  /// The same, with buttons found beforehand, such as those of `TappableButtons`.
  void ClickInOneFrame(std::initializer_list<Ref<SceneObject>> buttons);
  void Hold(std::string_view target, double seconds);
  /// Presses the target, moves by that many pixels, and lets go.
  void Drag(std::string_view target, Vector2 by, double seconds = 0.25);
  void DragAt(Vector2 from, Vector2 to, double seconds = 0.25);
  /// The steps of a gesture; each takes a frame.
  void PressAt(Vector2 position);
  void MoveTo(Vector2 position, double seconds = 0);
  void Release();
  /// Scrolls the lists around an active object until it shows.
  void ScrollTo(std::string_view target);

  /// Taps the input field and replaces its text.
  void Type(std::string_view target, std::string_view text);
  void PressKey(KeyCode key);
  void PressBack();

  // Waiting

  void Wait(double seconds) { RunSeconds(seconds); }
  Ref<SceneObject> WaitFor(std::string_view target, std::optional<double> seconds = {});
  void WaitUntilGone(std::string_view target, std::optional<double> seconds = {});
  void WaitUntil(std::string_view what, FunctionRef<bool()> condition,
                 std::optional<double> seconds = {});

  // Looking. Something is seen when any of it is drawn on the screen, even behind something else.

  bool Sees(std::string_view target) const { return !FindAll(target).empty(); }
  /// Whether nothing of the target is seen. A target that no template, text or code could ever
  /// carry fails the test, and answers false: its absence would prove nothing.
  bool SeesNo(std::string_view target) const;
  /// Whether any text that is seen contains these words.
  bool SeesText(std::string_view words) const;
  bool CanTap(std::string_view target) const;
  /// Every button that a finger could tap now, in the tree's order: on the screen, not covered
  /// where it would be aimed at, and interactable.
  std::vector<Ref<SceneObject>> TappableButtons() const;
  /// The last one in the tree that is seen, or empty.
  Ref<SceneObject> Find(std::string_view target) const;
  std::vector<Ref<SceneObject>> FindAll(std::string_view target) const;
  /// The texts on and below the target, without tags, joined by spaces, once the target is seen
  /// (`WaitFor`). A target that draws nothing, such as a label whose text is empty, is never seen,
  /// so reading it fails the test after the wait: `SeesNo` tells that it shows nothing.
  std::string Read(std::string_view target);
  /// Where its middle is on the screen.
  Vector2 PositionOf(std::string_view target);
  /// The area it covers itself, found now; a target that isn't there, or covers nothing, fails the
  /// test and gives an empty area.
  Rect AreaOf(std::string_view target) const;
  /// Of several things that show the same words, the button under the one nearest to another
  /// thing, such as the BINGO! button of one card among four.
  Ref<SceneObject> ButtonNearestTo(std::string_view target, std::string_view landmark);

  /// The tree of what is seen, with texts and screen rectangles, for a failure's message.
  std::string DescribeScreen() const;
  /// Saves "screenshots/<name>.png" in the build folder and returns its path. On an engine that
  /// doesn't draw it does nothing.
  std::filesystem::path Screenshot(std::string_view name) const;

  /// Lets game time run that many times as fast as the frames, through the engine's time scale, for
  /// a journey that would otherwise spend minutes waiting on the game's clocks. The pace stays in
  /// game time; real time, which the server and the sound keep, is unchanged.
  void SetGameSpeed(float times);

  double patience = 10;  // seconds
  /// The least time between two actions, which is longer than the game's debounce.
  double pace = 0.35;

 private:
  void KeepPace();
  void ClickInTheNextFrame(std::vector<Ref<Selectable>> buttons);
  Vector2 WaitToTap(std::string_view what, FunctionRef<std::vector<Ref<SceneObject>>()> find);
  Vector2 WaitToTap(std::string_view target);
  [[noreturn]] void Fail(std::string_view message) const;

  Vector2 _pointer{0};
  float _lastActionTime = 0;
};

}  // namespace Tarnix::Testing
