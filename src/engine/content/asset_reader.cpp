/*
 * Turns parsed asset data into a tree of objects in two passes. `CreateObjects` builds the
 * objects, places them and adds their components, queueing each component with its data;
 * `ReadFields` then fills in the queued fields. By then the whole tree exists, so a field may
 * point at an object that comes later in the data. Paths in fields are resolved from the
 * component's owner and the collected roots, and after that through the library. A mistake in one
 * component is logged and the rest are still read.
 */
#include "engine/content/asset_reader.h"

#include <sstream>

#include "base/log.h"
#include "base/static.h"
#include "base/strings.h"
#include "base/type_name.h"
#include "engine/content/asset_library.h"
#include "engine/scene/layers.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix {
namespace {

Static<std::set<std::string>> knownStringKeys;

std::string NameIn(const Data& object) {
  const Data* name = object.Find("name");
  return name ? name->text : "";
}

/// The builder writes a rectangle as ten numbers in one text.
void AddRectangle(SceneObject& object, const std::string& numbers) {
  // In the order min, max, pivot, position, size: "0 0 1 1 0.5 0.5 10 20 30 40" gives anchors (0,
  // 0) to (1, 1), the pivot (0.5, 0.5), the position (10, 20) and the size (30, 40).
  std::istringstream stream(numbers);
  Vector2 min, max, pivot, position, size;
  for (Vector2* pair : {&min, &max, &pivot, &position, &size}) stream >> pair->x >> pair->y;

  const Ref<RectTransform> rect = object.AddComponent<RectTransform>();
  rect->SetAnchors(min, max);
  rect->SetPivot(pivot);
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
}

}  // namespace

void AssetReader::SetKnownStringKeys(std::set<std::string> keys) {
  *knownStringKeys = std::move(keys);
}

Ref<SceneObject> AssetReader::CreateObjects(const Data& data) {
  const Ref<SceneObject> root = SceneObject::CreateTemplate(NameIn(data));
  // The list holds plain pointers, so the caller must keep the returned reference until
  // `ReadFields` is done. Roots made by one reader can find each other through it.
  _roots.push_back(root.Get());
  Fill(*root, data);
  return root;
}

void AssetReader::Fill(SceneObject& object, const Data& data) {
  // Goes first because it adds the `RectTransform` that a component entry of that type then
  // reuses.
  Place(object, data);
  if (const Data* components = data.Find("components")) {
    for (const Data::Entry& entry : components->entries) {
      Attempt(entry.value, [&] { AddComponent(object, entry); });
    }
  }
  if (const Data* children = data.Find("children")) {
    for (const Data& child : children->items) {
      Fill(*SceneObject::Create(NameIn(child), &object), child);
    }
  }
}

void AssetReader::Place(SceneObject& object, const Data& data) {
  const auto read = [&]<class T>(const Data& from, T value) {
    ReadValue(value, from, *this);
    return value;
  };
  if (const Data* active = data.Find("active")) object.SetActive(read(*active, true));
  if (const Data* tag = data.Find("tag")) object.SetTag(read(*tag, std::string()));
  if (const Data* layer = data.Find("layer")) {
    Attempt(*layer, [&] { object.SetLayer(Layers::FromName(layer->text)); });
  }
  if (const Data* at = data.Find("position")) object.SetLocalPosition(read(*at, Vector3()));
  if (const Data* turn = data.Find("rotation")) object.SetLocalEulerAngles(read(*turn, Vector3()));
  if (const Data* scale = data.Find("scale")) object.SetLocalScale(read(*scale, Vector3()));
  if (const Data* rect = data.Find("rect")) AddRectangle(object, rect->text);
}

void AssetReader::AddComponent(SceneObject& object, const Data::Entry& entry) {
  const TypeInfo* type = TypeInfo::Find(entry.key);
  if (!type) return Error(entry.value, Format("unknown component '{0}'", entry.key));
  // An object with a "rect" already has its `RectTransform`, so the entry's fields go to that one
  // and no second is added.
  Component* component = type == &TypeOf<RectTransform>() ? object.GetRectTransform() : nullptr;
  _unread.push_back({component ? component : object.AddComponent(*type).Get(), &entry.value});
}

void AssetReader::ReadFields() {
  // The queue is emptied before the loop, so a second call doesn't read the same fields again.
  for (const auto& [component, fields] : std::exchange(_unread, {})) {
    _owner = &component->Owner();
    Attempt(*fields, [&] {
      component->Type().Read(*component, *fields, *this);
      // Skipped when reading throws; the next component still gets its turn.
      component->NotifyFieldsChanged();
    });
  }
  _owner = nullptr;
}

