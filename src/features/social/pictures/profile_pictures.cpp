#include "features/social/pictures/profile_pictures.h"

#include <cctype>
#include <optional>

#include "base/format.h"
#include "base/static.h"
#include "client/models/facebook_friends.h"
#include "features/social/gateway/facebook_helper.h"

namespace Tarnix::Social {
namespace ProfilePictureLinks {
namespace {

Static<std::optional<std::string>> baseAddress;

bool StartsWithCaseless(const std::string& text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

const std::string& GraphBaseAddress() {
  if (!*baseAddress) *baseAddress = std::string("https://graph.facebook.com/");
  return **baseAddress;
}

void SetGraphBaseAddress(std::string address) {
  *baseAddress = std::move(address);
}

std::string EscapeForAddress(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
      escaped += c;
    } else {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    }
  }
  return escaped;
}

bool IsDownloadableLink(const std::string& link) {
  for (const std::string_view scheme : {"http://", "https://"}) {
    if (!StartsWithCaseless(link, scheme)) continue;
    const auto hostEnd = link.find_first_of("/?#", scheme.size());
    return hostEnd != scheme.size() && link.size() > scheme.size();
  }
  return false;
}

}  // namespace ProfilePictureLinks

std::string FacebookHelper::GraphProfilePictureUrlForFbuid(const std::string& fbuid,
                                                           const std::string& size,
                                                           bool forceSquare) const {
  if (fbuid.empty()) return {};
  std::string url = ProfilePictureLinks::GraphBaseAddress() +
                    ProfilePictureLinks::EscapeForAddress(fbuid) +
                    "/picture?type=" + ProfilePictureLinks::EscapeForAddress(size);
  if (forceSquare) {
    const int edge = size == FacebookImageSizeConstants::kFacebookImageSizeLarge
                         ? fbProfileForceSquareSizeLarge
                     : size == FacebookImageSizeConstants::kFacebookImageSizeNormal
                         ? fbProfileForceSquareSizeNormal
                         : fbProfileForceSquareSizeSmall;
    url += Format("&width={0}&height={0}", edge);
  }
  return url + "&redirect=false";
}

void FacebookHelper::InstallClientHooks() {
  auto& hooks = Core::FacebookHooks::Current();
  hooks.hasFriendPermission = [] { return FacebookHelper::Instance()->HasFriendPermission(); };
  hooks.myAccessToken = [] { return FacebookHelper::Instance()->MyAccessToken().value_or(""); };
  hooks.squarePictureUrlForFbuid = [](const std::string& fbuid) {
    return FacebookHelper::Instance()->GraphProfilePictureUrlForFbuid(
        fbuid, FacebookImageSizeConstants::kFacebookImageSizeSquare, true);
  };
}

}  // namespace Tarnix::Social
