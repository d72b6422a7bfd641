#pragma once

#include <cstdint>
#include <string>

#include "assets/pools/object_pool.h"
#include "core/lifecycle/disposable.h"
#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Tournament {

class ITournamentRoomData;

class ITournamentWorldMapTimerViewDataSource : public virtual Object {
 public:
  virtual bool ShouldShowLoadingText() const = 0;
  virtual int64_t RemainingTime() const = 0;
};

/// The countdown of a tournament on the world map's tournament button.
class TournamentWorldMapTimerView final
    : public Behaviour,
      public UI::IConfigurable<Ref<ITournamentWorldMapTimerViewDataSource>>,
      public Core::IPooledPart {
 public:
  static constexpr char kLoadingTextKey[] = "TOURNAMENT:INACTIVE:LOADING_TEXT";

  static void Describe(Fields<TournamentWorldMapTimerView>& fields);
  /// As `Release` of whoever configured it, as the pool admits the timer.
  void Forget() override;

  void Configure(const Ref<ITournamentWorldMapTimerViewDataSource>& dataSource) override;
  /// Stops the countdown and lets go of what configured it, if that is `owner`: the timer waits in
  /// its pool for the next map and keeps nothing of this one's tournament.
  void Release(const ITournamentWorldMapTimerViewDataSource* owner);
  void RefreshTimer();
  void SetLoadingText();

 private:
  // Laid out by the template; the code leaves it alone.
  Ref<SceneObject> _timerContainer;
  Ref<UI::CountdownLabel> _timerCountdownLabel;
  Ref<UI::FontController> _loadingLabel;
  Ref<ITournamentWorldMapTimerViewDataSource> _dataSource;
};

/// Shows one tournament's countdown at once, without waiting in the dialog queue, in a view manager
/// found by name; a tournament manager makes it for its own room.
class TournamentWorldMapTimerViewController final : public ITournamentWorldMapTimerViewDataSource,
                                                    public UI::IViewDismissSubscriber,
                                                    public Core::IDisposable {
 public:
  static constexpr char kTimerPrefabName[] = "tournament_timer_canvas";
  static constexpr char kFlashTimerPrefabName[] = "flash_tournament_timer_canvas";

  TournamentWorldMapTimerViewController(std::string viewManagerName, std::string prefabName,
                                        Ref<ITournamentRoomData> tournamentRoomData);

  static void Present(const Ref<TournamentWorldMapTimerViewController>& controller) {
    controller->ShowView();
  }
  void Dismiss();
  void Dispose() override { Dismiss(); }

  bool ShouldShowLoadingText() const override;
  int64_t RemainingTime() const override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  void ShowView();
  void OnViewReady(UI::ReusableView& view);

  Ref<TournamentWorldMapTimerView> _view;
  Ref<UI::ReusableView> _reusableView;
  std::string _viewManagerName;
  std::string _prefabName;
  Ref<ITournamentRoomData> _tournamentRoomData;
  bool _dismissed = false;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Tournament
