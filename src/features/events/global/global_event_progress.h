#pragma once

#include <cstdint>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"

namespace Tarnix {
class GlobalEventProgressMessage;
class GlobalEventProgressListMessage;
}  // namespace Tarnix

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

/// The player's progress in one global event, over the very record in the model's data: what is
/// written through it stays until the server's next copy.
class GlobalEventProgress final : public Object {
 public:
  explicit GlobalEventProgress(Ref<GlobalEventProgressMessage> eventProgressMessage);

  int PromotionEventId() const;
  /// Above 0 once the player is placed.
  int BracketId() const;
  int TeamId() const;
  int Rank() const;
  int64_t Points() const;
  void SetPoints(int64_t points);
  /// The highest threshold already paid.
  int64_t RewardedPoints() const;
  void SetRewardedPoints(int64_t points);
  void AddPoints(int amount);
  /// The community's points with the player's own.
  int64_t CommunityPoints() const;
  const Ref<GlobalEventProgressMessage>& EventProgressMessage() const {
    return _eventProgressMessage;
  }

 private:
  Ref<GlobalEventProgressMessage> _eventProgressMessage;
};

/// Model "GlobalEventProgress": the player's progress by event id.
class GlobalEventProgressDictionary final
    : public Core::SharedModel<GlobalEventProgressListMessage, GlobalEventProgressDictionary> {
 public:
  static constexpr char kGameContextKey[] = "GlobalEventProgress";

  /// Empty when there is none.
  Ref<GlobalEventProgress> GetProgressByEventId(int eventId) const;

 protected:
  void HandleDataUpdated(const Ref<GlobalEventProgressListMessage>& data) override;

 private:
  OrderedMap<int, Ref<GlobalEventProgress>> _progressDictionary;
};

inline namespace GlobalEventProgressMessageExtensions {
/// A copy of all its fields.
Ref<GlobalEventProgressMessage> Clone(const GlobalEventProgressMessage& message);
}  // namespace GlobalEventProgressMessageExtensions

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
