/*
 * Shows the announcement of a pathfinding room and takes the player there on a tap. The notice
 * system hands a message to the controller, which keeps it only if it is of the right kind and
 * presents a dialog only if it kept one. Once the dialog exists, the controller passes itself to
 * the view as both data source and delegate, and the view pulls texts and pictures from it at
 * once. A tap travels back from view to controller, which closes the dialog and then enters the
 * room.
 */
#include "game/bingo/pathfinding/intro/pathfinding_room_notice.h"

#include "client/models/app_strings.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "game_data/rooms/room_actions.h"
#include "protocol/messages/features/pathfinding_notice.gen.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game::Pathfinding {

namespace {

// An empty key gives empty text without asking the string table.
std::string Text(const std::string& key) {
  return key.empty() ? std::string() : Core::AppStrings::Instance()->StringForKey(key);
}

}  // namespace

// The quoted names are registered apart from the C++ ones, so renaming a member here does not
// rename the field or method others find by string.
void PathfindingRoomNoticeView::Describe(Fields<PathfindingRoomNoticeView>& fields) {
  fields.Required("headerText", &PathfindingRoomNoticeView::_headerText);
  fields.Required("subHeaderText", &PathfindingRoomNoticeView::_subHeaderText);
  fields.Required("bannerText", &PathfindingRoomNoticeView::_bannerText);
  fields.Required("buttonText", &PathfindingRoomNoticeView::_buttonText);
  fields.Required("backgroundImage", &PathfindingRoomNoticeView::_backgroundImage);
  fields.Required("guideImage", &PathfindingRoomNoticeView::_guideImage);
  fields.Required("centerImage", &PathfindingRoomNoticeView::_centerImage);
  fields.Method("OnPlayTapped", &PathfindingRoomNoticeView::OnPlayTapped);
}
REGISTER_TYPE(PathfindingRoomNoticeView);

void PathfindingRoomNoticeView::Configure(const PathfindingRoomNoticeViewConfig& config) {
  // Set ahead of the data check, so the play button still works when there is no data source.
  _delegate = config.viewDelegate;
  const auto& data = config.viewDataSource;
  if (!data) return;
  _headerText->SetText(data->HeaderLabel());
  _subHeaderText->SetText(data->SubHeaderLabel());
  _buttonText->SetText(data->ButtonText());
  _bannerText->SetText(data->BannerText());
  // Ends loads left from an earlier Configure, so an old picture can't land over a new one.
  _pictures.Stop();
  _pictures.Load(_guideImage, data->GuideImage(), true, true);
  _pictures.Load(_centerImage, data->CenterImage(), true, true);
  _pictures.Load(_backgroundImage, data->Background(), true, true);
}

void PathfindingRoomNoticeView::OnDestroy() {
  // A picture that lands after the notice has gone would land on nothing, and keep it meanwhile.
  _pictures.Stop();
}

void PathfindingRoomNoticeView::OnPlayTapped() {
  if (_delegate) _delegate->OnPlayTapped();
}

void PathfindingRoomNoticeViewController::Register() {
  Tarnix::DisplayNotice::NoticeViewControllers::Register(kName, [] {
    return Ref<Tarnix::DisplayNotice::INoticeViewController>(
        New<PathfindingRoomNoticeViewController>());
  });
}

void PathfindingRoomNoticeViewController::SetNoticeMessage(
    const Ref<INoticeMessage>& inputMessage) {
  // A message of another kind leaves _notice null, and Present relies on that to show nothing.
  _notice = As<PathfindingRoomNoticeMessage>(inputMessage);
}

void PathfindingRoomNoticeViewController::Present(UI::ViewPresentation type) {
  // A notice of another kind names no room and brings no words: it would be an empty dialog.
  if (_notice) ViewPresenter::Present(this, type);
}

void PathfindingRoomNoticeViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.GetComponent<PathfindingRoomNoticeView>();
  if (!CameWith(view)) return;
  // Configure reads the labels straight away, so SetNoticeMessage has to come before the dialog is
  // created.
  view->Configure({.viewDataSource = this, .viewDelegate = this});
}

void PathfindingRoomNoticeViewController::OnDismissed() {
  // From here HasNotice is false and every label is empty until another message is set.
  _notice = nullptr;
}

std::string PathfindingRoomNoticeViewController::HeaderLabel() const {
  return _notice ? Text(_notice->header) : "";
}
std::string PathfindingRoomNoticeViewController::SubHeaderLabel() const {
  return _notice ? Text(_notice->subHeader) : "";
}
std::string PathfindingRoomNoticeViewController::BannerText() const {
  return _notice ? Text(_notice->banner) : "";
}
std::string PathfindingRoomNoticeViewController::ButtonText() const {
  return _notice ? Text(_notice->buttonText) : "";
}
std::string PathfindingRoomNoticeViewController::Background() const {
  return _notice ? _notice->backgroundImage : "";
}
std::string PathfindingRoomNoticeViewController::GuideImage() const {
  return _notice ? _notice->guideImage : "";
}
std::string PathfindingRoomNoticeViewController::CenterImage() const {
  return _notice ? _notice->centerImage : "";
}

void PathfindingRoomNoticeViewController::OnPlayTapped() {
  // Hidden first: the room's entry may put up its own dialogs.
  const int roomId = _notice ? _notice->roomId : 0;
  // Hiding can lead to OnDismissed, which clears _notice, so the room id has to be copied out
  // before this call.
  Hide();
  // With no notice the id is 0, so the tap only closes the dialog.
  if (roomId > 0) GameActionGoToRoom(roomId).Execute();
}

}  // namespace Tarnix::Game::Pathfinding
