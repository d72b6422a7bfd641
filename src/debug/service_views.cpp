#include "debug/service_views.h"

#include "base/format.h"
#include "client/config/app_config.h"
#include "client/models/user_info.h"
#include "core/types/type_table.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "features/social/pictures/profile_pictures.h"
#include "platform/device/device_bridge.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Core {

namespace {

struct InGameDebugCsToolsView final : InGameDebugMenuItem {
  static constexpr char kName[] = "CS Tools";
  static constexpr char kPrefabName[] = "DebugCsToolsView";
  std::string Name() const override { return kName; }
  std::string PrefabName() const override { return kPrefabName; }
};
const TypeRegistration<InGameDebugCsToolsView, InGameDebugMenuItem> kCsToolsItem;

using Initialization::AppConfig;
using Initialization::BuildEnvironment;

}  // namespace

void DebugCsToolsView::Describe(Fields<DebugCsToolsView>& fields) {
  fields.Required("userIdText", &DebugCsToolsView::_userIdText);
  fields.Required("environmentText", &DebugCsToolsView::_environmentText);
  fields.Required("gameServerNameText", &DebugCsToolsView::_gameServerNameText);
  fields.Method("OnCsToolButtonPressed", &DebugCsToolsView::OnCsToolButtonPressed);
}
REGISTER_TYPE(DebugCsToolsView);

std::string DebugCsToolsView::CsToolUrl(const std::string& protocol, const std::string& host,
                                        const std::string& userId) {
  const std::string path =
      Format(kCsToolPath, Social::ProfilePictureLinks::EscapeForAddress(userId));
  return Format("{0}://{1}{2}", protocol, host, path);
}

void DebugCsToolsView::OnWake() {
  const Ref<AppConfig> config = AppConfig::Instance();
  _userIdText->SetText(std::to_string(UserInfo::Instance()->Id()));
  _environmentText->SetText(Initialization::BuildEnvironmentUtils::NameOf(config->Environment()));
  _gameServerNameText->SetText(config->GameServerName());
}

void DebugCsToolsView::OnCsToolButtonPressed() {
  const Ref<AppConfig> config = AppConfig::Instance();
  const std::string host = config->Environment() == BuildEnvironment::PROD
                               ? Format(kProdCsHostFormat, config->GameServerName())
                               : config->Host();
  OpenExternalUrl(CsToolUrl(config->Protocol(), host, std::to_string(UserInfo::Instance()->Id())));
}

}  // namespace Tarnix::Core
