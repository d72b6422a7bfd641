#include "features/social/pictures/profile_picture_utils.h"

#include <memory>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/static.h"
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

Static<ProfilePictureUtils> ProfilePictureUtils::_instance;

ProfilePictureUtils& ProfilePictureUtils::Instance() {
  return *_instance;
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
  if (const auto* running = _coroutineHelpers->Find(IdentityOf(profilePicture))) {
    (*running)->Stop();
    _coroutineHelpers->Remove(IdentityOf(profilePicture));
  }
  if (ShouldLoadFBPicture(userInfo)) {
    LoadFBPicture(profilePicture, userInfo, defaultName);
    return;
  }
  FacebookHelper::Instance()->ForgetPictureFor(*profilePicture);
  // The image shows whatever the load's end, with no picture when the default can't be had, as
  // after a friend's picture that fails. Only a load that gave way to a later picture, the
  // friend's asked for after it say, leaves the image to that one. A load that fails at once has
  // called back before its number is read here, and is then the one noted on the image.
  const auto asked = std::make_shared<uint64_t>(0);
  const auto shown = [image = profilePicture.Get(), asked](bool applied) {
    const uint64_t noted = Core::SpriteBehaviourExtensions::LoadNotedOnto(image->Identity());
    if (!applied) {
      if (noted == 0 || (*asked != 0 && noted != *asked)) return;
      image->SetSprite(nullptr);
    }
    image->SetEnabled(true);
  };
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(profilePicture, defaultName,
                                                   Bind(profilePicture, shown), true, true);
  *asked = Core::SpriteBehaviourExtensions::LoadNotedOnto(profilePicture.Identity());
  // No name loads nothing and calls nothing back.
  if (defaultName.empty()) {
    profilePicture->SetSprite(nullptr);
    profilePicture->SetEnabled(true);
  }
}

void ProfilePictureUtils::LoadFBPicture(const Ref<Image>& profilePicture,
                                        const ForeignUserInfo& userInfo,
                                        const std::string& defaultImage) {
  const uintptr_t identity = IdentityOf(profilePicture);
  // A stopped routine calls back only when what it waits for ends, by which time a later one may
  // hold the image's entry: each lets go of its own entry alone. It lets go of it even when the
  // image has gone meanwhile, or the entry would stay for the rest of the run.
  const auto started = std::make_shared<const Core::CoroutineHelper*>(nullptr);
  const auto helper = Core::CoroutineHelper::StartCoroutine(
      FacebookHelper::Instance()->DownloadProfileImageForFbuid(
          userInfo.Fbuid(), FacebookImageSizeConstants::kFacebookImageSizeLarge, profilePicture,
          defaultImage, true),
      Closure([identity, started, image = profilePicture](bool) {
        auto& running = *_coroutineHelpers;
        const auto* entry = running.Find(identity);
        const bool own = entry && entry->Get() == *started;
        if (own) running.Remove(identity);
        // A later ask stopped this one and took the image: it shows the image when its own
        // picture is there, and until then the image must not show what it last drew.
        const bool replaced = *started && !own;
        if (image && !replaced) image->SetEnabled(true);
      }));
  *started = helper.Get();
  // A routine that ended at once has called back already.
  if (helper && helper->IsRunning()) (*_coroutineHelpers)[identity] = helper;
}

}  // namespace Tarnix::Social
