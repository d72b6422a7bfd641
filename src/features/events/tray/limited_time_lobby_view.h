#pragma once

#include <cstdint>

#include "core/lifecycle/disposable.h"
#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::BingoEvents {

/// The countdown of a room that is open for a limited time, on the lobby's room panel.
class LimitedTimeLobbyView final : public Behaviour, public UI::IConfigurable<int64_t> {
 public:
  static void Describe(Fields<LimitedTimeLobbyView>& fields);
  /// Seconds left; none left shows zero.
  void Configure(const int64_t& timeRemaining) override;

 private:
  Ref<UI::CountdownLabel> _countdownLabel;
};

/// Shows one room's countdown at once in the view manager "LimitedTimeLobbyContainer", for as
/// long as the panel shows that room.
class LimitedTimeLobbyViewController final : public UI::IViewDismissSubscriber,
                                             public Core::IDisposable {
 public:
  static constexpr char kViewManagerName[] = "LimitedTimeLobbyContainer";
  static constexpr char kPrefabName[] = "limited_time_view";

  explicit LimitedTimeLobbyViewController(Ref<IRoom> room) : _room(std::move(room)) {}

  static void Present(const Ref<LimitedTimeLobbyViewController>& controller) {
    controller->ShowView();
  }
  void ShowView();
  void Dismiss();
  void Dispose() override { Dismiss(); }
  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnViewReady(UI::ReusableView& view);

  Ref<IRoom> _room;
  Ref<LimitedTimeLobbyView> _view;
  Ref<UI::ReusableView> _reusableView;
  bool _dismissed = false;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::BingoEvents
