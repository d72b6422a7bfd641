#include "ui/views/view_manager.h"

#include "assets/templates/prefab_loader.h"
#include "base/log.h"
#include "core/collections/registry.h"
#include "ui/layout/safe_area_adjuster.h"
#include "ui/layout/safe_area_utils.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::UI {

namespace {

/// Each dialog comes in a safe-area container of its own, which the safe-area layout knows by name.
constexpr auto& kSafeAreaContainerName = SafeAreaUtils::kSafeAreaContainerPrefabName;

/// Deactivates its object when the frame ends.
class DelayedDeactivate final : public Behaviour {
 public:
  void OnStart() override { StartRoutine(Deactivate()); }

  // Put away before the frame ended (its canvas switched off), it ends its wait with the putting
  // away: the view is out of sight already, and must stay so when the canvas comes back, where it
  // stood in sight again with nothing left to take it away.
  void OnDisable() override {
    if (_done || Owner().IsActiveInHierarchy() || Owner().IsDoomed()) return;
    _done = true;
    Owner().SetActive(false);
    Destroy(*this);
  }

 private:
  Routine Deactivate() {
    co_await WaitForEndOfFrame();
    _done = true;
    Owner().SetActive(false);
    DestroyImmediate(*this);
  }

  bool _done = false;
};

bool IsContainer(const SceneObject* object) {
  return object && object->Name() == kSafeAreaContainerName;
}

/// Whether the manager looks through the containers: with safe areas left alone, a child of that
/// name is a view like any other.
bool HandlesSafeArea() {
  return SafeAreaUtils::ShouldHandleSafeArea();
}

bool NeedsContainer(const SceneObject& view) {
  const auto dialog = view.GetComponent<IDialog>();
  return dialog && SafeAreaUtils::ShouldHandleSafeArea() &&
         dialog->SafeAreaManagementType() == IDialogSafeAreaManagementType::ManagedByViewManager;
}

/// What stands for the view among the manager's children: its container, if it has one.
SceneObject& Outer(SceneObject& view) {
  return HandlesSafeArea() && IsContainer(view.Parent()) ? *view.Parent() : view;
}

/// The other way round.
SceneObject& Inner(SceneObject& child) {
  return IsContainer(&child) && child.ChildCount() > 0 ? child.Child(0) : child;
}

}  // namespace

REGISTER_TYPE(ViewManager);

Ref<ViewManager> ViewManager::GetParentViewManager(const SceneObject& childTransform) {
  const SceneObject* parent = childTransform.Parent();
  if (!parent) return nullptr;
  if (Ref<ViewManager> manager = parent->GetComponent<ViewManager>()) return manager;
  if (!HandlesSafeArea() || !IsContainer(parent) || !parent->Parent()) return nullptr;
  return parent->Parent()->GetComponent<ViewManager>();
}

SceneObject* ViewManager::ContainedView(SceneObject& child) {
  if (!HandlesSafeArea()) return nullptr;
  return IsContainer(&child) && child.ChildCount() > 0 ? &child.Child(0) : nullptr;
}

void ViewManager::OnWake() {
  ViewManagerRegistry::Register(*this);
}

void ViewManager::OnDestroy() {
  ViewManagerRegistry::Unregister(*this);
}

void ViewManager::ManageView(const Ref<SceneObject>& view) {
  if (view) ManageView(view, view->Name());
}

void ViewManager::ManageView(const Ref<SceneObject>& view, std::string instanceName) {
  if (!view) return;
  view->SetName(std::move(instanceName));
  view->SetActive(false);
  // A view stored for reuse before its last detach took effect, or given back unshown, still
  // carries those detaches: they never ran, as it was out of sight, and would take back the
  // attach of its next life. Its life starts here, hidden, so they have nothing left to do.
  for (const Ref<DelayedDeactivate>& pending : view->GetComponents<DelayedDeactivate>())
    DestroyImmediate(*pending);

  if (const auto* info = HandlesSafeArea() ? _safeAreaContainerInfos.Find(view) : nullptr) {
    if (info->containerObject) Place(*info->containerObject);
  } else if (NeedsContainer(*view)) {
    // One taken from the pool stands here while its container comes, as a new one does, so that
    // a show asked of it meanwhile finds its manager and waits for the container.
    if (view->Parent() && view->Parent() != &Owner()) Place(*view);
    RequestContainer(view);
  } else {
    Place(*view);
  }
}

void ViewManager::Place(SceneObject& object) {
  if (object.Parent() == &Owner()) {
    object.SetAsLastSibling();
  } else {
    object.SetParent(&Owner(), Keep::Local);
  }
}

