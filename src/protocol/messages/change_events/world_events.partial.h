/*
 * Declares the world event resource purchase; its first five arguments share one integer type, so
 * their order matters.
 */
namespace Tarnix {

class BuyWorldEventResourceChangeEventMessage {
 public:
  BuyWorldEventResourceChangeEventMessage(int32_t worldEventId, int32_t itemId, int32_t quantity,
                                          int32_t threshold, int32_t favorCost,
                                          bool isBuyThreshold);
};

}  // namespace Tarnix
