/*
 * Shows a room's introduction as a dialog with a title, a text and a picture. The tutorial action
 * builds a config for the current room and presents a new controller with it, which hands the
 * config to the view once the dialog has been created. The controller keeps two flags, for shown
 * and dismissed, as the dialog comes and goes. The action passes them on to its _dialogInfo, which
 * decides whether the exit condition is met.
 */
#include "game/bingo/pathfinding/intro/pathfinding_intro_dialog.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "game/bingo/pathfinding/pathfinding_interfaces.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game::Pathfinding {

void PathfindingIntroView::Describe(Fields<PathfindingIntroView>& fields) {
  fields.Required("title", &PathfindingIntroView::_title);
  fields.Required("bodyText", &PathfindingIntroView::_bodyText);
  fields.Required("image", &PathfindingIntroView::_image);
}
REGISTER_TYPE(PathfindingIntroView);

// May run again on a reused dialog, so each part is set for both cases, with and without a
// picture.
void PathfindingIntroView::Configure(const PathfindingIntroViewConfig& config) {
  _title->SetText(config.title);
  _bodyText->SetText(config.bodyText);
  // A picture still loading for the earlier config would otherwise arrive late and replace the new
  // one.
  if (const auto loading = std::exchange(_imageLoading, nullptr)) loading->Stop();
  _image->Owner().SetActive(!config.imageName.empty());
  // Without a picture the text takes the picture's room too, as far from the left as from the
  // right; a reused dialog that shows one again gives the room back.
  if (RectTransform* const text = _bodyText->Owner().GetRectTransform()) {
    // Taken once, before the first change below; read again later, it could be the widened offset
    // instead of the template's.
    if (!_textLeftBesidePicture) _textLeftBesidePicture = text->OffsetMin().x;
    // The right offset is negative when the text ends inside its parent, so its negation is the
    // same margin on the left: -40 on the right gives 40 on the left. With a picture the
    // remembered value returns.
    const float left = config.imageName.empty() ? -text->OffsetMax().x : *_textLeftBesidePicture;
    text->SetOffsetMin({left, text->OffsetMin().y});
  }
  if (config.imageName.empty()) return;
  _imageLoading = Core::SpriteBehaviourExtensions::AsyncLoadSprite(_image, config.imageName,
                                                                   nullptr, true, true);
}

// Stops the load so that it doesn't finish into an image that is being destroyed.
void PathfindingIntroView::OnDestroy() {
  if (const auto loading = std::exchange(_imageLoading, nullptr)) loading->Stop();
}

PathfindingIntroViewController::PathfindingIntroViewController(PathfindingIntroViewConfig config)
    : DialogPresenter(kPrefabName, false), _config(std::move(config)) {}

// Copes with a room that can't be found: the title is then empty, and without a pathfinding room
// or a text key the body is empty too, with no string looked up. The picture's name is built from
// the id alone, such as "room12_tutorial.png" for room 12, so it is never empty here and the view
// always tries to load one.
PathfindingIntroViewConfig PathfindingIntroViewController::ConfigForRoom(int roomId) {
  const Ref<IRoom> room = RoomList::Instance()->LoadById(roomId);
  const Ref<IPathfindingRoom> pathfindingRoom =
      PathfindingManagerFactory::GetManager()->LoadPathfindingRoomByRoomId(roomId);
  const std::string textKey = pathfindingRoom ? pathfindingRoom->IntroDialogTextKey() : "";
  return {
      .title = room ? room->DisplayName() : std::string(),
      .bodyText =
          textKey.empty() ? std::string() : Core::AppStrings::Instance()->StringForKey(textKey),
      .imageName = "room" + std::to_string(roomId) + "_tutorial.png",
  };
}

void PathfindingIntroViewController::Present(
    const Ref<PathfindingIntroViewController>& controller) {
  ViewPresenter::Present(controller, UI::ViewPresentation::Immediate);
}

// The config is read at this moment. Configuring the controller afterwards changes its stored copy
// but not a view that has already been filled.
void PathfindingIntroViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  const auto view = dialog.GetComponent<PathfindingIntroView>();
  if (!CameWith(view)) return;
  view->Configure(_config);
}

// Clears the dismissal too, so a controller shown a second time doesn't still count as closed.
// Both flags are false until the first show, and they are never true together.
void PathfindingIntroViewController::OnViewShowBegin(SceneObject&) {
  _isViewDismissed = false;
  _isViewShown = true;
}

void PathfindingIntroViewController::OnDismissed() {
  _isViewDismissed = true;
  _isViewShown = false;
}

}  // namespace Tarnix::Game::Pathfinding

namespace Tarnix::Tutorials::Actions {

using Game::Pathfinding::PathfindingIntroViewController;

void TutorialActionShowPathfindingIntroDialog::LoadFromMessage(
    const TutorialActionMessage& message) {
  // The dialog info reads the same message as the base class, because it answers
  // IsExitConditionMet. An action started without a message keeps the info's initial settings.
  _dialogInfo.LoadFromMessage(message);
  TutorialAction::LoadFromMessage(message);
}

void TutorialActionShowPathfindingIntroDialog::OnActionStarted() {
  // Started again before its end: the earlier dialog goes, as its end would take it. Without a
  // revert (the room's info button) each start is a dialog of its own that the player closes.
  if (_viewController && RevertsOnEnded()) _viewController->Dismiss();
  // The room is asked for at the start and not on loading, so the dialog fits the room the player
  // is in by then.
  const int roomId = Game::ApplicationControllerLocator::Get()->GetCurrentRoomId();
  // Stored before it is presented, so that the two queries below already speak of this dialog
  // while it comes up. From here on they no longer tell anything about an earlier one.
  _viewController =
      New<PathfindingIntroViewController>(PathfindingIntroViewController::ConfigForRoom(roomId));
  PathfindingIntroViewController::Present(_viewController);
}

// The controller is kept after the dismissal, so IsViewDismissed can still be answered once the
// action has ended.
void TutorialActionShowPathfindingIntroDialog::OnActionEnded() {
  if (_viewController) _viewController->Dismiss();
}

// False before the first start, when there is no controller; IsViewDismissed is false then as
// well, so a dialog not yet made doesn't pass for a closed one.
bool TutorialActionShowPathfindingIntroDialog::IsViewShown() const {
  return _viewController && _viewController->IsViewShown();
}

bool TutorialActionShowPathfindingIntroDialog::IsViewDismissed() const {
  return _viewController && _viewController->IsViewDismissed();
}

REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowPathfindingIntroDialog,
                         "ShowPathfindingIntroDialog");

}  // namespace Tarnix::Tutorials::Actions
