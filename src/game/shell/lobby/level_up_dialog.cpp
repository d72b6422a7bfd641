/*
 * Announces a new level in a dialog, with the room it unlocks if there is one. A level change
 * reaches the creator, which presents a new controller; when the dialog exists, the controller
 * chooses the room and gives the view a config with itself as delegate. The view fills in its
 * texts and pictures, and passes requests to go to the room or close back to the controller.
 * Configure has to precede the start of showing, because the animator is then given the room flag
 * stored there.
 */
#include "game/shell/lobby/level_up_dialog.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "client/context/user_info.h"
#include "client/models/user_level.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/featured_room.h"
#include "game_data/rooms/room_actions.h"
#include "game_data/rooms/room_list.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game {

using namespace UI;

namespace {
const ViewTypePriority::Entry<LevelUpViewController> kPriority{2};
}  // namespace

void LevelUpView::Describe(Fields<LevelUpView>& fields) {
  fields.Required("levelNumberLabel", &LevelUpView::_levelNumberLabel);
  fields.Required("animator", &LevelUpView::_animator);
  fields.Optional("viewShowHideHelper", &LevelUpView::_viewShowHideHelper);
  fields.Required("featuredUnlockRoomContainer", &LevelUpView::_featuredUnlockRoomContainer);
  fields.Required("gameTypeBadgeContainer", &LevelUpView::_gameTypeBadgeContainer);
  fields.Required("gameTypeBadgeImage", &LevelUpView::_gameTypeBadgeImage);
  fields.Required("roomName", &LevelUpView::_roomName);
  fields.Optional("unlockRoomImage", &LevelUpView::_unlockRoomImage);
  fields.Optional("unlockRoomContainer", &LevelUpView::_unlockRoomContainer);
  fields.Method("GoToRoom", &LevelUpView::GoToRoom);
  fields.Method("CloseDialog", &LevelUpView::CloseDialog);
}
REGISTER_TYPE(LevelUpView);

void LevelUpView::OnWake() {
  _viewEvents = HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void LevelUpView::OnDestroy() {
  _viewEvents.Reset();
}

void LevelUpView::LoadInto(const Ref<Image>& image, const std::string& spriteName) {
  // The dialog is kept: a room that names no picture shows the template's.
  if (!image) return;
  // The helper is kept so that the load can be stopped when the view is configured again or has
  // finished hiding.
  _imageHelpers.push_back(Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
      image, spriteName, nullptr, true, true));
}

void LevelUpView::ClearImageHelpers() {
  for (const auto& helper : _imageHelpers) helper->Stop();
  _imageHelpers.clear();
}

void LevelUpView::Configure(const LevelUpViewConfig& config) {
  // Loads begun for the previous configuration are stopped before new ones start on the same
  // images.
  ClearImageHelpers();
  _delegate = config.levelUpDelegate;
  _hasRoom = config.hasRoom;
  _levelNumberLabel->SetText(config.level);
  // Without a room the room's widgets keep their earlier contents, and the stored flag tells the
  // animator which layout to show.
  if (!config.hasRoom) return;
  if (_unlockRoomContainer) _unlockRoomContainer->SetActive(!config.isFeaturedRoom);
  _featuredUnlockRoomContainer->SetActive(config.isFeaturedRoom);
  const bool badge = !config.gameTypeBadgeImageName.empty();
  _gameTypeBadgeContainer->SetActive(badge);
  if (badge) LoadInto(_gameTypeBadgeImage, config.gameTypeBadgeImageName);
  _roomName->SetText(config.roomName);
  LoadInto(_unlockRoomImage, config.roomAsset);
}

void LevelUpView::OnViewShowBegin(SceneObject&) {
  // The flag goes in before the trigger, so a transition that the trigger starts already sees this
  // showing's value.
  _animator->SetBool(kHasRoom, _hasRoom);
  _animator->SetTrigger(kConfigured);
  // The graph shows the room or the level alone, before the dialog's first frame is drawn.
  _animator->Update(0);
}

// Waits for the end of hiding, so picture loads are not stopped while the dialog is still going
// away.
void LevelUpView::OnViewHideEnd(SceneObject&) {
  ClearImageHelpers();
}

void LevelUpView::GoToRoom() {
  if (_delegate) _delegate->GoToRoom();
}

void LevelUpView::CloseDialog() {
  if (_delegate) _delegate->CloseDialog();
}

void LevelUpViewController::Present(const Ref<LevelUpViewController>& controller,
                                    ViewPresentation type) {
  PresentUnique<LevelUpViewController>(controller, type);
}

void LevelUpViewController::OnViewCreated(ReusableDialog& dialog) {
  _levelUpView = dialog.GetComponent<LevelUpView>();
  if (!CameWith(_levelUpView)) return;
  // Read when the dialog is created rather than carried over from the level event, so the dialog
  // gives the level the user has by then.
  _level = Core::UserInfo::Instance()->Level();

  bool featured = false;
  const Ref<IFeaturedRoomInfo> info = FeaturedRoomInfoMap::Instance()->GetFeaturedRoomInfo(_level);
  // A featured room counts only if it unlocks at exactly this level: at level 12, one that unlocks
  // at 10 is passed over and the room list is asked instead.
  if (IFeaturedRoomInfoExtensions::IsValid(info) && info->RoomUnlockLevel() == _level) {
    _room = info->GetRoom();
    featured = true;
  } else {
    _room = RoomList::Instance()->GetRoomUnlockedAtLevel(_level);
  }

  LevelUpViewConfig config{.level = std::to_string(_level),
                           .levelUpDelegate = this,
                           .hasRoom = IRoomExtensions::IsValid(_room),
                           .isFeaturedRoom = featured};
  if (config.hasRoom) {
    config.roomAsset = _room->LevelUpImage();
    const auto gameType = IRoomExtensions::GetGameType(_room);
    // A room with no game type leaves this name empty, and the view then hides the badge
    // container.
    config.gameTypeBadgeImageName = gameType ? gameType->BadgeImage() : std::string();
    config.roomName = _room->DisplayName();
  }
  _levelUpView->Configure(config);
}

// With no room this does nothing and the dialog stays up; otherwise the move to the room is
// started before the dialog is dismissed.
void LevelUpViewController::GoToRoom() {
  if (!_room) return;
  GameActionGoToRoom(_room->RoomId()).Execute();
  Dismiss();
}

void LevelUpDialogCreator::OnWake() {
  _userLevelChanged = Core::UserLevelManager::OnUserLevelChanged().Subscribe(
      Bind(this, &LevelUpDialogCreator::PopLevelUpDialog));
}

void LevelUpDialogCreator::OnDestroy() {
  _userLevelChanged.Reset();
}

void LevelUpDialogCreator::PopLevelUpDialog(int level) {
  // The level from the event serves only as this gate: with a minimum of 3, reaching level 2 shows
  // nothing and reaching 3 presents the dialog.
  if (level < AppConstants::Instance()->LevelUpDialogMinLevel()) return;
  LevelUpViewController::Present(New<LevelUpViewController>(), ViewPresentation::Background);
}
REGISTER_TYPE(LevelUpDialogCreator);

}  // namespace Tarnix::Game
