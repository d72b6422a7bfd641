/*
 * Fills four quest screens from quest data: the list, the new goal, the goal complete and the
 * banner. In the three that show a single quest, a controller finds its view in OnViewCreated and
 * hands itself over as data source and delegate; the view pulls texts and pictures from it, then
 * sends clicks back. The list has a second controller, made as the view begins to show, which
 * feeds reused rows by index. The QuestDisplay helpers hold the shared icon, reward and progress
 * rules. Controllers let go of their views on dismissal, and the two completion ones also report
 * to QuestUIManager.
 */
#include "features/quests/dialogs/quest_dialogs.h"

#include <algorithm>
#include <utility>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/surfaces/texture_loader.h"
#include "base/format.h"
#include "base/utf8.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/animator_extensions.h"
#include "core/text/string_utils.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/quests/quest_action_list.h"
#include "features/quests/quest_actions.h"
#include "features/quests/quest_list.h"
#include "features/quests/quest_manager.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_reward.h"
#include "ui/collections/collection_view.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Quests {
namespace {

// The banner waits for every other dialog; a new goal and a goal complete go with the notices.
const UI::ViewTypePriority::Entry<QuestCompleteSliderViewController> kBannerPriority{
    UI::ViewTypePriority::DEFAULT_PRIORITY + 1};

}  // namespace

using Core::AppStrings;

// --- What a quest shows -------------------------------------------------------------------------

namespace QuestDisplay {
namespace {

// A quest has a currency reward to show only if its class is a reward descriptor too, which the
// cast finds out at run time; any other quest gives null.
Ref<Currency::ICurrencyReward> CurrencyReward(const IQuest& quest) {
  const auto descriptor = dynamic_cast<const Rewards::IRewardDescriptor*>(&quest);
  return descriptor ? descriptor->GetCurrencyReward() : nullptr;
}

// Null when there is no currency reward to take an amount from, so callers check the result before
// they read it.
Ref<Currency::ICurrencyAmount> SingleAmount(const IQuest& quest) {
  const auto reward = CurrencyReward(quest);
  return reward ? Currency::GetSingularCurrencyAmount(*reward) : nullptr;
}

}  // namespace

std::string IconName(const IQuest& quest) {
  const auto data = quest.GetData();
  const std::string icon = data ? data->icon : std::string();
  // Only a cross-promo quest that also has an install or level-up quest gets its file name turned
  // into an image address. Other icons go out unchanged.
  if (quest.IsCrossPromoQuest() && (QuestStateListModel::QuestHasInstallQuest(quest) ||
                                    QuestStateListModel::QuestHasLevelUpQuest(quest)))
    return Core::LegacyImageUtils::CrossPromoQuestThumbnailImageUrlWithFileName(icon);
  return icon;
}

// The gate for the amount and the image below: both give an empty text when this is false.
bool ShowsCurrencyReward(const IQuest& quest) {
  return Currency::IsValid(CurrencyReward(quest));
}

std::string CurrencyRewardAmount(const IQuest& quest) {
  if (!ShowsCurrencyReward(quest)) return {};
  const auto amount = SingleAmount(quest);
  // A valid reward that yields no single amount reads "0", not an empty text.
  return std::to_string(amount ? amount->Amount() : 0);
}

std::string CurrencyRewardImage(const IQuest& quest) {
  if (!ShowsCurrencyReward(quest)) return {};
  const auto amount = SingleAmount(quest);
  return amount ? Currency::GetCurrencyThumbnail(*amount) : std::string();
}

/// What the goal has counted, never past its target nor below none: a goal that counted 6 of 4
/// reads 4/4, and a spoiled count below none reads 0.
double ShownProgress(const IQuest& quest) {
  const double target = QuestStateListModel::TaskTargetProgress(quest);
  const double progress = QuestStateListModel::TaskProgress(quest);
  // A target of 0 or less sets no upper limit, so 6 counted against a target of 0 stays 6.
  return std::max(target > 0 ? std::min(progress, target) : progress, 0.0);
}

std::string ProgressNumber(double value) {
  // The pattern allows up to two decimals and drops trailing zeros: 4 reads "4" and 2.50 reads
  // "2.5".
  return ToText(value, "0.##");
}

// The first task speaks for the whole quest in labels, instructions and actions. A quest without
// data or tasks gives null, which the callers here check.
Ref<QuestTaskMessage> FirstTask(const IQuest& quest) {
  const auto data = quest.GetData();
  return data && !data->tasks.empty() ? data->tasks.front() : nullptr;
}

void LoadSprite(std::vector<Ref<Core::ICoroutineHelper>>& loads, const Ref<Image>& image,
                const std::string& name, bool shouldCache) {
  if (!image) return;
  // The helper joins the caller's list, so that the view can clear its loads before it is filled
  // again or put away.
  loads.push_back(Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(image, name, nullptr,
                                                                             true, shouldCache));
}

void LoadPicture(std::vector<Ref<Core::ICoroutineHelper>>& loads, const Ref<Image>& image,
                 const std::string& name, bool shouldCache) {
  if (!image) return;
  using Sprites = Core::SpriteBehaviourExtensions;
  // The name alone picks the way: a valid web address is fetched, anything else is loaded as a
  // sprite. The return keeps the two loads from competing for one image.
  if (!Core::StringExtensions::CheckValidURL(name))
    return LoadSprite(loads, image, name, shouldCache);
  // The template's picture is noted before a web picture covers it, for a next user that names
  // none.
  Sprites::AsyncLoadSpriteOrTemplate(image, "");
  loads.push_back(Sprites::AsyncLoadSpriteFromURL(image, name, nullptr, true, shouldCache));
}

}  // namespace QuestDisplay

