#pragma once

#include <cstdint>
#include <string>

#include "base/multicast.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "core/lifecycle/disposable.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/routines/coroutine_helper.h"
#include "features/ads/interstitial_ads.h"
#include "features/ads/rewarded_video_config.h"
#include "protocol/messages/live_ops/rewarded_video.gen.h"
#include "ui/dialogs/processing_dialog.h"

// Rewarded videos through the ad service: one result for each request to play.
namespace Tarnix::RewardedVideoAds {

/// A wait on the ad service, from the server, as the ads use it: between none and a minute, and
/// none for a NaN. The processing dialog stands over the game while one runs, so a spoiled wait,
/// or one that never ends, would hold the player there for good.
float BoundedAdServiceWait(double seconds);

/// The server's "MediationConstants": the ad service's name of each placement, how long to wait
/// for a late reward, and whether the ads are tracked.
class MediationConstants final
    : public Core::SharedModel<MediationConstantsMessage, MediationConstants> {
 public:
  float AbortDelay() const;
  bool TrackingEnabled() const;
  /// Empty without data or a map; none when the map lacks it.
  std::optional<std::string> PlacementNameForPlacement(RewardedVideoAdsPlacement placement) const;
  std::optional<std::string> PlacementNameForPlacement(InterstitialAdsPlacement placement) const;
  RewardedVideoAdsPlacement RewardedVideoAdsPlacementForPlacementName(
      const std::string& name) const;
  InterstitialAdsPlacement InterstitialAdsPlacementForPlacementName(const std::string& name) const;

 private:
  /// The ad service waits for these.
  void HandleDataUpdated(const Ref<MediationConstantsMessage>& data) override;
};

/// Tells the ad service who the player is, once its constants have come, and again whenever the
/// rewarded-video configuration changes.
class MediationAdsManager final : public Core::ManagedSingleton<MediationAdsManager> {
 public:
  void Initialize();
  bool IsInitialized() const { return _initialized; }
  void Dispose() override;
  void HandleConfigUpdated();

 private:
  void HandlePause(bool paused);

  Ref<IRewardedVideoAdsConfig> _config;
  Subscription _configUpdated;
  bool _initialized = false;
  bool _pauseRegistered = false;
  /// The ad service is initialised once for the whole run, whichever manager does it.
  static inline Static<bool> _sdkInitialized;
};

class IRewardedVideoAdsPlaybackManagerDelegate : public virtual Object {
 public:
  /// Once for each request, before the manager's own event.
  virtual void DidPlayVideo(bool result) = 0;
};

class IRewardedVideoAdsPlaybackManager : public virtual Core::IDisposable {
 public:
  /// When the ad opens on screen.
  virtual Multicast<void()>& WillPlayVideo() = 0;
  virtual Multicast<void(bool)>& DidPlayVideo() = 0;
  virtual Multicast<void(bool)>& AvailabilityChanged() = 0;
  virtual bool SdkFailed() const = 0;
  virtual void StartAutoRequest(float delaySeconds) = 0;
  virtual bool IsVideoAvailableForPlacement(RewardedVideoAdsPlacement placement) = 0;
  virtual void PlayVideo(RewardedVideoAdsPlacement placement) = 0;
  virtual void PlayVideoWithDelegate(
      RewardedVideoAdsPlacement placement,
      const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate) = 0;
  /// Whether a play that this delegate asked for is awaited or under way, so that its asking
  /// again starts nothing.
  virtual bool IsPlayAskedBy(const IRewardedVideoAdsPlaybackManagerDelegate* delegate) const = 0;
};

/// The three events, which every playback manager raises alike.
class RewardedVideoAdsPlaybackManagerBase : public IRewardedVideoAdsPlaybackManager {
 public:
  Multicast<void()>& WillPlayVideo() override { return _willPlay; }
  Multicast<void(bool)>& DidPlayVideo() override { return _didPlay; }
  Multicast<void(bool)>& AvailabilityChanged() override { return _availability; }
  /// A manager that answers every play at once has none awaited.
  bool IsPlayAskedBy(const IRewardedVideoAdsPlaybackManagerDelegate*) const override {
    return false;
  }

 protected:
  Multicast<void()> _willPlay;
  Multicast<void(bool)> _didPlay;
  Multicast<void(bool)> _availability;
};

class NullRewardedVideoAdsPlaybackManager final : public RewardedVideoAdsPlaybackManagerBase {
 public:
  bool SdkFailed() const override { return _sdkFailed; }
  void SetSdkFailed(bool failed) { _sdkFailed = failed; }
  void StartAutoRequest(float) override {}
  bool IsVideoAvailableForPlacement(RewardedVideoAdsPlacement) override { return false; }
  void PlayVideo(RewardedVideoAdsPlacement) override {}
  void PlayVideoWithDelegate(RewardedVideoAdsPlacement,
                             const Ref<IRewardedVideoAdsPlaybackManagerDelegate>&) override {}
  void Dispose() override {}

