#include "features/ads/notices/notice_dialogs.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/log.h"
#include "client/change_events/change_events.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/scene/game_object_extensions.h"
#include "core/scene/scene_manager_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/ads/notices/mandatory_notice_view.h"
#include "platform/device/device_bridge.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/customer_service_info_dialog.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/widgets/behaviours/ui_string_to_quest_action.h"

namespace Tarnix::Game::DisplayNotice {
namespace {

constexpr std::string_view kGoToUrl = "goToUrl:";

template <class Controller>
void RegisterController() {
  NoticeViewControllers::Register(Controller::kName,
                                  [] { return Ref<INoticeViewController>(New<Controller>()); });
}

std::string ActionOf(const Ref<DisplayNoticeMessage>& header) {
  return header ? header->action : std::string();
}

bool IsWebAddress(const std::string& text) {
  return text.starts_with("http://") || text.starts_with("https://");
}

// Notices go before every other dialog that waits.
const UI::ViewTypePriority::Entry<AnnouncementNoticeViewController> kAnnouncementPriority{0};
const UI::ViewTypePriority::Entry<DynamicItemNoticeViewController> kDynamicItemPriority{0};
const UI::ViewTypePriority::Entry<RateThisGameNoticeViewController> kRatePriority{0};
const UI::ViewTypePriority::Entry<Core::MandatoryNoticeViewController> kMandatoryPriority{0};

}  // namespace

bool OpenNoticeLink(const std::string& action) {
  // Only an action that starts with the prefix is a link; the opener refuses other schemes.
  if (!action.starts_with(kGoToUrl)) return false;
  Core::OpenExternalUrl(action.substr(kGoToUrl.size()));
  return true;
}

void PerformQuestAction(const std::string& action) {
  // The quests sit above the notices; the game points this hook at their action manager.
  UI::UIStringToQuestAction::PerformActionHook()(action);
}

void RegisterNoticeViewControllers() {
  RegisterController<AnnouncementNoticeViewController>();
  RegisterController<DynamicItemNoticeViewController>();
  RegisterController<RateThisGameNoticeViewController>();
  RegisterController<Core::MandatoryNoticeViewController>();
}

// The view

void NoticeView::Describe(Fields<NoticeView>& fields) {
  fields.Optional("headerText", &NoticeView::_headerText);
  fields.Optional("bodyText", &NoticeView::_bodyText);
  fields.Optional("buttonText", &NoticeView::_buttonText);
  fields.Optional("backgroundImage", &NoticeView::_backgroundImage);
  fields.Method("ButtonPressed", &NoticeView::ButtonPressed);
  fields.Method("SecondButtonPressed", &NoticeView::SecondButtonPressed);
}
REGISTER_TYPE(NoticeView);

void NoticeView::Show(const std::string& header, const std::string& body, const std::string& button,
                      const std::string& backgroundImage) {
  if (_headerText && !header.empty()) _headerText->SetText(header);
  if (_bodyText && !body.empty()) _bodyText->SetText(body);
  if (_buttonText && !button.empty()) _buttonText->SetText(button);
  if (!_backgroundImage || backgroundImage.empty()) return;
  if (IsWebAddress(backgroundImage)) {
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteFromURL(_backgroundImage, backgroundImage,
                                                            nullptr, true, true);
  } else {
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(_backgroundImage, backgroundImage, nullptr,
                                                     true, true);
  }
}

void NoticeView::Bind(Delegate<void()> main, Delegate<void()> second) {
  _main = std::move(main);
  _second = std::move(second);
}

void NoticeView::ButtonPressed() {
  if (_main) _main();
}

void NoticeView::SecondButtonPressed() {
  if (_second) _second();
}

// The announcement

void AnnouncementNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  _notice = As<AnnouncementNoticeMessage>(inputMessage);
}

void AnnouncementNoticeViewController::Present(UI::ViewPresentation type) {
  if (_notice) ViewPresenter::Present(this, type);
}

std::string AnnouncementNoticeViewController::Text() const {
  return _notice ? _notice->text : std::string();
}

std::string AnnouncementNoticeViewController::BackgroundImageUrl() const {
  return _notice ? _notice->backgroundImageUrl : std::string();
}

void AnnouncementNoticeViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.Owner().GetComponentInChildren<NoticeView>();
  if (!view) return;
  view->Show({}, Text(), {}, BackgroundImageUrl());
  view->Bind(Tarnix::Bind(this, &AnnouncementNoticeViewController::OnMainActionPressed));
}

void AnnouncementNoticeViewController::OnMainActionPressed() {
  const std::string action = _notice ? ActionOf(_notice->displayNotice) : std::string();
  if (!action.empty()) PerformQuestAction(action);
  Hide();
}

// The item sale

void DynamicItemNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  _notice = As<DynamicItemNoticeMessage>(inputMessage);
}

void DynamicItemNoticeViewController::Present(UI::ViewPresentation type) {
  if (_notice) ViewPresenter::Present(this, type);
}

void DynamicItemNoticeViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.Owner().GetComponentInChildren<NoticeView>();
  if (!view || !_notice) return;
  view->Show(_notice->headerText, _notice->bodyText, _notice->mainActionText,
             _notice->backgroundImageUrl);
  view->Bind(Tarnix::Bind(this, &DynamicItemNoticeViewController::PerformNoticeAction));
}

