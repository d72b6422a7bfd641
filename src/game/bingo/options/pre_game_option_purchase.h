#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "game/bingo/options/offer_timeout.h"
#include "game/bingo/options/pre_game_offer_pacing.h"
#include "game/bingo/setup/game_options.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// Before a round: one offer for each pre-game kind (extra balls, extra chests, a power-up), either
// free for a video or for a price, with a way to skip. A choice only adds to the round's start
// cost and to its options; the round's request pays for it.
namespace Tarnix::Game::Bingo {

class IBingoGameRewardDataSource;

class IPreGameGameOptionViewControllerDataSource : public virtual Object {
 public:
  /// The null cost for nothing yet.
  virtual Ref<Currency::ICurrencyCost> TotalGameStartCost() const = 0;
  virtual Ref<IRoom> Room() const = 0;
  virtual int CardCostModifier() const = 0;
  virtual std::string PrefabName() const = 0;
  virtual std::string HeaderText() const = 0;
  virtual std::string PurchaseInfoText() const = 0;
  virtual std::string RewardedVideoInfoText() const = 0;
  virtual std::string PurchaseButtonText() const = 0;
  virtual std::string RewardedVideoButtonText() const = 0;
  virtual std::string PurchaseImageName() const = 0;
  virtual std::string RewardedVideoImageName() const = 0;
  virtual Bingo::GameOptionTypeGroup GameOptionTypeGroup() const = 0;
  virtual GameOptionType RewardedVideoGameOptionType() const = 0;
  virtual GameOptionType PurchaseGameOptionType() const = 0;
  virtual Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement RewardedVideoAdsPlacement() const = 0;
};

class IPreGameGameOptionViewControllerDelegate : public virtual Object {
 public:
  /// Without an option, the player skipped.
  virtual void ContinueWithGameOption(const Ref<IGameOption>& gameOption) = 0;
  /// Nobody answered: the round's countdown tells the player that the offer passed. The state
  /// then continues as a skip would.
  virtual void PassUnanswered() = 0;
  /// The offer is on the screen: the round has had its offer, and the next ones rest.
  virtual void OfferShown() {}
};

class IPreGameGameOptionDataSource : public virtual Object {
 public:
  virtual std::string HeaderText() const = 0;
  virtual std::string PurchaseInfoText() const = 0;
  virtual std::string RewardedVideoInfoText() const = 0;
  virtual std::string RewardedVideoButtonText() const = 0;
  virtual std::string PurchaseButtonText() const = 0;
  virtual bool RewardedVideoAvailable() const = 0;
  virtual bool PurchaseAvailable() const = 0;
  virtual std::string PurchaseCostImage() const = 0;
  virtual int64_t PurchaseCostAmount() const = 0;
  virtual std::string PurchaseImageName() const = 0;
  virtual std::string RewardedVideoImageName() const = 0;
};

class IPreGameGameOptionViewDelegate : public virtual Object {
 public:
  virtual void HandleRewardedVideoButtonPressed() = 0;
  virtual void HandlePurchaseButtonPressed() = 0;
  virtual void HandleSkipButtonPressed() = 0;
  /// The offer's count ran out with no answer.
  virtual void HandleOfferLapsed() = 0;
};

struct PreGameGameOptionViewConfig {
  Ref<IPreGameGameOptionViewDelegate> viewDelegate;
  Ref<IPreGameGameOptionDataSource> viewDataSource;
};

/// The "pre_game_game_option_view", shared by the three kinds. With a video ready it offers only
/// the video, even where the option is also sold.
class PreGameGameOptionView final : public Behaviour,
                                    public UI::IConfigurable<PreGameGameOptionViewConfig>,
                                    public UI::IViewShowBeginSubscriber,
                                    public UI::IViewHideBeginSubscriber,
                                    public UI::IViewDismissSubscriber {
 public:
  static void Describe(Fields<PreGameGameOptionView>& fields);

  void Configure(const PreGameGameOptionViewConfig& config) override;
  /// The offer's seconds begin as it shows, not as it is configured: a view held back meanwhile,
  /// as it is while a finger stays down, would have them run out unseen.
  void OnViewShowBegin(SceneObject&) override;
  /// On its way out the offer takes no answer, its count's either: its state may have gone.
  void OnViewHideBegin(SceneObject&) override { _timeout->Stop(); }
  void OnViewDismiss(SceneObject& view) override;
  /// After a video that couldn't be had: offers again what can still be had, says why in `text`,
  /// and counts down again.
  void ShowVideoFailed(const std::string& text);
  void OnRewardedVideoButtonPressed();
  void OnPurchaseButtonPressed();
  void OnSkipButtonPressed();
  /// Its count has run out.
  void OnOfferLapsed();
  void OnDestroy() override;

 private:
  void ShowOffer(const IPreGameGameOptionDataSource& data);
  void StopImageLoads();
  void LoadSprite(const Ref<Image>& image, const std::string& name);

  Ref<UI::FontController> _headerText;
  Ref<UI::FontController> _infoText;
  Ref<SceneObject> _rewardedVideoContainer;
  Ref<UI::FontController> _rewardedVideoButtonText;
  Ref<SceneObject> _purchaseContainer;
  Ref<Image> _purchaseCostImage;
  Ref<UI::FontController> _purchaseCostLabel;
  Ref<UI::FontController> _purchaseButtonText;
  Ref<Image> _image;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  /// The way past the offer, which counts down while nobody answers.
  Ref<UI::FontController> _skipButtonText;

  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
  Ref<IPreGameGameOptionViewDelegate> _delegate;
  Weak<IPreGameGameOptionDataSource> _dataSource;
  Subscription _viewEvents;
  Ref<OfferTimeout> _timeout = New<OfferTimeout>();
};

class PreGameGameOptionViewController final : public UI::DialogPresenter<UI::ReusableView>,
                                              public IPreGameGameOptionDataSource,
                                              public IPreGameGameOptionViewDelegate {
 public:
  PreGameGameOptionViewController(Ref<IPreGameGameOptionViewControllerDataSource> dataSource,
                                  Ref<IPreGameGameOptionViewControllerDelegate> delegate);

  /// With nothing to offer it moves on at once and shows nothing.
  static void Present(const Ref<PreGameGameOptionViewController>& controller,
                      UI::ViewPresentation presentation);

  std::string HeaderText() const override;
  std::string PurchaseInfoText() const override;
  std::string RewardedVideoInfoText() const override;
  std::string RewardedVideoButtonText() const override;
  std::string PurchaseButtonText() const override;
  bool RewardedVideoAvailable() const override;
  bool PurchaseAvailable() const override;
  std::string PurchaseCostImage() const override;
  int64_t PurchaseCostAmount() const override;
  std::string PurchaseImageName() const override;
  std::string RewardedVideoImageName() const override;

  void HandleRewardedVideoButtonPressed() override;
  void HandlePurchaseButtonPressed() override;
  void HandleSkipButtonPressed() override;
  void HandleOfferLapsed() override;
  void HandleDidPlayVideo(bool played);

 private:
  void OnViewCreated(UI::ReusableView& view) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  /// The start cost so far with this cost added.
  Ref<Currency::ICurrencyCost> WithStartCost(const Ref<Currency::ICurrencyCost>& cost) const;
  void Continue(const Ref<IGameOption>& option);

  Ref<RewardedVideoAds::RewardedVideoAdsModel> _rewardedVideoAdsModel;
  Ref<IGameOption> _rewardedVideoGameOption;
  Ref<IGameOption> _purchaseGameOption;
  Ref<IPreGameGameOptionViewControllerDataSource> _dataSource;
  Ref<IPreGameGameOptionViewControllerDelegate> _delegate;
  // The view while it exists, and its queued request, are the presenter's, as for every dialog.
  /// The offer's component on screen, told when its video fails.
  Weak<PreGameGameOptionView> _view;
  Subscription _didPlayVideo;
};

/// What sets the three purchase states apart.
struct PreGameOptionKind {
  Bingo::GameOptionTypeGroup group;
  GameOptionType purchaseType;
  GameOptionType rewardedVideoType;
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement;
  const char* headerKey;
  const char* purchaseInfoKey;
  const char* watchInfoKey;
  const char* purchaseButtonKey;
  const char* watchButtonKey;
  const char* continueTrigger;
  /// What the round's countdown names when the offer passes unanswered.
  LapsingOffer lapsingOffer;
};

/// One purchase state of the room's graph. It offers its kind once a round, and always leaves by
/// its continue trigger: on a choice, a skip, or at once when there is nothing to offer.
///
/// The three kinds differ only in their `PreGameOptionKind` and in their texts' arguments and
/// pictures, so each kind's state is this one with its kind: the offer's controller that each
/// holds while it is entered (`_viewController`), its answers and its texts are written once here
/// rather than three times over, and each kind adds only what is its own.
class PreGameGameOptionPurchaseStateMachineBehaviour
    : public AppStateMachineBehaviour,
      public IBingoRoomState,
      public IPreGameGameOptionViewControllerDataSource,
      public IPreGameGameOptionViewControllerDelegate {
 public:
  static constexpr char kPrefabName[] = "pre_game_game_option_view";

  Ref<Currency::ICurrencyCost> TotalGameStartCost() const override;
  Ref<IRoom> Room() const override;
  int CardCostModifier() const override;
  std::string PrefabName() const override { return kPrefabName; }
  std::string HeaderText() const override;
  std::string PurchaseInfoText() const override;
  std::string RewardedVideoInfoText() const override;
  std::string PurchaseButtonText() const override;
  std::string RewardedVideoButtonText() const override;
  std::string PurchaseImageName() const override { return ImageName(_kind.purchaseType); }
  std::string RewardedVideoImageName() const override { return ImageName(_kind.rewardedVideoType); }
  Bingo::GameOptionTypeGroup GameOptionTypeGroup() const override { return _kind.group; }
  GameOptionType RewardedVideoGameOptionType() const override { return _kind.rewardedVideoType; }
  GameOptionType PurchaseGameOptionType() const override { return _kind.purchaseType; }
  Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement RewardedVideoAdsPlacement() const override {
    return _kind.placement;
  }

  void ContinueWithGameOption(const Ref<IGameOption>& gameOption) override;
  void PassUnanswered() override;
  void OfferShown() override;

 protected:
  explicit PreGameGameOptionPurchaseStateMachineBehaviour(const PreGameOptionKind& kind)
      : _kind(kind) {}

  /// The arguments of the info texts and of the button texts, for the paid or the free form.
  virtual std::vector<std::string> InfoArguments(GameOptionType type) const { return {}; }
  virtual std::vector<std::string> ButtonArguments(GameOptionType type) const = 0;
  virtual std::string ImageName(GameOptionType type) const = 0;
  virtual void PrepareForEntry() {}

  int CardCount() const;

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;
  std::string Text(const char* key, const std::vector<std::string>& arguments) const;

  const PreGameOptionKind& _kind;
  Ref<PreGameGameOptionViewController> _viewController;
};

class PreGameExtraBallsPurchaseStateMachineBehaviour final
    : public PreGameGameOptionPurchaseStateMachineBehaviour {
 public:
  PreGameExtraBallsPurchaseStateMachineBehaviour();

 private:
  std::vector<std::string> ButtonArguments(GameOptionType type) const override;
  std::string ImageName(GameOptionType type) const override;
};

class PreGameExtraChestsPurchaseStateMachineBehaviour final
    : public PreGameGameOptionPurchaseStateMachineBehaviour {
 public:
  static constexpr char kChestImageName[] = "chest_closed_300x300.png";

  PreGameExtraChestsPurchaseStateMachineBehaviour();

 private:
  void PrepareForEntry() override;
  std::vector<std::string> ButtonArguments(GameOptionType type) const override;
  std::string ImageName(GameOptionType type) const override { return kChestImageName; }

  Ref<IBingoGameRewardDataSource> _rewardDataSource;
};

class PreGamePowerUpPurchaseStateMachineBehaviour final
    : public PreGameGameOptionPurchaseStateMachineBehaviour {
 public:
  PreGamePowerUpPurchaseStateMachineBehaviour();

 private:
  std::vector<std::string> InfoArguments(GameOptionType type) const override;
  std::vector<std::string> ButtonArguments(GameOptionType type) const override {
    return InfoArguments(type);
  }
  std::string ImageName(GameOptionType type) const override;
};

}  // namespace Tarnix::Game::Bingo
