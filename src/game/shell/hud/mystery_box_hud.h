#pragma once

#include <string>

#include "base/subscription.h"
#include "client/context/user_info.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"

namespace Tarnix {
class Animator;
namespace UI {
class FontController;
}
}  // namespace Tarnix

namespace Tarnix::Game {

class IMysteryBoxHUDViewDataSource : public virtual Object {
 public:
  virtual bool IsLocked() const = 0;
  virtual std::string LockedLabel() const = 0;
};

/// The lobby's button for the mini-games, which opens out into their entries.
class MysteryBoxHUDView final
    : public Behaviour,
      public Tarnix::UI::IConfigurable<Ref<IMysteryBoxHUDViewDataSource>> {
 public:
  static constexpr char kAnimatorBoolTimerVisible[] = "TimerVisible";
  static constexpr char kAnimatorBoolExpanded[] = "Expanded";
  static constexpr char kAnimatorBoolLocked[] = "Locked";

  static void Describe(Fields<MysteryBoxHUDView>& fields);

  void Configure(const Ref<IMysteryBoxHUDViewDataSource>& dataSource) override;
  /// Whether it shows itself locked, as last configured.
  bool IsShownLocked() const { return _locked; }

  void OnButtonPressed() { ToggleExpanded(); }
  /// Once a frame: two fingers on the button in one frame open it, rather than open it and fold it
  /// straight back.
  void ToggleExpanded() {
    if (_toggles.First()) SetExpanded(!_expanded);
  }
  void OnTouchOutside() { SetExpanded(false); }

  /// An animator forgets its parameters while its object is inactive.
  void OnEnable() override { UpdateAnimator(); }
  /// Out of sight it folds, so that no open menu keeps the back key from what is shown.
  void OnDisable() override { SetExpanded(false); }

 private:
  void SetExpanded(bool expanded);
  void UpdateAnimator();

  Ref<Animator> _animator;
  Ref<Tarnix::UI::FontController> _lockedLabel;
  bool _expanded = false;
  bool _locked = false;
  Time::OncePerFrame _toggles;
  /// While open, the back key folds it before it reaches what lies beneath.
  Subscription _backKey;
};

/// Keeps that button locked until the player can play the first of the games.
class MysteryBoxHUDViewController final : public IMysteryBoxHUDViewDataSource {
 public:
  void Present(Ref<MysteryBoxHUDView> view) { ShowView(std::move(view)); }
  /// Keeps the view, configures it and follows the player's level.
  void ShowView(Ref<MysteryBoxHUDView> view);
  void Dismiss();

  int MinLevel() const;
  bool IsLocked() const override;
  std::string LockedLabel() const override;

 private:
  void HandleUserInfoChanged(Core::UserInfo::UserInfoKeyType key);
  void Refresh();

  Ref<MysteryBoxHUDView> _view;
  Subscription _userInfoChanged;
};

}  // namespace Tarnix::Game
