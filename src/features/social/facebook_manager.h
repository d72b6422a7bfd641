#pragma once

#include <string>

#include "core/lifecycle/managed_singleton.h"

// TODO(social): the two sign-in facades themselves.
namespace Tarnix::Social {

class FacebookManager final : public Core::ManagedSingleton<FacebookManager> {
 public:
  bool disableLoginSuccessDialog = false;
  bool disableLoginFailureDialog = false;
  /// The player's own id on the network; empty while the player isn't known to it.
  std::string GetMyUserId() const { return {}; }
};

class AppleSignInManager final : public Core::ManagedSingleton<AppleSignInManager> {
 public:
  void Initialize() {}
};

}  // namespace Tarnix::Social
