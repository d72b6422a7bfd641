#pragma once

#include <utility>

#include "base/geometry.h"
#include "core/events/qz_event.h"
#include "engine/animation/animation_curve.h"
#include "engine/forward.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "ui/collections/scrollable_view_controller_collection.h"

namespace Tarnix::Game::BingoEvents {

inline namespace ILimitedTimeEventTrayItemViewControllerExtensions {

/// How an icon fades with its distance from the tray's window.
struct FadeConfig {
  AnimationCurve animationCurve = AnimationCurve::Linear();
  float startDistance = 0;
  float endDistance = 1;  // must differ from startDistance
  float startAlpha = 1;
  float endAlpha = 0;
  /// Taps count only while the opacity is above this.
  float interactableAlphaThreshold = 0.5f;
};

}  // namespace ILimitedTimeEventTrayItemViewControllerExtensions

/// One icon of the tray of events. The bingo events' icon and the task chain's both are one. Its
/// canvas group and fade settings are read through `GetCanvasGroup` and `GetFadeConfig`: members
/// named `CanvasGroup` and `FadeConfig` would hide, within these classes, the types they return.
class ILimitedTimeEventsTrayItemViewController
    : public virtual UI::IScrollableViewControllerCollectionElement {
 public:
  virtual Ref<LimitedTimeEvents::ILimitedTimeEvent> LimitedTimeEvent() const = 0;
  virtual void SetLimitedTimeEvent(Ref<LimitedTimeEvents::ILimitedTimeEvent> event) = 0;
  /// Empty while no view is loaded.
  virtual Ref<CanvasGroup> GetCanvasGroup() const = 0;
  /// Where the fade distance is measured from, in world space.
  virtual Vector3 FadePosition() const = 0;
  virtual void SetFadePosition(Vector3 position) = 0;
  virtual FadeConfig GetFadeConfig() const = 0;
  virtual void SetFadeConfig(FadeConfig config) = 0;
  /// The tray rebuilds its items when this is raised.
  virtual Core::QzEvent<>& OnForceUpdate() = 0;
};

/// What every icon keeps alike: its event, where and how its fade is measured, and the event that
/// asks the tray to rebuild.
class LimitedTimeEventsTrayItemBase : public ILimitedTimeEventsTrayItemViewController {
 public:
  Ref<LimitedTimeEvents::ILimitedTimeEvent> LimitedTimeEvent() const override { return _event; }
  void SetLimitedTimeEvent(Ref<LimitedTimeEvents::ILimitedTimeEvent> event) override {
    _event = std::move(event);
  }
  Vector3 FadePosition() const override { return _fadePosition; }
  void SetFadePosition(Vector3 position) override { _fadePosition = position; }
  FadeConfig GetFadeConfig() const override { return _fadeConfig; }
  void SetFadeConfig(FadeConfig config) override { _fadeConfig = std::move(config); }
  Core::QzEvent<>& OnForceUpdate() override { return _onForceUpdate; }

 protected:
  Ref<LimitedTimeEvents::ILimitedTimeEvent> _event;
  Vector3 _fadePosition{0};
  FadeConfig _fadeConfig;
  // It starts with no handler: raised to nobody, an event does nothing.
  Core::QzEvent<> _onForceUpdate;
};

inline namespace ILimitedTimeEventTrayItemViewControllerExtensions {
/// Sets the icon's opacity from its distance to the fade position, in the x-y plane, and lets it
/// take taps only while it is opaque enough.
void UpdateAlpha(ILimitedTimeEventsTrayItemViewController* item);
}  // namespace ILimitedTimeEventTrayItemViewControllerExtensions

}  // namespace Tarnix::Game::BingoEvents
