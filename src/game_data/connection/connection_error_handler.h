#pragma once

#include <string>

#include "base/static.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "core/events/qz_event.h"
#include "engine/scene/component.h"

namespace Tarnix {
class ErrorMessage;
}  // namespace Tarnix

namespace Tarnix::Core {

class ICoroutineHelper;
class ITarnAPI;

/// Abandons the running game when a request fails in a way that it can't go on from: everything is
/// destroyed, and the connection-error scene offers to boot again. It must wake after `SharedInit`.
class ConnectionErrorHandler : public Behaviour {
 public:
  static constexpr char connectionErrorScene[] = "ConnectionErrorScene";

  static void Describe(Fields<ConnectionErrorHandler>& fields);

  // These outlast the teardown, and are never cleared.
  static Ref<ErrorMessage> LastErrorMessage() { return *lastErrorMessage; }
  static Ref<ResponseMessage> LastResponse() { return *lastResponse; }
  /// Whether the connection-error scene retries without asking.
  static bool AutoReconnect() { return *autoReconnect; }
  /// Raised just before the teardown. It is kept with the boot's events, where the layers below
  /// this one, the bundle cache's primer among them, can hear it too.
  static QzEvent<>& OnConnectionError();

  static void ShowConnectionError(const Ref<ResponseMessage>& response, bool autoReconnect);
  static void ShowConnectionError(const std::string& reason, int code);
  /// What a handler does when the start can't go on to the game: tells the listeners of a
  /// connection error, then shows the error with `reason` and `code`.
  static void ShowFailedStart(const std::string& reason, int code);
  /// The failed start of a game whose scene `sceneName` can't be loaded.
  static void ShowSceneCantBeLoaded(const std::string& sceneName);
  static void LoadConnectionErrorScene() { TearDownAndLoad(connectionErrorScene); }
  /// Empties the dialogs' queue, destroys the game, its singletons included, and loads the scene a
  /// frame later: how a lost connection, a switch of account and a notice start the game again.
  /// Nothing happens while the app quits.
  static void TearDownAndLoad(const std::string& sceneName);

  void OnWake() final { HandleAwake(); }
  void OnDestroy() final { HandleOnDestroy(); }

 protected:
  virtual void HandleAwake();
  virtual void HandleOnDestroy();
  virtual void HandleOnAPIRequestError(const Ref<IAPIRequest>& request,
                                       const Ref<ResponseMessage>& response);

 private:
  // What the dialog shows, the answer that brought it, and whether the scene retries at once: the
  // same for every handler, and kept across every scene load.
  static inline Static<Ref<ErrorMessage>> lastErrorMessage;
  static inline Static<Ref<ResponseMessage>> lastResponse;
  static inline Static<bool> autoReconnect;

  void HandleFailedToAdvanceToGame(const std::string& reason, int code);
  void HandleApplicationPause(bool pause);
  Routine TurnOffAutoReconnectAfterDelay();

  /// A connection that was lost in the background restarts the game without the dialog.
  bool _autoReconnectAfterResume = false;
  bool _autoReconnectOnNextError = false;
  Ref<ICoroutineHelper> _autoReconnectResetCoroutine;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Core