namespace {

using namespace QuestDisplay;

// Does nothing for a null quest, a quest without tasks or an empty action, so callers needn't
// check first.
void PerformFirstTaskAction(const Ref<IQuest>& quest) {
  const auto task = quest ? FirstTask(*quest) : nullptr;
  if (task && !task->action.empty())
    QuestActions::QuestActionManager::Instance()->PerformAction(task->action);
}

// The first task's own words in capitals; else "Go" when it has an action, "OK" when not.
std::string ActionButtonLabelOf(const IQuest* quest) {
  const auto task = quest ? FirstTask(*quest) : nullptr;
  if (task && !task->actionButtonText.empty()) return Utf8::ToUpperCase(task->actionButtonText);
  return AppStrings::Instance()->StringForKey(task && !task->action.empty()
                                                  ? "ACHIEVEMENT_NEW_GOAL_DIALOG:GO_BUTTON:LABEL"
                                                  : "ACHIEVEMENT_NEW_GOAL_DIALOG:OK_BUTTON:LABEL");
}

}  // namespace

// --- The list -----------------------------------------------------------------------------------

void QuestCollectionView::Describe(Fields<QuestCollectionView>& fields) {
  fields.Required("collectionView", &QuestCollectionView::_collectionView);
}
REGISTER_TYPE(QuestCollectionView);

// The subscriber and the data provider must be in place before the reload; otherwise it would run
// with the earlier pair, or with the nulls that Release leaves.
void QuestCollectionView::Configure(const QuestCollectionViewConfig& config) {
  _collectionView->SetElementCallbackSubscriber(config.elementCallbackSubscriber);
  _collectionView->SetDataProvider(config.dataProvider);
  _collectionView->ReloadData();
}

void QuestCollectionView::ResetScrollView() {
  // The first row heads the column, so the list's top is where it stands. Pinning the top holds
  // while the content still grows to its rows' height, where a position worked out from the
  // content's passing size would drift down it; a fling that was under way when the list last
  // closed stops too.
  if (const auto scroll = _collectionView->GetComponent<ScrollView>()) {
    scroll->StopMovement();
    // 1 is the top of the normalized range, whatever the content's height.
    scroll->SetVerticalNormalizedPosition(1);
    return;
  }
  // Without a ScrollView, the collection view itself is sent to its first row, provided that it
  // can move by index.
  if (const auto spatial = As<UI::ICollectionSpatialHandler>(_collectionView))
    spatial->MoveToIndex(0, std::nullopt, std::nullopt, false);
}

// Cleanup runs while the subscriber is still set, so that callbacks made during it have a
// receiver. Only then are both links cut, so the view keeps no pointer to a controller that is
// going away.
void QuestCollectionView::Release() {
  _collectionView->Cleanup();
  _collectionView->SetElementCallbackSubscriber(nullptr);
  _collectionView->SetDataProvider(nullptr);
}

// The caller holds the subscription: QuestViewController keeps it in _rowLayouts and resets it on
// dismissal.
Subscription QuestCollectionView::Subscribe(Ref<UI::ICollectionViewCallbackSubscriber> subscriber) {
  return _collectionView->Subscribe(std::move(subscriber));
}

