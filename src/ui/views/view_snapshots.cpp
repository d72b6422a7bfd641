/*
 * Holds the served callbacks in a function-local static, built at first use, so constants in other
 * files can serve early.
 */
#include "ui/views/view_snapshots.h"

namespace Tarnix::UI {
namespace {

ViewSnapshots& Current() {
  static ViewSnapshots snapshots;
  return snapshots;
}

}  // namespace

const ViewSnapshots& ViewSnapshots::Served() {
  return Current();
}

ViewSnapshots::Serve::Serve(ViewSnapshots snapshots) {
  Current() = std::move(snapshots);
}

}  // namespace Tarnix::UI
