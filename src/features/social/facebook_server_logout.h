#pragma once

#include "core/events/qz_event.h"

namespace Tarnix {
class ErrorMessage;
}  // namespace Tarnix

namespace Tarnix::Core::SocialSignOn {

/// What the server answered when `FBLogoutLinker` (sign_on/facebook_social_sign_on_helper.h) told
/// it that the social service had logged the player out of Facebook: the Facebook manager hears
/// it here, beneath the sign-on that raises it.
struct FacebookServerLogout {
  static QzEvent<>& Succeeded();
  /// With the answer's error, or none when there was no answer.
  static QzEvent<Ref<ErrorMessage>>& Failed();
};

}  // namespace Tarnix::Core::SocialSignOn
