#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/format.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/type_name.h"
#include "core/collections/lazy_sequence.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

class MissingComponentError : public Error {
 public:
  using Error::Error;
};

/// Adding, requiring and removing components. Each operation takes a scene object, or a component
/// that stands for its object.
namespace ComponentExtensions {

/// The first parameter of these operations.
class Carrier {
 public:
  Carrier(SceneObject& object) : _object(&object) {}
  Carrier(const Component& component) : _object(&component.Owner()) {}
  template <class T>
  Carrier(const Ref<T>& ref) : Carrier(*ref) {}

  SceneObject* operator->() const { return _object; }

 private:
  SceneObject* _object;
};

template <class T>
bool HasComponent(Carrier object) {
  return static_cast<bool>(object->GetComponent<T>());
}

template <class T>
Ref<T> GetOrAddComponent(Carrier object) {
  const Ref<T> existing = object->GetComponent<T>();
  return existing ? existing : object->AddComponent<T>();
}

template <class T>
void AddComponentIfMissing(Carrier object) {
  GetOrAddComponent<T>(object);
}

template <class T>
Ref<T> GetRequiredComponent(Carrier object) {
  if (Ref<T> component = object->GetComponent<T>()) return component;
  throw MissingComponentError(Format("Trying to get missing component of type {0}", TypeName<T>()));
}

/// The component of an object that was just made, or taken from a pool, to be one. An object that
/// came without it, as from a template saved broken, is of no use where it was put: it is
/// destroyed, so that it neither stands there empty nor goes back to a pool, and the error is
/// thrown.
template <class T>
Ref<T> TakeRequiredComponent(SceneObject& made) {
  if (Ref<T> component = made.GetComponent<T>()) return component;
  Destroy(made);
  throw MissingComponentError(Format("Trying to get missing component of type {0}", TypeName<T>()));
}

/// Destroys the first one when the frame ends; returns whether there was one.
template <class T>
bool RemoveComponent(Carrier object) {
  const Ref<Component> component = As<Component>(object->GetComponent<T>());
  Destroy(component);
  return static_cast<bool>(component);
}

template <class T>
void RemoveRequiredComponent(Carrier object) {
  if (RemoveComponent<T>(object)) return;
  throw MissingComponentError(
      Format("Trying to remove missing component of type {0}", TypeName<T>()));
}

// These two look for exactly that class.
Ref<Component> GetOrAddComponent(Carrier object, const TypeInfo& type);
bool RemoveComponent(Carrier object, const TypeInfo& type);

// A name that is not that of a registered component class gives an empty reference.
Ref<Component> AddComponentFromString(Carrier object, std::string_view componentName);
Ref<Component> GetOrAddComponentFromString(Carrier object, std::string_view componentName);
std::vector<Ref<Component>> AddComponentsFromStringArray(
    Carrier object, const std::vector<std::string>& components);
std::vector<Ref<Component>> GetOrAddComponentsFromStringArray(
    Carrier object, const std::vector<std::string>& components);

}  // namespace ComponentExtensions

/// Everyday operations on a scene object and the tree below it.
class GameObjectExtensions {
 public:
  // The component operations, which `ComponentExtensions` gives for a component as well.
  using Carrier = ComponentExtensions::Carrier;
  template <class T>
  static bool HasComponent(Carrier object) {
    return ComponentExtensions::HasComponent<T>(object);
  }
  template <class T>
  static Ref<T> GetOrAddComponent(Carrier object) {
    return ComponentExtensions::GetOrAddComponent<T>(object);
  }
  static Ref<Component> GetOrAddComponent(Carrier object, const TypeInfo& type) {
    return ComponentExtensions::GetOrAddComponent(object, type);
  }
  template <class T>
  static void AddComponentIfMissing(Carrier object) {
    ComponentExtensions::AddComponentIfMissing<T>(object);
  }
  template <class T>
  static Ref<T> GetRequiredComponent(Carrier object) {
    return ComponentExtensions::GetRequiredComponent<T>(object);
  }
  template <class T>
  static bool RemoveComponent(Carrier object) {
    return ComponentExtensions::RemoveComponent<T>(object);
  }
  static bool RemoveComponent(Carrier object, const TypeInfo& type) {
    return ComponentExtensions::RemoveComponent(object, type);
  }
  template <class T>
  static void RemoveRequiredComponent(Carrier object) {
    ComponentExtensions::RemoveRequiredComponent<T>(object);
  }
  static Ref<Component> AddComponentFromString(Carrier object, std::string_view componentName) {
    return ComponentExtensions::AddComponentFromString(object, componentName);
  }
  static Ref<Component> GetOrAddComponentFromString(Carrier object,
                                                    std::string_view componentName) {
    return ComponentExtensions::GetOrAddComponentFromString(object, componentName);
  }
  static std::vector<Ref<Component>> AddComponentsFromStringArray(
      Carrier object, const std::vector<std::string>& components) {
    return ComponentExtensions::AddComponentsFromStringArray(object, components);
  }
  static std::vector<Ref<Component>> GetOrAddComponentsFromStringArray(
      Carrier object, const std::vector<std::string>& components) {
    return ComponentExtensions::GetOrAddComponentsFromStringArray(object, components);
  }

