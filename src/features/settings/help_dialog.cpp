/*
 * Fills the help dialog with the app version and three page addresses, and asks the player before
 * one of them is opened outside the game. The controller is its own data source: once the dialog
 * exists it hands itself to the view, which copies the texts and keeps no reference back. A press
 * on a link goes through one shared question, and only its positive button leads on to the browser
 * call.
 */
#include "features/settings/help_dialog.h"

#include "client/config/app_config.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "platform/device/device_bridge.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_load_request.h"

namespace Tarnix::Game {

using namespace UI;

namespace {

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

/// The addresses come from the server: only web addresses are handed to the browser. When none
/// opens, the player is told where the page is instead of seeing nothing happen.
void OpenOrSayWhere(const std::string& url) {
  if (Core::OpenExternalUrl(url)) return;
  MessageViewController::Present({
      .header = Text("GENERIC_WORD:ATTENTION"),
      .message = Core::AppStrings::Instance()->StringForKey("BROWSER:NOT_OPENED", url),
      .positiveButtonText = Text("GENERAL_TEXT:OK"),
  });
}

}  // namespace

void HelpView::Describe(Fields<HelpView>& fields) {
  fields.Required("appVersionLabel", &HelpView::_appVersionLabel);
  fields.Method("OpenHelpURL", &HelpView::OpenHelpURL);
  fields.Method("OpenPrivacyURL", &HelpView::OpenPrivacyURL);
  fields.Method("OpenTOSURL", &HelpView::OpenTOSURL);
}
REGISTER_TYPE(HelpView);

// The addresses are copied once, so a later press uses what the source returned here and does not
// ask it again.
void HelpView::Configure(const IHelpViewDataSource& dataSource) {
  _helpURL = dataSource.HelpURL();
  _privacyURL = dataSource.PrivacyURL();
  _tosURL = dataSource.TOSURL();
  _appVersionLabel->SetText(dataSource.AppVersionLabel());
}

void HelpView::Confirm(const std::string& url) {
  // A second came up as the first was closed.
  if (const auto asked = _question.Lock(); asked && asked->UnderWay()) return;
  // Held weakly, so the next press may ask again once this question is over. The closure takes its
  // own copy of the address, because it can run after the view and its strings have gone.
  _question = MessageViewController::Present({
      .header = Text("GENERIC_WORD:ATTENTION"),
      .message = Core::AppStrings::Instance()->StringForKey("BROWSER:CONFIRMATION_MESSAGE", url),
      .positiveButtonText = Text("GENERIC_WORD:CONTINUE"),
      .confirmPositiveCallback = Closure([url] { OpenOrSayWhere(url); }),
      .showCloseButton = true,
  });
}

void HelpViewController::Present(const Ref<HelpViewController>& controller, ViewPresentation type) {
  PresentUnique<HelpViewController>(controller, type);
}

void HelpViewController::OnViewCreated(Dialog& dialog) {
  _helpView = dialog.GetComponent<HelpView>();
  if (!CameWith(_helpView)) return;
  _helpView->Configure(*this);
}

std::string HelpViewController::HelpURL() const {
  return Core::SharedConstants::Instance()->HelpUrl();
}

// Unlike the help address, which comes from the shared constants, this one and the terms address
// are looked up in the string table by key.
std::string HelpViewController::PrivacyURL() const {
  return Text("APP_HELP:PRIVACY_LINK:URL");
}

std::string HelpViewController::TOSURL() const {
  return Text("APP_HELP:TERMS_LINK:URL");
}

std::string HelpViewController::AppVersionLabel() const {
  return Core::AppStrings::Instance()->StringForKey(
      "APP_VERSION_STRING:FORMAT", Core::Initialization::AppConfig::Instance()->Version());
}

}  // namespace Tarnix::Game
