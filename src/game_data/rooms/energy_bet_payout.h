#pragma once

#include <string>

#include "base/object.h"

namespace Tarnix {
class EnergyBetPayoutMessage;
}  // namespace Tarnix

namespace Tarnix::Game::Bingo {

/// One tier of an energy-bet room's pay table.
class IEnergyBetPayout : public virtual Object {
 public:
  virtual std::string Name() const = 0;
  virtual float BetPayoutMultiplier() const = 0;
  /// Whether that bet for each card is too small to open the tier.
  virtual bool IsLocked(int energyBetAmount) const = 0;
  /// The key of one of the tier's texts; empty when it has none of that type.
  virtual std::string GetAppStringKey(const std::string& keyType) const = 0;
};

class EnergyBetPayout final : public IEnergyBetPayout {
 public:
  /// A tier that the reply names without its payout pays as an empty one.
  explicit EnergyBetPayout(Ref<EnergyBetPayoutMessage> message);

  std::string Name() const override;
  float BetPayoutMultiplier() const override;
  bool IsLocked(int energyBetAmount) const override;
  std::string GetAppStringKey(const std::string& keyType) const override;

 private:
  Ref<EnergyBetPayoutMessage> _message;  // never empty
};

class NullEnergyBetPayout final : public IEnergyBetPayout {
 public:
  static Ref<NullEnergyBetPayout> Instance();

  std::string Name() const override { return {}; }
  float BetPayoutMultiplier() const override { return 0; }
  bool IsLocked(int) const override { return false; }
  std::string GetAppStringKey(const std::string&) const override { return {}; }
};

}  // namespace Tarnix::Game::Bingo
