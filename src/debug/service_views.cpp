/*
 * Runs three service pages of the debug menu: one shows the user and the server and opens the
 * support tool in a browser, one changes the app's environment, and one prints and restarts the
 * dialog queue. The views keep no copies of what they show; they read the app config, the user
 * info or the presentation manager when they wake, are shown or have a button pressed. The
 * environment page depends on its dropdown having the same order as `kAllBuildEnvironments`, as
 * only an index passes between them.
 */
#include "debug/service_views.h"

#include "base/format.h"
#include "client/config/app_config.h"
#include "client/context/user_info.h"
#include "core/types/type_table.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/text_graphic.h"
#include "features/social/pictures/profile_pictures.h"
#include "platform/device/device_bridge.h"
#include "ui/presentation/view_presentation_manager.h"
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

struct InGameDebugEnvironmentSwitcherMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Switch Environments"; }
  std::string PrefabName() const override { return "DebugEnvironmentSwitcher"; }
};
const TypeRegistration<InGameDebugEnvironmentSwitcherMenuItem, InGameDebugMenuItem> kSwitcherItem;

struct InGameDebugViewPresentationMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "View Presentation"; }
  std::string PrefabName() const override { return "DebugViewPresentationView"; }
};
const TypeRegistration<InGameDebugViewPresentationMenuItem, InGameDebugMenuItem> kPresentationItem;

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

// Takes its parts as arguments and reads no config, so the result depends on nothing else. The id
// goes into the path first, and the path is then put behind protocol and host.
std::string DebugCsToolsView::CsToolUrl(const std::string& protocol, const std::string& host,
                                        const std::string& userId) {
  // Only the id is escaped, as it is the part put into the path; escaping the finished path would
  // also change its slashes.
  const std::string path =
      Format(kCsToolPath, Social::ProfilePictureLinks::EscapeForAddress(userId));
  // Nothing is put between host and path, so `kCsToolPath` has to begin with its own slash.
  return Format("{0}://{1}{2}", protocol, host, path);
}

// Fills the labels once, when the view wakes, and not on each showing. The button below reads the
// config again for itself.
void DebugCsToolsView::OnWake() {
  const Ref<AppConfig> config = AppConfig::Instance();
  _userIdText->SetText(std::to_string(UserInfo::Instance()->Id()));
  _environmentText->SetText(Initialization::BuildEnvironmentUtils::NameOf(config->Environment()));
  _gameServerNameText->SetText(config->GameServerName());
}

void DebugCsToolsView::OnCsToolButtonPressed() {
  const Ref<AppConfig> config = AppConfig::Instance();
  // In PROD the host is made from the name of the game server; elsewhere the configured host is
  // used as it is.
  const std::string host = config->Environment() == BuildEnvironment::PROD
                               ? Format(kProdCsHostFormat, config->GameServerName())
                               : config->Host();
  OpenExternalUrl(CsToolUrl(config->Protocol(), host, std::to_string(UserInfo::Instance()->Id())));
}

void DebugEnvironmentSwitcher::Describe(Fields<DebugEnvironmentSwitcher>& fields) {
  fields.Required("environmentDropdown", &DebugEnvironmentSwitcher::_environmentDropdown);
  fields.Method("HandleApplyPressed", &DebugEnvironmentSwitcher::HandleApplyPressed);
}
REGISTER_TYPE(DebugEnvironmentSwitcher);

// One option per environment, in the order of `kAllBuildEnvironments`. OnEnable and GetSelected
// turn environments into indices and back by that order, so the options must not be sorted or
// filtered here.
void DebugEnvironmentSwitcher::OnWake() {
  std::vector<std::string> options;
  for (const BuildEnvironment environment : kAllBuildEnvironments) {
    options.push_back(Initialization::BuildEnvironmentUtils::NameOf(environment));
  }
  _environmentDropdown->SetOptions(std::move(options));
}

void DebugEnvironmentSwitcher::OnEnable() {
  // The distance from the start of the list is the option's index: the first environment gives 0.
  // One that isn't in the list gives the list's size, one past the last option.
  const auto current =
      std::ranges::find(kAllBuildEnvironments, AppConfig::Instance()->Environment());
  // Done on each showing, so a choice that was never applied gives way to the environment in use.
  _environmentDropdown->SetValueWithoutNotify(
      static_cast<int>(current - kAllBuildEnvironments.begin()));
}

DebugEnvironmentSwitcher::BuildEnvironment DebugEnvironmentSwitcher::GetSelected() const {
  const int index = _environmentDropdown->Value();
  // The dropdown holds one option per environment and shows the current one. An index outside
  // them names none: PROD, the last, stands in, as the environment of the players' builds.
  return index >= 0 && index < std::ssize(kAllBuildEnvironments) ? kAllBuildEnvironments[index]
                                                                 : kAllBuildEnvironments.back();
}

void DebugEnvironmentSwitcher::HandleApplyPressed() {
  // The only step that changes the environment; picking an option has no effect until this press.
  AppConfig::Instance()->SetEnvironment(GetSelected());
}

void DebugViewPresentationView::Describe(Fields<DebugViewPresentationView>& fields) {
  fields.Required("viewPresentationLayers", &DebugViewPresentationView::_viewPresentationLayers);
  fields.Method("HandleClearPressed", &DebugViewPresentationView::HandleClearPressed);
}
REGISTER_TYPE(DebugViewPresentationView);

void DebugViewPresentationView::OnEnable() {
  // A snapshot from the moment of showing; only the clear button renews it while the page is open.
  _viewPresentationLayers->SetText(UI::ViewPresentationManager::Instance()->ToString());
}

void DebugViewPresentationView::OnDisable() {
  _viewPresentationLayers->SetText("");
}

void DebugViewPresentationView::HandleClearPressed() {
  const auto manager = UI::ViewPresentationManager::Instance();
  manager->Reset();
  // Has to follow the reset, which leaves the queue stopped; this starts it again so that dialogs
  // can be shown.
  manager->Initialize();
  // Read after both steps, so the text shows the restarted queue and not the cleared one.
  _viewPresentationLayers->SetText(manager->ToString());
}

}  // namespace Tarnix::Core
