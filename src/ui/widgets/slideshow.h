#pragma once

#include <string>
#include <vector>

#include "assets/forward.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class PaginationIndicator;
class ViewShowHideHelper;

/// Pages through a list of templates, of which only the selected one exists. It shows nothing until
/// it is first refreshed.
class Slideshow final : public Behaviour, public IViewShowBeginSubscriber {
 public:
  using OnIndexChangedEvent = AuthoredEvent<int>;

  static void Describe(Fields<Slideshow>& fields);

  int SelectedIndex() const { return _selectedIndex; }
  /// Wrapped if the show loops, and clamped if not.
  void SetSelectedIndex(int index);
  bool IsAtEnd() const;

  // These three also stop the automatic playback.
  void Next() { GoTo(_selectedIndex + 1); }
  void Previous() { GoTo(_selectedIndex - 1); }
  void Reset() { GoTo(0); }

  void Play();
  /// Stops the automatic playback and forgets it.
  void Stop();
  void Refresh();

  /// What the left and right buttons do: two fingers on them in one frame turn one page, not two,
  /// nor there and straight back.
  void OnLeftButtonPressed() {
    if (_buttonPresses.First()) Previous();
  }
  void OnRightButtonPressed() {
    if (_buttonPresses.First()) Next();
  }

  bool LeftButtonEnabled() const { return _leftButtonEnabled; }
  void SetLeftButtonEnabled(bool enabled);
  bool RightButtonEnabled() const { return _rightButtonEnabled; }
  void SetRightButtonEnabled(bool enabled);
  bool ShouldLoop() const { return _loop; }
  void SetShouldLoop(bool loop);

  void OnViewShowBegin(SceneObject& view) override;
  void OnWake() override;
  void OnStart() override;
  void OnDisable() override { Stop(); }
  void OnDestroy() override;

 private:
  static constexpr int kNoSlide = -1;

  void GoTo(int index);
  void LoadSelectedSlide();
  Routine AdvancePeriodically();

  Ref<SceneObject> _slideContainer;
  Ref<Button> _leftButton;
  Ref<Button> _rightButton;
  Ref<PaginationIndicator> _paginationIndicator;
  Ref<ViewShowHideHelper> _viewShowHideHelper;
  std::vector<std::string> _slidePrefabs;
  float _playbackDelay = 0;
  bool _loop = false;
  bool _resetCurrentIndexOnViewShowBegin = false;
  bool _refreshOnViewShowBegin = false;

  int _selectedIndex = 0;
  bool _leftButtonEnabled = true;
  bool _rightButtonEnabled = true;
  RoutineHandle _playbackCoroutine;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  int _currentSlideIndex = kNoSlide;  // of the slide that shows or loads
  std::string _currentSlideName;
  Ref<SceneObject> _currentSlide;

 public:
  /// The new selected index, at each change.
  OnIndexChangedEvent OnIndexChanged;

 private:
  Subscription _viewEvents;
  Subscriptions _buttonClicks;
  Time::OncePerFrame _buttonPresses;
};

}  // namespace Tarnix::UI
