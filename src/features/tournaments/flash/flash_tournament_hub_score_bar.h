#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/hub/tournament_hub_interfaces.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::GameCustomization {
class GameCustomizationHUDView;
class GameCustomizationHUDViewController;
}  // namespace Tarnix::Game::GameCustomization

// The two-team score bar of a flash or super hub: the player's rank and its prize picture, the
// player's face with their looks on its corner, both teams' totals and which of them leads.
namespace Tarnix::Game::Tournament {

class ITournamentRoomData;

class IFlashTournamentHubScoreBarViewDataSource : public virtual Object {
 public:
  virtual int UserRank() const = 0;
  virtual std::string UserRankText() const = 0;
  virtual std::string UserTeamScoreText() const = 0;
  virtual std::string OtherTeamScoreText() const = 0;
  virtual bool IsUserTeamWinning() const = 0;
};

class IFlashTournamentHubScoreBarViewDelegate : public virtual Object {
 public:
  virtual void HandleTeamPrizeButtonPressed() = 0;
  virtual void ConfigureAvatarImage(const Ref<Image>& avatarImage,
                                    const std::string& defaultImageName) = 0;
  virtual void HandleViewDismissed() = 0;
};

/// Reads one bracket of a board; the flash and the super hub differ only in the board.
class FlashTournamentHubScoreBarViewDataSource final
    : public IFlashTournamentHubScoreBarViewDataSource {
 public:
  FlashTournamentHubScoreBarViewDataSource(
      int bracketId, Ref<IFlashTournamentLeaderboardManager> leaderboardManager);
  const Ref<IFlashTournamentLeaderboardManager>& LeaderboardManager() const {
    return _leaderboardManager;
  }

  int UserRank() const override;
  std::string UserRankText() const override;
  std::string UserTeamScoreText() const override;
  std::string OtherTeamScoreText() const override;
  bool IsUserTeamWinning() const override;

 private:
  int _bracketId;
  Ref<IFlashTournamentLeaderboardManager> _leaderboardManager;
};

class FlashTournamentHubScoreBarViewDelegate final
    : public IFlashTournamentHubScoreBarViewDelegate {
 public:
  FlashTournamentHubScoreBarViewDelegate(
      int bracketId, Ref<ITournamentRoomData> tournamentData,
      Ref<IFlashTournamentLeaderboardManager> leaderboardManager);

  /// The prizes of the ranks, from the player's.
  void HandleTeamPrizeButtonPressed() override;
  void ConfigureAvatarImage(const Ref<Image>& avatarImage,
                            const std::string& defaultImageName) override;
  void HandleViewDismissed() override;

 private:
  Ref<Core::ICoroutineHelper> _avatarDownload;
  int _bracketId;
  Ref<ITournamentRoomData> _tournamentData;
  Ref<IFlashTournamentLeaderboardManager> _leaderboardManager;
};

struct FlashTournamentHubScoreBarViewConfig {
  Ref<IFlashTournamentHubScoreBarViewDataSource> dataSource;
  Ref<IFlashTournamentHubScoreBarViewDelegate> viewDelegate;
};

/// Shown in a view manager of the hub, at once; disposing of it hides it.
class FlashTournamentHubScoreBarViewController final : public ITournamentHubScoreBar,
                                                       public UI::IViewDismissSubscriber {
 public:
  static constexpr char kPrefabName[] = "teams_info_canvas";

  FlashTournamentHubScoreBarViewController(
      Ref<UI::ViewManager> viewManager, Ref<IFlashTournamentHubScoreBarViewDataSource> dataSource,
      Ref<IFlashTournamentHubScoreBarViewDelegate> viewDelegate);

  static void Present(const Ref<FlashTournamentHubScoreBarViewController>& controller) {
    controller->ShowView();
  }
  void ShowView();
  void Dismiss();

  /// The two-team bar has no score animation.
  void PlayAnimation() override {}
  void Refresh() override;
  void Dispose() override { Dismiss(); }
  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnViewReady(UI::ReusableView& view);

  Ref<class FlashTournamentHubScoreBarView> _view;
  Ref<UI::ReusableView> _reusableView;
  Ref<UI::ViewManager> _viewManager;
  Ref<IFlashTournamentHubScoreBarViewDataSource> _viewDataSource;
  Ref<IFlashTournamentHubScoreBarViewDelegate> _viewDelegate;
  /// The player's own looks on the face, as the leaderboard's row for the player shows them.
  Ref<GameCustomization::GameCustomizationHUDViewController> _looks;
  /// Waits for the bar that the last one is still hiding.
  Ref<Core::ICoroutineHelper> _waitForHiddenBar;
  bool _dismissed = false;
  Subscription _viewEvents;
};

class FlashTournamentHubScoreBarView final
    : public Behaviour,
      public UI::IConfigurable<FlashTournamentHubScoreBarViewConfig>,
      public UI::IViewShowBeginSubscriber,
      public TournamentAvatarParts {
 public:
  static constexpr char kAnimationLeftWinningName[] = "leftWinning";
  static constexpr char kAnimationRightWinningName[] = "rightWinning";

  static void Describe(Fields<FlashTournamentHubScoreBarView>& fields);
  void OnWake() override;
  void OnDestroy() override;
  void Configure(const FlashTournamentHubScoreBarViewConfig& config) override;
  /// Lets go of what `viewDelegate` configured it with: the bar stays in its hub, which is kept for
  /// the next one, and keeps nothing of the bracket that it showed.
  void Release(const IFlashTournamentHubScoreBarViewDelegate* viewDelegate);
  void Refresh();
  void OnViewShowBegin(SceneObject& view) override;
  /// The badge of the player's looks on the face; none in a bar made without it.
  const Ref<GameCustomization::GameCustomizationHUDView>& Looks() const { return _looks; }

 private:
  void OnTeamPrizePressed();
  void ShowLeader();

  Ref<Animator> _animator;
  /// Its own when the template names none.
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<UI::FontController> _userTeamScoreLabel;
  Ref<UI::FontController> _otherTeamScoreLabel;
  Ref<UI::FontController> _rankLabel;
  Ref<Image> _avatarImage;
  Ref<GameCustomization::GameCustomizationHUDView> _looks;
  Ref<Image> _rewardImage;
  std::vector<std::string> _rewardSpriteNames;
  Ref<IFlashTournamentHubScoreBarViewDataSource> _dataSource;
  Ref<IFlashTournamentHubScoreBarViewDelegate> _delegate;
  Ref<Core::ICoroutineHelper> _rewardSpriteLoad;
  Subscription _viewEvents;
  /// The side the crown stands on since the bar began to show: none before.
  std::optional<bool> _userTeamShownWinning;
};

}  // namespace Tarnix::Game::Tournament
