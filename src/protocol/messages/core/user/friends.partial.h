/*
 * Lets a Facebook friend's record be read as a general user profile, one that offers no picture
 * link.
 */
#include "protocol/messages/core/user/i_fb_user_profile.h"

namespace Tarnix {

class FacebookFriendPlayingGameMessage : public IFBUserProfile {
 public:
  std::string Fbuid() const override { return fbuid; }
  std::string Fullname() const override { return fbName; }
  std::string ProfileImageLink() const override { return {}; }
};

}  // namespace Tarnix
