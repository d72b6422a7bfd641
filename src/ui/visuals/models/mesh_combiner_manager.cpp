/*
 * Draws many skinned renderers as one skinned mesh and keeps that mesh in step with the objects
 * that come and go. A joining component queues its renderer with a manager picked by key from the
 * registry. The manager collects additions and removals and passes them on in the late frame,
 * where the baker rebuilds the whole mesh from its list of sources. Baking waits until the
 * manager's assets are linked: results, then material, then configurator. When a board goes, the
 * mesh is emptied, the link is undone and what was held is queued again, so that it returns once
 * the next board's link is done.
 */
#include "ui/visuals/models/mesh_combiner_manager.h"

#include <algorithm>
#include <utility>

#include "assets/loaders/asset_load_request.h"
#include "assets/manager/asset_manager.h"
#include "client/context/game_context_controller.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/texture.h"
#include "engine/scene/scene.h"
#include "platform/device/device_utils.h"

namespace Tarnix::UI {
namespace {

// Shared by the managers: each subscribes on waking, so one call of `BoardWillDestroy` resets them
// all.
Static<Multicast<void()>> boardWillDestroy;

}  // namespace

// The baker.

REGISTER_TYPE(MeshBaker);

void MeshBaker::Describe(Fields<MeshBaker>& fields) {
  fields.Optional("target", &MeshBaker::_target);
}

// Forgets the sources along with the mesh. Clearing the mesh alone would let the next `Apply`
// bring the old pieces back.
void MeshBaker::ClearCombinedMesh() {
  _sources.clear();
  if (_target) _target->SetSharedMesh(New<Mesh>());
}

// Changes only the list of sources; nothing shows until `Apply`. Removals run first, so an object
// in both lists ends up as a source, moved to the end.
void MeshBaker::AddDeleteGameObjects(const std::vector<Ref<SceneObject>>& add,
                                     const std::vector<Ref<SceneObject>>& remove) {
  for (const Ref<SceneObject>& gone : remove) std::erase(_sources, gone);
  // A source destroyed while it waited to be taken out has nothing left to draw.
  std::erase_if(_sources, [](const Ref<SceneObject>& source) { return !source; });
  for (const Ref<SceneObject>& source : add) {
    // A source listed twice would be baked twice, as `Apply` copies the meshes of each entry.
    if (!source || std::ranges::find(_sources, source) != _sources.end()) continue;
    _sources.push_back(source);
    for (const Ref<SkinnedMeshRenderer>& renderer :
         source->GetComponentsInChildren<SkinnedMeshRenderer>()) {
      // The combined mesh draws the piece from now on; left on, its own renderer would draw it a
      // second time.
      renderer->SetEnabled(false);
    }
  }
}

// Builds the mesh from nothing each time, so a removed source needs no cutting out. Vertices are
// copied in their own mesh's space and never moved here: the bones and bind poses place them.
// Without sources the result is an empty mesh.
void MeshBaker::Apply() {
  if (!_target) return;
  Geometry combined;
  std::vector<Vector3> normals;
  std::vector<BoneWeight> weights;
  std::vector<Matrix4> bindPoses;
  std::vector<Ref<SceneObject>> bones;
  for (const Ref<SceneObject>& source : _sources) {
    if (!source) continue;
    for (const Ref<SkinnedMeshRenderer>& renderer :
         source->GetComponentsInChildren<SkinnedMeshRenderer>()) {
      if (!renderer->SharedMesh()) continue;
      const Mesh& mesh = *renderer->SharedMesh();
      const std::vector<Vertex>& vertices = mesh.GetGeometry().vertices;
      // Both bases are taken before this piece adds anything. After a first piece of 100 vertices
      // and 4 bones, the second has base 100 and bone base 4: its index 5 becomes 105 and its bone
      // 2 becomes 6.
      const auto base = static_cast<uint32_t>(combined.vertices.size());
      const auto boneBase = static_cast<int>(bones.size());
      // A piece bent by bones of its own keeps them; any other is bent by its own object, from
      // where its mesh stands in that object's space.
      const bool ownBones =
          !renderer->Bones().empty() && mesh.BoneWeights().size() == vertices.size();
      if (ownBones) {
        for (size_t bone = 0; bone < renderer->Bones().size(); ++bone) {
          bones.push_back(renderer->Bones()[bone]);
          // A bone without a bind pose gets the identity, so that `bones` and `bindPoses` stay
          // equally long and one index serves both.
          bindPoses.push_back(bone < mesh.BindPoses().size() ? mesh.BindPoses()[bone] : Matrix4(1));
        }
      } else {
        bones.push_back(&renderer->Owner());
        bindPoses.push_back(Matrix4(1));
      }
      const bool hasNormals = mesh.Normals().size() == vertices.size();
      for (size_t i = 0; i < vertices.size(); ++i) {
        Vertex vertex = vertices[i];
        // The renderer's colour goes into the vertices, because the combined mesh is drawn by one
        // renderer and can't keep a colour for each piece otherwise.
        vertex.color = Color32::From(vertex.color.ToColor() * renderer->GetColor());
        combined.vertices.push_back(vertex);
        // A mesh without a full set of normals gets upward ones. Skipping them would shift the
        // normals of the pieces that follow onto the wrong vertices.
        normals.push_back(hasNormals ? mesh.Normals()[i] : Vector3(0, 1, 0));
        BoneWeight weight;
        if (ownBones) {
          weight = mesh.BoneWeights()[i];
          for (int& index : weight.boneIndex) {
            // A negative index is left alone: with a bone base of 4, shifting -1 would give 3, a
            // bone of an earlier piece.
            if (index >= 0) index += boneBase;
          }
        } else {
          // The whole weight lies on the single bone added above, so the piece follows its object
          // rigidly.
          weight.boneIndex[0] = boneBase;
          weight.weight[0] = 1;
        }
        weights.push_back(weight);
      }
      for (const uint32_t index : mesh.GetGeometry().indices)
        combined.indices.push_back(base + index);
    }
  }
  const Ref<Mesh> baked = New<Mesh>(std::move(combined), std::move(normals));
  baked->SetBoneWeights(std::move(weights));
  baked->SetBindPoses(std::move(bindPoses));
  // Mesh and bones are replaced together, since the new weights index the new bone list.
  _target->SetSharedMesh(baked);
  _target->SetBones(std::move(bones));
}

// Lets go of the loaded results only. The sources and the target's mesh stay, and `Apply` doesn't
// read the results, so baking goes on.
void MeshBaker::ReleaseMemory() {
  _results = nullptr;
}

// Configurators.

Routine MeshCombinerManagerConfigurator::Configure(Ref<MeshCombinerManager>) {
  // The plain configurator has nothing to prepare; `LinkAssets` goes straight on to mark the
  // manager linked.
  co_return;
}

Routine LoadBrdfTexture(std::string name, Ref<MeshCombinerManager> manager) {
  const Ref<MeshCombinerManager>& keep = manager;
  const Ref<Core::AssetLoadRequest> request = Core::AssetManager::Load<Texture>(name + ".png");
  co_await Wait(request);
  // Checked after the wait, as the manager or its renderer may have gone during the load. A failed
  // load leaves the material as it was and still lets the caller finish its link.
  if (!request->Error().empty() || !keep || !keep->SkinnedMesh()) co_return;
  if (const Ref<Material>& material = keep->SkinnedMesh()->SharedMaterial()) {
    material->SetTexture("_BrdfMap", request->Asset<Texture>());
  }
}

REGISTER_TYPE(PulsingMeshCombinerManagerConfigurator);

void PulsingMeshCombinerManagerConfigurator::Describe(
    Fields<PulsingMeshCombinerManagerConfigurator>& fields) {
  using Self = PulsingMeshCombinerManagerConfigurator;
  fields.Optional("replaceShaderName", &Self::replaceShaderName);
  fields.Optional("meshcombinerBrdfTexture", &Self::meshcombinerBrdfTexture);
  fields.Optional("kPulseFrequency", &Self::kPulseFrequency);
  fields.Optional("kPulseMaxGlow", &Self::kPulseMaxGlow);
}

// Gives the renderer a material of its own, then the pulsing shader and the texture. The copy must
// come before the load, which writes to whichever material the renderer has by then.
Routine PulsingMeshCombinerManagerConfigurator::Configure(Ref<MeshCombinerManager> manager) {
  const Ref<SkinnedMeshRenderer> renderer = manager ? manager->SkinnedMesh() : nullptr;
  if (!renderer) co_return;
  // Shader and glow values are set on a copy, so other users of the shared material keep their
  // look.
  const Ref<Material> copy =
      renderer->SharedMaterial() ? renderer->SharedMaterial()->Copy() : New<Material>();
  renderer->SetSharedMaterial(copy);
  if (!replaceShaderName.empty()) {
    const Shader* shader = Shader::Find(replaceShaderName);
    // An unknown shader ends the configuring here, before the texture; the manager is linked all
    // the same, with the copied material.
    if (!shader) co_return;
    copy->SetShader(shader);
    copy->SetFloat("_MaxGlow", kPulseMaxGlow);
    copy->SetFloat("_Frequency", kPulseFrequency);
  }
  // The load is the configurator's own: gone with it, the manager links without the ramp.
  if (!meshcombinerBrdfTexture.empty()) {
    co_await StartRoutine(LoadBrdfTexture(meshcombinerBrdfTexture, manager));
  }
}

REGISTER_TYPE(BRDFMeshCombinerManagerConfigurator);

void BRDFMeshCombinerManagerConfigurator::Describe(
    Fields<BRDFMeshCombinerManagerConfigurator>& fields) {
  fields.Optional("meshcombinerBrdfTexture",
                  &BRDFMeshCombinerManagerConfigurator::meshcombinerBrdfTexture);
}

// Makes no copy, unlike the pulsing configurator: the texture is set on the material that the
// renderer already shares.
Routine BRDFMeshCombinerManagerConfigurator::Configure(Ref<MeshCombinerManager> manager) {
  // The load is the configurator's own: gone with it, the manager links without the ramp.
  if (!meshcombinerBrdfTexture.empty()) {
    co_await StartRoutine(LoadBrdfTexture(meshcombinerBrdfTexture, manager));
  }
}

// The manager.

REGISTER_TYPE(MeshCombinerManager);

void MeshCombinerManager::Describe(Fields<MeshCombinerManager>& fields) {
  fields.Optional("meshcombiner", &MeshCombinerManager::meshcombiner);
  fields.Optional("boundsScript", &MeshCombinerManager::boundsScript);
  fields.Optional("skinnedMesh", &MeshCombinerManager::skinnedMesh);
  fields.Optional("setMeshcombinerToLayer", &MeshCombinerManager::setMeshcombinerToLayer);
  fields.Optional("meshcombinerResultName", &MeshCombinerManager::meshcombinerResultName);
  fields.Optional("meshcombinerMaterial", &MeshCombinerManager::meshcombinerMaterial);
  fields.Optional("configurator", &MeshCombinerManager::_configurator);
}

// Asks the registry only while no live manager is held. `OnDestroy` drops the held one, so the
// next call asks again.
Ref<MeshCombinerManager> MeshCombinerManager::Instance() {
  if (!*_instance) *_instance = MeshCombinerManagerRegistry::Instance()->DefaultManager();
  return *_instance;
}

void MeshCombinerManager::BoardWillDestroy() {
  (*boardWillDestroy)();
}

void MeshCombinerManager::OnWake() {
  if (meshcombiner) {
    // The target has to be set before the clearing below, which puts the empty mesh on it.
    if (!meshcombiner->Target()) meshcombiner->SetTarget(skinnedMesh);
    meshcombiner->ClearCombinedMesh();
  }
  if (boundsScript) boundsScript->objects.clear();
  _pendingAdditions.Clear();
  _pendingRemovals.Clear();
  _contained.Clear();
  _dirty = _assetLinked = false;
  _linking = StartRoutine(LinkAssets());
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, [this](const Core::GameContextData& updated) {
        // Linked once the update has done its work: the board that it brings tears its old
        // scene down in the same update, perhaps after this, and that would undo a link made now.
        if (updated.Contains("Board")) _relinkPending = true;
      }));
  _subscriptions +=
      boardWillDestroy->Subscribe(Bind(this, &MeshCombinerManager::HandleBoardWillDestroy));
  // The device's warning, which the engine's own raises and so does one that the device reports.
  _subscriptions += Core::DeviceUtils::DidReceiveMemoryWarning().Subscribe(
      Bind(this, &MeshCombinerManager::HandleMemoryWarning));
}

