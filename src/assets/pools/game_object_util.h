#pragma once

#include <string>
#include <string_view>

#include "engine/scene/scene_object.h"

namespace Tarnix::Core {

/// An effect that, when it ends, may return its own object to the pool. The one-shot particle is
/// the one that does; the pools sit below the views that hold it, so they ask it through this.
class ISelfPoolingEffect : public virtual Object {
 public:
  virtual bool ShouldPool() const = 0;
};

/// Plain scene objects from the shared pool, and finding objects by a loose path.
namespace GameObjectUtil {

inline constexpr char OBJECT_POOL_NAME[] = "GameObjectUtil";

/// An active object with no behaviours or children: a pooled one, or else a new one.
Ref<SceneObject> GetGameObject();
Ref<SceneObject> GetGameObjectWithName(std::string name);

/// Strips the object and pools it, or destroys it when the pool is full.
void DestroyOrAddToObjectPool(const Ref<SceneObject>& gameObject);

/// Whether the object's one-shot particle (`OneShotParticle`, the only self-pooling effect) is
/// set to pool itself; false for no object.
bool IsSelfPoolingOneShotParticle(const Ref<SceneObject>& gameObject);

/// "A*B*C" finds the active object A, then a B anywhere below it, then a C anywhere below that.
Ref<SceneObject> FindWithWildcard(std::string_view path);

}  // namespace GameObjectUtil
}  // namespace Tarnix::Core
