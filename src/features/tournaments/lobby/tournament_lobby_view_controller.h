#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "features/tournaments/hub/player_profiles_view.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/forward.h"
#include "ui/views/element_recycler.h"
#include "ui/views/view_events.h"

// The panel beside a tournament room in the lobby: the time left, the player's rank and avatar,
// a badge with the rewards waiting, and the leading players.
namespace Tarnix::Game::Tournament {

class UserTournamentLeaderboardData;

class ITournamentLobbyViewDataSource : public virtual Object {
 public:
  virtual bool ShouldShowTournamentTimer() const = 0;
  virtual int64_t TournamentRemainingTime() const = 0;
  virtual bool ShouldShowUserRankContainer() const = 0;
  virtual bool ShouldShowTournamentReward() const = 0;
  virtual std::string TournamentRewardCount() const = 0;
  virtual std::string UserRankText() const = 0;
  virtual std::string FBUserId() const = 0;
  virtual Ref<IPlayerProfilesViewDataSource> PlayerProfilesViewDataSource() = 0;
  virtual Ref<IPlayerProfilesViewDelegate> PlayerProfilesViewDelegate() = 0;
};

class TournamentLobbyView final : public Behaviour,
                                  public UI::IRecyclable,
                                  public TournamentAvatarParts,
                                  public RewardBadgeParts {
 public:
  static void Describe(Fields<TournamentLobbyView>& fields);

  void Configure(const Ref<ITournamentLobbyViewDataSource>& dataSource);
  void OnReuse() override {}
  void OnStore() override;

 private:
  Ref<SceneObject> _timerContainer;
  Ref<UI::CountdownLabel> _countdownLabel;
  Ref<SceneObject> _userRankContainer;
  Ref<UI::FontController> _userRankLabel;
  Ref<Image> _userAvatarImage;
  Ref<PlayerProfilesView> _playerProfilesView;
};

/// The lobby's view manager of that name, on the screen. The lobby's HUD is pooled: the name may
/// stand for a stored copy, while the one on the screen has its own manager of that name.
Ref<UI::ViewManager> ShownLobbyViewManager(const char* name);

/// Shown at once in the lobby's "TournamentViewContainer"; disposing of it hides it.
class TournamentLobbyViewController final : public IPlayerProfilesViewDataSource,
                                            public IPlayerProfilesViewDelegate,
                                            public ITournamentLobbyViewDataSource,
                                            public Core::IDisposable,
                                            public UI::IViewDismissSubscriber {
 public:
  static constexpr char kPrefabName[] = "tournament_view";
  static constexpr char kViewManagerName[] = "TournamentViewContainer";

  explicit TournamentLobbyViewController(int roomId);

  static void Present(const Ref<TournamentLobbyViewController>& controller) {
    controller->ShowView();
  }
  void ShowView();
  void Dismiss();
  void Dispose() override { Dismiss(); }

  bool ShouldShowTournamentTimer() const override;
  int64_t TournamentRemainingTime() const override;
  bool ShouldShowUserRankContainer() const override;
  bool ShouldShowTournamentReward() const override;
  std::string TournamentRewardCount() const override;
  std::string UserRankText() const override;
  std::string FBUserId() const override;
  Ref<IPlayerProfilesViewDataSource> PlayerProfilesViewDataSource() override { return this; }
  Ref<IPlayerProfilesViewDelegate> PlayerProfilesViewDelegate() override { return this; }

  bool ShouldShowBadge(int index) const override { return true; }
  std::string GetBadgeText(int index) const override;
  std::string GetName(int index) const override { return {}; }
  void ConfigureAvatarImage(const Ref<Image>& image, int index) override;

  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnViewReady(UI::ReusableView& view);
  Ref<UserTournamentLeaderboardData> PlayerEntry() const;
  int GroupId() const;

  Ref<TournamentLobbyView> _view;
  Ref<UI::ReusableView> _reusuableView;
  Ref<ITournamentRoomData> _currentTournament;
  Ref<ITournamentManager> _tournamentManager;
  std::vector<Ref<Core::ICoroutineHelper>> _avatarDownloads;
  bool _dismissed = false;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Tournament
