#include "debug/debug_menu.h"

#include <algorithm>
#include <utility>

#include "assets/loaders/resources_loader.h"
#include "base/build_config.h"
#include "base/log.h"
#include "base/static.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "client/types/type_utils.h"
#include "debug/debug_settings.h"
#include "engine/authoring/fields.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "input/touch/raycast_result_filter.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Core {

namespace {
// Not a `Static`: a test's choice holds through the restarts that it plays.
bool playerBuildForTests = false;
Static<bool> menuItemsFound;
}  // namespace

namespace DebugTools {

bool IsDebugBuild() {
  return kDebugBuild && !playerBuildForTests;
}
void SetPlayerBuildForTests(bool playerBuild) {
  playerBuildForTests = playerBuild;
}
bool IsAvailableToUser() {
  return IsDebugBuild() || UserInfo::Instance()->IsTestingUser();
}

namespace {
bool HoldsTheServersRecord() {
  const Ref<UserInfo> user = UserInfo::Instance();
  return user->HasData() && !user->WasBootstrapped();
}
}  // namespace

Subscription WhenTheUserIsKnown(Delegate<void()> handler) {
  if (HoldsTheServersRecord()) handler();
  // Bound to the handler's own target, so that a call is skipped as the handler's would be.
  const Object* owner = handler.Target();
  const auto replaced = [handler](UserInfo::UserInfoKeyType key) {
    if (key == UserInfo::UserInfoKeyType::Default && HoldsTheServersRecord()) handler();
  };
  // The login's listeners hear once its record is in and it counts as logged in, so that here
  // `TheLoginHasAnswered` holds.
  const auto answered = [handler](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
    if (HoldsTheServersRecord()) handler();
  };
  auto both = std::make_shared<Subscriptions>();
  if (owner) {
    *both += UserInfo::OnUserInfoChanged().Subscribe(Bind(owner, replaced));
    *both += LoginController::OnLoginSuccess().Subscribe(Bind(owner, answered));
  } else {
    *both += UserInfo::OnUserInfoChanged().Subscribe(Closure(replaced));
    *both += LoginController::OnLoginSuccess().Subscribe(Closure(answered));
  }
  // One subscription that ends both; it holds its own source, so it ends whenever it goes.
  auto life = std::make_shared<char>();
  return Subscription(life, [both, life] { both->Clear(); });
}

bool TheLoginHasAnswered() {
  return LoginController::Instance()->isLoggedIn && HoldsTheServersRecord();
}

}  // namespace DebugTools

// The items.

Ref<SceneObject> InGameDebugMenuItem::Prefab() {
  if (!_prefab) {
    _prefab = ResourcesUtils::Load(PrefabName());
    HandlePrefabCreated();
  }
  return _prefab;
}

void InGameDebugMenuItem::AttachTo(const Ref<SceneObject>& uiObject) {
  const Ref<SceneObject> view = Prefab();
  if (!view) return;
  view->SetParent(uiObject, Keep::Local);
  view->SetActive(true);
}

void InGameDebugMenuItem::Cleanup() {
  if (_prefab) _prefab->SetActive(false);
}

void InGameDebugMenuItemToggle::Describe(Fields<InGameDebugMenuItemToggle>& fields) {
  fields.Required("itemNameText", &InGameDebugMenuItemToggle::_itemNameText);
  fields.Required("toggledContainer", &InGameDebugMenuItemToggle::_toggledContainer);
  fields.Required("notToggledContainer", &InGameDebugMenuItemToggle::_notToggledContainer);
  fields.Method("HandleTapped", &InGameDebugMenuItemToggle::HandleTapped);
}
REGISTER_TYPE(InGameDebugMenuItemToggle);

void InGameDebugMenuItemToggle::Configure(
    Ref<InGameDebugMenuItem> item, Delegate<void(const Ref<InGameDebugMenuItem>&)> tappedCallback) {
  _item = std::move(item);
  _tappedCallback = std::move(tappedCallback);
  Owner().SetName(_item->Name());
  _itemNameText->SetText(_item->Name());
}

