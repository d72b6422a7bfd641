/*
 * Shows the server's announcement, item sale, rating request and mandatory notice as dialogs, and
 * carries out what their buttons ask. A controller is first given its message, and its `Present`
 * goes ahead only if that message was of the right kind. Once the dialog exists, the controller
 * finds the view component inside it and configures it. Presses travel back from the view to the
 * controller, which may open a link, hand an action to the quests, restart the game or simply hide
 * the dialog. Dismissal clears the controller's message, so code that reads it has to allow for
 * null.
 */
#include "features/ads/notices/notice_dialogs.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/log.h"
#include "client/i_change_event_controller.h"
#include "core/scene/game_object_extensions.h"
#include "core/text/string_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/ads/notices/mandatory_notice_view.h"
#include "game_data/connection/connection_error_handler.h"
#include "platform/device/device_bridge.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/customer_service_info_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/widgets/behaviours/ui_string_to_quest_action.h"

namespace Tarnix::DisplayNotice {
namespace {

constexpr std::string_view kGoToUrl = "goToUrl:";

// Needs a `kName` and a default constructor of the controller. The maker builds a new one on each
// call, so two notices of the same kind never share a message. `kName` has to match the name in
// the notice, because `NoticeManager` looks the maker up by it.
template <class Controller>
void RegisterController() {
  NoticeViewControllers::Register(Controller::kName,
                                  [] { return Ref<INoticeViewController>(New<Controller>()); });
}

// A missing header reads as an empty action, which the item sale's button takes as a plain close.
std::string ActionOf(const Ref<DisplayNoticeMessage>& header) {
  return header ? header->action : std::string();
}

}  // namespace

bool OpenNoticeLink(const std::string& action) {
  // Only an action that starts with the prefix is a link; the opener refuses other schemes.
  if (!action.starts_with(kGoToUrl)) return false;
  // The prefix is 8 characters long, so "goToUrl:abc" hands "abc" to the opener.
  Core::OpenExternalUrl(action.substr(kGoToUrl.size()));
  // True means that the action was a link, not that it opened. A refused address also ends here,
  // so callers don't pass it on to the quests.
  return true;
}

void PerformQuestAction(const std::string& action) {
  // The quests sit above the notices; the game points this hook at their action manager.
  Tarnix::UI::UIStringToQuestAction::PerformActionHook()(action);
}

// Has to run before notices are processed: `NoticeManager` drops for good a notice whose name has
// no maker yet.
void RegisterNoticeViewControllers() {
  RegisterController<AnnouncementNoticeViewController>();
  RegisterController<DynamicItemNoticeViewController>();
  RegisterController<RateThisGameNoticeViewController>();
  RegisterController<MandatoryNoticeViewController>();
}

// The views

namespace UI {

namespace {

// An empty text leaves the template's own words standing, and a label that the template lacks is
// passed over.
void SetText(const Ref<Tarnix::UI::FontController>& label, const std::string& text) {
  if (label && !text.empty()) label->SetText(text);
}

/// A web address downloads; anything else is a picture of the game's.
void LoadImage(const Ref<Image>& image, const std::string& source) {
  // Without a source the template's own picture stays.
  if (!image || source.empty()) return;
  if (Core::StringExtensions::CheckValidURL(source)) {
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteFromURL(image, source, nullptr, true, true);
  } else {
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, source, nullptr, true, true);
  }
}

}  // namespace

// Both fields are optional, so a template may leave either out and `Configure` has to test each
// before use.
void AnnouncementNoticeView::Describe(Fields<AnnouncementNoticeView>& fields) {
  fields.Optional("bodyLabel", &AnnouncementNoticeView::_bodyLabel);
  fields.Optional("backgroundImage", &AnnouncementNoticeView::_backgroundImage);
  fields.Method("OnMainActionPressed", &AnnouncementNoticeView::OnMainActionPressed);
}
REGISTER_TYPE(AnnouncementNoticeView);

void AnnouncementNoticeView::Configure(const AnnouncementNoticeViewConfig& config) {
  // Kept before the test of the data source, so that the button works even when there is nothing
  // to show.
  _delegate = config.viewDelegate;
  if (!config.viewDataSource) return;
  // Set even when empty, whereas the other notices' views then keep the template's words. The
  // source is read once and not kept, so a later change to it doesn't reach the label.
  if (_bodyLabel) _bodyLabel->SetText(config.viewDataSource->Text());
  // Downloaded whatever the address: an announcement's picture is never one of the game's own.
  if (_backgroundImage)
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteFromURL(
        _backgroundImage, config.viewDataSource->BackgroundImageUrl(), nullptr, true, true);
}

void AnnouncementNoticeView::OnMainActionPressed() {
  // Null until `Configure` has run; a press before that does nothing.
  if (_delegate) _delegate->OnMainActionPressed();
}

void DynamicItemNoticeView::Describe(Fields<DynamicItemNoticeView>& fields) {
  fields.Optional("headerText", &DynamicItemNoticeView::headerText);
  fields.Optional("bodyText", &DynamicItemNoticeView::bodyText);
  fields.Optional("buttonText", &DynamicItemNoticeView::buttonText);
  fields.Optional("headerImage", &DynamicItemNoticeView::headerImage);
  fields.Optional("backgroundImage", &DynamicItemNoticeView::backgroundImage);
  fields.Method("ButtonPressed", &DynamicItemNoticeView::ButtonPressed);
}
REGISTER_TYPE(DynamicItemNoticeView);

void DynamicItemNoticeView::Configure(const DynamicItemNoticeViewConfig& config) {
  // Kept even without a message, so that the button can still close the dialog through the
  // controller.
  _controller = config.controller;
  const auto& notice = config.message;
  if (!notice) return;
  SetText(headerText, notice->headerText);
  SetText(bodyText, notice->bodyText);
  SetText(buttonText, notice->mainActionText);
  // The side image takes the header's place and is downloaded whatever its address looks like;
  // only the background may name one of the game's own pictures.
  if (headerImage && !notice->sideImageUrl.empty())
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteFromURL(headerImage, notice->sideImageUrl,
                                                            nullptr, true, true);
  LoadImage(backgroundImage, notice->backgroundImageUrl);
}

void DynamicItemNoticeView::ButtonPressed() {
  if (_controller) _controller->PerformNoticeAction();
}

void RateThisGameNoticeView::Describe(Fields<RateThisGameNoticeView>& fields) {
  fields.Optional("headerText", &RateThisGameNoticeView::headerText);
  fields.Optional("bodyText", &RateThisGameNoticeView::bodyText);
  fields.Optional("buttonText", &RateThisGameNoticeView::buttonText);
  fields.Optional("characterImage", &RateThisGameNoticeView::characterImage);
  fields.Optional("backgroundImage", &RateThisGameNoticeView::backgroundImage);
  fields.Method("Rate", &RateThisGameNoticeView::Rate);
  fields.Method("Decline", &RateThisGameNoticeView::Decline);
}
REGISTER_TYPE(RateThisGameNoticeView);

void RateThisGameNoticeView::Configure(const RateThisGameNoticeViewConfig& config) {
  _controller = config.controller;
  const auto& notice = config.message;
  if (!notice) return;
  SetText(headerText, notice->headerText);
  SetText(bodyText, notice->text);
  SetText(buttonText, notice->buttonText);
  // Both pictures here are loaded as the game's own sprites, by name; a web address isn't told
  // apart as it is in `LoadImage`.
  if (characterImage && !notice->image.empty())
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(characterImage, notice->image, nullptr, true,
                                                     true);
  if (backgroundImage && !notice->backgroundImage.empty())
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(backgroundImage, notice->backgroundImage,
                                                     nullptr, true, true);
}

void RateThisGameNoticeView::Rate() {
  if (_controller) _controller->RateThisGame();
}

void RateThisGameNoticeView::Decline() {
  if (_controller) _controller->Decline();
}

}  // namespace UI

