#pragma once

#include <string>

#include "base/ordered_map.h"

namespace Tarnix::Core::SocialSignOn {

/// The networks that the player's game account can be linked to, and the keys around them.
struct SocialConstants {
  static constexpr char kFacebook[] = "facebook";
  static constexpr char kGameCenter[] = "gamecenter";
  static constexpr char kGooglePlay[] = "googleplay";
  static constexpr char kAppleSignIn[] = "applesignin";

  static constexpr char kFacebookDisplayName[] = "Facebook";
  static constexpr char kGameCenterDisplayName[] = "Game Center";
  static constexpr char kGooglePlayDisplayName[] = "Google Play";

  static constexpr char kSocialSignOnPrefix[] = "socialSignOn";
  static constexpr char kDisabledSuffix[] = "disabledIds";
  static constexpr char kSocialIdsKey[] = "socialIds";
  static constexpr char kSocialProfileKey[] = "socialProfile";
  static constexpr char kSocialSignInParametersKey[] = "signinParameters";
  /// The server's version that signs out in two steps: an attempt, then the sign-out.
  static constexpr char kSocialSignOnApiVersionOnePointFive[] = "1.5";

  // Texts of the profile chooser.
  static constexpr char kGuestUserNameKey[] = "SOCIAL_SIGN_ON:GUEST_USER_NAME";
  static constexpr char kSignOutConfirmationHeaderKey[] =
      "SOCIAL_SIGN_ON:SIGN_OUT_CONFIRMATION_HEADER";
  static constexpr char kSignOutConfirmationTextKey[] = "SOCIAL_SIGN_ON:SIGN_OUT_CONFIRMATION_TEXT";
  static constexpr char kErrorTryAgainHeaderKey[] = "SOCIAL_SIGN_ON:ERROR_TRY_AGAIN_HEADER";
  static constexpr char kErrorTryAgainTextKey[] = "SOCIAL_SIGN_ON:ERROR_TRY_AGAIN_TEXT";
  static constexpr char kNetworkStayOnTextKey[] = "SOCIAL_SIGN_ON:NETWORK_STAY_ON_TEXT";
  static constexpr char kPlayAsGuestTextKey[] = "SOCIAL_SIGN_ON:PLAY_AS_GUEST_TEXT";
  static constexpr char kConnectToTextKey[] = "SOCIAL_SIGN_ON:CONNECT_TO_TEXT";
  static constexpr char kContinueWithCurrentTextKey[] = "SOCIAL_SIGN_ON:CONTINUE_WITH_CURRENT_TEXT";
  static constexpr char kProgressWillBeTransferredTextKey[] =
      "SOCIAL_SIGN_ON:PROGRESS_WILL_BE_TRANSFERRED_TEXT";
  static constexpr char kLastLoginTextKey[] = "SOCIAL_SIGN_ON:LAST_LOGIN_TEXT";
  static constexpr char kYouWillBeLoggedOutTextKey[] = "SOCIAL_SIGN_ON:YOU_WILL_BE_LOGGED_OUT_TEXT";

  /// The networks that count as signed in, in this order, with their display names. Apple
  /// sign-in is not among them.
  static const OrderedMap<std::string, std::string>& kSocialNetworkDisplayNames();
};

/// Network to social id.
using SocialIdMap = OrderedMap<std::string, std::string>;

}  // namespace Tarnix::Core::SocialSignOn