void QuestView::Describe(Fields<QuestView>& fields) {
  fields.Required("collectionView", &QuestView::_collectionView);
  fields.Method("OnCloseClicked", &QuestView::OnCloseClicked);
}
REGISTER_TYPE(QuestView);

// The show event is what fills the list, so a view without this helper on its object gets no rows
// this way.
void QuestView::OnWake() {
  if (const auto helper = Owner().GetComponent<UI::ViewShowHideHelper>())
    _viewEvents = helper->Subscribe(this);
}

void QuestView::OnViewShowBegin(SceneObject&) {
  // The delegate is held weakly and is cleared on dismissal. Once it is gone the lock gives null,
  // and a late show event is ignored.
  if (const auto delegate = _delegate.Lock())
    delegate->PresentCollectionViewController(*_collectionView);
}

void QuestView::OnCloseClicked() {
  if (const auto delegate = _delegate.Lock()) delegate->HandleCloseClicked();
}

void QuestViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.Owner().GetComponentInChildren<QuestView>();
  if (!CameWith(_view)) return;
  _view->Configure(this);
  // Lasts until OnDismissed. The open list's rows are a snapshot, which a newly completed quest
  // would make stale, so the handler hides the dialog instead of updating them.
  _questCompleted = QuestManager::OnQuestComplete().Subscribe(
      Bind(this, &QuestViewController::HandleQuestCompleted));
}

void QuestViewController::PresentCollectionViewController(QuestCollectionView& view) {
  // Made anew each time the view begins to show, so the rows reflect the quests at that moment.
  _collectionViewController = New<QuestCollectionViewController>(Ref(&view));
  // Bound weakly because this controller owns the one that stores the callback: a strong binding
  // would make the two keep each other alive.
  _collectionViewController->SetOnGoneToRoom(
      BindWeak(this, &QuestViewController::HandleCloseClicked));
  // Subscribed before the first reload, so that the layout of that very reload also brings the
  // list to its top.
  _rowLayouts = view.Subscribe(_collectionViewController);
  _collectionViewController->ReloadData();
}

void QuestViewController::HandleQuestCompleted(const Ref<IQuest>&) {
  Hide();
}

void QuestViewController::OnDismissed() {
  _rowLayouts.Reset();
  // The member is emptied before the release, so a repeated call finds nothing to release. A
  // dialog dismissed before it began to show has no rows, and the newly completed quests are then
  // not cleared here, as nobody has seen them in the list.
  if (const auto rows = std::exchange(_collectionViewController, nullptr)) {
    rows->Release();
    QuestUIManager::Instance()->ClearCompletedQuests();
  }
  // The view can outlive this use of it, so its way back to this controller is cut before the view
  // is let go.
  if (_view) _view->Configure(nullptr);
  _view = nullptr;
  _questCompleted = {};
}

QuestCollectionViewController::QuestCollectionViewController(Ref<QuestCollectionView> view)
    : _collectionView(std::move(view)) {
  // Worked out once and not refreshed: the indices that rows use later refer to this copy. The
  // newly completed quests are one of its inputs, so it has to be built before OnDismissed clears
  // them in the manager.
  _questList = _questStateListModel.GenerateQuestList(
      VisibleQuestList::Instance()->QuestList(), QuestUIManager::Instance()->NewlyCompletedQuests(),
      QuestManager::Instance()->GetCompletedQuests());
}

void QuestCollectionViewController::ReloadData() {
  // This object takes both roles, element callbacks and data. After Release there is no view, and
  // a reload does nothing.
  if (_collectionView) _collectionView->Configure({this, this});
}

void QuestCollectionViewController::Release() {
  if (const auto view = std::exchange(_collectionView, nullptr)) view->Release();
}

void QuestCollectionViewController::OnCollectionLayoutComplete(UI::ICollectionView&) {
  // A layout that completes after Release finds no view and is ignored.
  if (_collectionView) _collectionView->ResetScrollView();
}

QuestStateInfo QuestCollectionViewController::GetElementData(int index) {
  // An index outside the list gives an empty row, which RowConfig turns into a blank config,
  // instead of reading out of bounds.
  if (index < 0 || index >= static_cast<int>(_questList.size())) return {};
  return _questList[index];
}

