#pragma once

#include <string>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game/bingo/options/offer_timeout.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}
namespace Tarnix::Game::RewardedVideoAds {
class RewardedVideoAdsModel;
}

namespace Tarnix::Game::Bingo {

/// What the auto-daub dialog's controller tells the room's state.
class IAutoDaubControllerDelegate : public virtual Object {
 public:
  virtual void SetAutoDaubCount(int count, bool chargedAutoDaubCurrency) = 0;
  /// False when the store that it opens was already up or on its way: the ask is the twin of the
  /// one that opened it.
  virtual bool HandleUserCantAffordAutoDaubCount(int count, bool chargedAutoDaubCurrency) = 0;
  virtual void GoBack() = 0;
  /// Nobody answered: no card is auto-daubed, and the round's countdown tells the player so.
  virtual void PassUnanswered() = 0;
  /// The offer is on the screen: the round has had its offer, and the next ones rest.
  virtual void OfferShown() {}
};

/// What the auto-daub dialog's controller asks of the room's state.
class IAutoDaubControllerDataSource : public virtual Object {
 public:
  virtual bool RewardedVideoEnabled() const = 0;
  virtual Ref<Currency::ICurrencyCost> GetAutoDaubCost(int count) const = 0;
  /// One token, whatever the number of cards.
  virtual Ref<Currency::ICurrencyCost> GetAutoDaubCurrencyAutoDaubCost() const = 0;
  virtual Ref<Currency::ICurrencyCost> GetTotalGameStartCostWithAutoDaub(
      int count, bool chargedAutoDaubCurrency) const = 0;
};

/// What the dialog's view reads.
class IAutoDaubDataSource : public virtual Object {
 public:
  virtual std::string CostImage() const = 0;
  virtual std::string CostAmountLabel() const = 0;
  virtual std::string AutoDaubCountString() const = 0;
  virtual std::string CardNumberImageName() const = 0;
  virtual int MaxCardsAutoDaub() const = 0;
  virtual int MinCardsAutoDaub() const = 0;
  virtual int RequestedAutoDaubCount() const = 0;
  virtual bool ShowRewardedVideo() const = 0;
};

/// What the dialog's buttons and stepper do.
class IAutoDaubDelegate : public virtual Object {
 public:
  virtual void OnUpdateAutoDaubCount(int requestedAutoDaubCount) = 0;
  virtual void OnSelectAutoDaub() = 0;
  virtual void OnSelectRewardedVideoAutoDaub() = 0;
  virtual void OnSkipAutoDaub() = 0;
  virtual void OnBackButtonSelected() = 0;
  /// The offer's count ran out with no answer.
  virtual void OnOfferLapsed() = 0;
};

class AutoDaubView;

/// The "auto_daub_dialog": how many cards to auto-daub, paid in the favor currency or with a token
/// won from a video. At least the room's minimum of cards stays for the player to daub.
class AutoDaubViewController final : public UI::DialogPresenter<UI::ReusableView>,
                                     public IAutoDaubDataSource,
                                     public IAutoDaubDelegate {
 public:
  static constexpr char kViewNameForTracking[] = "AutoDaubOverlayView";
  static constexpr char kViewName[] = "auto_daub_dialog";

  AutoDaubViewController(int cardCount, Ref<IAutoDaubControllerDelegate> delegate,
                         Ref<IAutoDaubControllerDataSource> dataSource);
  /// Closes it; the next dialog waits until it has gone.
  void Dismiss() { Close(); }

  std::string CostImage() const override;
  std::string CostAmountLabel() const override;
  std::string AutoDaubCountString() const override;
  std::string CardNumberImageName() const override;
  int MaxCardsAutoDaub() const override;
  int MinCardsAutoDaub() const override { return 1; }
  int RequestedAutoDaubCount() const override { return _requestedAutoDaubCount; }
  bool ShowRewardedVideo() const override;

  void OnUpdateAutoDaubCount(int requestedAutoDaubCount) override;
  void OnSelectAutoDaub() override;
  void OnSelectRewardedVideoAutoDaub() override;
  void OnSkipAutoDaub() override;
  void OnBackButtonSelected() override;
  void OnOfferLapsed() override;

  /// Pays with the favor currency, or with a token when the cost names the token currency.
  void HandleAutoDaubSelected(const Ref<Currency::ICurrencyCost>& autoDaubCost);
  void HandleDidPlayVideoEvent(bool played);

 private:
  void OnViewCreated(UI::ReusableView& view) override;
  /// The back key goes back to the card choice, as the dialog's own back button does.
  void BindBackButton(UI::ViewOwner& view) override;
  void OnDismissed() override;
  void Refresh();

  int _cardCount;
  Weak<IAutoDaubControllerDelegate> _delegate;
  Weak<IAutoDaubControllerDataSource> _dataSource;
  Ref<RewardedVideoAds::RewardedVideoAdsModel> _rewardedVideoAdsModel;
  Subscription _didPlayVideo;
  int _requestedAutoDaubCount;
  // The view while it exists, and its pending load, are the presenter's.
  Ref<AutoDaubView> _autoDaubView;
};

struct AutoDaubConfig {
  Ref<IAutoDaubDataSource> autoDaubDataSource;
  Ref<IAutoDaubDelegate> autoDaubDelegate;
};

/// The dialog's component.
class AutoDaubView final : public Behaviour,
                           public UI::IConfigurable<AutoDaubConfig>,
                           public UI::IViewShowBeginSubscriber,
                           public UI::IViewHideBeginSubscriber {
 public:
  static void Describe(Fields<AutoDaubView>& fields);

  void Configure(const AutoDaubConfig& config) override;
  void Refresh();

  void OnValueChanged(float value);
  void OnSelectAutoDaub();
  void OnSelectRewardedVideoAutoDaub();
  void OnSkipAutoDaub();
  void OnBackButtonSelected();
  /// Its count has run out.
  void OnOfferLapsed();
  /// The offer's seconds begin as it shows, not as it is configured: a view held back meanwhile,
  /// as it is while a finger stays down, would have them run out unseen.
  void OnViewShowBegin(SceneObject&) override;
  /// On its way out the offer takes no answer, its count's either: its state may have gone.
  void OnViewHideBegin(SceneObject&) override { _timeout->Stop(); }
  void OnWake() override;
  void OnDestroy() override { _timeout->Stop(); }

 private:
  void RefreshCounts();
  void UpdateCurrencyImage();

  Ref<UI::FontController> _autoDaubCountDisplay;
  Ref<UI::FontController> _maxAutoDaubCountDisplay;
  Ref<UI::FontController> _currencyCostLabel;
  Ref<Image> _image;
  Ref<Image> _costCurrencyImage;
  /// What shows only without a video; a template may have nothing of the kind.
  Ref<SceneObject> _noRewardedVideoContainer;
  Ref<SceneObject> _rewardedVideoContainer;
  Ref<UI::ValueStepper> _autoDaubValueStepper;
  Ref<IAutoDaubDelegate> _delegate;
  Ref<IAutoDaubDataSource> _dataSource;
  std::string _displayedCostCurrencyImageName;
  /// The way past the offer, which counts down while nobody answers.
  Ref<UI::FontController> _skipButtonText;
  Ref<OfferTimeout> _timeout = New<OfferTimeout>();
  Subscription _viewEvents;
};

/// The room's state after card selection that offers auto-daub. It leaves "AutoDaubCount" at 0 or
/// more, and "AutoDaubCurrencyCharged" true when a token paid; the cost joins the start cost.
class AutoDaubPurchaseStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                    public IBingoRoomState,
                                                    public IAutoDaubControllerDelegate,
                                                    public IAutoDaubControllerDataSource {
 public:
  void SetAutoDaubCount(int count, bool chargedAutoDaubCurrency) override;
  bool HandleUserCantAffordAutoDaubCount(int count, bool chargedAutoDaubCurrency) override;
  void GoBack() override;
  void PassUnanswered() override;
  void OfferShown() override;

  bool RewardedVideoEnabled() const override;
  Ref<Currency::ICurrencyCost> GetAutoDaubCost(int count) const override;
  Ref<Currency::ICurrencyCost> GetAutoDaubCurrencyAutoDaubCost() const override;
  Ref<Currency::ICurrencyCost> GetTotalGameStartCostWithAutoDaub(
      int count, bool chargedAutoDaubCurrency) const override;

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;
  Ref<Currency::ICurrencyCost> CostFor(int count, bool chargedAutoDaubCurrency) const;

  Ref<AutoDaubViewController> _viewController;
};

}  // namespace Tarnix::Game::Bingo
