#pragma once

#include <string>

#include "game/bingo/cards/bingo_tile.h"

namespace Tarnix {
class SpecialTileMessage;
}  // namespace Tarnix
namespace Tarnix::Currency {
class ICurrencyReward;
}

namespace Tarnix::Game::Bingo {

/// The ids of the special tiles that act. Any other id makes one that only pays.
struct SpecialTileType {
  enum : int {
    Chest = 2,
    BombLow = 5,
    BombMedium = 6,
    BombHigh = 7,
    FreeDaub = 8,
    InstantBingo = 10,
    WinDaub = 11,
    ImageForceDaub = 12,
  };
};

/// An entry of the catalogue of special tiles.
class ISpecialTileData : public virtual Object {
 public:
  virtual int SpecialTileId() const = 0;
  /// What lies on the tile, and the effects of placing and of collecting it.
  virtual std::string TilePrefabName() const = 0;
  virtual std::string AddPrefabName() const = 0;
  virtual std::string ClaimPrefabName() const = 0;
  /// A bomb's number of free daubs.
  virtual int EffectAmount() const = 0;
  virtual bool HidesNumber() const = 0;
  virtual Ref<Currency::ICurrencyReward> CurrencyReward() const = 0;
};

class SpecialTileData final : public ISpecialTileData {
 public:
  explicit SpecialTileData(Ref<SpecialTileMessage> message);

  int SpecialTileId() const override;
  std::string TilePrefabName() const override;
  std::string AddPrefabName() const override;
  std::string ClaimPrefabName() const override;
  int EffectAmount() const override;
  bool HidesNumber() const override;
  Ref<Currency::ICurrencyReward> CurrencyReward() const override { return _currencyReward; }

 private:
  Ref<SpecialTileMessage> _message;
  // Made once, with the entry. The member `CurrencyReward` gives it out, and so takes its name.
  Ref<Currency::ICurrencyReward> _currencyReward;
};

/// The entry of an unknown id: no look and no reward. One shared instance, made on first use.
class NullSpecialTileData final : public ISpecialTileData {
 public:
  static Ref<ISpecialTileData> Instance();

  int SpecialTileId() const override { return 0; }
  std::string TilePrefabName() const override { return {}; }
  std::string AddPrefabName() const override { return {}; }
  std::string ClaimPrefabName() const override { return {}; }
  int EffectAmount() const override { return 0; }
  bool HidesNumber() const override { return false; }
  Ref<Currency::ICurrencyReward> CurrencyReward() const override;
};

/// What a special tile can do to its card.
class ISpecialTileCardContext : public virtual Object {
 public:
  virtual int CardIndex() const = 0;
  virtual bool ForceDaubTile(int number) = 0;
  virtual void InstantBingo() = 0;
  /// On open tiles, the nearest first, and at random among equally near ones.
  virtual void AddSpecialTilesAroundTile(const IBingoTileData& tile, int specialTileType,
                                         int count) = 0;
};

class NullSpecialTileCardContext final : public ISpecialTileCardContext {
 public:
  int CardIndex() const override { return 0; }
  bool ForceDaubTile(int) override { return false; }
  void InstantBingo() override {}
  void AddSpecialTilesAroundTile(const IBingoTileData&, int, int) override {}
};

/// A special tile as the views see it.
class ISpecialBingoTileData : public virtual Object {
 public:
  virtual std::string TilePrefabName() const = 0;
  virtual std::string ActivatedPrefabName() const = 0;
  virtual std::string CollectedPrefabName() const = 0;
  virtual bool HidesTileNumber() const = 0;
  virtual const Rewards::RewardList& Rewards() const = 0;
};

/// A marker on a tile. One object may lie on several tiles of a card, so it is told which is meant.
class ISpecialBingoTile : public ISpecialBingoTileData {
 public:
  virtual Ref<ISpecialTileCardContext> CardContext() const = 0;
  virtual void SetCardContext(const Ref<ISpecialTileCardContext>& cardContext) = 0;
  virtual Ref<ITileCoordinateModel> CoordinateModel() const = 0;
  virtual void SetCoordinateModel(const Ref<ITileCoordinateModel>& coordinateModel) = 0;
  virtual int SpecialTileId() const = 0;
  /// The group of win daubs that it was dealt in.
  virtual int Group() const = 0;
  /// It has been placed on the tile.
  virtual void HandleSpecialTileActivated(IBingoTile& tile) = 0;
  /// The tile has been daubed correctly.
  virtual void HandleSpecialTileCollected(IBingoTile& tile) = 0;
};

/// A dealt card's special tiles: by layer, then by tile index.
using DealtSpecialTiles = OrderedMap<int, OrderedMap<int, Ref<ISpecialBingoTile>>>;

/// Pays its rewards and does nothing else. Base of the kinds that act.
class SpecialBingoTile : public ISpecialBingoTile {
 public:
  SpecialBingoTile(Ref<ISpecialTileData> data, int group);

