/*
 * Shows the player that the connection failed and offers a way back. On waking, the presenter
 * either reconnects by itself a frame later, or puts the dialog on its canvas and fills it from
 * the last error that `ConnectionErrorHandler` holds. A full disk gets words of its own, and
 * server maintenance a second dialog over the first.
 */
#include "game/shell/loading/connection_error_presenter.h"

#include <exception>

#include "base/build_config.h"
#include "base/log.h"
#include "client/config/app_config.h"
#include "client/context/login_controller.h"
#include "core/scene/game_object_extensions.h"
#include "engine/content/resources.h"
#include "engine/runtime/engine.h"
#include "engine/ui/canvas.h"
#include "features/ads/notices/mandatory_notice_view.h"
#include "game_data/connection/connection_error_handler.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/live_ops/notice.gen.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "ui/text/font_controller.h"
#include "ui/views/animator_show_hide_delegate.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Core {
namespace {

// Null at any missing step: no last response, no notices in it, or an empty list. Only the front
// notice is considered, so a mandatory one further back isn't found.
Ref<MandatoryNoticeMessage> MaintenanceNotice() {
  const Ref<ResponseMessage> response = ConnectionErrorHandler::LastResponse();
  if (!response) return nullptr;
  const auto notices =
      As<DisplayNoticesMessage>(response->deserializedModelMessages.GetOr("DisplayNotices"));
  if (!notices || notices->displayNotices.empty()) return nullptr;
  return As<MandatoryNoticeMessage>(notices->displayNotices.front());
}

}  // namespace

void ConnectionErrorView::Describe(Fields<ConnectionErrorView>& fields) {
  fields.Optional("errorMsgText", &ConnectionErrorView::_errorMsgText);
  fields.Optional("titleText", &ConnectionErrorView::_titleText);
  fields.Required("animatorDelegate", &ConnectionErrorView::_animatorDelegate);
  fields.Method("HandleRetryButtonPressed", &ConnectionErrorView::HandleRetryButtonPressed);
  fields.Method("HandleQuitButtonPressed", &ConnectionErrorView::HandleQuitButtonPressed);
}
REGISTER_TYPE(ConnectionErrorView);

void ConnectionErrorView::OnStart() {
  _animatorDelegate->BeginViewDelegateShow();
}

void ConnectionErrorView::HandleQuitButtonPressed() {
  Engine::Current().RequestQuit();
}

// Returned by reference so that a caller can change it while the program runs; the build type
// gives just the first value. All dialogs share it.
bool& ConnectionErrorView::ShowsWhatFailed() {
  static bool shows = kDebugBuild;
  return shows;
}

// A debug build says instead what failed, and against which environment; a release build keeps
// the template's words for the player.
void ConnectionErrorView::UpdateErrorMessage(const std::string& message) {
  if (!ShowsWhatFailed() || !_errorMsgText) return;
  _errorMsgText->SetText(Format(
      "{0}\n{1}", message, Initialization::BuildEnvironmentUtils::GetCurrentEnvironmentString()));
}

// Unlike `UpdateErrorMessage`, writes in release builds too, over the template's words. Each label
// is optional and skipped when null.
void ConnectionErrorView::ShowTheDiskIsFull(const std::string& message) {
  if (_titleText) _titleText->SetText("No room to save");
  if (_errorMsgText) _errorMsgText->SetText(message);
}

void ConnectionErrorPresenter::Describe(Fields<ConnectionErrorPresenter>& fields) {
  fields.Optional("canvas", &ConnectionErrorPresenter::canvas);
  fields.Optional("dialogPrefab", &ConnectionErrorPresenter::dialogPrefab);
  fields.Optional("loginScene", &ConnectionErrorPresenter::loginScene);
  fields.Optional("mandatoryNoticeDialogPrefab",
                  &ConnectionErrorPresenter::mandatoryNoticeDialogPrefab);
}
REGISTER_TYPE(ConnectionErrorPresenter);

void ConnectionErrorPresenter::OnWake() {
  // Checked first, so without a canvas or a dialog template there is no automatic reconnect
  // either.
  if (!canvas || !dialogPrefab) return;
  if (ConnectionErrorHandler::AutoReconnect()) {
    StartRoutine(RetryOnDelay());
    return;
  }

  _dialogObject = Instantiate(*dialogPrefab, &canvas->Owner());
  // Subscribed before the error is read, so the paths below that return early still leave a retry
  // button that is heard.
  _retryPressed = _dialogObject->RetryButtonPressed.Subscribe(
      Bind(this, &ConnectionErrorPresenter::HandleRetryButtonPressed));

  const Ref<ErrorMessage> error = ConnectionErrorHandler::LastErrorMessage();
  if (!error) return;
  // Told by its text, not its code: the login controller's constant has to be the very string the
  // error carries.
  if (error->message == LoginController::kNoRoomToKeepTheAccount) {
    _dialogObject->ShowTheDiskIsFull(error->message);
    return;
  }
  // Code 7 with message "Down" becomes "7: Down". The view adds the environment on a second line,
  // or ignores it all when it isn't to show what failed.
  _dialogObject->UpdateErrorMessage(Format("{0}: {1}", error->code, error->message));
  DisplayMaintenanceErrorIfNeeded();
}

void ConnectionErrorPresenter::Retry() {
  ConnectionErrorHandler::TearDownAndLoad(loginScene);
}

// The wait lets `OnWake` finish before the teardown, which would otherwise begin inside this
// object's own waking.
Routine ConnectionErrorPresenter::RetryOnDelay() {
  co_await NextFrame();
  Retry();
}

void ConnectionErrorPresenter::DisplayMaintenanceErrorIfNeeded() {
  // Uses the last error untested, so the caller must already know that there is one.
  if (!ConnectionErrorHandler::LastErrorMessage()->IsMaintenanceError()) return;
  // The notice's object is made only once there is a notice to put in it: made first and left
  // unconfigured, it would stand in the scene, off the canvas, for nothing.
  const Ref<MandatoryNoticeMessage> notice = MaintenanceNotice();
  const auto original = Resources::Load<SceneObject>(mandatoryNoticeDialogPrefab);
  // Either one missing leaves the plain dialog, which is already up.
  if (!notice || !original) return;

  const Ref<SceneObject> object = Instantiate(*original, &canvas->Owner());
  try {
    ComponentExtensions::AddComponentIfMissing<UI::ViewManager>(object);
    const auto controller = New<DisplayNotice::MandatoryNoticeViewController>(notice);
    controller->loginScene = loginScene;
    object->GetComponent<DisplayNotice::UI::MandatoryNoticeView>()->Configure({controller, notice});
    if (const auto animation = object->GetComponent<UI::AnimatorShowHideDelegate>())
      animation->BeginViewDelegateShow();
  } catch (const std::exception& error) {
    // Whatever goes wrong, the dialog beneath still offers to retry: nothing escapes the scene.
    Log::Warning("The maintenance notice cannot be shown: {0}", error.what());
    // Removed half-built, or it could stay over the dialog that offers the retry.
    Destroy(object);
  } catch (...) {
    Log::Warning("The maintenance notice cannot be shown.");
    Destroy(object);
  }
}

}  // namespace Tarnix::Core