void ViewManager::RequestContainer(const Ref<SceneObject>& view) {
  // Dialogs that were destroyed without being hidden have left theirs behind.
  for (const Ref<SceneObject>& known : _safeAreaContainerInfos.Keys()) {
    if (!known) ReleaseContainer(known);
  }

  _safeAreaContainerInfos.Add(view, {});
  auto request = ViewManagerExtensions::ReuseOrCreate(
      ContainerPool(), kSafeAreaContainerName,
      Bind(this, [this, view](SceneObject& container) { OnContainerArrived(view, container); }),
      Bind(this, [this, view] { OnContainerFailed(view); }));
  if (auto* info = _safeAreaContainerInfos.Find(view)) info->viewLoadRequest = std::move(request);
}

void ViewManager::OnContainerFailed(const Ref<SceneObject>& view) {
  const SafeAreaDialogContainerInfo asked = _safeAreaContainerInfos.GetOr(view);
  _safeAreaContainerInfos.Remove(view);
  if (!view) return;

  Place(*view);
  CarryOut(view, asked);
}

void ViewManager::OnContainerArrived(const Ref<SceneObject>& view, SceneObject& container) {
  // What comes in the place of a container whose template can't be loaded fits nothing to the safe
  // area, and would go to the pool for every dialog after this one: the dialog goes without.
  if (Core::PrefabLoader::IsStandIn(container) || !container.GetComponent<SafeAreaAdjuster>()) {
    Log::Error("The view \"{0}\" could not be created, and {1} stands without it.",
               kSafeAreaContainerName, view ? view->Name() : "a dialog that has gone");
    Destroy(container);
    return OnContainerFailed(view);
  }
  SafeAreaDialogContainerInfo& info = _safeAreaContainerInfos.At(view);
  const SafeAreaDialogContainerInfo asked = std::exchange(info, {.containerObject = &container});
  if (!view) return ReleaseContainer(view);

  // It takes the place that its view has had among the others since it came, which may have been
  // chosen for it, as a dialog is placed under those whose turns came later.
  const int place = view->Parent() == &Owner() ? view->SiblingIndex() : -1;
  view->SetParent(&container, Keep::Local);
  Place(container);
  if (place >= 0) container.SetSiblingIndex(place);
  CarryOut(view, asked);
}

void ViewManager::CarryOut(const Ref<SceneObject>& view, const SafeAreaDialogContainerInfo& asked) {
  if (asked.unmanageRequested) {
    UnmanageView(view);
  } else if (asked.detachRequested) {
    DetachView(view);
  } else if (asked.attachRequested) {
    AttachView(view);
  }
}

void ViewManager::ReleaseContainer(const Ref<SceneObject>& view) {
  const SafeAreaDialogContainerInfo info = _safeAreaContainerInfos.GetOr(view);
  _safeAreaContainerInfos.Remove(view);
  if (info.viewLoadRequest) info.viewLoadRequest->Cancel();
  if (!info.containerObject) return;
  ViewManagerExtensions::StoreForReuse(ContainerPool(), *info.containerObject,
                                       kSafeAreaContainerName);
}

Ref<ViewManager> ViewManager::ContainerPool() {
  const Ref<ViewManager> main =
      ViewManagerRegistry::NamedViewManager(ViewManagerRegistry::MainViewManagerName);
  return main ? main : Ref<ViewManager>(this);
}

bool ViewManager::Defer(const Ref<SceneObject>& view, bool SafeAreaDialogContainerInfo::* request) {
  if (!HandlesSafeArea()) return false;
  SafeAreaDialogContainerInfo* info = _safeAreaContainerInfos.Find(view);
  if (!info || info->containerObject) return false;
  info->*request = true;
  return true;
}

void ViewManager::AttachView(const Ref<SceneObject>& view) {
  if (!view || Defer(view, &SafeAreaDialogContainerInfo::attachRequested)) return;
  SceneObject& outer = Outer(*view);
  DestroyImmediate(outer.GetComponent<DelayedDeactivate>());
  outer.SetActive(true);
  view->SetActive(true);
}

void ViewManager::DetachView(const Ref<SceneObject>& view) {
  if (!view || Defer(view, &SafeAreaDialogContainerInfo::detachRequested)) return;
  // One too many would outlast the next attach, and hide whichever dialog gets the container next.
  SceneObject& outer = Outer(*view);
  if (&outer != view.Get() && outer.GetComponent<DelayedDeactivate>()) return;
  outer.AddComponent<DelayedDeactivate>();
}

