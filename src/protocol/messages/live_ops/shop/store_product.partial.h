/*
 * Counts a product as discounted only when `discount` is above zero.
 */
namespace Tarnix {

class StoreProductMessage {
 public:
  bool IsDiscounted() const { return discount > 0; }
};

}  // namespace Tarnix
