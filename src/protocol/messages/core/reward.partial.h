/*
 * Declares the copying methods of the reward records, each returning a new record of its own type.
 */
namespace Tarnix {

class RewardMessage {
 public:
  Ref<RewardMessage> Clone() const;
};

class RewardQuantityMessage {
 public:
  Ref<RewardQuantityMessage> Clone() const;
};

class RewardGroupMessage {
 public:
  Ref<RewardGroupMessage> Clone() const;
};

}  // namespace Tarnix
