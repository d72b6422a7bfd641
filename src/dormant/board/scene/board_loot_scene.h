#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "client/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Core {
class ChangeEventController;
class IChangeEventController;
}  // namespace Tarnix::Core

namespace Tarnix::Loot {
class LootDropList;
class LootManager;
}  // namespace Tarnix::Loot

namespace Tarnix::Rewards {
class IInteractiveRewardPositionFinder;
}
namespace Tarnix::LimitedTimeSpaces {
class LimitedTimeSpaceManager;
}

// The loot scene (glimmerhall --scene board_loot): the garden board, with loot tables from fixture
// data bound to moving its houses. Carrying a house to a new place draws its drops, queues the move
// as a loot event carrying the drops' ids, and shows each drop as a pickup over the house. Nothing
// is sent: the scene keeps its own queue of change events for as long as it is open. As a host of
// the board, it also starts the limited-time spaces: a fair that the tables give the garden for a
// few seconds from the start, whose background stands over the board until the manager announces
// its end, when the scene lets the manager, and with it the background, go.
namespace Tarnix::CellBoard {

class BoardLootScene final : public Behaviour {
 public:
  /// A drop of a pool: `quantity` of an item, drawn with that weight, and forced after
  /// `maxRolls` - 1 draws in a row without it when `maxRolls` is 1 or more.
  struct DropData {
    static void Describe(Fields<DropData>& fields);
    int id = 0;
    int weight = 1;
    int maxRolls = 0;
    int item = 0;
    int quantity = 1;
    /// What the status line calls one.
    std::string name;
  };

  struct PoolData {
    static void Describe(Fields<PoolData>& fields);
    std::string key;
    std::vector<int> drops;
  };

  struct EntryData {
    static void Describe(Fields<EntryData>& fields);
    std::string key;
    std::vector<std::string> pools;
  };

  /// Moving a cell of that item rolls the entries.
  struct RuleData {
    static void Describe(Fields<RuleData>& fields);
    int id = 0;
    int item = 0;
    std::vector<std::string> entries;
  };

  static void Describe(Fields<BoardLootScene>& fields);

  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  /// The scene's own queue: what would go to the server.
  const Ref<Core::ChangeEventController>& ChangeEvents() const { return _changeEvents; }
  const Ref<Loot::LootManager>& Manager() const { return _manager; }

 private:
  void DeliverTables();
  /// Tells how long the fair has left, or that it has ended.
  void ReportSpace();
  void HandleSpaceExpired(int spaceId);
  /// Tells of the loot event last queued, once.
  void ReportQueuedLoot();
  std::string DropName(int dropId, int count) const;

  Ref<UI::FontController> _statusLabel;
  std::vector<DropData> _drops;
  std::vector<PoolData> _pools;
  std::vector<EntryData> _entries;
  std::vector<RuleData> _rules;
  /// How high over the ground a pickup shows.
  float _pickupHeight = 1.6f;

  Ref<Core::IChangeEventController> _previousChangeEvents;
  Ref<Core::ChangeEventController> _changeEvents;
  Ref<Core::GameContextController> _context;
  Ref<Loot::LootManager> _manager;
  Ref<Loot::LootDropList> _dropList;
  Ref<Rewards::IInteractiveRewardPositionFinder> _previousFinder;
  size_t _reported = 0;

  Ref<UI::FontController> _spaceLabel;
  /// The fair's background template, and where it stands, in the server's board units.
  std::string _spaceBackground;
  Vector3 _spaceServerPosition{0};
  /// How long the fair lasts from the scene's start.
  int _spaceSeconds = 8;
  Ref<LimitedTimeSpaces::LimitedTimeSpaceManager> _spaces;
  Subscription _spaceExpired;
  /// The id of the space that was announced as ended, or -1.
  int _endedSpace = -1;
};

}  // namespace Tarnix::CellBoard
