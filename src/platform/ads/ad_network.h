#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "base/static.h"

namespace Tarnix::Core {

enum class AdUnit { RewardedVideo, Interstitial };

/// What the ad service may know of the player, to choose its ads.
struct AdUserSegment {
  int level = 0;
  int paying = 0;  // 1 or 0
  int64_t userCreationDate = 0;
  double iapTotal = 0;
  OrderedMap<std::string, std::string> customs;
};

using AdParameters = OrderedMap<std::string, std::string>;

/// The ad service that plays rewarded videos and interstitials. Every report comes on the main
/// thread, and never inside the call that caused it, so a caller may change its own state after
/// asking.
class IAdNetwork : public virtual Object {
 public:
  /// The empty text clears them.
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void SetDynamicUserId(const std::string& userId) = 0;
  virtual void SetMetaData(const std::string& key, const std::string& value) = 0;
  virtual void SetSegment(const AdUserSegment& segment) = 0;
  virtual void SetRewardedVideoServerParameters(const AdParameters& parameters) = 0;
  virtual void ClearRewardedVideoServerParameters() = 0;
  virtual void SetOfferwallCustomParameters(const AdParameters& parameters) = 0;
  /// To be told of every pause and resume of the application.
  virtual void OnApplicationPause(bool paused) = 0;
  /// Once for the whole run.
  virtual void Init(const std::string& appKey, const std::vector<AdUnit>& units) = 0;
  /// Checks how the service was set up (started, with a key, with which kinds of ad) and logs what
  /// it found, one line for each thing checked.
  virtual void ValidateIntegration() = 0;

  virtual bool IsRewardedVideoAvailable() = 0;
  virtual void ShowRewardedVideo(const std::string& placementName) = 0;
  /// The name of the placement that the service knows by that name, if it knows one.
  virtual std::optional<std::string> GetPlacementInfo(const std::string& placementName) = 0;
  virtual bool IsRewardedVideoPlacementCapped(const std::string& placementName) = 0;

  virtual void LoadInterstitial() = 0;
  virtual bool IsInterstitialReady() = 0;
  virtual void ShowInterstitial(const std::string& placementName) = 0;
  virtual bool IsInterstitialPlacementCapped(const std::string& placementName) = 0;

  Multicast<void(bool)> RewardedVideoAvailabilityChanged;
  Multicast<void()> RewardedVideoAdOpened;
  Multicast<void(int)> RewardedVideoAdShowFailed;  // with the service's error code
  Multicast<void()> RewardedVideoAdClosed;
  Multicast<void(std::string)> RewardedVideoAdRewarded;  // with the placement's name

  Multicast<void()> InterstitialReady;
  Multicast<void(int)> InterstitialLoadFailed;
  Multicast<void()> InterstitialOpened;
  Multicast<void()> InterstitialClicked;
  Multicast<void(int)> InterstitialShowFailed;
  Multicast<void()> InterstitialClosed;
};

class AdNetworkLocator final {
 public:
  AdNetworkLocator() = delete;
  /// Our own house ads, unless another was set.
  static IAdNetwork& Get();
  static void Set(Ref<IAdNetwork> network);

 private:
  friend class HouseAdNetwork;
  static inline Static<Ref<IAdNetwork>> _network;
};
}  // namespace Tarnix::Core