// The announcement

void AnnouncementNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  // A message of another kind leaves `_notice` null, and `Present` then shows nothing.
  _notice = As<AnnouncementNoticeMessage>(inputMessage);
}

void AnnouncementNoticeViewController::Present(Tarnix::UI::ViewPresentation type) {
  // Called through the base's name because this class's own `Present` hides the base's overload
  // that takes the controller.
  if (_notice) ViewPresenter::Present(this, type);
}

std::string AnnouncementNoticeViewController::Text() const {
  return _notice ? _notice->text : std::string();
}

std::string AnnouncementNoticeViewController::BackgroundImageUrl() const {
  return _notice ? _notice->backgroundImageUrl : std::string();
}

void AnnouncementNoticeViewController::OnViewCreated(Tarnix::UI::Dialog& dialog) {
  const auto view = dialog.Owner().GetComponentInChildren<UI::AnnouncementNoticeView>();
  // The view is dereferenced next, so a dialog without it must stop here.
  if (!CameWith(view)) return;
  // The controller plays both parts: the view reads the text and picture from it, and sends the
  // button's press back to it.
  view->Configure({.viewDataSource = this, .viewDelegate = this});
}

// The tests run from left to right, so a missing notice or header ends them before it is
// dereferenced.
bool AnnouncementNoticeViewController::CanPerformAction() const {
  return _notice && _notice->displayNotice && !_notice->displayNotice->action.empty();
}

