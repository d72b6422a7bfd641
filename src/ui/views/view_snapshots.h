#pragma once

#include "base/delegate.h"

namespace Tarnix::UI {

class SnapshottedViewOwner;
class ViewManager;

/// What the views ask of the picture that freezes the scene behind a dialog. The snapshot
/// (ui/snapshot/), which stands above the views, serves it from a constant at namespace scope in
/// its own file; the last one served wins. Until one is served, no view is frozen.
struct ViewSnapshots {
  /// The one served.
  static const ViewSnapshots& Served();
  struct Serve {
    explicit Serve(ViewSnapshots snapshots);
  };

  /// Whether the interface under the top dialog is frozen too.
  Delegate<bool()> freezesInterface;
  /// Gives a view that is frozen with the interface a canvas of its own.
  Delegate<void(SnapshottedViewOwner& owner)> prepareView;
  /// Takes the manager's picture down unless a visible view stands on it.
  Delegate<void(const Ref<ViewManager>& viewManager)> removeUnneeded;
};

}  // namespace Tarnix::UI
