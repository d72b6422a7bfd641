/*
 * Keeps at most one slide alive out of a list of prefab names. Paging of every kind ends in
 * SetSelectedIndex, which stores the index, tells the listeners and calls Refresh. Refresh loads a
 * slide only if the selected index differs from _currentSlideIndex, then brings the indicator and
 * buttons into line. GoTo stops playback before it pages, whereas the playback routine calls
 * SetSelectedIndex directly and so keeps running.
 */
#include "ui/widgets/slideshow.h"

#include "assets/templates/prefab_loader.h"
#include "base/lists.h"
#include "base/numbers.h"
#include "core/scene/game_object_extensions.h"
#include "engine/ui/controls/button.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/pagination_indicator.h"

namespace Tarnix::UI {

void Slideshow::Describe(Fields<Slideshow>& fields) {
  fields.Required("slideContainer", &Slideshow::_slideContainer);
  fields.Required("slides", &Slideshow::_slidePrefabs);
  fields.Optional("leftButton", &Slideshow::_leftButton);
  fields.Optional("rightButton", &Slideshow::_rightButton);
  fields.Optional("paginationIndicator", &Slideshow::_paginationIndicator);
  fields.Optional("viewShowHideHelper", &Slideshow::_viewShowHideHelper);
  fields.Optional("playbackDelay", &Slideshow::_playbackDelay);
  fields.Optional("loop", &Slideshow::_loop);
  fields.Optional("resetCurrentIndexOnViewShowBegin",
                  &Slideshow::_resetCurrentIndexOnViewShowBegin);
  fields.Optional("refreshOnViewShowBegin", &Slideshow::_refreshOnViewShowBegin);
  fields.Optional("onIndexChanged", &Slideshow::OnIndexChanged);
  fields.Method("Next", &Slideshow::Next);
  fields.Method("Previous", &Slideshow::Previous);
  fields.Method("Reset", &Slideshow::Reset);
  fields.Method("Play", &Slideshow::Play);
  fields.Method("Stop", &Slideshow::Stop);
  fields.Method("Refresh", &Slideshow::Refresh);
}
REGISTER_TYPE(Slideshow);

void Slideshow::OnWake() {
  // A show within a dialog goes by that dialog's life.
  _viewEvents = HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void Slideshow::OnStart() {
  // The buttons may be authored outside the show and outlive it.
  if (_leftButton) {
    _buttonClicks += _leftButton->onClick.Subscribe(Bind(this, &Slideshow::OnLeftButtonPressed));
  }
  if (_rightButton) {
    _buttonClicks += _rightButton->onClick.Subscribe(Bind(this, &Slideshow::OnRightButtonPressed));
  }
}

void Slideshow::OnDestroy() {
  _buttonClicks.Clear();
  _viewEvents.Reset();
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
}

void Slideshow::Stop() {
  _playbackCoroutine.Stop();
  _playbackCoroutine = {};
}

void Slideshow::OnViewShowBegin(SceneObject&) {
  // Forgets which slide is up but not the selection, so the next Refresh lets the old slide go and
  // loads the selected one again. Done after the Refresh below, it would leave that call with
  // equal indices and nothing to load.
  if (_resetCurrentIndexOnViewShowBegin) _currentSlideIndex = kNoSlide;
  if (_refreshOnViewShowBegin) Refresh();
}

void Slideshow::SetSelectedIndex(int index) {
  const int count = Count(_slidePrefabs);
  if (count == 0) return;

  // With five slides, a looping show turns -1 into (-1 + 5) % 5 = 4, and 5 into 0; count is added
  // because % keeps the sign of a negative index. Without looping, the two become 0 and 4.
  index = _loop ? (index % count + count) % count : Clamp(index, 0, count - 1);
  // An unchanged index raises no event and no Refresh. Playback at the last slide of a show that
  // doesn't loop therefore goes on waiting without effect, until looping is turned on or another
  // slide is selected.
  if (std::exchange(_selectedIndex, index) == index) return;
  OnIndexChanged.Invoke(index);
  Refresh();
}

bool Slideshow::IsAtEnd() const {
  return _selectedIndex >= Count(_slidePrefabs) - 1;
}

void Slideshow::GoTo(int index) {
  Stop();
  SetSelectedIndex(index);
}

void Slideshow::Play() {
  if (!_playbackCoroutine.IsRunning()) _playbackCoroutine = StartRoutine(AdvancePeriodically());
}

Routine Slideshow::AdvancePeriodically() {
  while (true) {
    // The wait comes first, so the slide that is up when playback starts gets its full delay too.
    co_await WaitSeconds(_playbackDelay);
    SetSelectedIndex(_selectedIndex + 1);
  }
}

void Slideshow::Refresh() {
  // An empty list needs its own check: the selected index 0 still differs from kNoSlide, and
  // loading would index past the end.
  if (_selectedIndex != _currentSlideIndex && !_slidePrefabs.empty()) LoadSelectedSlide();
  if (_paginationIndicator) _paginationIndicator->SetSelectedIndex(_selectedIndex);
  if (_leftButton) {
    _leftButton->Owner().SetActive(_leftButtonEnabled && (_loop || _selectedIndex > 0));
  }
  if (_rightButton) _rightButton->Owner().SetActive(_rightButtonEnabled && (_loop || !IsAtEnd()));
}

void Slideshow::LoadSelectedSlide() {
  if (const Ref<SceneObject> old = std::exchange(_currentSlide, nullptr)) {
    // Has to run before _currentSlideName is overwritten below, since the old slide is given back
    // under its own name.
    Core::PrefabLoader::DestroyObject(old, _currentSlideName, 1, "");
  }
  // Set before the slide arrives, so that a Refresh in the meantime starts no second load. It also
  // stays after a failed load, which is then not retried until the selection changes or a view
  // show resets it.
  _currentSlideIndex = _selectedIndex;
  if (_loadRequest) _loadRequest->Cancel();

  _currentSlideName = _slidePrefabs[_selectedIndex];
  // A slide that can't be loaded is no slide: kept, the empty object in its place would go to the
  // pool as that slide, to be handed out for it at its next turn.
  _loadRequest =
      Core::PrefabLoader::InstantiateWholeOnObject(_slideContainer, _currentSlideName,
                                                   Bind(this,
                                                        [this](const Ref<SceneObject>& slide) {
                                                          _currentSlide = slide;
                                                          _loadRequest = nullptr;
                                                        }),
                                                   Bind(this, [this] { _loadRequest = nullptr; }));
}

void Slideshow::SetLeftButtonEnabled(bool enabled) {
  _leftButtonEnabled = enabled;
  Refresh();
}

void Slideshow::SetRightButtonEnabled(bool enabled) {
  _rightButtonEnabled = enabled;
  Refresh();
}

void Slideshow::SetShouldLoop(bool loop) {
  // Looping decides whether the buttons stay at either end, hence the Refresh.
  _loop = loop;
  Refresh();
}

}  // namespace Tarnix::UI
