#pragma once

#include <map>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/multicast.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/ads/mediation.h"
#include "features/ads/rewarded_video_config.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/presentation/presentation_action.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"
#include "ui/views/visibility_notifier.h"

// The game's watch-to-earn offers: each pays the currency of its placement's next reward.
namespace Tarnix::Game::RewardedVideoAds {

enum class VideoAdState : int32_t {
  Watch = 0,
  WatchFailed = 1,
  WatchSucceeded = 2,
  WatchSucceededAndReachedLimit = 3,
};

struct RewardedVideoAdsModelConfig {
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement =
      Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementNone;
  std::string viewName;
  std::string channelName;
};

/// What the next view of a placement pays, for the buttons that offer it.
namespace AppRewardedVideoAdsHelper {
Tarnix::RewardedVideoAds::SequenceEntry GetNextWatchToEarnMessage(
    Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement);
/// Empty without a reward.
std::string GetRewardedItemAmountLabel(
    Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement);
std::string GetRewardedItemImage(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement);
std::string GetRewardedItemName(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement);
/// Whether a video may play there now.
bool HasWatchToEarnRewards(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement);
inline bool IsVideoAvailable(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement) {
  return HasWatchToEarnRewards(placement);
}
}  // namespace AppRewardedVideoAdsHelper

class IRewardedVideoAdsViewDataSource : public virtual Object {
 public:
  virtual VideoAdState ViewState() const = 0;
  virtual int32_t SecondsUntilNextVideo() const = 0;
  virtual std::string BodyText() const = 0;
  virtual std::string RewardTokenString() const = 0;
  virtual std::string RewardImage() const = 0;
  virtual std::string WatchNowButtonText() const = 0;
  virtual std::string WatchAgainButtonText() const = 0;
  virtual bool ShouldShowRewardedVideoAdsView() const = 0;
};

class IRewardedVideoAdsViewDelegate : public virtual Object {
 public:
  virtual void PlayVideo(bool hasWatchedOnce) = 0;
  virtual void TrackAfterRefresh() = 0;
};

/// The offer behind a watch button: plays the placement's video and pays its reward once.
class RewardedVideoAdsModel final
    : public IRewardedVideoAdsViewDataSource,
      public IRewardedVideoAdsViewDelegate,
      public Tarnix::RewardedVideoAds::IRewardedVideoAdsPlaybackManagerDelegate,
      public UI::IConfigurable<RewardedVideoAdsModelConfig> {
 public:
  explicit RewardedVideoAdsModel(const RewardedVideoAdsModelConfig& config);
  void Configure(const RewardedVideoAdsModelConfig& config) override;

  Core::QzEvent<> WillPlayVideoEvent;
  Core::QzEvent<bool> DidPlayVideoEvent;

  Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement Placement() const { return _placement; }
  /// The state's name, for diagnostics.
  std::string ViewStateName() const;

  VideoAdState ViewState() const override { return _viewState; }
  int32_t SecondsUntilNextVideo() const override;
  std::string BodyText() const override;
  std::string RewardTokenString() const override;
  std::string RewardImage() const override;
  std::string WatchNowButtonText() const override;
  std::string WatchAgainButtonText() const override;
  bool ShouldShowRewardedVideoAdsView() const override;

  void PlayVideo(bool hasWatchedOnce) override;
  void TrackAfterRefresh() override;
  void DidPlayVideo(bool success) override;

 private:
  /// After a paid video, the entry that paid it: the dialog names what was earned, not what the
  /// next video pays.
  Tarnix::RewardedVideoAds::SequenceEntry ShownEntry() const;

  VideoAdState _viewState = VideoAdState::Watch;
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement _placement =
      Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementNone;
  std::string _channelName;
  std::string _viewName;
  Tarnix::RewardedVideoAds::SequenceEntry _earned;
};

struct RewardedVideoAdsViewConfig {
  Ref<IRewardedVideoAdsViewDataSource> DataSource;
  Ref<IRewardedVideoAdsViewDelegate> Delegate;
  bool HasWatchedOnce = false;
};

/// One state of an offer, and the trigger that the view's animator gets for it.
struct ViewStateData {
  static void Describe(Fields<ViewStateData>& fields);

