#pragma once

#include <cstdint>
#include <string>

#include "assets/forward.h"
#include "engine/runtime/time.h"
#include "features/events/limited_time_events_tray_item.h"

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
/// the manager, which opens what the event's kind opens. It never asks the tray to rebuild.
class BingoEventsHUDIconViewController final : public LimitedTimeEventsTrayItemBase,
                                               public IBingoEventsHUDIconViewDataSource,
                                               public IBingoEventsHUDIconViewDelegate {
 public:
  static constexpr char kPrefabName[] = "limited_time_event_button_view";

  std::string IconImage() const override;
  int64_t TimeRemaining() const override;
  void HandleButtonPressed() override;

  Ref<CanvasGroup> GetCanvasGroup() const override;

  void Present() override { ShowView(); }
  /// Loads its template under its cell, once at a time.
  void ShowView();
  void Refresh() override;
  void Dismiss() override;

 private:
  void OnLoaded(const Ref<SceneObject>& icon);

  Ref<Core::IPrefabLoadRequest> _load;
  Ref<BingoEventsHUDIconView> _view;
  /// Two fingers on the icon in one frame are one tap: a global event's would count two clicks.
  Time::OncePerFrame _presses;
};

}  // namespace Tarnix::Game::BingoEvents
