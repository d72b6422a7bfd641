/*
 * Gives developers keys, a two-finger drag and a panel of buttons that act on the running game,
 * and labels that show figures of the build and the user. Keys and drags are read each frame and
 * become an action or a new time scale. The buttons change stored settings, the user's record or
 * the server's, by change event or request. A user reset leaves its answer to an observer that
 * outlives the panel, clears the cache and quits. Outside a debug build the key handler, the panel
 * and the build label destroy themselves on waking. The panel's build label switch is shared
 * state, read by that label each frame.
 */
#include "debug/debug_settings.h"

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <utility>

#include "assets/downloads/download_manager.h"
#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "client/api/request_builder.h"
#include "client/config/app_config.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/notifications/push_notification_manager.h"
#include "client/scenes/scene_loader.h"
#include "core/debug/qz_debug.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/scene_manager_utils.h"
#include "core/types/type_table.h"
#include "debug/cheat_views.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/settings.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text_graphic.h"
#include "features/tutorials/tutorial_manager.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/change_events/debug_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/widgets/behaviours/fps_counter.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Core {

namespace {

/// The developers' actions, with the build's figures above them. Not among the menu's own items:
/// their panel of buttons is otherwise held by no screen, and on a phone, with no keys to press,
/// this is the one way to them.
struct InGameDebugActionsMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Debug Actions"; }
  std::string PrefabName() const override { return "DebugActionsView"; }
};
// Being registered is what puts the item in the menu, which finds its kinds by type. The item
// leaves `AllowedForTestingUsers` false, so a testing user of a player's build doesn't get it.
const TypeRegistration<InGameDebugActionsMenuItem, InGameDebugMenuItem> kActionsItem;

/// What a debugging tool may open of the developers' keys.
const TypeRegistration<DebugSettings> kOpenableSettings(
    OpenableClassAttribute{}, OpenableMethodAttribute{"SubmitChangeEvents"},
    OpenableMethodAttribute{"SimulateConnectionError"},
    OpenableMethodAttribute{"ToggleDebugSafeArea"});

// Finds a release by comparing with the last call: `held` true and the key now up gives true once,
// then `held` is false. The caller keeps one `held` for each key. A release during calls that were
// skipped is reported by the next call.
bool KeyWentUp(KeyCode key, bool& held) {
  const bool now = Input::KeyIsHeld(key);
  const bool wentUp = held && !now;
  held = now;
  return wentUp;
}

int64_t SystemMemoryMegabytes() {
  // The page count is widened before the multiplication, which could overflow where `long` has 32
  // bits: 1,048,576 pages of 4,096 bytes are 4,294,967,296 bytes, or 4,096 MB. This is the memory
  // installed, not the memory in use.
  return static_cast<int64_t>(sysconf(_SC_PHYS_PAGES)) * sysconf(_SC_PAGESIZE) / (1024 * 1024);
}

// Empty until the user model holds data, so the labels show no id rather than a made-up one.
std::string UserIdText() {
  const Ref<UserInfo> user = UserInfo::Instance();
  return user->HasData() ? std::to_string(user->Id()) : std::string();
}

void ClearOfflineCache() {
  // With no controller in the loaded scenes there is nothing to clear, and a reset still goes on
  // to quit.
  if (const auto controller = Scenes::FindComponent<GameContextController>()) {
    controller->DebugClearCache();
  }
}

/// The game starts again from nothing, whatever the server said.
void FinishUserReset() {
  ClearOfflineCache();
  Engine::Current().RequestQuit();
}

/// Hears the answer to a reset. The panel that asked goes with the scene that the loading scene
/// replaces, long before the server answers, and a destroyed observer hears nothing.
class UserResetAnswer final : public IAPIRequestObserver {
 public:
  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    FinishUserReset();
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    FinishUserReset();
  }
};

}  // namespace

// Keys.

void DebugSettings::Describe(Fields<DebugSettings>& fields) {
  fields.Optional("speedUpKeySpeed", &DebugSettings::_speedUpKeySpeed);
  fields.Optional("slowDownKeySpeed", &DebugSettings::_slowDownKeySpeed);
  fields.Optional("loggingEnabled", &DebugSettings::loggingEnabled);
}
REGISTER_TYPE(DebugSettings);