void MeshCombinerManager::OnDestroy() {
  _subscriptions.Clear();
  if (*_instance == this) *_instance = nullptr;
}

void MeshCombinerManager::HandleMemoryWarning() {
  if (meshcombiner) meshcombiner->ReleaseMemory();
}

// Runs on waking and again for each relink. `_assetLinked` is set only at the very end, so a first
// link lets nothing bake before the material is final. `_linkUnfinished` stays set if the routine
// is cut off during a wait, which is how `OnEnable` knows to start over; a failed load clears it
// and isn't tried again there.
Routine MeshCombinerManager::LinkAssets() {
  _linkUnfinished = true;
  if (!meshcombinerResultName.empty()) {
    const Ref<Core::AssetLoadRequest> results =
        Core::AssetManager::Load(meshcombinerResultName + ".asset", WantedType::Of<Object>());
    co_await Wait(results);
    if (!results->Error().empty()) {
      _linkUnfinished = false;
      co_return;
    }
    if (meshcombiner) meshcombiner->TakeResults(results->LoadedObject());
  }
  // A material already on the renderer is kept, so a relink doesn't load it again or undo the
  // configurator's copy.
  if (!meshcombinerMaterial.empty() && skinnedMesh && !skinnedMesh->SharedMaterial()) {
    const Ref<Core::AssetLoadRequest> material =
        Core::AssetManager::Load<Material>(meshcombinerMaterial + ".mat");
    co_await Wait(material);
    if (!material->Error().empty()) {
      _linkUnfinished = false;
      co_return;
    }
    skinnedMesh->SetSharedMaterial(material->Asset<Material>());
  }
  if (_configurator) co_await _configurator->Configure(this);
  _assetLinked = true;
  // Read after the configurator, which may have swapped the material. `ProcessMeshUpdate` puts
  // this one back after additions.
  _overrideMaterial = skinnedMesh ? skinnedMesh->SharedMaterial() : nullptr;
  _linkUnfinished = false;
}

