/*
 * Decides the frame rate and applies it to the engine, the fixed time step and vertical sync. Both
 * a rate set by the client and an update of the shared constants lead to RefreshQualityLevel,
 * where a client rate above 0 wins and otherwise the server's constants, or a default for the
 * device tier, decide.
 */
#include "assets/manager/asset_registry.h"

#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "engine/display/quality.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {
namespace {

constexpr int kReducedFrameRate = 30;
constexpr int kFullFrameRate = 60;

}  // namespace

Ref<AssetRegistry> AssetRegistry::Instance() {
  if (!*_instance) *_instance = New<AssetRegistry>();
  return *_instance;
}

void AssetRegistry::InitializeWithTargetFrameRate(int targetFrameRate) {
  GameContextController::OnGameContextUpdated() +=
      Bind(this, &AssetRegistry::HandleGameContextUpdated);
  SetTargetFrameRate(targetFrameRate);
}

void AssetRegistry::SetTargetFrameRate(int targetFrameRate) {
  _targetFrameRateFromClient = targetFrameRate;
  RefreshQualityLevel();
}

std::optional<std::string> AssetRegistry::GetAssetName(const std::string& assetName) const {
  const std::string* tiered = SharedConstants::Instance()->QualityTieredAssets().Find(assetName);
  return tiered ? std::optional(*tiered) : std::nullopt;
}

void AssetRegistry::HandleGameContextUpdated(const GameContextData& updated) {
  if (updated.Contains(SharedConstants::kGameContextKey)) RefreshQualityLevel();
}

void AssetRegistry::RefreshQualityLevel() {
  if (_targetFrameRateFromClient > 0) {
    // Makes the server's rate apply again once the client gives up its own, even if the server's
    // values haven't changed.
    _serverRateApplied = false;
    return SetFrameRateAndTimestep(_targetFrameRateFromClient);
  }

  int frameRate = _targetFrameRateFromServer;
  AssetQuality tier = AssetQuality::High;
  if (SharedConstants::IsAvailable()) {
    const Ref<SharedConstants> constants = SharedConstants::Instance();
    frameRate = constants->TargetFrameRate();
    tier = constants->DeviceTier();
    Quality::SetAntiAliasing(constants->AntiAliasing());
  }
  // Unchanged, it is already in force, unless the client's own rate took its place since.
  if (tier == _currentDeviceTier && frameRate == _targetFrameRateFromServer && _serverRateApplied)
    return;
  _serverRateApplied = true;

  // Keeps the rate as served, before the default replaces it, so that the next refresh compares
  // like with like.
  _targetFrameRateFromServer = frameRate;
  if (tier >= AssetQuality::None && tier <= AssetQuality::High) _currentDeviceTier = tier;
  const bool isWeak =
      _currentDeviceTier == AssetQuality::Low || _currentDeviceTier == AssetQuality::Medium;
  // A served rate of 0 becomes 30 on a Low or Medium device and 60 on others.
  if (frameRate < 1) frameRate = isWeak ? kReducedFrameRate : kFullFrameRate;
  SetFrameRateAndTimestep(frameRate);
}

void AssetRegistry::SetFrameRateAndTimestep(int framesPerSecond) {
  // Also keeps the division below from dividing by zero.
  if (framesPerSecond == 0) return;
  Engine::Current().SetTargetFrameRate(framesPerSecond);
  Time::SetFixedStep(1.0f / static_cast<float>(framesPerSecond));
  // Has to follow the engine's new rate, which it reads back: 60 turns vertical sync on, 30 turns
  // it off.
  SetVSyncCountIfNecessary();
}

void AssetRegistry::SetVSyncCountIfNecessary() {
  Quality::SetVSyncCount(Engine::Current().TargetFrameRate() >= kFullFrameRate ? 1 : 0);
}

}  // namespace Tarnix::Core
