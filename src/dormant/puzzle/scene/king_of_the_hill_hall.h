#pragma once

#include <cstdint>
#include <vector>

#include "base/subscription.h"
#include "dormant/puzzle/events/king_of_the_hill/king_of_the_hill.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::LimitedTimeEvents::KingOfTheHill {

/// King of the Hill hosted against the server, after a login (`--scene king_of_the_hill`): the
/// hall binds the event's three models to the game context, lists the event beside the game's
/// own, and is the host that the manager asks. Find a bracket matches the player; Climb the hill
/// stands for finishing the event's last level, which crowns them; while they reign the manager
/// polls, and once a rival has taken the crown Collect pays for the reign, once. The leaderboard
/// of the bracket is loaded at the start and after each change, and shown with its ranks. What the
/// rewards pay goes into the hall's own purse of coins (item 1) and lives (item 3).
class KingOfTheHillHall final : public Behaviour, public IKingOfTheHillLoadLeaderboardDelegate {
 public:
  static void Describe(Fields<KingOfTheHillHall>& fields);

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  void FindABracket();
  void ClimbTheHill();
  void Collect();
  void RefreshTheLeaderboard();

  void LoadedLeaderboard(bool success, bool newLeaderboardAvailable) override;

  /// What the rewards have paid so far, by item.
  int64_t Paid(int itemId) const;
  void Pay(int itemId, int64_t quantity);

 private:
  void Show();
  std::string Standing();

  int _eventId = 0;
  Ref<TextBlock> _standing;
  Ref<TextBlock> _purse;
  Ref<TextBlock> _board;
  Ref<Selectable> _findButton;
  Ref<Selectable> _climbButton;
  Ref<SceneObject> _collectButton;

  Ref<IKingOfTheHillEventDelegate> _host;
  Ref<ILimitedTimeEventList> _gamesEvents;
  std::vector<std::pair<int, int64_t>> _paid;
  Subscriptions _subscriptions;
  float _sinceShown = 0;
};

}  // namespace Tarnix::LimitedTimeEvents::KingOfTheHill
