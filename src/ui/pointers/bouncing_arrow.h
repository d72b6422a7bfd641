#pragma once

#include <optional>

#include "engine/scene/component.h"
#include "protocol/messages/live_ops/placement.gen.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class ReusableView;
class ViewLoadRequest;

struct HighlightArrowConfig {
  /// Carried with the rest, though no arrow reads it: the behaviour that shows one times it.
  float AutomaticDismissDuration = 0;
  bool DestroyIfTargetLost = false;
  /// The way that it points.
  Core::Direction OffsetDirection = Core::Direction::Down;
  Vector3 UISpaceOffset;
  Vector3 WorldSpaceOffset;
  Ref<SceneObject> TargetTransform;
};

/// Has `arrow` follow the config's target, with the follower that the target's kind needs (one of
/// a canvas, or of the world) in place of the other kind's, at the config's offsets.
void FollowTheTargetOf(SceneObject& arrow, const HighlightArrowConfig& config);

/// An arrow that points at an object, of a canvas or of the world, and follows it.
class BouncingArrowView final : public Behaviour,
                                public IConfigurable<HighlightArrowConfig>,
                                public IViewShowBeginSubscriber {
 public:
  void Configure(const HighlightArrowConfig& config) override { _highlightArrowConfig = config; }

  void OnViewShowBegin(SceneObject& view) override;
  void OnWake() override;

 private:
  Ref<ViewShowHideHelper> _showHideHelper;
  HighlightArrowConfig _highlightArrowConfig;
  Subscription _viewEvents;
};

class BouncingArrowViewController final : public IViewDismissSubscriber {
 public:
  BouncingArrowViewController(Ref<SceneObject> targetTransform, Core::Direction direction,
                              Vector3 offset = {}, bool destroyIfTargetLost = true,
                              Vector3 worldSpaceOffset = {})
      : _highlightArrowConfig{.DestroyIfTargetLost = destroyIfTargetLost,
                              .OffsetDirection = direction,
                              .UISpaceOffset = offset,
                              .WorldSpaceOffset = worldSpaceOffset,
                              .TargetTransform = std::move(targetTransform)} {}

  static void Present(const Ref<BouncingArrowViewController>& controller) {
    controller->ShowView();
  }
  /// In place of any arrow that it showed before.
  void ShowView();
  void Dismiss();

  void OnViewDismiss(SceneObject& view) override;

  /// The arrow is shown by the view manager nearest above its target rather than the main one, so
  /// that what covers the target's panel, a dialog or a view shown over it, covers the arrow too,
  /// even when the arrow comes after it.
  bool StandsWithTarget = false;

 private:
  void OnViewCreated(ReusableView& view);

  HighlightArrowConfig _highlightArrowConfig;
  Ref<ReusableView> _view;
  Ref<ViewLoadRequest> _viewLoadRequest;
  Subscription _viewEvents;
};

/// Points an arrow at its object for as long as it exists. Set its fields right after adding it.
class BouncingArrowBehaviour final : public Behaviour {
 public:
  void OnStart() override;
  /// Its time runs on while its object is put away: back, it goes when it is due.
  void OnEnable() override;
  void OnFrame() override;
  void OnDestroy() override;

  float AutomaticDismissDuration = 0;  // seconds; 0 is never
  bool DismissOnAnyTouch = true;
  Core::Direction Direction = Core::Direction::Down;
  Vector3 Offset;
  Vector3 WorldSpaceOffset;
  bool DestroyIfTargetLost = false;
  /// As the controller's.
  bool StandsWithTarget = false;
  /// How many highlights point with it: the last of them to end takes it down.
  int HighlightHolds = 0;

 private:
  Routine DismissLater();

  Ref<BouncingArrowViewController> _controller;
  /// Game time at which the arrow goes on its own, once it has started with a time.
  std::optional<double> _dismissAt;
};

/// Points an arrow at its object while it is enabled.
class BouncingArrowLifecycleBehaviour final : public Behaviour {
 public:
  static void Describe(Fields<BouncingArrowLifecycleBehaviour>& fields);

  void Present();
  void Dismiss();

  void OnEnable() override { Present(); }
  void OnDisable() override { Dismiss(); }

 private:
  Core::Direction _direction = Core::Direction::Down;
  Vector3 _offset;
  Vector3 _worldSpaceOffset;
  bool _destroyIfTargetLost = false;
  Ref<BouncingArrowViewController> _controller;
};

}  // namespace Tarnix::UI
