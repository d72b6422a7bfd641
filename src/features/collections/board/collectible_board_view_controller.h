#pragma once

#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/color.h"
#include "base/subscription.h"
#include "core/collections/count_map.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "game_data/game_types/win_pattern.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// The card of a room's collection at one level: 25 tiles with their collectibles, the level's
// banner, and the flashes of its win patterns.
namespace Tarnix::Game::Collectibles {

class ICollectible;
class ICollectionLevel;
class CollectibleItemView;

/// What the board's owner tells it.
class ICollectibleBoardViewControllerDataSource : public virtual Object {
 public:
  virtual std::string CollectionCardImageName() const = 0;
  /// The named view manager that the board goes into.
  virtual std::string CollectibleBoardContainerName() const = 0;
  /// The collectibles won in the round, held back until they land; empty for none. The board
  /// takes them from the front of this very list.
  virtual std::vector<Ref<ICollectible>>* RewardedCollectibles() const = 0;
  virtual int RoomId() const = 0;
  virtual bool PlayIntroAnimation() const = 0;
  virtual Ref<ICollectionLevel> CollectionLevel() const = 0;
  virtual bool IsCollectionComplete() const = 0;
};

class ICollectibleBoardViewDatasource : public virtual Object {
 public:
  virtual std::string CollectionCardImageName() const = 0;
  virtual bool PlayIntroAnimation() const = 0;
  virtual bool IsCollectionComplete() const = 0;
  virtual bool HasNewCollectibleBingo() const = 0;
  virtual bool ShowMultipleCollectionLevelInfo() const = 0;
  virtual std::string CollectionLevelBannerImageName() const = 0;
  virtual std::string CollectionLevelTitle() const = 0;
  virtual std::string CollectionCompletionText() const = 0;
};

class ICollectibleBoardViewDelegate : public virtual Object {
 public:
  virtual void PresentCollectibleCollection(const Ref<UI::TweenController>& tweenController,
                                            const std::vector<Ref<CollectibleItemView>>& views) = 0;
};

struct CollectibleBoardViewConfig {
  Ref<ICollectibleBoardViewDelegate> collectibleBoardViewDelegate;
  Ref<ICollectibleBoardViewDatasource> collectibleBoardViewDatasource;
};

/// The board's template root.
class CollectibleBoardView final : public Behaviour,
                                   public UI::IConfigurable<CollectibleBoardViewConfig>,
                                   public UI::IViewShowBeginSubscriber {
 public:
  static constexpr char kAnimBoolCollectionComplete[] = "IsCollectionComplete";
  static constexpr char kAnimTriggerPlayCollectionCompleteAnimation[] = "PlayCollectionComplete";
  static constexpr char kAnimTriggerReset[] = "Reset";

  static void Describe(Fields<CollectibleBoardView>& fields);

  void OnWake() override;
  void OnDestroy() override;
  void Configure(const CollectibleBoardViewConfig& config) override;
  /// Stops the card's load and lets go of `owner`, if it still fills the board: the view is kept
  /// for the next board.
  void Release(const ICollectibleBoardViewDelegate* owner);
  void OnViewShowBegin(SceneObject& view) override;
  void UpdateCollectibleBoardState();
  UI::AnimatorStateMachineAdapter& Adapter() { return *_animatorAdapter; }

 private:
  void StopCardLoad();

  Ref<UI::TweenController> _collectibilesTweenController;
  Ref<RawImage> _boardImage;
  Ref<UI::TweenController> _tweenController;
  Ref<UI::TweenController> _flashTweenController;
  Ref<UI::AnimatorStateMachineAdapter> _animatorAdapter;
  std::vector<Ref<CollectibleItemView>> _itemViews;
  Ref<SceneObject> _collectionLevelInfoContainer;
  Ref<Image> _collectionLevelBanner;
  Ref<UI::FontController> _collectionLevelTitleLabel;
  Ref<UI::FontController> _collectionCompletionTextLabel;
  Ref<ICollectibleBoardViewDelegate> _delegate;
  Ref<ICollectibleBoardViewDatasource> _dataSource;
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
  Ref<Core::ICoroutineHelper> _cardLoad;
  Subscription _viewEvents;
};

class ICollectibleItemViewDataSource : public virtual Object {
 public:
  virtual int DisplayOwnedCount() const = 0;
  virtual bool IsOwned() const = 0;
  virtual std::string CollectibleImageName() const = 0;
  virtual bool ShowProgress() const = 0;
  virtual float ProgressAmount() const = 0;
  virtual Color ProgressColor() const = 0;
  virtual bool IsBingoed() const = 0;
  virtual std::string BackgroundImageName() const = 0;
};

class ICollectibleItemViewDelegate : public virtual Object {
 public:
  virtual void SetViewTransform(const Ref<SceneObject>& transform) = 0;
};

struct CollectibleItemViewConfig {
  Ref<ICollectibleItemViewDataSource> dataSource;
  Ref<ICollectibleItemViewDelegate> viewDelegate;
};

/// One tile of the board.
class CollectibleItemView final : public Behaviour,
                                  public UI::IConfigurable<CollectibleItemViewConfig>,
                                  public Core::IPooledPart {
 public:
  static void Describe(Fields<CollectibleItemView>& fields);
  /// As `CleanUp`, as the dialog that keeps the board waits for its next showing.
  void Forget() override;

  void Configure(const CollectibleItemViewConfig& config) override;
  /// Stops its pictures' loads and lets go of the tile's controller: the board, and the tile with
  /// it, is kept for the next showing.
  void CleanUp();
  /// The bar moves from where it stands to `amount`, then `completed` runs.
  void PlaySliderAnimation(float amount, Delegate<void()> completed);
  /// Puts `text`, a count made over the tile, through its rise, and gives it back to its pool at
  /// the end, or at once when the tile lets go of its user first.
  void RaiseText(const Ref<SceneObject>& text);
  const Ref<UI::TweenBase>& FlashTween() const { return _tweenImage; }

 private:
  Ref<Image> _collectibleImage;
  Ref<SceneObject> _progressContainer;
  Ref<Image> _progressFillImage;
  Ref<Slider> _progressSlider;
  Ref<UI::TweenSliderValue> _progressSliderTween;
  Ref<UI::TweenControllerBase> _progressSliderTweenController;
  Ref<SceneObject> _tileBackgroundObject;
  Ref<Image> _backgroundImage;
  Ref<UI::TweenBase> _tweenImage;
  Ref<ICollectibleItemViewDelegate> _delegate;
  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
  std::vector<Weak<SceneObject>> _risingTexts;
};

/// The board's side of its tiles.
class ICollectibleItemViewControllerDataSource : public virtual Object {
 public:
  virtual int RoomId() const = 0;
  virtual Ref<ICollectionLevel> CollectionLevel() const = 0;
  /// Empty outside the board.
  virtual Ref<CollectibleItemView> GetItemViewAtIndex(int index) const = 0;
  virtual int GetCollectibleRewardedCount(int collectibleId) const = 0;
  virtual bool ShowBingoedWinPatternDaub(int collectibleId) const = 0;
};

/// Binds one tile's view to its collectible. Copies won in the round count once they land.
class CollectibleItemViewController final : public UI::IViewControllerCollectionElement,
                                            public ICollectibleItemViewDataSource,
                                            public ICollectibleItemViewDelegate {
 public:
  static constexpr char kItemViewPrefabName[] = "collection_item_view_text_animation";

  CollectibleItemViewController(Weak<ICollectibleItemViewControllerDataSource> dataSource,
                                int index)
      : _dataSource(std::move(dataSource)), _index(index) {}

  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  int DisplayOwnedCount() const override;
  bool IsOwned() const override;
  std::string CollectibleImageName() const override;
  bool ShowProgress() const override;
  float ProgressAmount() const override;
  Color ProgressColor() const override;
  bool IsBingoed() const override;
  std::string BackgroundImageName() const override;
  void SetViewTransform(const Ref<SceneObject>& transform) override { _viewTransform = transform; }

  int Index() const { return _index; }
  void SetIndex(int index) { _index = index; }
  const Ref<SceneObject>& ViewTransform() const { return _viewTransform; }
  int AnimatedCount() const { return _animatedCount; }

  /// One copy has landed on the tile.
  void PlayAnimation();
  void AttachTweenController(const Ref<UI::TweenControllerBase>& tweenController);
  void RemoveTweenController();

 private:
  struct Facts {
    int required = 1;
    int owned = 0;
    int rewarded = 0;
    int collectibleId = 0;
  };
  Facts Read() const;
  Ref<ICollectible> Collectible() const;

  Weak<ICollectibleItemViewControllerDataSource> _dataSource;
  Ref<CollectibleItemView> _itemView;
  Ref<SceneObject> _viewTransform;
  int _animatedCount = 0;
  int _index;
};

}  // namespace Tarnix::Game::Collectibles

