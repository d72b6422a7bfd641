#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "protocol/messages/live_ops/placement.gen.h"
#include "ui/forward.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Core {
class TouchEventData;
}  // namespace Tarnix::Core

namespace Tarnix::UI {

class FollowRectTransformUIObject;

/// A view that sits beside a target and follows it. It flips to the other side, and then slides,
/// to stay on its canvas. It is used once: hiding destroys it. What it does with its show-hide
/// helper, its view manager and the end of its hide is what every owner does, in `ViewOwnerOf`,
/// over the fields that it keeps itself: the end of a hide dismisses the view, lets it go here
/// (`Release`: unmanaged and destroyed) and detaches it.
class Tooltip final : public ViewOwnerOf<Tooltip> {
 public:
  static void Describe(Fields<Tooltip>& fields);

  /// Without a direction it is centred on the target.
  void ShowOnView(const Ref<RectTransform>& target, std::optional<Core::Direction> direction = {});
  void Hide();

  /// A touch that begins there never hides it.
  void AddIgnoreTouchArea(Ref<RectTransform> area) { _ignoreTouchAreas.push_back(std::move(area)); }
  void SetHideFlags(bool hideOnDrag, bool hideOnTouchDown, bool hideOnTouchUp,
                    bool hideOnTouchOutside);

  /// In world units.
  Vector2 Offset() const { return _offset; }
  void SetOffset(Vector2 offset) { _offset = offset; }

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

 private:
  friend ViewOwnerOf<Tooltip>;

  void Release(SceneObject& view) override { UnmanageAndDestroy(view); }
  bool Covers(const RectTransform& rect, Vector2 screenPoint);
  // Each found, or added where it may be, at first need, and kept.
  RectTransform& OwnRectTransform();
  FollowRectTransformUIObject& FollowBehaviour();
  /// The nearest canvas above it, or none.
  const Ref<Canvas>& ParentCanvas();
  CanvasGroup& Group();
  void OnTouchBegin(const Core::TouchEventData& touch);
  void OnTouchMove(const Core::TouchEventData& touch);
  void OnTouchEnd(const Core::TouchEventData& touch);

  bool _hideOnTouchUp = false;
  bool _hideOnTouchDown = false;
  bool _hideOnTouchOutside = true;
  bool _hideOnDrag = false;
  float _dragThreshold = 50;  // screen pixels

  Ref<ViewShowHideHelper> _viewShowHideHelper;
  bool _isHiding = false;
  bool _hasShown = false;
  bool _warnedOffCanvas = false;
  Vector2 _touchDownPosition;
  std::vector<Ref<RectTransform>> _ignoreTouchAreas;
  std::optional<Core::Direction> _direction;
  Ref<RectTransform> _targetView;
  Vector2 _offset;
  Ref<RectTransform> _rectTransform;
  Ref<FollowRectTransformUIObject> _followBehaviour;
  Ref<Canvas> _parentCanvas;
  Ref<CanvasGroup> _canvasGroup;
  Ref<ViewManager> _parentViewManager;
  Subscription _ownEvents;
  bool _discardWhenHidden = false;
  Subscriptions _touches;
};

/// For a button's object: a click shows a tooltip of these words beside the button, and the next
/// one closes it.
class TooltipOnClick final : public Behaviour {
 public:
  static void Describe(Fields<TooltipOnClick>& fields);

  void OnWake() override;

  std::string tooltipName = "tooltip";
  std::string text;
  Core::Direction direction = Core::Direction::Up;

 private:
  void OnClick();
  void Show(Tooltip& tooltip);

  Ref<ViewLoadRequest> _loading;
  Ref<Tooltip> _shown;
};

}  // namespace Tarnix::UI
