#pragma once

#include <string>

#include "base/multicast.h"
#include "base/subscription.h"
#include "engine/scene/component.h"

namespace Tarnix {
class Canvas;
namespace UI {
class AnimatorShowHideDelegate;
class FontController;
}  // namespace UI
}  // namespace Tarnix

namespace Tarnix::Core {

/// The connection-error dialog. It has no controller: the view framework is gone by then.
class ConnectionErrorView final : public Behaviour {
 public:
  static void Describe(Fields<ConnectionErrorView>& fields);

  /// Only a debug build shows it, with the environment beneath; players read the template's own
  /// words, whatever failed.
  void UpdateErrorMessage(const std::string& message);
  /// Whether the dialog says what failed in place of the template's words: in a debug build, for
  /// its developers. A journey turns it off to read what a player of a release build reads.
  static bool& ShowsWhatFailed();
  /// The connection is not at fault: the disk had no room to keep what names the player's
  /// account. Every build says so.
  void ShowTheDiskIsFull(const std::string& message);
  void HandleRetryButtonPressed() { RetryButtonPressed(); }
  /// The way out for a player who would rather not wait for the connection; the dialog's Quit
  /// button, which the back key presses too.
  void HandleQuitButtonPressed();

  void OnStart() override;

 private:
  Ref<UI::FontController> _errorMsgText;
  Ref<UI::FontController> _titleText;
  Ref<UI::AnimatorShowHideDelegate> _animatorDelegate;

 public:
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> RetryButtonPressed;
};

/// Runs the connection-error scene: shows the dialog, with the server's notice during maintenance,
/// and boots the game again when asked to.
class ConnectionErrorPresenter final : public Behaviour {
 public:
  static void Describe(Fields<ConnectionErrorPresenter>& fields);

  void Retry();
  /// The dialog's retry button.
  void HandleRetryButtonPressed() { Retry(); }

  void OnWake() override;

  Ref<Canvas> canvas;
  Ref<ConnectionErrorView> dialogPrefab;
  std::string loginScene = "LoginScene";
  std::string mandatoryNoticeDialogPrefab = "Prefabs/Dialogs/MandatoryNoticeDialog";

 private:
  Routine RetryOnDelay();
  void DisplayMaintenanceErrorIfNeeded();

  Ref<ConnectionErrorView> _dialogObject;
  Subscription _retryPressed;
};

}  // namespace Tarnix::Core
