#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "engine/scene/routine.h"

// Mesh merging: many small objects of one look drawn as a few combined meshes. Objects take part
// through a `MeshMergeComponent`; the manager groups them by shader, main texture, layer, sorting
// layer and a cell of a grid over the ground, and switches their own renderers off while their
// piece of a combined mesh draws them. A piece can be hidden in its combined mesh and shown again
// without combining anything again. Pieces that bones bend (skinned renderers) share one group for
// each look wherever they stand, and their combined mesh is bent by all of their bones.
namespace Tarnix::UI {

class MeshMergeComponent;

/// The source of one piece.
class IMeshData : public virtual Object {
 public:
  virtual Ref<Mesh> OriginalMesh() const = 0;
  /// A mesh renderer, or a skinned one when the piece is skinned.
  virtual Ref<Renderer> OriginalMeshRenderer() const = 0;
  virtual bool IsSkinned() const = 0;
};

/// A plain holder of a piece's source, such as a set's own combined mesh fed back into a merge.
class SimpleIMeshData final : public IMeshData {
 public:
  SimpleIMeshData(Ref<Mesh> mesh, Ref<Renderer> renderer, bool isSkinned)
      : _mesh(std::move(mesh)), _renderer(std::move(renderer)), _isSkinned(isSkinned) {}

  Ref<Mesh> OriginalMesh() const override { return _mesh; }
  Ref<Renderer> OriginalMeshRenderer() const override { return _renderer; }
  bool IsSkinned() const override { return _isSkinned; }

 private:
  Ref<Mesh> _mesh;
  Ref<Renderer> _renderer;
  bool _isSkinned;
};

/// Where one piece sits in a combined mesh. The counts are of vertices and of triangle indices
/// (three a triangle).
class MergedMeshData final : public Object {
 public:
  MergedMeshData(std::string mergeGroupKey, int mergeSetIndex, int vertexOffset, int vertexCount,
                 int triangleOffset, int triangleCount)
      : MergeGroupKey(std::move(mergeGroupKey)),
        MergeSetIndex(mergeSetIndex),
        VertexOffset(vertexOffset),
        VertexCount(vertexCount),
        TriangleOffset(triangleOffset),
        TriangleCount(triangleCount) {}

  void UpdateVertexOffset(int offset) { VertexOffset = offset; }
  void UpdateTriangleOffset(int offset) { TriangleOffset = offset; }

  const std::string MergeGroupKey;
  const int MergeSetIndex;
  int VertexOffset;
  const int VertexCount;
  int TriangleOffset;
  const int TriangleCount;
};

/// One combined mesh and the object that draws it, named "Merged_" and its group's key. The
/// vertices of a simple set are in world space; those of a skinned set are in their meshes' own,
/// and the holder's skinned renderer bends them with the bones of every piece.
class MeshMergeSet final : public Object {
 public:
  static constexpr int MAX_VERTS_PER_MERGE_SET = 65534;

  MeshMergeSet(Ref<Material> material, int layer, std::string sortingLayerName,
               std::string groupKey, bool isSkinned, bool ignoreWorldBounds);
  ~MeshMergeSet() override;

  /// Not a piece staged already, one without a mesh or of the other kind, or one that would take
  /// the set to `MAX_VERTS_PER_MERGE_SET` vertices.
  bool CanAddMeshData(const Ref<IMeshData>& meshData) const;
  /// Stages the piece and hands out where it will sit; all zeros when it can't be added.
  void AddMeshData(const Ref<IMeshData>& meshData, int& vertexOffset, int& vertexCount,
                   int& triangleOffset, int& triangleCount);
  /// Combines what is there with what is staged.
  void Merge();
  /// Hides the piece for good, counting it as dead.
  void UnmergeMergedMesh(const MergedMeshData& data);
  /// Collapses the piece's triangles so that it draws nothing.
  void DisableMerge(const MergedMeshData& data);
  /// Shows the piece again where its object now stands.
  void ReenableMerge(const MergedMeshData& data, const Ref<IMeshData>& meshData);
  /// Combines these pieces afresh, leaving out the dead ones, and moves their records.
  void RecreateFromMergedDatas(
      const OrderedMap<Ref<MeshMergeComponent>, Ref<MergedMeshData>>& mergedDatas);
  /// A simple set measures its combined mesh again; a skinned one, which ignores world bounds,
  /// gives its renderer bounds of `kMaxBoundsSize` around the origin.
  void UpdateBounds();

