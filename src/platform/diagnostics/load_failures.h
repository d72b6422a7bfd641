#pragma once

#include <string>

#include "base/multicast.h"
#include "base/object.h"

namespace Tarnix {
class SceneObject;
}

// The loads of templates and sprites that failed or ran late. The template and sprite loaders
// raise them (`PrefabLoader::LoadFailed`, `SpriteBehaviourExtensions::LoadFailed`); they are
// declared on this row so that the failure tracker can count them.
namespace Tarnix::Core {

struct PrefabLoaderFailureEventArgs {
  std::string prefabName;
};

/// The sender is the parent that the instance was meant for, if any.
using PrefabLoaderFailureEventHandler = void(const Ref<SceneObject>& sender,
                                             const PrefabLoaderFailureEventArgs& args);
/// The report is "name|reason".
using SpriteBehaviorFailureEventHandler = void(const std::string& report);

namespace LoadFailures {
Multicast<PrefabLoaderFailureEventHandler>& OfTemplates();
Multicast<SpriteBehaviorFailureEventHandler>& OfSprites();
}  // namespace LoadFailures

}  // namespace Tarnix::Core
