#pragma once

#include "base/object.h"

namespace Tarnix::Game::Bingo {

/// A panel of the room's HUD. The HUD shows and hides it with its phases, and never knows its
/// class.
class IHUDSubviewPresenter : public virtual Object {
 public:
  virtual void Present() = 0;
  /// Harmless when it isn't shown.
  virtual void Dismiss() = 0;
};

}  // namespace Tarnix::Game::Bingo
