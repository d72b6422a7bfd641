/*
 * Clones a power-up quantity by passing both values to the constructor.
 */
namespace Tarnix {

class PowerUpQuantityMessage {
 public:
  Ref<PowerUpQuantityMessage> Clone() const {
    return New<PowerUpQuantityMessage>(powerUpId, quantity);
  }
};

}  // namespace Tarnix
