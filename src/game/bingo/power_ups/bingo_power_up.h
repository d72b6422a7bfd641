#pragma once

#include <string>

#include "core/lifecycle/disposable.h"
#include "game_data/power_ups/power_up.h"

namespace Tarnix::Game::Bingo {
class IBallCaller;
class ICardCollectionData;
}  // namespace Tarnix::Game::Bingo

namespace Tarnix::Game::PowerUps {

class IBingoPowerUpBehaviour;

/// The parts of a round that a power-up acts on.
struct BingoPowerUpBehaviourContext {
  Ref<Bingo::IBallCaller> BallCaller;
  Ref<Bingo::ICardCollectionData> CardCollection;
};

/// A power-up that can be fired in a round.
class IBingoPowerUp : public virtual Object {
 public:
  virtual int PowerUpId() const = 0;
  virtual std::string Thumbnail() const = 0;
  virtual void Apply(const BingoPowerUpBehaviourContext& context, int powerUpLevel) = 0;
};

/// Does what the catalogue says for the level.
class BingoPowerUp : public IBingoPowerUp, public Core::IDisposable {
 public:
  explicit BingoPowerUp(Ref<IPowerUp> powerUpData);

  int PowerUpId() const override { return _powerUpData->PowerUpId(); }
  std::string Thumbnail() const override { return _powerUpData->Thumbnail(); }
  /// Makes a new behaviour for the level each time.
  void Apply(const BingoPowerUpBehaviourContext& context, int powerUpLevel) override;
  void Dispose() override;

 private:
  Ref<IPowerUp> _powerUpData;
  Ref<IBingoPowerUpBehaviour> _behaviour;
};

class NullBingoPowerUp final : public BingoPowerUp {
 public:
  static Ref<IBingoPowerUp> Instance();

  NullBingoPowerUp() : BingoPowerUp(NullPowerUp::Instance()) {}
};

namespace IBingoPowerUpExtensions {
inline bool IsValid(const Ref<IBingoPowerUp>& bingoPowerUp) {
  return bingoPowerUp && !Is<NullBingoPowerUp>(bingoPowerUp);
}
}  // namespace IBingoPowerUpExtensions

}  // namespace Tarnix::Game::PowerUps
