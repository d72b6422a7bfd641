/*
 * Shows the tutorial guide and ties its life to a tutorial step. The action builds one controller
 * from its message and presents it at each start; the controller is also the data source from
 * which the created view fills its bubbles. The view's show and hide events come back through the
 * controller's flags and two multicasts, on which the action starts its auto-advance timer and
 * brings back the objects that it hid. What a showing takes (the back key, the pause of background
 * views, the hidden objects) is given back when the view is dismissed, not when that is asked for.
 */
#include "features/tutorials/guide/tutorial_guide_dialog.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/layout/rect_transform_extensions.h"
#include "ui/layout/safe_area_adjuster.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/views/behaviours/view_stacking.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Tutorials {

TutorialGuideDialogViewController::TutorialGuideDialogViewController(
    std::string text, std::string headerText, std::string characterName, Vector3 offset,
    Core::Anchor bubbleAnchor, Core::Direction bubbleDirection)
    : DialogPresenter("tutorial_guide_dialog", false),
      _characterImageName(std::move(characterName)),
      _dialogText(std::move(text)),
      _headerText(std::move(headerText)),
      _bubbleDirection(bubbleDirection),
      _bubbleAnchor(bubbleAnchor),
      _bubbleOffset(offset) {}

void TutorialGuideDialogViewController::Present(
    const Ref<TutorialGuideDialogViewController>& controller, const std::string& dialogName) {
  // An empty name keeps the prefab the controller already has, at first the one its constructor
  // passes.
  if (!dialogName.empty()) controller->SetPrefabName(dialogName);
  // Its hide would otherwise hold this showing back, and then be taken for its dismissal.
  if (controller->_closing && controller->Showing()) controller->DismissNow();
  // A guide still up keeps its flags. For a new showing both are cleared, because the action
  // counts a dismissed view as loaded, and the last showing's flag would let it pass before this
  // one appears.
  if (!controller->Showing()) {
    controller->_isViewShown = false;
    controller->_isViewDismissed = false;
  }
  controller->ShowView();
}

// The guide takes the back key and keeps it, so a tutorial can't be left by it.
void TutorialGuideDialogViewController::BindBackButton(UI::ViewOwner& view) {
  // The check keeps a reused view from carrying two of these; OnDismissed removes it again.
  if (!view.Owner().GetComponent<UI::AndroidBackNoOpBehavior>()) {
    view.Owner().AddComponent<UI::AndroidBackNoOpBehavior>();
  }
}

void TutorialGuideDialogViewController::OnViewCreated(UI::ReusableView& view) {
  const auto guide = view.GetComponent<TutorialGuideDialogView>();
  if (!CameWith(guide)) return;
  guide->Configure(this);
  // Comes after Configure, since Refresh does nothing without a data source.
  guide->Refresh();
  if (!view.GetComponent<UI::TopMostView>()) view.Owner().AddComponent<UI::TopMostView>();
  _viewEvents = view.ShowHideHelper()->Subscribe(this);
  // The flag pairs one pause with one resume in OnDismissed, even if a view is created twice
  // before it is dismissed.
  if (!std::exchange(_holdsBackgroundViews, true)) {
    UI::ViewPresentationManager::Instance()->PauseBackgroundViewPresentation();
  }
}

void TutorialGuideDialogViewController::OnViewShowBegin(SceneObject&) {
  _isViewDismissed = false;
  _isViewShown = true;
}

void TutorialGuideDialogViewController::OnDismissed() {
  // A view let go of at once is no longer its dialog, but hears this controller all the same.
  _viewEvents.Reset();
  if (const Ref<UI::ReusableView> view = GetDialog()) {
    if (const auto noOp = view->GetComponent<UI::AndroidBackNoOpBehavior>()) Destroy(*noOp);
  }
  _isViewDismissed = true;
  _isViewShown = false;
  _closing = false;
  // The flag is cleared even when the manager is gone and there is nothing to resume.
  if (std::exchange(_holdsBackgroundViews, false) &&
      UI::ViewPresentationManager::IsInstantiated()) {
    UI::ViewPresentationManager::Instance()->ResumeBackgroundViewPresentation();
  }
  // Raised last, so that a handler finds the flags settled and may present the guide again.
  _viewDidHide();
}

