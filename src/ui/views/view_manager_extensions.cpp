#include "ui/views/view_manager_extensions.h"

#include <memory>
#include <vector>

#include "assets/templates/prefab_loader.h"
#include "base/log.h"
#include "base/strings.h"
#include "core/routines/coroutine_helper.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/texture.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_conversions.h"
#include "ui/layout/rect_transform_extensions.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/element_recycler.h"
#include "ui/views/ui_tracking_manager.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/views/view_snapshots.h"

namespace Tarnix::UI::ViewManagerExtensions {
namespace {

constexpr double kCallbackDelay = 0.1;  // seconds

Ref<Camera> CameraOf(const Component& onCanvas) {
  const auto canvas = onCanvas.GetComponentInParent<Canvas>(Inactive::Include);
  return canvas ? canvas->WorldCamera() : nullptr;
}

std::optional<Vector3> FromScreen(const RectTransform& canvasRect, Vector2 screenPoint) {
  return ScreenPointToWorldPointInRectangle(canvasRect, screenPoint, CameraOf(canvasRect).Get());
}

std::optional<Vector3> FromWorld(const RectTransform& canvasRect, Vector3 worldPoint) {
  return FromScreen(canvasRect, WorldToScreenPoint(Camera::Main().Get(), worldPoint));
}

void Discard(const Ref<ViewManager>& viewManager, const Ref<SceneObject>& view) {
  if (!view) return;
  if (viewManager) {
    viewManager->DetachView(view);
    viewManager->UnmanageView(view);
  }
  Destroy(*view);
}

/// A view made for one asker that waits out its delay before it is handed over. It is under its
/// manager by its name all the while, so another ask that finds views by name can be handed it
/// first; from then on it is that one's, and what undoes the first ask leaves it be.
struct AwaitedView {
  Weak<SceneObject> view;
  bool taken = false;
};

std::vector<std::shared_ptr<AwaitedView>>& AwaitedViews() {
  static std::vector<std::shared_ptr<AwaitedView>> awaited;
  return awaited;
}

std::shared_ptr<AwaitedView> Await(const Ref<SceneObject>& view) {
  auto& awaited = AwaitedViews();
  std::erase_if(awaited, [](const auto& entry) { return !entry->view; });
  return awaited.emplace_back(std::make_shared<AwaitedView>(AwaitedView{view}));
}

void StopAwaiting(const std::shared_ptr<AwaitedView>& entry) {
  std::erase(AwaitedViews(), entry);
}

/// Another ask is handed `view`: a first ask that still waits to hand it over no longer owns it.
void MarkTaken(const Ref<SceneObject>& view) {
  for (const auto& entry : AwaitedViews()) {
    if (entry->view == Weak<SceneObject>(view)) entry->taken = true;
  }
}

/// Undoes a made view for its own asker, unless another ask has been handed it meanwhile.
void DiscardUnlessTaken(const Ref<ViewManager>& viewManager, const Ref<SceneObject>& view,
                        const AwaitedView& awaited) {
  if (awaited.taken) return;
  Discard(viewManager, view);
}

/// Tells the requester that no view is coming, so that it waits no longer.
void TellUnmade(const Recipient& recipient) {
  if (recipient.requester && ViewPresentationManager::IsInstantiated()) {
    ViewPresentationManager::Instance()->Abandon(*recipient.requester);
  }
  recipient.onFailed();
}

/// Takes back a view that nobody will have, unless another ask was handed it, and tells the
/// requester, so that the game goes on.
void TakeBack(const Ref<ViewManager>& viewManager, const Ref<SceneObject>& view,
              const Recipient& recipient, const AwaitedView* awaited) {
  if (awaited) {
    DiscardUnlessTaken(viewManager, view, *awaited);
  } else {
    Discard(viewManager, view);
  }
  if (const auto& removeUnneeded = ViewSnapshots::Served().removeUnneeded) {
    removeUnneeded(viewManager);
  }
  TellUnmade(recipient);
}

/// Undoes what the requester has done in the hope of a view, so that the game goes on.
void GiveUp(const Ref<ViewManager>& viewManager, const Ref<SceneObject>& view,
            const Recipient& recipient, const AwaitedView* awaited) {
  Log::Error("The view \"{0}\" could not be created.", view->Name());
  TakeBack(viewManager, view, recipient, awaited);
}

/// The view, or the manager it was to go under, went before it could be handed over.
void TellGone(const std::string& name, const Recipient& recipient) {
  Log::Warning("The view \"{0}\" went before it was handed over.", name);
  TellUnmade(recipient);
}

bool IsHiding(const SceneObject& view) {
  const auto helper = view.GetComponent<ViewShowHideHelper>();
  return helper && helper->CurrentState() == ViewState::ViewStateHiding;
}

Routine WaitWhileHiding(Ref<SceneObject> view) {
  while (view && IsHiding(*view)) co_await NextFrame();
}

/// Whether the callback's object has gone, so that nobody would take the view.
bool IsAskerGone(const Recipient& recipient) {
  return recipient.requester.Identity() != nullptr && !recipient.requester;
}

/// The view would stand unseen in the manager for good, one more at every such ask.
void Unwanted(const Ref<ViewManager>& viewManager, const Ref<SceneObject>& view,
              const Recipient& recipient, const AwaitedView* awaited) {
  Log::Warning("The view \"{0}\" came after whoever asked for it had gone.", view->Name());
  TakeBack(viewManager, view, recipient, awaited);
}

/// Hands `view` to `recipient`; `awaited` is set for a view made for it, which another ask may
/// have been handed in its delay.
void Deliver(const Ref<ViewManager>& viewManager, const Ref<SceneObject>& view,
             const Recipient& recipient, const AwaitedView* awaited = nullptr) {
  if (IsAskerGone(recipient)) return Unwanted(viewManager, view, recipient, awaited);
  if (recipient.worldPoint) {
    SetWorldPoint(viewManager->GetRectTransform(), *view, *recipient.worldPoint);
  }
  if (recipient.screenPoint) {
    SetScreenPoint(viewManager->GetRectTransform(), *view, *recipient.screenPoint);
  }
  if (!recipient.deliver(*view)) GiveUp(viewManager, view, recipient, awaited);
}

}  // namespace

Recipient Recipient::AtWorldPoint(Vector3 point) && {
  worldPoint = point;
  return std::move(*this);
}

Recipient Recipient::AtScreenPoint(Vector3 point) && {
  screenPoint = point;
  return std::move(*this);
}

Ref<ViewLoadRequest> MakeViewLoadRequest(const std::string& prefabName) {
  UITrackingManager::Instance()->OnViewLoadRequested(prefabName);
  return New<ViewLoadRequest>();
}

/// Whether `image` shows once `view`, which is held back, is shown: nothing between them is off.
bool ShowsWithView(const Image& image, const SceneObject& view) {
  if (!image.IsEnabled()) return false;
  for (const SceneObject* object = &image.Owner(); object && object != &view;
       object = object->Parent()) {
    if (!object->IsActiveSelf()) return false;
  }
  return true;
}

/// A view is held back for its first moments: while a loading screen stands over it, the art that
/// it will show goes to the device meanwhile, in the frames' spare time, rather than in the frame
/// in which it shows. Art that stays hidden in it is left until it shows.
void ReadArtAhead(const SceneObject& view) {
  FrameRenderer& renderer = FrameRenderer::Instance();
  if (!renderer.CoverStands()) return;
  for (const Ref<Image>& image : view.GetComponentsInChildren<Image>(Inactive::Include)) {
    if (!ShowsWithView(*image, view)) continue;
    if (Texture* texture = image->GetPaint().texture) renderer.ReadAheadSoon(*texture);
  }
}

Routine DelayCallback(Delegate<void()> action) {
  co_await WaitSeconds(kCallbackDelay);
  action();
}

Ref<ViewLoadRequest> Create(const Ref<ViewManager>& viewManager, const std::string& prefabName,
                            Recipient recipient) {
  const Ref<ViewLoadRequest> request = MakeViewLoadRequest(prefabName);
  // Asked for while the game's scene is gone, as a sync error's reboot leaves it for a moment:
  // the view is never made, and the one who asked hears nothing.
  if (!viewManager) return request;
  const auto manage = [=](const Ref<SceneObject>& instance) {
    request->ViewManagementRequest =
        ManageInstantiation(viewManager, instance, prefabName, recipient);
  };
  // A template that can't be loaded still comes, as a stand-in that the callback turns away; only
  // a manager that went meanwhile leaves nothing to come.
  const auto lost = [=] {
    if (!viewManager || viewManager->Owner().IsDoomed()) TellGone(prefabName, recipient);
  };
  request->PrefabLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      &viewManager->Owner(), prefabName, Bind(viewManager, manage), Closure(lost));
  return request;
}