void InGameDebugMenuItemToggle::SetToggled(bool toggled) {
  _toggledContainer->SetActive(toggled);
  _notToggledContainer->SetActive(!toggled);
}

void InGameDebugMenuItemToggle::HandleTapped() {
  if (_tappedCallback) _tappedCallback(_item);
}

// The menu.

void InGameDebugMenu::Describe(Fields<InGameDebugMenu>& fields) {
  fields.Required("menuItemContainer", &InGameDebugMenu::_menuItemContainer);
  fields.Required("activeItemContainer", &InGameDebugMenu::_activeItemContainer);
  fields.Method("OnCloseTapped", &InGameDebugMenu::OnCloseTapped);
}
REGISTER_TYPE(InGameDebugMenu);

const std::vector<Ref<InGameDebugMenuItem>>& InGameDebugMenu::MenuItems() {
  if (std::exchange(*menuItemsFound, true)) return *_menuItems;
  const bool debugBuild = DebugTools::IsDebugBuild();
  const bool testingUser = UserInfo::Instance()->IsTestingUser();
  std::vector<Ref<InGameDebugMenuItem>> found;
  for (const RegisteredType* type : TypeUtils::ImplementationTypes<InGameDebugMenuItem>()) {
    if (!type->create) continue;
    auto item = As<InGameDebugMenuItem>(type->create());
    if (!item) continue;
    const bool keep = item->AllowedForTestingUsers() ? debugBuild || testingUser : debugBuild;
    if (keep) found.push_back(std::move(item));
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a->Priority() > b->Priority(); });
  *_menuItems = std::move(found);
  return *_menuItems;
}

void InGameDebugMenu::ForgetMenuItems() {
  _menuItems->clear();
  *menuItemsFound = false;
}

void InGameDebugMenu::OnWake() {
  const auto& items = MenuItems();
  if (items.empty()) return;
  for (const Ref<InGameDebugMenuItem>& item : items) {
    // A row whose template comes without its toggle is left out, and the rows after it still come.
    Ref<InGameDebugMenuItemToggle> toggle;
    try {
      toggle = ResourcesUtils::Load<InGameDebugMenuItemToggle>("InGameDebugMenuItemToggle",
                                                               _menuItemContainer);
    } catch (const MissingComponentError&) {
      Log::Error("The debug menu's row for {0} came without its toggle", item->Name());
    }
    if (!toggle) continue;
    toggle->Configure(item, Bind(this, &InGameDebugMenu::HandleItemTapped));
    _toggles.push_back(std::move(toggle));
  }
  HandleItemTapped(items.front());
}

void InGameDebugMenu::HandleItemTapped(const Ref<InGameDebugMenuItem>& item) {
  for (const auto& toggle : _toggles) toggle->SetToggled(toggle->Item() == item);
  CleanupActiveItem();
  _activeItem = item;
  _activeItem->AttachTo(_activeItemContainer);
}

void InGameDebugMenu::CleanupActiveItem() {
  if (!_activeItem) return;
  _activeItem->Cleanup();
  _activeItem = nullptr;
}

void InGameDebugMenu::OnFrame() {
  SceneObject* parent = Owner().Parent();
  if (!parent) {
    Log::Error("No parent for InGameDebugMenu!");
    return;
  }
  if (parent->Children().back() != &Owner()) Owner().SetAsLastSibling();
}

void InGameDebugMenu::OnCloseTapped() {
  InGameDebugMenuListener::Instance()->ToggleDebugMenu();
}

// The listener.

Ref<InGameDebugMenuListener> InGameDebugMenuListener::Instance() {
  if (*_instance) return *_instance;
  const Ref<SceneObject> object = SceneObject::Create("InGameDebugMenuListener");
  Scenes::KeepAcrossLoads(*object);
  *_instance = object->AddComponent<InGameDebugMenuListener>();
  RaycastResultFilter::IsDebugMenuShownHook() = [] { return Instance()->IsActivated(); };
  return *_instance;
}

void InGameDebugMenuListener::Initialize() {
  InGameDebugMenu::ForgetMenuItems();
  Decide();
  // The developers' keys come with a developers' build only.
  if (DebugTools::IsDebugBuild()) DebugSettings::Instance();
}

