/*
 * Fetches profile pictures, caches them and puts them on UI images and sprite renderers. The
 * routines that take a user id build an address from it and hand over to the one that takes an
 * address, which fills the picture cache and falls back to a default sprite when no picture came.
 * An address under the Graph base is first asked for a JSON answer, and a small reader here takes
 * the picture's link from it. Loads pass their result on through the two sprite caches, so a
 * failed one shows only as a missing entry. An ask for a target takes a number, and its sprite is
 * applied only while that number is still the target's latest.
 */
#include "features/social/pictures/profile_pictures.h"

#include <cctype>
#include <cstdlib>
#include <optional>

#include "assets/downloads/download_manager.h"
#include "assets/manager/asset_manager.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "client/models/facebook_friends.h"
#include "core/text/string_utils.h"
#include "engine/graphics/material.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture.h"
#include "engine/net/http.h"
#include "engine/ui/image.h"
#include "features/social/gateway/facebook_helper.h"

namespace Tarnix::Social {
namespace ProfilePictureLinks {
namespace {

// Empty until the base is first asked for or set.
Static<std::optional<std::string>> baseAddress;

}  // namespace

// An unset or empty variable gives the default prefix silently, and a value that isn't a web
// address gives it with a warning.
std::string GraphBaseAddressSetting() {
  const char* configured = std::getenv(kGraphBaseAddressVariable);
  if (!configured || !*configured) return FacebookHelper::kInGameFriendProfileUrlPrefix;
  std::string address = configured;
  if (!Core::StringExtensions::CheckValidURL(address)) {
    Log::Warning("{0} \"{1}\" is no web address; pictures come from {2}.",
                 kGraphBaseAddressVariable, address, FacebookHelper::kInGameFriendProfileUrlPrefix);
    return FacebookHelper::kInGameFriendProfileUrlPrefix;
  }
  // The id follows the base directly.
  if (!address.ends_with('/')) address += '/';
  return address;
}

// The variable is read once, on the first call without a base set. Later changes to the
// environment have no effect; only SetGraphBaseAddress replaces the value.
const std::string& GraphBaseAddress() {
  if (!*baseAddress) *baseAddress = GraphBaseAddressSetting();
  return **baseAddress;
}

// Takes the address as it is, without the check or the added slash of GraphBaseAddressSetting, so
// the caller passes one that ends in a slash. Cached pictures are keyed by their full address, so
// those stored under an earlier base aren't found under the new one.
void SetGraphBaseAddress(std::string address) {
  *baseAddress = std::move(address);
}

// Works byte by byte, so a character of several bytes becomes several escapes. "a/b" gives
// "a%2Fb", which keeps an id from adding a step to the path.
std::string EscapeForAddress(const std::string& text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string escaped;
  for (const char c : text) {
    // A plain char may be negative, which isalnum doesn't accept and which would index kHex out of
    // range.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '_' || c == '.' || c == '~') {
      escaped += c;
    } else {
      escaped += '%';
      // High half first: the slash is 0x2F, so this adds '2' and the next line 'F'.
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    }
  }
  return escaped;
}

}  // namespace ProfilePictureLinks

std::string FacebookHelper::GraphProfilePictureUrlForFbuid(const std::string& fbuid,
                                                           const std::string& size,
                                                           bool forceSquare) const {
  // The empty address tells DownloadProfileImage that there is nothing to fetch, and it goes
  // straight to the default sprite.
  if (fbuid.empty()) return {};
  std::string url = ProfilePictureLinks::GraphBaseAddress() +
                    ProfilePictureLinks::EscapeForAddress(fbuid) +
                    "/picture?type=" + ProfilePictureLinks::EscapeForAddress(size);
  if (forceSquare) {
    // Any size other than large and normal gets the small edge.
    const int edge = size == FacebookImageSizeConstants::kFacebookImageSizeLarge
                         ? fbProfileForceSquareSizeLarge
                     : size == FacebookImageSizeConstants::kFacebookImageSizeNormal
                         ? fbProfileForceSquareSizeNormal
                         : fbProfileForceSquareSizeSmall;
    url += Format("&width={0}&height={0}", edge);
  }
  // Asks for a JSON answer holding the link instead of a redirect to the picture, which is what
  // DownloadImage parses.
  return url + "&redirect=false";
}

