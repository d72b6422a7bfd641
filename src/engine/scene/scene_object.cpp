/*
 * Keeps the tree of scene objects: who lies under whom, where each one stands in the world, and
 * which components it carries and calls. Changes spread two ways: a move marks the cached matrices
 * stale downwards, while tree versions rise along the ancestors. Readers rebuild the matrices and
 * the lists of active children when next asked. Creating, copying and reparenting keep one order:
 * link, settle the transform, let `Lifecycle` refresh activity, then tell the parents. Tree links
 * and component lists are raw pointers that own nothing.
 */
#include "engine/scene/scene_object.h"

#include "base/format.h"
#include "base/lists.h"
#include "base/static.h"
#include "engine/scene/layers.h"
#include "engine/scene/lifecycle.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"

namespace Tarnix {
namespace {

// Templates draw on the same count as objects in scenes, so an id tells any two apart.
Static<int> lastId;

// Works axis by axis, with 0 where the divisor is 0 instead of infinity or NaN: (6, 4, 5) by (2,
// 0, 5) gives (3, 0, 1).
Vector3 DivideOrZero(Vector3 value, Vector3 divisor) {
  for (int axis = 0; axis < 3; ++axis) {
    value[axis] = divisor[axis] == 0 ? 0 : value[axis] / divisor[axis];
  }
  return value;
}

/// Whether the path names the object, read from its end upwards.
bool HasPath(const SceneObject& object, std::string_view path) {
  // For "A/B" the name must be "B" and the parent must match "A"; further ancestors don't matter,
  // so X/A/B matches too. "/A" has its slash at 0 and matches only an object without a parent.
  // With no slash, `npos + 1` wraps to 0 and the whole path is compared.
  const size_t slash = path.rfind('/');
  if (object.Name() != path.substr(slash + 1)) return false;
  if (slash == path.npos) return true;
  if (slash == 0) return !object.Parent();
  return object.Parent() && HasPath(*object.Parent(), path.substr(0, slash));
}

void Activate(SceneObject& object) {
  SceneObject* const roots[] = {&object};
  Lifecycle::Refresh(roots);
}

}  // namespace

// The tree's lists hold raw pointers, so the object is handed to `Ownership` before any of them
// can point to it.
SceneObject::SceneObject(std::string name) : _name(std::move(name)), _id(++*lastId) {
  Ownership::Take(*this);
}

SceneObject::~SceneObject() = default;

Ref<SceneObject> SceneObject::Create(std::string name, SceneObject* parent) {
  const Ref<SceneObject> object = New<SceneObject>(std::move(name));
  // The active scene counts only when `parent` is null; otherwise `Link` takes the parent's scene,
  // which is null inside a template.
  object->Link(parent, &Scenes::Active());
  Activate(*object);
  // Comes after `Activate`, so the parent's hooks meet a child that has already woken.
  if (parent) parent->Notify(&Component::OnChildrenChanged);
  return object;
}

// Never linked, so its scene stays null, which is what `IsTemplate` reads.
Ref<SceneObject> SceneObject::CreateTemplate(std::string name) {
  const Ref<SceneObject> root = New<SceneObject>(std::move(name));
  Lifecycle::AdoptTemplate(*root);
  return root;
}

namespace {

/// The first active object on or below `object`, in tree order, that the path names.
SceneObject* FindNamed(SceneObject& object, std::string_view path) {
  // Ends the search of the whole branch, since nothing below an inactive object is active in the
  // hierarchy.
  if (!object.IsActiveInHierarchy()) return nullptr;
  // The plain comparison finds an object whose own name contains a slash, which `HasPath` would
  // split.
  if (object.Name() == path || HasPath(object, path)) return &object;
  for (SceneObject* child : object.Children()) {
    if (SceneObject* found = FindNamed(*child, path)) return found;
  }
  return nullptr;
}

}  // namespace

// In the order of `Scenes::AllObjects`, without gathering them all first.
Ref<SceneObject> SceneObject::Find(std::string_view path) {
  for (const Ref<SceneObject>& root : Scenes::AllRoots()) {
    if (SceneObject* found = FindNamed(*root, path)) return found;
  }
  return nullptr;
}

Ref<SceneObject> SceneObject::FindWithTag(std::string_view tag) {
  const std::vector<Ref<SceneObject>> tagged = FindAllWithTag(tag);
  return tagged.empty() ? nullptr : tagged.front();
}

std::vector<Ref<SceneObject>> SceneObject::FindAllWithTag(std::string_view tag) {
  // Inactive objects are skipped by default, so a tag on one of them finds nothing.
  std::vector<Ref<SceneObject>> objects = Scenes::AllObjects();
  std::erase_if(objects, [tag](const Ref<SceneObject>& object) { return object->Tag() != tag; });
  return objects;
}

void SceneObject::Describe(Fields<SceneObject>& fields) {
  fields.Method("SetActive", &SceneObject::SetActive);
}

std::string SceneObject::Path() const {
  return _parent ? _parent->Path() + '/' + _name : _name;
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer >= Layers::kCount) throw ArgumentOutOfRangeError("No such layer.");
  _layer = layer;
  MarkChanged();
}

