// What the crash reporter reports of the player and the build: the player's id, named with the
// environment outside production, and level, as the game context and the player's record change,
// and the client's version for a test message.

#include "base/format.h"
#include "client/config/app_config.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "platform/diagnostics/crash_reporter.h"

namespace Tarnix::Core {
namespace {

using Initialization::AppConfig;
using Initialization::BuildEnvironment;

void ReportThePlayer(CrashReporterController& controller, const GameContextData& updated) {
  if (!updated.Contains(UserInfo::kGameContextKey) || !UserInfo::IsAvailable()) return;

  const Ref<UserInfo> user = UserInfo::Instance();
  std::string identifier = ToText(user->Id());
  if (AppConfig::Instance()->Environment() != BuildEnvironment::PROD) {
    identifier =
        Format("{0}-{1}", Initialization::BuildEnvironmentUtils::GetCurrentEnvironmentString(),
               identifier);
  }
  controller.SetUserIdentifier(identifier);
  controller.SetUserLevel(user->Level());
}

const CrashReporterController::AttachmentServed kReportsThePlayer{
    [](CrashReporterController& controller) {
      CrashReporterController* const self = &controller;
      GameContextController::OnGameContextUpdated() += BindWeak(
          self, [self](const GameContextData& updated) { ReportThePlayer(*self, updated); });
      UserInfo::OnUserInfoChanged() += BindWeak(self, [self](UserInfo::UserInfoKeyType key) {
        if (key == UserInfo::UserInfoKeyType::Level)
          self->SetUserLevel(UserInfo::Instance()->Level());
      });
      controller.SetVersionSource(Closure([] { return AppConfig::Instance()->Version(); }));
    }};

}  // namespace
}  // namespace Tarnix::Core
