#include "debug/environment_selector.h"

#include "core/scene/scene_manager_utils.h"
#include "engine/text/text_block.h"

namespace Tarnix::Core::Initialization {

REGISTER_TYPE(EnvironmentSelector);

void EnvironmentSelector::Describe(Fields<EnvironmentSelector>& fields) {
  using Self = EnvironmentSelector;
  using enum BuildEnvironment;
  fields.Optional("startupSceneName", &Self::_startupSceneName);
  fields.Required("currentEnvLabel", &Self::_currentEnvLabel);
  fields.Method("OnClickLocal", &Self::OnClick<LOCAL>);
  fields.Method("OnClickDevQa", &Self::OnClick<DEV_QA>);
  fields.Method("OnClickWorkingQa", &Self::OnClick<WORKING_QA>);
  fields.Method("OnClickStableQa", &Self::OnClick<STABLE_QA>);
  fields.Method("OnClickStagingQa", &Self::OnClick<STAGING_QA>);
  fields.Method("OnClickExternalQa", &Self::OnClick<EXTERNAL_QA>);
  fields.Method("OnClickProd", &Self::OnClick<PROD>);
  fields.Method("OnClickBack", &Self::OnClickBack);
  fields.Method("LoadStartupScene", &Self::LoadStartupScene);
}

void EnvironmentSelector::OnStart() {
  _currentEnvLabel->SetText(BuildEnvironmentUtils::GetCurrentEnvironmentString());
}

void EnvironmentSelector::ChangeEnvironment(BuildEnvironment buildEnvironment) {
  AppConfig::Instance()->SetEnvironment(buildEnvironment);
}

void EnvironmentSelector::LoadStartupScene() {
  if (!_starts.First()) return;
  SceneManagerUtils::LoadScene(_startupSceneName);
}

}  // namespace Tarnix::Core::Initialization