  std::string TilePrefabName() const override { return _specialTileData->TilePrefabName(); }
  std::string ActivatedPrefabName() const override { return _specialTileData->AddPrefabName(); }
  std::string CollectedPrefabName() const override { return _specialTileData->ClaimPrefabName(); }
  bool HidesTileNumber() const override { return _specialTileData->HidesNumber(); }
  const Rewards::RewardList& Rewards() const override { return _rewards; }

  Ref<ISpecialTileCardContext> CardContext() const override;
  void SetCardContext(const Ref<ISpecialTileCardContext>& cardContext) override {
    _cardContext = cardContext;
  }
  Ref<ITileCoordinateModel> CoordinateModel() const override { return _coordinateModel.Lock(); }
  void SetCoordinateModel(const Ref<ITileCoordinateModel>& coordinateModel) override {
    _coordinateModel = coordinateModel;
  }
  int SpecialTileId() const override { return _specialTileData->SpecialTileId(); }
  int Group() const override { return _group; }
  void HandleSpecialTileActivated(IBingoTile&) override {}
  void HandleSpecialTileCollected(IBingoTile&) override {}

 protected:
  const ISpecialTileData& Data() const { return *_specialTileData; }

 private:
  Ref<ISpecialTileData> _specialTileData;
  // What the members `Group`, `Rewards`, `CardContext` and `CoordinateModel` give out, under
  // their names with an underscore, since a member function takes each name.
  int _group;
  Rewards::RewardList _rewards;
  // Held weakly: the card model is both and holds its special tiles, and a strong hold back would
  // keep the card and its tiles alive for ever. A card that has gone reads as the null context.
  Weak<ISpecialTileCardContext> _cardContext;
  Weak<ITileCoordinateModel> _coordinateModel;
};

/// Adds a chest to those opened after the round.
class SpecialBingoTileChest final : public SpecialBingoTile {
 public:
  using SpecialBingoTile::SpecialBingoTile;
  void HandleSpecialTileCollected(IBingoTile& tile) override;
};

/// Scatters free daubs around its tile.
class SpecialBingoTileBomb final : public SpecialBingoTile {
 public:
  using SpecialBingoTile::SpecialBingoTile;
  void HandleSpecialTileCollected(IBingoTile& tile) override;
};

/// Daubs its tile as it lands.
class SpecialBingoTileFreeDaub final : public SpecialBingoTile {
 public:
  using SpecialBingoTile::SpecialBingoTile;
  void HandleSpecialTileActivated(IBingoTile& tile) override { tile.ForceDaub(); }
};

/// Wins the card, pattern or not.
class SpecialBingoTileInstantBingo final : public SpecialBingoTile {
 public:
  using SpecialBingoTile::SpecialBingoTile;
  void HandleSpecialTileCollected(IBingoTile&) override { CardContext()->InstantBingo(); }
};

}  // namespace Tarnix::Game::Bingo
