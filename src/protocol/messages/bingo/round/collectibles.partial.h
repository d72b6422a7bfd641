/*
 * Declares deep copying for the level reward and collection reward records.
 */
namespace Tarnix {

class CollectionLevelRewardMessage {
 public:
  Ref<CollectionLevelRewardMessage> Clone() const;
};

class CollectionRewardMessage {
 public:
  Ref<CollectionRewardMessage> Clone() const;
};

}  // namespace Tarnix
