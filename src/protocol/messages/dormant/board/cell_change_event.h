#pragma once

#include "protocol/change_event.h"

namespace Tarnix {

class CellChangeEventMessage;

namespace CellBoard {

/// A change event about one cell of the board.
class ICellChangeEvent : public virtual IChangeEvent {
 public:
  /// The event's `CellChangeEventMessage`, with `Get` for the reason that `IChangeEvent` gives for
  /// its own: a member named as the header's type would hide that type in every event.
  virtual Ref<CellChangeEventMessage> GetCellChangeEventMessage() const = 0;
};

}  // namespace CellBoard

// The cell events are wire messages, which live in the messages' own namespace.
using CellBoard::ICellChangeEvent;

}  // namespace Tarnix
