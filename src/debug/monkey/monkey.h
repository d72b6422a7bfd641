#pragma once

#include <cstdint>
#include <string>

#include "base/geometry.h"
#include "core/random/subtractive_generator.h"

namespace Tarnix::Debug {

/// Plays the running game at random to shake out crashes, leaks and dead ends: it taps the
/// controls that would take a tap and places that may hold none, drags, presses Escape, changes
/// the screen's size and pauses. The same seed against the same game makes the same moves.
///
/// It only posts input and window changes; the caller runs the frames and calls `Act` before each.
class Monkey {
 public:
  explicit Monkey(uint64_t seed);

  /// Starts, continues or ends one move; call it once a frame. Each time it finds itself on another
  /// screen it logs "Monkey: " and the screen's name, so that whoever watches a run from outside
  /// knows that the game got there.
  void Act();
  /// Lets go of whatever it holds and comes back from a pause, so that someone else can play.
  void Stop();

  /// What it did, for a report: counts of each kind of move.
  struct Tally {
    int64_t taps = 0;
    int64_t stray = 0;  ///< taps where no control was
    int64_t drags = 0;
    int64_t escapes = 0;
    int64_t resizes = 0;
    int64_t pauses = 0;
  };
  const Tally& Done() const { return _tally; }
  std::string Describe() const;

 private:
  enum class Move { Idle, Tap, Drag, Pause };

  void LookAround();
  void Begin();
  void BeginTap(Vector2 at);
  void BeginDrag();
  void Resize();
  bool TapAControl();
  Vector2 AnyPoint();
  float Between(float low, float high);

  Core::SubtractiveGenerator _random;
  Move _move = Move::Idle;
  int _framesLeft = 0;
  Vector2 _from{0};
  Vector2 _to{0};
  int _steps = 0;
  Tally _tally;
  std::string _screen;
};

}  // namespace Tarnix::Debug
