#pragma once

#include "base/object.h"

namespace Tarnix::Actions {

/// Something that a tutorial, a quest or a notice does on the player's behalf.
class IGameAction : public virtual Object {
 public:
  virtual void Execute() = 0;
  virtual void Stop() {}
  virtual void Undo() {}
};

}  // namespace Tarnix::Actions
