/*
 * Shows the notice that introduces a chain and routes its taps. Once the dialog is created, the
 * controller hands itself to the view as both data source and delegate; the view pulls its texts
 * from it and asks it to fill in the prize row and the token. Taps and the end of the countdown
 * come back through the delegate. Play leads on to the chain screen, and the dismissal reports the
 * intro as seen and takes the token down.
 */
#include "features/events/task_chains/dialogs/task_chain_intro_dialog.h"

#include "assets/sprites/picture_loads.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "features/events/task_chains/screen/task_chain_dialog.h"
#include "features/events/task_chains/screen/task_chain_token.h"
#include "features/events/task_chains/task_chain_dialog_support.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::TaskChain {

using namespace DialogSupport;

struct TaskChainIntroViewConfig {
  Ref<ITaskChainIntroViewDataSource> viewDataSource;
  Ref<ITaskChainIntroViewDelegate> viewDelegate;
};

class TaskChainIntroView final : public Behaviour {
 public:
  // Configure uses the required fields without a null check; one that becomes optional needs a
  // check there.
  static void Describe(Fields<TaskChainIntroView>& fields) {
    fields.Required("grandPrizeRewardItemViewList",
                    &TaskChainIntroView::_grandPrizeRewardItemViewList);
    fields.Required("countDownLabel", &TaskChainIntroView::_countDownLabel);
    fields.Optional("introText", &TaskChainIntroView::_introText);
    fields.Optional("introImage", &TaskChainIntroView::_introImage);
    fields.Optional("tokenContainer", &TaskChainIntroView::_tokenContainer);
    fields.Method("OnPlayTapped", &TaskChainIntroView::OnPlayTapped);
    fields.Method("OnCloseTapped", &TaskChainIntroView::OnCloseTapped);
  }

  void Configure(const TaskChainIntroViewConfig& config) {
    _delegate = config.viewDelegate;
    const auto& data = config.viewDataSource;
    _countDownLabel->SetupCountdown(data->EventTimeRemaining(),
                                    &Core::TimeUtils::FormatDayOrHMSString, nullptr,
                                    Bind(this, &TaskChainIntroView::OnCountdownComplete));
    _delegate->PresentGrandPrizeRewardItemViewList(*_grandPrizeRewardItemViewList);
    if (_introText) _introText->SetText(data->IntroText());
    _sprites.Load(_introImage, data->IntroImageName(), true, true);
    if (_tokenContainer) _delegate->PresentTaskChainToken(*_tokenContainer);
  }

  // Lets go of the controller, so a tap or a countdown that ends later finds no delegate and does
  // nothing. Configure must run again before the view can be used.
  void OnDisable() override {
    _delegate = nullptr;
    _sprites.Stop();
  }

 private:
  void OnPlayTapped() {
    if (_delegate) _delegate->HandlePlayButtonPressed();
  }
  void OnCloseTapped() {
    if (_delegate) _delegate->HandleCloseButtonPressed();
  }
  void OnCountdownComplete() {
    if (_delegate) _delegate->HandleCountdownComplete();
  }

  Ref<Game::RewardItemViewList> _grandPrizeRewardItemViewList;
  Ref<UI::CountdownLabel> _countDownLabel;
  Ref<UI::FontController> _introText;
  Ref<Image> _introImage;
  Ref<SceneObject> _tokenContainer;
  Ref<ITaskChainIntroViewDelegate> _delegate;
  Core::PictureLoads _sprites;
};

REGISTER_TYPE(TaskChainIntroView);

TaskChainIntroViewController::TaskChainIntroViewController(
    Ref<LimitedTimeEvents::ILimitedTimeEvent> event)
    : TaskChainNoticeController(kPrefabName, std::move(event)) {}

void TaskChainIntroViewController::Present(const Ref<TaskChainIntroViewController>& controller,
                                           UI::ViewPresentation presentation) {
  PresentForEvent(controller, EventIdOf(controller->_event), true, presentation);
}

// The manager is looked up at each call and not kept; without one the text is empty.
std::string TaskChainIntroViewController::IntroText() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->IntroText() : std::string();
}

std::string TaskChainIntroViewController::IntroImageName() const {
  const auto manager = TaskChainManagerLocator::GetManager();
  return manager ? manager->IntroImageName() : std::string();
}

// Makes the token once: a second call changes nothing until OnDismissed has cleared it. The token
// is put on its parent's rect without animation.
void TaskChainIntroViewController::PresentTaskChainToken(SceneObject& parent) {
  if (_token) return;
  _token = New<TaskChainTokenViewController>(parent);
  _token->Show();
  if (RectTransform* rect = parent.GetRectTransform()) _token->Move(*rect, false);
}

void TaskChainIntroViewController::HandlePlayButtonPressed() {
  Dismiss();
  ReportIntroSeen(_event);
  TaskChainViewController::Present(New<TaskChainViewController>(), UI::ViewPresentation::Immediate);
}

void TaskChainIntroViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto shown = dialog.GetComponent<TaskChainIntroView>();
  // Without its view component the dialog is left unconfigured, and no token is made.
  if (!CameWith(shown)) return;
  shown->Configure({this, this});
}

void TaskChainIntroViewController::OnDismissed() {
  // Only an ending by dismissal counts as seen; one that ended in another way reports nothing from
  // here.
  if (HowItEnded() == Ending::Dismissed) ReportIntroSeen(_event);
  // The member is emptied before the token is dismissed, so a repeated call finds nothing left to
  // dismiss.
  if (const auto token = std::exchange(_token, nullptr)) token->Dismiss();
}

}  // namespace Tarnix::Game::TaskChain