void SceneObject::SetActive(bool active) {
  if (std::exchange(_activeSelf, active) == active) return;
  // Must precede `Activate`: hooks that run there may ask the parent for its active children.
  StaleSiblingsActivity();
  MarkChanged();
  Activate(*this);
  if (_parent) _parent->Notify(&Component::OnChildrenChanged);
}

SceneObject& SceneObject::Root() {
  return _parent ? _parent->Root() : *this;
}

void SceneObject::SetParent(SceneObject* parent, Keep keep) {
  if (parent == _parent || !Identity()->object) return;
  // `IsWithin` counts the object itself, so this refuses self-parenting too. A loop in the tree
  // would leave the recursive walks without an end.
  if (parent && parent->IsWithin(*this)) {
    throw InvalidOperationError(Format("{0} cannot become its own descendant.", Path()));
  }
  if (parent && parent->IsTemplate() != IsTemplate()) {
    throw InvalidOperationError(Format("{0} cannot move between a template and a scene.", Path()));
  }

  // World values are read while the old parent is still in place, because `Place` changes what
  // they are derived from.
  const Vector3 position = Position();
  const Quaternion rotation = Rotation();
  const Vector3 scale = WorldScale();
  const Vector2 size = _rect ? _rect->Size() : Vector2();
  SceneObject* oldParent = _parent;
  Lifecycle::Place(*this, parent, _scene);
  // A template's child that is cut loose has no scene whose roots could list it, so it becomes a
  // template root of its own.
  if (!parent && IsTemplate()) Lifecycle::AdoptTemplate(*this);
  if (keep == Keep::World) {
    if (_rect) _rect->SetSize(size);
    SetPosition(position);
    SetRotation(rotation);
    // A world scale of 6 under a parent of world scale 2 needs a local scale of 3.
    SetLocalScale(parent ? DivideOrZero(scale, parent->WorldScale()) : scale);
  }

  // `Notify` passes over components that aren't awake, so one that first wakes in the `Activate`
  // below doesn't hear of this move.
  NotifyParentChanged();
  Activate(*this);
  if (oldParent) oldParent->Notify(&Component::OnChildrenChanged);
  if (parent) parent->Notify(&Component::OnChildrenChanged);
}

// Null for a template's root, which no list holds; callers must check.
std::vector<SceneObject*>* SceneObject::Siblings() const {
  if (_parent) return &_parent->_children;
  return _scene ? &_scene->_roots : nullptr;
}

void SceneObject::Link(SceneObject* parent, Scene* scene) {
  _parent = parent;
  // Comes before `Siblings`, which finds a root's list through `_scene`.
  EnterScene(parent ? parent->_scene : scene);
  if (std::vector<SceneObject*>* siblings = Siblings()) siblings->push_back(this);
  StaleSiblingsActivity();
  OnMoved();
}

