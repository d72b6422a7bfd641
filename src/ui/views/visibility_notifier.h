#pragma once

#include "base/multicast.h"
#include "base/object.h"

namespace Tarnix::UI {

/// A button that shows itself only when it has something to offer, and says when that changes,
/// so that whatever holds it can make room.
class IVisibilityNotifier : public virtual Object {
 public:
  virtual Multicast<void(bool)>& VisibilityUpdated() = 0;
  virtual bool IsVisible() const = 0;
};

}  // namespace Tarnix::UI
