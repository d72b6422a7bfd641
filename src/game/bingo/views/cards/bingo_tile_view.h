#pragma once

#include <string>

#include "assets/forward.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game/bingo/balls/ball.h"
#include "game/bingo/cards/bingo_tile.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::Bingo {

class ISpecialBingoTileData;

/// What a tile shows.
class IBingoTileViewDataSource : public virtual Object {
 public:
  virtual std::string DaubImage() const = 0;
  virtual std::string ParticleDaubImage() const = 0;
  virtual std::string ValidDaubParticleName() const = 0;
  virtual std::string InvalidDaubParticleName() const = 0;
  virtual std::string InvalidDaubPreventedParticleName() const = 0;
  virtual std::string UndaubParticleName() const = 0;
  virtual std::string NumberText() const = 0;
  virtual bool IsNumberVisible() const = 0;
  virtual bool IsDaubed() const = 0;
  virtual SpecialTilesByLayer SpecialTiles() const = 0;
  virtual bool ShouldShowSpecialTiles() const = 0;
  virtual bool ShouldShowHints() const = 0;
  virtual bool ShouldShowWinPatternIdentifier() const = 0;
};

class IBingoTileViewDelegate : public virtual Object {
 public:
  virtual void HandleTileClicked() = 0;
};

struct BingoTileViewConfig {
  Ref<IBingoTileViewDataSource> DataSource;
  Ref<IBingoTileViewDelegate> Delegate;
};

/// One square of a card on screen: its number before and after the daub, the daub, what lies on
/// it, and the effects of daubing it. A tap on it is the player's daub.
class BingoTileView final : public Behaviour, public UI::IConfigurable<BingoTileViewConfig> {
 public:
  static void Describe(Fields<BingoTileView>& fields);

  void Configure(const BingoTileViewConfig& config) override;
  void Refresh();
  void ConfigureSpecialTiles();
  void ShowSpecialTile(const ISpecialBingoTileData& tileData, bool playActivation);
  void CollectSpecialTile(const ISpecialBingoTileData& tileData);
  void RefreshHintAndWinPattern();

  void CorrectlyDaubTile();
  void IncorrectlyDaubTile();
  void UndaubTile();
  void InvalidDaubPrevented();

  /// Bound to the tile's tap control.
  void HandleClick();
  /// Empties the holders of what lies on the tile and of its effects.
  void DisposeView();
  /// Plays an effect on the tile.
  void CreateEffect(const std::string& prefabName);

 private:
  void RefreshDaub();
  void ClearSpecialTile();
  void OnEffectLoaded(const Ref<SceneObject>& effect);
  void OnDestroy() override;

  Ref<UI::WorldSpaceFontController> numberBefore;
  Ref<UI::WorldSpaceFontController> numberAfter;
  Ref<SceneObject> daubImage;
  Ref<SceneObject> specialTile;
  Ref<SceneObject> particleEffectsContainer;
  Ref<SceneObject> hintEffect;
  Ref<SceneObject> winPatternIdentifierImage;

  Ref<IBingoTileViewDataSource> _dataSource;
  Ref<IBingoTileViewDelegate> _delegate;
  Ref<Core::ICoroutineHelper> _daubLoad;
  Ref<Core::IPrefabLoadRequest> _specialTileLoad;
  /// Counts the returns to the pool, so that an effect asked for before one is told apart.
  int _disposals = 0;
};

}  // namespace Tarnix::Game::Bingo