QuestItemViewConfig QuestCollectionViewController::RowConfig(const QuestStateInfo& row) {
  QuestItemViewConfig config;
  if (!row.quest) return config;
  const IQuest& quest = *row.quest;
  const auto data = quest.GetData();
  config.Title = data ? data->title : std::string();
  config.DetailInfo = data && data->detailsView ? data->detailsView->text : std::string();
  config.ShowRewardInfo = ShowsCurrencyReward(quest);
  config.RewardAmount = CurrencyRewardAmount(quest);
  config.RewardImageName = CurrencyRewardImage(quest);
  config.ImageOrUrlName = IconName(quest);
  config.ShouldLoadImageFromUrl = Core::StringExtensions::CheckValidURL(config.ImageOrUrlName);
  // A cross-promo quest shows a fixed text in place of a count. Others pass the limited progress
  // and the target: 6 counted of 4 goes in as 4 and 4.
  config.Progress =
      quest.IsCrossPromoQuest()
          ? AppStrings::Instance()->StringForKey("ACHIEVEMENTS_ROW_VIEW:XPROMO_INCOMPLETE:LABEL")
          : AppStrings::Instance()->StringForKey(
                "GENERAL_TEXT:PROGRESS", ProgressNumber(ShownProgress(quest)),
                ProgressNumber(QuestStateListModel::TaskTargetProgress(quest)));
  config.StateTrigger = row.stateTrigger;
  // 0 stands for no time limit, and the row hides its timer, if it has one, for 0 or less.
  config.LimitedTimeRemaining = quest.IsTimeDependent() ? quest.GetTimeRemaining() : 0;
  config.ActionButtonLabel = ActionButtonLabelOf(row.quest.Get());
  return config;
}

void QuestCollectionViewController::OnSetupElement(UI::ICollectionViewElement& element) {
  const auto row = dynamic_cast<QuestItemView*>(&element);
  if (!row) return;
  // The element's index is its place in _questList. The delegate is added to the config here, so a
  // press on the row comes back to OnActionPressed with its index.
  QuestItemViewConfig config = RowConfig(GetElementData(element.Index()));
  config.ViewDelegate = this;
  row->Configure(config);
}

void QuestCollectionViewController::OnCleanupElement(UI::ICollectionViewElement& element) {
  if (const auto row = dynamic_cast<QuestItemView*>(&element)) row->Cleanup();
}

void QuestCollectionViewController::OnActionPressed(int rowPressedIndex) {
  if (!_actions.First()) return;
  // A reference of its own keeps the quest alive, whatever the action does to the list meanwhile.
  const Ref<IQuest> quest = GetElementData(rowPressedIndex).quest;
  const auto task = quest ? FirstTask(*quest) : nullptr;
  PerformFirstTaskAction(quest);
  // Other actions leave the list open over the lobby, but a room's round would play on unseen
  // behind it, under the lobby's frozen picture: the list goes with the lobby. Closing it lets go
  // of this controller, so that comes last.
  if (task && QuestActions::QuestActionManager::GetCommand(task->action) ==
                  Game::RoomQuestAction().GetCommand()) {
    // Called through a local copy, since closing the list can destroy this controller, and the
    // stored callback with it, while the call still runs.
    if (const auto goneToRoom = _onGoneToRoom) goneToRoom();
  }
}

void QuestItemView::Describe(Fields<QuestItemView>& fields) {
  fields.Required("titleLabel", &QuestItemView::_titleLabel);
  fields.Required("detailLabel", &QuestItemView::_detailLabel);
  fields.Required("rewardContainer", &QuestItemView::_rewardContainer);
  fields.Required("rewardAmountLabel", &QuestItemView::_rewardAmountLabel);
  fields.Required("rewardIcon", &QuestItemView::_rewardIcon);
  fields.Required("progressionLabel", &QuestItemView::_progressionLabel);
  fields.Required("icon", &QuestItemView::_icon);
  fields.Required("timeRemainingCountdownLabel", &QuestItemView::_timeRemainingCountdownLabel);
  fields.Required("timeRemainingLabel", &QuestItemView::_timeRemainingLabel);
  fields.Required("animator", &QuestItemView::_animator);
  // A row's layout may leave out these two, so Configure checks them for null; it uses the
  // required ones unchecked.
  fields.Optional("actionButtonLabel", &QuestItemView::_actionButtonLabel);
  fields.Optional("timer", &QuestItemView::_timer);
  fields.Method("OnActionButtonPressed", &QuestItemView::OnActionButtonPressed);
}
REGISTER_TYPE(QuestItemView);

