#pragma once

#include <string>

#include "client/config/app_config.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"

namespace Tarnix::Core::Initialization {

/// The buttons of the debug screen that switches servers. Choosing one quits the game.
class EnvironmentSelector final : public Behaviour {
 public:
  static void Describe(Fields<EnvironmentSelector>& fields);

  void ChangeEnvironment(BuildEnvironment buildEnvironment);
  void OnClickBack() { Destroy(Owner()); }
  void LoadStartupScene();

  void OnStart() override;

 private:
  template <BuildEnvironment kEnvironment>
  void OnClick() {
    ChangeEnvironment(kEnvironment);
  }

  std::string _startupSceneName;
  Ref<TextBlock> _currentEnvLabel;
  /// Two fingers on Start in one frame boot the game once.
  Time::OncePerFrame _starts;
};

}  // namespace Tarnix::Core::Initialization
