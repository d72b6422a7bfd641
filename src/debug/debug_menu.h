#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/static.h"
#include "base/subscription.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Core {

/// Whether the developers' tools are on for everybody. It is the build's setting; a test may play
/// a player's build in a developers' one.
namespace DebugTools {
bool IsDebugBuild();
void SetPlayerBuildForTests(bool playerBuild);
/// A debug build, or a player whom the server marks as testing. False while the user model holds
/// no data.
bool IsAvailableToUser();
/// Calls `handler` whenever the user model holds the server's record of the player: at once when
/// it holds one, then each time an answer replaces the record and each time the login answers. The
/// built-in record of a first start is nobody's and is passed over, so what the testers' tools
/// decide on it waits for the login; and a choice made on the record kept from the last run
/// follows what the login says now. Bind it as events are bound, `Bind(this, &Tool::Decide)`; it
/// ends with the returned subscription.
Subscription WhenTheUserIsKnown(Delegate<void()> handler);
/// Whether this run's login has answered for the player, so that the record is the server's of now.
bool TheLoginHasAnswered();
}  // namespace DebugTools

class InGameDebugMenu;

/// One entry of the debug menu. A kind registers itself next to its class with
/// `TypeRegistration<Kind, InGameDebugMenuItem>`; the menu makes one of each.
class InGameDebugMenuItem : public virtual Object {
 public:
  static constexpr int kDefaultPriority = 100;

  virtual int Priority() const { return kDefaultPriority; }
  virtual bool AllowedForTestingUsers() const { return false; }
  virtual std::string Name() const = 0;
  virtual std::string PrefabName() const = 0;
  virtual void HandlePrefabCreated() {}

  /// The item's view, loaded on first use or when it was destroyed.
  Ref<SceneObject> Prefab();
  /// Shows the view under that object.
  void AttachTo(const Ref<SceneObject>& uiObject);
  /// Hides the view where it is.
  void Cleanup();

 private:
  Ref<SceneObject> _prefab;
};

/// A row of the menu's column: the item's name, in one look when selected and another when not.
class InGameDebugMenuItemToggle final : public Behaviour {
 public:
  static void Describe(Fields<InGameDebugMenuItemToggle>& fields);

  void Configure(Ref<InGameDebugMenuItem> item,
                 Delegate<void(const Ref<InGameDebugMenuItem>&)> tappedCallback);
  void SetToggled(bool toggled);
  void HandleTapped();
  const Ref<InGameDebugMenuItem>& Item() const { return _item; }

 private:
  Ref<UI::FontController> _itemNameText;
  Ref<SceneObject> _toggledContainer;
  Ref<SceneObject> _notToggledContainer;
  Ref<InGameDebugMenuItem> _item;
  Delegate<void(const Ref<InGameDebugMenuItem>&)> _tappedCallback;
};

/// The menu's view: the column of items and the area that shows the selected one.
class InGameDebugMenu final : public Behaviour {
 public:
  static void Describe(Fields<InGameDebugMenu>& fields);

  /// Found and sorted once a run of start-up, highest priority first.
  static const std::vector<Ref<InGameDebugMenuItem>>& MenuItems();
  /// Forgets them, for a new run of start-up.
  static void ForgetMenuItems();

  void HandleItemTapped(const Ref<InGameDebugMenuItem>& item);
  void CleanupActiveItem();
  const Ref<InGameDebugMenuItem>& ActiveItem() const { return _activeItem; }

  void OnWake() override;
  void OnFrame() override;

 private:
  /// The discovered and sorted items, found on first use and kept for the run.
  static inline Static<std::vector<Ref<InGameDebugMenuItem>>> _menuItems;
  void OnCloseTapped();

  Ref<SceneObject> _menuItemContainer;
  Ref<SceneObject> _activeItemContainer;
  std::vector<Ref<InGameDebugMenuItemToggle>> _toggles;
  Ref<InGameDebugMenuItem> _activeItem;
};

/// The switch of the debug menu: three touches or the G key open and close it, in a debug build or
/// for a testing user. It lives through restarts.
class InGameDebugMenuListener final : public Behaviour {
 public:
  static inline const std::set<std::string> kPrioritizedCanvasNames{"LoginCanvas"};

  static Ref<InGameDebugMenuListener> Instance();

  /// Decides whether the menu is available. Start-up calls it before the user is known; it decides
  /// again whenever the server's record of the player comes, so that a testing user gets the menu
  /// once the login has answered, and a player whom it no longer marks loses it.
  void Initialize();
  bool IsActivated() const;

  void ToggleDebugMenu();
  /// The menu's view, made on first use; null while unavailable or when there is nowhere to put it.
  /// Named with Get: a member named as the view's class would hide that class in this one.
  Ref<InGameDebugMenu> GetInGameDebugMenu();

  void OnFrame() override;

 private:
  void Decide();
  void FollowTheUser();

  /// The one listener, kept from its first ask.
  static inline Static<Ref<InGameDebugMenuListener>> _instance;

  bool _disabled = true;
  int _previousTouchCount = 0;
  bool _cachedTouch = false;
  Time::OncePerFrame _togglesThisFrame;
  Ref<InGameDebugMenu> _inGameDebugMenu;
  Subscription _userKnown;
};

}  // namespace Tarnix::Core
