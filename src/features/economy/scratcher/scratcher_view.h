#pragma once

#include <string>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "base/multicast.h"
#include "base/subscription.h"
#include "client/context/user_info.h"
#include "core/forward.h"
#include "engine/animation/state_behaviour.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/economy/mystery_boxes/mystery_box_manager.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::MysteryBox {

using Payouts::IPayout;
using Tarnix::MysteryBox::IMysteryBoxManager;

class IScratcherViewDataSource : public virtual Object {
 public:
  virtual bool IsFree() const = 0;
  virtual bool ShouldShowWatchToEarn() const = 0;
  virtual bool ShouldShowScratcherCurrencyHUD() const = 0;
  virtual std::string PlayCostImageName() const = 0;
  virtual std::string PlayCostString() const = 0;
};

class IScratcherViewDelegate : public virtual Object {
 public:
  virtual void HandleClosePressed() = 0;
  virtual void HandlePlayScratcherPressed() = 0;
  virtual void HandleWatchToPlayPressed() = 0;
  virtual void HandleScratcherCompleted() = 0;
  virtual void HandleScratcherProgressThresholdReached(float progress) = 0;
};

struct ScratcherViewConfig {
  Ref<IScratcherViewDelegate> Delegate;
  Ref<IScratcherViewDataSource> DataSource;
};

