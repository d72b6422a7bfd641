#include "ui/dialogs/message_dialog.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {

namespace {

void SetText(const Ref<FontController>& label, const std::string& text) {
  if (label) label->SetTextIfStringNotNull(text);
}

bool IsShown(const Ref<Button>& button) {
  return button && button->Owner().IsActiveSelf();
}

}  // namespace

MessageViewController::MessageViewController(MessageOptions options)
    : DialogController(std::move(options.prefabName), options.shouldSnapshot),
      _headerText(std::move(options.header)),
      _messageText(std::move(options.message)),
      _positiveButtonText(std::move(options.positiveButtonText)),
      _negativeButtonText(std::move(options.negativeButtonText)),
      _imageName(std::move(options.imageName)),
      _confirmPositive(std::move(options.confirmPositiveCallback)),
      _confirmNegative(std::move(options.confirmNegativeCallback)),
      _unaskedCallback(std::move(options.unaskedCallback)),
      _onViewCreatedCallback(std::move(options.onViewCreatedCallback)),
      showCloseButton(options.showCloseButton),
      _autoAssignAndroidBackButton(options.autoAssignAndroidBackButton),
      _positiveIsDestructive(options.positiveIsDestructive) {}

Ref<MessageViewController> MessageViewController::Present(MessageOptions options,
                                                          ViewPresentation type) {
  const auto controller = New<MessageViewController>(std::move(options));
  DialogController::Present(controller, type);
  return controller;
}

bool MessageViewController::IsPlainNotice() const {
  // An OK that does something is still the only answer: a Cancel beside it would do the same.
  return _negativeButtonText.empty() && !_confirmNegative;
}

// Before the post-dismiss callback, which may present this controller again.
void MessageViewController::OnDismissed() {
  if (HowItEnded() != Ending::Dismissed) _unaskedCallback();
  _postDismiss();
}

void MessageViewController::OnViewCreated(Dialog& dialog) {
  const auto view = dialog.GetComponent<MessageView>();
  if (!CameWith(view)) return;
  _onViewCreatedCallback(dialog.Owner());
  view->Configure(this);
}

REGISTER_TYPE(MessageView);

void MessageView::Describe(Fields<MessageView>& fields) {
  fields.Optional("headerText", &MessageView::_headerText);
  fields.Optional("messageText", &MessageView::_messageText);
  fields.Optional("positiveButtonText", &MessageView::_positiveButtonText);
  fields.Optional("negativeButtonText", &MessageView::_negativeButtonText);
  fields.Optional("closeButton", &MessageView::_closeButton);
  fields.Optional("positiveButton", &MessageView::_positiveButton);
  fields.Optional("negativeButton", &MessageView::_negativeButton);
  fields.Optional("image", &MessageView::_image);
  fields.Optional("imageHolder", &MessageView::_imageHolder);
  fields.Optional("noticeHidesNegativeButton", &MessageView::_noticeHidesNegativeButton);
  fields.Method("ConfirmPositiveButtonPressed", &MessageView::ConfirmPositiveButtonPressed);
  fields.Method("ConfirmNegativeButtonPressed", &MessageView::ConfirmNegativeButtonPressed);
}

void MessageView::Configure(const Ref<MessageViewController>& controller) {
  _controller = controller;
  SetText(_headerText, controller->HeaderText());
  SetText(_messageText, controller->MessageText());
  SetText(_positiveButtonText, controller->PositiveButtonText());
  SetText(_negativeButtonText, controller->NegativeButtonText());

  if (_imageHolder) _imageHolder->SetActive(!controller->ImageName().empty());
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(_image, controller->ImageName(), nullptr, true,
                                                   true);

  if (_closeButton) _closeButton->Owner().SetActive(controller->ShowCloseButton());
  if (_negativeButton && _noticeHidesNegativeButton) {
    _negativeButton->Owner().SetActive(!controller->IsPlainNotice());
  }
  if (controller->PositiveIsDestructive()) GiveTheNegativeTheMainLook();
  if (controller->AutoAssignAndroidBackButton()) AssignBackButton();
}

void MessageView::GiveTheNegativeTheMainLook() {
  if (!_positiveButton || !_negativeButton || _mainLookSwapped) return;
  _mainLookSwapped = true;
  SceneObject& positive = _positiveButton->Owner();
  SceneObject& negative = _negativeButton->Owner();
  const Ref<Image> positiveLook = positive.GetComponent<Image>();
  const Ref<Image> negativeLook = negative.GetComponent<Image>();
  if (positiveLook && negativeLook) {
    const Ref<Sprite> main = positiveLook->GetSprite();
    positiveLook->SetSprite(negativeLook->GetSprite());
    negativeLook->SetSprite(main);
  }
  const int mainPlace = positive.SiblingIndex();
  positive.SetSiblingIndex(negative.SiblingIndex());
  negative.SetSiblingIndex(mainPlace);
}

// The back key presses a button that the player sees. A plain notice hides its negative button
// (`noticeHidesNegativeButton`), and the key bound to it would press nothing: the press is lost
// while its button is put away, or falls to the dialog's own hide, and a notice whose OK carries
// the flow on would close without its answer, leaving the flow to wait for ever. So a hidden
// negative counts as none, and the key presses the positive.
void MessageView::AssignBackButton() {
  using Core::ComponentExtensions::AddComponentIfMissing;

  if (IsShown(_closeButton)) AddComponentIfMissing<AndroidBackButton>(_closeButton);
  if (IsShown(_negativeButton)) {
    AddComponentIfMissing<AndroidBackButton>(_negativeButton);
  } else if (_positiveButton && !IsShown(_closeButton)) {
    AddComponentIfMissing<AndroidBackButton>(_positiveButton);
  }
}

}  // namespace Tarnix::UI
