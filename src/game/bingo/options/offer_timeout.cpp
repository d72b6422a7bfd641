/*
 * Counts seconds down on a label by chaining one-second delays, each scheduling the next. Start
 * and Stop both raise the generation, so a delay from an earlier count that still arrives is
 * ignored.
 */
#include "game/bingo/options/offer_timeout.h"

#include "base/format.h"
#include "core/routines/coroutine_helper.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Bingo {

void OfferTimeout::Start(Ref<UI::FontController> label, Delegate<void()> elapsed, int seconds) {
  // Restores the label first; otherwise a restart would keep "Play (7)" as the text to count on.
  Stop();
  _label = std::move(label);
  _text = _label ? _label->Text() : std::string();
  _elapsed = std::move(elapsed);
  _secondsLeft = seconds;
  Show();
  const int generation = ++_generation;
  _tick = Core::CoroutineHelper::DoAfterDelay(1, BindWeak(this, [this, generation](bool stopped) {
                                                if (!stopped) Tick(generation);
                                              }));
}

void OfferTimeout::Stop() {
  ++_generation;
  if (const auto tick = std::exchange(_tick, nullptr)) tick->Stop();
  if (_label) _label->SetText(_text);
  _label = nullptr;
  _elapsed = nullptr;
}

void OfferTimeout::Show() {
  if (_label) _label->SetText(Format("{0} ({1})", _text, _secondsLeft));
}

void OfferTimeout::Tick(int generation) {
  // A count started again since has nothing more to say.
  if (generation != _generation) return;
  // From 10 the label shows 10 down to 1, and the tenth tick calls back.
  if (--_secondsLeft > 0) {
    Show();
    _tick = Core::CoroutineHelper::DoAfterDelay(1, BindWeak(this, [this, generation](bool stopped) {
                                                  if (!stopped) Tick(generation);
                                                }));
    return;
  }
  // Moved out because Stop clears it; called last, so the callback may start a new count.
  const auto elapsed = std::move(_elapsed);
  Stop();
  if (elapsed) elapsed();
}

}  // namespace Tarnix::Game::Bingo
