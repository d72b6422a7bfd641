/*
 * Loads materials by name, puts them on renderers, and can save, restore and rebind the materials
 * in use. The loading calls all lead to `LoadMaterialAsync`, which runs on the shared runner, so a
 * load isn't tied to the object or renderer it was asked for. `MaterialCache` works without
 * loading: it holds references taken from the renderers under its parent and matches them again by
 * object name.
 */
#include "assets/surfaces/material_loader.h"

#include "assets/manager/asset_manager.h"
#include "core/routines/coroutine_helper.h"
#include "engine/content/resources.h"
#include "engine/graphics/renderer.h"

namespace Tarnix::Core {
namespace {

constexpr char kDefaultClearMaterial[] = "default_material";

// Changes the material itself, so every renderer that shares it is affected.
void RebindShader(Material& material) {
  material.SetShader(Shader::Find(material.GetShader().name));
}

}  // namespace

REGISTER_TYPE(ShaderLinkFixer);

// The parameters are taken by value because the routine is suspended beyond the call that started
// it, when references to the caller's strings could dangle.
Routine MaterialLoader::LoadMaterialAsync(std::string materialName, Callback callback) {
  co_await WaitUntil(&AssetManager::IsInstantiated);
  const Ref<AssetLoadRequest> request = AssetManager::Load<Material>(materialName + ".mat");
  co_await request;
  callback(request->Asset<Material>());
}

void MaterialLoader::LoadMaterial(std::string materialName, Callback callback) {
  CoroutineHelper::StartCoroutine(LoadMaterialAsync(std::move(materialName), std::move(callback)));
}

void MaterialLoader::LoadMaterialOnObject(const Ref<SceneObject>&, std::string materialName,
                                          Callback callback) {
  LoadMaterial(std::move(materialName), std::move(callback));
}

const Ref<Material>& MaterialLoader::DefaultClearMaterial() {
  std::optional<Ref<Material>>& material = *_defaultClearMaterial;
  // The optional tells "not looked up yet" from "looked up and not found", so a missing resource
  // is asked for only once.
  if (!material) material = Resources::Load<Material>(kDefaultClearMaterial);
  return *material;
}

void MaterialLoader::LoadMaterialWithRenderer(std::string materialName,
                                              const Ref<Renderer>& renderer, Callback callback) {
  if (!renderer) return;
  // This comes before the load starts, and the clear material stays if the load finds nothing.
  if (!renderer->SharedMaterial()) renderer->SetMaterial(DefaultClearMaterial());
  LoadMaterial(std::move(materialName),
               Closure([renderer, callback](const Ref<Material>& material) {
                 // The renderer is tested again because it may have been destroyed during the
                 // load. The callback runs either way.
                 if (renderer && material) renderer->SetMaterial(material);
                 callback(material);
               }));
}

void MaterialLoader::LoadMaterialOnObjectWithRenderer(const Ref<SceneObject>&,
                                                      std::string materialName,
                                                      const Ref<Renderer>& meshRenderer,
                                                      Callback callback) {
  LoadMaterialWithRenderer(std::move(materialName), meshRenderer, std::move(callback));
}

void MaterialCache::Save(const std::string& key, bool overwrite) {
  if (!_parent || (!overwrite && Exists(key))) return;
  auto& materials = _cache[key];
  // An overwrite starts afresh, so renderers that have gone or lost their material since the last
  // save leave no entry behind.
  materials.Clear();
  for (const Ref<Renderer>& renderer :
       _parent->GetComponentsInChildren<Renderer>(Inactive::Include)) {
    // Renderers with the same object name share one entry: if two called "Body" hold A and then B,
    // B is kept and `Restore` gives it to both.
    if (renderer->SharedMaterial()) materials[renderer->Name()] = renderer->SharedMaterial();
  }
}

void MaterialCache::Restore(const std::string& key) const {
  const auto* materials = _cache.Find(key);
  if (!_parent || !materials) return;
  for (const Ref<Renderer>& renderer :
       _parent->GetComponentsInChildren<Renderer>(Inactive::Include)) {
    const Ref<Material> material = materials->GetOr(renderer->Name());
    // A renderer that had no material when saved, or was added later under a new name, keeps what
    // it has now.
    if (!material) continue;
    renderer->SetSharedMaterial(material);
    RebindShader(*material);
  }
}

void ShaderLinkFixer::OnStart() {
  const Ref<Renderer> renderer = GetComponent<Renderer>();
  if (renderer && renderer->SharedMaterial()) RebindShader(*renderer->SharedMaterial());
  Destroy(*this);
}

}  // namespace Tarnix::Core