void MeshCombinerManager::HandleBoardWillDestroy() {
  // A link still under way was made for the board that goes: finished now, it would link the
  // manager before the next board's arrival does.
  _linking.Stop();
  _linkUnfinished = false;
  // Additions and removals may still be queued from here on, but they wait until a new link
  // completes.
  _assetLinked = false;
  if (meshcombiner) meshcombiner->ClearCombinedMesh();
  if (boundsScript) boundsScript->objects.clear();
  // The next bake rebuilds what the manager still holds. What was on its way out, moved to another
  // manager or switched off, has nothing left to take out of a mesh that is cleared, and stays out.
  for (const Ref<SkinnedMeshRenderer>& renderer : _contained) {
    // With A and B baked and B waiting to be removed, only A is queued again.
    if (!_pendingRemovals.Contains(renderer)) _pendingAdditions.Add(renderer);
  }
  _pendingRemovals.Clear();
  _contained.Clear();
  // Marked even when nothing is queued, so that the first pass after the link applies the baker
  // and announces the mesh.
  _dirty = true;
}

// Cancels a removal that hasn't been carried out. A renderer still in the bake is not queued, so
// one switched off and on within a frame simply stays.
void MeshCombinerManager::AddBake(const Ref<SkinnedMeshRenderer>& renderer) {
  _pendingRemovals.Remove(renderer);
  if (!_contained.Contains(renderer) && _pendingAdditions.Add(renderer)) _dirty = true;
}