/// The scratch card dialog: the cover over eight prizes, and the buttons that pay for a play. It
/// hears its own showing: it sets up the card as it begins, lays the cover once the dialog stands
/// at its final size, and takes the cover away as it goes.
class ScratcherView final : public Behaviour,
                            public UI::IConfigurable<ScratcherViewConfig>,
                            public UI::IViewShowBeginSubscriber,
                            public UI::IViewShowEndSubscriber,
                            public UI::IViewDismissSubscriber {
 public:
  static constexpr char kAnimatorTriggerStartPlaying[] = "StartPlaying";
  static constexpr char kAnimationTriggerSetupFree[] = "SetupFree";
  static constexpr char kAnimationTriggerSetupPaid[] = "SetupPaid";

  static void Describe(Fields<ScratcherView>& fields);
  void OnWake() override;
  void OnDestroy() override { _viewEvents.Reset(); }
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override {
    _delegate = nullptr;
    _dataSource = nullptr;
  }

  void Configure(const ScratcherViewConfig& config) override;
  void Refresh();
  void SetupScratcherState();
  void StartPlaying();
  void EndPlaying();
  bool IsPlaying() const;

  void OnViewShowBegin(SceneObject& view) override { SetupScratcherState(); }
  void OnViewShowEnd(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

  const Ref<SceneObject>& RewardsContainer() const { return _rewardsContainer; }
  float RewardedDelay() const { return _rewardedDelay; }
  float LoserDelay() const { return _loserDelay; }

  void OnClosePressed();
  void OnPlayScratcherPressed();
  void OnWatchToEarnPressed();
  void OnAutoScratchPressed();

 private:
  void HandleScratcherComplete();
  void HandleScratcherProgressThresholdReached(float progress);

  Ref<CanvasGroup> _canvasGroup;
  /// Its dialog's own, unless the template names another.
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<UI::AnimatorStateMachineAdapter> _animator;
  Ref<Image> _paidbuttonCurrencyImage;
  Ref<UI::FontController> _paidButtonCostLabel;
  Ref<SceneObject> _rewardsContainer;
  Ref<UI::ScratcherEffect> _scratcherEffect;
  Ref<SceneObject> _freeButtonContainer;
  Ref<SceneObject> _paidButtonContainer;
  Ref<SceneObject> _watchToEarnButtonContainer;
  Ref<SceneObject> _autoScratchButtonContainer;
  Ref<SceneObject> _scratcherCurrencyHUD;
  float _completionThreshold = 0.75f;
  float _rewardedDelay = 3;
  float _loserDelay = 1.5f;
  float _scratcherSoundProgressThreshold = 0.2f;
  Ref<IScratcherViewDelegate> _delegate;
  Ref<IScratcherViewDataSource> _dataSource;
  Subscription _viewEvents;
};

class IScratcherItemViewDataSource : public virtual Object {
 public:
  virtual std::string RewardDisplayImage() const = 0;
  virtual std::string RewardDisplayAmount() const = 0;
};

/// One prize cell. Under the cover it looks plain; the reveal marks it a winner or a loser. Its
/// animator has a trigger named after each state, and its graph sets the marks and the sparkle.
class ScratcherItemView final : public Behaviour,
                                public UI::IConfigurable<Ref<IScratcherItemViewDataSource>>,
                                public Core::IPooledPart {
 public:
  enum class AnimationState { Default = 0, Loser = 1, Rewarded = 2 };

  static void Describe(Fields<ScratcherItemView>& fields);

  void Configure(const Ref<IScratcherItemViewDataSource>& dataSource) override {
    _dataSource = dataSource;
  }
  void Forget() override { _dataSource = nullptr; }
  void Refresh();
  void SetAnimationState(AnimationState state);
  void PlayParticleEffect();

 private:
  Ref<Image> _rewardImage;
  Ref<UI::FontController> _rewardQuantityLabel;
  Ref<UI::AnimatorStateMachineAdapter> _animator;
  Ref<SceneObject> _particleContainer;
  std::string _particlePrefabName;
  Ref<IScratcherItemViewDataSource> _dataSource;
};

/// What a cell shows, by its index on the card.
class IScratcherItemViewControllerDataSource : public virtual Object {
 public:
  virtual Multicast<void()>& OnScratcherReset() = 0;
  virtual Multicast<void(int)>& OnScratcherComplete() = 0;
  virtual int GetObjectPoolCount() const = 0;
  virtual int GetPayoutId(int index) const = 0;
  virtual std::string GetRewardDisplayImage(int index) const = 0;
  virtual std::string GetRewardDisplayAmount(int index) const = 0;
};

class ScratcherItemViewController final : public UI::IViewControllerCollectionElement,
                                          public IScratcherItemViewDataSource {
 public:
  static constexpr char kPrefabName[] = "scratcher_item_view";

  ScratcherItemViewController(Ref<SceneObject> parent,
                              Weak<IScratcherItemViewControllerDataSource> dataSource, int index)
      : _parent(std::move(parent)), _dataSource(std::move(dataSource)), Index(index) {}

  int PayoutId() const;
  std::string RewardDisplayImage() const override;
  std::string RewardDisplayAmount() const override;

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  void OnScratcherReset();
  void OnScratcherComplete(int winningPayoutId);

 private:
  void OnViewLoaded(const Ref<SceneObject>& view);

  Ref<SceneObject> _parent;
  Ref<ScratcherItemView> _view;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Weak<IScratcherItemViewControllerDataSource> _dataSource;
  Subscriptions _sourceEvents;

 public:
  int Index = 0;
};

/// The scratch card. A play is over (paid, drawn, granted, reported) before the player scratches:
/// the card only stages it, and the counters on screen wait for the reveal's dialog. Its
/// `_reusableDialog` is the presenter's view while it exists (`GetDialog`), and its
/// `_presentViewRequest` the presenter's own, kept once for every controller by the presenter.
class ScratcherViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public IScratcherViewDataSource,
      public IScratcherViewDelegate,
      public IScratcherItemViewControllerDataSource,
      public UI::IViewControllerCollectionDelegate<ScratcherItemViewController> {
 public:
  static constexpr int kScratcherItemCount = 8;
  static constexpr char kDialogName[] = "scratcher_dialog";

  ScratcherViewController() : DialogPresenter(kDialogName) {}

  /// Refused while another one loads or shows; one asked for at once takes the place of one that
  /// waits its turn.
  static void Present(const Ref<ScratcherViewController>& controller, UI::ViewPresentation mode);
  /// Refused while the card plays: while it is scratched, and once the reveal button has bared it,
  /// until it is reset. Otherwise leaves the queue and closes.
  void Dismiss();

  bool IsFree() const override;
  bool ShouldShowWatchToEarn() const override;
  bool ShouldShowScratcherCurrencyHUD() const override { return HasScratcherTickets(); }
  std::string PlayCostImageName() const override;
  std::string PlayCostString() const override;
  bool HasScratcherTickets() const;

  void HandleClosePressed() override { Dismiss(); }
  void HandlePlayScratcherPressed() override;
  void HandleWatchToPlayPressed() override;
  void HandleScratcherCompleted() override;
  void HandleScratcherProgressThresholdReached(float progress) override;

  Multicast<void()>& OnScratcherReset() override { return _onScratcherReset; }
  Multicast<void(int)>& OnScratcherComplete() override { return _onScratcherComplete; }
  int GetObjectPoolCount() const override { return kScratcherItemCount; }
  int GetPayoutId(int index) const override;
  std::string GetRewardDisplayImage(int index) const override;
  std::string GetRewardDisplayAmount(int index) const override;

  int PoolCount() override { return kScratcherItemCount; }
  Ref<ScratcherItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(ScratcherItemViewController& cell, int index) override {
    cell.Index = index;
  }

  const Payouts::PayoutList& SelectedPayouts() const { return _selectedPayouts; }
  bool IsRevealPending() const { return _presentDialogCoroutineHelper != nullptr; }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void BindBackButton(UI::ViewOwner& view) override;
  void OnDismissed() override;
  void HandleDidPlayVideo(bool watched);
  void PresentResultDialog(bool won);
  void ScratcherCompleteDialogDismissed();
  void ResetScratcher();
  Ref<IPayout> ValidPayoutAt(int index) const;
  static Ref<IMysteryBoxManager> Manager();

  UI::ViewControllerCollection<ScratcherItemViewController> _viewControllerCollection{this};
  Ref<ScratcherView> _view;
  Ref<Payouts::IPayout> _selectedPayout;
  Ref<Core::CoroutineHelper> _presentDialogCoroutineHelper;
  Payouts::PayoutList _selectedPayouts;
  Rewards::DescriptorList _grantedRewards;
  bool _prizeHeldBack = false;  // the counters don't show the last prize yet
  Ref<RewardedVideoAds::RewardedVideoAdsModel> _rewardedVideoAdsModel = New<
      RewardedVideoAds::RewardedVideoAdsModel>(RewardedVideoAds::RewardedVideoAdsModelConfig{
      .placement =
          Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementScratcher,
      .viewName = "ScratcherView",
      .channelName = "ScratcherDialogWatchButton"});
  Subscription _didPlayVideo;
  // Both start with no handler: raising an event that has none does nothing, so none is added to
  // make it safe to raise.
  Multicast<void()> _onScratcherReset;
  Multicast<void(int)> _onScratcherComplete;
};

class IScratcherWinViewDataSource : public virtual Object {
 public:
  virtual std::string HeaderText() const = 0;
};

class IScratcherWinViewDelegate : public virtual Object {
 public:
  virtual void OnCollectPressed() = 0;
};

struct ScratcherWinViewConfig {
  Ref<IScratcherWinViewDataSource> DataSource;
  Ref<IScratcherWinViewDelegate> Delegate;
};

class ScratcherWinView final : public Behaviour, public UI::IConfigurable<ScratcherWinViewConfig> {
 public:
  static void Describe(Fields<ScratcherWinView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override { _delegate = nullptr; }
  void Configure(const ScratcherWinViewConfig& config) override;
  void OnCollectPressed() {
    if (_delegate) _delegate->OnCollectPressed();
  }
  /// Where the prize's cell goes.
  const Ref<SceneObject>& RewardContainer() const { return _rewardContainer; }

 private:
  Ref<SceneObject> _rewardContainer;
  Ref<UI::FontController> _header;
  Ref<IScratcherWinViewDelegate> _delegate;
};

/// The prize of a winning card, shown in a card cell of its own, until the player collects it. The
/// presenter keeps its dialog as `_view` and its `_presentViewRequest`, once for every controller,
/// so the win view component that it configures is `_winView`.
class ScratcherWinViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                         public IScratcherWinViewDataSource,
                                         public IScratcherWinViewDelegate,
                                         public IScratcherItemViewControllerDataSource,
                                         public UI::IViewShowBeginSubscriber {
 public:
  ScratcherWinViewController(std::string rewardImageName, std::string rewardQuantityText,
                             std::string headerText, Delegate<void()> onDismissCallback);

  std::string HeaderText() const override { return _headerText; }
  void OnCollectPressed() override { Dismiss(); }
  /// Closes it; the next dialog waits until it has gone.
  void Dismiss() { Close(); }

  // The prize's cell: it is never revealed or reset, and it is not kept for reuse.
  Multicast<void()>& OnScratcherReset() override { return _neverReset; }
  Multicast<void(int)>& OnScratcherComplete() override { return _neverComplete; }
  int GetObjectPoolCount() const override { return 0; }
  int GetPayoutId(int) const override { return -1; }
  std::string GetRewardDisplayImage(int) const override { return _rewardImageName; }
  std::string GetRewardDisplayAmount(int) const override { return _rewardQuantityText; }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnViewShowBegin(SceneObject& view) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  void DismissPrize();

  std::string _rewardImageName;
  std::string _rewardQuantityText;
  std::string _headerText;
  Delegate<void()> _onDismissCallback;
  Ref<ScratcherWinView> _winView;
  Ref<ScratcherItemViewController> _itemViewController;
  Multicast<void()> _neverReset;
  Multicast<void(int)> _neverComplete;
};

class IScratcherLoseViewDelegate : public virtual Object {
 public:
  virtual void Dismiss() = 0;
};

/// Says the card won nothing, and goes by itself: it hears its own showing, and closes a while
/// after it begins.
class ScratcherLoseView final : public Behaviour,
                                public UI::IConfigurable<Ref<IScratcherLoseViewDelegate>>,
                                public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<ScratcherLoseView>& fields);
  void OnWake() override;
  void OnDestroy() override { _viewEvents.Reset(); }
  void Configure(const Ref<IScratcherLoseViewDelegate>& delegate) override { _delegate = delegate; }
  void OnViewShowBegin(SceneObject& view) override;
  void OnDisable() override;

 private:
  /// Its dialog's own, unless the template names another.
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  float _autoDismissDelay = 2;
  Ref<IScratcherLoseViewDelegate> _delegate;
  Ref<Core::CoroutineHelper> _autoDismissWait;
  Subscription _viewEvents;
};

