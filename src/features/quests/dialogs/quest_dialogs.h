#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "core/forward.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "ui/collections/collection_view_interfaces.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// The quests' screens: the list of goals, a new goal, a goal complete, and the banner that slides
// in when a goal is met during play.
namespace Tarnix::Quests {

/// What a quest shows of itself on its screens. Every part has an empty answer for what the quest
/// lacks.
namespace QuestDisplay {

/// The quest's own picture, or for a cross-promotion quest that installs an app, its thumbnail.
std::string IconName(const IQuest& quest);
/// Only for a valid currency reward: its single amount's number and picture.
bool ShowsCurrencyReward(const IQuest& quest);
std::string CurrencyRewardAmount(const IQuest& quest);
std::string CurrencyRewardImage(const IQuest& quest);
/// "3", not "3.000000".
std::string ProgressNumber(double value);
Ref<QuestTaskMessage> FirstTask(const IQuest& quest);
/// From the game's sprites, whatever the name; for a name that is empty, the template's picture.
void LoadSprite(std::vector<Ref<Core::ICoroutineHelper>>& loads, const Ref<Image>& image,
                const std::string& name, bool shouldCache = false);
/// From the web or the game's sprites, by the name's kind; for a name that is empty, the
/// template's picture, so that a reused view shows no other user's. Kept for the next asker if
/// `shouldCache`.
void LoadPicture(std::vector<Ref<Core::ICoroutineHelper>>& loads, const Ref<Image>& image,
                 const std::string& name, bool shouldCache = false);

}  // namespace QuestDisplay

// --- The list -----------------------------------------------------------------------------------

class QuestCollectionView;
class QuestCollectionViewController;

class IQuestViewDelegate : public virtual Object {
 public:
  virtual void PresentCollectionViewController(QuestCollectionView& view) = 0;
  virtual void HandleCloseClicked() = 0;
};

class IQuestItemViewDelegate : public virtual Object {
 public:
  virtual void OnActionPressed(int rowPressedIndex) = 0;
};

struct QuestCollectionViewConfig {
  Ref<UI::ICollectionElementCallbackSubscriber> elementCallbackSubscriber;
  Ref<UI::ICollectionViewDataProvider> dataProvider;
};

class QuestCollectionView final : public Behaviour,
                                  public UI::IConfigurable<QuestCollectionViewConfig> {
 public:
  static void Describe(Fields<QuestCollectionView>& fields);
  void Configure(const QuestCollectionViewConfig& config) override;
  void ResetScrollView();
  /// Cleans its rows up and lets go of whoever filled them: its dialog is kept for the next list.
  void Release();
  /// The subscriber hears when the rows have been laid out, until the subscription goes.
  [[nodiscard]] Subscription Subscribe(Ref<UI::ICollectionViewCallbackSubscriber> subscriber);

 private:
  Ref<UI::CollectionView> _collectionView;
};

class QuestView final : public Behaviour,
                        public UI::IConfigurable<Ref<IQuestViewDelegate>>,
                        public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<QuestView>& fields);
  void OnWake() override;
  void OnDestroy() override { _viewEvents.Reset(); }
  void Configure(const Ref<IQuestViewDelegate>& delegate) override { _delegate = delegate; }
  void OnViewShowBegin(SceneObject& view) override;
  void OnCloseClicked();

 private:
  Ref<QuestCollectionView> _collectionView;
  Weak<IQuestViewDelegate> _delegate;
  Subscription _viewEvents;
};

/// The quest list, opened from the lobby.
class QuestViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                  public IQuestViewDelegate {
 public:
  static constexpr char kPrefabName[] = "achievements_dialog";
  QuestViewController() : DialogPresenter(kPrefabName) {}

  /// Refused while another quest list waits or shows: a second tap in the frame of the first
  /// would bring up a second one.
  static void Present(const Ref<QuestViewController>& controller, UI::ViewPresentation type) {
    PresentUnique<QuestViewController>(controller, type);
  }

  void PresentCollectionViewController(QuestCollectionView& view) override;
  void HandleCloseClicked() override { Hide(); }
  const Ref<QuestCollectionViewController>& Rows() const { return _collectionViewController; }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void HandleQuestCompleted(const Ref<IQuest>& quest);