void AnnouncementNoticeViewController::OnMainActionPressed() {
  // `CanPerformAction` is the only null check for the two pointers followed here; a change to it
  // must keep both tests. The dialog closes after the press whether or not there was an action.
  if (CanPerformAction()) PerformQuestAction(_notice->displayNotice->action);
  Hide();
}

// The item sale

void DynamicItemNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  _notice = As<DynamicItemNoticeMessage>(inputMessage);
}

void DynamicItemNoticeViewController::Present(Tarnix::UI::ViewPresentation type) {
  if (_notice) ViewPresenter::Present(this, type);
}

void DynamicItemNoticeViewController::OnViewCreated(Tarnix::UI::Dialog& dialog) {
  const auto view = dialog.Owner().GetComponentInChildren<UI::DynamicItemNoticeView>();
  if (!CameWith(view)) return;
  view->Configure({.controller = this, .message = _notice});
}

// An empty action only closes the dialog, "goToUrl:abc" opens the link and leaves the dialog up,
// and anything else goes to the quests and then closes it.
void DynamicItemNoticeViewController::PerformNoticeAction() {
  if (!_presses.First()) return;
  // Held as a copy, because dismissal clears `_notice` and the string could go with it while the
  // action is still being carried out.
  const std::string action = _notice ? ActionOf(_notice->displayNotice) : std::string();
  if (action.empty()) return DismissDialog();
  if (OpenNoticeLink(action)) return;  // the dialog stays for the player's return
  PerformQuestAction(action);
  DismissDialog();
}

void DynamicItemNoticeViewController::DismissDialog() {
  Hide();
}

// Rate this game

void RateThisGameNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  _notice = As<RateThisGameNoticeMessage>(inputMessage);
}

void RateThisGameNoticeViewController::Present(Tarnix::UI::ViewPresentation type) {
  if (_notice) ViewPresenter::Present(this, type);
}

void RateThisGameNoticeViewController::OnViewCreated(Tarnix::UI::Dialog& dialog) {
  const auto view = dialog.Owner().GetComponentInChildren<UI::RateThisGameNoticeView>();
  if (!CameWith(view)) return;
  view->Configure({.controller = this, .message = _notice});
}

void RateThisGameNoticeViewController::RateThisGame() {
  // The address stands alone here, with no "goToUrl:" to cut off. Without one, the press just
  // closes the dialog.
  if (_notice && !_notice->url.empty()) Core::OpenExternalUrl(_notice->url);
  DismissDialog();
}

// Reads nothing from `_notice`, so the decline is reported even if the message is gone. The
// customer service dialog is presented with `Immediate`, not the `Background` that `NoticeManager`
// uses for notices, and is asked for before this dialog is hidden.
void RateThisGameNoticeViewController::Decline() {
  Core::QueueEvent(New<RateThisGameDeclinedChangeEventMessage>());
  Tarnix::UI::CustomerServiceInfoViewController::Present(
      New<Tarnix::UI::CustomerServiceInfoViewController>(),
      Tarnix::UI::ViewPresentation::Immediate);
  DismissDialog();
}

void RateThisGameNoticeViewController::DismissDialog() {
  Hide();
}

}  // namespace Tarnix::DisplayNotice

// The mandatory notice

namespace Tarnix::DisplayNotice {

// The constructor that takes a notice fills the same field, so a controller made that way can be
// presented without this call.
void MandatoryNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  _notice = As<MandatoryNoticeMessage>(inputMessage);
}

void MandatoryNoticeViewController::Present(Tarnix::UI::ViewPresentation type) {
  if (_notice) ViewPresenter::Present(this, type);
}

void MandatoryNoticeViewController::OnViewCreated(Tarnix::UI::Dialog& dialog) {
  const auto view = dialog.Owner().GetComponentInChildren<UI::MandatoryNoticeView>();
  if (!CameWith(view)) return;
  view->Configure({this, _notice});
}