 private:
  bool _sdkFailed = false;
};

/// Plays at once, without an ad service: a video succeeds exactly when its placement is available.
class EditorRewardedAdsPlaybackManager final : public RewardedVideoAdsPlaybackManagerBase {
 public:
  bool SdkFailed() const override { return false; }
  void StartAutoRequest(float) override {}
  bool IsVideoAvailableForPlacement(RewardedVideoAdsPlacement placement) override;
  void PlayVideo(RewardedVideoAdsPlacement placement) override;
  void PlayVideoWithDelegate(
      RewardedVideoAdsPlacement placement,
      const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate) override;
  void Dispose() override {}

 private:
  Ref<IRewardedVideoAdsPlaybackManagerDelegate> _delegate;
};

/// The manager that the game installs.
class MediationRewardedVideoAdsPlaybackManager final : public RewardedVideoAdsPlaybackManagerBase {
 public:
  /// Hears the ad service's videos from here on, until its `Dispose`.
  explicit MediationRewardedVideoAdsPlaybackManager(Ref<IRewardedVideoAdsConfig> config);
  /// One let go without its `Dispose` takes its spinner down and tells nobody.
  ~MediationRewardedVideoAdsPlaybackManager() override;

  bool SdkFailed() const override { return _sdkFailed; }
  /// The ad service loads its videos by itself.
  void StartAutoRequest(float) override {}
  bool IsVideoAvailableForPlacement(RewardedVideoAdsPlacement placement) override;
  void PlayVideo(RewardedVideoAdsPlacement placement) override;
  void PlayVideoWithDelegate(
      RewardedVideoAdsPlacement placement,
      const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate) override;
  void Dispose() override;
  bool IsPlayAskedBy(const IRewardedVideoAdsPlaybackManagerDelegate* delegate) const override;

  bool IsPlaying() const { return _playing; }
  bool IsPlayPending() const { return _playPending; }
  bool IsRequestPending() const { return _requestPending; }

 private:
  void Subscribe();
  void Play(RewardedVideoAdsPlacement placement,
            const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate);
  void StartPlay();
  void StopPlay();
  void HandleAvailabilityChanged(bool available);
  void HandleOpened();
  void HandleShowFailed(int code);
  void HandleClosed();
  void HandleRewarded(std::string placementName);
  void StartTimer(float seconds, void (MediationRewardedVideoAdsPlaybackManager::*action)());
  void StopTimer();
  void HandleRequestTimeout();
  void HandlePlayTimeout();
  void HandleAbortTimeout();
  void NotifyDidPlayVideo(RewardedVideoAdsPlacement placement, bool result,
                          const std::string& reason);
  /// Tells only this delegate, who asked while another play ran.
  void Refuse(RewardedVideoAdsPlacement placement,
              const Ref<IRewardedVideoAdsPlaybackManagerDelegate>& delegate,
              const std::string& reason);

  Ref<IRewardedVideoAdsConfig> _config;
  float _requestTimeout = 5;
  float _playTimeout = 10;
  float _abortDelay = 0;
  Ref<IRewardedVideoAdsPlaybackManagerDelegate> _delegate;
  Ref<Core::CoroutineHelper> _timer;
  RewardedVideoAdsPlacement _placement = RewardedVideoAdsPlacement::RewardedVideoAdsPlacementNone;
  bool _requestPending = false;
  bool _playPending = false;
  bool _playing = false;
  bool _videoEnded = false;
  bool _videoRewarded = false;
  bool _sdkFailed = false;
  Subscriptions _networkEvents;
  UI::ProcessingSpinner _spinner;
};

/// Mutes the music while an ad is on screen.
class RewardedVideoAdsBGMMuter final : public Core::IDisposable {
 public:
  RewardedVideoAdsBGMMuter(Ref<IRewardedVideoAdsPlaybackManager> playback,
                           Ref<IInterstitialAdsManager> interstitials);
  void Dispose() override;

 private:
  void Mute();
  void Restore(bool);

  Ref<IRewardedVideoAdsPlaybackManager> _playback;
  Ref<IInterstitialAdsManager> _interstitials;
  Subscriptions _subscriptions;
};

/// Holds the installed playback manager, and the null one that stands in while none is.
class RewardedVideoAdsPlaybackManagerFactory {
 public:
  static Ref<IRewardedVideoAdsPlaybackManager> GetRewardedVideoAdsPlaybackManager();
  /// Disposes of the one it replaces.
  static void SetRewardedVideoAdsPlaybackManager(Ref<IRewardedVideoAdsPlaybackManager> manager);
  static Ref<IRewardedVideoAdsPlaybackManager> GetDefaultRewardedVideoAdsPlaybackManager();

 private:
  static inline Static<Ref<IRewardedVideoAdsPlaybackManager>> _installed;
  static inline Static<Ref<IRewardedVideoAdsPlaybackManager>> _default;
};

}  // namespace Tarnix::RewardedVideoAds
