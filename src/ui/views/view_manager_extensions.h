#pragma once

#include <optional>
#include <string>
#include <type_traits>

#include "base/delegate.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {

class IElementRecycler;

/// Makes views by the names of their templates. The callback gets the view's `T` (without one, its
/// object), inactive: configure it and show it. A new view calls back 0.1 s after it was loaded, a
/// reused one before the call returns.
///
///     ViewManagerExtensions::Create<Dialog>(ViewManagerRegistry::MainViewManager(), "help_dialog",
///                                           Bind(this, &HelpController::OnViewCreated));
///
/// When the template fails to load, or has no `T`, the callback is not called. Instead an error is
/// logged, the presentation action of the callback's target is removed, the snapshot is released,
/// and `onFailed` runs. Without a manager, as while a reboot has taken the scene away, nothing is
/// made and nothing is called, whichever way the view is asked for.
namespace ViewManagerExtensions {

template <class T>
using PostViewCreationCallback = std::type_identity_t<Delegate<void(T&)>>;

/// A creation callback without its type, and where the view is to be put first.
struct Recipient {
  template <class T>
  static Recipient For(PostViewCreationCallback<T> callback, Delegate<void()> onFailed = nullptr) {
    const auto deliver = [callback](SceneObject& view) {
      Ref<T> wanted;
      if constexpr (std::is_same_v<T, SceneObject>) {
        wanted = &view;
      } else {
        wanted = view.GetComponent<T>();
      }
      if (wanted) callback(*wanted);
      return static_cast<bool>(wanted);
    };
    return {Closure(deliver), callback.Target(), std::move(onFailed)};
  }

  Recipient AtWorldPoint(Vector3 point) &&;
  Recipient AtScreenPoint(Vector3 point) &&;

