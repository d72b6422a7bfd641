#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tarnix::Social {

/// The picture types that Facebook's picture address takes.
namespace FacebookImageSizeConstants {
inline constexpr char kFacebookImageSizeLarge[] = "large";
inline constexpr char kFacebookImageSizeNormal[] = "normal";
inline constexpr char kFacebookImageSizeSmall[] = "small";
inline constexpr char kFacebookImageSizeAlbum[] = "album";
inline constexpr char kFacebookImageSizeSquare[] = "square";
inline constexpr char kFacebookDefaultImageSize[] = "square";
}  // namespace FacebookImageSizeConstants

namespace ProfilePictureLinks {

/// The base of Facebook's picture addresses is a deployment setting: this variable, an "http" or
/// "https" address (a closing slash is added), or else
/// `FacebookHelper::kInGameFriendProfileUrlPrefix`.
inline constexpr char kGraphBaseAddressVariable[] = "GLIMMERHALL_GRAPH_BASE_ADDRESS";
/// The setting as it stands now; one that is no web address is logged and the default used.
std::string GraphBaseAddressSetting();
/// The base, with its closing slash: the setting as read at the first ask, until another is set.
const std::string& GraphBaseAddress();
void SetGraphBaseAddress(std::string address);

/// Escapes every character of an id that isn't unreserved in an address, so that an id can't
/// change the address's path or query.
std::string EscapeForAddress(const std::string& text);

/// The picture's link in a Graph picture answer: the text of "url" inside the object "data".
std::optional<std::string> PictureLinkFromAnswer(std::string_view answer);

}  // namespace ProfilePictureLinks
}  // namespace Tarnix::Social
