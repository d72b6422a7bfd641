#pragma once

#include <cstdint>
#include <string>

#include "base/delegate.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "features/social/foreign_user_info.h"

namespace Tarnix::Social {

/// Puts another player's picture on an image: their network picture when they have a network id,
/// else their default one. The image stays hidden until its picture has loaded, and a new picture
/// for an image stops the one still loading for it.
class ProfilePictureUtils final {
 public:
  using GetDefaultProfilePicture = Delegate<std::string(const ForeignUserInfo& userInfo)>;

  static ProfilePictureUtils& Instance();

  void SetupProfilePicture(const Ref<Image>& profilePicture, const ForeignUserInfo& userInfo,
                           const GetDefaultProfilePicture& defaultProfilePicture);
  bool ShouldLoadFBPicture(const ForeignUserInfo& userInfo) const;
  void LoadFBPicture(const Ref<Image>& profilePicture, const ForeignUserInfo& userInfo,
                     const std::string& defaultImage);
  /// How many images are waiting for their picture.
  int PicturesLoading() const { return static_cast<int>(_coroutineHelpers->size()); }

 private:
  /// Made by the first `Instance`. It goes with the engine's other statics, before the objects its
  /// routines hold: a plain static would let go of them after they had gone, at the very end of a
  /// run that quit mid-load.
  static Static<ProfilePictureUtils> _instance;
  /// The picture routine running for each image, by the image's identity. It goes with the
  /// engine's statics too, for the same reason.
  static inline Static<OrderedMap<uintptr_t, Ref<Core::CoroutineHelper>>> _coroutineHelpers;
};

}  // namespace Tarnix::Social
