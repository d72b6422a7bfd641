#pragma once

#include <functional>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "platform/ads/ad_network.h"

namespace Tarnix::Core {

/// How the house ads answer; tests pick the case they need.
enum class HouseAdFill {
  Fill,         ///< loads, shows, pays and closes when the player closes it
  NoFill,       ///< never has an ad to show
  FailOnShow,   ///< loads, then fails when asked to show
  CloseEarly,   ///< shows, and is closed before it pays
  NeverAnswer,  ///< says nothing at all, ever
};

class HouseAdView;

/// The ad service of a device without one: full-screen ads for Glimmerhall itself, which load
/// after a short delay and show a countdown. A rewarded video can be closed only once its reward
/// is earned.
class HouseAdNetwork final : public IAdNetwork {
 public:
  static constexpr char kTemplate[] = "house_ad";
  static constexpr int kShowFailedCode = 509;
  static constexpr int kNoFillCode = 509;

  /// The one in the locator, if it is this kind.
  static Ref<HouseAdNetwork> Current();

  void SetFill(HouseAdFill fill);
  HouseAdFill Fill() const { return _fill; }
  /// Seconds from a load to its answer.
  void SetLoadDelay(float seconds) { _loadDelay = seconds; }
  /// How long an ad runs before it pays, or may be skipped.
  void SetAdSeconds(float seconds) { _adSeconds = seconds; }
  float AdSeconds() const { return _adSeconds; }

  bool IsInitialized() const { return _initialized; }
  const std::string& AppKey() const { return _appKey; }
  const std::string& UserId() const { return _userId; }
  const std::string& DynamicUserId() const { return _dynamicUserId; }
  const AdParameters& MetaData() const { return _metaData; }
  const AdUserSegment& Segment() const { return _segment; }
  const AdParameters& RewardedVideoServerParameters() const { return _serverParameters; }
  bool IsPaused() const { return _paused; }
  int InitCount() const { return _initCount; }
  /// The ad on screen, if one is.
  Ref<HouseAdView> Showing() const { return _showing; }

  void SetUserId(const std::string& userId) override { _userId = userId; }
  void SetDynamicUserId(const std::string& userId) override { _dynamicUserId = userId; }
  void SetMetaData(const std::string& key, const std::string& value) override {
    _metaData[key] = value;
  }
  void SetSegment(const AdUserSegment& segment) override { _segment = segment; }
  void SetRewardedVideoServerParameters(const AdParameters& parameters) override {
    _serverParameters = parameters;
  }
  void ClearRewardedVideoServerParameters() override { _serverParameters = {}; }
  void SetOfferwallCustomParameters(const AdParameters& parameters) override {
    _offerwallParameters = parameters;
  }
  void OnApplicationPause(bool paused) override { _paused = paused; }
  void Init(const std::string& appKey, const std::vector<AdUnit>& units) override;
  void ValidateIntegration() override;

  bool IsRewardedVideoAvailable() override { return _videoReady; }
  void ShowRewardedVideo(const std::string& placementName) override;
  /// Every named placement is one of ours.
  std::optional<std::string> GetPlacementInfo(const std::string& placementName) override;
  bool IsRewardedVideoPlacementCapped(const std::string&) override { return false; }

  void LoadInterstitial() override;
  bool IsInterstitialReady() override { return _interstitialReady; }
  void ShowInterstitial(const std::string& placementName) override;
  bool IsInterstitialPlacementCapped(const std::string&) override { return false; }

  /// Runs the reports that are due. Every frame.
  void Poll();

  // From the ad on screen.
  void HandleEarned(const HouseAdView& view);
  void HandleClicked(const HouseAdView& view);
  void HandleClosed(const HouseAdView& view);

 private:
  struct Report {
    double due = 0;
    std::function<void()> run;
  };

  void Later(float seconds, std::function<void()> run);
  void LoadVideo();
  void Open(bool rewarded, const std::string& placementName);

  HouseAdFill _fill = HouseAdFill::Fill;
  float _loadDelay = 1.5f;
  float _adSeconds = 5;
  bool _initialized = false;
  int _initCount = 0;
  bool _videoUnit = false;
  bool _interstitialUnit = false;
  bool _videoLoading = false;
  bool _videoReady = false;
  bool _interstitialLoading = false;
  bool _interstitialReady = false;
  bool _paused = false;
  std::string _appKey;
  std::string _userId;
  std::string _dynamicUserId;
  AdParameters _metaData;
  AdUserSegment _segment;
  AdParameters _serverParameters;
  AdParameters _offerwallParameters;
  std::vector<Report> _reports;
  Ref<HouseAdView> _showing;
};

/// The house ad on screen: a drifting emblem over the parlour, a countdown, and a close button
/// that a rewarded video shows only once it has paid.
class HouseAdView final : public Behaviour {
 public:
  static void Describe(Fields<HouseAdView>& fields);

  void Configure(const Ref<HouseAdNetwork>& network, bool rewarded, std::string placementName,
                 float seconds, bool closesEarly);

  bool IsRewarded() const { return _rewarded; }
  const std::string& PlacementName() const { return _placementName; }
  float SecondsLeft() const { return _secondsLeft; }
  bool CanClose() const;
  bool HasEarned() const { return _earned; }

  void OnCloseTapped();
  void OnAdTapped();
  void OnFrame() override;
  void OnDestroy() override;

 private:
  void Refresh();
  void Close();

  Ref<SdfText> _countdown;
  Ref<SceneObject> _earning;  // "watch to the end"
  Ref<SceneObject> _earnedNote;
  Ref<SceneObject> _close;
  Ref<SceneObject> _emblem;
  Ref<HouseAdNetwork> _network;
  std::string _placementName;
  bool _rewarded = false;
  bool _closesEarly = false;
  bool _earned = false;
  bool _closed = false;
  float _seconds = 5;
  float _secondsLeft = 5;
  float _age = 0;
  Vector2 _emblemHome;
};

}  // namespace Tarnix::Core
