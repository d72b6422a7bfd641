/*
 * Connects the buttons of an environment picker to the app's configuration. The label shows the
 * current environment when the component starts, a button's choice goes to `AppConfig`, and a
 * separate method loads the startup scene.
 */
#include "debug/environment_selector.h"

#include "core/scene/scene_manager_utils.h"
#include "engine/text/text_block.h"

namespace Tarnix::Core::Initialization {

REGISTER_TYPE(EnvironmentSelector);

void EnvironmentSelector::Describe(Fields<EnvironmentSelector>& fields) {
  using Self = EnvironmentSelector;
  fields.Optional("startupSceneName", &Self::_startupSceneName);
  fields.Required("currentEnvLabel", &Self::_currentEnvLabel);
  fields.Method("OnClickLocal", &Self::OnClickLocal);
  fields.Method("OnClickDevQa", &Self::OnClickDevQa);
  fields.Method("OnClickWorkingQa", &Self::OnClickWorkingQa);
  fields.Method("OnClickStableQa", &Self::OnClickStableQa);
  fields.Method("OnClickStagingQa", &Self::OnClickStagingQa);
  fields.Method("OnClickExternalQa", &Self::OnClickExternalQa);
  fields.Method("OnClickProd", &Self::OnClickProd);
  fields.Method("OnClickBack", &Self::OnClickBack);
  fields.Method("LoadStartupScene", &Self::LoadStartupScene);
}

void EnvironmentSelector::OnStart() {
  // Read once: `ChangeEnvironment` doesn't touch the label, so it keeps showing the environment
  // found at the start.
  _currentEnvLabel->SetText(BuildEnvironmentUtils::GetCurrentEnvironmentString());
}

void EnvironmentSelector::ChangeEnvironment(BuildEnvironment buildEnvironment) {
  AppConfig::Instance()->SetEnvironment(buildEnvironment);
}

void EnvironmentSelector::LoadStartupScene() {
  // Must come before the load: a second call in the same frame ends here, so the scene isn't
  // loaded twice.
  if (!_starts.First()) return;
  SceneManagerUtils::LoadScene(_startupSceneName);
}

}  // namespace Tarnix::Core::Initialization
