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

  void OnClickLocal() { ChangeEnvironment(BuildEnvironment::LOCAL); }
  void OnClickDevQa() { ChangeEnvironment(BuildEnvironment::DEV_QA); }
  void OnClickWorkingQa() { ChangeEnvironment(BuildEnvironment::WORKING_QA); }
  void OnClickStableQa() { ChangeEnvironment(BuildEnvironment::STABLE_QA); }
  void OnClickStagingQa() { ChangeEnvironment(BuildEnvironment::STAGING_QA); }
  void OnClickExternalQa() { ChangeEnvironment(BuildEnvironment::EXTERNAL_QA); }
  void OnClickProd() { ChangeEnvironment(BuildEnvironment::PROD); }
  void ChangeEnvironment(BuildEnvironment buildEnvironment);
  void OnClickBack() { Destroy(Owner()); }
  void LoadStartupScene();

  void OnStart() override;

 private:
  std::string _startupSceneName;
  Ref<TextBlock> _currentEnvLabel;
  /// Two fingers on Start in one frame boot the game once.
  Time::OncePerFrame _starts;
};

}  // namespace Tarnix::Core::Initialization
