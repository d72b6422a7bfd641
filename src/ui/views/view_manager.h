#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class ViewLoadRequest;

/// Stacks the views that are the children of its canvas; the last is on top. A dialog that leaves
/// the safe area to it is wrapped in a container, which every operation looks through. An empty
/// view is ignored. To make a view, see `ViewManagerExtensions`.
class ViewManager final : public Behaviour {
 public:
  static Ref<ViewManager> GetParentViewManager(const SceneObject& childTransform);

  /// Takes the view in, on top and inactive.
  void ManageView(const Ref<SceneObject>& view);
  void ManageView(const Ref<SceneObject>& view, std::string instanceName);
  void AttachView(const Ref<SceneObject>& view);
  /// Deactivates the view when the frame ends, unless it is attached again by then.
  void DetachView(const Ref<SceneObject>& view);
  /// Lets go of the view; the caller destroys or stores it.
  void UnmanageView(const Ref<SceneObject>& view);

  void MoveToTop(const Ref<SceneObject>& view);
  void MoveToBottom(const Ref<SceneObject>& view);
  void MoveAboveView(const Ref<SceneObject>& view, const Ref<SceneObject>& referenceView);
  void MoveBelowView(const Ref<SceneObject>& view, const Ref<SceneObject>& referenceView);

  // The same by name.
  void AttachView(std::string_view instanceName);
  void DetachView(std::string_view instanceName);
  void UnmanageView(std::string_view instanceName);
  void MoveToTop(std::string_view instanceName);
  void MoveToBottom(std::string_view instanceName);
  void MoveAboveView(std::string_view instanceName, const Ref<SceneObject>& referenceView);
  void MoveBelowView(std::string_view instanceName, const Ref<SceneObject>& referenceView);

  // A wrapped dialog is never the top or the bottom view, and nor is its container.
  bool IsTopView(const Ref<SceneObject>& view) const;
  bool IsBottomView(const Ref<SceneObject>& view) const;
  bool IsViewAttached(const Ref<SceneObject>& view) const { return view && view->IsActiveSelf(); }

  /// The lowest view of that name, visible or not.
  Ref<SceneObject> GetChildInstance(std::string_view instanceName) const;
  /// The visible views, from the bottom up.
  std::vector<Ref<SceneObject>> GetAttachedViews() const;

  /// From the bottom up, of the visible views: a child's own, or else, for a safe-area container,
  /// its dialog's.
  template <class T>
  std::vector<Ref<T>> GetViewComponentsList() const {
    std::vector<Ref<T>> found;
    for (SceneObject* child : Owner().Children()) {
      if (Ref<T> component = VisibleComponent<T>(child)) {
        found.push_back(std::move(component));
      } else if (Ref<T> inner = VisibleComponent<T>(ContainedView(*child))) {
        found.push_back(std::move(inner));
      }
    }
    return found;
  }
  template <class T>
  std::vector<Ref<T>> GetViewComponents() const {
    return GetViewComponentsList<T>();
  }
  /// That of the lowest visible view that has one.
  template <class T>
  Ref<T> GetViewComponent() const {
    const std::vector<Ref<T>> found = GetViewComponentsList<T>();
    return found.empty() ? nullptr : found.front();
  }

  void OnWake() override;
  void OnDestroy() override;

 private:
  struct SafeAreaDialogContainerInfo {
    Ref<ViewLoadRequest> viewLoadRequest;
    Ref<SceneObject> containerObject;
    // What was asked for before the container arrived.
    bool attachRequested = false;
    bool detachRequested = false;
    bool unmanageRequested = false;
  };

  template <class T>
  static Ref<T> VisibleComponent(SceneObject* object) {
    if (!object || !object->IsActiveInHierarchy()) return nullptr;
    return object->GetComponent<T>();
  }
  /// The dialog in a safe-area container, or null for any other child.
  static SceneObject* ContainedView(SceneObject& child);

  void Place(SceneObject& object);
  void RequestContainer(const Ref<SceneObject>& view);
  void OnContainerArrived(const Ref<SceneObject>& view, SceneObject& container);
  /// No container came: the dialog stands under the manager itself.
  void OnContainerFailed(const Ref<SceneObject>& view);
  /// What was asked while the container was on its way: the last word only.
  void CarryOut(const Ref<SceneObject>& view, const SafeAreaDialogContainerInfo& asked);
  void ReleaseContainer(const Ref<SceneObject>& view);
  /// Where the containers wait between dialogs: the main view manager's pool, or this manager's
  /// own once the main one has gone with its scene.
  Ref<ViewManager> ContainerPool();
  /// Notes the request, and returns true, if the view's container is still on its way.
  bool Defer(const Ref<SceneObject>& view, bool SafeAreaDialogContainerInfo::* request);
  void MoveNextTo(const Ref<SceneObject>& view, const Ref<SceneObject>& reference, int offset);

  OrderedMap<Ref<SceneObject>, SafeAreaDialogContainerInfo> _safeAreaContainerInfos;
};

/// The view managers by the names of their objects. The first of a name wins.
class ViewManagerRegistry final {
 public:
  ViewManagerRegistry() = delete;

  static constexpr std::string_view MainViewManagerName = "MainCanvas";

  /// Empty, with a warning, while there is none.
  static Ref<ViewManager> MainViewManager();
  static Ref<ViewManager> NamedViewManager(std::string_view viewManagerName);
  static void Register(ViewManager& viewManager);
  static void Unregister(ViewManager& viewManager);

 private:
  /// Looked up again once its manager has gone.
  static inline Static<Ref<ViewManager>> _mainViewManager;
};
}  // namespace Tarnix::UI