// A renderer that was only waiting to be added leaves the queue without a bake. An immediate
// update carries out the whole queue, other renderers' changes included, and still does nothing
// while the manager is unlinked or paused.
void MeshCombinerManager::RemoveBake(const Ref<SkinnedMeshRenderer>& renderer,
                                     bool updateImmediately) {
  _pendingAdditions.Remove(renderer);
  if (!_contained.Contains(renderer)) return;
  if (_pendingRemovals.Add(renderer)) _dirty = true;
  if (updateImmediately) ProcessMeshUpdate();
}

void MeshCombinerManager::UpdateMesh() {
  if (meshcombiner) meshcombiner->Apply();
  // The first call fetches the signal and the second raises it, after the bake, so listeners find
  // the new mesh in place.
  MeshUpdated()();
}

void MeshCombinerManager::OnEnable() {
  // A link cut short by the object's deactivation ended with it, and is made again: unlinked,
  // nothing would bake; linked before, its configurator's work would stay half done. One that
  // finished or failed, or that a board's going ended, is not.
  if (_linkUnfinished && !_linking.IsRunning()) _relinkPending = true;
}

// Changes queued during a frame are baked together here: ten objects enabled in one frame cost one
// bake, not ten.
void MeshCombinerManager::OnLateFrame() {
  if (std::exchange(_relinkPending, false)) {
    _linking.Stop();  // one link at a time: the latest
    _linking = StartRoutine(LinkAssets());
  }
  ProcessMeshUpdate();
}

