#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/function_ref.h"
#include "base/geometry.h"
#include "base/object.h"
#include "engine/authoring/fields.h"

namespace Tarnix {

class Component;
class RectTransform;
class Scene;

/// Whether a search looks at objects that are inactive in the hierarchy.
enum class Inactive { Skip, Include };

/// What a reparented object keeps: its place in the world, or its local values.
enum class Keep { World, Local };

/// A named node of the scene: a transform, children and components. The scene owns it; it ends
/// through `Destroy`. A template is a tree of these outside every scene: it never wakes, and
/// `Instantiate` copies it.
class SceneObject final : public Object {
 public:
  /// A new, active object under `parent`, or at the root of the active scene.
  static Ref<SceneObject> Create(std::string name = "Object", SceneObject* parent = nullptr);
  /// The root of a new template.
  static Ref<SceneObject> CreateTemplate(std::string name);

  /// The first active object with this name or "Parent/Child" path; a leading slash means a root.
  static Ref<SceneObject> Find(std::string_view path);
  static Ref<SceneObject> FindWithTag(std::string_view tag);
  static std::vector<Ref<SceneObject>> FindAllWithTag(std::string_view tag);

  static void Describe(Fields<SceneObject>& fields);

  /// For `New`; use `Create`.
  explicit SceneObject(std::string name);
  ~SceneObject() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  /// The names from the root down, joined by slashes.
  std::string Path() const;
  std::string ToString() const override { return _name; }
  int Id() const { return _id; }
  const std::string& Tag() const { return _tag; }
  void SetTag(std::string tag) { _tag = std::move(tag); }
  int Layer() const { return _layer; }
  void SetLayer(int layer);

  /// Null for a template.
  Scene* GetScene() const { return _scene; }
  bool IsTemplate() const { return !_scene; }
  /// Whether it was given to `Destroy`, or its destruction has begun.
  bool IsDoomed() const { return _doomed; }

  bool IsActiveSelf() const { return _activeSelf; }
  /// Whether it and all its ancestors are active, in a scene.
  bool IsActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // Hierarchy

  SceneObject* Parent() const { return _parent; }
  SceneObject& Root();
  /// Null makes it a root of its scene. It becomes the last child.
  void SetParent(SceneObject* parent, Keep keep = Keep::World);
  void SetParent(const Ref<SceneObject>& parent, Keep keep = Keep::World) {
    SetParent(parent.Get(), keep);
  }
  /// Good until the children change; to reparent in a loop, walk `CopyOfChildren`.
  std::span<SceneObject* const> Children() const { return _children; }
  std::vector<Ref<SceneObject>> CopyOfChildren() const;
  /// The children that are active themselves, in their order, without a look at the others: a
  /// parent of many switched-off children costs a walk no more than one of none. Good until the
  /// children change or one of them is switched.
  std::span<SceneObject* const> ActiveChildren() const;
  int ChildCount() const { return static_cast<int>(_children.size()); }
  SceneObject& Child(int index) const;
  /// The child, or "Child/Grandchild", active or not.
  Ref<SceneObject> FindChild(std::string_view path) const;
  /// Whether this is `ancestor` or lies below it.
  bool IsWithin(const SceneObject& ancestor) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(INT32_MAX); }

  /// Changes whenever anything here or below moves, is toggled, added or removed, or calls
  /// `MarkChanged`; an ancestor's movement doesn't count. For whoever caches a drawing of the tree.
  uint32_t TreeVersion() const { return _treeVersion; }
  void MarkChanged();

  // Transform

