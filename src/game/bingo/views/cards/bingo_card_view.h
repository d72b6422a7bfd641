#pragma once

#include <optional>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "assets/surfaces/texture_loader.h"
#include "base/delegate.h"
#include "base/static.h"
#include "engine/scene/component.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/views/configurable.h"

namespace Tarnix {
class MeshRenderer;
class Texture;
}  // namespace Tarnix
namespace Tarnix::Core {
class ICoroutineHelper;
}
namespace Tarnix::UI {
class AutoQuadGridLayout;
class ViewManager;
}  // namespace Tarnix::UI

namespace Tarnix::Game::Bingo {

class BingoAutoDaubViewController;
class BingoBingoedViewController;
class BingoBingoedWinPatternsViewController;
class BingoButtonViewController;
class BingoLockoutViewController;
class BingoTileView;
class BingoTileViewController;
class IBingoCardController;
class ICardProgressPanel;

/// What a card view asks its controller to put on it, in the order the view asks.
class IBingoCardViewDelegate : public virtual Object {
 public:
  virtual void PresentCardProgression(const Ref<UI::ViewManager>& anchorViewManager) = 0;
  virtual void PresentBingoButton(const Ref<SceneObject>& anchorTransform,
                                  const Ref<SceneObject>& cardTransform) = 0;
  virtual void PresentOverlayLockout(const Ref<SceneObject>& overlayContainer) = 0;
  virtual void PresentOverlayBingoed(const Ref<SceneObject>& overlayContainer) = 0;
  virtual void PresentOverlayBingoedWinPatterns(const Ref<SceneObject>& overlayContainer) = 0;
  virtual void PresentOverlayAutoDaub(const Ref<SceneObject>& overlayContainer) = 0;
  virtual void PresentTiles(const std::vector<Ref<BingoTileView>>& tileViews) = 0;
};

class IBingoCardViewDataSource : public virtual Object {
 public:
  virtual std::string GameCardImage() = 0;
};

struct BingoCardViewConfig {
  Ref<IBingoCardViewDelegate> viewDelegate;
  Ref<IBingoCardViewDataSource> viewDataSource;
};

/// A card on screen: its background, its tiles, the slots of its overlays and the anchor of its
/// bingo button. It is pooled, and filled again for every card that it shows.
class BingoCardView final : public Behaviour,
                            public UI::IConfigurable<BingoCardViewConfig>,
                            public Core::IPooledPart {
 public:
  static void Describe(Fields<BingoCardView>& fields);

  void Configure(const BingoCardViewConfig& config) override;
  /// As the view goes back to its pool, which outlives the round and its controllers.
  void Forget() override;
  const Ref<SceneObject>& TileGroupContainer() const { return tileGroupContainer; }
  const std::vector<Ref<BingoTileView>>& TileViews() const { return tileViews; }

 private:
  void OnTextureLoaded(const Ref<Texture>& texture);
  /// The room's or the look's picture, or the template's own where there is none, so that a card
  /// from the pool never shows the look of its last round.
  void ShowPicture(const Ref<Texture>& picture);
  void OnDestroy() override;

  Ref<SceneObject> tileGroupContainer;
  Ref<UI::ViewManager> anchorViewManager;
  Ref<SceneObject> bingoButtonAnchor;
  Ref<SceneObject> overlayContainer;
  Ref<MeshRenderer> background;
  std::vector<Ref<BingoTileView>> tileViews;

  Ref<IBingoCardViewDelegate> _delegate;
  Ref<IBingoCardViewDataSource> _dataSource;
  Ref<Core::ICoroutineHelper> _textureLoad;
  Core::TemplateTexture _templatePicture;
};

/// Shows one card of the round's visible page, and rebuilds its tiles and overlays whenever it is
/// given a card.
class BingoCardViewController final : public IBingoCardViewDelegate,
                                      public IBingoCardViewDataSource,
                                      public UI::IViewControllerCollectionElement {
 public:
  /// The tray under the card lives with its game type, which registers how to make it. A card of
  /// a game type that shows its progress gets one; without a maker it goes without.
  using ProgressPanelMaker = Delegate<Ref<ICardProgressPanel>(const Ref<UI::ViewManager>& anchor)>;
  static ProgressPanelMaker& CardProgressPanelMaker();

  explicit BingoCardViewController(Ref<SceneObject> cardParent);

  const Ref<IBingoCardController>& CardController() const { return _cardController; }
  void SetCardController(Ref<IBingoCardController> cardController) {
    _cardController = std::move(cardController);
  }
  int CardIndex() const { return _cardIndex; }
  void SetCardIndex(int cardIndex) { _cardIndex = cardIndex; }
  const Ref<BingoCardView>& CardView() const { return _cardView; }
  const Ref<BingoButtonViewController>& BingoButton() const { return _bingoButtonViewController; }
  const Ref<ICardProgressPanel>& ProgressPanel() const { return _progressViewController; }

  void Present() override;
  void Refresh() override;
  void Dismiss() override;
  void HandleOnLayoutChanged();

  std::string GameCardImage() override;

  void PresentCardProgression(const Ref<UI::ViewManager>& anchorViewManager) override;
  void PresentBingoButton(const Ref<SceneObject>& anchorTransform,
                          const Ref<SceneObject>& cardTransform) override;
  void PresentOverlayLockout(const Ref<SceneObject>& overlayContainer) override;
  void PresentOverlayBingoed(const Ref<SceneObject>& overlayContainer) override;
  void PresentOverlayBingoedWinPatterns(const Ref<SceneObject>& overlayContainer) override;
  void PresentOverlayAutoDaub(const Ref<SceneObject>& overlayContainer) override;
  void PresentTiles(const std::vector<Ref<BingoTileView>>& tileViews) override;

 private:
  void ResetViewControllers();

  std::vector<Ref<BingoTileViewController>> _tileViewControllers;
  Ref<BingoCardView> _cardView;
  Ref<SceneObject> _cardParent;
  Ref<ICardProgressPanel> _progressViewController;
  Ref<BingoButtonViewController> _bingoButtonViewController;
  Ref<BingoLockoutViewController> _lockoutViewController;
  Ref<BingoBingoedViewController> _bingoedViewController;
  Ref<BingoBingoedWinPatternsViewController> _bingoedWinPatternsViewController;
  Ref<BingoAutoDaubViewController> _autoDaubViewController;
  Ref<IBingoCardController> _cardController;
  int _cardIndex = 0;
  std::optional<std::string> _gameCardImage;
};

/// Hands out card views from the pool, or from the card template.
class BingoCardFactory {
 public:
  static constexpr char kPrefabName[] = "room_gamecard";
  static constexpr char kPrefabNamePathfinding[] = "room_gamecard_pathfinding";
  static constexpr int kPoolLimit = 5;

  /// Made at start-up, and kept inactive.
  static Ref<SceneObject>& TileSlotPrefab();
  static Ref<SceneObject>& TileSlotPrefabPathfinding();
  static void SetPrefab(std::string prefabName, Ref<SceneObject> prefab);
  /// The template that a card is made from when its pool has none, set with the pool's key.
  static const Ref<SceneObject>& CardPrefab() { return *_cardPrefab; }

  /// Throws when there is neither a pooled card nor a template.
  static Ref<BingoCardView> MakeCard(const Ref<SceneObject>& parent, int cardNumber);
  static void RemoveCard(const Ref<BingoCardView>& cardView);

 private:
  /// The plain card's until a template is set.
  struct PoolKey {
    std::string key = kPrefabName;
  };

  static inline Static<Ref<SceneObject>> _tileSlotPrefab;
  static inline Static<Ref<SceneObject>> _tileSlotPrefabPathfinding;
  static inline Static<Ref<SceneObject>> _cardPrefab;
  static inline Static<PoolKey> _poolKey;
};

}  // namespace Tarnix::Game::Bingo