void SceneObject::Unlink() {
  // This and `StaleSiblingsActivity` need the old parent, so `_parent` is cleared last. `_scene`
  // is left as it was.
  MarkChanged();
  // Sought from both ends at once: a list's rows leave from one end or the other, and each of
  // thousands that leave would walk them all.
  if (std::vector<SceneObject*>* siblings = Siblings()) {
    std::vector<SceneObject*>& list = *siblings;
    // With A B C D and D leaving, the first round looks at A, then at D, and stops. Erasing keeps
    // the others in order.
    for (size_t front = 0, back = list.size(); front < back; ++front) {
      if (list[front] == this) {
        list.erase(list.begin() + static_cast<ptrdiff_t>(front));
        break;
      }
      if (list[--back] == this) {
        list.erase(list.begin() + static_cast<ptrdiff_t>(back));
        break;
      }
    }
  }
  StaleSiblingsActivity();
  _parent = nullptr;
}

void SceneObject::EnterScene(Scene* scene) {
  // Children share their parent's scene, so an unchanged scene means the subtree needs no walk.
  if (std::exchange(_scene, scene) == scene) return;
  for (SceneObject* child : _children) child->EnterScene(scene);
}

std::vector<Ref<SceneObject>> SceneObject::CopyOfChildren() const {
  return {_children.begin(), _children.end()};
}

std::span<SceneObject* const> SceneObject::ActiveChildren() const {
  // The flag starts out false beside an empty list, which is right for an object without children.
  if (std::exchange(_activeChildrenStale, false)) {
    _activeChildren.clear();
    for (SceneObject* child : _children) {
      if (child->_activeSelf) _activeChildren.push_back(child);
    }
  }
  return _activeChildren;
}

void SceneObject::StaleSiblingsActivity() const {
  if (_parent) _parent->_activeChildrenStale = true;
}

SceneObject& SceneObject::Child(int index) const {
  return *At(_children, index);
}

