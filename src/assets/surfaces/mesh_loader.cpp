/*
 * Loads meshes by name and hands them to a callback, or first puts them on a mesh renderer. The
 * calls that take an object go through a `MeshLoader` component on it, but the routine runs on the
 * shared runner and not on that component.
 */
#include "assets/surfaces/mesh_loader.h"

#include "assets/manager/asset_manager.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/mesh_renderer.h"

namespace Tarnix::Core {
REGISTER_TYPE(MeshLoader);

Routine MeshLoader::LoadMeshAsync(std::string meshName, Callback callback) {
  const Ref<AssetLoadRequest> request = AssetManager::Load<Mesh>(meshName + ".asset");
  co_await request;
  callback(request->Asset<Mesh>());
}

void MeshLoader::LoadMeshOnGameObject(SceneObject& object, std::string meshName,
                                      Callback callback) {
  // An existing loader is reused, so repeated loads onto one object don't pile up components.
  ComponentExtensions::GetOrAddComponent<MeshLoader>(object)->LoadMesh(std::move(meshName),
                                                                       std::move(callback));
}

void MeshLoader::LoadMeshOnObjectWithMeshFilter(const Ref<SceneObject>& onObject,
                                                std::string meshName,
                                                const Ref<MeshRenderer>& meshFilter,
                                                Callback callback) {
  if (!onObject || !meshFilter) return;
  LoadMeshOnGameObject(*onObject, std::move(meshName),
                       Closure([meshFilter, callback](const Ref<Mesh>& mesh) {
                         // The renderer may have gone while the mesh loaded. A failed load leaves
                         // the old mesh in place, and the callback still hears of it.
                         if (mesh && meshFilter) meshFilter->SetSharedMesh(mesh);
                         callback(mesh);
                       }));
}

void MeshLoader::LoadMesh(std::string meshName, Callback callback) {
  CoroutineHelper::StartCoroutine(LoadMeshAsync(std::move(meshName), std::move(callback)));
}

}  // namespace Tarnix::Core
