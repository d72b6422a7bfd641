#pragma once

#include "client/context/game_context_model.h"

namespace Tarnix::Core {

/// The version of the server's system data: rooms, prices and all else that players share.
class SystemDataVersion final : public SharedModel<std::string, SystemDataVersion> {
 public:
  std::string SDV() const { return Data().value_or(""); }
};

/// The latest patch that the server applied to that version.
class SystemDataPatchId final : public SharedModel<std::string, SystemDataPatchId> {
 public:
  std::string PatchId() const { return Data().value_or(""); }
};

}  // namespace Tarnix::Core