  template <class T>
  static Ref<T> GetRequiredComponentInChildren(const SceneObject& object) {
    if (Ref<T> component = object.GetComponentInChildren<T>()) return component;
    throw MissingComponentError(
        Format("Trying to get missing component in children of type {0}", TypeName<T>()));
  }

  /// The first `T` of each direct child that has one.
  template <class T>
  static std::vector<Ref<T>> GetComponentsInImmediateChildren(const SceneObject& object) {
    std::vector<Ref<T>> found;
    for (const SceneObject* child : object.Children()) {
      if (Ref<T> component = child->GetComponent<T>()) found.push_back(std::move(component));
    }
    return found;
  }

  static void SetLayerByName(SceneObject& object, std::string_view layerName);
  /// An object on an excluded layer keeps it, and shields everything below it.
  static void SetLayerRecursively(SceneObject& object, int layerNumber,
                                  const OrderedSet<int>& excludeLayers = {});
  static void SetLayerRecursively(SceneObject& object, std::string_view layerName,
                                  const OrderedSet<int>& excludeLayers = {});

  /// Reaches inactive objects too.
  static void SetSortingLayerInChildren(SceneObject& object, std::string_view sortingLayerName,
                                        bool includeCanvases);
  // These two reach the renderers of active objects whose order is in the range, ends included.
  static void OffsetRenderersSortingOrderInRange(SceneObject& object, int offset,
                                                 int startRangeValue, int endRangeValue);
  static void SetRenderersSortingOrderInRange(SceneObject& object, int order, int startRangeValue,
                                              int endRangeValue);

  /// The object itself first, then level by level.
  static Ref<SceneObject> GetChildWithTag(SceneObject& object, std::string_view tag);
  /// The first descendant of that exact name, depth first, active or not.
  static Ref<SceneObject> FindRecursively(const SceneObject& object, std::string_view name);
  /// The active object that is named like the template or like a copy of it, or else a new copy.
  static Ref<SceneObject> FindOrInstantiate(const SceneObject& objectTemplate);

  /// The direct children, read as the walk goes: one added or taken away meanwhile is seen, and a
  /// walk of an object that is destroyed ends.
  static auto GetChildren(const SceneObject& object) {
    struct State {
      Ref<const SceneObject> parent;
    };
    return QzLinq::LazySequence(
        State{&object},
        [](std::shared_ptr<const State> state) -> QzLinq::Enumerator<Ref<SceneObject>> {
          for (int index = 0; state->parent && index < state->parent->ChildCount(); ++index) {
            co_yield Ref<SceneObject>(&state->parent->Child(index));
          }
        });
  }
  /// Every descendant, each after all of its own.
  static std::vector<Ref<SceneObject>> GetAllChildrenRecursive(const SceneObject& object);
  /// Adds the object, then its ancestors upwards.
  static void RecursivelyAddAllParentGameObjects(SceneObject& object,
                                                 OrderedSet<Ref<SceneObject>>& gameObjectList);
  /// Adds the object, then its descendants, parents first.
  static void RecursivelyAddAllChildGameObjects(SceneObject& object,
                                                OrderedSet<Ref<SceneObject>>& gameObjectList);

  /// The names from the root down, joined by "/".
  static std::string GetFullName(const SceneObject& object);
  static void ToggleActive(SceneObject& object) { object.SetActive(!object.IsActiveSelf()); }

  static void DestroyAllChildren(SceneObject& object, bool immediate = false);
  static void DestroyAllMonobehaviours(SceneObject& object);

  /// Clears the way for a restart: stops the shared routines and destroys every scene object, the
  /// singletons included, except the routine runner, the application's life-cycle manager, the
  /// download manager, the debug menu's listener and the objects that a platform's package keeps
  /// through a restart.
  static void DestroyAllObjectsInScene();
  /// A package of the platform whose answers come to an object of its own names that object here:
  /// a restart keeps it, with what lies below it, so that an answer on its way still finds it.
  static void KeepThroughRestart(std::string objectName);

 private:
  // Kept between calls, so that a search or a name allocates nothing of its own; neither calls out,
  // so neither is reentered.
  /// The queue of `GetChildWithTag`, empty between calls.
  static inline Static<std::vector<SceneObject*>> _nodes;
  /// The text that `GetFullName` builds.
  static inline Static<std::string> _fullNameStringBuilder;
};
}  // namespace Tarnix::Core