void DebugSettings::OnWake() {
  // Removes only this component and leaves its object, unlike the panel and the build label below,
  // which take their whole object with them.
  if (!DebugTools::IsDebugBuild()) Destroy(*this);
}

void DebugSettings::OnFrame() {
  // Letters typed into a text field are no commands.
  if (!Input::IsKeyboardVisible()) HandleKeys();
  // The drag is followed even while the keyboard is up. It comes after the keys, so in a frame
  // where both change the time scale the drag's value stands.
  HandleTimescaleDrag();
}

void DebugSettings::HandleKeys() {
  // One chain, so a frame runs one of these actions at most, the first in this order. The speed
  // keys have a chain of their own and can act in the same frame.
  if (Input::KeyWentDown(_selectSelfKey)) {
    SelectSelf();
  } else if (Input::KeyWentDown(_doAllTheThingsKey)) {
    DoAllTheThings();
  } else if (Input::KeyWentDown(_updateSDVKey)) {
    UpdateSDV();
  } else if (Input::KeyWentDown(_forceSyncError)) {
    ForceSyncError();
  } else if (Input::KeyWentDown(_simulateMemoryWarning)) {
    SimulateMemoryWarning();
  } else if (Input::KeyWentDown(_simulateConnectionError)) {
    SimulateConnectionError();
  } else if (Input::KeyWentDown(_toggleDebugSafeArea)) {
    ToggleDebugSafeArea();
  }

  if (Input::KeyWentDown(_speedUpKey)) {
    speedUpTimescale = _speedUpKeySpeed;
    UpdateTimescale();
  } else if (Input::KeyWentDown(_slowDownKey)) {
    slowDownTimescale = _slowDownKeySpeed;
    UpdateTimescale();
  }
  // Both are looked at, so that each remembers whether it is held.
  const bool speedUpReleased = KeyWentUp(_speedUpKey, _speedUpHeld);
  const bool slowDownReleased = KeyWentUp(_slowDownKey, _slowDownHeld);
  // Letting go of either key returns to normal speed, even with the other still held. The value
  // goes through the slow-down field: after a speed-up to 3 both fields and both cached values are
  // 3, so a 1 here is seen as a change and applied.
  if (speedUpReleased || slowDownReleased) {
    slowDownTimescale = 1;
    UpdateTimescale();
  }
}