void MandatoryNoticeViewController::BindBackButton(Tarnix::UI::ViewOwner& view) {
  // The same rule decides in the view whether the exit button shows and whether `ExitPressed` may
  // close the dialog. Keep the three in step, or the back key could close a notice that offers no
  // exit. A notice without a button blocks the key even when `hideCloseButton` is false.
  if (_notice && _notice->hasButton && !_notice->hideCloseButton) {
    DialogController::BindBackButton(view);
  } else {
    // The key stops here, or it would reach the dialogs and the lobby beneath.
    Core::ComponentExtensions::AddComponentIfMissing<Tarnix::UI::AndroidBackNoOpBehavior>(view);
  }
}

void MandatoryNoticeViewController::PerformNoticeAction() {
  if (!_presses.First()) return;
  const std::string action =
      _notice && _notice->displayNotice ? _notice->displayNotice->action : std::string();
  // A notice without an action is closed by its main button, even when its exit button is hidden.
  if (action.empty()) return DismissDialog();
  if (OpenNoticeLink(action)) return;
  // Has to be tested before the quests' hook, which would otherwise be given this word as an
  // action. The whole string must match. The dialog isn't hidden here but left to the restart.
  if (action == kReconnect) {
    // The game starts again from its login, as after a lost connection.
    return Core::ConnectionErrorHandler::TearDownAndLoad(loginScene);
  }
  PerformQuestAction(action);
  DismissDialog();
}

void MandatoryNoticeViewController::DismissDialog() {
  Hide();
}

namespace UI {

void MandatoryNoticeView::Describe(Fields<MandatoryNoticeView>& fields) {
  fields.Optional("headerText", &MandatoryNoticeView::headerText);
  fields.Optional("bodyText", &MandatoryNoticeView::bodyText);
  fields.Optional("buttonText", &MandatoryNoticeView::buttonText);
  fields.Optional("mainButton", &MandatoryNoticeView::mainButton);
  fields.Optional("exitButton", &MandatoryNoticeView::exitButton);
  fields.Optional("buttonImage", &MandatoryNoticeView::buttonImage);
  fields.Optional("headerImage", &MandatoryNoticeView::headerImage);
  fields.Optional("backgroundImage", &MandatoryNoticeView::backgroundImage);
  fields.Method("ButtonPressed", &MandatoryNoticeView::ButtonPressed);
  fields.Method("ExitPressed", &MandatoryNoticeView::ExitPressed);
}
REGISTER_TYPE(MandatoryNoticeView);

// As in the other views, the controller is kept before the message is tested, empty texts leave
// the template's words, and parts that the template lacks are passed over.
void MandatoryNoticeView::Configure(const MandatoryNoticeViewConfig& config) {
  _controller = config.controller;
  const auto& notice = config.message;
  if (!notice) return;
  if (headerText && !notice->headerText.empty()) headerText->SetText(notice->headerText);
  if (bodyText && !notice->text.empty()) bodyText->SetText(notice->text);
  if (buttonText && !notice->buttonText.empty()) buttonText->SetText(notice->buttonText);
  // Both buttons are switched on or off explicitly, so the state they have in the template doesn't
  // matter.
  if (mainButton) mainButton->SetActive(notice->hasButton);
  // Without `hasButton` neither button shows; with it and `hideCloseButton` only the main one
  // does; with it alone both do.
  if (exitButton) exitButton->SetActive(notice->hasButton && !notice->hideCloseButton);
  // The pictures are the game's own, named by the notice.
  for (const auto& [image, spriteName] :
       {std::pair{buttonImage, notice->buttonImage}, std::pair{headerImage, notice->headerImage},
        std::pair{backgroundImage, notice->backgroundImage}}) {
    if (image && !spriteName.empty())
      Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, spriteName, nullptr, true, true);
  }
}

void MandatoryNoticeView::ButtonPressed() {
  if (_controller) _controller->PerformNoticeAction();
}

void MandatoryNoticeView::ExitPressed() {
  // The rule is tested again here because `exitButton` is optional: if the template doesn't bind
  // it, `Configure` can't switch it off and a press could still arrive. With `hasButton` true and
  // `hideCloseButton` false the press goes on to close the dialog; other values stop it. Once the
  // message is gone nothing forbids closing, so the press goes through.
  if (_controller && _controller->Notice() &&
      !(_controller->Notice()->hasButton && !_controller->Notice()->hideCloseButton))
    return;
  if (_controller) _controller->DismissDialog();
}

}  // namespace UI
}  // namespace Tarnix::DisplayNotice
