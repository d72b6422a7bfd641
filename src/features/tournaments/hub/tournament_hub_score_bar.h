#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/forward.h"
#include "engine/forward.h"
#include "features/tournaments/hub/player_profiles_view.h"
#include "features/tournaments/hub/tournament_hub_interfaces.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::GameCustomization {
class GameCustomizationHUDView;
class GameCustomizationHUDViewController;
}  // namespace Tarnix::Game::GameCustomization

// The player's bar in the hub: avatar with the player's looks on its corner, rank, the match's
// score, the best earlier match, and the leading players; after a round it counts the score and
// the rank up.
namespace Tarnix::Game::Tournament {

class ITournamentHubScoreBarViewDataSource : public virtual Object {
 public:
  virtual Ref<IPlayerProfilesViewDataSource> PlayerProfilesViewDataSource() = 0;
  virtual Ref<IPlayerProfilesViewDelegate> PlayerProfilesViewDelegate() = 0;
  virtual std::string RankLabel() const = 0;
  virtual std::string GetMatchScore() const = 0;
  virtual bool HasPreviousHighScore() const = 0;
  virtual std::string GetPreviousHighScore() const = 0;
  virtual bool ShouldShowCurrentHighScoreBadge() const = 0;
  virtual std::string FacebookUserId() const = 0;
};

class TournamentHubScoreBarView final : public Behaviour,
                                        public UI::IViewShowBeginSubscriber,
                                        public TournamentAvatarParts {
 public:
  static constexpr char kPlayNewHighScoreAnimationTrigger[] = "PlayNewHighScoreAnimation";
  static constexpr char kShowHighScoreTrigger[] = "ShowHighScore";

  static void Describe(Fields<TournamentHubScoreBarView>& fields);
  /// Hears its own dialog's show and hide.
  void OnWake() override;
  void OnDestroy() override;

  void Configure(Ref<ITournamentHubScoreBarViewDataSource> dataSource);
  /// Lets go of the controller that configured it, if that is `owner`: the bar stays in the hub,
  /// which is kept for the next one, and keeps nothing of the hub that closed.
  void Release(const ITournamentHubScoreBarViewDataSource* owner);
  void Refresh();
  void OnViewShowBegin(SceneObject& view) override;
  void PlayNewHighScoreAnimation();
  void PlayScoreAnimation(int64_t startScore, int64_t endScore);
  void PlayRankAnimation(int64_t startRank, int64_t endRank);
  const std::string& GetDefaultTournamentAvatarImageName() const {
    return DefaultTournamentAvatarImageName();
  }
  /// The badge of the player's looks on the avatar; none in a bar made without it.
  const Ref<GameCustomization::GameCustomizationHUDView>& Looks() const { return _looks; }

 private:
  Ref<PlayerProfilesView> _playerProfilesView;
  Ref<UI::FontController> _rankLabel;
  Ref<UI::FontController> _scoreLabel;
  Ref<Animator> _animator;
  Ref<UI::TweenController> _scoreTweenController;
  Ref<UI::TweenTextNumber> _scoreNumberTween;
  Ref<UI::TweenController> _rankTweenController;
  Ref<UI::TweenTextNumber> _rankNumberTween;
  Ref<UI::FontController> _highScoreLabel;
  Ref<SceneObject> _currentHighScoreBadgeContainer;
  Ref<Image> _avatarImage;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  bool _hasHighScore = false;
  Ref<ITournamentHubScoreBarViewDataSource> _dataSource;
  // The bar's own, after what every bar keeps: the badge of the player's looks, from the template.
  Ref<GameCustomization::GameCustomizationHUDView> _looks;
  Subscription _viewEvents;
};

class TournamentHubScoreBarViewController final : public UI::IViewDismissSubscriber,
                                                  public IPlayerProfilesViewDelegate,
                                                  public IPlayerProfilesViewDataSource,
                                                  public ITournamentHubScoreBarViewDataSource,
                                                  public ITournamentHubScoreBar {
 public:
  static constexpr char kPrefabName[] = "user_info_canvas";

  TournamentHubScoreBarViewController(Ref<UI::ViewManager> viewManager,
                                      Ref<ITournamentHubViewControllerDataSource> hubDataSource);

  static void Present(const Ref<TournamentHubScoreBarViewController>& controller) {
    controller->ShowView();
  }
  void Dismiss();
  void Dispose() override { Dismiss(); }
  void PlayAnimation() override;
  void Refresh() override;

  Ref<IPlayerProfilesViewDataSource> PlayerProfilesViewDataSource() override { return this; }
  Ref<IPlayerProfilesViewDelegate> PlayerProfilesViewDelegate() override { return this; }
  std::string RankLabel() const override;
  std::string GetMatchScore() const override;
  bool HasPreviousHighScore() const override;
  std::string GetPreviousHighScore() const override;
  bool ShouldShowCurrentHighScoreBadge() const override;
  std::string FacebookUserId() const override;

  bool ShouldShowBadge(int index) const override { return true; }
  std::string GetBadgeText(int index) const override;
  std::string GetName(int index) const override { return {}; }
  void ConfigureAvatarImage(const Ref<Image>& image, int index) override;

  void OnViewDismiss(SceneObject& view) override;

  bool IsAnimated() const { return _isHubViewAnimated; }

 private:
  void ShowView();
  void OnViewReady(UI::ReusableView& view);
  int ShownRoundCount() const;
  int64_t ScoreOfRounds(int count) const;
  int64_t PreviousHighScore() const;
  int PlayerRank() const;
  int64_t PlayerScore() const;
  int GroupId() const;

  // The hub's data, which its hub holds for as long as it shows this bar: held weakly, so that the
  // bar's view, which waits in its pool for the next hub, keeps nothing of this one.
  Weak<ITournamentHubViewControllerDataSource> _hubDataSource;
  // One for each slot of the profile strip, by slot; all stop when the bar goes.
  std::vector<Ref<Core::ICoroutineHelper>> _avatarDownloads;
  Ref<IUserTournamentRoomData> _userRoomData;
  TournamentId _tournamentId;
  bool _isHubViewAnimated = false;
  int _currentRoundNumber = 0;
  Ref<TournamentHubScoreBarView> _view;
  Ref<UI::ReusableView> _reusableView;
  Ref<UI::ViewManager> _viewManager;
  // The bar's own, after what every bar keeps.
  /// The player's own looks on the avatar, as the leaderboard's row for the player shows them.
  Ref<GameCustomization::GameCustomizationHUDViewController> _looks;
  bool _dismissed = false;
  bool _animationPending = false;  // asked for before the view arrived
  Subscriptions _viewEvents;
};

}  // namespace Tarnix::Game::Tournament