void DebugSettings::HandleTimescaleDrag() {
  const auto down =
      std::ranges::count_if(Input::Touches(), [](const Touch& t) { return !t.IsOver(); });
  if (_timescaleScrubbingEnabled && down == 2) {
    const Vector2 size{static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
    const Vector2 pointer = Input::PointerPosition();
    // Measured as a fraction of the screen, so that a drag has the same effect at any resolution.
    // Only the vertical part is used.
    const Vector2 position{pointer.x / size.x, pointer.y / size.y};
    // The first frame with two fingers down sets the zero point, so the drag begins at normal
    // speed and not at a jump.
    if (!_timescaleScrubStartPosition) _timescaleScrubStartPosition = position;
    const float dy = position.y - _timescaleScrubStartPosition->y;
    const float target = dy > 0 ? _speedUpKeySpeed : _slowDownKeySpeed;
    // The full effect comes at a third of the screen's height. A move of 0.1 gives t = 0.3, so a
    // target of 3 yields 1 + 2 * 0.3 = 1.6, and a target of 0.5 yields 0.85.
    const float t = std::clamp(std::abs(dy) * 3, 0.0f, 1.0f);
    speedUpTimescale = 1 + (target - 1) * t;
    UpdateTimescale();
  } else if (_timescaleScrubStartPosition) {
    // Runs once, when a finger lifts, a third one lands or scrubbing is switched off. Clearing the
    // start position afterwards keeps later frames from forcing the speed back to 1 and lets the
    // next drag set its own zero.
    slowDownTimescale = 1;
    UpdateTimescale();
    _timescaleScrubStartPosition.reset();
  }
}

// Either field may be set to ask for a new speed, and the one that differs from its cached value
// wins; the speed-up field is looked at first when both differ. The winner is copied to the other
// field and both cached values, or the next call would take the stale field for a new request.
// With no change the engine's scale isn't touched.
void DebugSettings::UpdateTimescale() {
  if (speedUpTimescale != _cachedSpeedUpTimescale) {
    _cachedSpeedUpTimescale = speedUpTimescale;
    slowDownTimescale = speedUpTimescale;
    _cachedSlowDownTimescale = speedUpTimescale;
    Time::SetScale(speedUpTimescale);
  } else if (slowDownTimescale != _cachedSlowDownTimescale) {
    _cachedSlowDownTimescale = slowDownTimescale;
    speedUpTimescale = slowDownTimescale;
    _cachedSpeedUpTimescale = slowDownTimescale;
    Time::SetScale(slowDownTimescale);
  }
  // Copied on each call, whether or not a timescale changed.
  Core::QzDebug::loggingEnabled = loggingEnabled;
}

void DebugSettings::DoAllTheThings() {
  SkipTutorialIfPossible();
  ClearViewPresentationBackgroundQueue();
  SubmitChangeEvents();
}

void DebugSettings::SkipTutorialIfPossible() {
  const auto tutorials = Tutorials::TutorialManager::Instance();
  if (tutorials->IsUserInTutorial()) tutorials->SkipCurrentTutorial();
}

void DebugSettings::ClearViewPresentationBackgroundQueue() {
  const auto manager = UI::ViewPresentationManager::Instance();
  manager->Reset();
  // The rest of the game goes on using this same manager, so it is set up again straight after the
  // reset.
  manager->Initialize();
}

void DebugSettings::SubmitChangeEvents() {
  ChangeEventControllerLocator::Get()->DebugSubmitChangeEvents();
}

void DebugSettings::UpdateSDV() {
  ChangeEventControllerLocator::Get()->DebugForceSDVUpdate();
}

void DebugSettings::ForceSyncError() {
  ChangeEventControllerLocator::Get()->DebugForceSyncError();
}

void DebugSettings::SimulateMemoryWarning() {
  DeviceUtils::Instance()->DebugSimulateMemoryWarning();
}

bool DebugSettings::InvokePrivateInstanceMethod(Object& o, const std::string& methodName,
                                                const MethodArgument& argument) {
  // Looked up by the object's own class, not by the declared `Object`. A class missing from the
  // type table or an unknown method name gives false and calls nothing; true means that the method
  // was called.
  const TypeInfo* type = TypeInfo::Find(typeid(o));
  const Method* method = type ? type->FindMethod(methodName) : nullptr;
  if (!method) return false;
  method->Call(o, argument);
  return true;
}

void DebugSettings::OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  RestorePreviousRequestFactory();
}

void DebugSettings::OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  RestorePreviousRequestFactory();
}

// Nothing swaps the request factory today, so there is never one to put back.
void DebugSettings::RestorePreviousRequestFactory() {
  if (auto factory = std::exchange(_previousRequestFactory, nullptr))
    HttpRequestFactoryLocator::SetFactory(std::move(factory));
}

// Actions.

void DebugActions::Describe(Fields<DebugActions>& fields) {
  fields.Optional("userIdLabel", &DebugActions::_userIdLabel);
  fields.Optional("refusedNote", &DebugActions::_refusedNote);
  fields.Optional("xpToAdd", &DebugActions::xpToAdd);
  fields.Optional("languageToggles", &DebugActions::languageToggles);
  // Methods are found by the text given here, which doesn't follow a rename of the C++ method.
  fields.Method("ShowDebugLogWindow", &DebugActions::ShowDebugLogWindow);
  fields.Method("ChangeEnvironment", &DebugActions::ChangeEnvironment);
  fields.Method("ClearUserData", &DebugActions::ClearUserData);
  fields.Method("ResetUser", &DebugActions::ResetUser);
  fields.Method("AddExperience", &DebugActions::AddExperience);
  fields.Method("ResetGameCenterAchievements", &DebugActions::ResetGameCenterAchievements);
  fields.Method("ToggleDebugText", &DebugActions::ToggleDebugText);
  fields.Method("LoadArtScene", &DebugActions::LoadArtScene);
  fields.Method("ResetPlayerPrefs", &DebugActions::ResetPlayerPrefs);
  fields.Method("SyncUserDataWithServer", &DebugActions::SyncUserDataWithServer);
  fields.Method("SetEditorLanguage", &DebugActions::SetEditorLanguage);
  fields.Method("ResendDeviceToken", &DebugActions::ResendDeviceToken);
}
REGISTER_TYPE(DebugActions);