Ref<DelayCallbackRequest> ManageInstantiation(const Ref<ViewManager>& viewManager,
                                              const Ref<SceneObject>& viewInstance,
                                              const std::string& instanceName,
                                              Recipient recipient) {
  const auto request = New<DelayCallbackRequest>();
  if (!viewInstance) return request;

  viewManager->ManageView(viewInstance, instanceName);
  UITrackingManager::Instance()->OnManagedInstantiation(*viewInstance);
  ReadArtAhead(*viewInstance);

  const std::shared_ptr<AwaitedView> awaited = Await(viewInstance);
  const auto deliver = [=] {
    // From here on the view is the caller's, even if the callback cancels its own request.
    request->DelayCallback = nullptr;
    StopAwaiting(awaited);
    if (!viewInstance || !viewManager) return TellGone(instanceName, recipient);
    Deliver(viewManager, viewInstance, recipient, awaited.get());
  };
  request->DelayCallback = Core::CoroutineHelper::StartCoroutine(DelayCallback(Closure(deliver)));
  request->OnCancelCallback = Closure([=] {
    StopAwaiting(awaited);
    DiscardUnlessTaken(viewManager, viewInstance, *awaited);
  });
  return request;
}

Ref<ViewLoadRequest> ReuseOrCreate(const Ref<ViewManager>& viewManager,
                                   const std::string& prefabName,
                                   const std::string& reuseIdentifier, Recipient recipient) {
  if (!viewManager) return Create(viewManager, prefabName, std::move(recipient));
  const Ref<SceneObject> stored = GetRecycler(viewManager)->GetReusableElement(reuseIdentifier);
  return stored ? ManageReuse(viewManager, stored, prefabName, recipient)
                : Create(viewManager, prefabName, std::move(recipient));
}