void InGameDebugMenuListener::Decide() {
  if (DebugTools::IsAvailableToUser()) {
    _disabled = false;
  } else {
    SetEnabled(false);
    _disabled = true;
  }
  // Start-up comes here before the game context is loaded, and a first start may play on the
  // built-in record until the login answers: the server's record decides.
  _userKnown = DebugTools::WhenTheUserIsKnown(Bind(this, &InGameDebugMenuListener::FollowTheUser));
}

void InGameDebugMenuListener::FollowTheUser() {
  const bool available = DebugTools::IsAvailableToUser();
  if (available == _disabled) {
    // The items were found for the other answer, and the view was made with them.
    InGameDebugMenu::ForgetMenuItems();
    if (_inGameDebugMenu) Destroy(_inGameDebugMenu->Owner());
    _inGameDebugMenu = nullptr;
    _cachedTouch = false;
    _disabled = !available;
  }
  // An earlier run may have switched the gestures off.
  SetEnabled(available);
}

bool InGameDebugMenuListener::IsActivated() const {
  return !_disabled && _inGameDebugMenu && _inGameDebugMenu->IsActiveAndEnabled();
}

void InGameDebugMenuListener::OnFrame() {
  if (_disabled) return;
  const int touches = Input::TouchCount();
  // A G typed into a text field is a letter of the text, not a call for the menu.
  const bool gKey = !Input::IsKeyboardVisible() && Input::KeyWentDown(KeyCode::G);
  // Kept before the toggle, which may throw: the same touches held on are no new gesture.
  const int previousTouchCount = std::exchange(_previousTouchCount, touches);
  if ((touches != previousTouchCount && touches == 3) || gKey) {
    _cachedTouch = false;
    ToggleDebugMenu();
  } else if (_cachedTouch) {
    _cachedTouch = false;
    ToggleDebugMenu();
  }
}

// The gesture, the G key, the menu's Close and the debug actions may all ask in one frame, as two
// fingers on Close do: the menu turns once a frame, or the second would undo the first.
void InGameDebugMenuListener::ToggleDebugMenu() {
  if (_disabled || !_togglesThisFrame.First()) return;
  if (const Ref<InGameDebugMenu> menu = GetInGameDebugMenu()) {
    const bool closing = menu->Owner().IsActiveSelf();
    menu->Owner().SetActive(!closing);
    // A dialog that came while the menu was up stands on a picture with the menu in it, which is
    // drawn again without the menu, as the picture is when a dialog over it goes.
    const Ref<UI::Snapshotter> snapshotter = UI::Snapshotter::MainCanvasSnapshotter();
    if (closing && snapshotter && snapshotter->CamerasPaused() &&
        UI::Snapshotter::FreezesInterface()) {
      snapshotter->PauseAndDisplay(true);
    }
  } else {
    _cachedTouch = true;
  }
}

Ref<InGameDebugMenu> InGameDebugMenuListener::GetInGameDebugMenu() {
  if (_disabled) return nullptr;
  if (_inGameDebugMenu) return _inGameDebugMenu;
  Ref<SceneObject> parent;
  if (const Ref<UI::ViewManager> manager = UI::ViewManagerRegistry::MainViewManager()) {
    parent = &manager->Owner();
  } else {
    const std::vector<Ref<Canvas>> canvases = Scenes::FindComponents<Canvas>();
    if (canvases.empty()) {
      Log::Error(
          "Could not find any canvas in the scene, will not create InGameDebugMenu right now!");
      return nullptr;
    }
    const auto prioritized = std::ranges::find_if(canvases, [](const Ref<Canvas>& canvas) {
      return kPrioritizedCanvasNames.contains(canvas->Owner().Name());
    });
    parent = &(prioritized != canvases.end() ? *prioritized : canvases.front())->Owner();
  }
  _inGameDebugMenu = ResourcesUtils::Load<InGameDebugMenu>("InGameDebugMenu", parent);
  if (_inGameDebugMenu) _inGameDebugMenu->Owner().SetActive(false);
  return _inGameDebugMenu;
}

}  // namespace Tarnix::Core
