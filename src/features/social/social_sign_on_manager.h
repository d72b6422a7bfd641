#pragma once

#include "base/static.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::Core {

// TODO(social): the manager itself. Until then the player has no outside account.
class SocialSignOnManager final : public ManagedSingleton<SocialSignOnManager> {
 public:
  void Initialize() {}
  /// After a sign-in has switched the player and the destination scene is loaded. Nothing raises
  /// it until the manager exists.
  static QzEvent<>& OnDidChangeUserFromSocialSignIn() {
    static Static<QzEvent<>> event;
    return *event;
  }
};

}  // namespace Tarnix::Core