void QuestItemView::Configure(const QuestItemViewConfig& config) {
  _viewDelegate = config.ViewDelegate;
  // Rows are reused: without this, a picture still loading for the row's former quest could arrive
  // late and cover the new one.
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers);
  _titleLabel->SetText(config.Title);
  _detailLabel->SetText(config.DetailInfo);
  _rewardContainer->SetActive(config.ShowRewardInfo);
  // Without a reward its text and picture are left as they were, out of sight in the inactive
  // container.
  if (config.ShowRewardInfo) {
    _rewardAmountLabel->SetText(config.RewardAmount);
    LoadPicture(_imageHelpers, _rewardIcon, config.RewardImageName);
  }
  _progressionLabel->SetText(config.Progress);
  if (_actionButtonLabel) _actionButtonLabel->SetText(config.ActionButtonLabel);
  LoadPicture(_imageHelpers, _icon, config.ImageOrUrlName);
  _timeRemainingCountdownLabel->SetupCountdown(
      config.LimitedTimeRemaining,
      [](int seconds) { return Core::TimeUtils::FormatDayOrHMSString(seconds); }, nullptr,
      Bind(this, &QuestItemView::ExpireCountdown));
  // A row without a trigger leaves the animator in the state it is in.
  if (!config.StateTrigger.empty()) _animator->SetTrigger(config.StateTrigger);
  Core::AnimatorExtensions::LateInitialize(*_animator);
  if (_timer && config.LimitedTimeRemaining <= 0) _timer->SetActive(false);
}

// Ends all that could still write to the row for its former quest, the countdown and the image
// loads. With the delegate gone, a late press does nothing.
void QuestItemView::Cleanup() {
  if (_timeRemainingCountdownLabel) _timeRemainingCountdownLabel->StopCountdown();
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers);
  _viewDelegate = nullptr;
}

void QuestItemView::OnActionButtonPressed() {
  // The index is read at the moment of the press, so it names the row's present place even after
  // reuse.
  if (_viewDelegate) _viewDelegate->OnActionPressed(Index());
}

// Bound as the countdown's end callback. It changes the label only: the row stays in the list.
void QuestItemView::ExpireCountdown() {
  _timeRemainingLabel->SetText(AppStrings::Instance()->StringForKey("TIME:EXPIRED"));
}

// --- A new goal ---------------------------------------------------------------------------------

void QuestIntroView::Describe(Fields<QuestIntroView>& fields) {
  fields.Required("goalMessage", &QuestIntroView::_goalMessage);
  fields.Required("actionButtonLabel", &QuestIntroView::_actionButtonLabel);
  fields.Required("goalIconImage", &QuestIntroView::_goalIconImage);
  fields.Required("goalInstructions", &QuestIntroView::_goalInstructions);
  fields.Required("timerContainer", &QuestIntroView::_timerContainer);
  fields.Required("timerLabel", &QuestIntroView::_timerLabel);
  fields.Required("timerText", &QuestIntroView::_timerText);
  fields.Required("rewardContainer", &QuestIntroView::_rewardContainer);
  fields.Required("rewardAmount", &QuestIntroView::_rewardAmount);
  fields.Required("rewardImage", &QuestIntroView::_rewardImage);
  fields.Method("OnCloseButtonClicked", &QuestIntroView::OnCloseButtonClicked);
  fields.Method("OnActionButtonClicked", &QuestIntroView::OnActionButtonClicked);
}
REGISTER_TYPE(QuestIntroView);

void QuestIntroView::Configure(const QuestIntroViewConfig& config) {
  _viewDelegate = config.questIntroViewDelegate;
  const auto& source = config.questIntroViewDataSource;
  // Runs before the check of the source, so that a config without one still cleans up after the
  // former quest.
  CleanUp();
  if (!source) return;
  _goalMessage->SetText(source->GoalMessage());
  LoadPicture(_imageHelpers, _goalIconImage, source->GoalIconImageOrUrlName());
  _goalInstructions->SetText(source->GoalInstructions());
  _actionButtonLabel->SetText(source->GoalActionButtonLabel());
  const bool limited = source->IsLimitedTimeEvent();
  // Both containers, the timer's and the reward's, are switched on or off on every call, as a
  // reused view would otherwise keep the former quest's choice.
  _timerContainer->SetActive(limited);
  if (limited) RefreshQuestTimer(source->QuestRemainingTime());
  const bool reward = source->ShowReward();
  _rewardContainer->SetActive(reward);
  if (reward) {
    _rewardAmount->SetText(source->RewardAmount());
    LoadPicture(_imageHelpers, _rewardImage, source->RewardImageName());
  }
}