namespace {

// The hooks look the helper up when they are called, not when they are set, so setting them up
// during static initialisation doesn't need the helper to exist yet.
const FacebookHelper::ClientHooksServed kPointsTheClientAtTheGateway{[] {
  Core::SpriteBehaviourExtensions::ProfilePictureHook() = [](std::string fbuid, std::string size,
                                                             Ref<Image> image,
                                                             std::string defaultImage,
                                                             bool forceSquare) {
    return FacebookHelper::Instance()->DownloadProfileImageForFbuid(
        std::move(fbuid), std::move(size), std::move(image), std::move(defaultImage), forceSquare);
  };
  auto& hooks = Core::FacebookHooks::Current();
  hooks.hasFriendPermission = [] { return FacebookHelper::Instance()->HasFriendPermission(); };
  // Having no token reaches the client as an empty string.
  hooks.myAccessToken = [] { return FacebookHelper::Instance()->MyAccessToken().value_or(""); };
  hooks.squarePictureUrlForFbuid = [](const std::string& fbuid) {
    return FacebookHelper::Instance()->GraphProfilePictureUrlForFbuid(
        fbuid, FacebookImageSizeConstants::kFacebookImageSizeSquare, true);
  };
}};

}  // namespace

}  // namespace Tarnix::Social

namespace Tarnix::Social {
namespace {

/// Reads a JSON text's string at `pos` (at its opening quote), or nothing.
std::optional<std::string> ReadString(std::string_view json, size_t& pos) {
  // On success pos ends just past the closing quote. After a failure it may be anywhere in the
  // text, so callers give up instead of reading on.
  if (pos >= json.size() || json[pos] != '"') return std::nullopt;
  std::string text;
  for (++pos; pos < json.size(); ++pos) {
    const char c = json[pos];
    if (c == '"') {
      ++pos;
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash as the very last character escapes nothing, and the text is unfinished.
    if (++pos >= json.size()) return std::nullopt;
    switch (json[pos]) {
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case 'b':
        text += '\b';
        break;
      case 'f':
        text += '\f';
        break;
      case 'u':
        return std::nullopt;  // no picture link needs one
      // Quotes, backslashes and slashes stand for themselves: "\/" gives "/", a common form in
      // links.
      default:
        text += json[pos];
    }
  }
  return std::nullopt;
}

// May leave pos at the end of the text, so callers check the bound before they read.
void SkipSpace(std::string_view json, size_t& pos) {
  while (pos < json.size() && std::isspace(static_cast<unsigned char>(json[pos]))) ++pos;
}

/// Skips one value; false when the text isn't JSON there.
bool SkipValue(std::string_view json, size_t& pos, int depth = 0) {
  SkipSpace(json, pos);
  // Depth counts the containers around the value. The limit bounds the recursion, so a deeply
  // nested answer can't exhaust the stack.
  if (pos >= json.size() || depth > 32) return false;
  const char c = json[pos];
  if (c == '"') return ReadString(json, pos).has_value();
  if (c == '{' || c == '[') {
    const char close = c == '{' ? '}' : ']';
    ++pos;
    SkipSpace(json, pos);
    // An empty container has to be caught here, since the loop below expects a member first.
    if (pos < json.size() && json[pos] == close) return ++pos, true;
    // Each turn takes one element, with its key and colon in an object, and then needs either the
    // closing bracket or a comma.
    while (true) {
      if (c == '{') {
        SkipSpace(json, pos);
        if (!ReadString(json, pos)) return false;
        SkipSpace(json, pos);
        if (pos >= json.size() || json[pos++] != ':') return false;
      }
      if (!SkipValue(json, pos, depth + 1)) return false;
      SkipSpace(json, pos);
      if (pos >= json.size()) return false;
      if (json[pos] == close) return ++pos, true;
      if (json[pos++] != ',') return false;
    }
  }
  // Numbers, true, false and null are passed over unchecked up to the next delimiter, which is
  // left for the caller: in "50," pos stops at the comma.
  while (pos < json.size() &&
         std::string_view(",}] \t\r\n").find(json[pos]) == std::string_view::npos)
    ++pos;
  return true;
}

/// The member `name` of the object at `pos`, as the position of its value.
std::optional<size_t> FindMember(std::string_view json, size_t pos, std::string_view name) {
  // Looks only at this object's own members: nested values are skipped whole, so a "url" deeper
  // down doesn't match. With duplicate names the first one wins.
  SkipSpace(json, pos);
  if (pos >= json.size() || json[pos] != '{') return std::nullopt;
  ++pos;
  while (true) {
    SkipSpace(json, pos);
    const auto key = ReadString(json, pos);
    if (!key) return std::nullopt;
    SkipSpace(json, pos);
    if (pos >= json.size() || json[pos++] != ':') return std::nullopt;
    SkipSpace(json, pos);
    if (*key == name) return pos;
    if (!SkipValue(json, pos)) return std::nullopt;
    SkipSpace(json, pos);
    // Anything but a comma, the closing brace included, means that the name wasn't found.
    if (pos >= json.size() || json[pos++] != ',') return std::nullopt;
  }
}

}  // namespace

namespace ProfilePictureLinks {

// In {"data":{"height":50,"url":"x"}} the first search returns 8, the inner brace. The second
// starts there, skips 50 and returns 27, where "x" is read. A url that isn't a string, such as
// null, gives nothing.
std::optional<std::string> PictureLinkFromAnswer(std::string_view answer) {
  const auto data = FindMember(answer, 0, "data");
  if (!data) return std::nullopt;
  auto url = FindMember(answer, *data, "url");
  if (!url) return std::nullopt;
  return ReadString(answer, *url);
}

}  // namespace ProfilePictureLinks

// Every failure just ends the routine without a cache entry, so a later ask for the same address
// tries again.
Routine FacebookHelper::DownloadImage(std::string url) {
  if (url.empty()) co_return;
  // A log-out while it loads empties the cache for whoever signs in next: it stays empty.
  const uint64_t cleared = _profileImagesCleared;
  std::string link = url;
  // Only addresses under the Graph base answer with JSON; any other is taken as the picture's own
  // link.
  if (url.starts_with(ProfilePictureLinks::GraphBaseAddress())) {
    const auto transfer = Http::Send({.url = url});
    co_await Wait(transfer);
    const auto& response = transfer->Response();
    if (!response.Succeeded() || response.body.empty()) co_return;
    const auto found = ProfilePictureLinks::PictureLinkFromAnswer(response.body);
    if (!found) co_return;
    link = *found;
  }
  // The link comes from outside: nothing but a web address is fetched.
  if (!Core::StringExtensions::CheckValidURL(link)) co_return;
  const auto request = Core::DownloadManager::Instance()->DownloadAsset<Texture>(link, false);
  co_await Wait([request] { return request->IsFinished(); });
  const auto texture = request->Error().empty() ? request->DownloadAsset() : nullptr;
  // Two loads of one address may run at once. The first to finish fills the entry, and the second
  // leaves it alone so that the sprite already in use stays the cached one.
  if (texture && cleared == _profileImagesCleared && !_cachedProfileImages.Contains(url)) {
    // Keyed by the address asked for, not by the link found, because callers look it up by the
    // former.
    _cachedProfileImages[url] = New<Sprite>(texture);
  }
}

// The name is checked again after the wait, as another routine may have cached the same sprite
// meanwhile. A failed load isn't remembered.
Routine FacebookHelper::LoadDefaultSpriteForFbuid(std::string defaultImage) {
  if (defaultImage.empty() || _cachedDefaultImages.Contains(defaultImage)) co_return;
  const auto request = Core::AssetManager::Load<Sprite>(defaultImage);
  co_await Wait(request);
  const auto sprite = request->Asset<Sprite>();
  if (sprite && !_cachedDefaultImages.Contains(defaultImage)) {
    _cachedDefaultImages[defaultImage] = sprite;
  }
}

uint64_t FacebookHelper::AwaitPictureFor(Detail::Cell* target) {
  // Without a target nothing is noted, so the matching TakeAwaitedPicture finds no entry.
  if (!target) return 0;
  // The last asked for lands: a picture that the sprite loader still brings to the same target,
  // the default one put there first, say, must not cover this one when it lands later.
  if (Core::SpriteBehaviourExtensions::ForgetLoadOnto(target)) _picturesToShow.Add(target);
  // Overwrites an earlier ask. If ask 5 is still loading when ask 6 comes for the same target, 5
  // finds 6 noted when it ends and leaves the target alone.
  _picturesAwaited[target] = ++_picturesAsked;
  return _picturesAsked;
}

// Call it once, after the last wait and right before touching the target. A match uses up the
// entry, and true means that the ask is the latest and its target still exists.
bool FacebookHelper::TakeAwaitedPicture(Detail::Cell* target, uint64_t number, bool stillThere) {
  const uint64_t* awaited = _picturesAwaited.Find(target);
  if (!awaited || *awaited != number) return false;
  _picturesAwaited.Remove(target);
  // A target gone meanwhile has nothing to show, and the next object at its place owes it nothing.
  if (!stillThere) _picturesToShow.Remove(target);
  return stillThere;
}

// The mark belongs to the target, not to one ask: if a later ask takes over from the one that set
// it, the later one shows the target. Remove comes first in the condition so that the mark is
// cleared even when there is nothing to show.
void FacebookHelper::ShowIfItsLoadWasHidden(Detail::Cell* target, Behaviour* shown) {
  // The forgotten load had hidden it, and would have shown it again when it landed.
  if (_picturesToShow.Remove(target) && shown) shown->SetEnabled(true);
}

Routine FacebookHelper::DownloadProfileImage(std::string url, Ref<Image> profileImage,
                                             std::string defaultImage) {
  // Taken up front as the key for the bookkeeping, which must still be cleared if the image goes
  // while the picture loads.
  Detail::Cell* const target = profileImage.Identity();
  // Numbered before any wait, so the order of the asks decides which picture stays, not the order
  // in which downloads end.
  const uint64_t asked = AwaitPictureFor(target);
  if (!url.empty() && !_cachedProfileImages.Contains(url)) {
    co_await Wait(StartRoutine(DownloadImage(url)));
  }
  if (const auto sprite = _cachedProfileImages.GetOr(url)) {
    // A picture shows as it is, whatever the image drew with before it.
    if (TakeAwaitedPicture(target, asked, static_cast<bool>(profileImage))) {
      profileImage->SetSprite(sprite);
      profileImage->SetMaterial(nullptr);
      ShowIfItsLoadWasHidden(target, profileImage.Get());
    }
    // Also reached when a later ask has taken the image: the picture was found, so no default is
    // loaded.
    co_return;
  }
  // The ask stays open during this second wait, so a newer one can still take the image before the
  // default lands.
  co_await LoadDefaultSpriteForFbuid(defaultImage);
  if (TakeAwaitedPicture(target, asked, static_cast<bool>(profileImage))) {
    profileImage->SetSprite(_cachedDefaultImages.GetOr(defaultImage));
    ShowIfItsLoadWasHidden(target, profileImage.Get());
  }
}

// Follows the same steps as the overload for images and differs only in the material.
Routine FacebookHelper::DownloadProfileImage(std::string url, Ref<SpriteRenderer> profileSprite,
                                             std::string defaultImage) {
  Detail::Cell* const target = profileSprite.Identity();
  const uint64_t asked = AwaitPictureFor(target);
  if (!url.empty() && !_cachedProfileImages.Contains(url)) {
    co_await Wait(StartRoutine(DownloadImage(url)));
  }
  if (const auto sprite = _cachedProfileImages.GetOr(url)) {
    if (TakeAwaitedPicture(target, asked, static_cast<bool>(profileSprite))) {
      profileSprite->SetSprite(sprite);
      // A renderer gets a new material with the plain sprite shader, where an image has its
      // material cleared.
      profileSprite->SetMaterial(New<Material>(Shader::Find("Sprites/Default")));
      ShowIfItsLoadWasHidden(target, profileSprite.Get());
    }
    co_return;
  }
  co_await LoadDefaultSpriteForFbuid(defaultImage);
  if (TakeAwaitedPicture(target, asked, static_cast<bool>(profileSprite))) {
    profileSprite->SetSprite(_cachedDefaultImages.GetOr(defaultImage));
    ShowIfItsLoadWasHidden(target, profileSprite.Get());
  }
}

Routine FacebookHelper::DownloadProfileImageForFbuid(std::string fbuid, std::string size,
                                                     Ref<Image> profileImage,
                                                     std::string defaultImage, bool forceSquare) {
  // Without an id there is no address to ask, so only the default is loaded. It still takes a
  // number, which keeps an earlier friend's picture from landing over it.
  if (fbuid.empty()) {
    const uint64_t asked = AwaitPictureFor(profileImage.Identity());
    co_await Wait(StartRoutine(LoadDefaultSpriteForFbuid(defaultImage)));
    if (TakeAwaitedPicture(profileImage.Identity(), asked, static_cast<bool>(profileImage))) {
      profileImage->SetSprite(_cachedDefaultImages.GetOr(defaultImage));
      ShowIfItsLoadWasHidden(profileImage.Identity(), profileImage.Get());
    }
    co_return;
  }
  // No number is taken here, because DownloadProfileImage takes its own.
  co_await Wait(StartRoutine(DownloadProfileImage(
      GraphProfilePictureUrlForFbuid(fbuid, size, forceSquare), profileImage, defaultImage)));
}

Routine FacebookHelper::DownloadProfileSpriteForFbuid(std::string fbuid, std::string size,
                                                      Ref<SpriteRenderer> profileSprite,
                                                      std::string defaultImage, bool forceSquare) {
  if (fbuid.empty()) {
    // Cancels a picture still on its way even when no default follows: its TakeAwaitedPicture
    // finds no entry and leaves the renderer alone.
    _picturesAwaited.Remove(profileSprite.Identity());
    // With no default name the renderer keeps the sprite it has.
    if (defaultImage.empty()) co_return;
    const uint64_t asked = AwaitPictureFor(profileSprite.Identity());
    co_await Wait(StartRoutine(LoadDefaultSpriteForFbuid(defaultImage)));
    if (TakeAwaitedPicture(profileSprite.Identity(), asked, static_cast<bool>(profileSprite))) {
      profileSprite->SetSprite(_cachedDefaultImages.GetOr(defaultImage));
      ShowIfItsLoadWasHidden(profileSprite.Identity(), profileSprite.Get());
    }
    co_return;
  }
  co_await Wait(StartRoutine(DownloadProfileImage(
      GraphProfilePictureUrlForFbuid(fbuid, size, forceSquare), profileSprite, defaultImage)));
}

}  // namespace Tarnix::Social
