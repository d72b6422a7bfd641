/*
 * Finds content by name and runs the slower work as operations that finish later. A plain load
 * asks the built-in library first and turns to the generated folder only for raw bytes, while a
 * scene is looked for in the bundles before either. Loads and sweeps that take time are posted to
 * the main thread, and the caller holds an operation that is finished there.
 */
#include "engine/content/resources.h"

#include "base/log.h"
#include "engine/content/asset_library.h"
#include "engine/content/baked_asset.h"
#include "engine/content/content_layout.h"
#include "engine/net/http_message.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/workers.h"
#include "engine/scene/scene.h"
#include "engine/storage/files.h"

namespace Tarnix {
namespace {

// Bundles are asked in their listed order and the first match wins, so a bundle's scene hides a
// built-in one of the same name.
Ref<SceneAsset> FindScene(std::string_view name) {
  const WantedType wanted = WantedType::Of<SceneAsset>();
  for (const Ref<AssetLibrary>& bundle : AssetLibrary::OfBundles()) {
    if (const Ref<Object> scene = bundle->Load(name, wanted)) return As<SceneAsset>(scene);
  }
  return Resources::Load<SceneAsset>(name);
}

std::vector<std::string> BuiltInSceneNames() {
  constexpr std::string_view kExtension = ".scene";
  std::vector<std::string> names;
  for (const std::string& key : AssetLibrary::BuiltIn().Keys()) {
    // The key "Forest.scene" gives "Forest"; keys with another ending are left out.
    if (key.ends_with(kExtension)) names.push_back(key.substr(0, key.size() - kExtension.size()));
  }
  return names;
}

const NameTable<Scenes::Source>::Entry kScenes{
    "content", {.find = &FindScene, .builtInNames = &BuiltInSceneNames}};

Ref<BytesAsset> LoadGenerated(std::string_view name) {
  const auto folder =
      Engine::Current().Options().contentDirectory / ContentLayout::kGeneratedFolder;
  std::optional<std::string> bytes = Files::Read(folder / (Files::SafeName(name) + ".bytes"));
  return bytes ? New<BytesAsset>(std::move(*bytes)) : nullptr;
}

/// A released sprite lets go of its page only when the frame ends, so this takes a few frames.
void Sweep(const Ref<AsyncOperation>& operation) {
  Workers::PostToMainThread([operation] {
    bool released = AssetLibrary::BuiltIn().ReleaseUnused();
    for (const Ref<AssetLibrary>& bundle : AssetLibrary::OfBundles()) {
      // `|=` doesn't short-circuit, so every bundle is swept even after an earlier library
      // released something. Only a pass that releases nothing finishes the operation.
      released |= bundle->ReleaseUnused();
    }
    if (released) return Sweep(operation);
    operation->Finish();
  });
}

}  // namespace

Ref<AssetRequest> AssetRequest::Start(Delegate<Ref<Object>()> load) {
  const auto request = New<AssetRequest>();
  // The closure holds its own reference, so the request lives until its load has run, even if the
  // caller drops it.
  Workers::PostToMainThread([request, load = std::move(load)] {
    Log::Guard("Loading an asset", [&] { request->_result = load(); });
    request->Finish();
  });
  return request;
}

namespace Resources {

Ref<Object> Load(std::string_view path, const WantedType& wanted) {
  if (Ref<Object> packed = AssetLibrary::BuiltIn().Load(path, wanted)) return packed;
  // The type must be exactly `BytesAsset`; any other that the library can't supply gives null.
  return wanted.type == typeid(BytesAsset) ? LoadGenerated(path) : nullptr;
}

Ref<AssetRequest> LoadAsync(std::string path, const WantedType& wanted) {
  // The load runs after this returns, so the closure keeps its own copy of the path.
  return AssetRequest::Start(Closure([path, wanted] { return Load(path, wanted); }));
}

Ref<AsyncOperation> UnloadUnused() {
  const auto operation = New<AsyncOperation>();
  Sweep(operation);
  return operation;
}

std::string StreamingAssetsPath() {
  const auto folder = std::filesystem::absolute(Engine::Current().Options().contentDirectory /
                                                ContentLayout::kStreamingFolder);
  return Url::FromFilePath(folder.string());
}

}  // namespace Resources
}  // namespace Tarnix
