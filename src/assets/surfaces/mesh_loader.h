#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// Loads a mesh by name (without ".asset") and calls back with it or with nothing. It stays on the
/// object that it loaded for.
class MeshLoader final : public Behaviour {
 public:
  using Callback = Delegate<void(const Ref<Mesh>&)>;

  static void LoadMeshOnGameObject(SceneObject& object, std::string meshName, Callback callback);
  /// Without the object or the renderer, it calls nothing back.
  static void LoadMeshOnObjectWithMeshFilter(const Ref<SceneObject>& onObject, std::string meshName,
                                             const Ref<MeshRenderer>& meshFilter,
                                             Callback callback = nullptr);

  void LoadMesh(std::string meshName, Callback callback);
  /// Calls back with the mesh or with nothing; unlike a material's, it doesn't wait for the asset
  /// manager.
  static Routine LoadMeshAsync(std::string meshName, Callback callback);
};

}  // namespace Tarnix::Core
