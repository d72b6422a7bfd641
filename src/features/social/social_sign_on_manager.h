#pragma once

#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::Core {

// TODO(social): the manager itself. Until then the player has no outside account.
class SocialSignOnManager final : public ManagedSingleton<SocialSignOnManager> {
 public:
  void Initialize() {}
};

}  // namespace Tarnix::Core
