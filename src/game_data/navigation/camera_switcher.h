#pragma once

#include <string_view>
#include <vector>

#include "base/static.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

inline constexpr char kLobbyGameCamera[] = "LobbyGameCamera";
inline constexpr char kBingoGameCamera[] = "BingoGameCamera";

class ICameraSwitcher : public virtual Object {
 public:
  /// An unknown name changes nothing.
  virtual void SwitchToCameraWithName(std::string_view gameObjectName) = 0;
};

class NullCameraSwitcher final : public ICameraSwitcher {
 public:
  void SwitchToCameraWithName(std::string_view) override {}
};

/// Keeps one of the screens' cameras on at a time. It registers itself.
class CameraSwitcher final : public Component, public ICameraSwitcher {
 public:
  static void Describe(Fields<CameraSwitcher>& fields);

  void SwitchToCameraWithName(std::string_view gameObjectName) override;

  void OnWake() override;

 private:
  Ref<Camera> _defaultFallbackCamera;
  std::vector<Ref<Camera>> _cameraList;
  Ref<Camera> _currentActiveCamera;
  /// The one that a switch is turning on.
  Ref<Camera> _newActiveCamera;
};

class CameraSwitcherLocator {
 public:
  static void SetCameraSwitcher(Ref<ICameraSwitcher> switcher);
  /// Never empty: without one registered, one that does nothing, which is not kept, so that one
  /// registered later is found.
  static Ref<ICameraSwitcher> GetCameraSwitcher();

 private:
  static inline Static<Ref<ICameraSwitcher>> _switcher;
};

}  // namespace Tarnix::Game