  Vector3 LocalPosition() const { return _position; }
  void SetLocalPosition(Vector3 position);
  Quaternion LocalRotation() const { return _rotation; }
  void SetLocalRotation(Quaternion rotation);
  Vector3 LocalEulerAngles() const { return ToEuler(_rotation); }
  void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(FromEuler(degrees)); }
  Vector3 LocalScale() const { return _scale; }
  void SetLocalScale(Vector3 scale);

  Vector3 Position() const { return LocalToWorld()[3]; }
  void SetPosition(Vector3 position);
  Quaternion Rotation() const;
  void SetRotation(Quaternion rotation);
  Vector3 EulerAngles() const { return ToEuler(Rotation()); }
  void SetEulerAngles(Vector3 degrees) { SetRotation(FromEuler(degrees)); }
  /// The product of the scales up the tree; exact unless a rotation skews them.
  Vector3 WorldScale() const;
  Vector3 Right() const { return Rotation() * Vector3(1, 0, 0); }
  Vector3 Up() const { return Rotation() * Vector3(0, 1, 0); }
  Vector3 Forward() const { return Rotation() * Vector3(0, 0, 1); }
  /// Turns the object to look along the direction, keeping the world's up above it as far as it
  /// can. A zero direction leaves it as it is.
  void SetForward(Vector3 direction);
  /// Turns the object to look at the point.
  void LookAt(Vector3 point, Vector3 up = {0, 1, 0});
  /// The turn about the vertical axis, in degrees from 0 up to 360.
  float Yaw() const { return YawOf(Rotation()); }
  float LocalYaw() const { return YawOf(_rotation); }

  const Matrix4& LocalToWorld() const;
  /// An axis scaled to nothing maps to 0.
  Matrix4 WorldToLocal() const;
  Vector3 TransformPoint(Vector3 local) const { return MultiplyPoint(LocalToWorld(), local); }
  Vector3 InverseTransformPoint(Vector3 world) const {
    return MultiplyPoint(WorldToLocal(), world);
  }

  /// Its rectangle, or null when it has none.
  RectTransform* GetRectTransform() const { return _rect; }

  // Components. `T` may be a class or an interface.

  /// Adds a component; on an active object it has woken when this returns.
  template <class T>
  Ref<T> AddComponent() {
    Ref<T> component = New<T>();
    Attach(*component, TypeOf<T>());
    return component;
  }
  Ref<Component> AddComponent(const TypeInfo& type);

  std::span<Component* const> Components() const { return _components; }

  template <class T>
  Ref<T> GetComponent() const {
    return First<T>(Reach::Self, Inactive::Include);
  }
  template <class T>
  std::vector<Ref<T>> GetComponents() const {
    return Every<T>(Reach::Self, Inactive::Include);
  }
  /// Here, then depth first. This object itself is searched even when inactive.
  template <class T>
  Ref<T> GetComponentInChildren(Inactive inactive = Inactive::Skip) const {
    return First<T>(Reach::Down, inactive);
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(Inactive inactive = Inactive::Skip) const {
    return Every<T>(Reach::Down, inactive);
  }
  /// Here, then upwards.
  template <class T>
  Ref<T> GetComponentInParent(Inactive inactive = Inactive::Skip) const {
    return First<T>(Reach::Up, inactive);
  }
  template <class T>
  std::vector<Ref<T>> GetComponentsInParent(Inactive inactive = Inactive::Skip) const {
    return Every<T>(Reach::Up, inactive);
  }

  /// Calls the described method of this name on every component that has one. Nothing happens
  /// on an inactive object, or where no component has the method. The name may be made up at run
  /// time, as in a mode's name followed by "OnObjectTapEnded".
  void SendMessage(std::string_view method, const MethodArgument& argument = {});
  /// The same for this object and every active object below it, parents first. The tree is walked
  /// as it was when the call began.
  void BroadcastMessage(std::string_view method, const MethodArgument& argument = {});

 private:
  friend class Lifecycle;
  friend class RectTransform;

  enum class Reach { Self, Down, Up };

  /// Offers components to `visit` until it answers true; returns whether it did.
  bool Search(Reach reach, Inactive inactive, FunctionRef<bool(Object&)> visit) const;

  template <class T>
  Ref<T> First(Reach reach, Inactive inactive) const {
    T* found = nullptr;
    Search(reach, inactive, [&](Object& each) { return (found = dynamic_cast<T*>(&each)); });
    return found;
  }

  template <class T>
  std::vector<Ref<T>> Every(Reach reach, Inactive inactive) const {
    std::vector<Ref<T>> found;
    Search(reach, inactive, [&](Object& each) {
      if (T* match = dynamic_cast<T*>(&each)) found.push_back(match);
      return false;
    });
    return found;
  }

  void Attach(Component& component, const TypeInfo& type);
  /// The list that holds this object: its parent's children or its scene's roots.
  std::vector<SceneObject*>* Siblings() const;
  void Link(SceneObject* parent, Scene* scene);
  void Unlink();
  void EnterScene(Scene* scene);
  void OnMoved();
  void InvalidateWorld();
  void Notify(void (Component::*hook)());
  void NotifyParentChanged();
  /// Its parent's list of active children is gathered again when next asked.
  void StaleSiblingsActivity() const;

  std::string _name;
  std::string _tag;
  int _id;
  int _layer = 0;
  Scene* _scene = nullptr;
  SceneObject* _parent = nullptr;
  std::vector<SceneObject*> _children;
  mutable std::vector<SceneObject*> _activeChildren;  // of `_children`, gathered when asked
  mutable bool _activeChildrenStale = false;
  std::vector<Component*> _components;
  RectTransform* _rect = nullptr;

  Vector3 _position;
  Quaternion _rotation;
  Vector3 _scale{1};
  mutable Matrix4 _localToWorld;
  // Made when first asked for: most objects never map a point into their own space.
  mutable std::unique_ptr<Matrix4> _worldToLocal;
  mutable bool _worldIsStale = true;
  mutable bool _inverseIsStale = true;

  uint32_t _treeVersion = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _doomed = false;
  bool _dying = false;  // its destroy hooks have begun
};

/// Copies a template or a live object, with its children and the described fields of its
/// components; references within the tree point into the copy. The copy is named "...(Clone)" and
/// has woken when this returns, if it is active.
Ref<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent = nullptr,
                             Keep keep = Keep::Local);

/// Destroys the object and all below it when the frame ends. Asking twice is harmless.
void Destroy(SceneObject& object);
void Destroy(Component& component);
/// Runs the destroy hooks now; references read as empty from then on. The memory waits for the end
/// of the frame.
void DestroyImmediate(SceneObject& object);
void DestroyImmediate(Component& component);

/// An empty reference is ignored.
template <class T>
void Destroy(const Ref<T>& ref) {
  if (ref) Destroy(*ref);
}
template <class T>
void DestroyImmediate(const Ref<T>& ref) {
  if (ref) DestroyImmediate(*ref);
}

}  // namespace Tarnix
