#pragma once

#include "client/init/initializable.h"
#include "engine/scene/component.h"

namespace Tarnix::Core::Initialization {

/// Adds the fonts that the server lists to those that every text falls back on. It runs once, and
/// needs the shared constants by then. A font that fails to load is skipped.
class FontAssetLoader final : public Behaviour, public IInitializable {
 public:
  std::string InitializeErrorMessage() const override { return {}; }
  bool InitializedFailed() const override { return false; }
  /// At once, unless the server wants start-up to wait for the fonts.
  bool IsInitialized() const override;
  void Initialize() override;
  void InitializeBeforeLogin() override { Initialize(); }

 private:
  Routine LoadFont(std::string assetKey);

  bool _initialized = false;
  // The fonts whose loads have started, and those whose loads have ended, well or not.
  int _loadingFontAssets = 0;
  int _loadedFontAssets = 0;
};

}  // namespace Tarnix::Core::Initialization