void MeshCombinerManager::ProcessMeshUpdate() {
  // Leaving here keeps the queues and the dirty mark, so held-back changes are carried out on a
  // later pass.
  if (!_assetLinked || !_dirty || _paused) return;
  _addList.clear();
  for (const Ref<SkinnedMeshRenderer>& renderer : _pendingAdditions) {
    if (!renderer) continue;
    // Switched on only until the baker takes the object as a new source and switches it off again.
    // Without a baker it stays on and draws itself.
    renderer->SetEnabled(true);
    _addList.push_back(&renderer->Owner());
    if (boundsScript) boundsScript->objects.push_back(&renderer->Owner());
    _contained.Add(renderer);
  }
  _removeList.clear();
  for (const Ref<SkinnedMeshRenderer>& renderer : _pendingRemovals) {
    // One destroyed while the baking was held back is out of the bake already: it is only
    // forgotten, here and in the bounds.
    if (!renderer) {
      _contained.Remove(renderer);
      continue;
    }
    _removeList.push_back(&renderer->Owner());
    if (boundsScript) std::erase(boundsScript->objects, Ref<SceneObject>(&renderer->Owner()));
    _contained.Remove(renderer);
  }
  if (boundsScript) {
    std::erase_if(boundsScript->objects, [](const Ref<SceneObject>& object) { return !object; });
  }
  if (meshcombiner) meshcombiner->AddDeleteGameObjects(_addList, _removeList);
  UpdateMesh();
  if (!_addList.empty()) {
    // The layer is set again after additions only; a pass that just removes leaves layers and
    // material alone.
    if (!setMeshcombinerToLayer.empty()) {
      Core::GameObjectExtensions::SetLayerRecursively(Owner(), setMeshcombinerToLayer);
    }
    if (skinnedMesh) skinnedMesh->SetSharedMaterial(_overrideMaterial);
  }
  _pendingAdditions.Clear();
  _pendingRemovals.Clear();
  _dirty = false;
}

// The registry.

REGISTER_TYPE(MeshCombinerManagerRegistry);

void MeshCombinerManagerRegistry::Describe(Fields<MeshCombinerManagerRegistry>& fields) {
  fields.Optional("meshCombinerManagerKeys",
                  &MeshCombinerManagerRegistry::_meshCombinerManagerKeys);
  fields.Optional("meshCombinerManagerValues",
                  &MeshCombinerManagerRegistry::_meshCombinerManagerValues);
  fields.Optional("defaultManager", &MeshCombinerManagerRegistry::_defaultManager);
}

