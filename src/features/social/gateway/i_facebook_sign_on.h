#pragma once

#include <functional>
#include <optional>
#include <string>

#include "base/object.h"
#include "platform/social/social_sdk.h"

namespace Tarnix::Social {

/// What the Facebook gateway asks of the game account's sign-on with Facebook
/// (sign_on/facebook_social_sign_on_helper.h). That stands on the gateway, so it registers the
/// way to itself before the game starts, with a constant at namespace scope.
class IFacebookSignOn : public virtual Object {
 public:
  /// Signed in with the id of the last Facebook log-in.
  virtual bool IsSignedIn() const = 0;
  virtual void AttemptToSignOut(std::function<void()> callback) = 0;
  /// The player is off Facebook on this device: the server hears that they left it, and its
  /// answer is raised through `FacebookServerLogout`.
  virtual void SignOutOfTheServer(bool silentSignOut) = 0;
  virtual void StoreParameters(const Core::SocialProfile& profile,
                               const std::optional<std::string>& accessToken) = 0;
};

namespace FacebookSignOnLocator {

using Getter = Ref<IFacebookSignOn> (*)();

/// The registered sign-on; throws `InvalidOperationError` while none is.
Ref<IFacebookSignOn> Get();

struct Registration {
  explicit Registration(Getter getter);
};

}  // namespace FacebookSignOnLocator
}  // namespace Tarnix::Social
