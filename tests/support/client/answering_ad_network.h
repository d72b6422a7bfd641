#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/object.h"
#include "platform/ads/ad_network.h"

namespace Tarnix::Testing {

/// An ad service that answers a show, and a load, within the call that asks for it, before the
/// call returns, as a service may. What it is told and asked otherwise goes to the one it wraps.
class AnsweringAdNetwork final : public Core::IAdNetwork {
 public:
  explicit AnsweringAdNetwork(Ref<Core::IAdNetwork> inner) : _inner(std::move(inner)) {}

  /// Every show is turned down with this code.
  static constexpr int kShowFailedCode = 7;

  void SetUserId(const std::string& id) override { _inner->SetUserId(id); }
  void SetDynamicUserId(const std::string& id) override { _inner->SetDynamicUserId(id); }
  void SetMetaData(const std::string& key, const std::string& value) override {
    _inner->SetMetaData(key, value);
  }
  void SetSegment(const Core::AdUserSegment& segment) override { _inner->SetSegment(segment); }
  void SetRewardedVideoServerParameters(const Core::AdParameters& parameters) override {
    _inner->SetRewardedVideoServerParameters(parameters);
  }
  void ClearRewardedVideoServerParameters() override {
    _inner->ClearRewardedVideoServerParameters();
  }
  void SetOfferwallCustomParameters(const Core::AdParameters& parameters) override {
    _inner->SetOfferwallCustomParameters(parameters);
  }
  void OnApplicationPause(bool paused) override { _inner->OnApplicationPause(paused); }
  void Init(const std::string& key, const std::vector<Core::AdUnit>& units) override {
    _inner->Init(key, units);
  }
  void ValidateIntegration() override { _inner->ValidateIntegration(); }

  bool IsRewardedVideoAvailable() override { return true; }
  void ShowRewardedVideo(const std::string&) override {
    RewardedVideoAdShowFailed(kShowFailedCode);
  }
  std::optional<std::string> GetPlacementInfo(const std::string& name) override {
    return _inner->GetPlacementInfo(name);
  }
  bool IsRewardedVideoPlacementCapped(const std::string& name) override {
    return _inner->IsRewardedVideoPlacementCapped(name);
  }

  /// An interstitial is ready once it has been loaded, which is at once.
  void LoadInterstitial() override {
    _interstitialReady = true;
    InterstitialReady();
  }
  bool IsInterstitialReady() override { return _interstitialReady; }
  void ShowInterstitial(const std::string&) override {
    _interstitialReady = false;
    InterstitialShowFailed(kShowFailedCode);
  }
  bool IsInterstitialPlacementCapped(const std::string& name) override {
    return _inner->IsInterstitialPlacementCapped(name);
  }

 private:
  Ref<Core::IAdNetwork> _inner;
  bool _interstitialReady = false;
};

}  // namespace Tarnix::Testing
