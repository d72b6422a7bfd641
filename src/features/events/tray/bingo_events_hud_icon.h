#pragma once

#include <cstdint>
#include <string>

#include "assets/forward.h"
#include "features/events/tray/limited_time_events_tray_item.h"

namespace Tarnix::Game::BingoEvents {

class BingoEventsHUDIconView;

class IBingoEventsHUDIconViewDataSource : public virtual Object {
 public:
  virtual std::string IconImage() const = 0;
  /// Seconds.
  virtual int64_t TimeRemaining() const = 0;
};

class IBingoEventsHUDIconViewDelegate : public virtual Object {
 public:
  virtual void HandleButtonPressed() = 0;
};

/// What an icon's view is given.
struct BingoEventsHUDIconViewConfig {
  Ref<IBingoEventsHUDIconViewDelegate> Delegate;
  Ref<IBingoEventsHUDIconViewDataSource> DataSource;
};

/// The tray's icon of every event but a task chain: its picture and the time left. A tap goes to
/// the manager, which opens what the event's kind opens.
class BingoEventsHUDIconViewController final : public ILimitedTimeEventsTrayItemViewController,
                                               public IBingoEventsHUDIconViewDataSource,
                                               public IBingoEventsHUDIconViewDelegate {
 public:
  static constexpr char kPrefabName[] = "limited_time_event_button_view";

  std::string IconImage() const override;
  int64_t TimeRemaining() const override;
  void HandleButtonPressed() override;

  Ref<LimitedTimeEvents::ILimitedTimeEvent> LimitedTimeEvent() const override { return _event; }
  void SetLimitedTimeEvent(Ref<LimitedTimeEvents::ILimitedTimeEvent> event) override {
    _event = std::move(event);
  }
  Ref<CanvasGroup> GetCanvasGroup() const override;
  Vector3 FadePosition() const override { return _fadePosition; }
  void SetFadePosition(Vector3 position) override { _fadePosition = position; }
  FadeConfig GetFadeConfig() const override { return _fadeConfig; }
  void SetFadeConfig(FadeConfig config) override { _fadeConfig = std::move(config); }
  /// A bingo event's icon never asks the tray to rebuild.
  Core::QzEvent<>& OnForceUpdate() override { return _onForceUpdate; }

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

 private:
  void OnLoaded(const Ref<SceneObject>& icon);

  Ref<Core::IPrefabLoadRequest> _load;
  Ref<BingoEventsHUDIconView> _view;
  Ref<LimitedTimeEvents::ILimitedTimeEvent> _event;
  Vector3 _fadePosition{0};
  FadeConfig _fadeConfig;
  Core::QzEvent<> _onForceUpdate;
};

}  // namespace Tarnix::Game::BingoEvents
