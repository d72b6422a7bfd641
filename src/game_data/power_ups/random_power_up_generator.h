#pragma once

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/forward.h"
#include "core/random/power_up_draws.h"
#include "core/random/seeded_hash.h"
#include "game_data/power_ups/power_up.h"

namespace Tarnix::Game::PowerUps {

/// Count by power-up id, in the order in which each was first drawn.
using PowerUpCounts = OrderedMap<int, int>;

/// The most random power-ups that one reward or package draws, whatever number the server names;
/// the server stops at the same number.
inline constexpr int kMostRandomPowerUps = Core::PowerUpDraws::kMostDraws;

class IPowerUpGenerator : public virtual Object {
 public:
  virtual PowerUpCounts GeneratePowerUps(const std::string& hashBase, int rewardAmount) = 0;
  /// Also adds them to the stock, one by one.
  virtual PowerUpCounts GenerateAndStorePowerUps(const std::string& hashBase, int rewardAmount) = 0;
  virtual bool CanGeneratePowerUp() const = 0;
};

/// Draws power-ups by weight. The draw depends only on the hash text, the seed and the catalogue,
/// so the server repeats it instead of being told.
class RandomPowerUpGenerator final : public IPowerUpGenerator {
 public:
  static Ref<IPowerUpHandler> DefaultPowerUpHandler();
  static void SetDefaultPowerUpHandler(Ref<IPowerUpHandler> handler);

  /// A seed of 0 stands for the player's id, and no handler for the default one.
  explicit RandomPowerUpGenerator(int randomSeed, Ref<IPowerUpHandler> powerUpHandler = nullptr);

  int RandomSeed();

  PowerUpCounts GeneratePowerUps(const std::string& hashBase, int rewardAmount) override;
  PowerUpCounts GenerateAndStorePowerUps(const std::string& hashBase, int rewardAmount) override;
  /// Whether a draw would draw anything: the whole list's weight, which the roll is taken modulo,
  /// and not only its first positive part, is above 0 and within an int. A list whose first
  /// weights are positive but whose sum is none, or lies past an int, draws nothing, so a package
  /// that asks before it charges is refused rather than sold for an empty draw.
  bool CanGeneratePowerUp() const override { return TotalWeight() > 0; }

 private:
  int TotalWeight() const;
  int PickPowerUpId(const std::vector<Ref<IPowerUp>>& powerUps, int roll) const;

  int _randomSeed;
  Ref<IPowerUpHandler> _powerUpHandler;

  /// For a generator built without a handler.
  static inline Static<Ref<IPowerUpHandler>> _defaultPowerUpHandler;
};

/// Makes every power-up of another handler equally likely.
class WeightlessPowerUpHandler final : public IPowerUpHandler {
 public:
  static constexpr int kBasePowerUpWeight = 1;

  explicit WeightlessPowerUpHandler(Ref<IPowerUpHandler> wrappedHandler)
      : _wrappedHandler(std::move(wrappedHandler)) {}

  std::vector<Ref<IPowerUp>> GetPowerUpList() const override {
    return _wrappedHandler->GetPowerUpList();
  }
  bool ConsumePowerUp(int powerUpId) override { return _wrappedHandler->ConsumePowerUp(powerUpId); }
  bool CollectPowerUp(int powerUpId, int count) override {
    return _wrappedHandler->CollectPowerUp(powerUpId, count);
  }
  int GetWeightForPowerUp(const IPowerUp&) const override { return kBasePowerUpWeight; }

 private:
  Ref<IPowerUpHandler> _wrappedHandler;
};

/// Names a draw by the player and the number of random power-ups that they have had so far.
class PowerUpHashProvider final : public Core::IHashProvider {
 public:
  std::string BaseHash() const override;
  int RandomSeed() const override;
};

/// Names a package's draw by the purchase that the change event will report: how many packages the
/// player has bought so far, as the server counts them, and the package's item id (the seed). Only
/// a purchase moves the count on, so neither the clock nor other events change the draw.
class ChangeEventPowerUpHashProvider final : public Core::IHashProvider {
 public:
  explicit ChangeEventPowerUpHashProvider(int randomSeed) : _randomSeed(randomSeed) {}

  std::string BaseHash() const override;
  int RandomSeed() const override { return _randomSeed; }
  void SetRandomSeed(int randomSeed) { _randomSeed = randomSeed; }

 private:
  int _randomSeed;
};

}  // namespace Tarnix::Game::PowerUps
