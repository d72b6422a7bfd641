#pragma once

#include <cstdint>
#include <optional>

#include "base/geometry.h"
#include "base/multicast.h"
#include "base/numbers.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::CellBoard {

class ProgressBarView;

/// A bar over a board object while something on it is under way. It shows either as the reusable
/// screen view "ProgressBarView" that follows the object, or as a view already placed inside it.
class ProgressBarViewController final : public UI::IViewShowBeginSubscriber,
                                        public UI::IViewDismissSubscriber {
 public:
  using OnProgressComplete = Delegate<void()>;

  ProgressBarViewController(Ref<SceneObject> objectInProgress, int64_t timeLeft, int64_t totalTime,
                            Vector3 offset, OnProgressComplete onProgressCompleteCallback);

  static void Present(const Ref<ProgressBarViewController>& controller) { controller->ShowView(); }
  static void PresentViewAtBottomOfHierarchy(const Ref<ProgressBarViewController>& controller) {
    controller->ShowViewAtBottom();
  }
  static void PresentWithViewInObject(const Ref<ProgressBarViewController>& controller) {
    controller->ShowViewInParent();
  }

  void ShowView();
  void ShowViewAtBottom();
  /// The first bar view on the object or below it; nothing when there is none.
  void ShowViewInParent();
  void Dismiss();
  /// Starts the countdown again from the new times.
  void Reset(int64_t timeLeft, int64_t totalTime);
  void SetActive(bool active);
  /// Calls back and hides the bar.
  void Complete();

  int64_t TotalTime = 0;
  int64_t TimeLeft = 0;
  int64_t ProgressTime() const { return SaturatingSubtract(TotalTime, TimeLeft); }
  /// Full when there is no time to count.
  float GetProgress() const;
  std::optional<Vector3> Scale;
  std::optional<Vector2> Pivot;

  const Ref<ProgressBarView>& View() const { return _progressBarView; }

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  void AskForView(bool atBottom);
  void SetupView(const Ref<SceneObject>& view, bool atBottom);
  /// Neither hears the view any more nor reaches it, and the view lets go of the bar.
  void LetGoOfView();
  /// Points the follow component at the target and switches it on.
  void SetToFollow(const Ref<SceneObject>& target);

  Weak<SceneObject> _objectInProgress;
  Vector3 _offset;
  OnProgressComplete _onProgressCompleteCallback;
  Ref<ProgressBarView> _progressBarView;
  Ref<UI::ReusableView> _reusableView;
  /// The view asked for and not come yet.
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Ref<UI::FollowTransformUIObject> _followTransformUIObject;
  Subscription _viewEvents;
};

class ProgressBarView final : public Behaviour,
                              public UI::IConfigurable<Ref<ProgressBarViewController>> {
 public:
  static constexpr char kProgressBarViewLayer[] = "ProgressBars";
  static constexpr char kPrefabName[] = "ProgressBarView";

  static void Describe(Fields<ProgressBarView>& fields);

  /// Nested: the bars show again once every disable has been matched by an enable. Every scene
  /// load sets the count back to 0, without a word.
  static void DisableProgressBars();
  static void EnableProgressBars();
  static bool ProgressBarDisabled();
  static Core::QzEvent<>& OnProgressBarsDisabled();
  static Core::QzEvent<>& OnProgressBarsEnabled();

  void SetActive(bool active);
  /// Hides the view while the bars are hidden, to show it again when they are shown.
  void HideWhileDisabled();
  void Configure(const Ref<ProgressBarViewController>& controller) override;
  /// Takes the seconds left and fills the bar by them.
  void UpdateProgressBar(int64_t remaining);
  /// The bar that had the view lets it go: its countdown stops, unless another bar has it now.
  void Release(const ProgressBarViewController& controller);

  const Ref<Slider>& Bar() const { return _progressBar; }

  void OnWake() override;
  void OnDestroy() override;

 private:
  /// The scale and pivot that the view came with, read once, before any bar set its own.
  void ReadTemplateLook();

  /// How many disables are still unmatched by an enable; 0 again after every scene load.
  static inline Static<Core::SceneChangeResettableInt> ProgressBarDisableCount;
  // These two start with no handler: raised to nobody, an event does nothing.
  static inline Static<Core::QzEvent<>> _onProgressBarsDisabled;
  static inline Static<Core::QzEvent<>> _onProgressBarsEnabled;
  Ref<ProgressBarViewController> _controller;
  Ref<Slider> _progressBar;
  Ref<UI::CountdownLabel> _progressTimer;
  bool _drawUnderOtherUI = false;
  Vector3 _templateScale{1};
  Vector2 _templatePivot{0.5f};
  bool _templateLookRead = false;
  Subscription _disabled;
  Subscription _enabled;
  /// Hidden only because the bars are: shown again when they are, unlike one ended or put away.
  bool _hiddenWhileDisabled = false;
  /// The bar's countdown has ended since it was last configured.
  bool _ended = false;
};

}  // namespace Tarnix::CellBoard
