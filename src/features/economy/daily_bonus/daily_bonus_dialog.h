#pragma once

#include "features/economy/daily_bonus/daily_bonus_item.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::DailyBonus {

class IDailyBonusModel;

class IDailyBonusViewDataSource : public virtual Object {
 public:
  virtual std::string LevelBonusAmount() const = 0;
  virtual std::string CollectionBonusAmount() const = 0;
  virtual std::string RewardAmount() const = 0;
  /// True until the first bonus, the welcome gift, has been claimed.
  virtual bool IsWelcomeBonus() const = 0;
};

/// After a claim, `count` tickets fly from the container to the target.
class IDailyBonusViewDelegate : public virtual Object {
 public:
  virtual void ClaimBonus(const Ref<SceneObject>& container, const Ref<SceneObject>& target,
                          int count) = 0;
  virtual void ClaimBonusWatchToEarn(const Ref<SceneObject>& container,
                                     const Ref<SceneObject>& target, int count) = 0;
};

struct DailyBonusViewConfig {
  Ref<IDailyBonusViewDelegate> dailyBonusDelegate;
  Ref<IDailyBonusViewDataSource> dailyBonusDatasource;
};

class DailyBonusView final : public Behaviour, public UI::IConfigurable<DailyBonusViewConfig> {
 public:
  static void Describe(Fields<DailyBonusView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it.
  void OnDisable() override {
    _dailyBonusDelegate = nullptr;
    _dailyBonusDatasource = nullptr;
  }

  void Configure(const DailyBonusViewConfig& config) override;
  void OnClaimTapped();
  void OnClaimWatchToEarnTapped();

 private:
  Ref<UI::FontController> _levelBonusAmountLabel;
  Ref<UI::FontController> _collectionBonusAmountLabel;
  std::vector<Ref<UI::FontController>> _rewardAmountLabels;
  Ref<SceneObject> _collectionContainer;
  Ref<SceneObject> _watchToEarncollectionContainer;
  Ref<SceneObject> _rewardAnimationTarget;
  int _rewardAnimationCount = 0;
  Ref<IDailyBonusViewDelegate> _dailyBonusDelegate;
  Ref<IDailyBonusViewDataSource> _dailyBonusDatasource;
  // The hint under the amounts, set on the dialog asset: one text for a welcome gift, another for
  // every later day.
  Ref<UI::FontController> _hintLabel;
  std::string _hintKey;
  std::string _welcomeHintKey;
};

/// The dialog that pays the daily bonus. It closes when the last ticket has landed. Its `_view` is
/// the presenter's view while it exists (`GetDialog`), kept once for every dialog by the presenter,
/// which also hears the view's dismissal: it lets go of the view, of its events and of this
/// dialog's place in the queue, and then `OnDismissed` puts the tickets away. None of the four
/// steps waits on another, so their order is the presenter's.
class DailyBonusViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public IDailyBonusViewDelegate,
      public IDailyBonusViewDataSource,
      public UI::IViewControllerCollectionDelegate<DailyBonusItemViewController> {
 public:
  /// Ignored while another daily-bonus dialog is queued or showing.
  static void Present(const Ref<DailyBonusViewController>& controller, UI::ViewPresentation type);

  explicit DailyBonusViewController(Ref<IDailyBonusModel> model)
      : DialogPresenter("daily_bonus_dialog", false), _dailyBonusModel(std::move(model)) {}

  bool ShouldShowWatchToEarn() const;
  /// Closes it; the next dialog waits until it has gone.
  void Dismiss() { Close(); }

  std::string LevelBonusAmount() const override;
  std::string CollectionBonusAmount() const override;
  std::string RewardAmount() const override;
  bool IsWelcomeBonus() const override;
  void ClaimBonus(const Ref<SceneObject>& container, const Ref<SceneObject>& target,
                  int count) override;
  void ClaimBonusWatchToEarn(const Ref<SceneObject>& container, const Ref<SceneObject>& target,
                             int count) override;

  int PoolCount() override { return _rewardAnimationCount; }
  Ref<DailyBonusItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(DailyBonusItemViewController&, int) override {}

 private:
  void OnWillShow() override;
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  // The template takes the back key itself.
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  void Claim(const Ref<SceneObject>& container, const Ref<SceneObject>& target, int count,
             bool openWatchToEarn);
  void ShowClaimError();
  void HandleLastItemAnimateComplete();

  Ref<IDailyBonusModel> _dailyBonusModel;
  UI::ViewControllerCollection<DailyBonusItemViewController> _itemViewControllerCollection{this};
  Ref<SceneObject> _collectionContainer;
  Ref<SceneObject> _rewardAnimationTarget;
  int _rewardAnimationCount = 0;
  bool _hasClaimed = false;
  bool _openWatchToEarnDialogAfterAnimation = false;
};

}  // namespace Tarnix::Game::DailyBonus
