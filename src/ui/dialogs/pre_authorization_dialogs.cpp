/*
 * Runs two notification dialogs: one asks for consent and reports the answer to its caller, the
 * other leads to the device's settings. Each controller gives itself to its view once the dialog
 * is made, and the view's handlers call back into it. Consent can be presented with a view
 * presentation or shown directly, and that choice also sets whether a snapshot is taken.
 */
#include "ui/dialogs/pre_authorization_dialogs.h"

#include "client/notifications/push_notification_manager.h"
#include "core/scene/game_object_extensions.h"
#include "platform/device/device_utils.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {

void PreAuthorizationViewController::Present(const Ref<PreAuthorizationViewController>& controller,
                                             ViewPresentation type) {
  // Set at every call, since the same controller may have been shown directly before, which leaves
  // this false.
  controller->SetShouldSnapshot(true);
  DialogController::Present(controller, type);
}

void PreAuthorizationViewController::Present(const Ref<PreAuthorizationViewController>& controller,
                                             ViewPresentation type, Delegate<void()> onAccept,
                                             Delegate<void()> onClose) {
  // Stored before the presenting, so that they are in place whenever the dialog is answered. Both
  // are replaced, so an empty one clears what an earlier call left, while the overload without
  // callbacks keeps them.
  controller->_onAcceptNotifications = std::move(onAccept);
  controller->_onCloseNotifications = std::move(onClose);
  Present(controller, type);
}

void PreAuthorizationViewController::PresentWithoutViewPresentation(
    const Ref<PreAuthorizationViewController>& controller) {
  controller->SetShouldSnapshot(false);
  controller->ShowView();
}

void PreAuthorizationViewController::PresentWithoutViewPresentation(
    const Ref<PreAuthorizationViewController>& controller, Delegate<void()> onAccept,
    Delegate<void()> onClose) {
  controller->_onAcceptNotifications = std::move(onAccept);
  controller->_onCloseNotifications = std::move(onClose);
  PresentWithoutViewPresentation(controller);
}

void PreAuthorizationViewController::OnViewCreated(Dialog& dialog) {
  const auto view = dialog.GetComponent<PreAuthorizationView>();
  if (!CameWith(view)) return;
  view->Configure(this);
}

void PreAuthorizationViewController::SetDeviceToken() {
  Core::PushNotificationManager::Instance()->SetDeviceToken();
  // Hidden before the callback runs: if that presents this controller again, no hide from here
  // follows and takes the new dialog down.
  Hide();
  _onAcceptNotifications();
}

// The only place that runs the closing callback, after the hide as with acceptance. A dialog that
// ends without either handler runs neither callback.
void PreAuthorizationViewController::CloseDialog() {
  Hide();
  _onCloseNotifications();
}

REGISTER_TYPE(PreAuthorizationView);

void PreAuthorizationView::Describe(Fields<PreAuthorizationView>& fields) {
  fields.Method("AcceptNotifications", &PreAuthorizationView::AcceptNotifications);
  fields.Method("CloseNotifications", &PreAuthorizationView::CloseNotifications);
}

void PreAuthorizationSettingViewController::OnViewCreated(Dialog& dialog) {
  const auto view = dialog.GetComponent<PreAuthorizationSettingView>();
  if (!CameWith(view)) return;
  view->Configure(this);
}

bool PreAuthorizationSettingViewController::CanOpenDeviceSettingsAutomatically() const {
  return Core::DeviceUtils::Instance()->SupportOpenDeviceSettings();
}

void PreAuthorizationSettingViewController::OpenDeviceSettings() {
  // Asked afresh at the tap rather than remembered from Configure, where the same question chose
  // the label.
  if (!CanOpenDeviceSettingsAutomatically()) return Hide();
  Core::DeviceUtils::Instance()->OpenDeviceSettings();
}

REGISTER_TYPE(PreAuthorizationSettingView);

void PreAuthorizationSettingView::Describe(Fields<PreAuthorizationSettingView>& fields) {
  fields.Required("automaticallyOpenDeviceSettingsLabel",
                  &PreAuthorizationSettingView::_automaticallyOpenDeviceSettingsLabel);
  fields.Required("manuallyOpenDeviceSettingsLabel",
                  &PreAuthorizationSettingView::_manuallyOpenDeviceSettingsLabel);
  fields.Method("OnConfirmTapped", &PreAuthorizationSettingView::OnConfirmTapped);
}

void PreAuthorizationSettingView::Configure(
    const Ref<PreAuthorizationSettingViewController>& controller) {
  _controller = controller;
  // One label is active at a time: support gives true and false, no support gives false and true.
  // Both are set, so the template's own active states don't matter.
  const bool automatic = controller->CanOpenDeviceSettingsAutomatically();
  _automaticallyOpenDeviceSettingsLabel->Owner().SetActive(automatic);
  _manuallyOpenDeviceSettingsLabel->Owner().SetActive(!automatic);
}

}  // namespace Tarnix::UI
