#pragma once

#include <string>
#include <vector>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"

namespace Tarnix::Core {

/// The pictures that a kept view loads onto its images, for a view that stops its loads as it is
/// put away so that nothing lands on it while it is gone. Back, each load that was still on its way
/// starts again: the stopped load had left its picture hidden under its spinner for good.
///
/// An image holds one load: a new one onto it takes the last one's place. The loads go through
/// `SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate`, so an empty name shows the template's
/// picture rather than the last user's. A missing image loads nothing. The loads still on their way
/// stop as the holder goes, so that none calls back into the view that held it.
class PictureLoads {
 public:
  PictureLoads() = default;
  PictureLoads(const PictureLoads&) = delete;
  PictureLoads& operator=(const PictureLoads&) = delete;
  ~PictureLoads() { Stop(); }

  /// `callback` is told, as the load's own is, whether the picture was put there; a load stopped
  /// or replaced before it lands tells nothing.
  void Load(const Ref<Image>& image, const std::string& name, bool shouldAddLoadingSpinner = false,
            bool shouldCache = false, SpriteBehaviourExtensions::Callback callback = nullptr);
  /// For `OnDisable`: stops every load, keeping those still on their way to start again.
  void PutAway();
  /// For `OnEnable`: starts again each load that `PutAway` stopped on its way.
  void BringBack();
  /// Stops every load for good, as the view lets its user go or takes new pictures.
  void Stop();

 private:
  struct Entry {
    Ref<Image> image;
    std::string name;
    bool spinner = false;
    bool cache = false;
    SpriteBehaviourExtensions::Callback callback;
    Ref<ICoroutineHelper> load;
    bool stopped = false;
  };
  static void Start(Entry& entry);

  std::vector<Entry> _entries;
};

}  // namespace Tarnix::Core
