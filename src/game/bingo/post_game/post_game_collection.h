#pragma once

#include <string>
#include <vector>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "features/collections/board/collectible_board_view_controller.h"
#include "game_data/currency/reward.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Collectibles {
class WinPatternCompletionReward;
}

// What the mystery chests of a round held of the room's collection: small items of the found
// collectibles, and the dialog in which they fly onto the collection's board.
namespace Tarnix::Game::Bingo {

class PostGameAnimatingRewardItemViewController;
class PostGameRewardItemViewController;

struct PostGameCollectibleItemConfig {
  std::string collectibleImage;
  bool hasAnimated = false;  ///< the item already shows its collectible
  bool shouldHide = false;   ///< the item gets no view
};

class IPostGameCollectibleItemDataSouce : public virtual Object {
 public:
  virtual std::string CollectibleImage() const = 0;
  virtual bool HasAnimated() const = 0;
};

class IPostGameCollectibleItemViewDelegate : public virtual Object {
 public:
  virtual void SetViewTransform(const Ref<SceneObject>& transform) = 0;
};

struct PostGameCollectibleItemViewConfig {
  Ref<IPostGameCollectibleItemDataSouce> itemDataSource;
  Ref<IPostGameCollectibleItemViewDelegate> itemViewDelegate;
};

class PostGameCollectibleItemView final
    : public Behaviour,
      public UI::IConfigurable<PostGameCollectibleItemViewConfig>,
      public Core::IPooledPart {
 public:
  static void Describe(Fields<PostGameCollectibleItemView>& fields);

  void Configure(const PostGameCollectibleItemViewConfig& config) override;
  void Forget() override { _delegate = nullptr; }

 private:
  Ref<Image> _collectibleItemImage;
  Ref<SceneObject> _collectibleImageObject;
  Ref<IPostGameCollectibleItemViewDelegate> _delegate;
};

/// One collectible found in the chests. Its picture shows once its flight has landed.
class PostGameCollectibleItemViewController final
    : public UI::IViewControllerCollectionElement,
      public IPostGameCollectibleItemDataSouce,
      public IPostGameCollectibleItemViewDelegate,
      public UI::IConfigurable<PostGameCollectibleItemConfig> {
 public:
  static constexpr char kPrefabName[] = "post_game_collection_reward_view";
  static constexpr int kMaxPoolCount = 8;

  explicit PostGameCollectibleItemViewController(Ref<SceneObject> parent)
      : _parent(std::move(parent)) {}

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  std::string CollectibleImage() const override { return _collectibleImage; }
  bool HasAnimated() const override { return _hasAnimated; }
  void SetHasAnimated(bool hasAnimated) { _hasAnimated = hasAnimated; }
  void SetViewTransform(const Ref<SceneObject>& transform) override { _viewTransform = transform; }
  const Ref<SceneObject>& ViewTransform() const { return _viewTransform; }

  void Configure(const PostGameCollectibleItemConfig& config) override;

 private:
  void HandleViewLoaded(const Ref<SceneObject>& view);

  Ref<SceneObject> _parent;
  std::string _collectibleImage;
  bool _hasAnimated = false;
  bool _shouldHide = false;
  Ref<PostGameCollectibleItemView> _itemView;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Ref<SceneObject> _viewTransform;
};

class IPostGameRewardCollectibleViewDataSource : public virtual Object {
 public:
  virtual int NumberOfCollectibleBingoRewards() const = 0;
  virtual bool HasCompletionReward() const = 0;
  virtual bool MultipleCollectionLevelsEnabled() const = 0;
  virtual std::string CompletionRewardText() const = 0;
  virtual std::string CompletionRewardImageName() const = 0;
  virtual bool HasNewCollectionLevel() const = 0;
  /// Whether the room goes on to its next round by itself: the dialog then goes on unasked.
  virtual bool AutoPlay() const { return false; }
};

class IPostGameRewardCollectibleViewDelegate : public virtual Object {
 public:
  virtual void DimissView() = 0;
  virtual void ContinueButtonPressed() = 0;
  virtual void CollectibleBingoButtonPressed() = 0;
  virtual void PresentCollectibles(const Ref<SceneObject>& container) = 0;
  virtual void PresentCollectibleBingoRewards(const Ref<SceneObject>& container) = 0;
  virtual void PlayCollectibleBingoedWinPatterns() = 0;
  virtual void AnimateCollectibleItems() = 0;
};

struct PostGameRewardCollectibleViewConfiguration {
  Ref<IPostGameRewardCollectibleViewDataSource> dataSource;
  Ref<IPostGameRewardCollectibleViewDelegate> viewDelegate;
};

/// The collection dialog's root: the animator graph runs its sequence, which ends in "Done".
class PostGameRewardCollectibleView final
    : public Behaviour,
      public UI::IConfigurable<PostGameRewardCollectibleViewConfiguration>,
      public UI::IViewShowEndSubscriber,
      public UI::IViewHideEndSubscriber,
      public Core::IPooledPart {
 public:
  static void Describe(Fields<PostGameRewardCollectibleView>& fields);
  /// Lets go of what its user gave it: the view waits in a pool for the next.
  void Forget() override;

  void OnWake() override;
  void OnDestroy() override;
  /// Whether the graph that steps it on, and alone ends it, came with it.
  bool CameWithItsGraph() const;
  void Configure(const PostGameRewardCollectibleViewConfiguration& config) override;
  void OnViewShowEnd(SceneObject& view) override;
  void OnViewHideEnd(SceneObject& view) override;
  /// The dialog and its board have both shown.
  void HandleViewFinishedShowing();
  /// Every collectible has flown onto the board: continuing no longer cuts a flight short.
  void HandleCollectiblesLanded();

  void HandleContinueButtonPressed();
  void HandleBingoButtonPressed();

 private:
  void ClearImageHelper();
  void SetContinueLit(bool lit);

  Ref<SceneObject> _collectibleItemContainer;
  Ref<SceneObject> _collectibleRewardContainer;
  Ref<UI::AnimatorStateMachineAdapter> _adapter;
  Ref<UI::FontController> _completionRewardLabel;
  Ref<Image> _completionRewardImage;
  Ref<Button> _continueButton;
  Ref<UI::ViewShowHideHelper> _showHideHelper;
  Ref<IPostGameRewardCollectibleViewDataSource> _dataSource;
  Ref<IPostGameRewardCollectibleViewDelegate> _viewDelegate;
  Ref<Core::ICoroutineHelper> _imageHelper;
  Subscription _viewEvents;
};

/// Shows the room's collection board with the round's collectibles flying onto it, the bingo of
/// the win patterns they completed, those patterns' rewards and the change of level.
class PostGameRewardCollectibleViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public UI::IViewShowBeginSubscriber,
      public UI::IViewShowEndSubscriber,
      public IPostGameRewardCollectibleViewDataSource,
      public IPostGameRewardCollectibleViewDelegate,
      public UI::IViewControllerCollectionDelegate<PostGameRewardItemViewController>,
      public Collectibles::ICollectibleBoardViewControllerDataSource {
 public:
  static constexpr char kPrefabName[] = "post_game_collection_dialog";
  static constexpr char kCardContainerName[] = "BingoCardCanvas";
  static constexpr char kValidBingoSFXKey[] = "callValidBingo";
  static constexpr int kMaxCollectibleItemViewCount = 8;

  /// `collectibleItems` is the reward dialog's own list, which the board empties as items land.
  PostGameRewardCollectibleViewController(
      std::vector<Ref<Collectibles::ICollectible>>* collectibleItems,
      std::vector<Ref<Collectibles::WinPatternCompletionReward>> collectibleBingoRewards,
      std::string collectionCardImageName, int roomId, std::string voicePrefix,
      Delegate<void()> closeCallback);

  /// Lets the reward dialog go on at once, and closes.
  void Dismiss();
  /// The reward dialog it came from has gone: it goes too, at once, and tells that dialog nothing.
  /// It takes from that dialog's list of collectibles, which must not be read after it.
  void DismissWithResults();
  /// While the room plays round after round by itself, the dialog claims and goes on unasked.
  void SetAutoPlay(bool autoPlay) { _autoPlay = autoPlay; }
  bool AutoPlay() const override { return _autoPlay; }

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewShowEnd(SceneObject& view) override;
  /// The board's pop as it comes in.
  void PlayBingoCardSlideInSound();

  int NumberOfCollectibleBingoRewards() const override;
  bool HasCompletionReward() const override { return static_cast<bool>(_completionReward); }
  bool MultipleCollectionLevelsEnabled() const override;
  std::string CompletionRewardText() const override;
  std::string CompletionRewardImageName() const override;
  bool HasNewCollectionLevel() const override;

  void DimissView() override { Dismiss(); }
  void ContinueButtonPressed() override;
  void CollectibleBingoButtonPressed() override;
  void PresentCollectibles(const Ref<SceneObject>& container) override;
  void PresentCollectibleBingoRewards(const Ref<SceneObject>& container) override;
  void PlayCollectibleBingoedWinPatterns() override;
  void AnimateCollectibleItems() override;

  // The reward items. A helper serves the collectible items: one class can't answer two
  // collections whose operations have the same names and arguments.
  int PoolCount() override;
  Ref<PostGameRewardItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(PostGameRewardItemViewController& controller, int index) override;

  std::string CollectionCardImageName() const override { return _collectionCardImageName; }
  std::string CollectibleBoardContainerName() const override { return kCardContainerName; }
  std::vector<Ref<Collectibles::ICollectible>>* RewardedCollectibles() const override {
    return _rewardedCollectibleItems;
  }
  int RoomId() const override { return _roomId; }
  bool PlayIntroAnimation() const override { return false; }
  Ref<Collectibles::ICollectionLevel> CollectionLevel() const override;
  bool IsCollectionComplete() const override { return false; }

  const Rewards::RewardList& RewardItemList() const { return _rewardItemList; }
  const Ref<Rewards::IReward>& CompletionReward() const { return _completionReward; }
  const Ref<CollectibleBoardViewController>& Board() const {
    return _collectibleBoardViewController;
  }

 private:
  class CollectibleCollectionDelegate;

  void FilterCombinedCollectibleBingoRewardInfo(
      const std::vector<Ref<Collectibles::WinPatternCompletionReward>>& rewards);
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  void HandleCollectibleViewShowEnded();
  void CheckBothShown();
  void CleanupAnimations();
  /// A collectible's flight from an item of the dialog to its tile.
  struct Flight {
    Ref<PostGameCollectibleItemViewController> startItem;
    Ref<SceneObject> target;
    std::string image;
  };
  void Fly(const Flight& carried);
  void HandleFlightLanded();
  void TellCollectiblesLanded();

  Ref<PostGameRewardCollectibleView> _postGameRewardCollectibleView;
  std::vector<Ref<Collectibles::ICollectible>>* _rewardedCollectibleItems;
  /// The collection's win patterns that the chests' collectibles completed.
  std::vector<Ref<Collectibles::WinPatternCompletionReward>> _collectibleBingoRewards;
  Rewards::RewardList _rewardItemList;
  Ref<Rewards::IReward> _completionReward;
  std::vector<Bingo::WinPattern> _bingoedWinPatterns;
  std::vector<Ref<Core::ICoroutineHelper>> _animCoroutineHelpers;
  std::vector<Ref<PostGameAnimatingRewardItemViewController>> _animatedViewControllers;
  Ref<SceneObject> _collectibleItemContainer;
  Ref<SceneObject> _rewardItemContainer;
  Ref<CollectibleCollectionDelegate> _collectibleDelegate;
  Ref<UI::ViewControllerCollection<PostGameCollectibleItemViewController>>
      _collectibleViewControllerCollection;
  Ref<UI::ViewControllerCollection<PostGameRewardItemViewController>>
      _rewardViewControllerCollection;
  Ref<CollectibleBoardViewController> _collectibleBoardViewController;
  Delegate<void()> _closeCallback;
  bool _showingCurrentLevel = false;
  std::string _collectionCardImageName;
  int _roomId;
  std::string _voicePrefix;
  bool _autoPlay = false;
  bool _collectibleBoardShown = false;
  bool _collectibleDialogShown = false;
  /// The card's bingo is called once, however many fingers or calls reach it.
  bool _collectibleBingoCalled = false;
  int _flightsUnlanded = 0;
};

}  // namespace Tarnix::Game::Bingo