  Delegate<bool(SceneObject&)> deliver;  // false when the view lacks the component
  Weak<Object> requester;
  Delegate<void()> onFailed;
  std::optional<Vector3> worldPoint;
  std::optional<Vector3> screenPoint;
};

// What the typed forms further down come to.
Ref<ViewLoadRequest> Create(const Ref<ViewManager>& viewManager, const std::string& prefabName,
                            Recipient recipient);
Ref<ViewLoadRequest> ReuseOrCreate(const Ref<ViewManager>& viewManager,
                                   const std::string& prefabName,
                                   const std::string& reuseIdentifier, Recipient recipient);
Ref<DelayCallbackRequest> ManageInstantiation(const Ref<ViewManager>& viewManager,
                                              const Ref<SceneObject>& viewInstance,
                                              const std::string& instanceName, Recipient recipient);
Ref<ViewLoadRequest> ManageReuse(const Ref<ViewManager>& viewManager,
                                 const Ref<SceneObject>& viewInstance,
                                 const std::string& instanceName, const Recipient& recipient);
/// The view of that name that the manager has, or one from its pool, or a new one. One that is
/// still hiding for whoever showed it last is taken once it has gone: shown again at once, it would
/// be put away all the same by the end of that hide.
Ref<ViewLoadRequest> FindReuseOrCreate(const Ref<ViewManager>& viewManager,
                                       const std::string& prefabName, Recipient recipient);

template <class T = SceneObject>
Ref<ViewLoadRequest> Create(const Ref<ViewManager>& viewManager, const std::string& prefabName,
                            PostViewCreationCallback<T> callback,
                            Delegate<void()> onFailed = nullptr) {
  return Create(viewManager, prefabName, Recipient::For<T>(callback, onFailed));
}

template <class T = SceneObject>
Ref<ViewLoadRequest> CreateAtWorldPoint(const Ref<ViewManager>& viewManager,
                                        const std::string& prefabName, Vector3 worldPoint,
                                        PostViewCreationCallback<T> callback) {
  return Create(viewManager, prefabName, Recipient::For<T>(callback).AtWorldPoint(worldPoint));
}

template <class T = SceneObject>
Ref<ViewLoadRequest> CreateAtScreenPoint(const Ref<ViewManager>& viewManager,
                                         const std::string& prefabName, Vector3 screenPoint,
                                         PostViewCreationCallback<T> callback) {
  return Create(viewManager, prefabName, Recipient::For<T>(callback).AtScreenPoint(screenPoint));
}

template <class T = SceneObject>
Ref<ViewLoadRequest> ReuseOrCreate(const Ref<ViewManager>& viewManager,
                                   const std::string& prefabName,
                                   PostViewCreationCallback<T> callback,
                                   Delegate<void()> onFailed = nullptr) {
  return ReuseOrCreate(viewManager, prefabName, prefabName, Recipient::For<T>(callback, onFailed));
}

template <class T>
Ref<ViewLoadRequest> ReuseOrCreate(const Ref<ViewManager>& viewManager,
                                   const std::string& prefabName,
                                   const std::string& reuseIdentifier,
                                   PostViewCreationCallback<T> callback) {
  return ReuseOrCreate(viewManager, prefabName, reuseIdentifier, Recipient::For<T>(callback));
}

template <class T>
Ref<ViewLoadRequest> ReuseOrCreateAtWorldPoint(const Ref<ViewManager>& viewManager,
                                               const std::string& prefabName, Vector3 worldPoint,
                                               const std::string& reuseIdentifier,
                                               PostViewCreationCallback<T> callback) {
  return ReuseOrCreate(viewManager, prefabName, reuseIdentifier,
                       Recipient::For<T>(callback).AtWorldPoint(worldPoint));
}

template <class T>
Ref<ViewLoadRequest> ReuseOrCreateAtWorldPoint(const Ref<ViewManager>& viewManager,
                                               const std::string& prefabName, Vector3 worldPoint,
                                               PostViewCreationCallback<T> callback) {
  return ReuseOrCreateAtWorldPoint<T>(viewManager, prefabName, worldPoint, prefabName, callback);
}

template <class T>
Ref<ViewLoadRequest> ReuseOrCreateAtScreenPoint(const Ref<ViewManager>& viewManager,
                                                const std::string& prefabName, Vector3 screenPoint,
                                                const std::string& reuseIdentifier,
                                                PostViewCreationCallback<T> callback) {
  return ReuseOrCreate(viewManager, prefabName, reuseIdentifier,
                       Recipient::For<T>(callback).AtScreenPoint(screenPoint));
}

template <class T>
Ref<ViewLoadRequest> ReuseOrCreateAtScreenPoint(const Ref<ViewManager>& viewManager,
                                                const std::string& prefabName, Vector3 screenPoint,
                                                PostViewCreationCallback<T> callback) {
  return ReuseOrCreateAtScreenPoint<T>(viewManager, prefabName, screenPoint, prefabName, callback);
}

template <class T = SceneObject>
Ref<DelayCallbackRequest> ManageInstantiation(const Ref<ViewManager>& viewManager,
                                              const Ref<SceneObject>& viewInstance,
                                              const std::string& instanceName,
                                              PostViewCreationCallback<T> callback) {
  return ManageInstantiation(viewManager, viewInstance, instanceName, Recipient::For<T>(callback));
}

template <class T = SceneObject>
Ref<ViewLoadRequest> ManageReuse(const Ref<ViewManager>& viewManager,
                                 const Ref<SceneObject>& viewInstance,
                                 const std::string& instanceName,
                                 PostViewCreationCallback<T> callback) {
  return ManageReuse(viewManager, viewInstance, instanceName, Recipient::For<T>(callback));
}

/// A view of that name that the manager has already is deactivated and moved to the top first.
template <class T>
Ref<ViewLoadRequest> FindOrCreate(const Ref<ViewManager>& viewManager,
                                  const std::string& prefabName,
                                  PostViewCreationCallback<T> callback) {
  const Ref<SceneObject> found = viewManager ? viewManager->GetChildInstance(prefabName) : nullptr;
  return found ? ManageReuse<T>(viewManager, found, prefabName, callback)
               : Create<T>(viewManager, prefabName, callback);
}

template <class T>
Ref<ViewLoadRequest> FindReuseOrCreate(const Ref<ViewManager>& viewManager,
                                       const std::string& prefabName,
                                       PostViewCreationCallback<T> callback,
                                       Delegate<void()> onFailed = nullptr) {
  return FindReuseOrCreate(viewManager, prefabName, Recipient::For<T>(callback, onFailed));
}

Ref<ViewLoadRequest> MakeViewLoadRequest(const std::string& prefabName);
/// Runs the action after the wait that every new view is given.
Routine DelayCallback(Delegate<void()> action);

// The manager's pool of hidden views.
Ref<IElementRecycler> GetRecycler(const Ref<ViewManager>& viewManager);
void StoreForReuse(const Ref<ViewManager>& viewManager, SceneObject& viewForReuse,
                   const std::string& reuseIdentifier);
void ClearReusableViewPool(const Ref<ViewManager>& viewManager);

/// The visible views from the bottom up, as "A, B"; nothing when there are none.
std::optional<std::string> GetAllActiveViewNames(const Ref<ViewManager>& viewManager);

/// The point of the canvas that covers a point of the main camera's world, or zero.
Vector3 GetWorldPoint(const RectTransform& canvasRect, Vector3 targetPoint);
Vector3 ViewPositionFromWorldPosition(const Ref<ViewManager>& viewManager, Vector3 worldPoint);
void SetWorldPoint(const RectTransform& canvasRect, SceneObject& viewInstance, Vector3 worldPoint);
void SetScreenPoint(const RectTransform& canvasRect, SceneObject& viewInstance,
                    Vector3 screenPoint);
Vector2 ScreenRectMin(const Ref<ViewManager>& viewManager, const RectTransform& rectTransform);
Vector2 ScreenRectMax(const Ref<ViewManager>& viewManager, const RectTransform& rectTransform);

}  // namespace ViewManagerExtensions
}  // namespace Tarnix::UI
