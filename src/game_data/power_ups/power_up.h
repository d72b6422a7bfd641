#pragma once

#include <optional>
#include <string>

#include "base/object.h"
#include "core/collections/schedule.h"

namespace Tarnix {
class PowerUpBehaviourMessage;
class PowerUpMessage;
}  // namespace Tarnix

namespace Tarnix::Game::PowerUps {

/// What a power-up does at one charge level of the round's meter.
class IPowerUpBehaviour : public virtual Object {
 public:
  /// Balls to reveal, or tiles to plant on each affected card.
  virtual int Amount() const = 0;
  virtual int CardCount() const = 0;
  /// The share of the cards to affect, when there is no card count.
  virtual float CardMultiplier() const = 0;
  virtual std::string BehaviourName() const = 0;
  virtual int SpecialTileId() const = 0;
};

class PowerUpBehaviour final : public IPowerUpBehaviour {
 public:
  explicit PowerUpBehaviour(Ref<PowerUpBehaviourMessage> message) : _message(std::move(message)) {}

  int Amount() const override;
  int CardCount() const override;
  float CardMultiplier() const override;
  std::string BehaviourName() const override;
  int SpecialTileId() const override;

 private:
  Ref<PowerUpBehaviourMessage> _message;
};

class NullPowerUpBehaviour final : public IPowerUpBehaviour {
 public:
  static Ref<NullPowerUpBehaviour> Instance();

  int Amount() const override { return 0; }
  int CardCount() const override { return 0; }
  float CardMultiplier() const override { return 0; }
  std::string BehaviourName() const override { return {}; }
  int SpecialTileId() const override { return 0; }
};

/// An entry of the catalogue. Players know power-ups as boosts.
class IPowerUp : public virtual Object {
 public:
  /// The inventory item whose count is the player's stock.
  virtual int ItemId() const = 0;
  virtual int PowerUpId() const = 0;
  virtual std::string Name() const = 0;
  virtual std::string Description() const = 0;
  virtual std::string Thumbnail() const = 0;
  virtual std::string StoreThumbnail() const = 0;
  /// Its chance in the draw of a package.
  virtual int PurchaseWeight() const = 0;
  /// The behaviour of the highest level not above that one, or the null behaviour.
  virtual Ref<IPowerUpBehaviour> GetBehaviourAtChargeLevel(int chargeLevel) const = 0;
};

class PowerUp final : public IPowerUp {
 public:
  explicit PowerUp(Ref<PowerUpMessage> message);

  int ItemId() const override;
  int PowerUpId() const override;
  std::string Name() const override;
  std::string Description() const override;
  std::string Thumbnail() const override;
  std::string StoreThumbnail() const override;
  int PurchaseWeight() const override;
  Ref<IPowerUpBehaviour> GetBehaviourAtChargeLevel(int chargeLevel) const override;

 private:
  Ref<PowerUpMessage> _message;
  /// Made from the message when first asked.
  mutable std::optional<Core::Schedule<int, Ref<IPowerUpBehaviour>>> _behaviours;
};

class NullPowerUp final : public IPowerUp {
 public:
  static Ref<NullPowerUp> Instance();

  int ItemId() const override { return 0; }
  int PowerUpId() const override { return 0; }
  std::string Name() const override { return "Invalid PowerUp"; }
  std::string Description() const override;
  std::string Thumbnail() const override { return {}; }
  std::string StoreThumbnail() const override { return {}; }
  int PurchaseWeight() const override { return 0; }
  Ref<IPowerUpBehaviour> GetBehaviourAtChargeLevel(int) const override {
    return NullPowerUpBehaviour::Instance();
  }
};

namespace IPowerUpExtensions {
inline bool IsValid(const Ref<IPowerUp>& powerUp) {
  return powerUp && !Is<NullPowerUp>(powerUp);
}
}  // namespace IPowerUpExtensions

/// Orders power-ups by ascending id.
struct PowerUpIdComparer {
  /// The one that every sort by id shares.
  static const PowerUpIdComparer Comparer;

  bool operator()(const Ref<IPowerUp>& a, const Ref<IPowerUp>& b) const {
    return a->PowerUpId() < b->PowerUpId();
  }
};
inline constexpr PowerUpIdComparer PowerUpIdComparer::Comparer{};

/// How many of a power-up the player had when the stock was last read.
class PowerUpAmount final : public Object {
 public:
  explicit PowerUpAmount(Ref<IPowerUp> powerUp, int amount = 0)
      : powerUp(std::move(powerUp)), amount(amount) {}

  Ref<IPowerUp> powerUp;
  int amount;
};

/// Where power-ups come from and go to.
class IPowerUpHandler : public virtual Object {
 public:
  virtual std::vector<Ref<IPowerUp>> GetPowerUpList() const = 0;
  /// Returns whether it may be fired.
  virtual bool ConsumePowerUp(int powerUpId) = 0;
  virtual bool CollectPowerUp(int powerUpId, int count) = 0;
  virtual int GetWeightForPowerUp(const IPowerUp& powerUp) const = 0;
};

class IUserPowerUpListProvider : public virtual Object {
 public:
  virtual std::vector<Ref<PowerUpAmount>> GetUserPowerUpList() = 0;
};

}  // namespace Tarnix::Game::PowerUps