void TutorialGuideSpeechBubbleView::Describe(Fields<TutorialGuideSpeechBubbleView>& fields) {
  fields.Required("characterImage", &TutorialGuideSpeechBubbleView::_characterImage);
  fields.Required("dialogText", &TutorialGuideSpeechBubbleView::_dialogText);
  fields.Optional("headerText", &TutorialGuideSpeechBubbleView::_headerText);
}
REGISTER_TYPE(TutorialGuideSpeechBubbleView);

// A reused view keeps its last character when the next line names none.
void TutorialGuideSpeechBubbleView::Configure(const Ref<ITutorialGuideDialogDataSource>& data) {
  if (const std::string image = data->CharacterImageName(); !image.empty()) {
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(_characterImage, image, nullptr, true, true);
  }
  // The header is the one part a prefab may lack. Its object is switched off for an empty text and
  // on again for the next line that has one.
  if (_headerText) {
    _headerText->SetText(data->HeaderText());
    _headerText->Owner().SetActive(!data->HeaderText().empty());
  }
  _dialogText->SetText(data->DialogText());
}

void TutorialGuideDialogView::Describe(Fields<TutorialGuideDialogView>& fields) {
  fields.Required("bubbleFacingRight", &TutorialGuideDialogView::bubbleFacingRight);
  fields.Required("bubbleFacingLeft", &TutorialGuideDialogView::bubbleFacingLeft);
}
REGISTER_TYPE(TutorialGuideDialogView);

// Until the next Configure, Refresh does nothing. The bubbles keep no data source, so they need no
// call here.
void TutorialGuideDialogView::Forget() {
  _datasource = nullptr;
}

// Both bubbles are filled, the hidden one too, so that a change of direction only has to switch
// between them.
void TutorialGuideDialogView::Configure(const Ref<ITutorialGuideDialogDataSource>& datasource) {
  bubbleFacingLeft->Configure(datasource);
  bubbleFacingRight->Configure(datasource);
  _datasource = datasource;
}

void TutorialGuideDialogView::Refresh() {
  if (!_datasource) return;
  SetBubbleDirection(_datasource->BubbleDirection());
  SetBubbleOffset(_datasource->BubbleOffset());
  SetBubbleAnchor(_datasource->BubbleAnchor());
}

// Left alone picks the left-facing bubble; any other direction, such as the Down of the action's
// fallback controller, shows the right-facing one.
void TutorialGuideDialogView::SetBubbleDirection(Core::Direction direction) {
  const bool left = direction == Core::Direction::Left;
  bubbleFacingRight->Owner().SetActive(!left);
  bubbleFacingLeft->Owner().SetActive(left);
}

void TutorialGuideDialogView::SetBubbleOffset(Vector3 offset) {
  for (const auto& bubble : {bubbleFacingRight, bubbleFacingLeft}) {
    if (RectTransform* rect = bubble->Owner().GetRectTransform()) {
      // The depth is dropped: an offset of (40, 20, 5) places the bubble at (40, 20).
      rect->SetAnchoredPosition({offset.x, offset.y});
    }
  }
}

void TutorialGuideDialogView::SetBubbleAnchor(Core::Anchor anchor) {
  for (const auto& bubble : {bubbleFacingLeft, bubbleFacingRight}) {
    if (RectTransform* rect = bubble->Owner().GetRectTransform()) {
      UI::RectTransformExtensions::SetAnchor(*rect, anchor, true);
    }
  }
  if (const auto adjuster = GetComponent<UI::SafeAreaAdjuster>()) adjuster->HandleAnchorChanged();
}

