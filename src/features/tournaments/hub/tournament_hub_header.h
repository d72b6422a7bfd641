#pragma once

#include <cstdint>
#include <string>

#include "assets/pools/object_pool.h"
#include "core/lifecycle/disposable.h"
#include "engine/scene/component.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

// The header that tournament dialogs place in a view manager of their own: the tournament's name,
// a title, the time left, and the buttons for the game type's introduction and the prize table.
namespace Tarnix::Game::Tournament {

/// Given by the screen that shows the header.
class ITournamentHubHeaderViewControllerDataSource : public virtual Object {
 public:
  virtual std::string TournamentName() const = 0;
  virtual std::string TournamentTitle() const = 0;
  virtual Ref<ITournamentRoomData> TournamentRoomData() const = 0;
};

class ITournamentHubHeaderViewControllerDelegate : public virtual Object {
 public:
  virtual void PresentPrizeInfo() = 0;
};

class ITournamentHubHeaderViewDataSource : public virtual Object {
 public:
  virtual std::string TournamentNameLabel() const = 0;
  virtual std::string TournamentTitleLabel() const = 0;
  virtual int64_t RemainingTournamentTime() const = 0;
};

class ITournamentHubHeaderViewDelegate : public virtual Object {
 public:
  virtual void HandleTournamentInfoButtonPressed() = 0;
  virtual void HandlePayoutInfoButtonPressed() = 0;
};

class TournamentHubHeaderView final : public Behaviour,
                                      public UI::IViewShowBeginSubscriber,
                                      public Core::IPooledPart {
 public:
  static void Describe(Fields<TournamentHubHeaderView>& fields);
  /// Hears its own object's show and hide.
  void OnWake() override;
  void OnDestroy() override;
  /// Lets go of what its user gave it: the view waits in a pool for the next.
  void Forget() override;

  void Configure(Ref<ITournamentHubHeaderViewDataSource> dataSource,
                 Ref<ITournamentHubHeaderViewDelegate> viewDelegate);
  void Refresh();
  void OnViewShowBegin(SceneObject& view) override { Refresh(); }
  void OnInfoPressed();
  void OnPrizePressed();

 private:
  Ref<UI::FontController> _headerLabel;
  Ref<UI::CountdownLabel> _timerCountdownLabel;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  // A header object may have no title.
  Ref<UI::FontController> _titleLabel;
  Ref<ITournamentHubHeaderViewDataSource> _dataSource;
  Ref<ITournamentHubHeaderViewDelegate> _viewDelegate;
  Subscription _viewEvents;
};

/// Shown at once (not through the dialog queue) by its owner; a dismissed one isn't shown again.
class TournamentHubHeaderViewController final : public Core::IDisposable,
                                                public ITournamentHubHeaderViewDataSource,
                                                public ITournamentHubHeaderViewDelegate,
                                                public UI::IViewDismissSubscriber {
 public:
  /// The regular hub's header; the summary's is "hub_header_tournament_info_container".
  static constexpr char kHubHeaderName[] = "TournamentInfoContainer";
  static constexpr char kSummaryHeaderName[] = "hub_header_tournament_info_container";

  TournamentHubHeaderViewController(Ref<UI::ViewManager> viewManager, std::string headerName,
                                    Ref<ITournamentHubHeaderViewControllerDataSource> dataSource,
                                    Ref<ITournamentHubHeaderViewControllerDelegate> viewDelegate);

  static void Present(const Ref<TournamentHubHeaderViewController>& controller) {
    controller->ShowView();
  }
  void Dismiss();
  void Dispose() override { Dismiss(); }

  std::string TournamentNameLabel() const override;
  std::string TournamentTitleLabel() const override;
  int64_t RemainingTournamentTime() const override;
  /// The room data's tournament id, named with `Get`: a member named `TournamentId` would hide the
  /// class it returns within this one.
  TournamentId GetTournamentId() const;
  void HandleTournamentInfoButtonPressed() override;
  void HandlePayoutInfoButtonPressed() override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  void ShowView();
  void OnViewReady(UI::ReusableView& view);

  std::string _headerName;
  Ref<UI::ViewManager> _viewManager;
  Ref<UI::ReusableView> _reusableView;
  Ref<TournamentHubHeaderView> _view;
  Ref<ITournamentHubHeaderViewControllerDataSource> _headerViewDataSource;
  Ref<ITournamentHubHeaderViewControllerDelegate> _headerViewDelegate;
  bool _dismissed = false;
  Subscriptions _viewEvents;
};

}  // namespace Tarnix::Game::Tournament
