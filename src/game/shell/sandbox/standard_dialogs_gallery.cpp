/*
 * Brings up the cached client data and the presentation manager, then opens a standard dialog from
 * each button's handler. The player's answers come back through callbacks bound weakly to the
 * scene and end in Hear, which changes the stored text and the label together. Presenters that go
 * through Keep are held in one list, and the scene's end dismisses what is in it before the
 * services stop. The popup takes another path: the view manager loads it, and a load request and a
 * weak reference track it.
 */
#include "game/shell/sandbox/standard_dialogs_gallery.h"

#include <utility>

#include "base/format.h"
#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "engine/authoring/type_info.h"
#include "ui/dialogs/customer_service_info_dialog.h"
#include "ui/dialogs/generic_confirmation_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/pre_authorization_dialogs.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game {

using namespace UI;

namespace {

// Serves the texts that take no arguments; the spinner's line calls StringForKey itself, since it
// has a number to put in.
std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

}  // namespace

REGISTER_TYPE(StandardDialogsGallery);

void StandardDialogsGallery::Describe(Fields<StandardDialogsGallery>& fields) {
  fields.Required("heardLabel", &StandardDialogsGallery::_heardLabel);
  fields.Optional("processingSeconds", &StandardDialogsGallery::_processingSeconds);
  fields.Method("ShowMessage", &StandardDialogsGallery::ShowMessage);
  fields.Method("ShowProcessing", &StandardDialogsGallery::ShowProcessing);
  fields.Method("ShowConfirmation", &StandardDialogsGallery::ShowConfirmation);
  fields.Method("ShowNotificationsQuestion", &StandardDialogsGallery::ShowNotificationsQuestion);
  fields.Method("ShowSettingsFollowUp", &StandardDialogsGallery::ShowSettingsFollowUp);
  fields.Method("ShowCustomerService", &StandardDialogsGallery::ShowCustomerService);
  fields.Method("ShowPopup", &StandardDialogsGallery::ShowPopup);
}

void StandardDialogsGallery::OnStart() {
  // The device's cache when it has one, else the bundled data, as a first start has.
  _services.Start(*this, true);
  ViewPresentationManager::Instance()->Initialize();
  Hear(Text("DIALOGS_GALLERY:OPEN_ONE"));
}

void StandardDialogsGallery::OnDestroy() {
  // The list is swapped for an empty one before the walk, so a dismissal that led back to Keep
  // would change the new list and not the one being walked.
  for (const Ref<ViewPresenter>& presented : std::exchange(_presented, {})) presented->DismissNow();
  _services.Stop();
}

void StandardDialogsGallery::ShowMessage() {
  Keep(MessageViewController::Present({
      .header = Text("DIALOGS_GALLERY:MESSAGE_HEADER"),
      .message = Text("DIALOGS_GALLERY:MESSAGE"),
      .positiveButtonText = Text("DIALOGS_GALLERY:MESSAGE_YES"),
      .negativeButtonText = Text("DIALOGS_GALLERY:MESSAGE_NO"),
      .confirmPositiveCallback =
          BindWeak(this, [this] { Hear(Text("DIALOGS_GALLERY:HEARD_MESSAGE_YES")); }),
      .confirmNegativeCallback =
          BindWeak(this, [this] { Hear(Text("DIALOGS_GALLERY:HEARD_MESSAGE_NO")); }),
      .showCloseButton = true,
      .imageName = "dialog_icon_letter",
  }));
}

void StandardDialogsGallery::ShowProcessing() {
  const auto spinner = New<ProcessingViewController>("processing_view_dialog", _processingSeconds);
  ProcessingViewController::Present(spinner, ViewPresentation::Immediate);
  Keep(spinner);
  // No callback is handed to the spinner, so the line is set as soon as it is presented, with the
  // seconds that it was given.
  Hear(Core::AppStrings::Instance()->StringForKey("DIALOGS_GALLERY:HEARD_SPINNER",
                                                  ToText(_processingSeconds, "0.#")));
}

void StandardDialogsGallery::ShowConfirmation() {
  const auto confirmation = New<GenericConfirmationViewController>();
  confirmation->dialogName = "confirmation_dialog";
  confirmation->confirmPositive =
      BindWeak(this, [this] { Hear(Text("DIALOGS_GALLERY:HEARD_YES")); });
  confirmation->confirmNegative =
      BindWeak(this, [this] { Hear(Text("DIALOGS_GALLERY:HEARD_NO")); });
  GenericConfirmationViewController::Present(confirmation);
}

void StandardDialogsGallery::ShowNotificationsQuestion() {
  PreAuthorizationViewController::Present(
      Keep(New<PreAuthorizationViewController>()), ViewPresentation::Immediate,
      BindWeak(this, [this] { Hear(Text("DIALOGS_GALLERY:HEARD_NOTIFICATIONS_ON")); }),
      BindWeak(this, [this] { Hear(Text("DIALOGS_GALLERY:HEARD_NOTIFICATIONS_OFF")); }));
}

void StandardDialogsGallery::ShowSettingsFollowUp() {
  PreAuthorizationSettingViewController::Present(
      Keep(New<PreAuthorizationSettingViewController>(
          BindWeak(this, [this] { Hear(Text("DIALOGS_GALLERY:HEARD_SETTINGS")); }))),
      ViewPresentation::Immediate);
}

void StandardDialogsGallery::ShowCustomerService() {
  CustomerServiceInfoViewController::Present(Keep(New<CustomerServiceInfoViewController>()),
                                             ViewPresentation::Immediate);
}

void StandardDialogsGallery::ShowPopup() {
  // Two tests cover the popup's whole life: the request answers while it is still loading, and the
  // weak reference from its creation until it is gone. A press in either span is ignored.
  if ((_popupLoad && _popupLoad->IsLoading()) || _popup.Lock()) return;
  _popupLoad = ViewManagerExtensions::Create<Popup>(ViewManagerRegistry::MainViewManager(),
                                                    "gallery_note_popup",
                                                    BindWeak(this, [this](Popup& popup) {
                                                      // A weak reference doesn't keep the popup alive, so
                                                      // once it has closed and been let go, Lock gives
                                                      // null and the button opens another.
                                                      _popup = Weak<Popup>(&popup);
                                                      popup.Show();
                                                    }));
}

// The text is stored as well as shown, so Heard can answer without asking the label.
void StandardDialogsGallery::Hear(std::string what) {
  _heard = std::move(what);
  _heardLabel->SetText(_heard);
}

// The template is defined after its callers and in this file, which is enough while all of its
// uses are here; a use from another file would not find the definition. It returns what it was
// given, so a call can wrap the presenter inside the arguments of Present.
template <class T>
Ref<T> StandardDialogsGallery::Keep(Ref<T> presented) {
  // The sweep comes before the new presenter is added, because some callers keep it before they
  // present it and it must not be judged yet. With two ended and one open in the list, another
  // call leaves two: the open one and the new one.
  std::erase_if(_presented, [](const Ref<ViewPresenter>& kept) { return !kept->UnderWay(); });
  _presented.push_back(presented);
  return presented;
}

}  // namespace Tarnix::Game