void DynamicItemNoticeViewController::PerformNoticeAction() {
  const std::string action = _notice ? ActionOf(_notice->displayNotice) : std::string();
  if (action.empty()) return Hide();
  if (OpenNoticeLink(action)) return;  // the dialog stays for the player's return
  PerformQuestAction(action);
  Hide();
}

// Rate this game

void RateThisGameNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  _notice = As<RateThisGameNoticeMessage>(inputMessage);
}

void RateThisGameNoticeViewController::Present(UI::ViewPresentation type) {
  if (_notice) ViewPresenter::Present(this, type);
}

void RateThisGameNoticeViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.Owner().GetComponentInChildren<NoticeView>();
  if (!view || !_notice) return;
  view->Show(_notice->headerText, _notice->text, _notice->buttonText, _notice->backgroundImage);
  view->Bind(Tarnix::Bind(this, &RateThisGameNoticeViewController::RateThisGame),
             Tarnix::Bind(this, &RateThisGameNoticeViewController::Decline));
}

void RateThisGameNoticeViewController::RateThisGame() {
  if (_notice && !_notice->url.empty()) Core::OpenExternalUrl(_notice->url);
  Hide();
}

void RateThisGameNoticeViewController::Decline() {
  Core::QueueEvent(New<RateThisGameDeclinedChangeEventMessage>());
  UI::CustomerServiceInfoViewController::Present(New<UI::CustomerServiceInfoViewController>(),
                                                 UI::ViewPresentation::Immediate);
  Hide();
}

}  // namespace Tarnix::Game::DisplayNotice

// The mandatory notice

namespace Tarnix::Core {

using Game::DisplayNotice::OpenNoticeLink;
using Game::DisplayNotice::PerformQuestAction;

void MandatoryNoticeViewController::SetNoticeMessage(const Ref<INoticeMessage>& inputMessage) {
  _notice = As<MandatoryNoticeMessage>(inputMessage);
}

void MandatoryNoticeViewController::Present(UI::ViewPresentation type) {
  if (_notice) ViewPresenter::Present(this, type);
}

void MandatoryNoticeViewController::OnViewCreated(UI::Dialog& dialog) {
  if (const auto view = dialog.Owner().GetComponentInChildren<MandatoryNoticeView>())
    view->Configure({this, _notice});
}

void MandatoryNoticeViewController::BindBackButton(UI::ViewOwner& view) {
  if (_notice && _notice->hasButton && !_notice->hideCloseButton) {
    DialogController::BindBackButton(view);
  } else {
    // The key stops here, or it would reach the dialogs and the lobby beneath.
    ComponentExtensions::AddComponentIfMissing<UI::AndroidBackNoOpBehavior>(view);
  }
}

void MandatoryNoticeViewController::PerformNoticeAction() {
  const std::string action =
      _notice && _notice->displayNotice ? _notice->displayNotice->action : std::string();
  if (action.empty()) return DismissDialog();
  if (OpenNoticeLink(action)) return;
  if (action == kReconnect) {
    // The game starts again from its login, as after a lost connection.
    UI::ViewPresentationManager::Instance()->Reset();
    GameObjectExtensions::DestroyAllObjectsInScene();
    ManagedSingletonDictionary::DestroyAllManagedSingletons();
    SceneManagerUtilsExtensions::LoadSceneDelayed(loginScene);
    return;
  }
  PerformQuestAction(action);
  DismissDialog();
}

void MandatoryNoticeViewController::DismissDialog() {
  Hide();
}

void MandatoryNoticeView::Describe(Fields<MandatoryNoticeView>& fields) {
  fields.Optional("headerText", &MandatoryNoticeView::_headerText);
  fields.Optional("bodyText", &MandatoryNoticeView::_bodyText);
  fields.Optional("buttonText", &MandatoryNoticeView::_buttonText);
  fields.Optional("mainButton", &MandatoryNoticeView::_mainButton);
  fields.Optional("exitButton", &MandatoryNoticeView::_exitButton);
  fields.Method("ButtonPressed", &MandatoryNoticeView::ButtonPressed);
  fields.Method("ExitPressed", &MandatoryNoticeView::ExitPressed);
}
REGISTER_TYPE(MandatoryNoticeView);

void MandatoryNoticeView::Configure(const MandatoryNoticeViewConfig& config) {
  _controller = config.controller;
  const auto& notice = config.notice;
  if (!notice) return;
  if (_headerText && !notice->headerText.empty()) _headerText->SetText(notice->headerText);
  if (_bodyText && !notice->text.empty()) _bodyText->SetText(notice->text);
  if (_buttonText && !notice->buttonText.empty()) _buttonText->SetText(notice->buttonText);
  if (_mainButton) _mainButton->SetActive(notice->hasButton);
  if (_exitButton) _exitButton->SetActive(notice->hasButton && !notice->hideCloseButton);
}

void MandatoryNoticeView::ButtonPressed() {
  if (_controller) _controller->PerformNoticeAction();
}

void MandatoryNoticeView::ExitPressed() {
  if (_controller && _controller->Notice() &&
      !(_controller->Notice()->hasButton && !_controller->Notice()->hideCloseButton))
    return;
  if (_controller) _controller->DismissDialog();
}

}  // namespace Tarnix::Core
