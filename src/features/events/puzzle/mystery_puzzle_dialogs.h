#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/subscription.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "features/economy/rewards/bingo_event_payout.h"
#include "features/events/bingo_event.h"
#include "features/events/presentation/limited_time_events_present_complete_view_action.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game {
class RewardItemViewList;
}  // namespace Tarnix::Game

// The three dialogs of a mystery-puzzle event: its notices, the puzzle of each task, and the whole
// picture at the end.
namespace Tarnix::Game::BingoEvents {

class MysteryPuzzleCollectionController;
class MysteryPuzzleTab;
using LimitedTimeEvents::LimitedTimeEventNoticeType;

/// What a puzzle controller shares: its event, found as the active puzzle when it was given
/// another kind, and its filter of puzzle events.
class MysteryPuzzleEventHolder : public LimitedTimeEvents::ILimitedTimeEventFilter,
                                 public LimitedTimeEventDialogTurn {
 public:
  bool IsValid(const ILimitedTimeEvent& limitedTimeEvent) const override;

 protected:
  explicit MysteryPuzzleEventHolder(Ref<ILimitedTimeEvent> event);
  Ref<BingoEvent> Event() const;
  int EventId() const;
  int64_t TimeLeft() const;

 private:
  mutable Ref<BingoEvent> _event;
};

/// An object that a notice dialog shows only for its notice.
struct BingoEventNoticeTypeViewObject {
  static void Describe(Fields<BingoEventNoticeTypeViewObject>& fields);
  Ref<SceneObject> gameObject;
  LimitedTimeEventNoticeType noticeType = LimitedTimeEventNoticeType::EventNoticeTypeIntro;
};

class IMysteryPuzzleEventViewDataSource : public virtual Object {
 public:
  virtual int64_t TimeLeft() const = 0;
  virtual std::string BodyTextIncomplete() const = 0;
  virtual std::string ButtonText() const = 0;
  virtual LimitedTimeEventNoticeType CurrentState() const = 0;
  virtual bool IsNoticeTypeActive(LimitedTimeEventNoticeType noticeType) const = 0;
};

class IMysteryPuzzleEventViewDelegate : public virtual Object {
 public:
  virtual void HandleMainButtonPressed() = 0;
};

struct MysteryPuzzleEventViewConfig {
  Ref<IMysteryPuzzleEventViewDataSource> viewDataSource;
  Ref<IMysteryPuzzleEventViewDelegate> viewDelegate;
};

class MysteryPuzzleEventView final : public Behaviour,
                                     public UI::IConfigurable<MysteryPuzzleEventViewConfig> {
 public:
  static void Describe(Fields<MysteryPuzzleEventView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override {
    _delegate = nullptr;
    _dataSource = nullptr;
  }
  void Configure(const MysteryPuzzleEventViewConfig& config) override;
  /// Fires the animator's trigger named after the notice.
  void PlayNoticeAnimation();
  void OnMainButtonPressed();

 private:
  std::vector<Ref<UI::CountdownLabel>> _countdownLabels;
  std::vector<BingoEventNoticeTypeViewObject> _noticeTypeViewMap;
  std::vector<Ref<UI::FontController>> _incompleteBodyTexts;
  Ref<UI::FontController> _buttonText;
  Ref<Animator> _animtor;
  Ref<IMysteryPuzzleEventViewDelegate> _delegate;
  Ref<IMysteryPuzzleEventViewDataSource> _dataSource;
};

/// Every notice of a puzzle event but the main dialog and the end.
class MysteryPuzzleEventViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                               public MysteryPuzzleEventHolder,
                                               public IMysteryPuzzleEventViewDataSource,
                                               public IMysteryPuzzleEventViewDelegate,
                                               public UI::IViewShowEndSubscriber {
 public:
  static constexpr char kPrefabName[] = "mystery_puzzle_event_dialog";

  MysteryPuzzleEventViewController(Ref<ILimitedTimeEvent> event,
                                   LimitedTimeEventNoticeType noticeType);
  /// An intro or almost-expired notice is dropped while waiting when its event ends.
  static void Present(const Ref<MysteryPuzzleEventViewController>& controller,
                      UI::ViewPresentation viewPresentation);

  int64_t TimeLeft() const override { return MysteryPuzzleEventHolder::TimeLeft(); }
  std::string BodyTextIncomplete() const override;
  std::string ButtonText() const override;
  LimitedTimeEventNoticeType CurrentState() const override { return _noticeType; }
  bool IsNoticeTypeActive(LimitedTimeEventNoticeType noticeType) const override {
    return noticeType == _noticeType;
  }
  void HandleMainButtonPressed() override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnViewShowEnd(SceneObject& view) override;
  void OnDismissed() override;
  void HandleEventUpdated(bool, const Ref<LimitedTimeEvents::ILimitedTimeEventManager>&);
  void UpdateDialogSeenState();

  LimitedTimeEventNoticeType _noticeType;
  Ref<MysteryPuzzleEventView> _view;
  Subscriptions _subscriptions;
};

class IMysteryPuzzleTaskViewDataSource : public virtual Object {
 public:
  virtual int64_t TimeLeft() const = 0;
  virtual std::string ClueLabel() const = 0;
  virtual std::string CompletePuzzleImage() const = 0;
  virtual int CurrentTaskIndex() const = 0;
  virtual bool ShouldShowPuzzle() const = 0;
};

class IMysteryPuzzleTaskViewDelegate : public virtual Object {
 public:
  virtual void HandleMainButtonPressed() = 0;
  virtual void HandleTabButtonPressed(int tabIndex) = 0;
  virtual void HandleTaskCompletedIfNecessary() = 0;
  virtual void RefreshPuzzle(MysteryPuzzleCollectionController& puzzleController,
                             Delegate<void()> handlePuzzleShowEndComplete) = 0;
  virtual void RefreshTabs(const std::vector<Ref<MysteryPuzzleTab>>& tabs) = 0;
  virtual void PresentRewardItemViewLists(
      const std::vector<Ref<Game::RewardItemViewList>>& rewardItemViewLists) = 0;
};

struct MysteryPuzzleTaskViewConfig {
  Ref<IMysteryPuzzleTaskViewDataSource> viewDataSource;
  Ref<IMysteryPuzzleTaskViewDelegate> viewDelegate;
};

class MysteryPuzzleTaskView final : public Behaviour,
                                    public UI::IConfigurable<MysteryPuzzleTaskViewConfig>,
                                    public Core::IPooledPart {
 public:
  static void Describe(Fields<MysteryPuzzleTaskView>& fields);
  /// Lets go of what its user gave it: the view waits in a pool for the next.
  void Forget() override;
  void Configure(const MysteryPuzzleTaskViewConfig& config) override;
  void OnDestroy() override;
  void Refresh();
  /// Input stays off while the puzzle animates; the view refreshes when it is done.
  void ShowPuzzle();
  void OnMainButtonPressed();
  void HandleTabTouched(int tabIndex);

 private:
  void SetInteractable(bool interactable);

  Ref<MysteryPuzzleCollectionController> _puzzleController;
  Ref<UI::FontController> _clueLabel;
  Ref<UI::CountdownLabel> _countdownLabel;
  Ref<RawImage> _completePuzzleImage;
  Ref<SceneObject> _incompletePuzzleContainer;
  std::vector<Ref<MysteryPuzzleTab>> _taskTabs;
  std::vector<Ref<Game::RewardItemViewList>> _rewardItemViewLists;
  std::vector<Ref<CanvasGroup>> _interactableCanvas;
  Ref<IMysteryPuzzleTaskViewDataSource> _dataSource;
  Ref<IMysteryPuzzleTaskViewDelegate> _delegate;
  /// The finished picture asked for, none before the first: a name that is empty is asked for
  /// too, and clears the picture that the kept view showed for another user.
  std::optional<std::string> _loadedPicture;
  /// The load of `_loadedPicture`, while it is on its way.
  Ref<Core::ICoroutineHelper> _pictureLoad;
};

/// The main dialog: a tab per task, the selected task's puzzle with its pieces owned, just won and
/// missing, its clue and rewards, and the time left. It hands out a finished task's prize, then
/// moves to the next task; after the last it opens the end.
class MysteryPuzzleTaskViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                              public MysteryPuzzleEventHolder,
                                              public IMysteryPuzzleTaskViewDataSource,
                                              public IMysteryPuzzleTaskViewDelegate,
                                              public UI::IViewShowEndSubscriber {
 public:
  static constexpr char kPrefabName[] = "mystery_puzzle_dialog";

  explicit MysteryPuzzleTaskViewController(Ref<ILimitedTimeEvent> event);
  static void Present(const Ref<MysteryPuzzleTaskViewController>& controller,
                      UI::ViewPresentation viewPresentation);

  int64_t TimeLeft() const override { return MysteryPuzzleEventHolder::TimeLeft(); }
  std::string ClueLabel() const override;
  std::string CompletePuzzleImage() const override;
  int CurrentTaskIndex() const override { return _currentTaskIndex; }
  bool ShouldShowPuzzle() const override;

  void HandleMainButtonPressed() override;
  void HandleTabButtonPressed(int tabIndex) override;
  void HandleTaskCompletedIfNecessary() override;
  void RefreshPuzzle(MysteryPuzzleCollectionController& puzzleController,
                     Delegate<void()> handlePuzzleShowEndComplete) override;
  void RefreshTabs(const std::vector<Ref<MysteryPuzzleTab>>& tabs) override;
  void PresentRewardItemViewLists(
      const std::vector<Ref<Game::RewardItemViewList>>& rewardItemViewLists) override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnViewShowEnd(SceneObject& view) override;
  void OnDismissed() override;
  void HandleRewardsDismissed();
  const BingoEventTask* TaskAt(int index) const;

  int _currentTaskIndex = 0;
  bool _shownOnce = false;
  bool _prizePresented = false;  // until the player collects it
  std::vector<BingoEventPayout> _recentlyRewardedPayouts;
  Ref<MysteryPuzzleTaskView> _view;
  Subscriptions _subscriptions;
};

class IMysteryPuzzleCompleteViewDataSource : public virtual Object {
 public:
  virtual std::string SolvedPuzzleText() const = 0;
  virtual std::string TableauImage() const = 0;
};

class IMysteryPuzzleCompleteViewDelegate : public virtual Object {
 public:
  virtual void HandleMainButtonPressed() = 0;
};

struct MysteryPuzzleCompleteViewConfig {
  Ref<IMysteryPuzzleCompleteViewDataSource> viewDataSource;
  Ref<IMysteryPuzzleCompleteViewDelegate> viewDelegate;
};

class MysteryPuzzleCompleteView final : public Behaviour,
                                        public UI::IConfigurable<MysteryPuzzleCompleteViewConfig>,
                                        public Core::IPooledPart {
 public:
  static void Describe(Fields<MysteryPuzzleCompleteView>& fields);
  /// Lets go of what its user gave it: the view waits in a pool for the next.
  void Forget() override;
  void Configure(const MysteryPuzzleCompleteViewConfig& config) override;
  void OnDestroy() override;
  void ShowTableau();
  void OnMainButtonPressed();

 private:
  Ref<UI::FontController> _solvedPuzzleText;
  Ref<RawImage> _tableauImage;
  Ref<IMysteryPuzzleCompleteViewDelegate> _delegate;
  Ref<IMysteryPuzzleCompleteViewDataSource> _dataSource;
  Ref<Core::ICoroutineHelper> _tableauLoad;
};

/// The whole picture once every task is done. Only its button closes it.
class MysteryPuzzleCompleteViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                                  public MysteryPuzzleEventHolder,
                                                  public IMysteryPuzzleCompleteViewDataSource,
                                                  public IMysteryPuzzleCompleteViewDelegate,
                                                  public UI::IViewShowEndSubscriber {
 public:
  static constexpr char kPrefabName[] = "mystery_puzzle_final_tableau_dialog";

  explicit MysteryPuzzleCompleteViewController(Ref<ILimitedTimeEvent> event);
  static void Present(const Ref<MysteryPuzzleCompleteViewController>& controller,
                      UI::ViewPresentation viewPresentation);

  std::string SolvedPuzzleText() const override;
  std::string TableauImage() const override;
  void HandleMainButtonPressed() override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnViewShowEnd(SceneObject& view) override;
  /// The back key is kept from what lies beneath, and closes nothing: the button does.
  void BindBackButton(UI::ViewOwner& view) override;
  void OnDismissed() override;

  Ref<MysteryPuzzleCompleteView> _view;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Game::BingoEvents