  static constexpr float kMaxBoundsSize = 1000;

  const Ref<SceneObject>& MergedHolder() const { return _holder; }
  const Ref<Mesh>& CombinedMesh() const { return _combinedMesh; }
  /// The holder's mesh renderer, of a simple set.
  const Ref<MeshRenderer>& HolderRenderer() const { return _renderer; }
  /// The holder's skinned renderer, of a skinned set.
  const Ref<SkinnedMeshRenderer>& HolderSkinnedRenderer() const { return _skinnedRenderer; }
  int TotalVertexCount = 0;
  int TotalTriangleCount = 0;
  int DeletedVertexCount = 0;
  int DeletedTriangleCount = 0;

 private:
  struct Source {
    Ref<Mesh> mesh;
    Matrix4 localToWorld;
    Color tint;
    /// Whose bones bend it, in a skinned set.
    Ref<Renderer> renderer;
  };
  /// The combine entry of a source: its mesh and where it stands, which for a skinned one is
  /// left to its bones.
  static Source EntryOf(const IMeshData& meshData);
  /// A new combined mesh of these, given to the holder; in a skinned set, with every source's
  /// bones after those of the sources before it.
  void Combine(const std::vector<Source>& sources);
  Ref<Renderer> HolderOwnRenderer() const;

  OrderedSet<Ref<IMeshData>> _staged;
  bool _isSkinned = false;
  bool _ignoreWorldBounds = false;
  Ref<SceneObject> _holder;
  Ref<MeshRenderer> _renderer;
  Ref<SkinnedMeshRenderer> _skinnedRenderer;
  Ref<Mesh> _combinedMesh;
};

/// All sets of one group key, in the order in which they were made.
class MeshMergeGroup final : public Object {
 public:
  MeshMergeGroup(Ref<Material> material, std::string groupKey, int groupLayer,
                 std::string groupSortingLayerName, bool isSkinned, bool ignoreWorldBounds);

  /// The first set that takes it, or a new one; false when even a new one can't.
  bool AddMeshData(const Ref<IMeshData>& meshData, Ref<MergedMeshData>& mergedMeshData);
  Ref<MeshMergeSet> CreateNewMeshMergeSet();
  void Merge();
  void UnmergeMergedMesh(const MergedMeshData& data);
  void DisableMerge(const MergedMeshData& data);
  void ReenableMerge(const MergedMeshData& data, const Ref<IMeshData>& meshData);

  std::vector<Ref<MeshMergeSet>> MergeSets;
  const Ref<Material> GroupMaterial;
  const std::string GroupKey;
  const int GroupLayer;
  const std::string GroupSortingLayerName;
  const bool GroupIsSkinned;
  const bool GroupIgnoreWorldBounds;

 private:
  MeshMergeSet* SetOf(const MergedMeshData& data) const;
};

/// Draws the registered objects as a few combined meshes. A burst of registrations ends in one
/// merge, `MIN_TIME_BETWEEN_MERGES` after the last of them; every 60 frames, a set whose dead
/// pieces make up too much of it is combined afresh. One is live at a time.
class MeshMergeManager final : public Behaviour {
 public:
  static constexpr int NUMBER_OF_FRAMES_TO_SKIP_BETWEEN_DELETION_CHECK = 60;
  /// A set smaller than this is never compacted.
  static constexpr int kLeastVerticesToCompact = 13107;

  static void Describe(Fields<MeshMergeManager>& fields);

  static Ref<MeshMergeManager> Instance();
  static bool IsApplicationQuitting();

  /// Queues it for the next merge, unless it is queued or held already.
  void Register(MeshMergeComponent& component);
  void Unregister(MeshMergeComponent& component);
  void DisableMerge(MeshMergeComponent& component);
  void ReenableMerge(MeshMergeComponent& component);
  bool IsMerged(const MeshMergeComponent& component) const;

  std::string GetGroupKeyForMaterialAndPosition(const Material& material, Vector3 position,
                                                int layer, std::string_view sortingLayer,
                                                bool isSkinned, bool ignoreWorldBounds) const;
  /// A skinned renderer's group is that of the origin: pieces of one look share it wherever
  /// they stand.
  Ref<MeshMergeGroup> GetGroupForMeshRenderer(const Renderer& renderer, bool isSkinned,
                                              bool create);
  Ref<MeshMergeGroup> GetGroupForGroupKey(const std::string& groupKey) const;
  Routine DelayedMerge(float delaySeconds);
  void RemakeMergeSetInMergeGroup(MeshMergeGroup& group, int mergeSetIndex);

