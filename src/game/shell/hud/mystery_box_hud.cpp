#include "game/shell/hud/mystery_box_hud.h"

#include "client/models/app_strings.h"
#include "engine/animation/animator.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "ui/back_button/android_back_button_manager.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game {

using Core::UserInfo;

void MysteryBoxHUDView::Describe(Fields<MysteryBoxHUDView>& fields) {
  fields.Required("animator", &MysteryBoxHUDView::_animator);
  fields.Required("lockedLabel", &MysteryBoxHUDView::_lockedLabel);
  fields.Method("OnButtonPressed", &MysteryBoxHUDView::OnButtonPressed);
  fields.Method("ToggleExpanded", &MysteryBoxHUDView::ToggleExpanded);
  fields.Method("OnTouchOutside", &MysteryBoxHUDView::OnTouchOutside);
}
REGISTER_TYPE(MysteryBoxHUDView);

void MysteryBoxHUDView::Configure(const Ref<IMysteryBoxHUDViewDataSource>& dataSource) {
  _locked = dataSource->IsLocked();
  if (_locked) _lockedLabel->SetText(dataSource->LockedLabel());
  SetExpanded(false);
}

void MysteryBoxHUDView::SetExpanded(bool expanded) {
  _expanded = expanded;
  // A locked button opens nothing, and so holds no key.
  if (!expanded || _locked) {
    _backKey.Reset();
  } else if (!_backKey.Active()) {
    _backKey =
        Tarnix::UI::AndroidBackButtonManager::Instance()->AndroidBackButtonPressedStack().Subscribe(
            Bind(this, &MysteryBoxHUDView::OnTouchOutside));
  }
  UpdateAnimator();
}

void MysteryBoxHUDView::UpdateAnimator() {
  _animator->SetBool(kAnimatorBoolLocked, _locked);
  _animator->SetBool(kAnimatorBoolExpanded, _expanded);
}

void MysteryBoxHUDViewController::ShowView(Ref<MysteryBoxHUDView> view) {
  _view = std::move(view);
  Refresh();
  _userInfoChanged = UserInfo::OnUserInfoChanged().Subscribe(
      BindWeak(this, &MysteryBoxHUDViewController::HandleUserInfoChanged));
}

void MysteryBoxHUDViewController::Dismiss() {
  _view = nullptr;
  _userInfoChanged.Reset();
}

int MysteryBoxHUDViewController::MinLevel() const {
  using namespace MysteryBox;
  return std::min(MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Slots)->MinLevel(),
                  MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher)->MinLevel());
}

// Locked too on the built-in data of a first start, on which no box may be played.
bool MysteryBoxHUDViewController::IsLocked() const {
  return UserInfo::Instance()->WasBootstrapped() || UserInfo::Instance()->Level() < MinLevel();
}

// Only a lock by level names one: the built-in data's lock lifts when the login answers.
std::string MysteryBoxHUDViewController::LockedLabel() const {
  if (UserInfo::Instance()->Level() >= MinLevel()) return {};
  return Core::AppStrings::Instance()->StringForKey("MYSTERY_BOX_HUD:LOCKED_LABEL", MinLevel());
}

void MysteryBoxHUDViewController::HandleUserInfoChanged(UserInfo::UserInfoKeyType key) {
  if (key == UserInfo::UserInfoKeyType::Level) return Refresh();
  // The server's record, when it replaces the built-in one, may open the games. Most replies bring
  // it back as it was: a configure folds the menu, which would close under a finger on its way to
  // a game, so only a change of the lock refreshes it.
  if (key == UserInfo::UserInfoKeyType::Default && _view && _view->IsShownLocked() != IsLocked())
    Refresh();
}

void MysteryBoxHUDViewController::Refresh() {
  if (_view) _view->Configure(this);
}

}  // namespace Tarnix::Game
