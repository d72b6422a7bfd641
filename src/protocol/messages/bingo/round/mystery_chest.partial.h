/*
 * Declares deep copying for the mystery chest payout record.
 */
namespace Tarnix {

class MysteryChestPayoutRewardMessage {
 public:
  Ref<MysteryChestPayoutRewardMessage> Clone() const;
};

}  // namespace Tarnix