Ref<SceneObject> SceneObject::FindChild(std::string_view path) const {
  const size_t slash = path.find('/');
  for (SceneObject* child : _children) {
    // Siblings may share a name: for "A/B", if the first A has no B, the next A is tried.
    if (child->_name != path.substr(0, slash)) continue;
    if (slash == path.npos) return child;
    if (Ref<SceneObject> found = child->FindChild(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

bool SceneObject::IsWithin(const SceneObject& ancestor) const {
  return this == &ancestor || (_parent && _parent->IsWithin(ancestor));
}

int SceneObject::SiblingIndex() const {
  const std::vector<SceneObject*>* siblings = Siblings();
  return siblings ? IndexOf(*siblings, this) : 0;
}

void SceneObject::SetSiblingIndex(int index) {
  std::vector<SceneObject*>* siblings = Siblings();
  if (!siblings || !RemoveFirst(*siblings, this)) return;
  // The index counts in the list without this object: in A B C, moving A to 1 gives B A C. The
  // clamp lets `INT32_MAX` mean the end.
  siblings->insert(siblings->begin() + Clamp(index, 0, Count(*siblings)), this);
  StaleSiblingsActivity();
  MarkChanged();
  if (_parent) _parent->Notify(&Component::OnChildrenChanged);
}

// Siblings and descendants keep their versions. The counter wraps around, so compare versions for
// difference, not for size.
void SceneObject::MarkChanged() {
  for (SceneObject* object = this; object; object = object->_parent) ++object->_treeVersion;
}

void SceneObject::Notify(void (Component::*hook)()) {
  // By index, with the size read anew each round, because a hook may add a component and so move
  // the vector's storage.
  for (size_t i = 0; i < _components.size(); ++i) {
    Component& component = *_components[i];
    if (component._awake && !component._dying) {
      Lifecycle::Call(component, [&] { (component.*hook)(); });
    }
  }
}

void SceneObject::NotifyParentChanged() {
  Notify(&Component::OnParentChanged);
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->NotifyParentChanged();
}

void SceneObject::OnMoved() {
  InvalidateWorld();
  MarkChanged();
}

void SceneObject::InvalidateWorld() {
  // Below a stale object all are stale, since refreshing one refreshes its ancestors; and so for
  // the inverse.
  if (_worldIsStale && _inverseIsStale) return;
  _worldIsStale = _inverseIsStale = true;
  for (SceneObject* child : _children) child->InvalidateWorld();
}

void SceneObject::SetLocalPosition(Vector3 position) {
  if (std::exchange(_position, position) == position) return;
  if (_rect) _rect->FollowPosition();
  OnMoved();
}

void SceneObject::SetLocalRotation(Quaternion rotation) {
  if (std::exchange(_rotation, rotation) != rotation) OnMoved();
}

void SceneObject::SetLocalScale(Vector3 scale) {
  if (std::exchange(_scale, scale) != scale) OnMoved();
}

void SceneObject::SetPosition(Vector3 position) {
  SetLocalPosition(_parent ? _parent->InverseTransformPoint(position) : position);
}

Quaternion SceneObject::Rotation() const {
  return _parent ? _parent->Rotation() * _rotation : _rotation;
}

void SceneObject::SetRotation(Quaternion rotation) {
  // `Rotation` puts the parent's turn on the left, so its inverse goes there to cancel it.
  SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * rotation : rotation);
}

Vector3 SceneObject::WorldScale() const {
  return _parent ? _parent->WorldScale() * _scale : _scale;
}

const Matrix4& SceneObject::LocalToWorld() const {
  // Asking the parent refreshes the ancestors as well, which keeps the rule that `InvalidateWorld`
  // stops by. The returned reference shows later refreshes too.
  if (std::exchange(_worldIsStale, false)) {
    _localToWorld = ComposeMatrix(_position, _rotation, _scale);
    if (_parent) _localToWorld = _parent->LocalToWorld() * _localToWorld;
  }
  return _localToWorld;
}

Matrix4 SceneObject::WorldToLocal() const {
  if (!_worldToLocal) _worldToLocal = std::make_unique<Matrix4>();
  if (std::exchange(_inverseIsStale, false)) {
    // Undoes the local steps in reverse: move back, unturn, then divide by the scale. At position
    // 5 with scale 2 and no turn, 9 in the parent's space becomes (9 - 5) / 2 = 2. Built from the
    // parts, it needs no inverse of a matrix that a zero scale makes singular.
    const Quaternion unturn = glm::inverse(_rotation);
    const Matrix4 fromParent = ComposeMatrix({}, {}, DivideOrZero(Vector3(1), _scale)) *
                               ComposeMatrix(unturn * -_position, unturn, Vector3(1));
    *_worldToLocal = _parent ? fromParent * _parent->WorldToLocal() : fromParent;
  }
  return *_worldToLocal;
}

Ref<Component> SceneObject::AddComponent(const TypeInfo& type) {
  // A type without `create` and one that makes something other than a component end in the same
  // error.
  const Ref<Component> component = type.create ? As<Component>(type.create()) : nullptr;
  if (!component) throw ArgumentError(Format("{0} cannot be added as a component.", type.name));
  Attach(*component, type);
  return component;
}

void SceneObject::Attach(Component& component, const TypeInfo& type) {
  const bool isRect = &type == &TypeOf<RectTransform>();
  // Thrown before anything is taken or listed, so a refused rectangle leaves the object unchanged.
  if (isRect && _rect) throw InvalidOperationError(Format("{0} has a rectangle already.", Path()));
  Ownership::Take(component);
  component._owner = this;
  component._type = &type;
  _components.push_back(&component);
  MarkChanged();
  if (isRect) {
    _rect = static_cast<RectTransform*>(&component);
    _rect->FollowPosition();
    _rect->Place();
  }
  // Comes last, so that waking hooks find the owner, type and rectangle already set.
  Lifecycle::Refresh(component);
}

bool SceneObject::Search(Reach reach, Inactive inactive, FunctionRef<bool(Object&)> visit) const {
  const bool skipsInactive = inactive == Inactive::Skip;
  // Upwards, an inactive object's components are passed over but the climb goes on. For the other
  // reaches the starting object is searched whatever its state.
  if (reach != Reach::Up || !skipsInactive || _activeInHierarchy) {
    for (Component* component : _components) {
      if (visit(*component)) return true;
    }
  }
  if (reach == Reach::Up) return _parent && _parent->Search(reach, inactive, visit);
  if (reach == Reach::Self) return false;
  return std::ranges::any_of(_children, [&](const SceneObject* child) {
    // Tests the child's own switch, not the hierarchy, so a search that starts on an inactive
    // object still reaches its switched-on children.
    return (child->_activeSelf || !skipsInactive) && child->Search(reach, inactive, visit);
  });
}

void SceneObject::SendMessage(std::string_view method, const MethodArgument& argument) {
  if (!_activeInHierarchy) return;
  // Works on a copy of references, since a called method may add or destroy components; the check
  // below skips those that have become empty.
  for (const Ref<Component>& component : GetComponents<Component>()) {
    const Method* receiver = component ? component->Type().FindMethod(method) : nullptr;
    if (receiver) Lifecycle::Call(*component, [&] { receiver->Call(*component, argument); });
  }
}

void SceneObject::BroadcastMessage(std::string_view method, const MethodArgument& argument) {
  if (!_activeInHierarchy) return;
  // Depth first, each object before its children, as `GetComponentsInChildren` finds them.
  std::vector<Ref<SceneObject>> objects;
  const auto collect = [&objects](const auto& self, SceneObject& object) -> void {
    objects.emplace_back(&object);
    for (SceneObject* child : object._children) self(self, *child);
  };
  collect(collect, *this);
  for (const Ref<SceneObject>& object : objects) {
    // Inactive objects were collected too, and `SendMessage` checks activity when each one's turn
    // comes. An object that an earlier receiver switches off is skipped, and one that it switches
    // on is reached.
    if (object) object->SendMessage(method, argument);
  }
}

void SceneObject::SetForward(Vector3 direction) {
  if (Normalized(direction) == Vector3()) return;
  SetRotation(LookRotation(direction));
}

void SceneObject::LookAt(Vector3 point, Vector3 up) {
  const Vector3 direction = point - Position();
  if (Normalized(direction) == Vector3()) return;
  SetRotation(LookRotation(direction, up));
}

Ref<SceneObject> Instantiate(const SceneObject& original, SceneObject* parent, Keep keep) {
  const SceneObject* const originals[] = {&original};
  const Ref<SceneObject> copy = Lifecycle::Clone(originals).front();
  copy->SetName(original.Name() + "(Clone)");
  Lifecycle::Place(*copy, parent, &Scenes::Active());
  // With `Keep::Local` the copied local values stand: local x 1 under a new parent at x 5,
  // unturned and unscaled, puts the copy at 6, wherever the original is.
  if (keep == Keep::World) {
    copy->SetPosition(original.Position());
    copy->SetRotation(original.Rotation());
    copy->SetLocalScale(
        DivideOrZero(original.WorldScale(), parent ? parent->WorldScale() : Vector3(1)));
  }
  // Waits until the name, parent and transform are final, because waking hooks may read them.
  Activate(*copy);
  if (parent) Lifecycle::NotifyChildrenChanged(*parent);
  return copy;
}

// The end of the frame destroys what is doomed, after the end-of-frame routines have resumed.
void Destroy(SceneObject& object) {
  Lifecycle::Doom(object);
}

void Destroy(Component& component) {
  Lifecycle::Doom(component);
}

void DestroyImmediate(SceneObject& object) {
  Lifecycle::DestroyNow(object);
}

void DestroyImmediate(Component& component) {
  Lifecycle::DestroyNow(component);
}

}  // namespace Tarnix