bool DebugActions::DisplayBuildInfo() {
  // Shared by the panel that turns it and the build label that reads it, so neither needs to know
  // the other.
  return _displayBuildInfo->value;
}

Multicast<void()>& DebugActions::OnUserReset() {
  return *_onUserReset;
}

void DebugActions::OnWake() {
  // The whole panel goes, since its buttons would be of no use without this component.
  if (!DebugTools::IsDebugBuild()) Destroy(Owner());
}

void DebugActions::OnStart() {
  if (languageToggles && Settings::HasKey(kDebugLanguageKey)) {
    const std::string stored = Settings::GetString(kDebugLanguageKey);
    for (const Ref<Toggle>& toggle : languageToggles->Owner().GetComponentsInChildren<Toggle>()) {
      const auto label = toggle->Owner().GetComponentInChildren<TextGraphic>();
      // The stored language is a label's text, so the toggle with that exact text goes on and the
      // others, unlabelled ones included, go off. With nothing stored they stay as they were
      // authored.
      UI::ToggleExtensions::SetIsOn(*toggle, label && label->GetText() == stored);
    }
  }
  if (_userIdLabel) _userIdLabel->SetText("User Id:\n" + UserIdText());
}

void DebugActions::ShowDebugLogWindow() {
  InGameDebugMenuListener::Instance()->ToggleDebugMenu();
}

void DebugActions::ChangeEnvironment() {
  InGameDebugMenuListener::Instance()->ToggleDebugMenu();
}

void DebugActions::ClearUserData(bool clearOfflineCache) {
  // Read before everything is deleted and put back after, so that the chosen language survives. An
  // empty one isn't written, which keeps `HasKey` false for `OnStart`.
  const std::string language = Settings::GetString(kDebugLanguageKey);
  Settings::DeleteAll();
  if (!language.empty()) Settings::SetString(kDebugLanguageKey, language);
  if (clearOfflineCache) {
    if (const auto controller = Scenes::FindComponent<GameContextController>()) {
      controller->ClearFullCache(false);
    }
  }
}

void DebugActions::ResetUser() {
  if (!_resetPresses.First()) return;
  // Listeners hear of the reset before the request is made, while the panel and its scene are
  // still there, and whatever the server answers later.
  OnUserReset()();
  ITarnAPIExtensions::PerformRequest<ResetUserMessage>(New<UserResetAnswer>());
  SceneLoader::Instance()->ShowLoadingScene();
}

void DebugActions::OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  FinishReset();
}

void DebugActions::OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  FinishReset();
}

void DebugActions::FinishReset() {
  FinishUserReset();
}

void DebugActions::AddExperience() {
  if (!_addExperiencePresses.First()) return;
  // The amount is checked first, so zero or less ends here without showing the refused note. When
  // the server wouldn't count the change, the player's own record isn't raised either.
  if (xpToAdd < 1 || !ServerTakesDebugChanges(_refusedNote)) return;
  // The server gets the amount to add, not the new total, and the same amount is then added here
  // so that the two agree.
  QueueEvent(New<AddExperienceChangeEventMessage>(xpToAdd));
  const Ref<UserInfo> user = UserInfo::Instance();
  // The experience is the server's, which may stand anywhere: at the top it stays there.
  user->SetExperience(SaturatingAdd(user->Experience(), xpToAdd));
}

void DebugActions::ResetGameCenterAchievements() {
  Log::Warning("ResetGameCenterAchievements not implemented!");
}

void DebugActions::ToggleDebugText() {
  // Two presses in one frame would turn the switch twice and leave it as it was.
  if (!_debugTextPresses.First()) return;
  _displayBuildInfo->value = !_displayBuildInfo->value;
}

void DebugActions::LoadArtScene() {
  if (!_artScenePresses.First()) return;
  // Its Close only hides the sheet: one loaded already comes back, rather than another beside it.
  if (const Ref<Scene> loaded = Scenes::Find(kArtSceneName)) {
    for (const Ref<SceneObject>& root : loaded->Roots()) root->SetActive(true);
    return;
  }
  // Loaded beside the current scenes, which stay in place.
  SceneManagerUtils::LoadSceneAdditive(kArtSceneName);
}

