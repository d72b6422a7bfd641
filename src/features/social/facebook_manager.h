#pragma once

#include "core/lifecycle/managed_singleton.h"

// TODO(social): the two sign-in facades themselves.
namespace Tarnix::Social {

class FacebookManager final : public Core::ManagedSingleton<FacebookManager> {
 public:
  bool disableLoginSuccessDialog = false;
  bool disableLoginFailureDialog = false;
};

class AppleSignInManager final : public Core::ManagedSingleton<AppleSignInManager> {
 public:
  void Initialize() {}
};

}  // namespace Tarnix::Social
