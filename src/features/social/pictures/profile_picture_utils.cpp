#include "features/social/pictures/profile_picture_utils.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "core/routines/coroutine_helper.h"
#include "engine/ui/image.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/pictures/profile_pictures.h"

namespace Tarnix::Social {
namespace {

uintptr_t IdentityOf(const Ref<Image>& image) {
  return reinterpret_cast<uintptr_t>(image.Get());
}

}  // namespace

ProfilePictureUtils& ProfilePictureUtils::Instance() {
  static ProfilePictureUtils instance;
  return instance;
}

bool ProfilePictureUtils::ShouldLoadFBPicture(const ForeignUserInfo& userInfo) const {
  return !userInfo.Fbuid().empty() && userInfo.Fbuid() != "0";
}

void ProfilePictureUtils::SetupProfilePicture(
    const Ref<Image>& profilePicture, const ForeignUserInfo& userInfo,
    const GetDefaultProfilePicture& defaultProfilePicture) {
  if (!profilePicture) return;
  const std::string defaultName =
      defaultProfilePicture.IsCallable() ? defaultProfilePicture(userInfo) : std::string();
  profilePicture->SetEnabled(false);
  if (const auto* running = _coroutineHelpers.Find(IdentityOf(profilePicture))) {
    (*running)->Stop();
    _coroutineHelpers.Remove(IdentityOf(profilePicture));
  }
  if (ShouldLoadFBPicture(userInfo)) {
    LoadFBPicture(profilePicture, userInfo, defaultName);
    return;
  }
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(
      profilePicture, defaultName,
      Bind(profilePicture, [image = profilePicture.Get()](bool) { image->SetEnabled(true); }), true,
      true);
}

void ProfilePictureUtils::LoadFBPicture(const Ref<Image>& profilePicture,
                                        const ForeignUserInfo& userInfo,
                                        const std::string& defaultImage) {
  const uintptr_t identity = IdentityOf(profilePicture);
  const auto helper = Core::CoroutineHelper::StartCoroutine(
      FacebookHelper::Instance()->DownloadProfileImageForFbuid(
          userInfo.Fbuid(), FacebookImageSizeConstants::kFacebookImageSizeLarge, profilePicture,
          defaultImage, true),
      Bind(profilePicture, [this, identity, image = profilePicture.Get()](bool) {
        _coroutineHelpers.Remove(identity);
        image->SetEnabled(true);
      }));
  // A routine that ended at once has called back already.
  if (helper && helper->IsRunning()) _coroutineHelpers[identity] = helper;
}

}  // namespace Tarnix::Social
