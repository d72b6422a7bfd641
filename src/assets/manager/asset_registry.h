#pragma once

#include <optional>
#include <string>

#include "base/static.h"
#include "client/context/game_context_data.h"
#include "protocol/messages/core/asset_info.gen.h"

namespace Tarnix::Core {

/// Sets the frame rate, and with it the fixed step and vertical sync, from the server's constants.
class AssetRegistry final : public Object {
 public:
  static Ref<AssetRegistry> Instance();

  void Initialize() { InitializeWithTargetFrameRate(0); }
  void InitializeWithTargetFrameRate(int targetFrameRate);
  /// A rate above 0 wins over the server's.
  void SetTargetFrameRate(int targetFrameRate);

  /// The name that the server gives the asset for this device's tier; none when it gives none.
  std::optional<std::string> GetAssetName(const std::string& assetName) const;

 private:
  void HandleGameContextUpdated(const GameContextData& updated);
  void RefreshQualityLevel();
  /// A rate of 0 changes nothing.
  static void SetFrameRateAndTimestep(int framesPerSecond);
  /// Waiting for the display's refresh only pays at the full rate.
  static void SetVSyncCountIfNecessary();

  AssetQuality _currentDeviceTier = AssetQuality::High;
  int _targetFrameRateFromServer = 0;
  int _targetFrameRateFromClient = 0;
  /// Whether the engine runs at the server's rate, and not at one that the client has given up.
  bool _serverRateApplied = true;

  /// Made on first use.
  static inline Static<Ref<AssetRegistry>> _instance;
};

}  // namespace Tarnix::Core