namespace Tarnix::Game {

/// Loads the board into its owner's view manager and runs it: the landings of won collectibles,
/// the flashes of completed win patterns and the level-complete animation.
class CollectibleBoardViewController final
    : public UI::IViewControllerCollectionDelegate<Collectibles::CollectibleItemViewController>,
      public UI::IViewShowEndSubscriber,
      public UI::IViewDismissSubscriber,
      public Collectibles::ICollectibleBoardViewDelegate,
      public Collectibles::ICollectibleBoardViewDatasource,
      public Collectibles::ICollectibleItemViewControllerDataSource {
 public:
  static constexpr char kViewPrefabName[] = "collection_bingo_card_view";

  CollectibleBoardViewController(
      Ref<Collectibles::ICollectibleBoardViewControllerDataSource> dataSource,
      Delegate<void()> showEndCallback);

  void Present();
  void Dismiss();
  /// Where a collectible's flight ends: its tile as last reported. Empty before the board shows.
  Ref<SceneObject> CollectibleItemViewTransform(
      const Collectibles::ICollectible& collectible) const;
  void AddCollectibleItemToBoard();
  void UpdateCollectibleBoardViewWithNewBingo(bool hasNewBingo, bool isCollectionComplete);
  void PlayWinPatterns(std::vector<Bingo::WinPattern> winPatterns);
  void StopPlayingWinPattern() { _stopPlayingWinPattern = true; }
  void ResetAnimation();
  void PlayLevelCompleteAnimation();

  int PoolCount() override;
  Ref<Collectibles::CollectibleItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(Collectibles::CollectibleItemViewController& controller,
                               int index) override;

  void OnViewShowEnd(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;

  void PresentCollectibleCollection(
      const Ref<UI::TweenController>& tweenController,
      const std::vector<Ref<Collectibles::CollectibleItemView>>& views) override;

  std::string CollectionCardImageName() const override;
  bool PlayIntroAnimation() const override;
  bool IsCollectionComplete() const override { return _isCollectionComplete; }
  bool HasNewCollectibleBingo() const override { return _hasNewCollectibleBingo; }
  bool ShowMultipleCollectionLevelInfo() const override;
  std::string CollectionLevelBannerImageName() const override;
  std::string CollectionLevelTitle() const override;
  std::string CollectionCompletionText() const override;

  int RoomId() const override;
  Ref<Collectibles::ICollectionLevel> CollectionLevel() const override;
  Ref<Collectibles::CollectibleItemView> GetItemViewAtIndex(int index) const override;
  int GetCollectibleRewardedCount(int collectibleId) const override;
  bool ShowBingoedWinPatternDaub(int collectibleId) const override;

  const UI::ViewControllerCollection<Collectibles::CollectibleItemViewController>& Items() const {
    return *_collectibleItemViewControllerCollection;
  }

 private:
  void HandleViewCreated(UI::ReusableView& view);
  void HandleViewFailed();
  void PlayNextWinPattern();

  Ref<Collectibles::ICollectibleBoardViewControllerDataSource> _dataSource;
  Delegate<void()> _showEndCallback;
  Ref<UI::ReusableView> _reusableView;
  Ref<Collectibles::CollectibleBoardView> _collectibleBoardView;
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  /// Waits for the board that the last controller is still hiding.
  Ref<Core::ICoroutineHelper> _waitForHiddenBoard;
  Ref<UI::ViewControllerCollection<Collectibles::CollectibleItemViewController>>
      _collectibleItemViewControllerCollection;
  std::vector<Ref<Collectibles::CollectibleItemView>> _collectibleItemViews;
  std::vector<Ref<Collectibles::ICollectible>> _collectibleList;
  std::vector<Ref<Collectibles::ICollectible>> _ownRewardedList;
  std::vector<Ref<Collectibles::ICollectible>>* _rewardedCollectibleList;
  Ref<UI::TweenController> _collectibleTweenController;
  Subscription _tweenComplete;
  int _winPatternPlayedIndex = 0;
  bool _hasNewCollectibleBingo = false;
  bool _isCollectionComplete = false;
  bool _stopPlayingWinPattern = true;
  std::vector<Bingo::WinPattern> _winPatterns;
  Core::CountMap<int> _rewardedCollectibleCounts;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game