  // What the scene sets.
  void SetGrid(Vector2 origin, Vector2 cellSize) {
    _gridOrigin = origin;
    _cellSize = cellSize;
  }
  const Ref<SceneObject>& HolderTemplate() const { return _holderTemplate; }
  const Ref<SceneObject>& HoldersParent() const { return _holdersParent; }

  const OrderedMap<std::string, Ref<MeshMergeGroup>>& Groups() const { return _groups; }
  bool IsPending(const MeshMergeComponent& component) const;

  float MIN_TIME_BETWEEN_MERGES = 3;
  float MAX_PERCENTAGE_DELETED_COUNT_PER_MERGESET = 0.4f;

  void OnWake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnFrame() override;
  void OnQuit() override;

 private:
  OrderedMap<std::string, Ref<MeshMergeGroup>> _groups;
  OrderedSet<Ref<MeshMergeComponent>> _pending;
  OrderedMap<Ref<MeshMergeComponent>, Ref<MergedMeshData>> _merged;
  Vector2 _gridOrigin{0};
  Vector2 _cellSize{10};
  Ref<SceneObject> _holderTemplate;
  Ref<SceneObject> _holdersParent;

  /// The live manager, or none.
  static inline Static<Ref<MeshMergeManager>> _instance;
  /// Set when the application begins to quit.
  static inline bool _isApplicationQuitting = false;
};

/// Offers its object's mesh to the manager and follows the object: switched off, its piece hides
/// and its own renderer draws; switched on again, the piece shows; destroyed, the piece goes. The
/// object's mesh renderer counts first; without one, its skinned renderer.
class MeshMergeComponent final : public Behaviour, public IMeshData {
 public:
  Ref<Mesh> OriginalMesh() const override { return _mesh; }
  Ref<Renderer> OriginalMeshRenderer() const override { return _renderer; }
  bool IsSkinned() const override { return _isSkinned; }
  bool IsRegisteredForMerge() const { return _isRegisteredForMerge; }

  bool IsMerged() const;
  /// Offers the mesh to the live manager, as the first enabling does. Offered so by a controller
  /// too, the component knows it, so that switching it off hides its piece and destroying it
  /// takes the piece away.
  void RegisterForMerge();
  void DisableMerge();
  void ReenableMerge();

  /// Without a renderer of either kind it removes itself.
  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Ref<Mesh> _mesh;
  Ref<Renderer> _renderer;
  bool _isSkinned = false;
  bool _isRegisteredForMerge = false;
};

/// Puts merge components on the renderers under a target and takes them all out of their
/// combined meshes at once and back, as the tap effects do while they scale an item.
class MeshMergeControllerBase : public Behaviour {
 public:
  /// Equips the renderers under the target that have no merge component yet: the mesh renderers,
  /// then the skinned ones.
  void RefreshMeshMergeComponents();
  void Register();
  void Unregister();
  void DisableMerge();
  /// Once any disable has run, a single one of these puts every component back.
  void ReenableMerge();

  const Ref<SceneObject>& Target() const { return _target; }
  void SetTarget(Ref<SceneObject> target) { _target = std::move(target); }
  int DisableMergeRefCount() const { return _disableMergeRefCount; }
  const std::vector<Ref<MeshMergeComponent>>& MergeComponents() const { return _mergeComponents; }

  void OnWake() final;
  void OnDestroy() final;

 protected:
  virtual void HandleAwake();
  virtual void HandleOnDestroy() {}

 private:
  std::vector<Ref<MeshMergeComponent>> _mergeComponents;
  bool _hasDisabled = false;
  int _disableMergeRefCount = 0;
  Ref<SceneObject> _target;
};

/// The same hiding and showing as a plain object, over the renderers under any object.
class BingoMeshMergeController final : public Object {
 public:
  /// Every mesh renderer under the object, except those of world text.
  void ApplyMeshMergeComponent(SceneObject& object, bool includeInactive);
  void Register();
  void Unregister();
  void DisableMerge();
  void ReenableMerge();
  int DisableMergeRefCount() const { return _disableMergeRefCount; }

 private:
  std::vector<Ref<MeshMergeComponent>> _mergeComponents;
  bool _hasDisabled = false;
  int _disableMergeRefCount = 0;
};

}  // namespace Tarnix::UI
