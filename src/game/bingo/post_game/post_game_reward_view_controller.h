#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/ordered_map.h"
#include "base/subscription.h"
#include "core/forward.h"
#include "game/bingo/round/bingo_called_data_sources.h"
#include "game_data/currency/reward.h"
#include "game_data/round/post_game_reward_special_info.h"
#include "game_data/tournaments/tournament_id.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {}  // namespace Tarnix::UI
namespace Tarnix::Game::RewardedVideoAds {
class RewardedVideoAdsModel;
}
namespace Tarnix::Game::Collectibles {
class ICollectible;
class WinPatternCompletionReward;
}  // namespace Tarnix::Game::Collectibles
namespace Tarnix::Game::MysteryChest {
class IMysteryChestManager;
}
namespace Tarnix::Game::Tournament {
class TournamentRoundUserData;
}

namespace Tarnix::Game::Bingo {

class BingoGameResult;
class PostGameAnimatingRewardItemViewController;
struct DueInTurn;
class PostGameRewardCollectibleViewController;
class PostGameCollectibleItemViewController;
class PostGameRewardItemViewController;
class PostGameRewardView;

struct PostGameRewardRoomDataConfig {
  int RoomId = 0;
  std::string VoicePrefix;
  std::string CharacterImageName;
  std::string CollectionCardImageName;
  Ref<IPostGameRewardBingoCalledDataSource> BingoCalledDataSource;
  Ref<IPostGameRewardSpecialInfoDataSource> SpecialInfoDataSource;  ///< none for a plain round
  bool IsTournament = false;
  Tournament::TournamentId TournamentId;
  /// The room plays the next round by itself: the dialog then takes its main actions unasked.
  bool AutoPlay = false;
  /// The round was bet above the room's lowest stake, so a round without bingo spent something.
  bool StakeRaised = false;
};

class IPostGameRewardViewDataSource : public virtual Object {
 public:
  /// Named with "Get": a member named `BingoGameResult` would take the name of the class it returns
  /// inside this one, which C++ refuses.
  virtual Ref<BingoGameResult> GetBingoGameResult() const = 0;
  virtual std::string VoicePrefix() const = 0;
  virtual std::string CharacterImageName() const = 0;
  virtual std::string BingoCalledText() const = 0;
  virtual std::string BingoCalledDescriptionText() const = 0;
  virtual std::string NumberBingosAmountText() const = 0;
  virtual std::string CardsBingoedAmountText() const = 0;
  virtual std::string CardsBingoedLabelText() const = 0;
  virtual int NumberOfUnopenedChests() const = 0;
  virtual int NumberOfExtraChests() const = 0;
  virtual int NumberOfCollectibleItems() const = 0;
  virtual int NumberOfGemCollectibleItems() const = 0;
  virtual bool HasBingoed() const = 0;
  virtual bool ShowSpecialLayout() const = 0;
  virtual bool CanOpenKeyMysteryChests() const = 0;
  virtual std::string MysteryChestsEarnedText() const = 0;
  virtual std::string KeysToSpendToUnlock() const = 0;
  virtual std::string GemChestsLocked() const = 0;
  virtual std::string GemChestsToUnlock() const = 0;
  virtual std::string GemsToSpendToUnlock() const = 0;
  virtual std::string SpecialHeaderText() const = 0;
  virtual std::string SpecialBannerText() const = 0;
  virtual std::string SpecialRewardAmountText() const = 0;
  virtual std::string SpecialRewardNameText() const = 0;
  virtual std::string SpecialRewardImageName() const = 0;
  virtual std::string SpecialMysteryChestText() const = 0;
  virtual bool IsTournament() const = 0;
  virtual std::string TournamentRoundText() const = 0;
  virtual std::string TournamentRoundScoreText() const = 0;
  virtual bool ShowMoreKeysRewardedVideo() const = 0;
  virtual std::string MoreKeysRewardedVideoButtonText() const = 0;
  virtual bool HasExtraMysteryChests() const = 0;
  virtual bool HasFreeExtraMysteryChests() const = 0;
  virtual std::string ExtraMysteryChestsEarnedText() const = 0;
  virtual std::string MysteryChestsEarnedWithoutExtrasText() const = 0;
  /// Whether the room goes on to its next round by itself, so that no idle screen waits for a tap.
  virtual bool AutoPlay() const { return false; }
  virtual bool StakeRaised() const { return false; }
};

class IPostGameRewardViewDelegate : public virtual Object {
 public:
  virtual void PresentRewardCollection(const Ref<SceneObject>& rewardContainer) = 0;
  virtual void PresentCollectibleCollection(const Ref<SceneObject>& collectibleContainer) = 0;
  virtual void HandlePostGameComplete() = 0;
  virtual void HandleKeysMysteryChestShown() = 0;
  virtual void AnimateBingoChestRewardItems(const Ref<SceneObject>& startTransform) = 0;
  virtual void HandleSpecialNoBingosIdle() = 0;
  virtual void HandleCompleteBingoChest() = 0;
  virtual void AnimateMysteryChestRewardItems(const Ref<SceneObject>& startTransform) = 0;
  virtual void OpenKeysStoreDialog() = 0;
  virtual void WatchMoreKeysRewardedVideo() = 0;
  virtual void OpenKeyMysteryChests(Delegate<void()> successCallback) = 0;
  virtual void OpenGemMysteryChests(Delegate<void()> successCallback) = 0;
  virtual void OpenPostGameCollectibleDialog(Delegate<void()> closeCallback) = 0;
};

struct PostGameRewardViewConfiguration {
  Ref<IPostGameRewardViewDataSource> dataSource;
  Ref<IPostGameRewardViewDelegate> viewDelegate;
};

/// The dialog that closes every round: its results, its rewards flying in from the bingo chest,
/// the mystery chests to open, and the collectibles they held. The rewards of the round are
/// granted before it opens; those of the chests when they are opened.
class PostGameRewardViewController final
    : public UI::DialogPresenter<UI::ReusableView>,
      public UI::IViewControllerCollectionDelegate<PostGameRewardItemViewController>,
      public IPostGameRewardViewDataSource,
      public IPostGameRewardViewDelegate,
      public UI::IViewShowEndSubscriber {
 public:
  static constexpr char kViewNameForTracking[] = "PostGameDialogView";
  static constexpr char kChannelNameForTracking[] = "OpenChests";
  static constexpr int kMaxCollectibleItemViewCount = 8;
  static constexpr char kPrefabName[] = "post_bingo_reward_dialog";

  PostGameRewardViewController(Ref<BingoGameResult> gameResult, PostGameRewardRoomDataConfig config,
                               Delegate<void()> continueTapped, Delegate<void()> viewShowEndAction);

  void OnViewShowEnd(SceneObject& view) override;

  // The reward items. A helper of its own serves the collectible items: one class can't answer
  // two collections whose operations have the same names and arguments.
  int PoolCount() override;
  Ref<PostGameRewardItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(PostGameRewardItemViewController& controller, int index) override;
  Ref<PostGameCollectibleItemViewController> MakeCollectibleViewController(int index);
  void ConfigureCollectibleViewController(PostGameCollectibleItemViewController& controller,
                                          int index);

  // What the view shows
  Ref<BingoGameResult> GetBingoGameResult() const override { return _gameResult; }
  std::string VoicePrefix() const override { return _voicePrefix; }
  std::string CharacterImageName() const override { return _characterImageName; }
  std::string BingoCalledText() const override;
  std::string BingoCalledDescriptionText() const override;
  std::string NumberBingosAmountText() const override;
  std::string CardsBingoedAmountText() const override;
  std::string CardsBingoedLabelText() const override;
  int NumberOfUnopenedChests() const override;
  int NumberOfExtraChests() const override;
  int NumberOfCollectibleItems() const override;
  int NumberOfGemCollectibleItems() const override;
  bool HasBingoed() const override;
  bool ShowSpecialLayout() const override;
  bool CanOpenKeyMysteryChests() const override;
  std::string MysteryChestsEarnedText() const override;
  std::string KeysToSpendToUnlock() const override;
  std::string GemChestsLocked() const override;
  std::string GemChestsToUnlock() const override;
  std::string GemsToSpendToUnlock() const override;
  std::string SpecialHeaderText() const override;
  std::string SpecialBannerText() const override;
  std::string SpecialRewardAmountText() const override;
  std::string SpecialRewardNameText() const override;
  std::string SpecialRewardImageName() const override;
  std::string SpecialMysteryChestText() const override;
  bool IsTournament() const override { return _isTournament; }
  bool AutoPlay() const override { return _autoPlay; }
  bool StakeRaised() const override { return _stakeRaised; }
  std::string TournamentRoundText() const override;
  std::string TournamentRoundScoreText() const override;
  bool ShowMoreKeysRewardedVideo() const override;
  std::string MoreKeysRewardedVideoButtonText() const override;
  bool HasExtraMysteryChests() const override;
  bool HasFreeExtraMysteryChests() const override;
  std::string ExtraMysteryChestsEarnedText() const override;
  std::string MysteryChestsEarnedWithoutExtrasText() const override;

  // What the view asks
  void PresentRewardCollection(const Ref<SceneObject>& rewardContainer) override;
  void PresentCollectibleCollection(const Ref<SceneObject>& collectibleContainer) override;
  void HandlePostGameComplete() override { Dismiss(); }
  void HandleKeysMysteryChestShown() override;
  void AnimateBingoChestRewardItems(const Ref<SceneObject>& startTransform) override;
  void HandleSpecialNoBingosIdle() override { PlayRewardItemSpecialInfoAnimation(); }
  void HandleCompleteBingoChest() override { HideRewardItemSpecialInfoAnimation(); }
  void AnimateMysteryChestRewardItems(const Ref<SceneObject>& startTransform) override;
  void OpenKeysStoreDialog() override;
  void WatchMoreKeysRewardedVideo() override;
  void OpenKeyMysteryChests(Delegate<void()> successCallback) override;
  void OpenGemMysteryChests(Delegate<void()> successCallback) override;
  void OpenPostGameCollectibleDialog(Delegate<void()> closeCallback) override;

  /// For tests: the items and flights of the moment.
  const UI::ViewControllerCollection<PostGameRewardItemViewController>& RewardItemControllers()
      const {
    return *_rewardViewControllerCollection;
  }
  /// The result's own list, into which chest rewards are merged.
  const Rewards::RewardList& RewardItems() const;

 private:
  class CollectibleCollectionDelegate;

  bool ShouldResetAnimRewardAmount() const;
  bool ShouldShowRewardItemSpecialInfo() const;
  void OnViewCreated(UI::ReusableView& view) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  void HandleDidPlayMoreKeysVideoEvent(bool success);
  void HandleUserCurrencyChanged(const OrderedSet<int>& currencyIds);
  /// Puts on the counters the goals' keys still held back that the chests' offer would spend.
  void ShowTheKeysTheChestsTake();
  void CleanupAnimations();
  /// Adds to `flights` the flight of a reward, or a collectible, to its item.
  void AnimateRewardItem(std::vector<DueInTurn>& flights, const Ref<SceneObject>& startTransform,
                         int index, int animatingAmount, float delay);
  void AnimateCollectibleItem(std::vector<DueInTurn>& flights,
                              const Ref<SceneObject>& startTransform, int index, float delay);
  void FlyRewardItem(const Ref<SceneObject>& startTransform, int index, int animatingAmount);
  void FlyCollectibleItem(const Ref<SceneObject>& startTransform, int index);
  void HandleRewardItemAnimated();
  void PlayRewardItemSpecialInfoAnimation();
  void HideRewardItemSpecialInfoAnimation();
  void SetupMysteryChestRewardItems();
  std::vector<Ref<Tournament::TournamentRoundUserData>> RoundUserDataList() const;

  /// The result's own list, not a copy: chest rewards are merged into it in place. `_gameResult`
  /// holds the result for as long as this controller lives.
  Rewards::RewardList& _rewardItems;
  Ref<BingoGameResult> _gameResult;
  Ref<UI::ViewControllerCollection<PostGameRewardItemViewController>>
      _rewardViewControllerCollection;
  Ref<CollectibleCollectionDelegate> _collectibleDelegate;
  Ref<UI::ViewControllerCollection<PostGameCollectibleItemViewController>>
      _collectibleViewControllerCollection;

  std::string _voicePrefix;
  std::string _characterImageName;
  std::string _collectionCardImageName;
  int _roomId = 0;
  Ref<IPostGameRewardBingoCalledDataSource> _bingoCalledDataSource;
  Ref<IPostGameRewardSpecialInfoDataSource> _specialInfoDataSource;
  bool _isTournament = false;
  bool _autoPlay = false;
  bool _stakeRaised = false;
  Tournament::TournamentId _tournamentId;

  Delegate<void()> _continueTapped;
  Delegate<void()> _viewShowEndAction;
  Ref<MysteryChest::IMysteryChestManager> _mysteryChestManager;
  Ref<RewardedVideoAds::RewardedVideoAdsModel> _moreKeysRewardedVideoAdsModel;
  Subscription _didPlayMoreKeysVideo;
  Subscription _userCurrencyChanged;
  Ref<PostGameRewardView> _postGameRewardView;

  /// Empty until chests have been opened.
  std::optional<Rewards::RewardList> _mysteryChestRewardItems;
  std::vector<Ref<Collectibles::ICollectible>> _mysteryCollectibleItems;
  std::vector<Ref<Collectibles::ICollectible>> _mysteryGemCollectibleItems;
  std::vector<Ref<Collectibles::WinPatternCompletionReward>> _mysteryCollectibleBingoRewards;

  /// The room's card, opened over this dialog, which takes from `_mysteryCollectibleItems`.
  Ref<PostGameRewardCollectibleViewController> _collectibleDialog;
  std::vector<Ref<Core::ICoroutineHelper>> _animCoroutineHelpers;
  std::vector<Ref<PostGameAnimatingRewardItemViewController>> _animatedViewControllers;
  Ref<SceneObject> _rewardItemContainer;
  Ref<SceneObject> _collectibleItemContainer;
  int _numOfAnimatedCollectibleView = 0;
  int _numOfBingoChestRewardItemsToAnimate = 0;
  bool _hasHiddenSpecialInfo = false;
  int _moreKeysRewardedVideoWatched = 0;
};

}  // namespace Tarnix::Game::Bingo