/// The presenter keeps its dialog as `_view` and the load of it (`_viewLoadRequest`), once for
/// every controller, so the lose view component that it configures is `_loseView`.
class ScratcherLoseViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                          public IScratcherLoseViewDelegate {
 public:
  explicit ScratcherLoseViewController(Delegate<void()> onDismissCallback);

  /// Closes it; a second call, by the timer or the player, does nothing.
  void Dismiss() override { Close(); }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;

  Ref<ScratcherLoseView> _loseView;
  Delegate<void()> _onDismissCallback;
};

class IScratcherHUDViewDataSource : public virtual Object {
 public:
  virtual bool IsLocked() const = 0;
  /// Empty keeps the label's own text.
  virtual std::string LabelText() const = 0;
  /// Seconds.
  virtual int64_t TimeRemaining() const = 0;
};

class IScratcherHUDViewDelegate : public virtual Object {
 public:
  virtual void OnScratcherButtonPressed() = 0;
};

struct ScratcherHUDViewConfig {
  Ref<IScratcherHUDViewDelegate> Delegate;
  Ref<IScratcherHUDViewDataSource> DataSource;
};

/// The HUD's way into the scratcher, with its lock and its free-play countdown.
class ScratcherHUDView final : public Behaviour, public UI::IConfigurable<ScratcherHUDViewConfig> {
 public:
  static void Describe(Fields<ScratcherHUDView>& fields);