  Ref<QuestCollectionViewController> _collectionViewController;
  Subscription _rowLayouts;
  Ref<QuestView> _view;
  Subscription _questCompleted;
};

struct QuestItemViewConfig {
  std::string Title;
  std::string DetailInfo;
  bool ShowRewardInfo = false;
  std::string RewardAmount;
  std::string RewardImageName;
  std::string ImageOrUrlName;
  bool ShouldLoadImageFromUrl = false;
  std::string Progress;
  std::string StateTrigger;
  int64_t LimitedTimeRemaining = 0;
  Ref<IQuestItemViewDelegate> ViewDelegate;
  /// What the row's button says: the first task's own words, as the new goal dialog's button.
  std::string ActionButtonLabel;
};

/// One row: 880 by 110, its look set by its state's trigger.
class QuestItemView final : public Behaviour,
                            public UI::IConfigurable<QuestItemViewConfig>,
                            public UI::ICollectionViewElement {
 public:
  static void Describe(Fields<QuestItemView>& fields);
  void Configure(const QuestItemViewConfig& config) override;
  void Cleanup();
  void OnActionButtonPressed();
  void ExpireCountdown();
  void OnDestroy() override { Cleanup(); }

 private:
  Ref<UI::FontController> _titleLabel;
  Ref<UI::FontController> _detailLabel;
  Ref<SceneObject> _rewardContainer;
  Ref<UI::FontController> _rewardAmountLabel;
  Ref<Image> _rewardIcon;
  Ref<UI::FontController> _progressionLabel;
  Ref<Image> _icon;
  Ref<UI::CountdownLabel> _timeRemainingCountdownLabel;
  Ref<UI::FontController> _timeRemainingLabel;
  Ref<UI::FontController> _actionButtonLabel;
  /// The pill around the countdown, hidden on a goal that has no time to count down: such a goal
  /// has not ended, whatever its state shows.
  Ref<SceneObject> _timer;
  Ref<Animator> _animator;
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
  Ref<IQuestItemViewDelegate> _viewDelegate;
};

/// The rows of the list, built from the quests as they are when it opens.
class QuestCollectionViewController final
    : public UI::ICollectionViewDataProvider,
      public UI::ICollectionViewCallbackSubscriber,
      public UI::ICollectionElementCallbackSubscriber,
      public UI::ICollectionElementDataProvider<QuestStateInfo>,
      public IQuestItemViewDelegate {
 public:
  static constexpr char kRowPrefabName[] = "achievements_row_view";
  static constexpr char kStandinName[] = "----------";

  explicit QuestCollectionViewController(Ref<QuestCollectionView> view);
  void ReloadData();
  /// The list has closed: its rows go, and its view lets go of this.
  void Release();

  int GetElementsCount() override { return static_cast<int>(_questList.size()); }
  std::string GetElementName(int) override { return kRowPrefabName; }
  std::string GetStandinName(int) override { return kStandinName; }
  UI::Size GetElementSize(int) override { return {880, 110}; }
  UI::Size GetElementMinSize(int) override { return {880, 110}; }
  int GetElementFlexibleWidth(int) override { return 0; }
  int GetElementFlexibleHeight(int) override { return 0; }
  void OnCollectionLayoutComplete(UI::ICollectionView& collectionView) override;
  void OnSetupElement(UI::ICollectionViewElement& element) override;
  void OnCleanupElement(UI::ICollectionViewElement& element) override;
  /// An empty state and no quest outside the list.
  QuestStateInfo GetElementData(int index) override;
  void OnActionPressed(int rowPressedIndex) override;

  const std::vector<QuestStateInfo>& QuestList() const { return _questList; }
  static QuestItemViewConfig RowConfig(const QuestStateInfo& row);
  /// Called once a row's action has sent the player into a room, where the list has no place.
  void SetOnGoneToRoom(Delegate<void()> callback) { _onGoneToRoom = std::move(callback); }

 private:
  Ref<QuestCollectionView> _collectionView;
  QuestStateListModel _questStateListModel;
  std::vector<QuestStateInfo> _questList;
  Delegate<void()> _onGoneToRoom;
  /// The list stays up behind most actions: a second finger in the frame would run one again.
  Time::OncePerFrame _actions;
};

// --- A new goal ---------------------------------------------------------------------------------