void ViewManager::UnmanageView(const Ref<SceneObject>& view) {
  if (!view || Defer(view, &SafeAreaDialogContainerInfo::unmanageRequested)) return;
  view->SetParent(nullptr, Keep::Local);
  ReleaseContainer(view);
}

void ViewManager::MoveToTop(const Ref<SceneObject>& view) {
  if (view) Outer(*view).SetAsLastSibling();
}

void ViewManager::MoveToBottom(const Ref<SceneObject>& view) {
  if (view) Outer(*view).SetAsFirstSibling();
}

void ViewManager::MoveAboveView(const Ref<SceneObject>& view,
                                const Ref<SceneObject>& referenceView) {
  MoveNextTo(view, referenceView, 1);
}

void ViewManager::MoveBelowView(const Ref<SceneObject>& view,
                                const Ref<SceneObject>& referenceView) {
  MoveNextTo(view, referenceView, 0);
}

void ViewManager::MoveNextTo(const Ref<SceneObject>& view, const Ref<SceneObject>& reference,
                             int offset) {
  if (!view || !reference) return;
  SceneObject& moved = Outer(*view);
  const SceneObject& neighbour = Outer(*reference);
  if (moved.Parent() != neighbour.Parent()) return;
  moved.SetAsLastSibling();
  moved.SetSiblingIndex(neighbour.SiblingIndex() + offset);
}

void ViewManager::AttachView(std::string_view instanceName) {
  AttachView(GetChildInstance(instanceName));
}

void ViewManager::DetachView(std::string_view instanceName) {
  DetachView(GetChildInstance(instanceName));
}

void ViewManager::UnmanageView(std::string_view instanceName) {
  UnmanageView(GetChildInstance(instanceName));
}

void ViewManager::MoveToTop(std::string_view instanceName) {
  MoveToTop(GetChildInstance(instanceName));
}

void ViewManager::MoveToBottom(std::string_view instanceName) {
  MoveToBottom(GetChildInstance(instanceName));
}

void ViewManager::MoveAboveView(std::string_view instanceName,
                                const Ref<SceneObject>& referenceView) {
  MoveAboveView(GetChildInstance(instanceName), referenceView);
}

void ViewManager::MoveBelowView(std::string_view instanceName,
                                const Ref<SceneObject>& referenceView) {
  MoveBelowView(GetChildInstance(instanceName), referenceView);
}

// A container stands for its parent here, this manager's own object, which is never a child of
// itself.
bool ViewManager::IsTopView(const Ref<SceneObject>& view) const {
  const auto children = Owner().Children();
  if (children.empty() || (HandlesSafeArea() && IsContainer(view.Get()))) return false;
  return view == children.back();
}

bool ViewManager::IsBottomView(const Ref<SceneObject>& view) const {
  const auto children = Owner().Children();
  if (children.empty() || (HandlesSafeArea() && IsContainer(view.Get()))) return false;
  return view == children.front();
}

Ref<SceneObject> ViewManager::GetChildInstance(std::string_view instanceName) const {
  for (SceneObject* child : Owner().Children()) {
    if (child->Name() == instanceName) return child;
    if (SceneObject* view = ContainedView(*child); view && view->Name() == instanceName)
      return view;
  }
  return nullptr;
}

std::vector<Ref<SceneObject>> ViewManager::GetAttachedViews() const {
  std::vector<Ref<SceneObject>> views;
  for (SceneObject* child : Owner().Children()) {
    if (SceneObject& view = Inner(*child); view.IsActiveInHierarchy()) views.push_back(&view);
  }
  return views;
}

Ref<ViewManager> ViewManagerRegistry::MainViewManager() {
  Ref<ViewManager>& manager = *_mainViewManager;
  if (!manager) manager = NamedViewManager(MainViewManagerName);
  if (!manager) Log::Warning("Main View manager doesn't exist yet!");
  return manager;
}

Ref<ViewManager> ViewManagerRegistry::NamedViewManager(std::string_view viewManagerName) {
  return Core::Registry<ViewManager>::Instance()->NamedObject(std::string(viewManagerName));
}

void ViewManagerRegistry::Register(ViewManager& viewManager) {
  Core::RegistryExtensions::Register(Core::Registry<ViewManager>::Instance(), &viewManager);
}

void ViewManagerRegistry::Unregister(ViewManager& viewManager) {
  if (*_mainViewManager == &viewManager) *_mainViewManager = nullptr;
  Core::RegistryExtensions::Unregister(Core::Registry<ViewManager>::Instance(), &viewManager);
}

}  // namespace Tarnix::UI
