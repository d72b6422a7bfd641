#pragma once

#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/singleton.h"
#include "core/storage/serializable_containers.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

// Models drawn through one baked mesh: a manager keeps the set of source renderers in step with the
// objects that want to be baked, and bakes at most once a frame, after the frame's updates, and
// only when something changed.
namespace Tarnix::UI {

class MeshCombinerManager;

/// Combines the skinned renderers of source objects into the skinned mesh of one renderer. Each
/// source brings its bones along, and one without bones is bent by its own object, so the combined
/// mesh follows its sources as they move without being baked again. The sources' own renderers are
/// switched off while they are baked in.
class MeshBaker final : public Behaviour {
 public:
  static void Describe(Fields<MeshBaker>& fields);

  void SetTarget(Ref<SkinnedMeshRenderer> target) { _target = std::move(target); }
  const Ref<SkinnedMeshRenderer>& Target() const { return _target; }
  const std::vector<Ref<SceneObject>>& Sources() const { return _sources; }

  void ClearCombinedMesh();
  /// One call for both lists; added sources stop drawing themselves.
  void AddDeleteGameObjects(const std::vector<Ref<SceneObject>>& add,
                            const std::vector<Ref<SceneObject>>& remove);
  /// Writes the combination into the target's mesh, and gives the target the sources' bones.
  void Apply();
  /// The texture-atlas results that the sources' textures were baked into, kept as they come.
  void TakeResults(Ref<Object> results) { _results = std::move(results); }
  const Ref<Object>& Results() const { return _results; }
  void ReleaseMemory();

 private:
  Ref<SkinnedMeshRenderer> _target;
  std::vector<Ref<SceneObject>> _sources;
  Ref<Object> _results;
};

/// Keeps a baked renderer's bounds from a list of source objects.
class MeshBakeBounds final : public Behaviour {
 public:
  std::vector<Ref<SceneObject>> objects;
};

/// Prepares a manager's material once its assets are linked. The base does nothing.
class MeshCombinerManagerConfigurator : public Behaviour {
 public:
  virtual Routine Configure(Ref<MeshCombinerManager> manager);
};

/// Gives the baked renderer a copy of its material with a pulsing shader, and a lighting ramp.
class PulsingMeshCombinerManagerConfigurator final : public MeshCombinerManagerConfigurator {
 public:
  static void Describe(Fields<PulsingMeshCombinerManagerConfigurator>& fields);

  Routine Configure(Ref<MeshCombinerManager> manager) override;

  std::string replaceShaderName;
  std::string meshcombinerBrdfTexture;
  float kPulseFrequency = 100;
  float kPulseMaxGlow = 0.07f;
};

/// Gives the baked renderer's material a lighting ramp.
class BRDFMeshCombinerManagerConfigurator final : public MeshCombinerManagerConfigurator {
 public:
  static void Describe(Fields<BRDFMeshCombinerManagerConfigurator>& fields);

  Routine Configure(Ref<MeshCombinerManager> manager) override;

  std::string meshcombinerBrdfTexture;
};

/// Loads a ramp texture named "<name>.png" and sets it as "_BrdfMap" on the baked material.
Routine LoadBrdfTexture(std::string name, Ref<MeshCombinerManager> manager);

/// One baked mesh and the renderers baked into it. It bakes only once its assets are linked, and
/// not while paused; until then additions and removals only gather.
class MeshCombinerManager final : public Behaviour {
 public:
  static void Describe(Fields<MeshCombinerManager>& fields);

  /// The registry's default manager, kept while it lives.
  static Ref<MeshCombinerManager> Instance();
  /// Raised after every bake. Raised with nobody listening it does nothing, so it starts with no
  /// handler of its own.
  static Multicast<void()>& MeshUpdated() { return *_meshUpdated; }
  /// The board is about to be torn down: every manager forgets its bake and rebakes everything
  /// once it is linked again. The views stand below the board, so they can't hear the board's own
  /// announcement: the dormant game, which installs the board, calls this from it.
  static void BoardWillDestroy();

  void AddBake(const Ref<SkinnedMeshRenderer>& renderer);
  void RemoveBake(const Ref<SkinnedMeshRenderer>& renderer, bool updateImmediately);
  void PauseBaking() { _paused = true; }
  void ResumeBaking() { _paused = false; }
  void UpdateMesh();
  void ProcessMeshUpdate();
  Routine LinkAssets();

