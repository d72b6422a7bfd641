#pragma once

#include "protocol/change_event.h"

namespace Tarnix {

class CellChangeEventMessage;

/// A change event about one cell of the board.
class ICellChangeEvent : public virtual IChangeEvent {
 public:
  virtual Ref<CellChangeEventMessage> GetCellChangeEventMessage() const = 0;
};

}  // namespace Tarnix
