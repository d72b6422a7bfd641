#pragma once

#include <cstdint>

#include "base/multicast.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "core/routines/coroutine_helper.h"
#include "ui/dialogs/processing_dialog.h"

// Full-screen ads that the game shows by itself at one point of a round, paced by the server.
namespace Tarnix::RewardedVideoAds {

enum class InterstitialAdsPlacement : int {
  Generic = 0,
  LevelStart = 1,
  LevelCompleteBeforeEndDialog = 2,
  LevelCompleteAfterEndDialog = 3,
};

class IInterstitialAdsManagerDelegate : public virtual Object {
 public:
  /// Once for each request to show, whether or not an ad was shown.
  virtual void DidShowInterstitial(bool shown) = 0;
};

class IInterstitialAdsManager : public virtual Core::IDisposable {
 public:
  virtual Multicast<void()>& WillShowInterstitial() = 0;
  virtual Multicast<void(bool)>& DidShowInterstitial() = 0;
  virtual bool SdkFailed() const = 0;
  virtual bool IsUserEligibleForInterstitialAds() const = 0;
  virtual bool IsInterstitialAdsAvailableForPlacement(InterstitialAdsPlacement placement) = 0;
  virtual bool HasPassedTimePeriod() const = 0;
  /// Whether a load began or one is ready already.
  virtual bool RequestInterstitialAd() = 0;
  virtual void ShowInterstitialAd(InterstitialAdsPlacement placement) = 0;
  virtual void ShowInterstitialAdWithDelegate(const Ref<IInterstitialAdsManagerDelegate>& delegate,
                                              InterstitialAdsPlacement placement) = 0;
};

/// The server's pacing of interstitials, and its bookkeeping in the player's record, the device
/// and change events.
namespace InterstitialAdsConfig {
bool Enabled();
int MinLevel();
bool NonPayerOnly();
/// The one placement at which the server lets interstitials show.
InterstitialAdsPlacement GetInterstitialAdsPlacement();
int TimePeriod();
int DayCap();
/// The next time itself while it is negative (switched off); else the wait, never below 0.
int64_t TimeRemaining();

inline constexpr char kPendingKey[] = "interstitialAdsPending";
inline constexpr char kPendingPlacementKey[] = "interstitialAdsPendingPlacement";
inline constexpr char kLegacyLastSeenKey[] = "lastTimeSeenInterstitialAds";

/// Once, when the game takes over after login.
void PostLoginSetup();
void LoadLegacyLastSeenTimestamp();
void UpdateInterstitialLastSeenTimestamp(int64_t seenTime);
void ResetInterstitialAdsSeenTimestamp();
void OnInterstitialFlowStartForPlacement(InterstitialAdsPlacement placement);
void OnInterstitialFlowEnd();
void SuppressInterstitialAds();
}  // namespace InterstitialAdsConfig

/// The two events, which every interstitial manager raises alike.
class InterstitialAdsManagerBase : public IInterstitialAdsManager {
 public:
  Multicast<void()>& WillShowInterstitial() override { return _willShow; }
  Multicast<void(bool)>& DidShowInterstitial() override { return _didShow; }

 protected:
  Multicast<void()> _willShow;
  Multicast<void(bool)> _didShow;
};

class NullInterstitialAdsManager final : public InterstitialAdsManagerBase {
 public:
  bool SdkFailed() const override { return _sdkFailed; }
  void SetSdkFailed(bool failed) { _sdkFailed = failed; }
  bool IsUserEligibleForInterstitialAds() const override { return false; }
  bool IsInterstitialAdsAvailableForPlacement(InterstitialAdsPlacement) override { return false; }
  bool HasPassedTimePeriod() const override { return false; }
  bool RequestInterstitialAd() override { return false; }
  void ShowInterstitialAd(InterstitialAdsPlacement) override {}
  void ShowInterstitialAdWithDelegate(const Ref<IInterstitialAdsManagerDelegate>&,
                                      InterstitialAdsPlacement) override {}
  void Dispose() override {}

 private:
  bool _sdkFailed = false;
};

/// Interstitials without an ad service, for working on the game's flow: a message dialog stands for
/// the ad, under the server's pacing. The game's start-up doesn't install it.
class EditorInterstitialAdsManager final : public InterstitialAdsManagerBase {
 public:
  static constexpr char kDebugHeader[] = "Interstitial Debug";
  static constexpr char kDebugMessage[] = "Interstitial Shown";

