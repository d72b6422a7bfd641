#pragma once

#include <deque>
#include <string>
#include <unordered_set>

#include "base/ordered_map.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// For any component inside an object that is stored and reused.
class IRecyclable : public virtual Object {
 public:
  virtual void OnReuse() = 0;
  virtual void OnStore() = 0;
};

class IElementRecycler : public virtual Object {
 public:
  /// Deactivates the container.
  virtual void SetReusableElementsContainer(Ref<RectTransform> container) = 0;
  /// The one that has waited longest, if any. The caller gives it a parent.
  virtual Ref<SceneObject> GetReusableElement(const std::string& reuseIdentifier) = 0;
  /// An empty identifier destroys the element. Either way its parts forget their user, as in a
  /// pool (`IPooledPart`).
  virtual void StoreElementForReuse(SceneObject& element, const std::string& reuseIdentifier) = 0;
  virtual void ClearAllReusableElements() = 0;
  virtual void ClearReusableElements(const std::string& reuseIdentifier) = 0;
};

/// Keeps unused objects by identifier under an inactive container.
class ElementRecycler final : public Behaviour, public IElementRecycler {
 public:
  /// A new, inactive child of `parent` for them to wait in.
  static Ref<RectTransform> MakeContainer(SceneObject* parent,
                                          std::string name = "ReusableElements");

  void SetReusableElementsContainer(Ref<RectTransform> container) override;
  Ref<SceneObject> GetReusableElement(const std::string& reuseIdentifier) override;
  void StoreElementForReuse(SceneObject& element, const std::string& reuseIdentifier) override;
  void ClearAllReusableElements() override;
  void ClearReusableElements(const std::string& reuseIdentifier) override;

 private:
  /// Those of one identifier, oldest first. A list's rows come from a reply, so what storing
  /// and taking one costs does not grow with how many wait.
  struct Waiting {
    std::deque<Ref<SceneObject>> order;
    std::unordered_set<const Detail::Cell*> identities;
  };

  Ref<RectTransform> _reusableElementsContainer;
  OrderedMap<std::string, Waiting> _reusableElements;
};

}  // namespace Tarnix::UI
