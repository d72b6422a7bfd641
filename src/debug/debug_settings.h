#pragma once

#include <optional>
#include <string>

#include "base/delegate.h"
#include "base/geometry.h"
#include "base/static.h"
#include "client/api/http_request_factory.h"
#include "client/api/request_observer.h"
#include "core/lifecycle/singleton.h"
#include "engine/authoring/type_info.h"
#include "engine/input/input.h"
#include "engine/runtime/time.h"
#include "engine/scene/routine.h"

namespace Tarnix {
class ResponseMessage;
class TextGraphic;
class Toggle;
class ToggleGroup;
namespace UI {
class FontController;
class FPSCounter;
}  // namespace UI
}  // namespace Tarnix

// The developers' keys and the actions of the debug panels.
namespace Tarnix::Core {

class CoroutineHelper;

/// Keys for developers in a debug build: C skips the tutorial, resets the dialog queue and sends
/// the change events; S asks the server to send its game data again; F provokes a sync error; M
/// plays a memory warning. E held runs the game at 30 times its speed and Q at a tenth; with
/// scrubbing on, two fingers dragged up or down do the same by degrees. A player's build has none.
class DebugSettings final : public Singleton<DebugSettings>, public IAPIRequestObserver {
 public:
  static void Describe(Fields<DebugSettings>& fields);

  bool TimeScaleScrubberEnabled() const { return _timescaleScrubbingEnabled; }
  void SetTimeScaleScrubberEnabled(bool enabled) { _timescaleScrubbingEnabled = enabled; }

  void DoAllTheThings();
  void SkipTutorialIfPossible();
  void ClearViewPresentationBackgroundQueue();
  void SubmitChangeEvents();
  void UpdateSDV();
  void ForceSyncError();
  void SimulateMemoryWarning();
  // The connection-error and safe-area keys have nothing to do here, nor has selecting oneself,
  // which belongs to an editor.
  void SimulateConnectionError() {}
  void ToggleDebugSafeArea() {}
  void SelectSelf() {}

  /// Calls a method that the object's class describes, by name, with at most one argument; false
  /// when there is no such method. The methods that a class describes give nothing back, so there
  /// is no result to hand on: the answer says whether the call was made.
  static bool InvokePrivateInstanceMethod(Object& o, const std::string& methodName,
                                          const MethodArgument& argument = {});

  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

  void OnWake() override;
  void OnFrame() override;

  // The requested time scales; the one changed last wins.
  float speedUpTimescale = 1;
  float slowDownTimescale = 1;
  bool loggingEnabled = true;

 private:
  void HandleKeys();
  void HandleTimescaleDrag();
  void UpdateTimescale();
  void RestorePreviousRequestFactory();

  KeyCode _selectSelfKey = KeyCode::D;
  KeyCode _doAllTheThingsKey = KeyCode::C;
  KeyCode _updateSDVKey = KeyCode::S;
  KeyCode _forceSyncError = KeyCode::F;
  KeyCode _simulateMemoryWarning = KeyCode::M;
  KeyCode _simulateConnectionError = KeyCode::Comma;
  KeyCode _toggleDebugSafeArea = KeyCode::T;
  KeyCode _speedUpKey = KeyCode::E;
  float _speedUpKeySpeed = 30;
  KeyCode _slowDownKey = KeyCode::Q;
  float _slowDownKeySpeed = 0.1f;
  float _cachedSpeedUpTimescale = 1;
  float _cachedSlowDownTimescale = 1;
  bool _timescaleScrubbingEnabled = false;
  std::optional<Vector2> _timescaleScrubStartPosition;
  bool _speedUpHeld = false;
  bool _slowDownHeld = false;
  Ref<IHttpRequestFactory> _previousRequestFactory;  // put back after a request; none saves one
};

/// The buttons of a debug panel: reset the user on the server, clear the device's settings and
/// caches, add experience, choose a language, open the debug menu.
class DebugActions final : public Singleton<DebugActions>, public IAPIRequestObserver {
 public:
  static constexpr char kDebugLanguageKey[] = "DebugLanguage";
  static constexpr char kArtSceneName[] = "ArtScene";

  static void Describe(Fields<DebugActions>& fields);

  static bool DisplayBuildInfo();
  /// Raised as a reset of the user begins.
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void()>& OnUserReset();

  void ShowDebugLogWindow();
  void ChangeEnvironment();
  void ClearUserData(bool clearOfflineCache);
  void ResetUser();
  void AddExperience();
  void ResetGameCenterAchievements();
  void ToggleDebugText();
  void LoadArtScene();
  void ResetPlayerPrefs();
  void SyncUserDataWithServer();
  void SetEditorLanguage(const Ref<Toggle>& toggle);
  void ResendDeviceToken();

  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

  void OnWake() override;
  void OnStart() override;

  int xpToAdd = 0;

 private:
  /// True from the start.
  struct BuildInfoFlag {
    bool value = true;
  };

  void FinishReset();

  /// Whether the build text shows; only the debug text button turns it.
  static inline Static<BuildInfoFlag> _displayBuildInfo;
  /// What OnUserReset gives.
  static inline Static<Multicast<void()>> _onUserReset;
  Ref<UI::FontController> _userIdLabel;
  Ref<SceneObject> _refusedNote;
  Ref<ToggleGroup> languageToggles;
  // Two fingers on the build text's button in a frame turn it once, not off and straight back on.
  Time::OncePerFrame _debugTextPresses;
  // Nor do two on the reset button reset the user twice, or two on the art sheet's stack two.
  Time::OncePerFrame _resetPresses;
  Time::OncePerFrame _artScenePresses;
  // Nor do two on "Add 500 XP" add it twice.
  Time::OncePerFrame _addExperiencePresses;
};

/// A corner label with who and where the build runs, and its frame rate and memory, while the
/// debug text is on.
class DebugBuildInfo final : public Behaviour {
 public:
  static void Describe(Fields<DebugBuildInfo>& fields);

  static const std::string& BuildInfo() { return *_buildInfo; }

  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;

 private:
  Ref<TextGraphic> _buildInfoLabel;
  Ref<TextGraphic> _fpsInfoLabel;
  Ref<TextGraphic> _fakeBuildLabel;
  int _fakeBuildNumber = 0;
  Ref<UI::FPSCounter> _fpsCounter;
  static inline Static<std::string> _buildInfo;
};

enum class UserInfoProperty { UserId = 0 };

/// Shows the user id, every frame.
class DebugUserInfoLabel final : public Behaviour {
 public:
  static void Describe(Fields<DebugUserInfoLabel>& fields);

  void OnWake() override;
  void OnFrame() override;

  UserInfoProperty displayedProperty = UserInfoProperty::UserId;

 private:
  Ref<TextGraphic> _label;
};

/// A behaviour whose routines run through the shared routine helper.
class DebugBehaviour : public Behaviour {
 public:
  /// Started at once, on this behaviour, with nobody to hear its end.
  Ref<CoroutineHelper> StartCoroutine(Routine routine);
};

}  // namespace Tarnix::Core