void AssetReader::Attempt(const Data& at, FunctionRef<void()> work) {
  try {
    work();
  } catch (const std::exception& error) {
    Error(at, error.what());
  }
}

void AssetReader::Error(const Data& at, std::string_view message) {
  Log::Error("{0}: {1}", at.Location(), message);
}

Ref<Object> AssetReader::FindObject(const Data& path) {
  const std::vector<std::string> steps = Split(path.text, '/');
  const bool isRelative = path.text.starts_with('.');
  if (_owner) {
    // "./Handle" and "../Door" are walked step by step from the owner, while "Door/Handle" is
    // searched for by its first name. Only the latter may fall back to a template in the library.
    SceneObject* found = isRelative ? Follow(_owner, steps) : FindNearest(steps, path);
    if (found) return found;
  }
  if (isRelative) {
    Error(path, Format("there is no object at '{0}'", path.text));
    return nullptr;
  }
  const auto found =
      As<SceneObject>(_library.LoadReferenced(path.text, WantedType::Of<SceneObject>()));
  if (!found) Error(path, Format("no object or template is called '{0}'", path.text));
  return found;
}

/// Null stands for the place above the roots, through which a scene's roots reach each other.
std::vector<SceneObject*> AssetReader::ChildrenOf(SceneObject* object) const {
  if (!object) return _roots;
  return {object->Children().begin(), object->Children().end()};
}

SceneObject* AssetReader::Follow(SceneObject* from, const std::vector<std::string>& steps) const {
  SceneObject* at = from;
  for (const std::string& step : steps) {
    if (step == "." || step.empty()) continue;
    if (step == "..") {
      if (!at) return nullptr;
      // From a root this gives null, whose children are the roots: "../Other" on a root reaches
      // the root called Other.
      at = at->Parent();
      continue;
    }
    const std::vector<SceneObject*> children = ChildrenOf(at);
    // Among siblings of the same name the first is taken.
    const auto child = std::ranges::find(children, step, &SceneObject::Name);
    if (child == children.end()) return nullptr;
    at = *child;
  }
  return at;
}

SceneObject* AssetReader::FindNearest(const std::vector<std::string>& steps, const Data& path) {
  // `steps` must not be empty.
  const std::vector<std::string> rest(steps.begin() + 1, steps.end());
  // The generations below the owner, one by one; then those below its parent, and so on up.
  const SceneObject* searched = nullptr;
  for (SceneObject* top = _owner;; searched = top, top = top->Parent()) {
    for (std::vector<SceneObject*> generation = ChildrenOf(top); !generation.empty();) {
      std::vector<SceneObject*> matches;
      std::vector<SceneObject*> next;
      for (SceneObject* object : generation) {
        // The name alone isn't enough: for "Door/Handle", a Door without a Handle is passed over
        // and the search goes on.
        SceneObject* match = object->Name() == steps.front() ? Follow(object, rest) : nullptr;
        if (match) matches.push_back(match);
        // What lies below it was covered in the previous round. The object itself wasn't, so it is
        // still compared above.
        if (object == searched) continue;
        next.insert(next.end(), object->Children().begin(), object->Children().end());
      }
      // Only matches of one generation compete, as a nearer one ends the search. The clash is
      // logged, and the first is used all the same.
      if (matches.size() > 1) {
        Error(path, Format("'{0}' could be {1} or {2}", path.text, matches[0]->Path(),
                           matches[1]->Path()));
      }
      if (!matches.empty()) return matches.front();
      generation = std::move(next);
    }
    // The round with a null `top` has just searched the roots, so nothing is left above.
    if (!top) return nullptr;
  }
}

Ref<Asset> AssetReader::FindAsset(const Data& name, const WantedType& wanted) {
  const Ref<Asset> asset = As<Asset>(_library.LoadReferenced(name.text, wanted));
  // An asset that isn't of the `Asset` type is reported like a missing one.
  if (!asset) Error(name, Format("unknown {0} '{1}'", ShortTypeName(wanted.type), name.text));
  return asset;
}

void AssetReader::CheckStringKey(const Data& key) {
  if (!knownStringKeys.Exists() || knownStringKeys->contains(key.text)) return;
  Error(key, Format("unknown string key '{0}'", key.text));
}

}  // namespace Tarnix
