namespace Tarnix {

class ItemGrantsAtThresholdMessage {
 public:
  /// -1, 0 or 1, by `thresholdValue` alone.
  int CompareTo(const ItemGrantsAtThresholdMessage& other) const {
    if (thresholdValue == other.thresholdValue) return 0;
    return thresholdValue < other.thresholdValue ? -1 : 1;
  }
};

}  // namespace Tarnix
