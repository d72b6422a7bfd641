#include "base/geometry.h"
#include "base/ordered_map.h"
#include "protocol/messages/dormant/board/record_interfaces.h"

namespace Tarnix {

class BoardMessage {
 public:
  int32_t ServerX() const { return x; }
  int32_t ServerZ() const { return z; }
  int32_t ServerWidth() const { return width; }
  int32_t ServerHeight() const { return height; }

  /// An index of `cells` that the board keeps and rebuilds when empty. Never on the wire.
  OrderedMap<uint64_t, Ref<ICellMessage>> _cellIdToCellDict;
};

class CellMessage : public ICellMessage {
 public:
  CellMessage& BaseCell() override { return *this; }

  int32_t ServerX() const { return x; }
  int32_t ServerZ() const { return z; }
};

class WallMessage {
 public:
  int32_t ServerX() const { return x; }
  int32_t ServerZ() const { return z; }

  /// In the scene, whose x axis is the server's z.
  Vector3 Position() const;
  float ClientX() const { return Position().x; }
  float ClientZ() const { return Position().z; }
  /// An exact half goes to the even neighbour.
  int32_t RoundedClientX() const;
  int32_t RoundedClientZ() const;
};

/// The one expansion record of the wire answers for itself as an expansion: a list model reads its
/// values as `IExpansionMessage`, and no other record is one, so without this it would read none.
class ExpansionMessage : public IExpansionMessage {
 public:
  ExpansionMessage& BaseExpansion() override { return *this; }
};

class UserExpansionMessage {
 public:
  enum class UserExpansionState : int32_t { Complete = 0, NeedClick = 100 };

  UserExpansionState ExpansionState() const { return static_cast<UserExpansionState>(state); }
};

}  // namespace Tarnix
