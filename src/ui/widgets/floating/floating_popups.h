#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"

// Pop-ups on the main canvas that are not pooled: their templates must remove themselves.

namespace Tarnix::UI {

/// For a template with an image on its root.
namespace FloatingImage {

void PopupImageAtScreenPoint(const std::string& prefabName, Vector3 screenPoint,
                             const std::string& imageName, bool moveToBottom);
void PopupImageAtWorldPoint(const std::string& prefabName, Vector3 worldPoint,
                            const std::string& imageName, bool moveToBottom);
void PopupImageFollower(const std::string& prefabName, const Ref<SceneObject>& targetTransform,
                        const std::string& imageName, bool moveToBottom,
                        Delegate<void(Image&)> callback = nullptr);
void HandleSetupImage(Image& image, const std::string& imageName);

}  // namespace FloatingImage

namespace FloatingPrefab {

void PopupPrefabAtScreenPoint(const std::string& prefabName, Vector3 screenPoint,
                              bool moveToBottom);
void PopupPrefabAtWorldPoint(const std::string& prefabName, Vector3 worldPoint, bool moveToBottom);
void PopupPrefabFollower(const std::string& prefabName, const Ref<SceneObject>& targetTransform,
                         bool moveToBottom);
/// Plays its tweens and activates it.
void HandleSetup(SceneObject& gameObject);

}  // namespace FloatingPrefab

/// Fades its object out from the moment it starts, and then destroys it. Put away half faded, it
/// fades on from there once it is back.
class FadeOutAndSelfDestruct final : public Behaviour {
 public:
  static void Describe(Fields<FadeOutAndSelfDestruct>& fields);

  void OnStart() override { _fading = StartRoutine(FadeOut()); }
  void OnEnable() override;

  float fadeSpeed = 4;  // alpha per second

 private:
  Routine FadeOut();

  Ref<CanvasGroup> _canvasGroup;
  RoutineHandle _fading;
};

}  // namespace Tarnix::UI
