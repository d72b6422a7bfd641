#pragma once

#include <set>
#include <string>
#include <vector>

#include "base/function_ref.h"
#include "engine/authoring/read_context.h"

namespace Tarnix {

class AssetLibrary;
class Component;

/// Reads one asset of a library: makes the objects of a template or a scene, and finds what their
/// fields point at. Each mistake is logged as the error "file:line: what".
class AssetReader final : public ReadContext {
 public:
  explicit AssetReader(AssetLibrary& library) : _library(library) {}

  /// Only the content checker knows the string keys; until it says so, none is checked.
  static void SetKnownStringKeys(std::set<std::string> keys);

  /// Makes a template whose components are still unread. `data` must last until `ReadFields`.
  Ref<SceneObject> CreateObjects(const Data& data);
  void ReadFields();

  /// Runs `work`, and reports what it throws as a mistake at `at`.
  void Attempt(const Data& at, FunctionRef<void()> work);

  void Error(const Data& at, std::string_view message) override;
  SceneObject* Owner() override { return _owner; }
  Ref<Object> FindObject(const Data& path) override;
  Ref<Asset> FindAsset(const Data& name, const WantedType& wanted) override;
  void CheckStringKey(const Data& key) override;

 private:
  struct Unread {
    Component* component;
    const Data* fields;
  };

  void Fill(SceneObject& object, const Data& data);
  void Place(SceneObject& object, const Data& data);
  void AddComponent(SceneObject& object, const Data::Entry& entry);

  std::vector<SceneObject*> ChildrenOf(SceneObject* object) const;
  SceneObject* Follow(SceneObject* from, const std::vector<std::string>& steps) const;
  SceneObject* FindNearest(const std::vector<std::string>& steps, const Data& path);

  AssetLibrary& _library;
  std::vector<SceneObject*> _roots;
  std::vector<Unread> _unread;
  SceneObject* _owner = nullptr;
};

}  // namespace Tarnix
