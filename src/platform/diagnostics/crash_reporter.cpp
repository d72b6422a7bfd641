#include "platform/diagnostics/crash_reporter.h"

#include "base/format.h"
#include "client/config/app_config.h"
#include "client/context/game_context_controller.h"
#include "client/models/user_info.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core {

using Initialization::AppConfig;
using Initialization::BuildEnvironment;

Ref<CrashReporterController> CrashReporterController::Instance() {
  static Static<Ref<CrashReporterController>> instance;
  if (!*instance) *instance = New<CrashReporterController>();
  return *instance;
}

CrashReporterController::CrashReporterController() {
  using Self = CrashReporterController;
  GameContextController::OnGameContextUpdated() += BindWeak(this, &Self::HandleGameContextUpdated);
  UserInfo::OnUserInfoChanged() += BindWeak(this, [this](UserInfo::UserInfoKeyType key) {
    if (key == UserInfo::UserInfoKeyType::Level)
      _delegate->SetUserLevel(UserInfo::Instance()->Level());
  });
  ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &Self::HandleApplicationPause));
  ApplicationLifecycleUtils::RegisterForApplicationQuit(
      BindWeak(this, &Self::HandleApplicationQuit));
}

void CrashReporterController::SendTestMessage() {
  _delegate->SendTestMessage(
      Format("{0} - {1}", DeviceUtils::Instance()->OSName(), AppConfig::Instance()->Version()));
}

void CrashReporterController::HandleGameContextUpdated(const GameContextData& gameContextData) {
  if (!gameContextData.Contains(UserInfo::kGameContextKey) || !UserInfo::IsAvailable()) return;

  const Ref<UserInfo> user = UserInfo::Instance();
  std::string identifier = ToText(user->Id());
  if (AppConfig::Instance()->Environment() != BuildEnvironment::PROD) {
    identifier =
        Format("{0}-{1}", Initialization::BuildEnvironmentUtils::GetCurrentEnvironmentString(),
               identifier);
  }
  _delegate->SetUserIdentifier(identifier);
  _delegate->SetUserLevel(user->Level());
}

void CrashReporterController::HandleApplicationPause(bool paused) {
  LeaveBreadcrumb(paused ? "OnApplicationPause" : "OnApplicationResume");
}

void CrashReporterController::HandleApplicationQuit() {
  _delegate->HandleApplicationQuit();
  LeaveBreadcrumb("OnApplicationQuit");
}

}  // namespace Tarnix::Core
