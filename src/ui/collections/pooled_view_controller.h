#pragma once

#include <string>

#include "assets/templates/prefab_loader.h"
#include "ui/collections/view_controller_collection.h"

namespace Tarnix::UI {

/// An element of a collection whose view is a template made under a parent, from that template's
/// pool: `Load` makes it and finds its views once it is there, and `Dismiss` cancels a load still
/// under way and gives the made template back to its pool. A subclass finds its views in what was
/// made and refreshes them. A copy without them, as from a template saved broken, is of no use in
/// its place: it is destroyed, neither left there bare nor given to the pool, and the place stays
/// empty.
class PooledViewController : public virtual IViewControllerCollectionElement {
 public:
  void Dismiss() override;
  const std::string& PrefabName() const { return _prefabName; }

 protected:
  PooledViewController(Ref<SceneObject> parentObject, std::string prefabName,
                       int poolLimit = Core::PrefabObjectPoolingConfig::kPrefabPoolDefaultLimit);

  /// Makes the template; once made, `FindViews` and then `Refresh` are called.
  void Load();
  /// Whether the made copy has what this element shows.
  virtual bool FindViews(const SceneObject& instance) = 0;
  /// Called as the made template goes back: drop what `FindViews` found.
  virtual void ForgetViews() = 0;
  /// Called once a copy without its views has been destroyed. An element that has a place of its
  /// own may give it up here.
  virtual void HandleCameWithoutViews() {}
  const Ref<SceneObject>& ParentObject() const { return _parentObject; }

 private:
  void HandleLoaded(const Ref<SceneObject>& instance);
  Core::PrefabObjectPoolingConfig Pooling() const;

  Ref<SceneObject> _parentObject;
  std::string _prefabName;
  int _poolLimit;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Ref<SceneObject> _instance;
};

}  // namespace Tarnix::UI