void QuestIntroView::RefreshQuestTimer(int64_t remainingSeconds) {
  // A countdown still running is stopped first, so that only the new one can end in
  // HandleTimerComplete.
  _timerLabel->StopCountdown();
  _timerLabel->SetupCountdown(
      remainingSeconds, [](int seconds) { return Core::TimeUtils::FormatDayOrHMSString(seconds); },
      nullptr, Bind(this, &QuestIntroView::HandleTimerComplete));
}

// Running out changes the text alone: the dialog stays open and its buttons keep their handlers.
void QuestIntroView::HandleTimerComplete() {
  _timerText->SetText(
      AppStrings::Instance()->StringForKey("ACHIEVEMENT_NEW_GOAL_DIALOG:TIMER_EXPIRED:TEXT"));
}

void QuestIntroView::OnCloseButtonClicked() {
  if (_viewDelegate) _viewDelegate->OnCloseButtonClicked();
}

void QuestIntroView::OnActionButtonClicked() {
  if (_viewDelegate) _viewDelegate->OnActionButtonClicked();
}

// Without a quest, this getter and those below answer false, 0 or an empty text. The button label
// is the exception and falls back to the OK text.
bool QuestIntroViewController::ShowReward() {
  return _quest && ShowsCurrencyReward(*_quest);
}
std::string QuestIntroViewController::RewardAmount() {
  return _quest ? CurrencyRewardAmount(*_quest) : std::string();
}
std::string QuestIntroViewController::RewardImageName() {
  return _quest ? CurrencyRewardImage(*_quest) : std::string();
}
std::string QuestIntroViewController::GoalMessage() {
  // The message is the intro view's own text, not the quest's title, and a quest without an intro
  // view leaves it empty.
  const auto data = _quest ? _quest->GetData() : nullptr;
  return data && data->introView ? data->introView->text : std::string();
}
std::string QuestIntroViewController::GoalIconImageOrUrlName() {
  return _quest ? IconName(*_quest) : std::string();
}
std::string QuestIntroViewController::GoalInstructions() {
  // Taken from the same task whose action the button performs, so the words and the deed belong
  // together.
  const auto task = _quest ? FirstTask(*_quest) : nullptr;
  return task ? task->text : std::string();
}
std::string QuestIntroViewController::GoalActionButtonLabel() {
  return ActionButtonLabelOf(_quest.Get());
}
bool QuestIntroViewController::IsLimitedTimeEvent() {
  return _quest && _quest->IsTimeDependent();
}
int64_t QuestIntroViewController::QuestRemainingTime() {
  return _quest ? _quest->GetTimeRemaining() : 0;
}

void QuestIntroViewController::OnActionButtonClicked() {
  // Dismiss can let go of this controller and its _quest, so the quest is held in a local and no
  // member is touched afterwards. The dialog goes first, so that whatever the action opens doesn't
  // start beneath it.
  const Ref<IQuest> quest = _quest;
  Dismiss();
  PerformFirstTaskAction(quest);
}

void QuestIntroViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.Owner().GetComponentInChildren<QuestIntroView>();
  if (!CameWith(_view)) return;
  // The view calls the getters above during this call, so _quest must be set by now, or the dialog
  // fills with their empty answers.
  _view->Configure({this, this});
}

void QuestIntroViewController::OnViewShowEnd(SceneObject&) {
  // Marked only once the show has ended: an intro dismissed while still coming in isn't marked as
  // seen here.
  if (_quest) QuestUIManager::Instance()->MarkQuestSeen(_quest);
}

void QuestIntroViewController::OnDismissed() {
  // A dialog that never got its view has nothing to clean up. Otherwise the member is emptied
  // before the view is cleaned.
  if (const auto view = std::exchange(_view, nullptr)) view->CleanUp();
}

// --- A goal complete ----------------------------------------------------------------------------

void QuestCompleteView::Describe(Fields<QuestCompleteView>& fields) {
  fields.Required("questCompleteInfo", &QuestCompleteView::_questCompleteInfo);
  fields.Required("questRewardLabel", &QuestCompleteView::_questRewardLabel);
  fields.Required("rewardIcon", &QuestCompleteView::_rewardIcon);
  fields.Required("questIcon", &QuestCompleteView::_questIcon);
  fields.Required("rewardsContainer", &QuestCompleteView::_rewardsContainer);
  fields.Method("OnCloseButtonClicked", &QuestCompleteView::OnCloseButtonClicked);
}
REGISTER_TYPE(QuestCompleteView);

