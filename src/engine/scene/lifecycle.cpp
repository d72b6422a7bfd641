/*
 * Takes objects and components through waking, enabling, starting, frame callbacks, cloning and
 * destruction. `Refresh` compares the state stored on each object with what it should be now, and
 * runs hooks for the difference. Destruction goes in stages: the destroy hooks run, `Bury` takes
 * their objects out of the scene and expires references to them, and `DestroyDoomed` later deletes
 * what lies in the graveyard. Hooks may change the scene while these steps run, so lists are
 * copied or walked by index, and flags are set before the hook they guard.
 */
#include "engine/scene/lifecycle.h"

#include "base/log.h"
#include "base/static.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/routine_scheduler.h"
#include "engine/scene/scene.h"

namespace Tarnix {
namespace {

/// The behaviours that have one per-frame callback. A leaver's slot is emptied, and closed up
/// before the next pass, so the list can change while it is walked.
struct CallbackList {
  // Plain pointers are enough, because `RunDestroyHooks` takes a behaviour out through
  // `SyncEnabled` before it is buried.
  std::vector<Behaviour*> slots;
  bool hasGaps = false;
};

struct State {
  std::array<CallbackList, kFrameCallbackCount> lists;
  // May name a behaviour twice, if it was switched off and on while it waited.
  std::vector<Ref<Behaviour>> awaitingStart;
  std::vector<Ref<SceneObject>> doomedObjects;
  std::vector<Ref<Component>> doomedComponents;
  // Expired but not yet deleted, since a method of the object may still be running, as when a hook
  // calls `DestroyNow` on its own object.
  std::vector<Object*> graveyard;
  std::vector<Ref<SceneObject>> templates;
};

Static<State> state;

// Indexed by the `FrameCallback`, as are `lists` and each behaviour's `_slots`, so all of them
// must keep one order.
constexpr void (Behaviour::* kFrameHooks[])() = {&Behaviour::OnFixedStep, &Behaviour::OnFrame,
                                                 &Behaviour::OnAfterAnimator,
                                                 &Behaviour::OnLateFrame};

}  // namespace

/// What has had its destroy hooks and waits to be taken out of the scene.
struct Lifecycle::Casualties {
  std::vector<Ref<SceneObject>> objects;
  std::vector<Ref<Component>> components;
};

void Lifecycle::Call(Component& component, FunctionRef<void()> hook) {
  try {
    hook();
  } catch (const std::exception& error) {
    Log::Exception(error, Format("{0} on {1}", component.Type().name, component.Owner().Path()));
  }
}

void Lifecycle::Refresh(std::span<SceneObject* const> roots) {
  // Complete before the first hook runs, so hooks cannot disturb the walk through the tree. It
  // also holds what was switched off: `Wake` passes over that, and the second loop disables it.
  std::vector<Ref<Component>> changed;
  for (SceneObject* root : roots) CollectChanged(*root, changed);
  // A hook may switch or destroy anything, so each step looks at the state as it is by then.
  for (const Ref<Component>& component : changed) {
    if (component) Wake(*component);
  }
  for (const Ref<Component>& component : changed) {
    if (component) Refresh(*component);
  }
}

void Lifecycle::Refresh(Component& component) {
  Wake(component);
  if (Behaviour* behaviour = component.AsBehaviour()) SyncEnabled(*behaviour);
}

void Lifecycle::CollectChanged(SceneObject& object, std::vector<Ref<Component>>& changed) {
  // A template's root counts as inactive whatever its own switch says, which keeps its whole tree
  // from waking.
  const bool above = object._parent ? object._parent->_activeInHierarchy : !object.IsTemplate();
  const bool active = above && object._activeSelf;
  // Nothing below can differ when this object has not changed, as a child depends only on its
  // parent and its own switch. A child whose own switch was turned must therefore be passed in as
  // a root.
  if (std::exchange(object._activeInHierarchy, active) == active) return;
  for (Component* component : object._components) {
    changed.push_back(component);
    Behaviour* behaviour = component->AsBehaviour();
    // The flag is set only while the object is active, so this is where deactivation ends
    // routines. Merely disabling a behaviour does not come through here.
    if (behaviour && std::exchange(behaviour->_ownsRoutines, false)) behaviour->StopAllRoutines();
  }
  for (SceneObject* child : object._children) CollectChanged(*child, changed);
}

void Lifecycle::Wake(Component& component) {
  if (component._awake || component._dying || !component.Owner()._activeInHierarchy) return;
  // Set before the hook, so that a refresh from within `OnWake` does not wake it again.
  component._awake = true;
  Call(component, [&] { component.OnWake(); });
}

void Lifecycle::SyncEnabled(Behaviour& behaviour) {
  const bool running = behaviour._awake && !behaviour._dying && behaviour.IsActiveAndEnabled();
  // The new state is stored before the hook runs. If `OnEnable` disables its own behaviour, the
  // inner call finds true, stores false and runs `OnDisable`, so the two hooks stay paired.
  if (std::exchange(behaviour._running, running) == running) return;
  behaviour.Owner().MarkChanged();
  // A behaviour joins the per-frame lists only once it has started; until then, being enabled just
  // queues it for `RunStarts`.
  if (behaviour._started) {
    SetListed(behaviour, running);
  } else if (running) {
    state->awaitingStart.push_back(&behaviour);
  }
  Call(behaviour, [&] { running ? behaviour.OnEnable() : behaviour.OnDisable(); });
}

void Lifecycle::SetListed(Behaviour& behaviour, bool listed) {
  for (int callback = 0; callback < kFrameCallbackCount; ++callback) {
    int& slot = behaviour._slots[callback];
    if (!behaviour.Type().hasCallback[callback] || listed == (slot >= 0)) continue;
    CallbackList& list = state->lists[callback];
    if (listed) {
      slot = static_cast<int>(list.slots.size());
      list.slots.push_back(&behaviour);
    } else {
      // Erasing the entry would shift those behind it, and their `_slots` would point one place
      // too far.
      list.slots[std::exchange(slot, -1)] = nullptr;
      list.hasGaps = true;
    }
  }
}

void Lifecycle::RunStarts() {
  std::vector<Ref<Behaviour>>& awaiting = state->awaitingStart;
  // By index and up to the current size, because an `OnStart` may enable more behaviours, which
  // then start in this same pass.
  for (size_t i = 0; i < awaiting.size(); ++i) {
    Behaviour* behaviour = awaiting[i].Get();
    // One that was disabled while it waited is dropped without being marked as started, and
    // enabling it queues it again. A second entry for one that has started is skipped.
    if (!behaviour || !behaviour->_running || std::exchange(behaviour->_started, true)) continue;
    // Must come before `OnStart`: if that hook disables the behaviour, `SetListed` finds a slot to
    // empty. Listed afterwards, it would get callbacks while disabled.
    SetListed(*behaviour, true);
    Call(*behaviour, [&] { behaviour->OnStart(); });
  }
  awaiting.clear();
}

void Lifecycle::RunFrameCallback(FrameCallback callback) {
  RunStarts();
  const int index = static_cast<int>(callback);
  auto& [slots, hasGaps] = state->lists[index];
  if (std::exchange(hasGaps, false)) {
    std::erase(slots, nullptr);
    // Closing the gaps moves entries, so each behaviour learns its new place: with slot 1 of three
    // empty, the one in slot 2 moves to 1.
    for (int slot = 0; slot < std::ssize(slots); ++slot) slots[slot]->_slots[index] = slot;
  }
  // The count is taken first, so a behaviour listed during the pass waits for the next one. Slots
  // emptied on the way are null and skipped.
  for (size_t slot = 0, count = slots.size(); slot < count; ++slot) {
    if (Behaviour* behaviour = slots[slot]) {
      Call(*behaviour, [&] { (behaviour->*kFrameHooks[index])(); });
    }
  }
}

void Lifecycle::Broadcast(FunctionRef<void(Behaviour&)> hook) {
  for (const Ref<Behaviour>& behaviour : Scenes::FindComponents<Behaviour>()) {
    if (behaviour && behaviour->_running) Call(*behaviour, [&] { hook(*behaviour); });
  }
}

RoutineHandle Lifecycle::StartRoutine(Behaviour& behaviour, Routine routine) {
  if (!behaviour.Owner()._activeInHierarchy) {
    Log::Warning("{0} cannot start a routine while it is inactive.", behaviour);
    return {};
  }
  // Set before the start, because the routine's first step runs at once and may deactivate the
  // object, which stops only routines that this flag tells of.
  behaviour._ownsRoutines = true;
  return RoutineScheduler::Start(behaviour, std::move(routine));
}

std::vector<SceneObject*> Lifecycle::Clone(std::span<const SceneObject* const> originals) {
  CloneMap clones;
  std::vector<SceneObject*> copies;
  for (const SceneObject* each : originals) copies.push_back(&CloneStructure(*each, clones));
  // Waits until every structure is copied, since a field may refer to any object among the
  // originals and needs the full map to find its counterpart.
  for (size_t i = 0; i < copies.size(); ++i) CloneFields(*originals[i], *copies[i], clones);
  return copies;
}

SceneObject& Lifecycle::CloneStructure(const SceneObject& original, CloneMap& clones) {
  SceneObject& copy = *New<SceneObject>(original._name);
  clones.Add(original, copy);
  copy._tag = original._tag;
  copy._layer = original._layer;
  // `_activeInHierarchy` is not copied with it, as it depends on where the copy is placed;
  // `CollectChanged` works it out.
  copy._activeSelf = original._activeSelf;
  for (const Component* component : original._components) {
    clones.Add(*component, *copy.AddComponent(component->Type()));
  }
  copy._position = original._position;
  copy._rotation = original._rotation;
  copy._scale = original._scale;
  for (const SceneObject* child : original._children) {
    CloneStructure(*child, clones).Link(&copy, nullptr);
  }
  return copy;
}

void Lifecycle::CloneFields(const SceneObject& original, SceneObject& copy,
                            const CloneMap& clones) {
  // Pairs components, and below them children, by index, which relies on `CloneStructure` having
  // added them in the original's order.
  for (size_t i = 0; i < copy._components.size(); ++i) {
    // `Copy` takes untyped pointers, and `dynamic_cast<void*>` gives the start of the complete
    // object, which need not be where its `Component` part lies.
    copy._components[i]->Type().Copy(dynamic_cast<void*>(copy._components[i]),
                                     dynamic_cast<void*>(original._components[i]), clones);
  }
  if (copy._rect) copy._rect->_rect = original._rect->_rect;
  for (size_t i = 0; i < copy._children.size(); ++i) {
    CloneFields(*original._children[i], *copy._children[i], clones);
  }
}

void Lifecycle::Place(SceneObject& object, SceneObject* parent, Scene* scene) {
  object.Unlink();
  object.Link(parent, scene);
  if (object._rect) object._rect->Place();
}

void Lifecycle::NotifyChildrenChanged(SceneObject& parent) {
  parent.Notify(&Component::OnChildrenChanged);
}

void Lifecycle::AdoptTemplate(SceneObject& root) {
  std::vector<Ref<SceneObject>>& templates = state->templates;
  // Expired entries are swept out only when the vector would have to grow, which spares a sweep at
  // each adoption.
  if (templates.size() == templates.capacity()) std::erase(templates, nullptr);
  templates.push_back(&root);
}

void Lifecycle::Doom(SceneObject& object) {
  if (!std::exchange(object._doomed, true)) state->doomedObjects.push_back(&object);
}

void Lifecycle::Doom(Component& component) {
  // A component can be queued twice; `RunDestroyHooks` turns the second away by its `_dying` flag.
  state->doomedComponents.push_back(&component);
}

void Lifecycle::DestroyNow(SceneObject& object) {
  Casualties casualties;
  RunDestroyHooks(object, casualties);
  Bury(casualties);
}

void Lifecycle::DestroyNow(Component& component) {
  Casualties casualties;
  RunDestroyHooks(component, casualties);
  Bury(casualties);
}

void Lifecycle::RunDestroyHooks(SceneObject& root, Casualties& casualties) {
  if (std::exchange(root._dying, true)) return;
  root._doomed = true;
  casualties.objects.push_back(&root);
  for (const Ref<Component>& component : root.GetComponents<Component>()) {
    if (component) RunDestroyHooks(*component, casualties);
  }
  // A hook may have moved a child to safety.
  for (const Ref<SceneObject>& child : root.CopyOfChildren()) {
    if (child && child->_parent == &root) RunDestroyHooks(*child, casualties);
  }
}

void Lifecycle::RunDestroyHooks(Component& component, Casualties& casualties) {
  if (std::exchange(component._dying, true)) return;
  casualties.components.push_back(&component);
  // With `_dying` set, `SyncEnabled` sees the behaviour as no longer running, so `OnDisable` comes
  // before `OnDestroy`.
  if (Behaviour* behaviour = component.AsBehaviour()) SyncEnabled(*behaviour);
  if (component._awake) Call(component, [&] { component.OnDestroy(); });
}

void Lifecycle::Bury(Casualties& casualties) {
  // What the hooks have added to dying objects goes with them.
  for (size_t known = 0; known != casualties.objects.size() + casualties.components.size();) {
    // Another round follows whenever this one found something new, as a hook may add to an object
    // already passed. Those already dying return at once.
    known = casualties.objects.size() + casualties.components.size();
    for (size_t i = 0; i < casualties.objects.size(); ++i) {
      SceneObject& object = *casualties.objects[i];
      for (size_t c = 0; c < object._components.size(); ++c) {
        RunDestroyHooks(*object._components[c], casualties);
      }
      for (size_t c = 0; c < object._children.size(); ++c) {
        RunDestroyHooks(*object._children[c], casualties);
      }
    }
  }

  for (const Ref<Component>& ref : casualties.components) {
    Component& component = *ref;
    Behaviour* behaviour = component.AsBehaviour();
    // Disabling leaves routines running, so they are stopped here.
    if (behaviour && behaviour->_ownsRoutines) behaviour->StopAllRoutines();
    SceneObject& owner = component.Owner();
    std::erase(owner._components, &component);
    if (owner._rect == &component) owner._rect = nullptr;
    owner.MarkChanged();
    // References turn null only now, after the hooks of the whole batch, so an `OnDestroy` can
    // still reach what dies with it.
    Ownership::Expire(component);
    state->graveyard.push_back(&component);
  }

  std::vector<Ref<SceneObject>> bereaved;
  for (const Ref<SceneObject>& ref : casualties.objects) {
    SceneObject& object = *ref;
    // Only a parent that lives on is told, and only after all the dead are unlinked, so that it
    // sees the children it keeps.
    if (object._parent && !object._parent->_dying) bereaved.push_back(object._parent);
    object.Unlink();
    object._activeInHierarchy = false;
    Ownership::Expire(object);
    state->graveyard.push_back(&object);
  }
  for (const Ref<SceneObject>& parent : bereaved) {
    if (parent) parent->Notify(&Component::OnChildrenChanged);
  }
}

void Lifecycle::DestroyDoomed() {
  const auto anyDoomed = [] {
    return !state->doomedObjects.empty() || !state->doomedComponents.empty();
  };
  // Destructors can doom and release more in their turn.
  do {
    Casualties casualties;
    // What the hooks doom joins the same batch. Each list is taken out before it is walked,
    // because hooks append to the one in `state`.
    while (anyDoomed()) {
      for (const Ref<Component>& component : std::exchange(state->doomedComponents, {})) {
        if (component) RunDestroyHooks(*component, casualties);
      }
      for (const Ref<SceneObject>& object : std::exchange(state->doomedObjects, {})) {
        if (object) RunDestroyHooks(*object, casualties);
      }
    }
    Bury(casualties);
    RoutineScheduler::DropEnded();
    // Includes what `DestroyNow` has buried since the last call.
    for (Object* object : std::exchange(state->graveyard, {})) Ownership::Delete(*object);
    CollectReleasedObjects();
  } while (anyDoomed() || !state->graveyard.empty());
}

void Lifecycle::DestroyTemplates() {
  for (const Ref<SceneObject>& root : std::exchange(state->templates, {})) Destroy(root);
  DestroyDoomed();
}

}  // namespace Tarnix