void DebugActions::ResetPlayerPrefs() {
  // Takes the stored debug language too, which `ClearUserData` keeps.
  Settings::DeleteAll();
}

void DebugActions::SyncUserDataWithServer() {
  // Goes the same way as the key for a forced sync error.
  ChangeEventControllerLocator::Get()->DebugForceSyncError();
}

void DebugActions::SetEditorLanguage(const Ref<Toggle>& toggle) {
  // Choosing a language may also report the toggle that goes off; only the one that is on is
  // stored.
  if (!IsActiveAndEnabled() || !toggle || !toggle->IsOn()) return;
  if (const auto label = toggle->Owner().GetComponentInChildren<TextGraphic>()) {
    Settings::SetString(kDebugLanguageKey, label->GetText());
  }
}

void DebugActions::ResendDeviceToken() {
  PushNotificationManager::Instance()->SetDeviceToken();
}

// Build information.

void DebugBuildInfo::Describe(Fields<DebugBuildInfo>& fields) {
  // The two required labels are used below without a null check, while the optional one is tested
  // before use.
  fields.Required("buildInfoLabel", &DebugBuildInfo::_buildInfoLabel);
  fields.Required("fpsInfoLabel", &DebugBuildInfo::_fpsInfoLabel);
  fields.Optional("fakeBuildLabel", &DebugBuildInfo::_fakeBuildLabel);
  fields.Optional("fakeBuildNumber", &DebugBuildInfo::_fakeBuildNumber);
}
REGISTER_TYPE(DebugBuildInfo);

void DebugBuildInfo::OnWake() {
  if (!DebugTools::IsDebugBuild()) {
    Destroy(Owner());
    // Destroying doesn't leave the method, and without the return a counter would still be looked
    // for and added to an object on its way out.
    return;
  }
  _fpsCounter = GetComponent<UI::FPSCounter>();
  if (!_fpsCounter) _fpsCounter = Owner().AddComponent<UI::FPSCounter>();
}

void DebugBuildInfo::OnStart() {
  // The date is the day of this start, not the day of the build. As mm/dd/yyyy it takes 10
  // characters and the closing zero, which fit in the 16 bytes.
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  char date[16];
  std::strftime(date, sizeof date, "%m/%d/%Y", std::localtime(&now));
  const Ref<DeviceUtils> device = DeviceUtils::Instance();
  *_buildInfo = Format("{0} {1} {2} {3} \n{4} {5} {6}\n{7}", UserIdText(),
                       Initialization::BuildEnvironmentUtils::GetCurrentEnvironmentString(),
                       Initialization::AppConfig::Instance()->Version(), date, device->Model(),
                       device->OSName(), device->OSVersion(), DownloadManager::ContentUrl());
}

void DebugBuildInfo::OnFrame() {
  if (DebugActions::DisplayBuildInfo()) {
    _fpsInfoLabel->SetText(
        Format("{0} {1}MB", _fpsCounter ? _fpsCounter->FpsInfo() : "", SystemMemoryMegabytes()));
    _buildInfoLabel->SetText(*_buildInfo);
    if (_fakeBuildLabel) _fakeBuildLabel->SetText(Format("Build number: {0}", _fakeBuildNumber));
  } else if (!_buildInfoLabel->GetText().empty()) {
    _buildInfoLabel->SetText("");
    _fpsInfoLabel->SetText("");
  }
}

// The user id label.

void DebugUserInfoLabel::Describe(Fields<DebugUserInfoLabel>& fields) {
  (void)fields;
}
REGISTER_TYPE(DebugUserInfoLabel);

void DebugUserInfoLabel::OnWake() {
  _label = GetComponent<TextGraphic>();
}

void DebugUserInfoLabel::OnFrame() {
  // Written each frame, so the id appears once the user's record is in and follows a change of
  // user. An object without a text graphic is passed over.
  if (_label && displayedProperty == UserInfoProperty::UserId) _label->SetText(UserIdText());
}

Ref<CoroutineHelper> DebugBehaviour::StartCoroutine(Routine routine) {
  // The routine is moved on to the helper, and this behaviour is named as the one it runs for.
  return CoroutineHelper::StartCoroutineWithBehaviour(std::move(routine), this);
}

}  // namespace Tarnix::Core