void QuestCompleteView::Configure(const QuestCompleteViewConfig& config) {
  _viewDelegate = config.questCompleteViewDelegate;
  const auto& source = config.questCompleteViewDataSource;
  // Loads are cleared even when no source follows, so an empty config also ends those of the
  // former quest.
  Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers);
  if (!source) return;
  _questCompleteInfo->SetText(source->QuestCompleteInfo());
  LoadPicture(_imageHelpers, _questIcon, source->QuestIconImageOrUrlName());
  const bool rewards = source->HasRewards();
  _rewardsContainer->SetActive(rewards);
  // The reward's label and icon aren't asked for when their container is hidden.
  if (!rewards) return;
  _questRewardLabel->SetText(source->QuestRewardLabel());
  LoadPicture(_imageHelpers, _rewardIcon, source->QuestRewardIconName());
}

void QuestCompleteView::OnCloseButtonClicked() {
  if (_viewDelegate) _viewDelegate->OnCloseButtonClicked();
}

bool QuestCompleteViewController::HasRewards() {
  // Counts rewards of any kind, while the list, the new goal and the banner show only a valid
  // currency reward.
  return _quest && !_quest->Rewards().empty();
}
std::string QuestCompleteViewController::QuestCompleteInfo() {
  const auto data = _quest ? _quest->GetData() : nullptr;
  return AppStrings::Instance()->StringForKey("ACHIEVEMENTS_COMPLETE_DIALOG:INFO:LABEL",
                                              data ? data->title : std::string());
}
std::string QuestCompleteViewController::QuestRewardLabel() {
  // A quest with rewards and no words for them says so with an empty text.
  const auto data = _quest ? _quest->GetData() : nullptr;
  return AppStrings::Instance()->StringForKey(
      "ACHIEVEMENTS_COMPLETE_DIALOG:REWARD:LABEL",
      data && data->rewardView ? data->rewardView->text : std::string());
}
std::string QuestCompleteViewController::QuestRewardIconName() {
  // The first reward alone gives the picture: of two rewards, the second shows no icon here. A
  // null first entry gives no name.
  if (!_quest || _quest->Rewards().empty() || !_quest->Rewards().front()) return {};
  return _quest->Rewards().front()->DisplaySpriteName();
}
std::string QuestCompleteViewController::QuestIconImageOrUrlName() {
  return _quest ? IconName(*_quest) : std::string();
}

void QuestCompleteViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.Owner().GetComponentInChildren<QuestCompleteView>();
  if (!CameWith(_view)) return;
  _view->Configure({this, this});
}

void QuestCompleteViewController::OnViewShowBegin(SceneObject&) {
  // Marked as the show begins, not at its end as for a new goal, so a dialog closed halfway in
  // still counts as seen.
  if (_quest) QuestUIManager::Instance()->MarkQuestCompleteSeen(_quest);
}

namespace {
/// A completion's view has ended. One that ends as the game tears itself down makes no new manager.
void CompletionViewEnded(const IQuest& quest) {
  if (const auto* manager =
          Core::ManagedSingletonDictionary::Instances().Find(typeid(QuestUIManager)))
    Cast<QuestUIManager>(*manager)->CompletionViewEnded(quest);
}
}  // namespace

// Reports the end even if the dialog never got its view, so the manager isn't left waiting for a
// completion that can't show.
void QuestCompleteViewController::OnDismissed() {
  _view = nullptr;
  if (_quest) CompletionViewEnded(*_quest);
}

// --- The banner ---------------------------------------------------------------------------------

void QuestCompleteSliderView::Describe(Fields<QuestCompleteSliderView>& fields) {
  fields.Required("questIcon", &QuestCompleteSliderView::_questIcon);
  fields.Required("questName", &QuestCompleteSliderView::_questName);
  fields.Required("rewardContainer", &QuestCompleteSliderView::_rewardContainer);
  fields.Required("rewardAmountLabel", &QuestCompleteSliderView::_rewardAmountLabel);
  fields.Required("rewardImage", &QuestCompleteSliderView::_rewardImage);
  fields.Method("OnCloseButtonClicked", &QuestCompleteSliderView::OnCloseButtonClicked);
}
REGISTER_TYPE(QuestCompleteSliderView);

