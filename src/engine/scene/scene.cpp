/*
 * Keeps the list of loaded scenes, the active one among them, and a separate scene for objects
 * that outlive loads. Load and Unload only queue requests; RunPendingLoads and ForgetUnloaded
 * carry them out. A load clones the asset's trees, forgets the earlier scenes if the mode is
 * Single, then places and wakes the copies before handlers hear of it.
 */
#include "engine/scene/scene.h"

#include "base/lists.h"
#include "base/log.h"
#include "base/static.h"
#include "engine/scene/lifecycle.h"

namespace Tarnix::Scenes {
namespace {

struct PendingLoad {
  std::string name;
  LoadMode mode;
  Ref<AsyncOperation> operation;
};

// `loaded` starts with the active scene and so must be declared after it. It is never left empty,
// and `kept` isn't in it, which puts that scene out of reach of Unload and Find.
struct State {
  Ref<Scene> kept = New<Scene>("Kept across loads");
  Ref<Scene> active = New<Scene>("");
  std::vector<Ref<Scene>> loaded{active};
  std::vector<Ref<Scene>> unloading;
  std::vector<PendingLoad> pending;
  Multicast<void(Scene&, LoadMode)> onLoaded;
  Multicast<void(Scene&)> onUnloaded;
};

Static<State> state;

Ref<SceneAsset> FindAsset(std::string_view name) {
  for (const auto& [sourceName, source] : NameTable<Source>::All()) {
    if (Ref<SceneAsset> asset = source.find(name)) return asset;
  }
  return nullptr;
}

/// Destroys the scenes' objects, and whatever their destroy hooks create there.
void Empty(const std::vector<Ref<Scene>>& scenes) {
  constexpr int kMaxRounds = 100;
  // An object whose destroy hook creates one more takes two rounds, and a third finds nothing
  // left. The limit stops hooks that would go on forever.
  for (int round = 0; round < kMaxRounds; ++round) {
    bool anyLeft = false;
    for (const Ref<Scene>& scene : scenes) {
      for (const Ref<SceneObject>& root : scene->Roots()) {
        Destroy(root);
        anyLeft = true;
      }
    }
    if (!anyLeft) return;
    Lifecycle::DestroyDoomed();
  }
  throw InvalidOperationError("Destroy hooks keep creating objects.");
}

void Forget(const std::vector<Ref<Scene>>& scenes) {
  // Emptied while still listed, so destroy hooks find their scene among the loaded ones.
  Empty(scenes);
  std::erase_if(state->loaded, [&](const Ref<Scene>& scene) { return Contains(scenes, scene); });
  // Active must have a scene to return, so a nameless one stands in when the last is gone.
  if (state->loaded.empty()) state->loaded.push_back(New<Scene>(""));
  if (Contains(scenes, state->active)) state->active = state->loaded.front();
  // Each handler hears on its own: one that throws must not keep the rest from hearing.
  for (const Ref<Scene>& scene : scenes) {
    state->onUnloaded.RaiseEach(
        [](const std::exception& error) { Log::Exception(error, "a scene-unloaded handler"); },
        *scene);
  }
}

void Perform(const PendingLoad& load) {
  const Ref<SceneAsset> asset = FindAsset(load.name);
  if (!asset) {
    Log::Error("There is no scene '{0}'.", load.name);
    return load.operation->Fail();
  }

  // Copied first: the old scene's hooks may unload the bundle that the new one comes from.
  std::vector<const SceneObject*> originals;
  for (const Ref<SceneObject>& root : asset->roots) originals.push_back(&*root);
  const std::vector<SceneObject*> roots = Lifecycle::Clone(originals);

  const Ref<Scene> scene = New<Scene>(load.name);
  // Taken before the new scene is added, so that Single forgets the old ones alone. The new scene
  // is then first in the list and becomes the active one; an additive load leaves the active scene
  // as it was.
  const std::vector<Ref<Scene>> before = state->loaded;
  state->loaded.push_back(scene);
  if (load.mode == LoadMode::Single) Forget(before);
  for (SceneObject* root : roots) Lifecycle::Place(*root, nullptr, scene.Get());
  // One call for all roots, after the last is placed: a hook that runs on waking can already find
  // the scene's other objects.
  Lifecycle::Refresh(roots);
  state->onLoaded.RaiseEach(
      [](const std::exception& error) { Log::Exception(error, "a scene-loaded handler"); }, *scene,
      load.mode);
  load.operation->Finish();
}

void Collect(SceneObject& object, Inactive inactive, std::vector<Ref<SceneObject>>& objects) {
  // Leaves out the whole subtree, as nothing below an inactive object is active in the hierarchy.
  if (inactive == Inactive::Skip && !object.IsActiveInHierarchy()) return;
  objects.push_back(&object);
  for (SceneObject* child : object.Children()) Collect(*child, inactive, objects);
}

}  // namespace

Ref<AsyncOperation> Load(std::string name, LoadMode mode) {
  state->pending.push_back({std::move(name), mode, New<AsyncOperation>()});
  return state->pending.back().operation;
}

void Unload(Scene& scene) {
  if (Contains(state->loaded, &scene) && !Contains(state->unloading, &scene)) {
    state->unloading.push_back(&scene);
  }
}

Multicast<void(Scene&, LoadMode)>& Loaded() {
  return state->onLoaded;
}

Multicast<void(Scene&)>& Unloaded() {
  return state->onUnloaded;
}

Scene& Active() {
  return *state->active;
}

void SetActive(Scene& scene) {
  // Keeps the active scene one of the loaded, which Forget relies on when it picks a replacement.
  if (!Contains(state->loaded, &scene)) throw ArgumentError("The scene is not loaded.");
  state->active = &scene;
}

Ref<Scene> Find(std::string_view name) {
  const auto found = std::ranges::find(state->loaded, name, &Scene::Name);
  return found == state->loaded.end() ? nullptr : *found;
}

std::vector<std::string> BuiltInNames() {
  std::vector<std::string> names;
  for (const auto& [sourceName, source] : NameTable<Source>::All()) {
    std::ranges::move(source.builtInNames(), std::back_inserter(names));
  }
  return names;
}

void KeepAcrossLoads(SceneObject& object) {
  // Only a root can be moved: a child stays with its parent, and the call does nothing.
  if (object.Parent() || object.IsTemplate() || object.GetScene() == state->kept.Get()) return;
  Lifecycle::Place(object, nullptr, state->kept.Get());
}

std::vector<Ref<SceneObject>> AllRoots() {
  std::vector<Ref<SceneObject>> roots;
  for (const Ref<Scene>& scene : state->loaded) {
    std::ranges::move(scene->Roots(), std::back_inserter(roots));
  }
  std::ranges::move(state->kept->Roots(), std::back_inserter(roots));
  return roots;
}

std::vector<Ref<SceneObject>> AllObjects(Inactive inactive) {
  std::vector<Ref<SceneObject>> objects;
  for (const Ref<SceneObject>& root : AllRoots()) Collect(*root, inactive, objects);
  return objects;
}

void RunPendingLoads() {
  // The queue is taken out whole, since hooks and handlers may call Load while it is walked. What
  // they add waits for the next call.
  for (const PendingLoad& load : std::exchange(state->pending, {})) {
    Log::Guard(load.name, [&] { Perform(load); });
  }
}

void ForgetUnloaded() {
  if (!state->unloading.empty()) Forget(std::exchange(state->unloading, {}));
}

// Takes the kept objects too. The scenes stay listed and no unloaded handler is called.
void DestroyAll() {
  std::vector<Ref<Scene>> scenes = state->loaded;
  scenes.push_back(state->kept);
  Empty(scenes);
}

}  // namespace Tarnix::Scenes
