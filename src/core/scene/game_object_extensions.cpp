/*
 * Adds, finds and removes components by runtime type or class name, and walks scene trees to
 * change layers and sorting, search, list or destroy. The string operations resolve a name to a
 * type first and then go through the same calls as the typed ones. The restart teardown builds on
 * the tree walks: it collects the objects to keep into a set and destroys whatever is not in it.
 * Names registered through `KeepThroughRestart` have to be there before the teardown runs, since
 * that is when they are looked up.
 */
#include "core/scene/game_object_extensions.h"

#include <ranges>

#include "base/static.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/transform_extensions.h"
#include "engine/graphics/renderer.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"

namespace Tarnix::Core {
namespace ComponentExtensions {
namespace {

// Gives null for an unknown name, for a type that cannot be created and for a class that is not a
// component, so callers need a single test before they add anything.
const TypeInfo* FindComponentType(std::string_view name) {
  const TypeInfo* type = TypeInfo::Find(name);
  // A component's constructor only sets defaults, so a trial one does no harm.
  return type && type->create && Is<Component>(type->create()) ? type : nullptr;
}

Ref<Component> FindComponent(Carrier object, const TypeInfo& type) {
  for (Component* component : object->Components()) {
    // Compares the type records by address, so a component of a derived class is passed over. With
    // several of the same class, the first in the object's list is taken.
    if (&component->Type() == &type) return component;
  }
  return nullptr;
}

}  // namespace

Ref<Component> GetOrAddComponent(Carrier object, const TypeInfo& type) {
  const Ref<Component> existing = FindComponent(object, type);
  return existing ? existing : object->AddComponent(type);
}

bool RemoveComponent(Carrier object, const TypeInfo& type) {
  const Ref<Component> component = FindComponent(object, type);
  Destroy(component);
  // Destruction waits for the end of the frame, so the reference still tells here whether a
  // component was found.
  return static_cast<bool>(component);
}

Ref<Component> AddComponentFromString(Carrier object, std::string_view componentName) {
  const TypeInfo* type = FindComponentType(componentName);
  return type ? object->AddComponent(*type) : nullptr;
}

Ref<Component> GetOrAddComponentFromString(Carrier object, std::string_view componentName) {
  const TypeInfo* type = FindComponentType(componentName);
  return type ? GetOrAddComponent(object, *type) : nullptr;
}

// The result has one entry for each name, in the same order, with an empty reference where the
// name did not resolve, so an index in one list fits the other.
std::vector<Ref<Component>> AddComponentsFromStringArray(
    Carrier object, const std::vector<std::string>& components) {
  std::vector<Ref<Component>> added;
  for (const std::string& name : components) added.push_back(AddComponentFromString(object, name));
  return added;
}

// Keeps the same one-to-one order as the adding variant. A name that comes twice gives the same
// component twice, because the second lookup finds what the first one added.
std::vector<Ref<Component>> GetOrAddComponentsFromStringArray(
    Carrier object, const std::vector<std::string>& components) {
  std::vector<Ref<Component>> found;
  for (const std::string& name : components) {
    found.push_back(GetOrAddComponentFromString(object, name));
  }
  return found;
}

}  // namespace ComponentExtensions

namespace {

constexpr std::string_view kKeptThroughRestart[] = {"InGameDebugMenuListener", "DownloadManager"};

/// The names that the platform's packages gave.
Static<OrderedSet<std::string>> packagesKept;

/// The object with what lies below it, and the objects above it too: a parent that went would take
/// the kept object with it.
void Keep(std::string_view name, OrderedSet<Ref<SceneObject>>& kept) {
  const Ref<SceneObject> object = SceneObject::Find(name);
  if (!object) return;
  GameObjectExtensions::RecursivelyAddAllChildGameObjects(*object, kept);
  GameObjectExtensions::RecursivelyAddAllParentGameObjects(*object, kept);
}

// Both ends count, and a range whose first value exceeds its last matches nothing. The list is
// complete before the callers change any order: with range 10 to 20 and offset 5, a renderer at 12
// moves to 17 and is not picked again.
std::vector<Ref<Renderer>> RenderersInRange(SceneObject& object, int first, int last) {
  auto renderers = object.GetComponentsInChildren<Renderer>();
  std::erase_if(renderers, [&](const Ref<Renderer>& renderer) {
    return renderer->SortingOrder() < first || renderer->SortingOrder() > last;
  });
  return renderers;
}

// Recurses before it appends, so children precede their parent: for children B and C, where B
// holds D, the list is D, B, C. The starting object is left out.
void AppendDescendants(const SceneObject& object, std::vector<Ref<SceneObject>>& list) {
  for (SceneObject* child : object.Children()) {
    AppendDescendants(*child, list);
    list.push_back(child);
  }
}

}  // namespace

void GameObjectExtensions::SetLayerByName(SceneObject& object, std::string_view layerName) {
  object.SetLayer(Layers::FromName(layerName));
}

void GameObjectExtensions::SetLayerRecursively(SceneObject& object, int layerNumber,
                                               const OrderedSet<int>& excludeLayers) {
  // The test has to come before the change, since it reads the layer that the object had until
  // now. Returning here also skips the children.
  if (excludeLayers.Contains(object.Layer())) return;
  object.SetLayer(layerNumber);
  for (SceneObject* child : object.Children()) {
    SetLayerRecursively(*child, layerNumber, excludeLayers);
  }
}

void GameObjectExtensions::SetLayerRecursively(SceneObject& object, std::string_view layerName,
                                               const OrderedSet<int>& excludeLayers) {
  SetLayerRecursively(object, Layers::FromName(layerName), excludeLayers);
}

void GameObjectExtensions::SetSortingLayerInChildren(SceneObject& object,
                                                     std::string_view sortingLayerName,
                                                     bool includeCanvases) {
  for (const auto& renderer : object.GetComponentsInChildren<Renderer>(Inactive::Include)) {
    renderer->SetSortingLayerName(sortingLayerName);
  }
  if (!includeCanvases) return;
  for (const auto& canvas : object.GetComponentsInChildren<Canvas>(Inactive::Include)) {
    // Canvases take a number rather than a name, and a name that is not found falls back to 0.
    canvas->SetSortingLayer(SortingLayers::Find(sortingLayerName).value_or(0));
  }
}

void GameObjectExtensions::OffsetRenderersSortingOrderInRange(SceneObject& object, int offset,
                                                              int startRangeValue,
                                                              int endRangeValue) {
  for (const auto& renderer : RenderersInRange(object, startRangeValue, endRangeValue)) {
    renderer->SetSortingOrder(renderer->SortingOrder() + offset);
  }
}

void GameObjectExtensions::SetRenderersSortingOrderInRange(SceneObject& object, int order,
                                                           int startRangeValue, int endRangeValue) {
  for (const auto& renderer : RenderersInRange(object, startRangeValue, endRangeValue)) {
    renderer->SetSortingOrder(order);
  }
}

Ref<SceneObject> GameObjectExtensions::GetChildWithTag(SceneObject& object, std::string_view tag) {
  std::vector<SceneObject*>& nodes = *_nodes;
  nodes.assign(1, &object);
  // The vector serves as a queue: `next` moves on while children are appended behind it, which
  // gives the level order. An index stays good when the insertion makes the vector grow, where an
  // iterator would not.
  for (size_t next = 0; next < nodes.size(); ++next) {
    SceneObject* found = nodes[next];
    if (found->Tag() == tag) {
      // Emptied on both ways out, so that no raw pointer to an object outlives the call.
      nodes.clear();
      return found;
    }
    nodes.insert(nodes.end(), found->Children().begin(), found->Children().end());
  }
  nodes.clear();
  return nullptr;
}

std::string GameObjectExtensions::GetFullName(const SceneObject& object) {
  std::string& name = *_fullNameStringBuilder;
  name.assign(object.Name());
  // Climbs from the object to the root and puts each level in front: "C" becomes "B/C", then
  // "A/B/C". The caller gets a copy, and the buffer keeps its capacity for the next call.
  for (const SceneObject* level = object.Parent(); level; level = level->Parent()) {
    name.insert(0, 1, '/');
    name.insert(0, level->Name());
  }
  return name;
}

Ref<SceneObject> GameObjectExtensions::FindRecursively(const SceneObject& object,
                                                       std::string_view name) {
  return TransformExtensions::FindRecursively(object, name);
}

Ref<SceneObject> GameObjectExtensions::FindOrInstantiate(const SceneObject& objectTemplate) {
  if (auto found = SceneObject::Find(objectTemplate.Name())) return found;
  // Without this second lookup, a call that follows an instantiation would miss the earlier copy
  // and make another.
  if (auto copy = SceneObject::Find(objectTemplate.Name() + "(Clone)")) return copy;
  return Instantiate(objectTemplate);
}

std::vector<Ref<SceneObject>> GameObjectExtensions::GetAllChildrenRecursive(
    const SceneObject& object) {
  std::vector<Ref<SceneObject>> descendants;
  AppendDescendants(object, descendants);
  return descendants;
}

void GameObjectExtensions::RecursivelyAddAllParentGameObjects(
    SceneObject& object, OrderedSet<Ref<SceneObject>>& gameObjectList) {
  for (SceneObject* level = &object; level; level = level->Parent()) gameObjectList.Add(level);
}

void GameObjectExtensions::RecursivelyAddAllChildGameObjects(
    SceneObject& object, OrderedSet<Ref<SceneObject>>& gameObjectList) {
  gameObjectList.Add(&object);
  for (SceneObject* child : object.Children()) {
    RecursivelyAddAllChildGameObjects(*child, gameObjectList);
  }
}

void GameObjectExtensions::DestroyAllChildren(SceneObject& object, bool immediate) {
  // A copy is walked because immediate destruction takes children out of the object's own list
  // during the loop. The last child goes first.
  const auto children = object.CopyOfChildren();
  for (const Ref<SceneObject>& child : std::views::reverse(children)) {
    if (immediate) {
      DestroyImmediate(child);
    } else {
      Destroy(child);
    }
  }
}

void GameObjectExtensions::DestroyAllMonobehaviours(SceneObject& object) {
  // Covers the behaviours on this object alone; its children and its other kinds of component
  // stay.
  for (const Ref<Behaviour>& behaviour : object.GetComponents<Behaviour>()) Destroy(behaviour);
}

void GameObjectExtensions::KeepThroughRestart(std::string objectName) {
  // Stores the name, not the object, so the object may be created later. The set ignores repeats,
  // and a teardown does not empty it, so the name holds for later restarts too.
  packagesKept->Add(std::move(objectName));
}

void GameObjectExtensions::DestroyAllObjectsInScene() {
  // A camera that is drawing at this moment would be kept with its ancestors, but none ever is: a
  // camera draws without calling any game code, and a teardown is game code.
  OrderedSet<Ref<SceneObject>> kept;
  // The whole set is gathered before anything is destroyed. Ancestors join it without their other
  // children: if A holds B and C, and the kept object lies under B, then A and B stay and C goes.
  for (const std::string_view name : kKeptThroughRestart) Keep(name, kept);
  for (const std::string& name : *packagesKept) Keep(name, kept);

  const Ref<Behaviour> routineRunner = CoroutineHelper::CoroutineManager::Instance();
  RecursivelyAddAllParentGameObjects(routineRunner->Owner(), kept);
  // The runner survives the teardown, so its routines would otherwise run on among objects that
  // are gone.
  routineRunner->StopAllRoutines();
  // The connection-error scene is paused, resumed and quit as any other, and its listeners (the
  // crash breadcrumbs, the trackers) hear it.
  if (const Ref<Behaviour> lifecycle = ApplicationLifecycleUtils::Manager()) {
    RecursivelyAddAllParentGameObjects(lifecycle->Owner(), kept);
  }

  for (const Ref<SceneObject>& object : Scenes::AllObjects(Inactive::Include)) {
    if (!kept.Contains(object)) Destroy(object);
  }
}

}  // namespace Tarnix::Core
