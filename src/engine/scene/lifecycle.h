#pragma once

#include <span>
#include <vector>

#include "base/function_ref.h"
#include "engine/scene/component.h"

namespace Tarnix {

class Scene;

/// The engine's side of scene objects: waking, enabling, per-frame calls, cloning and destruction.
/// The game has no use for it.
class Lifecycle {
 public:
  /// Runs one hook, logging what it throws.
  static void Call(Component& component, FunctionRef<void()> hook);

  /// Brings the active state of these trees up to date, with all the hooks that this implies.
  static void Refresh(std::span<SceneObject* const> roots);
  /// The same for one component.
  static void Refresh(Component& component);

  static RoutineHandle StartRoutine(Behaviour& behaviour, Routine routine);
  static void RunStarts();
  static void RunFrameCallback(FrameCallback callback);
  /// Calls every behaviour that is active and enabled.
  static void Broadcast(FunctionRef<void(Behaviour&)> hook);

  /// Copies trees that may refer to each other. The copies belong to no scene and haven't woken.
  static std::vector<SceneObject*> Clone(std::span<const SceneObject* const> originals);
  /// Moves a tree under `parent`, or at the root of `scene`, without waking it.
  static void Place(SceneObject& object, SceneObject* parent, Scene* scene);
  static void NotifyChildrenChanged(SceneObject& parent);
  static void AdoptTemplate(SceneObject& root);

  static void Doom(SceneObject& object);
  static void Doom(Component& component);
  static void DestroyNow(SceneObject& object);
  static void DestroyNow(Component& component);
  /// The end of the frame: runs the hooks of all that is doomed, then deletes it.
  static void DestroyDoomed();
  static void DestroyTemplates();

 private:
  struct Casualties;

  static void CollectChanged(SceneObject& object, std::vector<Ref<Component>>& changed);
  static void Wake(Component& component);
  static void SyncEnabled(Behaviour& behaviour);
  static void SetListed(Behaviour& behaviour, bool listed);

  static SceneObject& CloneStructure(const SceneObject& original, CloneMap& clones);
  static void CloneFields(const SceneObject& original, SceneObject& copy, const CloneMap& clones);

  static void RunDestroyHooks(SceneObject& root, Casualties& casualties);
  static void RunDestroyHooks(Component& component, Casualties& casualties);
  static void Bury(Casualties& casualties);
};

}  // namespace Tarnix
