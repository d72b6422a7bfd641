/*
 * Joins one bingo tile to its view: a data source answers what the view asks by reading the tile,
 * its card and the daub style, while a controller handles game events and taps. The locator hands
 * out the round's factory, which takes a tile, its card controller, its view and the daub style
 * and returns the controller. A factory has to be set before it is fetched. The controller passes
 * news of its view on to a single delegate.
 */
#pragma once

#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "game/bingo/views/cards/bingo_tile_view.h"

namespace Tarnix::Game::GameCustomization {
class IDaubGameCustomization;
}

namespace Tarnix::Game::Bingo {

class IBingoCardController;

/// A tile as its view sees it, read from the tile, its card and the daub style of the round.
class BingoTileViewData final : public IBingoTileViewDataSource {
 public:
  BingoTileViewData(Ref<IBingoTileData> tile, Ref<IBingoCardController> cardController,
                    Ref<GameCustomization::IDaubGameCustomization> daubGameCustomization);

  int TileIndex() const { return _tile->Index(); }

  std::string DaubImage() const override;
  // The particles use the same picture as the daub itself. An empty name from DaubImage makes
  // GameCustomizationDaubParticleView show a clear texture instead of loading one.
  std::string ParticleDaubImage() const override { return DaubImage(); }
  std::string ValidDaubParticleName() const override;
  std::string InvalidDaubParticleName() const override;
  std::string InvalidDaubPreventedParticleName() const override;
  std::string UndaubParticleName() const override;
  std::string NumberText() const override;
  bool IsNumberVisible() const override { return !_tile->IsNumberHidden(); }
  // Asked of the tile on each call, with no copy kept here, so a view that has drawn an older
  // answer has to read again.
  bool IsDaubed() const override { return _tile->IsDaubed(); }
  SpecialTilesByLayer SpecialTiles() const override { return _tile->SpecialTiles(); }
  bool ShouldShowSpecialTiles() const override { return _tile->ShouldShowSpecialTiles(); }
  bool ShouldShowHints() const override;
  bool ShouldShowWinPatternIdentifier() const override;

 private:
  Ref<IBingoTileData> _tile;
  Ref<IBingoCardController> _cardController;
  Ref<GameCustomization::IDaubGameCustomization> _daubGameCustomization;
};

/// Told when a tile view comes and goes; the pathfinding game type listens in.
class IBingoTileViewControllerDelegate : public Core::IDisposable {
 public:
  virtual void HandleTileViewPresented(BingoTileView& tileView) = 0;
  virtual void HandleTileViewWillBeDismissed(BingoTileView& tileView) = 0;
};

class NullBingoTileViewControllerDelegate final : public IBingoTileViewControllerDelegate {
 public:
  static Ref<IBingoTileViewControllerDelegate> Instance();

  void HandleTileViewPresented(BingoTileView&) override {}
  void HandleTileViewWillBeDismissed(BingoTileView&) override {}
  void HandleTileViewRefreshed(BingoTileView&) {}
  // Holds nothing, so disposing it has no effect and it can go on taking calls afterwards.
  void Dispose() override {}
};

/// Turns what happens to one tile into effects and refreshes of its view, and a tap on the view
/// into a daub or an undaub.
class BingoTileViewController final : public IBingoTileViewDelegate, public Core::IDisposable {
 public:
  BingoTileViewController(Ref<IBingoTileData> tile, Ref<IBingoCardController> cardController,
                          Ref<BingoTileView> view, Ref<IBingoTileViewDataSource> viewDataSource);

  void Present();
  void Dismiss();
  void Dispose() override;
  void RefreshView();
  void SetDelegate(Ref<IBingoTileViewControllerDelegate> vcDelegate);

  void HandleTileClicked() override;

 private:
  void AddListeners();
  void RemoveListeners();
  void HandleBallsCalled(const BallList& balls, int index);
  void HandleTileCorrectlyDaubed(const Ref<IBingoTileData>& tile);
  void HandleTileIncorrectlyDaubed(const Ref<IBingoTileData>& tile);
  void HandleTileUndaubed(const Ref<IBingoTileData>& tile);
  void HandleSpecialTileActivated(const Ref<IBingoTileData>& tile,
                                  const Ref<ISpecialBingoTile>& specialTile);
  void HandleSpecialTileCollected(const Ref<IBingoTileData>& tile,
                                  const Ref<ISpecialBingoTile>& specialTile);
  void HandleInvalidDaubPrevented(const Ref<IBingoCardController>& card,
                                  const Ref<IBingoTileData>& tile);
  void HandleCardBingoed(int cardIndex);

  Ref<IBingoCardController> _cardController;
  Ref<IBingoTileData> _tile;
  Ref<BingoTileView> _view;
  Ref<IBingoTileViewDataSource> _viewDataSource;
  Ref<IBingoTileViewControllerDelegate> _delegate;
  Subscriptions _listeners;
  // Kept out of _listeners so that it can end by itself while the other subscriptions go on.
  Subscription _ballsCalled;  // until the tile hints
};

class IBingoTileViewControllerFactory : public Core::IDisposable {
 public:
  // Takes the daub style but no data source, while the controller's constructor wants a data
  // source and no style: an implementation has to supply the source itself, for instance a
  // BingoTileViewData, which is built from these same references.
  virtual Ref<BingoTileViewController> MakeBingoTileViewController(
      const Ref<IBingoTileData>& tileData, const Ref<IBingoCardController>& cardController,
      const Ref<BingoTileView>& tileView,
      const Ref<GameCustomization::IDaubGameCustomization>& daubGameCustomization) = 0;
};

class BingoTileViewControllerFactory final : public IBingoTileViewControllerFactory {
 public:
  Ref<BingoTileViewController> MakeBingoTileViewController(
      const Ref<IBingoTileData>& tileData, const Ref<IBingoCardController>& cardController,
      const Ref<BingoTileView>& tileView,
      const Ref<GameCustomization::IDaubGameCustomization>& daubGameCustomization) override;
  // CardCollectionViewController::Dispose calls this while the locator still holds the factory.
  // With no fields there is nothing to release, and the factory can still make controllers.
  void Dispose() override {}
};

/// Each round puts in a plain factory; a game type may put in its own before the cards show.
class BingoTileViewControllerFactoryLocator {
 public:
  static void SetFactory(Ref<IBingoTileViewControllerFactory> factory);
  // Ask this first where a round may have no factory, as the card area does when it is disposed.
  static bool HasFactory();
  /// Throws when none was set.
  static Ref<IBingoTileViewControllerFactory> GetFactory();

 private:
  static inline Static<Ref<IBingoTileViewControllerFactory>> _factory;
};

}  // namespace Tarnix::Game::Bingo
