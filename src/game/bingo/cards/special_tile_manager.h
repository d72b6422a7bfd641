#pragma once

#include "base/static.h"
#include "client/context/game_context_model.h"
#include "game/bingo/cards/special_tile.h"
#include "protocol/messages/bingo/round/game_data.gen.h"
#include "protocol/messages/bingo/round/special_tile.gen.h"

namespace Tarnix::Game::Bingo {

using SpecialTileCatalogue = OrderedMap<int, Ref<ISpecialTileData>>;

/// Model "SpecialTileList": the catalogue.
class SpecialTileList final : public Core::GameContextModel<SpecialTileListMessage> {
 public:
  /// The null entry for an unknown id.
  Ref<ISpecialTileData> LoadBySpecialTileId(int specialTileId) const;

 private:
  void HandleDataUpdated(const Ref<SpecialTileListMessage>& data) override;

  SpecialTileCatalogue _specialTiles;
};

/// The catalogue's entries that the latest deal replaces.
class GameDataSpecialTileOverrideList final : public Core::GameContextModel<GameDataMessage> {
 public:
  bool HasSpecialTileOverride(int specialTileId) const {
    return _specialTiles.Contains(specialTileId);
  }
  Ref<ISpecialTileData> LoadBySpecialTileId(int specialTileId) const;

 private:
  void HandleDataUpdated(const Ref<GameDataMessage>& data) override;

  SpecialTileCatalogue _specialTiles;
};

class ISpecialTileManager : public virtual Object {
 public:
  virtual Ref<ISpecialBingoTile> MakeSpecialBingoTile(int specialTileId, int group) const = 0;
};

/// Bind it before `BingoGameData`: a deal's overrides must be in before its cards are read.
class SpecialTileManager final : public ISpecialTileManager,
                                 public Core::IGameContextModel,
                                 public Core::IDisposable {
 public:
  /// Before its models are bound, and after its end, every id has the null entry.
  Ref<ISpecialBingoTile> MakeSpecialBingoTile(int specialTileId, int group) const override;
  /// Makes both models and binds them; bound again, the ones it had stop hearing.
  void InitGameContextModel(Core::IGameContextController& gcController) override;
  /// Disposes both models and lets go of them.
  void Dispose() override;

 private:
  Ref<SpecialTileList> _specialTileList;
  Ref<GameDataSpecialTileOverrideList> _specialTileOverrideList;
};

class SpecialTileManagerFactory {
 public:
  static void SetManager(Ref<ISpecialTileManager> manager);
  /// Throws when none was set.
  static Ref<ISpecialTileManager> GetManager();

 private:
  static inline Static<Ref<ISpecialTileManager>> _manager;
};

}  // namespace Tarnix::Game::Bingo