void QuestCompleteSliderView::Configure(const QuestCompleteSliderViewConfig& config) {
  _viewDelegate = config.sliderViewDelegate;
  const auto& source = config.sliderViewDataSource;
  // OnDismissed passes an empty config: the delegate becomes null, this cleans up, and the return
  // below leaves the texts as they are.
  CleanUp();
  if (!source) return;
  // The banner's icon is the quest's own file name, a sprite even where the name reads as a web
  // address.
  LoadSprite(_imageHelpers, _questIcon, source->QuestIcon());
  _questName->SetText(source->QuestName());
  const bool reward = source->ShowRewardInfo();
  _rewardContainer->SetActive(reward);
  if (!reward) return;
  _rewardAmountLabel->SetText(source->RewardAmountText());
  LoadPicture(_imageHelpers, _rewardImage, source->RewardImageName());
}

// Holds the banner's animation while a dialog lies over it, so that its time doesn't run out
// unread. Views attached after the banner count as above it: in the order banner, dialog the
// animator stops until the dialog goes, while in the order dialog, banner it runs on. Views above
// that are no dialogs don't hold it.
void QuestCompleteSliderView::OnFrame() {
  const auto animator = Owner().GetComponent<Animator>();
  const auto manager = UI::ViewManager::GetParentViewManager(Owner());
  if (!animator || !manager) return;
  bool above = false;
  bool covered = false;
  // One on its way out goes as ever: only a banner still to be read waits.
  if (animator->GetBool("ViewShouldHide") || animator->CurrentStateInfo().IsName("Hide")) {
    // An animator that was held must run again here, or the hide could never finish.
    if (!animator->IsEnabled()) animator->SetEnabled(true);
    return;
  }
  for (const Ref<SceneObject>& view : manager->GetAttachedViews()) {
    if (view.Get() == &Owner()) {
      above = true;
    } else if (above && view->GetComponent<UI::DialogBase>()) {
      covered = true;
      break;
    }
  }
  // The two are equal in just the cases that need a change: running while covered, or held while
  // uncovered. Otherwise nothing is written.
  if (animator->IsEnabled() == covered) animator->SetEnabled(!covered);
}

void QuestCompleteSliderView::OnCloseButtonClicked() {
  if (_viewDelegate) _viewDelegate->OnCloseButtonClicked();
}

std::string QuestCompleteSliderViewController::QuestIcon() {
  const auto data = _quest ? _quest->GetData() : nullptr;
  // The bare file name, without the image address that IconName would make for a cross-promo
  // quest.
  return data ? data->icon : std::string();
}
std::string QuestCompleteSliderViewController::QuestName() {
  const auto data = _quest ? _quest->GetData() : nullptr;
  return data ? data->title : std::string();
}
bool QuestCompleteSliderViewController::ShowRewardInfo() {
  return _quest && ShowsCurrencyReward(*_quest);
}
std::string QuestCompleteSliderViewController::RewardAmountText() {
  return _quest ? CurrencyRewardAmount(*_quest) : std::string();
}
std::string QuestCompleteSliderViewController::RewardImageName() {
  return _quest ? CurrencyRewardImage(*_quest) : std::string();
}

void QuestCompleteSliderViewController::OnViewCreated(UI::ReusableView& view) {
  _view = view.Owner().GetComponentInChildren<QuestCompleteSliderView>();
  if (!CameWith(_view)) return;
  _view->Configure({this, this});
}

void QuestCompleteSliderViewController::OnViewShowBegin(SceneObject&) {
  // Set with or without a quest, unlike the seen mark below.
  _begun = true;
  if (_quest) QuestUIManager::Instance()->MarkQuestCompleteSeen(_quest);
}

void QuestCompleteSliderViewController::OnDismissed() {
  // Set before any call out of this method, so that code reached from here already finds the
  // banner finished.
  _gone = true;
  // One that could not be made, or never had its turn, still lets its goal's pay show.
  if (_quest) CompletionViewEnded(*_quest);
  // Its view is kept for the next banner, and it holds nothing of this one.
  if (const auto view = std::exchange(_view, nullptr)) view->Configure({});
  // Comes last and runs at most once, as the member is emptied before the call: a callback that
  // starts the next banner, or lets go of this controller, finds the view already released.
  if (const auto onDismissed = std::exchange(_onDismissed, nullptr)) onDismissed();
}

}  // namespace Tarnix::Quests