// Pairs keys with managers by position, up to the shorter list: of three keys and two managers,
// the third key is dropped and later resolves to the default. A repeated key keeps its last
// manager.
void MeshCombinerManagerRegistry::OnWake() {
  _meshCombinerManagerDictionary.Clear();
  const size_t pairs = std::min(_meshCombinerManagerKeys.size(), _meshCombinerManagerValues.size());
  for (size_t i = 0; i < pairs; ++i) {
    _meshCombinerManagerDictionary[_meshCombinerManagerKeys[i]] = _meshCombinerManagerValues[i];
  }
  if (!_meshCombinerManagerDictionary.empty()) {
    // A default set in the fields wins; otherwise the dictionary's first manager serves.
    if (!_defaultManager) _defaultManager = _meshCombinerManagerDictionary.begin()->second;
  } else {
    _defaultManager = Scenes::FindComponent<MeshCombinerManager>();
  }
}

// An empty key and an unknown one both give the default manager, which may be null, so callers
// check the result.
Ref<MeshCombinerManager> MeshCombinerManagerRegistry::GetMeshCombinerManager(
    const std::string& key) const {
  if (key.empty()) return _defaultManager;
  return _meshCombinerManagerDictionary.GetOr(key, _defaultManager);
}

// Joining.

REGISTER_TYPE(AddToMeshCombiner);

void AddToMeshCombiner::Describe(Fields<AddToMeshCombiner>& fields) {
  fields.Optional("skinnedMeshGeo", &AddToMeshCombiner::skinnedMeshGeo);
  fields.Optional("meshCombinerManagerKey", &AddToMeshCombiner::_meshCombinerManagerKey);
  fields.Method("UpdateMeshCombinerManagerKey", &AddToMeshCombiner::UpdateMeshCombinerManagerKey);
}

void AddToMeshCombiner::OnWake() {
  _renderer = skinnedMeshGeo ? skinnedMeshGeo->GetComponentInChildren<SkinnedMeshRenderer>()
                             : GetComponentInChildren<SkinnedMeshRenderer>();
  // With nothing to bake, the whole object is destroyed, not just this component.
  if (!_renderer) return Destroy(Owner());
  if (!skinnedMeshGeo) skinnedMeshGeo = &_renderer->Owner();
  // The baked mesh draws it.
  _renderer->SetEnabled(false);
  _meshCombinerManagerKey.clear();
}

// Looks the manager up anew at each enabling, so a key changed while the object was off takes
// effect here.
void AddToMeshCombiner::OnEnable() {
  if (!_renderer) return;
  _currentManager =
      MeshCombinerManagerRegistry::Instance()->GetMeshCombinerManager(_meshCombinerManagerKey);
  if (_currentManager) _currentManager->AddBake(_renderer);
}

void AddToMeshCombiner::OnDisable() {
  if (!_renderer || !_currentManager) return;
  _currentManager->RemoveBake(_renderer, false);
  // The removal above may still be waiting for a late frame. The manager is remembered so that
  // `OnDestroy` can force it through.
  _pendingRemovalManagers.Add(_currentManager);
}

void AddToMeshCombiner::OnDestroy() {
  if (!_renderer) return;
  for (const Ref<MeshCombinerManager>& manager : _pendingRemovalManagers) {
    // Carried out at once, because the manager needs the renderer's owner to take it out of the
    // baker, and a later pass would find the renderer gone. A manager that no longer holds it
    // ignores the call.
    if (manager) manager->RemoveBake(_renderer, true);
  }
}

// Moves an active renderer from one manager to the other, each baking the change in its own pass.
// Two unknown keys both lead to the default manager, so switching between them changes only the
// stored key. While the component is off, nothing is queued and the next enabling joins the new
// manager.
void AddToMeshCombiner::SetMeshCombinerManagerKey(const std::string& key) {
  if (key == _meshCombinerManagerKey) return;
  const Ref<MeshCombinerManager> next =
      MeshCombinerManagerRegistry::Instance()->GetMeshCombinerManager(key);
  if (next != _currentManager && IsActiveAndEnabled() && _renderer) {
    if (_currentManager) {
      _currentManager->RemoveBake(_renderer, false);
      _pendingRemovalManagers.Add(_currentManager);
    }
    if (next) next->AddBake(_renderer);
  }
  _currentManager = next;
  _meshCombinerManagerKey = key;
}

}  // namespace Tarnix::UI