class IQuestIntroViewDataSource : public virtual Object {
 public:
  virtual bool ShowReward() = 0;
  virtual std::string RewardAmount() = 0;
  virtual std::string RewardImageName() = 0;
  virtual std::string GoalMessage() = 0;
  virtual std::string GoalIconImageOrUrlName() = 0;
  virtual std::string GoalInstructions() = 0;
  virtual std::string GoalActionButtonLabel() = 0;
  virtual bool IsLimitedTimeEvent() = 0;
  virtual int64_t QuestRemainingTime() = 0;
};

class IQuestIntroViewDelegate : public virtual Object {
 public:
  virtual void OnCloseButtonClicked() = 0;
  virtual void OnActionButtonClicked() = 0;
};

struct QuestIntroViewConfig {
  Ref<IQuestIntroViewDataSource> questIntroViewDataSource;
  Ref<IQuestIntroViewDelegate> questIntroViewDelegate;
};

class QuestIntroView final : public Behaviour {
 public:
  static void Describe(Fields<QuestIntroView>& fields);
  void Configure(const QuestIntroViewConfig& config);
  void RefreshQuestTimer(int64_t remainingSeconds);
  void HandleTimerComplete();
  void OnCloseButtonClicked();
  void OnActionButtonClicked();
  void CleanUp() { Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers); }
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override { _viewDelegate = nullptr; }
  void OnDestroy() override { CleanUp(); }

 private:
  Ref<IQuestIntroViewDelegate> _viewDelegate;
  Ref<UI::FontController> _goalMessage;
  Ref<UI::FontController> _actionButtonLabel;
  Ref<Image> _goalIconImage;
  Ref<UI::FontController> _goalInstructions;
  Ref<SceneObject> _timerContainer;
  Ref<UI::CountdownLabel> _timerLabel;
  Ref<UI::FontController> _timerText;
  Ref<SceneObject> _rewardContainer;
  Ref<UI::FontController> _rewardAmount;
  Ref<Image> _rewardImage;
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
};

class QuestIntroViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                       public IQuestIntroViewDataSource,
                                       public IQuestIntroViewDelegate,
                                       public UI::IViewShowEndSubscriber {
 public:
  static constexpr char kPrefabName[] = "achievement_new_goal_dialog";
  explicit QuestIntroViewController(Ref<IQuest> quest)
      : DialogPresenter(kPrefabName), _quest(std::move(quest)) {}

  bool ShowReward() override;
  std::string RewardAmount() override;
  std::string RewardImageName() override;
  std::string GoalMessage() override;
  std::string GoalIconImageOrUrlName() override;
  std::string GoalInstructions() override;
  std::string GoalActionButtonLabel() override;
  bool IsLimitedTimeEvent() override;
  int64_t QuestRemainingTime() override;
  void OnCloseButtonClicked() override { Hide(); }
  void OnActionButtonClicked() override;
  void OnViewShowEnd(SceneObject& view) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  Ref<QuestIntroView> _view;
  Ref<IQuest> _quest;
};

// --- A goal complete ----------------------------------------------------------------------------

class IQuestCompleteViewDataSource : public virtual Object {
 public:
  virtual bool HasRewards() = 0;
  virtual bool IsCrossPromoQuest() = 0;
  virtual std::string QuestCompleteInfo() = 0;
  virtual std::string QuestRewardLabel() = 0;
  virtual std::string QuestRewardIconName() = 0;
  virtual std::string QuestIconImageOrUrlName() = 0;
};

class IQuestCompleteViewDelegate : public virtual Object {
 public:
  virtual void OnCloseButtonClicked() = 0;
};

struct QuestCompleteViewConfig {
  Ref<IQuestCompleteViewDataSource> questCompleteViewDataSource;
  Ref<IQuestCompleteViewDelegate> questCompleteViewDelegate;
};

class QuestCompleteView final : public Behaviour {
 public:
  static void Describe(Fields<QuestCompleteView>& fields);
  void Configure(const QuestCompleteViewConfig& config);
  void OnCloseButtonClicked();
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override { _viewDelegate = nullptr; }
  void OnDestroy() override {
    Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers);
  }

 private:
  Ref<IQuestCompleteViewDelegate> _viewDelegate;
  Ref<UI::FontController> _questCompleteInfo;
  Ref<UI::FontController> _questRewardLabel;
  Ref<Image> _rewardIcon;
  Ref<Image> _questIcon;
  Ref<SceneObject> _rewardsContainer;
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
};

class QuestCompleteViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                          public IQuestCompleteViewDataSource,
                                          public IQuestCompleteViewDelegate,
                                          public UI::IViewShowBeginSubscriber {
 public:
  static constexpr char kPrefabName[] = "achievements_completed_dialog";
  explicit QuestCompleteViewController(Ref<IQuest> quest)
      : DialogPresenter(kPrefabName), _quest(std::move(quest)) {}

  bool HasRewards() override;
  bool IsCrossPromoQuest() override { return _quest && _quest->IsCrossPromoQuest(); }
  std::string QuestCompleteInfo() override;
  std::string QuestRewardLabel() override;
  std::string QuestRewardIconName() override;
  std::string QuestIconImageOrUrlName() override;
  void OnCloseButtonClicked() override { Hide(); }
  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  Ref<QuestCompleteView> _view;
  Ref<IQuest> _quest;
};

// --- The banner ---------------------------------------------------------------------------------

class IQuestCompleteSliderViewDataSource : public virtual Object {
 public:
  virtual std::string QuestIcon() = 0;
  virtual std::string QuestName() = 0;
  virtual bool ShowRewardInfo() = 0;
  virtual std::string RewardAmountText() = 0;
  virtual std::string RewardImageName() = 0;
};

class IQuestCompleteSliderViewDelegate : public virtual Object {
 public:
  virtual void OnCloseButtonClicked() = 0;
};

struct QuestCompleteSliderViewConfig {
  Ref<IQuestCompleteSliderViewDataSource> sliderViewDataSource;
  Ref<IQuestCompleteSliderViewDelegate> sliderViewDelegate;
};

/// Slides in, and out again by itself when its animation calls `OnCloseButtonClicked`.
class QuestCompleteSliderView final : public Behaviour {
 public:
  static void Describe(Fields<QuestCompleteSliderView>& fields);
  void Configure(const QuestCompleteSliderViewConfig& config);
  void OnCloseButtonClicked();
  void CleanUp() { Core::ICoroutineHelperExtensions::ClearCoroutineHelpers(_imageHelpers); }
  void OnDestroy() override { CleanUp(); }
  /// Its time stands still while a dialog stands over it, which dims it past reading: a banner
  /// that ran out beneath a room's introduction told no one what its goal paid.
  void OnFrame() override;

 private:
  Ref<Image> _questIcon;
  Ref<UI::FontController> _questName;
  Ref<SceneObject> _rewardContainer;
  Ref<UI::FontController> _rewardAmountLabel;
  Ref<Image> _rewardImage;
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
  Ref<IQuestCompleteSliderViewDelegate> _viewDelegate;
};

class QuestCompleteSliderViewController final : public UI::DialogPresenter<UI::ReusableView>,
                                                public IQuestCompleteSliderViewDataSource,
                                                public IQuestCompleteSliderViewDelegate,
                                                public UI::IViewShowBeginSubscriber {
 public:
  static constexpr char kPrefabName[] = "achievements_banner_slider";
  QuestCompleteSliderViewController(Ref<IQuest> quest, Delegate<void()> onDismissed)
      : DialogPresenter(kPrefabName, false),
        _quest(std::move(quest)),
        _onDismissed(std::move(onDismissed)) {}

  std::string QuestIcon() override;
  std::string QuestName() override;
  bool ShowRewardInfo() override;
  std::string RewardAmountText() override;
  std::string RewardImageName() override;
  void OnCloseButtonClicked() override { Hide(); }
  void OnViewShowBegin(SceneObject& view) override;
  /// Whether it has begun to show, and whether it has been dismissed.
  bool HasBegun() const { return _begun; }
  bool HasGone() const { return _gone; }

 private:
  void OnViewCreated(UI::ReusableView& view) override;
  void OnDismissed() override;
  /// The banner lets the back key through to what is beneath.
  void BindBackButton(UI::ViewOwner&) override {}

  Ref<QuestCompleteSliderView> _view;
  Ref<IQuest> _quest;
  Delegate<void()> _onDismissed;
  bool _begun = false;
  bool _gone = false;
};

}  // namespace Tarnix::Quests