  bool IsLinked() const { return _assetLinked; }
  bool IsDirty() const { return _dirty; }
  bool Contains(const Ref<SkinnedMeshRenderer>& renderer) const {
    return _contained.Contains(renderer);
  }
  const Ref<SkinnedMeshRenderer>& SkinnedMesh() const { return skinnedMesh; }
  const Ref<MeshBaker>& Baker() const { return meshcombiner; }

  // For a manager made in code.
  void SetParts(Ref<MeshBaker> baker, Ref<SkinnedMeshRenderer> renderer) {
    meshcombiner = std::move(baker);
    skinnedMesh = std::move(renderer);
  }

  void OnWake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnLateFrame() override;

  std::string setMeshcombinerToLayer;
  std::string meshcombinerResultName;
  std::string meshcombinerMaterial;

 private:
  void HandleBoardWillDestroy();
  void HandleMemoryWarning();

  static inline Static<Multicast<void()>> _meshUpdated;

  Ref<MeshBaker> meshcombiner;
  Ref<MeshBakeBounds> boundsScript;
  Ref<SkinnedMeshRenderer> skinnedMesh;
  Ref<MeshCombinerManagerConfigurator> _configurator;
  OrderedSet<Ref<SkinnedMeshRenderer>> _pendingAdditions;
  OrderedSet<Ref<SkinnedMeshRenderer>> _pendingRemovals;
  OrderedSet<Ref<SkinnedMeshRenderer>> _contained;
  Ref<Material> _overrideMaterial;
  std::vector<Ref<SceneObject>> _addList;
  std::vector<Ref<SceneObject>> _removeList;
  bool _dirty = false;
  bool _paused = false;
  bool _assetLinked = false;
  bool _relinkPending = false;   // a board came: link again after this frame's updates
  bool _linkUnfinished = false;  // a link began, and has neither finished nor failed
  RoutineHandle _linking;
  Subscriptions _subscriptions;

  /// The registry's default manager, kept while it lives.
  static inline Static<Ref<MeshCombinerManager>> _instance;
};

/// The managers by key, filled from the scene's two parallel lists.
using MeshCombinerManagerDict = Core::SerializableDictionary<std::string, Ref<MeshCombinerManager>>;

/// The managers by key, as the scene lists them.
class MeshCombinerManagerRegistry final : public Core::Singleton<MeshCombinerManagerRegistry> {
 public:
  static void Describe(Fields<MeshCombinerManagerRegistry>& fields);

  /// The default one for an empty or unlisted key.
  Ref<MeshCombinerManager> GetMeshCombinerManager(const std::string& key) const;
  const Ref<MeshCombinerManager>& DefaultManager() const { return _defaultManager; }

  void SetManagers(std::vector<std::string> keys, std::vector<Ref<MeshCombinerManager>> values) {
    _meshCombinerManagerKeys = std::move(keys);
    _meshCombinerManagerValues = std::move(values);
  }

  void OnWake() override;

 private:
  std::vector<std::string> _meshCombinerManagerKeys;
  std::vector<Ref<MeshCombinerManager>> _meshCombinerManagerValues;
  MeshCombinerManagerDict _meshCombinerManagerDictionary;
  Ref<MeshCombinerManager> _defaultManager;
};

/// Bakes the renderer of its object, or of the one named, into the manager of its key.
class AddToMeshCombiner final : public Behaviour {
 public:
  static void Describe(Fields<AddToMeshCombiner>& fields);

  const std::string& MeshCombinerManagerKey() const { return _meshCombinerManagerKey; }
  void SetMeshCombinerManagerKey(const std::string& key);
  /// The message that the 3D models send with "UI3D".
  void UpdateMeshCombinerManagerKey(const std::string& key) { SetMeshCombinerManagerKey(key); }
  const Ref<MeshCombinerManager>& CurrentManager() const { return _currentManager; }

  /// Without a renderer it destroys its whole object.
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  Ref<SceneObject> skinnedMeshGeo;

 private:
  std::string _meshCombinerManagerKey;
  Ref<SkinnedMeshRenderer> _renderer;
  Ref<MeshCombinerManager> _currentManager;
  OrderedSet<Ref<MeshCombinerManager>> _pendingRemovalManagers;
};

}  // namespace Tarnix::UI
