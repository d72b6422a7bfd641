#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/forward.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/tournament_screen_parts.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/element_recycler.h"
#include "ui/views/view_events.h"

// The flash tournament's panel in the lobby's room view: the bracket's time left, the rewards
// waiting, and the faces of the two teams.
namespace Tarnix::Game::Tournament {

class ITournamentRoomData;

class IFlashTournamentLobbyViewDataSource : public virtual Object {
 public:
  virtual int64_t RemainingTime() const = 0;
  virtual bool ShouldShowReward() const = 0;
  virtual bool ShouldShowLoadingText() const = 0;
  virtual std::string RewardCount() const = 0;
  virtual std::string LoadingText() const = 0;
};

class IFlashTournamentLobbyViewDelegate : public virtual Object {
 public:
  virtual void ConfigureAvatarImages(const Ref<Image>& userImage, const Ref<Image>& userTeammate,
                                     const std::vector<Ref<Image>>& otherTeam,
                                     const std::string& defaultImageName) = 0;
};

struct FlashTournamentLobbyViewConfig {
  Ref<IFlashTournamentLobbyViewDataSource> dataSource;
  Ref<IFlashTournamentLobbyViewDelegate> viewDelegate;
};

/// The panel, made by the flash manager for the lobby's room view, which disposes of it before it
/// shows another.
class FlashTournamentLobbyViewController final : public IFlashTournamentLobbyViewDataSource,
                                                 public IFlashTournamentLobbyViewDelegate,
                                                 public UI::IViewDismissSubscriber,
                                                 public Core::IDisposable {
 public:
  explicit FlashTournamentLobbyViewController(int roomId);

  static void Present(const Ref<FlashTournamentLobbyViewController>& controller) {
    controller->ShowView();
  }
  void ShowView();
  void Dismiss();
  void Dispose() override { Dismiss(); }

  Ref<IFlashTournamentLeaderboardManager> LeaderboardManager() const;
  int TournamentGroupId() const;

  int64_t RemainingTime() const override;
  bool ShouldShowReward() const override;
  bool ShouldShowLoadingText() const override;
  std::string RewardCount() const override;
  std::string LoadingText() const override;
  void ConfigureAvatarImages(const Ref<Image>& userImage, const Ref<Image>& userTeammate,
                             const std::vector<Ref<Image>>& otherTeam,
                             const std::string& defaultImageName) override;

  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnViewLoaded(UI::ReusableView& view);
  void StopDownloads();
  void Download(const std::string& fbUserId, const Ref<Image>& image,
                const std::string& defaultImageName);

  std::vector<Ref<Core::ICoroutineHelper>> _avatarDownloads;
  Ref<UI::ReusableView> _reusuableView;
  Ref<class FlashTournamentLobbyView> _view;
  Ref<ITournamentRoomData> _roomData;
  Subscription _viewEvents;
  /// Waits for the panel that the room before is still hiding.
  Ref<Core::ICoroutineHelper> _waitForHiddenPanel;
  /// Set from a dismissal until the next show: a panel that comes after it stays hidden.
  bool _dismissed = false;
};

class FlashTournamentLobbyView final : public Behaviour,
                                       public UI::IConfigurable<FlashTournamentLobbyViewConfig>,
                                       public UI::IRecyclable,
                                       public RewardBadgeParts {
 public:
  static void Describe(Fields<FlashTournamentLobbyView>& fields);
  void Configure(const FlashTournamentLobbyViewConfig& config) override;
  /// Stored for reuse, the badge goes.
  void OnStore() override;
  void OnReuse() override {}

 private:
  void OnCountdownComplete();
  /// What the countdown shows on, which the waiting text replaces.
  SceneObject& TimeContainer() const;

  Ref<UI::CountdownLabel> _remainingTimeCountdownLabel;
  Ref<SceneObject> _remainingTimeContainer;
  Ref<UI::FontController> _loadingLabel;
  Ref<Image> _userAvatarImage;
  Ref<Image> _userBestTeammateAvatarImage;
  std::vector<Ref<Image>> _otherTeamAvatarImages;
  std::string _defaultAvatarImage;
};

}  // namespace Tarnix::Game::Tournament
