/*
 * Declares the clone operation of the event payout rewards record.
 */
namespace Tarnix {

class BingoEventPayoutRewardsMessage {
 public:
  Ref<BingoEventPayoutRewardsMessage> Clone() const;
};

}  // namespace Tarnix
