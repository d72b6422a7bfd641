/*
 * Combines the meshes of many renderers into a few shared ones, grouped by shader, main texture,
 * layers and grid cell. Components register with the manager, which waits for a pause in
 * registrations, stages each mesh in a set of its group, combines the sets and turns the original
 * renderers off. A record of offsets ties each component to its piece, and hiding, showing and
 * removing work through it. Hidden or removed pieces keep their place in the mesh with collapsed
 * triangles. Once enough of a set is counted as deleted, it is rebuilt and the offsets are
 * rewritten.
 */
#include "ui/visuals/merging/mesh_merge.h"

#include "base/format.h"
#include "base/numbers.h"
#include "base/static.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/runtime/time.h"
#include "engine/scene/layers.h"
#include "engine/text/world_sdf_text.h"

namespace Tarnix::UI {
namespace {

/// The grid cell of one coordinate: whole units from the origin, in cells, rounded up.
int GridIndex(float coordinate, float origin, float cellSize) {
  // With origin 0 and cells of 4, a coordinate of 9.7 becomes 9 units, then 2.25 cells, then index
  // 3. The fraction goes before the division, so 8.9 still gives index 2, and -3.5 gives 0.
  const int units = TruncateToInt(coordinate - origin);
  return CeilToInt(static_cast<double>(units) / cellSize);
}

/// The tint that a renderer of either kind gives its own mesh.
Color TintOf(const Renderer* renderer) {
  if (const auto* simple = dynamic_cast<const MeshRenderer*>(renderer)) return simple->GetColor();
  if (const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(renderer)) {
    return skinned->GetColor();
  }
  // A null renderer ends here too, because dynamic_cast of null gives null, so EntryOf can pass on
  // whatever it has.
  return kWhite;
}

}  // namespace

// A set.

MeshMergeSet::MeshMergeSet(Ref<Material> material, int layer, std::string sortingLayerName,
                           std::string groupKey, bool isSkinned, bool ignoreWorldBounds)
    : _isSkinned(isSkinned), _ignoreWorldBounds(isSkinned && ignoreWorldBounds) {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  const Ref<SceneObject> holderTemplate = manager ? manager->HolderTemplate() : nullptr;
  // A scene that names no holder template still merges, into a bare object at the origin, as the
  // template is expected to stand: the renderer that the set needs is added below either way.
  _holder = holderTemplate ? Instantiate(*holderTemplate) : SceneObject::Create("Merged");
  if (manager && manager->HoldersParent()) {
    _holder->SetParent(manager->HoldersParent(), Keep::World);
  }
  if (_isSkinned) {
    _skinnedRenderer = _holder->GetComponent<SkinnedMeshRenderer>();
    if (!_skinnedRenderer) _skinnedRenderer = _holder->AddComponent<SkinnedMeshRenderer>();
    _skinnedRenderer->SetSharedMaterial(std::move(material));
    _combinedMesh = _skinnedRenderer->SharedMesh();
  } else {
    _renderer = _holder->GetComponent<MeshRenderer>();
    if (!_renderer) _renderer = _holder->AddComponent<MeshRenderer>();
    _renderer->SetSharedMaterial(std::move(material));
  }
  // Layer and sorting layer are part of the group key, so the holder must draw on the same ones as
  // the renderers it stands in for. A template may bring children, hence the recursion here and
  // the loop over their renderers.
  Core::GameObjectExtensions::SetLayerRecursively(*_holder, layer);
  for (const Ref<Renderer>& renderer : _holder->GetComponentsInChildren<Renderer>()) {
    renderer->SetSortingLayerName(sortingLayerName);
  }
  _holder->SetName("Merged_" + groupKey);
}

// The set owns its holder: when the last reference to the set goes, so does the object that draws
// the combined mesh. The check covers a holder that the scene has destroyed first.
MeshMergeSet::~MeshMergeSet() {
  if (_holder) Destroy(*_holder);
}

bool MeshMergeSet::CanAddMeshData(const Ref<IMeshData>& meshData) const {
  if (!meshData || _staged.Contains(meshData)) return false;
  const Ref<Mesh> mesh = meshData->OriginalMesh();
  if (!mesh || meshData->IsSkinned() != _isSkinned) return false;
  // The sum must stay below the limit: with a limit of 1000 and 900 vertices held, a mesh of 99
  // fits and one of 100 does not. Deleted vertices still count here until the set is rebuilt.
  return TotalVertexCount + mesh->VertexCount() < MAX_VERTS_PER_MERGE_SET;
}

void MeshMergeSet::AddMeshData(const Ref<IMeshData>& meshData, int& vertexOffset, int& vertexCount,
                               int& triangleOffset, int& triangleCount) {
  // A refused mesh leaves all four results at zero.
  vertexOffset = vertexCount = triangleOffset = triangleCount = 0;
  if (!CanAddMeshData(meshData)) return;
  _staged.Add(meshData);
  const Mesh& mesh = *meshData->OriginalMesh();
  // The offsets are promised before anything is combined. They hold only because Combine later
  // appends the pieces in the order of staging, behind what is there already.
  vertexOffset = TotalVertexCount;
  vertexCount = mesh.VertexCount();
  // The triangle figures count indices, not triangles. After a first quad of 4 vertices and 6
  // indices, the next piece gets vertex offset 4 and triangle offset 6.
  triangleOffset = TotalTriangleCount;
  triangleCount = static_cast<int>(mesh.GetGeometry().indices.size());
  TotalVertexCount += vertexCount;
  TotalTriangleCount += triangleCount;
}

MeshMergeSet::Source MeshMergeSet::EntryOf(const IMeshData& meshData) {
  const Ref<Renderer> renderer = meshData.OriginalMeshRenderer();
  // Only an unskinned piece is moved by its object's matrix. The bones place a skinned one, so its
  // vertices go in untransformed.
  const bool placed = renderer && !meshData.IsSkinned();
  return {.mesh = meshData.OriginalMesh(),
          .localToWorld = placed ? renderer->Owner().LocalToWorld() : Matrix4(1),
          .tint = TintOf(renderer.Get()),
          .renderer = renderer};
}

Ref<Renderer> MeshMergeSet::HolderOwnRenderer() const {
  if (_isSkinned) return _skinnedRenderer;
  return _renderer;
}

// Writes the sources one behind the other into a new mesh that replaces the holder's current one.
// The order of the sources decides where each piece lies, so it must match the offsets in the
// records.
void MeshMergeSet::Combine(const std::vector<Source>& sources) {
  Geometry combined;
  std::vector<Vector3> normals;
  std::vector<BoneWeight> boneWeights;
  std::vector<Ref<SceneObject>> bones;
  std::vector<Matrix4> bindPoses;
  int boneOffset = 0;
  for (const Source& source : sources) {
    if (!source.mesh) continue;
    if (_isSkinned) {
      // Each piece's weights name its own bones, which come after those of the pieces before it.
      const auto* skinned = dynamic_cast<const SkinnedMeshRenderer*>(source.renderer.Get());
      const Mesh* bent = skinned ? skinned->SharedMesh().Get() : nullptr;
      const size_t vertexCount = source.mesh->GetGeometry().vertices.size();
      for (size_t i = 0; i < vertexCount; ++i) {
        // A vertex of no bone keeps still, as it would on its own.
        BoneWeight weight =
            bent && i < bent->BoneWeights().size() ? bent->BoneWeights()[i] : BoneWeight{};
        // If the pieces before have 20 bones between them, this piece's bone 3 becomes bone 23 of
        // the holder.
        for (int& index : weight.boneIndex) index += boneOffset;
        boneWeights.push_back(weight);
      }
      if (skinned) {
        // This moves on only after the piece's own weights are written, as they need the count of
        // the bones before it.
        boneOffset += static_cast<int>(skinned->Bones().size());
        for (size_t bone = 0; bone < skinned->Bones().size(); ++bone) {
          bones.push_back(skinned->Bones()[bone]);
          // Each bone bends its piece from where it stood against that piece's mesh.
          const bool posed = bent && bone < bent->BindPoses().size();
          // Bones and bind poses must stay parallel lists, so a bone without a pose gets the
          // identity instead of being left out.
          bindPoses.push_back(posed ? bent->BindPoses()[bone] : Matrix4(1));
        }
      }
    }
    if (!source.mesh) continue;
    const Geometry& geometry = source.mesh->GetGeometry();
    const std::vector<Vector3>& sourceNormals = source.mesh->Normals();
    const bool hasNormals = sourceNormals.size() == geometry.vertices.size();
    // Taken before any vertex of this piece is appended: for a piece that starts at vertex 4, the
    // triangle 0, 1, 2 becomes 4, 5, 6.
    const auto base = static_cast<uint32_t>(combined.vertices.size());
    // The 3x3 part leaves out the translation, which must not bend a direction. It still carries
    // the scale, so each normal is brought back to unit length below.
    const glm::mat3 turn(source.localToWorld);
    for (size_t i = 0; i < geometry.vertices.size(); ++i) {
      Vertex vertex = geometry.vertices[i];
      vertex.position = MultiplyPoint(source.localToWorld, vertex.position);
      // The renderer's tint goes into the vertices, since the combined mesh draws untinted.
      vertex.color = Color32::From(vertex.color.ToColor() * source.tint);
      combined.vertices.push_back(vertex);
      // Normals must stay one per vertex over the whole mesh, so a piece whose own do not match
      // its vertices gets upward ones.
      const Vector3 normal = hasNormals ? turn * sourceNormals[i] : Vector3(0, 1, 0);
      normals.push_back(glm::length(normal) > 0 ? glm::normalize(normal) : Vector3(0, 1, 0));
    }
    for (const uint32_t index : geometry.indices) combined.indices.push_back(base + index);
  }
  _combinedMesh = New<Mesh>(std::move(combined), std::move(normals));
  if (!_isSkinned) return _renderer->SetSharedMesh(_combinedMesh);
  _skinnedRenderer->SetSharedMesh(_combinedMesh);
  _skinnedRenderer->SetBones(std::move(bones));
  _combinedMesh->SetBoneWeights(std::move(boneWeights));
  _combinedMesh->SetBindPoses(std::move(bindPoses));
}

void MeshMergeSet::Merge() {
  // The manager merges every group after each burst, so sets that received nothing leave here and
  // keep their mesh.
  if (_staged.empty()) return;
  std::vector<Source> sources;
  // What is combined already stands where it should, draws untinted, and is bent by the bones
  // that the holder has now.
  if (_combinedMesh) sources.push_back({_combinedMesh, Matrix4(1), kWhite, HolderOwnRenderer()});
  // New pieces follow the combined mesh in the order in which AddMeshData gave out their offsets.
  for (const Ref<IMeshData>& staged : _staged) sources.push_back(EntryOf(*staged));
  Combine(sources);
  UpdateBounds();
  // CanAddMeshData refuses whatever is still staged, and a piece left here would be combined a
  // second time by the next merge.
  _staged.Clear();
}

void MeshMergeSet::UpdateBounds() {
  // The constructor keeps this flag for skinned sets alone, so an unskinned set measures its
  // bounds from its vertices.
  if (!_ignoreWorldBounds) {
    if (_combinedMesh) _combinedMesh->RecalculateBounds();
    return;
  }
  // Bones can take a skinned set's pieces anywhere on the board.
  if (_skinnedRenderer) _skinnedRenderer->SetLocalBounds({Vector3(0), Vector3(kMaxBoundsSize)});
}

// Hides one piece without moving any other. Its vertices stay in the mesh, and the record stays
// valid for ReenableMerge to fill in again.
void MeshMergeSet::DisableMerge(const MergedMeshData& data) {
  // A record whose vertices reach past the end of the mesh has not been combined, so there is
  // nothing to hide.
  if (!_combinedMesh || _combinedMesh->VertexCount() < data.VertexOffset + data.VertexCount) return;
  Geometry geometry = _combinedMesh->GetGeometry();
  const size_t end = std::min(geometry.indices.size(),
                              static_cast<size_t>(data.TriangleOffset + data.TriangleCount));
  // Three equal indices make a triangle without area, which draws nothing. For triangle offset 6
  // and count 6, entries 6 to 11 are cleared and the pieces behind them keep their offsets.
  for (size_t i = data.TriangleOffset; i < end; ++i) geometry.indices[i] = 0;
  _combinedMesh->SetGeometry(std::move(geometry), _combinedMesh->Normals());
  UpdateBounds();
}

// Beyond hiding the piece, this counts its range as dead, which brings the set closer to a
// rebuild. The totals stay as they are, since the range still takes up room. Calling it twice for
// one record would count the range twice; the manager prevents that by dropping the record
// afterwards.
void MeshMergeSet::UnmergeMergedMesh(const MergedMeshData& data) {
  DisableMerge(data);
  DeletedVertexCount += data.VertexCount;
  DeletedTriangleCount += data.TriangleCount;
}

void MeshMergeSet::ReenableMerge(const MergedMeshData& data, const Ref<IMeshData>& meshData) {
  if (!meshData || !meshData->OriginalMesh()) return;
  const Mesh& source = *meshData->OriginalMesh();
  // The piece must fit the range reserved for it, so a mesh with another number of vertices is
  // refused.
  if (source.VertexCount() != data.VertexCount) return;
  if (!_combinedMesh || _combinedMesh->VertexCount() < data.VertexOffset + data.VertexCount) return;
  Geometry geometry = _combinedMesh->GetGeometry();
  if (!meshData->IsSkinned()) {
    // The object may have moved while it drew itself.
    const Source entry = EntryOf(*meshData);
    for (int j = 0; j < data.VertexCount; ++j) {
      geometry.vertices[data.VertexOffset + j].position =
          MultiplyPoint(entry.localToWorld, source.GetGeometry().vertices[j].position);
    }
  }
  // DisableMerge overwrote the indices, so they are derived again from the source: with vertex
  // offset 4, source index 2 becomes 6. The loop also stops at the end of the combined indices.
  const std::vector<uint32_t>& indices = source.GetGeometry().indices;
  for (size_t j = 0; j < indices.size() && data.TriangleOffset + j < geometry.indices.size(); ++j) {
    geometry.indices[data.TriangleOffset + j] = data.VertexOffset + indices[j];
  }
  _combinedMesh->SetGeometry(std::move(geometry), _combinedMesh->Normals());
  UpdateBounds();
}

// Rebuilds the mesh from the given records alone, which closes the gaps of removed pieces. With
// pieces of 4, 8 and 4 vertices and the first one removed, the other two move from vertex offsets
// 4 and 12 to 0 and 8, and the total falls from 16 to 12.
void MeshMergeSet::RecreateFromMergedDatas(
    const OrderedMap<Ref<MeshMergeComponent>, Ref<MergedMeshData>>& mergedDatas) {
  if (!_combinedMesh) return;
  std::vector<Source> sources;
  int vertexOffset = 0;
  int triangleOffset = 0;
  for (const auto& [component, data] : mergedDatas) {
    if (!component || !component->OriginalMesh()) continue;
    sources.push_back(EntryOf(*component));
    // The records are shared with the manager's map, so the new offsets reach it without being
    // stored again. They are assigned in the order in which the sources are combined.
    data->UpdateVertexOffset(vertexOffset);
    data->UpdateTriangleOffset(triangleOffset);
    vertexOffset += component->OriginalMesh()->VertexCount();
    triangleOffset += static_cast<int>(component->OriginalMesh()->GetGeometry().indices.size());
  }
  TotalVertexCount -= DeletedVertexCount;
  TotalTriangleCount -= DeletedTriangleCount;
  DeletedVertexCount = DeletedTriangleCount = 0;
  Combine(sources);
  UpdateBounds();
}

// A group.

MeshMergeGroup::MeshMergeGroup(Ref<Material> material, std::string groupKey, int groupLayer,
                               std::string groupSortingLayerName, bool isSkinned,
                               bool ignoreWorldBounds)
    : GroupMaterial(std::move(material)),
      GroupKey(std::move(groupKey)),
      GroupLayer(groupLayer),
      GroupSortingLayerName(std::move(groupSortingLayerName)),
      GroupIsSkinned(isSkinned),
      GroupIgnoreWorldBounds(ignoreWorldBounds) {
  CreateNewMeshMergeSet();
}

Ref<MeshMergeSet> MeshMergeGroup::CreateNewMeshMergeSet() {
  const auto set = New<MeshMergeSet>(GroupMaterial, GroupLayer, GroupSortingLayerName, GroupKey,
                                     GroupIsSkinned, GroupIgnoreWorldBounds);
  MergeSets.push_back(set);
  return set;
}

bool MeshMergeGroup::AddMeshData(const Ref<IMeshData>& meshData,
                                 Ref<MergedMeshData>& mergedMeshData) {
  // Stays null whenever the result is false, so the caller gets no record for a piece that was not
  // staged.
  mergedMeshData = nullptr;
  int index = -1;
  for (size_t i = 0; i < MergeSets.size(); ++i) {
    if (MergeSets[i]->CanAddMeshData(meshData)) {
      index = static_cast<int>(i);
      break;
    }
  }
  if (index < 0) {
    // A set that holds nothing refuses only what no new set would take, such as a mesh too large
    // for any: another empty holder would be made for it at each of its registrations.
    for (const Ref<MeshMergeSet>& set : MergeSets) {
      if (set->TotalVertexCount == 0) return false;
    }
    CreateNewMeshMergeSet();
    index = static_cast<int>(MergeSets.size()) - 1;
  }
  MeshMergeSet& set = *MergeSets[index];
  // Even a new, empty set refuses a null mesh, one of the other kind or one over the limit. The
  // empty set then stays in the group and ends the next such attempt in the loop above.
  if (!set.CanAddMeshData(meshData)) return false;
  int vertexOffset = 0, vertexCount = 0, triangleOffset = 0, triangleCount = 0;
  set.AddMeshData(meshData, vertexOffset, vertexCount, triangleOffset, triangleCount);
  // The record names its set by position in the list. Sets are only ever appended here, so the
  // position remains right as the group grows.
  mergedMeshData = New<MergedMeshData>(GroupKey, index, vertexOffset, vertexCount, triangleOffset,
                                       triangleCount);
  return true;
}

void MeshMergeGroup::Merge() {
  for (const Ref<MeshMergeSet>& set : MergeSets) set->Merge();
}

// A record with an index outside the list gives null, and the three callers below then do nothing.
MeshMergeSet* MeshMergeGroup::SetOf(const MergedMeshData& data) const {
  if (data.MergeSetIndex < 0 || data.MergeSetIndex >= static_cast<int>(MergeSets.size())) {
    return nullptr;
  }
  return MergeSets[data.MergeSetIndex].Get();
}

void MeshMergeGroup::UnmergeMergedMesh(const MergedMeshData& data) {
  if (MeshMergeSet* set = SetOf(data)) set->UnmergeMergedMesh(data);
}

void MeshMergeGroup::DisableMerge(const MergedMeshData& data) {
  if (MeshMergeSet* set = SetOf(data)) set->DisableMerge(data);
}

void MeshMergeGroup::ReenableMerge(const MergedMeshData& data, const Ref<IMeshData>& meshData) {
  if (MeshMergeSet* set = SetOf(data)) set->ReenableMerge(data, meshData);
}

// The manager.

REGISTER_TYPE(MeshMergeManager);

void MeshMergeManager::Describe(Fields<MeshMergeManager>& fields) {
  fields.Optional("gridOrigin", &MeshMergeManager::_gridOrigin);
  fields.Optional("cellSize", &MeshMergeManager::_cellSize);
  fields.Optional("holderTemplate", &MeshMergeManager::_holderTemplate);
  fields.Optional("holdersParent", &MeshMergeManager::_holdersParent);
  fields.Optional("minTimeBetweenMerges", &MeshMergeManager::MIN_TIME_BETWEEN_MERGES);
  fields.Optional("maxDeletedShare", &MeshMergeManager::MAX_PERCENTAGE_DELETED_COUNT_PER_MERGESET);
}

Ref<MeshMergeManager> MeshMergeManager::Instance() {
  return *_instance;
}

bool MeshMergeManager::IsApplicationQuitting() {
  return _isApplicationQuitting;
}

void MeshMergeManager::OnWake() {
  *_instance = this;
  // A manager that wakes belongs to an engine that runs, even after an earlier one has quit.
  _isApplicationQuitting = false;
}

void MeshMergeManager::OnEnable() {
  // The wait ended with the object's deactivation; what it left queued would otherwise wait for a
  // registration that is not queued already.
  if (_pending.empty()) return;
  StopAllRoutines();
  StartRoutine(DelayedMerge(MIN_TIME_BETWEEN_MERGES));
}

void MeshMergeManager::OnDestroy() {
  StopAllRoutines();
  // Another manager may have woken since and taken this place, and its claim must survive.
  if (*_instance == this) *_instance = nullptr;
  // The holders go with the groups: whatever they drew and outlives them draws itself again.
  for (const auto& [component, record] : _merged) {
    const Ref<Renderer> renderer = component ? component->OriginalMeshRenderer() : nullptr;
    if (renderer) renderer->SetEnabled(true);
  }
  _merged.Clear();
  _pending.Clear();
  _groups.Clear();
}

void MeshMergeManager::OnQuit() {
  _isApplicationQuitting = true;
}

bool MeshMergeManager::IsPending(const MeshMergeComponent& component) const {
  return _pending.Contains(Ref<MeshMergeComponent>(const_cast<MeshMergeComponent*>(&component)));
}

std::string MeshMergeManager::GetGroupKeyForMaterialAndPosition(const Material& material,
                                                                Vector3 position, int layer,
                                                                std::string_view sortingLayer,
                                                                bool isSkinned,
                                                                bool ignoreWorldBounds) const {
  // Materials are told apart by shader name and main texture name, not by identity, so separate
  // material objects that agree on both can share a group.
  std::string key(material.GetShader().name);
  if (material.MainTexture()) key += material.MainTexture()->Name();
  key += Format("{0},{1}:", Layers::Name(layer), sortingLayer);
  // The grid lies flat: its second axis is z, and height plays no part. With origin 0 and cells of
  // 4, the position (9.7, 5, 3) gives "3,1:".
  key += Format("{0},{1}:", GridIndex(position.x, _gridOrigin.x, _cellSize.x),
                GridIndex(position.z, _gridOrigin.y, _cellSize.y));
  key += Format("{0},{1}", isSkinned ? "True" : "False", ignoreWorldBounds ? "True" : "False");
  return key;
}

Ref<MeshMergeGroup> MeshMergeManager::GetGroupForMeshRenderer(const Renderer& renderer,
                                                              bool isSkinned, bool create) {
  const Ref<Material>& material = renderer.SharedMaterial();
  if (!material) return nullptr;
  // Skinned renderers all use the zero position and so the same cell, wherever they stand. They
  // also pass isSkinned as the flag that ignores world bounds.
  const Vector3 position = isSkinned ? Vector3(0) : renderer.Owner().Position();
  const int layer = renderer.Owner().Layer();
  const std::string sortingLayer(renderer.SortingLayerName());
  const std::string key = GetGroupKeyForMaterialAndPosition(*material, position, layer,
                                                            sortingLayer, isSkinned, isSkinned);
  if (const Ref<MeshMergeGroup> group = _groups.GetOr(key)) return group;
  if (!create) return nullptr;
  // The material of the first renderer with this key becomes the one that the whole group draws
  // with.
  const auto group = New<MeshMergeGroup>(material, key, layer, sortingLayer, isSkinned, isSkinned);
  _groups[key] = group;
  return group;
}

Ref<MeshMergeGroup> MeshMergeManager::GetGroupForGroupKey(const std::string& groupKey) const {
  return _groups.GetOr(groupKey);
}

void MeshMergeManager::Register(MeshMergeComponent& component) {
  // One held already, shown or hidden, has its piece: merged again, the copy would draw for good,
  // beyond the reach of hiding and of the count of the dead.
  if (_merged.Contains(&component) || !_pending.Add(&component)) return;
  // A burst of registrations ends in one merge, after the last of them.
  StopAllRoutines();
  StartRoutine(DelayedMerge(MIN_TIME_BETWEEN_MERGES));
}

Routine MeshMergeManager::DelayedMerge(float delaySeconds) {
  co_await WaitSeconds(delaySeconds);
  for (const Ref<MeshMergeComponent>& component : _pending.ToVector()) {
    // What has lost its mesh or renderer while waiting is passed over, and leaves the queue with
    // the rest at the end.
    if (!component || !component->OriginalMesh() || !component->OriginalMeshRenderer()) continue;
    const Ref<Renderer> renderer = component->OriginalMeshRenderer();
    const Ref<MeshMergeGroup> group =
        GetGroupForMeshRenderer(*renderer, component->IsSkinned(), true);
    Ref<MergedMeshData> record;
    // A refused component gets no record and its renderer stays on, so it goes on drawing itself.
    if (!group || !group->AddMeshData(component, record)) continue;
    _merged[component] = record;
    // The merge below follows without another wait, so the piece is in the combined mesh within
    // the same step that turns its own renderer off.
    renderer->SetEnabled(false);
  }
  for (const auto& [key, group] : _groups) group->Merge();
  _pending.Clear();
}

void MeshMergeManager::Unregister(MeshMergeComponent& component) {
  // A queued component has no piece yet and its renderer was not turned off, so leaving the queue
  // is enough.
  if (_pending.Remove(&component)) return;
  const Ref<MergedMeshData>* record = _merged.Find(&component);
  if (!record) return;
  if (const Ref<MeshMergeGroup> group = GetGroupForGroupKey((*record)->MergeGroupKey)) {
    group->UnmergeMergedMesh(**record);
  }
  if (const Ref<Renderer> renderer = component.OriginalMeshRenderer()) {
    renderer->SetEnabled(true);
  }
  // This comes last because record points into the map and is read above.
  _merged.Remove(&component);
}

// Unlike Unregister, this keeps the record, so the piece can be shown again in its old range and
// is not counted as deleted.
void MeshMergeManager::DisableMerge(MeshMergeComponent& component) {
  if (_pending.Remove(&component)) return;
  const Ref<MergedMeshData>* record = _merged.Find(&component);
  if (!record) return;
  if (const Ref<MeshMergeGroup> group = GetGroupForGroupKey((*record)->MergeGroupKey)) {
    group->DisableMerge(**record);
  }
  if (const Ref<Renderer> renderer = component.OriginalMeshRenderer()) {
    renderer->SetEnabled(true);
  }
}

// A queued component will be merged anyway. One without a record, because it left the queue or was
// unregistered, starts over with Register; one with a record has its old range filled in again.
void MeshMergeManager::ReenableMerge(MeshMergeComponent& component) {
  if (_pending.Contains(&component)) return;
  const Ref<MergedMeshData>* record = _merged.Find(&component);
  if (!record) return Register(component);
  const Ref<MeshMergeGroup> group = GetGroupForGroupKey((*record)->MergeGroupKey);
  const Ref<Renderer> renderer = component.OriginalMeshRenderer();
  if (!group || !renderer) return;
  group->ReenableMerge(**record, &component);
  renderer->SetEnabled(false);
}

// A hidden piece still counts as merged, since its record stays until Unregister.
bool MeshMergeManager::IsMerged(const MeshMergeComponent& component) const {
  const Ref<MergedMeshData>* record =
      _merged.Find(Ref<MeshMergeComponent>(const_cast<MeshMergeComponent*>(&component)));
  return record && GetGroupForGroupKey((*record)->MergeGroupKey);
}

void MeshMergeManager::OnFrame() {
  if (Time::FrameCount() % NUMBER_OF_FRAMES_TO_SKIP_BETWEEN_DELETION_CHECK != 0) return;
  for (const auto& [key, group] : _groups) {
    for (size_t i = 0; i < group->MergeSets.size(); ++i) {
      const MeshMergeSet& set = *group->MergeSets[i];
      // With a share of 0.5, a set of 400 vertices qualifies at 200 deleted ones, provided that it
      // also reaches the minimum size. The share test alone would hold for an empty set too, since
      // 0 >= 0.
      if (static_cast<float>(set.DeletedVertexCount) >=
              static_cast<float>(set.TotalVertexCount) *
                  MAX_PERCENTAGE_DELETED_COUNT_PER_MERGESET &&
          set.TotalVertexCount >= kLeastVerticesToCompact) {
        RemakeMergeSetInMergeGroup(*group, static_cast<int>(i));
      }
    }
  }
}

void MeshMergeManager::RemakeMergeSetInMergeGroup(MeshMergeGroup& group, int mergeSetIndex) {
  if (mergeSetIndex < 0 || mergeSetIndex >= static_cast<int>(group.MergeSets.size())) return;
  OrderedMap<Ref<MeshMergeComponent>, Ref<MergedMeshData>> records;
  for (const auto& [component, record] : _merged) {
    // Both parts are needed, as set indices start from 0 in each group. Unregistered components
    // have left the map, which is how their ranges drop out of the rebuild.
    if (record->MergeGroupKey == group.GroupKey && record->MergeSetIndex == mergeSetIndex) {
      records[component] = record;
    }
  }
  MeshMergeSet& set = *group.MergeSets[mergeSetIndex];
  set.RecreateFromMergedDatas(records);
  // A hidden piece draws itself meanwhile, perhaps somewhere else by now: combined afresh it
  // would show twice, and stay behind where it stood when the set was rebuilt.
  for (const auto& [component, record] : records) {
    const Ref<Renderer> renderer = component ? component->OriginalMeshRenderer() : nullptr;
    // This must follow the rebuild, because it relies on the offsets just written to the record.
    // DisableMerge is used so that the piece is not counted as deleted and can return.
    if (renderer && renderer->IsEnabled()) set.DisableMerge(*record);
  }
}

// A component.

REGISTER_TYPE(MeshMergeComponent);

void MeshMergeComponent::OnWake() {
  // The unskinned kind is looked for first and wins if an object has both. With neither there is
  // nothing to merge, and the component removes itself.
  if (const Ref<MeshRenderer> simple = GetComponent<MeshRenderer>()) {
    _renderer = simple;
    _mesh = simple->SharedMesh();
  } else if (const Ref<SkinnedMeshRenderer> skinned = GetComponent<SkinnedMeshRenderer>()) {
    _renderer = skinned;
    _isSkinned = true;
    _mesh = skinned->SharedMesh();
  } else {
    Destroy(*this);
  }
}

void MeshMergeComponent::OnEnable() {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  if (!manager || !_renderer) return;
  // The first enabling registers; each later one undoes the hiding that OnDisable did.
  if (_isRegisteredForMerge) return manager->ReenableMerge(*this);
  RegisterForMerge();
}

void MeshMergeComponent::RegisterForMerge() {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  if (!manager || !_renderer) return;
  manager->Register(*this);
  // The flag stays set even after the manager has unregistered the component. That does no harm to
  // a later ReenableMerge, which registers afresh when it finds no record.
  _isRegisteredForMerge = true;
}

void MeshMergeComponent::OnDisable() {
  DisableMerge();
}

void MeshMergeComponent::OnDestroy() {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  if (manager && _isRegisteredForMerge) manager->Unregister(*this);
}

bool MeshMergeComponent::IsMerged() const {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  return manager && manager->IsMerged(*this);
}

void MeshMergeComponent::DisableMerge() {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  // Each hiding copies and rewrites the geometry of a whole set, which is skipped while the
  // application quits.
  if (manager && _isRegisteredForMerge && !MeshMergeManager::IsApplicationQuitting()) {
    manager->DisableMerge(*this);
  }
}

void MeshMergeComponent::ReenableMerge() {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  if (manager && _isRegisteredForMerge) manager->ReenableMerge(*this);
}

// Controllers.

void MeshMergeControllerBase::OnWake() {
  _hasDisabled = false;
  HandleAwake();
}

void MeshMergeControllerBase::OnDestroy() {
  HandleOnDestroy();
}

void MeshMergeControllerBase::HandleAwake() {
  _target = &Owner();
  RefreshMeshMergeComponents();
}

void MeshMergeControllerBase::RefreshMeshMergeComponents() {
  if (!_target) return;
  std::vector<Ref<Renderer>> renderers;
  for (const Ref<MeshRenderer>& renderer : _target->GetComponentsInChildren<MeshRenderer>()) {
    renderers.push_back(renderer);
  }
  for (const auto& renderer : _target->GetComponentsInChildren<SkinnedMeshRenderer>()) {
    renderers.push_back(renderer);
  }
  for (const Ref<Renderer>& renderer : renderers) {
    // Renderers that carry a component already are passed over, so refreshing again adds only what
    // is new and lists nothing twice.
    if (renderer->GetComponent<MeshMergeComponent>()) continue;
    _mergeComponents.push_back(renderer->Owner().AddComponent<MeshMergeComponent>());
  }
}

void MeshMergeControllerBase::Register() {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  if (!manager) return;
  for (const Ref<MeshMergeComponent>& component : _mergeComponents) {
    // Inactive objects are left out, and their components register themselves in OnEnable.
    // Registering one that is queued or merged already changes nothing in the manager.
    if (component && component->Owner().IsActiveInHierarchy()) component->RegisterForMerge();
  }
}

void MeshMergeControllerBase::Unregister() {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  if (!manager) return;
  for (const Ref<MeshMergeComponent>& component : _mergeComponents) {
    if (component) manager->Unregister(*component);
  }
}

void MeshMergeControllerBase::DisableMerge() {
  _hasDisabled = true;
  ++_disableMergeRefCount;
  for (const Ref<MeshMergeComponent>& component : _mergeComponents) {
    if (component) component->DisableMerge();
  }
}

void MeshMergeControllerBase::ReenableMerge() {
  if (!_hasDisabled) {
    if (--_disableMergeRefCount > 0) return;
    if (_disableMergeRefCount < 0) _disableMergeRefCount = 0;
  }
  for (const Ref<MeshMergeComponent>& component : _mergeComponents) {
    if (component) component->ReenableMerge();
  }
}

void BingoMeshMergeController::ApplyMeshMergeComponent(SceneObject& object, bool includeInactive) {
  for (const Ref<MeshRenderer>& renderer : object.GetComponentsInChildren<MeshRenderer>(
           includeInactive ? Inactive::Include : Inactive::Skip)) {
    SceneObject& owner = renderer->Owner();
    // Objects with world text get no component and go on drawing themselves.
    if (owner.GetComponent<WorldSdfText>()) continue;
    Ref<MeshMergeComponent> component = owner.GetComponent<MeshMergeComponent>();
    if (!component) component = owner.AddComponent<MeshMergeComponent>();
    // A component that was there before joins the list too, unlike in RefreshMeshMergeComponents.
    // One listed twice is still merged once, as the manager ignores the second registration.
    _mergeComponents.push_back(component);
  }
  // This goes over the whole list, so active components from earlier calls that have since been
  // unregistered are queued again as well.
  Register();
}

void BingoMeshMergeController::Register() {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  if (!manager) return;
  for (const Ref<MeshMergeComponent>& component : _mergeComponents) {
    if (component && component->Owner().IsActiveInHierarchy()) component->RegisterForMerge();
  }
}

void BingoMeshMergeController::Unregister() {
  const Ref<MeshMergeManager> manager = MeshMergeManager::Instance();
  if (!manager) return;
  for (const Ref<MeshMergeComponent>& component : _mergeComponents) {
    // A component that is neither queued nor recorded is ignored by the manager, so repeated calls
    // and double entries count no vertices twice.
    if (component) manager->Unregister(*component);
  }
}

void BingoMeshMergeController::DisableMerge() {
  _hasDisabled = true;
  ++_disableMergeRefCount;
  for (const Ref<MeshMergeComponent>& component : _mergeComponents) {
    if (component) component->DisableMerge();
  }
}

void BingoMeshMergeController::ReenableMerge() {
  if (!_hasDisabled) {
    if (--_disableMergeRefCount > 0) return;
    if (_disableMergeRefCount < 0) _disableMergeRefCount = 0;
  }
  for (const Ref<MeshMergeComponent>& component : _mergeComponents) {
    if (component) component->ReenableMerge();
  }
}

}  // namespace Tarnix::UI