namespace Actions {

void TutorialActionShowGuidedDialog::LoadFromMessage(const TutorialActionMessage& message) {
  const auto& info = *message.dialogInfo;
  _dialogName = info.prefabName;
  _dialogInfo.LoadFromMessage(message);
  _positionInfo.LoadFromMessage(message);
  _standsInPlaceOf = New<TutorialActionGameObjectInfo>(message, *this);
  // Built after _positionInfo has loaded, because position, anchor and direction are handed over
  // here once and serve every later start.
  _guideViewController = New<TutorialGuideDialogViewController>(
      info.body, info.header, info.characterImage, _positionInfo.Position, _positionInfo.Anchor,
      _positionInfo.Direction);
  TutorialAction::LoadFromMessage(message);
}

void TutorialActionShowGuidedDialog::OnActionStarted() {
  if (!_guideViewController) {
    _guideViewController = New<TutorialGuideDialogViewController>(
        "", "", "", Vector3(0), Core::Anchor::Center, Core::Direction::Down);
  }
  // Cleared before the view comes; the time runs only from HandleViewDidShow, so a slow appearance
  // doesn't shorten the reading time.
  _dialogInfo.ResetAutoAdvanceTimer();
  // Subscribed before Present, so that a view that finishes appearing at once is still heard.
  _viewDidShow = _guideViewController->ViewDidShow().Subscribe(
      BindWeak(this, &TutorialActionShowGuidedDialog::HandleViewDidShow));
  // Hidden before the guide's first frame; started again while still hidden, it keeps what they
  // were before the first start.
  if (_standsInPlaceOf && !_hidden && !_standsInPlaceOf->GetObjectList().empty()) {
    // With objects at alpha 1, the first start hides them and can undo to 1. A second start that
    // recorded them again would find 0, and its undo would leave them invisible.
    _hidden =
        New<Tarnix::Actions::GameActionSetCanvasGroupProperties>(_standsInPlaceOf->GetObjectList());
    _hidden->alpha = 0.0f;
    _hidden->Execute();
  }
  // Heard only from this showing on: one still hiding is let go of as this one comes.
  _viewDidHide.Reset();
  TutorialGuideDialogViewController::Present(_guideViewController, _dialogName);
  // Letting go of an older showing inside Present raises this same event, which would uncover the
  // objects just as the new guide arrives.
  _viewDidHide = _guideViewController->ViewDidHide().Subscribe(
      BindWeak(this, &TutorialActionShowGuidedDialog::Uncover));
}

// Reached from the hide event and from Dismiss alike; _hidden is emptied before the undo, so a
// second call does nothing.
void TutorialActionShowGuidedDialog::Uncover() {
  _viewDidHide.Reset();
  if (const Ref<Tarnix::Actions::GameActionSetCanvasGroupProperties> hidden =
          std::exchange(_hidden, nullptr)) {
    hidden->Undo();
  }
}

// Runs when the step finishes and again when the action ends. While the guide is still hiding, the
// second call changes nothing and the hide event does the uncovering; once it is gone, or without
// a controller, no such event will come, so the objects are uncovered here.
void TutorialActionShowGuidedDialog::Dismiss() {
  if (!_guideViewController || _guideViewController->IsViewDismissed()) {
    Uncover();
    return;
  }
  _guideViewController->DismissView();
}

void TutorialActionShowGuidedDialog::OnStepFinished() {
  Dismiss();
}

void TutorialActionShowGuidedDialog::HandleViewDidShow() {
  _dialogInfo.StartAutoAdvanceTimer();
  // One start of the action starts the timer once.
  _viewDidShow.Reset();
}

void TutorialActionShowGuidedDialog::OnActionEnded() {
  Dismiss();
  // A guide ended before it has fully appeared must not start the timer any more. _viewDidHide
  // stays subscribed on purpose, as the hide may still be running and the objects return only at
  // its end.
  _viewDidShow.Reset();
}

// A guide that could not be made counts as gone, so its step doesn't wait for ever.
bool TutorialActionShowGuidedDialog::IsViewShown() const {
  // IsFinishedLoading rests on this, so a guide dismissed before the step asks still reads as
  // loaded.
  return _guideViewController &&
         (_guideViewController->IsViewShown() || _guideViewController->IsViewDismissed());
}

bool TutorialActionShowGuidedDialog::IsViewDismissed() const {
  return _guideViewController && _guideViewController->IsViewDismissed();
}

REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowGuidedDialog, "ShowGuidedDialog");

}  // namespace Actions
}  // namespace Tarnix::Tutorials