  void Configure(const ScratcherHUDViewConfig& config) override;
  void Refresh();
  void Hide();
  /// Lets go of `owner`, if it still drives the entry: the entry stays in its HUD, which is kept
  /// for the next visit.
  void Release(const IScratcherHUDViewDelegate* owner);
  void OnButtonPressed();
  /// The locked entry's own button, which its canvas group can't answer.
  void OnLockedButtonPressed();

 private:
  Ref<UI::CountdownLabel> _countdownLabel;
  Ref<UI::FontController> _label;
  Ref<CanvasGroup> _canvasGroup;
  bool _hideWhenLocked = false;
  Ref<SceneObject> _lockedButton;
  /// Where an entry stands among others, as in the lobby's games menu: the game's name over the
  /// level that opens it, shown only while it is locked.
  Ref<SceneObject> _lockedName;
  Ref<IScratcherHUDViewDelegate> _delegate;
  Ref<IScratcherHUDViewDataSource> _dataSource;
};

/// The lobby's, the world map's and the room's: each gives it its panel, then presents it.
class ScratcherHUDViewController final : public IScratcherHUDViewDelegate,
                                         public IScratcherHUDViewDataSource,
                                         public UI::IConfigurable<Ref<ScratcherHUDView>>,
                                         public Bingo::IHUDSubviewPresenter {
 public:
  void Configure(const Ref<ScratcherHUDView>& view) override { _view = view; }
  void Present() override;
  void Dismiss() override;

  bool IsLocked() const override;
  std::string LabelText() const override;
  int64_t TimeRemaining() const override;
  void OnScratcherButtonPressed() override;

  /// Off where the entry is only shown, as in the practice round: a press opens nothing.
  bool answersPresses = true;

 private:
  void Refresh();
  void HandleUserInfoChanged(Core::UserInfo::UserInfoKeyType key);

  Ref<ScratcherHUDView> _view;
  Subscriptions _shownEvents;
  /// What a press on the locked entry said, while it is queued or up.
  Ref<UI::MessageViewController> _lockedMessage;
};

/// On a state of the application graph: opens the scratcher by itself when a free card is
/// waiting, behind any other dialog, and only once while its graph lives.
class ShowScratcherStateMachineBehaviour final : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnDestroy() override;

 private:
  static inline bool _shown = false;
};

}  // namespace Tarnix::Game::MysteryBox
