/*
 * A small value that pairs a power-up's id with an amount and converts to and from its protocol
 * message.
 */
#pragma once

#include <vector>

#include "base/object.h"

namespace Tarnix {
class PowerUpQuantityMessage;
}  // namespace Tarnix
namespace Tarnix::Rewards {
class IRewardDescriptor;
}

namespace Tarnix::Game::PowerUps {

/// So many of one power-up.
class PowerUpQuantity {
 public:
  using Messages = std::vector<Ref<PowerUpQuantityMessage>>;

  // Both numbers are kept as given, with no range check, so a zero or negative quantity stays as
  // it is.
  PowerUpQuantity(int powerUpId, int quantity) : _powerUpId(powerUpId), _quantity(quantity) {}
  explicit PowerUpQuantity(const PowerUpQuantityMessage& message);

  static Messages MakeMessagesWithPowerUpQuantities(const std::vector<PowerUpQuantity>& quantities);
  /// The power-ups among granted rewards, in the order granted.
  static Messages GetRewardedPowerUpMessages(
      const std::vector<Ref<Rewards::IRewardDescriptor>>& grantedRewards);

  int PowerUpId() const { return _powerUpId; }
  int Quantity() const { return _quantity; }
  Ref<PowerUpQuantityMessage> MakeItemQuantityMessage() const;

  // Two values are equal only when both the id and the quantity match.
  bool operator==(const PowerUpQuantity&) const = default;

 private:
  int _powerUpId;
  int _quantity;
};

}  // namespace Tarnix::Game::PowerUps
