#pragma once

#include <string>

#include "base/delegate.h"
#include "base/object.h"
#include "core/forward.h"
#include "ui/forward.h"

namespace Tarnix::Game::Bingo {

/// An offer before a round that nobody answers passes by itself: its way past counts the seconds
/// down on its own label ("No thanks (7)"), and when they run out it is taken as the player's
/// "no". A player who answers in any other way stops the count, and the label says what it said.
class OfferTimeout final : public Object {
 public:
  /// How long an offer waits for its answer.
  static constexpr int kSeconds = 10;

  /// Starts the count on `label`, whose text is kept to be written with the seconds left.
  void Start(Ref<UI::FontController> label, Delegate<void()> elapsed, int seconds = kSeconds);
  /// Stops the count without calling back, and puts the label's text back.
  void Stop();
  bool Running() const { return _tick != nullptr; }
  int SecondsLeft() const { return _secondsLeft; }

 private:
  void Show();
  void Tick(int generation);

  Ref<UI::FontController> _label;
  std::string _text;
  Delegate<void()> _elapsed;
  Ref<Core::CoroutineHelper> _tick;
  int _secondsLeft = 0;
  int _generation = 0;
};

}  // namespace Tarnix::Game::Bingo
