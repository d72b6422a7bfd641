/*
 * Creates pop-ups through the main view manager, at a screen point, at a world point or over a
 * target, and defines a fade that removes its own object. Each creator hands the manager a closure
 * that finishes the new object: its tweens play, it is activated, and on request it is moved to
 * the bottom. The follower variants then attach a follower to it. No reference to a pop-up is kept
 * here.
 */
#include "ui/widgets/floating/floating_popups.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/widgets/floating/follow_ui_object.h"

namespace Tarnix::UI {
namespace {

using Core::ComponentExtensions::GetOrAddComponent;
using ViewManagerExtensions::CreateAtScreenPoint;
using ViewManagerExtensions::CreateAtWorldPoint;

Delegate<void(SceneObject&)> PrefabSetup(bool moveToBottom) {
  return Closure([=](SceneObject& popup) {
    FloatingPrefab::HandleSetup(popup);
    if (moveToBottom) ViewManagerRegistry::MainViewManager()->MoveToBottom(&popup);
  });
}

// The capture copies the name although the parameter is a reference, so the closure doesn't depend
// on the caller's string living on until the image exists.
Delegate<void(Image&)> ImageSetup(const std::string& imageName, bool moveToBottom) {
  return Closure([=](Image& image) {
    FloatingImage::HandleSetupImage(image, imageName);
    if (moveToBottom) ViewManagerRegistry::MainViewManager()->MoveToBottom(&image.Owner());
  });
}

// A follower already on the template is reused, and gets just a new target.
void Follow(SceneObject& popup, const Ref<SceneObject>& target) {
  GetOrAddComponent<FollowTransformUIObject>(popup)->SetTargetTransform(target);
}

}  // namespace

namespace FloatingImage {

void PopupImageAtScreenPoint(const std::string& prefabName, Vector3 screenPoint,
                             const std::string& imageName, bool moveToBottom) {
  CreateAtScreenPoint<Image>(ViewManagerRegistry::MainViewManager(), prefabName, screenPoint,
                             ImageSetup(imageName, moveToBottom));
}

void PopupImageAtWorldPoint(const std::string& prefabName, Vector3 worldPoint,
                            const std::string& imageName, bool moveToBottom) {
  CreateAtWorldPoint<Image>(ViewManagerRegistry::MainViewManager(), prefabName, worldPoint,
                            ImageSetup(imageName, moveToBottom));
}

void PopupImageFollower(const std::string& prefabName, const Ref<SceneObject>& targetTransform,
                        const std::string& imageName, bool moveToBottom,
                        Delegate<void(Image&)> callback) {
  const auto onCreated = [=, setUp = ImageSetup(imageName, moveToBottom)](Image& image) {
    setUp(image);
    Follow(image.Owner(), targetTransform);
    // The caller's callback comes last, so that it finds the image active and already given its
    // target.
    callback(image);
  };
  // The target must exist at this call: its position is read now for the first placement, before
  // the follower takes over.
  CreateAtWorldPoint<Image>(ViewManagerRegistry::MainViewManager(), prefabName,
                            targetTransform->Position(), Closure(onCreated));
}

void HandleSetupImage(Image& image, const std::string& imageName) {
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(Ref(&image), imageName, nullptr, true, true);
  FloatingPrefab::HandleSetup(image.Owner());
}

}  // namespace FloatingImage

namespace FloatingPrefab {

void PopupPrefabAtScreenPoint(const std::string& prefabName, Vector3 screenPoint,
                              bool moveToBottom) {
  CreateAtScreenPoint(ViewManagerRegistry::MainViewManager(), prefabName, screenPoint,
                      PrefabSetup(moveToBottom));
}

void PopupPrefabAtWorldPoint(const std::string& prefabName, Vector3 worldPoint, bool moveToBottom) {
  CreateAtWorldPoint(ViewManagerRegistry::MainViewManager(), prefabName, worldPoint,
                     PrefabSetup(moveToBottom));
}

void PopupPrefabFollower(const std::string& prefabName, const Ref<SceneObject>& targetTransform,
                         bool moveToBottom) {
  const auto onCreated = [=, setUp = PrefabSetup(moveToBottom)](SceneObject& popup) {
    setUp(popup);
    Follow(popup, targetTransform);
  };
  CreateAtWorldPoint(ViewManagerRegistry::MainViewManager(), prefabName,
                     targetTransform->Position(), Closure(onCreated));
}

void HandleSetup(SceneObject& gameObject) {
  if (const auto controller = gameObject.GetComponent<TweenController>()) controller->Play();
  gameObject.SetActive(true);
}

}  // namespace FloatingPrefab

void FadeOutAndSelfDestruct::Describe(Fields<FadeOutAndSelfDestruct>& fields) {
  fields.Optional("fadeSpeed", &FadeOutAndSelfDestruct::fadeSpeed);
}
REGISTER_TYPE(FadeOutAndSelfDestruct);

// Putting the object away ended the fade, and the start doesn't come again. Disabling this alone
// doesn't end it.
void FadeOutAndSelfDestruct::OnEnable() {
  // Until the start has stored a routine the handle is empty, so an earlier enable leaves the
  // first fade to it. A fade still running is left alone too, since two would lower the same alpha
  // twice a frame.
  if (_fading && !_fading.IsRunning()) _fading = StartRoutine(FadeOut());
}

// Works from the group's present alpha, which is why a restarted fade goes on where it stopped. At
// the default speed of 4, frames of 0.1 s take an alpha of 1 to 0.6, then 0.2, and the third step
// ends the loop. The speed must be above zero for the loop to end.
Routine FadeOutAndSelfDestruct::FadeOut() {
  _canvasGroup = GetOrAddComponent<CanvasGroup>(*this);
  while (_canvasGroup->Alpha() > 0) {
    _canvasGroup->SetAlpha(_canvasGroup->Alpha() - fadeSpeed * Time::Delta());
    co_await WaitForEndOfFrame();
  }
  Destroy(Owner());
}

}  // namespace Tarnix::UI
