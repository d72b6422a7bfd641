#pragma once

#include <vector>

#include "core/lifecycle/disposable.h"
#include "game/bingo/power_ups/bingo_power_up.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::Bingo {
class IBingoCardController;
class ISpecialBingoTile;
}  // namespace Tarnix::Game::Bingo

// What a power-up does to a running round, at the level at which it was fired.
namespace Tarnix::Game::PowerUps {

class IBingoPowerUpBehaviour : public UI::IConfigurable<Ref<IPowerUpBehaviour>>,
                               public Core::IDisposable {
 public:
  virtual int Amount() const = 0;
  virtual void Apply(const BingoPowerUpBehaviourContext& context, int powerUpLevel) = 0;
};

class BingoPowerUpBehaviour : public IBingoPowerUpBehaviour {
 public:
  int Amount() const override { return _powerUpBehaviour->Amount(); }
  void Configure(const Ref<IPowerUpBehaviour>& behaviour) override;
  void Dispose() override { HandleOnDispose(); }

  int SpecialTileId() const { return _powerUpBehaviour->SpecialTileId(); }
  /// Cards that haven't won, those on the shown page first and in random order within each part.
  std::vector<int> GetAffectedCardIndices(const Bingo::ICardCollectionData& cardCollection) const;
  int GetNumberOfAffectedCards(const Bingo::ICardCollectionData& cardCollection) const;

 protected:
  /// What a kind of behaviour lets go of when it is disposed.
  virtual void HandleOnDispose() {}

 private:
  Ref<IPowerUpBehaviour> _powerUpBehaviour = NullPowerUpBehaviour::Instance();
};

/// Reveals the next balls before they are called.
class BingoPowerUpBehaviourCrystalBall final : public BingoPowerUpBehaviour {
 public:
  void Apply(const BingoPowerUpBehaviourContext& context, int powerUpLevel) override;
};

/// Plants one special tile on random open tiles of some cards.
class BingoPowerUpBehaviourSpecialTile : public BingoPowerUpBehaviour {
 public:
  void Apply(const BingoPowerUpBehaviourContext& context, int powerUpLevel) override;

 protected:
  virtual bool CanAddSpecialTile(const Bingo::IBingoCardController& cardController,
                                 int tileNumber) const;
  /// Used only once the other candidates have run out.
  virtual bool IsLastResortTile(const Bingo::IBingoCardController& cardController,
                                int tileNumber) const {
    return false;
  }
  /// One new special tile for each card reached, on as many of its open tiles as the record says.
  void AddSpecialTile(const BingoPowerUpBehaviourContext& context) const;

 private:
  void AddSpecialTileToCard(const Ref<Bingo::ISpecialBingoTile>& specialBingoTile,
                            const Bingo::ICardCollectionData& cardCollection, int cardIndex) const;
  int DaubTiles(int amountToDaub, std::vector<int>& candidateTiles,
                Bingo::IBingoCardController& cardController,
                const Ref<Bingo::ISpecialBingoTile>& specialBingoTile) const;
};

/// Free daubs go on plain tiles before those that carry a bomb or an instant bingo.
class BingoPowerUpBehaviourFreeDaub final : public BingoPowerUpBehaviourSpecialTile {
 protected:
  bool CanAddSpecialTile(const Bingo::IBingoCardController& cardController,
                         int tileNumber) const override;
  bool IsLastResortTile(const Bingo::IBingoCardController& cardController,
                        int tileNumber) const override;

 private:
  /// A free daub on these would set off a bomb or a win that the player may still want to earn.
  static const int _lastResortSpecialTileTypes[4];
};

class NullBingoPowerUpBehaviour final : public IBingoPowerUpBehaviour {
 public:
  static Ref<IBingoPowerUpBehaviour> Instance();

  int Amount() const override { return 0; }
  void Apply(const BingoPowerUpBehaviourContext&, int) override {}
  void Configure(const Ref<IPowerUpBehaviour>&) override {}
  void Dispose() override {}
};

namespace BingoPowerUpBehaviourFactory {
/// By the record's name; an unknown name makes a behaviour that does nothing.
Ref<IBingoPowerUpBehaviour> MakeBingoPowerUpBehaviour(const Ref<IPowerUpBehaviour>& behaviour);
}  // namespace BingoPowerUpBehaviourFactory

}  // namespace Tarnix::Game::PowerUps
