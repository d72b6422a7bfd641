#pragma once

#include <typeindex>
#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"
#include "features/events/limited_time_events_tray_item.h"
#include "ui/collections/scrollable_view_controller_collection.h"
#include "ui/layout/layout_element_config.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::BingoEvents {

class ILimitedTimeEventsTrayViewDataSource : public virtual Object {
 public:
  virtual bool IsScrollingEnabled() const = 0;
};

/// The lobby's strip of event icons. Scrolling and its background are on from three icons; icons
/// outside the visible window are not made, and those near its edges fade. While there is more to
/// see on a side, an arrow there says so, and a tap on it brings the next icon of that side in.
class LimitedTimeEventsTrayView final : public Behaviour {
 public:
  static void Describe(Fields<LimitedTimeEventsTrayView>& fields);

  /// One cell towards the start, or towards the end.
  void ScrollBack();
  void ScrollOn();

  void SetDataSource(Ref<ILimitedTimeEventsTrayViewDataSource> dataSource) {
    _dataSource = std::move(dataSource);
  }
  /// Turns scrolling and the background on or off and goes back to the start.
  void Refresh();

  const Ref<RectTransform>& LayoutContainer() const { return _layoutContainer; }
  const Ref<RectTransform>& BoundaryRect() const { return _boundaryRect; }
  const UI::LayoutElementConfig& GetLayoutElementConfig() const { return _layoutElementConfig; }
  const FadeConfig& GetFadeConfig() const { return _fadeConfig; }
  /// The scroll position, normalised.
  AuthoredEvent<Vector2>& OnScrollUpdated();

 private:
  void OnFrame() override;
  /// How far the icons can move in the window: 0 when they all fit.
  float ScrollRange() const;
  void ScrollBy(float cells);

  Ref<ScrollView> _scrollRect;
  Ref<RectTransform> _layoutContainer;
  Ref<RectTransform> _boundaryRect;
  Ref<Image> _background;
  /// The size of one icon's cell.
  UI::LayoutElementConfig _layoutElementConfig{
      .minWidth = 136, .minHeight = 136, .preferredWidth = 136, .preferredHeight = 136};
  FadeConfig _fadeConfig{.startDistance = 110,
                         .endDistance = 200,
                         .startAlpha = 1,
                         .endAlpha = 0.35f,
                         .interactableAlphaThreshold = 0.6f};
  float _cellSpacing = 0;
  Ref<SceneObject> _backArrow;
  Ref<SceneObject> _onArrow;
  Ref<ILimitedTimeEventsTrayViewDataSource> _dataSource;
  // Two fingers on the arrows in one frame move the icons one cell, not two, nor there and back.
  Time::OncePerFrame _arrowPresses;
};

/// Lists the events that the player can take part in now, soonest end first, a finished task
/// chain last, with an icon each: the task chain's own, or the bingo events' one.
class LimitedTimeEventsTrayViewController final
    : public ILimitedTimeEventsTrayViewDataSource,
      public UI::IConfigurable<Ref<LimitedTimeEventsTrayView>>,
      public UI::IScrollableViewControllerCollectionDelegate<
          ILimitedTimeEventsTrayItemViewController> {
 public:
  static constexpr int kMinForScrolling = 3;

  void Configure(const Ref<LimitedTimeEventsTrayView>& trayView) override { _trayView = trayView; }
  void Present();
  void Dismiss();
  void Refresh();

  bool IsScrollingEnabled() const override;
  /// Only a task chain can be complete and still listed.
  static bool IsEventComplete(const LimitedTimeEvents::ILimitedTimeEvent& e);
  /// The sort of the tray, stable: incomplete first, then by end time, then by id.
  static void SortEvents(std::vector<Ref<LimitedTimeEvents::ILimitedTimeEvent>>& events);
  const std::vector<Ref<LimitedTimeEvents::ILimitedTimeEvent>>& LimitedTimeEvents() const;

  int PoolCount() override;
  std::type_index GetViewControllerType(int index) override;
  Ref<ILimitedTimeEventsTrayItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(ILimitedTimeEventsTrayItemViewController& item, int index) override;
  UI::LayoutElementConfig GetViewLayoutConfig(int index) override;

 private:
  Ref<LimitedTimeEvents::ILimitedTimeEvent> EventAt(int index) const;
  void HandleScrollUpdated(Vector2 position);
  void UpdateItemViewAlpha();

  Ref<UI::ScrollableViewControllerCollection<ILimitedTimeEventsTrayItemViewController>> _collection;
  Ref<LimitedTimeEventsTrayView> _trayView;
  mutable std::optional<std::vector<Ref<LimitedTimeEvents::ILimitedTimeEvent>>> _events;
  Subscription _scrolled;
  Subscription _eventsChanged;
  Subscriptions _forceUpdates;
};

}  // namespace Tarnix::Game::BingoEvents