  std::string name;
  VideoAdState state = VideoAdState::Watch;
};

/// The watch-to-earn dialog's contents.
class RewardedVideoAdsView final : public Behaviour,
                                   public UI::IConfigurable<RewardedVideoAdsViewConfig>,
                                   public Core::IPooledPart {
 public:
  static void Describe(Fields<RewardedVideoAdsView>& fields);
  void Configure(const RewardedVideoAdsViewConfig& config) override;
  /// The dialog waits in its pool for the next offer: it lets go of this one's model.
  void Forget() override;
  void Refresh();
  void PlayVideo();
  /// An animator that was asleep while the dialog was away forgets its trigger: it gets it again.
  void OnEnable() override;

 private:
  void ApplyViewState();

  Ref<UI::FontController> _bodyText;
  Ref<UI::FontController> _rewardCountText;
  Ref<Animator> _animator;
  /// Each shows the prize's picture.
  std::vector<Ref<Image>> _rewardImages;
  Ref<SceneObject> _watchNowContainer;
  Ref<UI::FontController> _watchNowText;
  std::vector<ViewStateData> _viewStates;
  Ref<IRewardedVideoAdsViewDelegate> _delegate;
  Ref<IRewardedVideoAdsViewDataSource> _dataSource;
  /// The trigger of each state, from the view states, the later of two for one state.
  std::map<VideoAdState, std::string> _viewStateMap;
  bool _hasWatchedOnce = false;
};

/// Offers a placement's video in a dialog of its own, and says what it paid. The dialog is kept
/// for the next offer.
class RewardedVideoAdsViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                             public UI::IViewShowBeginSubscriber {
 public:
  explicit RewardedVideoAdsViewController(RewardedVideoAdsModelConfig config);
  /// One at a time.
  static void Present(const Ref<RewardedVideoAdsViewController>& controller);
  /// A new controller of the offer, presented as above.
  static void Present(const RewardedVideoAdsModelConfig& config);

  const Ref<RewardedVideoAdsModel>& Model() const { return _model; }

  /// The offer hears its video from the show on; the presenter ends the view's events at dismissal.
  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void HandleWillPlayVideo();
  void HandleDidPlayVideo(bool);

  // The dialog itself, while it exists, is the presenter's, which every dialog of the game goes
  // through.
  Ref<RewardedVideoAdsView> _view;
  Ref<RewardedVideoAdsModel> _model;
  Subscriptions _videoPlayed;
};

/// A HUD button that is there while its placement has a video, and says what it pays.
class RewardedVideoAdsIcon final : public Behaviour, public UI::IVisibilityNotifier {
 public:
  static void Describe(Fields<RewardedVideoAdsIcon>& fields);

  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(bool)>& VisibilityUpdated() override { return _visibilityUpdated; }
  bool IsVisible() const override { return _isVisible; }
  void SetPlacement(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement) {
    _placement = placement;
  }
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleDidPlayVideo(bool) { Refresh(); }
  void HandleAvailabilityChanged(bool available);

  Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement _placement =
      Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementNone;
  Ref<SceneObject> _container;
  Ref<UI::FontController> _rewardAmountText;
  std::string _rewardAmountFormat;
  Ref<Image> _rewardImage;
  Multicast<void(bool)> _visibilityUpdated;
  bool _isVisible = false;
  Subscriptions _playbackEvents;
};

class AppRewardedVideoAdsCurrencyRewardManager final
    : public Tarnix::RewardedVideoAds::IRewardedVideoAdsRewardsManager {
 public:
  bool CanGrantReward(const Tarnix::RewardedVideoAds::SequenceEntry&) override { return true; }
};

/// Pays the entry's currencies and tells the server which step of the sequence paid.
class AppRewardedVideoAdsCurrencyRewardGranter final
    : public Tarnix::RewardedVideoAds::IRewardedVideoAdsRewardsGranter {
 public:
  void GrantRewards(const Tarnix::RewardedVideoAds::SequenceEntry& entry,
                    const Tarnix::RewardedVideoAds::SequenceProgress& progress,
                    Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement,
                    int32_t bucketId) override;
};

class AppRewardedVideoAdsRewardsGranterFactory final
    : public Tarnix::RewardedVideoAds::IRewardedVideoAdsRewardsGranterFactory {
 public:
  Ref<Tarnix::RewardedVideoAds::IRewardedVideoAdsRewardsGranter> MakeRewardedVideoAdsRewardsGranter(
      const Tarnix::RewardedVideoAds::SequenceEntry& entry) override;
};

/// At the end of shared start-up: the granter and the currency manager, the playback and
/// interstitial managers, and the muter, which the caller keeps and disposes of.
Ref<Tarnix::RewardedVideoAds::RewardedVideoAdsBGMMuter> InstallRewardedVideoAds();

}  // namespace Tarnix::Game::RewardedVideoAds
