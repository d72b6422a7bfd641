#pragma once

#include "base/multicast.h"
#include "base/static.h"

namespace Tarnix::UI {

// TODO(mesh-merging): the manager itself. Until then no mesh is ever combined.
class MeshCombinerManager {
 public:
  /// Raised when a combined mesh has been rebuilt.
  static Multicast<void()>& MeshUpdated() { return *_meshUpdated; }

 private:
  static inline Static<Multicast<void()>> _meshUpdated;
};

}  // namespace Tarnix::UI
