#pragma once

#include <optional>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class Popup;
class TweenController;
class TweenRectTranslationPoints;
class ViewLoadRequest;

struct TutorialHandViewConfig {
  Vector3 startPosition;
  Vector3 targetPosition;
  float duration = 0;  // seconds of one slide
  float delay = 0;     // seconds before it appears
};

/// A hand that slides from one point to another, over and over.
class TutorialHandView final : public Behaviour,
                               public IConfigurable<TutorialHandViewConfig>,
                               public IViewShowBeginSubscriber {
 public:
  void Configure(const TutorialHandViewConfig& config) override;
  void Cancel();

  void OnViewShowBegin(SceneObject& view) override { StartDelayedPlay(); }
  void OnWake() override;
  /// A hand put away within its delay waits it out again when it is back.
  void OnEnable() override {
    if (_waiting) StartDelayedPlay();
  }

 private:
  /// Its slide and its fade, on its own object; taken, or added, when it wakes.
  void TakeParts();
  void StartDelayedPlay();
  Routine DelayedPlay();

  Ref<TweenController> _tweenController;
  Ref<TweenRectTranslationPoints> _tweenRectTranslationPoints;
  Ref<CanvasGroup> _canvasGroup;
  float _delay = 0;
  bool _waiting = false;  // to appear
  Subscription _viewEvents;
};

class TutorialHandViewController final : public Object {
 public:
  /// The positions are from the middle of the main canvas.
  TutorialHandViewController(Vector3 startPosition, Vector3 targetPosition, float duration,
                             float delay)
      : _startPosition(startPosition),
        _targetPosition(targetPosition),
        _duration(duration),
        _delay(delay) {}
  /// From one object of a canvas to another.
  TutorialHandViewController(Ref<SceneObject> startTransform, Ref<SceneObject> targetTransform,
                             float duration, float delay)
      : _startTransform(std::move(startTransform)),
        _targetTransform(std::move(targetTransform)),
        _duration(duration),
        _delay(delay) {}

  static void Present(const Ref<TutorialHandViewController>& controller) { controller->ShowView(); }
  /// Each showing is a new hand, in place of any that it showed before.
  void ShowView();
  void Cancel();
  bool IsViewShown() const { return static_cast<bool>(_view); }

 private:
  void OnViewCreated(Popup& popup);
  /// The slide's ends, from where its two objects stand, in the space that the hand moves in.
  void FindRelatitvePositions(const Popup& popup, TutorialHandViewConfig& config) const;

  Ref<TutorialHandView> _view;
  // Given, or else found again from the two objects at each showing, which may have moved since.
  std::optional<Vector3> _startPosition;
  std::optional<Vector3> _targetPosition;
  Ref<SceneObject> _startTransform;
  Ref<SceneObject> _targetTransform;
  float _duration;
  float _delay;
  Ref<ViewLoadRequest> _viewLoadRequest;
};

}  // namespace Tarnix::UI