Ref<ViewLoadRequest> ManageReuse(const Ref<ViewManager>& viewManager,
                                 const Ref<SceneObject>& viewInstance,
                                 const std::string& instanceName, const Recipient& recipient) {
  const Ref<ViewLoadRequest> request = MakeViewLoadRequest(instanceName);
  MarkTaken(viewInstance);
  viewManager->ManageView(viewInstance, instanceName);
  Deliver(viewManager, viewInstance, recipient);
  return request;
}

Ref<ViewLoadRequest> FindReuseOrCreate(const Ref<ViewManager>& viewManager,
                                       const std::string& prefabName, Recipient recipient) {
  const Ref<SceneObject> found = viewManager ? viewManager->GetChildInstance(prefabName) : nullptr;
  if (!found) return ReuseOrCreate(viewManager, prefabName, prefabName, std::move(recipient));
  if (!IsHiding(*found)) return ManageReuse(viewManager, found, prefabName, recipient);

  const Ref<ViewLoadRequest> request = MakeViewLoadRequest(prefabName);
  const auto wait = New<DelayCallbackRequest>();
  wait->OnCancelCallback = Closure([] {});
  const auto resume = [=](bool stopped) {
    if (stopped) return;
    // A manager that went in the wait has nothing to hand over: whoever asked hears so, as from a
    // load that it outlived, rather than waiting for good.
    if (!viewManager || viewManager->Owner().IsDoomed()) return TellGone(prefabName, recipient);
    const Ref<ViewLoadRequest> next = FindReuseOrCreate(viewManager, prefabName, recipient);
    request->PrefabLoadRequest = next->PrefabLoadRequest;
    request->ViewManagementRequest = next->ViewManagementRequest;
  };
  wait->DelayCallback =
      Core::CoroutineHelper::StartCoroutine(WaitWhileHiding(found), Closure(resume));
  request->ViewManagementRequest = wait;
  return request;
}

Ref<IElementRecycler> GetRecycler(const Ref<ViewManager>& viewManager) {
  if (auto existing = viewManager->GetComponent<IElementRecycler>()) return existing;
  const auto recycler = viewManager->Owner().AddComponent<ElementRecycler>();
  recycler->SetReusableElementsContainer(ElementRecycler::MakeContainer(&viewManager->Owner()));
  return recycler;
}

void StoreForReuse(const Ref<ViewManager>& viewManager, SceneObject& viewForReuse,
                   const std::string& reuseIdentifier) {
  GetRecycler(viewManager)->StoreElementForReuse(viewForReuse, reuseIdentifier);
}

void ClearReusableViewPool(const Ref<ViewManager>& viewManager) {
  if (viewManager) GetRecycler(viewManager)->ClearAllReusableElements();
}

std::optional<std::string> GetAllActiveViewNames(const Ref<ViewManager>& viewManager) {
  if (!viewManager) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& view : viewManager->GetAttachedViews()) names.push_back(view->Name());
  if (names.empty()) return std::nullopt;
  return Join(names, ", ");
}

Vector3 GetWorldPoint(const RectTransform& canvasRect, Vector3 targetPoint) {
  return FromWorld(canvasRect, targetPoint).value_or(Vector3(0));
}

Vector3 ViewPositionFromWorldPosition(const Ref<ViewManager>& viewManager, Vector3 worldPoint) {
  return GetWorldPoint(viewManager->GetRectTransform(), worldPoint);
}

void SetWorldPoint(const RectTransform& canvasRect, SceneObject& viewInstance, Vector3 worldPoint) {
  if (const auto position = FromWorld(canvasRect, worldPoint)) viewInstance.SetPosition(*position);
}

void SetScreenPoint(const RectTransform& canvasRect, SceneObject& viewInstance,
                    Vector3 screenPoint) {
  if (const auto position = FromScreen(canvasRect, screenPoint)) {
    viewInstance.SetPosition(*position);
  }
}

// Of all four corners, so that a turned rectangle's are still its lowest and highest on the screen.
Vector2 ScreenRectMin(const Ref<ViewManager>& viewManager, const RectTransform& rectTransform) {
  return RectTransformExtensions::ScreenRectMin(rectTransform, CameraOf(*viewManager).Get());
}

Vector2 ScreenRectMax(const Ref<ViewManager>& viewManager, const RectTransform& rectTransform) {
  return RectTransformExtensions::ScreenRectMax(rectTransform, CameraOf(*viewManager).Get());
}

}  // namespace Tarnix::UI::ViewManagerExtensions