  bool SdkFailed() const override { return false; }
  bool IsUserEligibleForInterstitialAds() const override;
  bool IsInterstitialAdsAvailableForPlacement(InterstitialAdsPlacement placement) override;
  bool HasPassedTimePeriod() const override;
  bool RequestInterstitialAd() override;
  void ShowInterstitialAd(InterstitialAdsPlacement placement) override;
  void ShowInterstitialAdWithDelegate(const Ref<IInterstitialAdsManagerDelegate>& delegate,
                                      InterstitialAdsPlacement placement) override;
  void Dispose() override {}

 private:
  void Report(bool shown);

  Ref<IInterstitialAdsManagerDelegate> _delegate;
  bool _showing = false;  // the message stands for an ad until it is answered
};

/// Interstitials through the ad service.
class MediationInterstitialAdsManager final : public InterstitialAdsManagerBase {
 public:
  static constexpr char kInterstitialTrackingStartKey[] = "interstitialPlayStart";
  static constexpr char kInterstitialTrackingEndReasonKey[] = "interstitialPlayEndReason";

  /// Hears the ad service's interstitials from here on, until its `Dispose`.
  MediationInterstitialAdsManager();
  /// One let go without its `Dispose` takes its spinner down and tells nobody.
  ~MediationInterstitialAdsManager() override;

  bool SdkFailed() const override { return _sdkFailed; }
  void SetSdkFailed(bool failed) { _sdkFailed = failed; }
  bool IsUserEligibleForInterstitialAds() const override;
  bool IsInterstitialAdsAvailableForPlacement(InterstitialAdsPlacement placement) override;
  bool HasPassedTimePeriod() const override;
  bool RequestInterstitialAd() override;
  void ShowInterstitialAd(InterstitialAdsPlacement placement) override;
  void ShowInterstitialAdWithDelegate(const Ref<IInterstitialAdsManagerDelegate>& delegate,
                                      InterstitialAdsPlacement placement) override;
  void Dispose() override;

  bool IsRequestPending() const { return _requestPending; }
  bool IsShowPending() const { return _showPending; }
  bool IsShowing() const { return _showing; }

 private:
  void Subscribe();
  bool IsAvailableNow() const;
  void Show(InterstitialAdsPlacement placement,
            const Ref<IInterstitialAdsManagerDelegate>& delegate);
  void StartShow();
  void EndShow();
  void HandleLoadAnswered();
  void HandleLoadFailed(int code);
  void HandleOpened();
  void HandleClicked();
  void HandleClosed();
  void HandleShowFailed(int code);
  void StartTimer(float seconds, void (MediationInterstitialAdsManager::*action)());
  void StopTimer();
  void HandleRequestTimeout();
  void HandleShowTimeout();
  /// Winds a flow down that the ad service left hanging, so that no spinner stays and no ad
  /// opens after the room has moved on.
  void WindDown();
  void NotifyDidShowInterstitial(bool result, const std::string& reason);
  /// Tells only this delegate, who asked while another show ran.
  void Refuse(const Ref<IInterstitialAdsManagerDelegate>& delegate, const std::string& reason);
  void SendTracking(const std::string& key, const std::string& message = {});

  float _requestTimeout = 5;
  float _showTimeout = 5;
  int _requestCooldown = 300;
  Ref<IInterstitialAdsManagerDelegate> _delegate;
  Ref<Core::CoroutineHelper> _timer;
  bool _clicked = false;
  bool _requestPending = false;
  bool _showPending = false;
  bool _showing = false;
  int64_t _lastRequestTime = 0;
  bool _sdkFailed = false;
  // Its own, after the fields of its design.
  bool _showAsked = false;  // the ad service was asked to show and hasn't opened it
  Subscriptions _networkEvents;
  UI::ProcessingSpinner _spinner;
};

class InterstitialAdsManagerFactory final {
 public:
  InterstitialAdsManagerFactory() = delete;
  static Ref<IInterstitialAdsManager> GetInterstitialAdsManager();
  /// Doesn't dispose of the one before.
  static void SetInterstitialAdsManager(Ref<IInterstitialAdsManager> manager);
  static Ref<IInterstitialAdsManager> GetDefaultInterstitialAdsManager();

 private:
  /// The installed manager.
  static inline Static<Ref<IInterstitialAdsManager>> _interstitialAdsManager;
  /// The null manager, made on first need.
  static inline Static<Ref<IInterstitialAdsManager>> _defaultInterstitialAdsManager;
};

}  // namespace Tarnix::RewardedVideoAds
