#pragma once

#include "engine/runtime/time.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/configurable.h"

namespace Tarnix::UI {

class FontController;

/// Asks whether the player would like notifications, before the device is asked.
class PreAuthorizationViewController final : public DialogController {
 public:
  PreAuthorizationViewController() : DialogController("PreAuthorizationDialog") {}

  static void Present(const Ref<PreAuthorizationViewController>& controller, ViewPresentation type);
  static void Present(const Ref<PreAuthorizationViewController>& controller, ViewPresentation type,
                      Delegate<void()> onAccept, Delegate<void()> onClose);
  static void PresentWithoutViewPresentation(const Ref<PreAuthorizationViewController>& controller);
  static void PresentWithoutViewPresentation(const Ref<PreAuthorizationViewController>& controller,
                                             Delegate<void()> onAccept, Delegate<void()> onClose);

  void SetDeviceToken();
  void CloseDialog();

 private:
  void OnViewCreated(Dialog& dialog) override;

  // The dialog while it exists, and whether it came through the queue, which only then it leaves
  // at its end, are the presenter's.
  // Until set, each is empty, and a call of an empty callback does nothing.
  Delegate<void()> _onAcceptNotifications;
  Delegate<void()> _onCloseNotifications;
};

class PreAuthorizationView final : public Behaviour,
                                   public IConfigurable<Ref<PreAuthorizationViewController>> {
 public:
  static void Describe(Fields<PreAuthorizationView>& fields);

  void Configure(const Ref<PreAuthorizationViewController>& controller) override {
    _controller = controller;
  }

  void AcceptNotifications() { _controller->SetDeviceToken(); }
  void CloseNotifications() { _controller->CloseDialog(); }

 private:
  Ref<PreAuthorizationViewController> _controller;
};

/// Sends the player to the device's settings, where notifications have been switched off.
class PreAuthorizationSettingViewController final : public DialogController {
 public:
  explicit PreAuthorizationSettingViewController(Delegate<void()> onDismiss = nullptr)
      : DialogController("PreAuthorizationSettingDialog"), _onDismiss(std::move(onDismiss)) {}

  using DialogController::Present;
  /// At once, without the queue.
  static void Present(const Ref<PreAuthorizationSettingViewController>& controller) {
    controller->ShowView();
  }

  bool CanOpenDeviceSettingsAutomatically() const;
  /// Where they can't be opened, closes the dialog.
  void OpenDeviceSettings();

 private:
  void OnViewCreated(Dialog& dialog) override;
  void OnDismissed() override { _onDismiss(); }

  // The dialog while it exists, and whether it came through the queue, are the presenter's.
  Delegate<void()> _onDismiss;
};

class PreAuthorizationSettingView final
    : public Behaviour,
      public IConfigurable<Ref<PreAuthorizationSettingViewController>> {
 public:
  static void Describe(Fields<PreAuthorizationSettingView>& fields);

  void Configure(const Ref<PreAuthorizationSettingViewController>& controller) override;

  /// The dialog stays up for the player's return, so two fingers in one frame would open the
  /// settings twice.
  void OnConfirmTapped() {
    if (_confirms.First()) _controller->OpenDeviceSettings();
  }

 private:
  Ref<PreAuthorizationSettingViewController> _controller;
  Time::OncePerFrame _confirms;
  Ref<FontController> _automaticallyOpenDeviceSettingsLabel;
  Ref<FontController> _manuallyOpenDeviceSettingsLabel;
};

}  // namespace Tarnix::UI
