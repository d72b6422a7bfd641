#pragma once

#include "debug/client_state_reports.h"

namespace Tarnix::Core {

/// Adds the puzzle game's inventory to a tester's timed flush; empty until a puzzle game feeds the
/// puzzle's user model a record.
class SendClientPuzzleInventoryState final : public ClientStateReport {
  Ref<IChangeEvent> MakeReport() const override;
};

}  // namespace Tarnix::Core
