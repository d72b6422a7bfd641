#pragma once

#include <optional>
#include <span>
#include <string>

#include "assets/forward.h"
#include "assets/templates/prefab_loader.h"
#include "base/multicast.h"
#include "base/subscription.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "ui/visuals/models/ui_3d_model.h"

namespace Tarnix::UI {

/// Shows a model where a picture would go, as its window of the texture that the "UI3D" camera
/// draws all models into. It needs a raw image below it, and an image for the fallback sprite: see
/// the template `model_image`.
class UI3DImage final : public Behaviour, public IUI3DModelDelegate {
 public:
  static void Describe(Fields<UI3DImage>& fields);

  /// Without a template it shows the fallback, a sprite's name or a web address. While disabled it
  /// only remembers them.
  void Setup(std::string prefabName, std::string fallbackSpriteName,
             bool shouldAddLoadingSpinner = true);
  /// Shows a ready-made object. The image keeps it across its clean-ups, showing it again at its
  /// next set-up, and destroys it once it is given something else to show or goes itself.
  void Setup(const Ref<SceneObject>& gameObject);
  /// An image that stays enabled loads again in the next frame.
  void Cleanup();

  Ref<UI3DCameraController> CameraController() const;
  /// What models are loaded under: the child "Pivot", or else the image's own object.
  Ref<SceneObject> PrefabParent() const;
  Ref<SceneObject> Pivot() const { return PrefabParent(); }
  const Core::PrefabObjectPoolingConfig& PrefabLoaderConfig() const { return _prefabLoaderConfig; }
  Ref<RawImage> GetRawImage() const;
  Ref<Image> FallbackImage() const;

  /// How far the window of the texture moves from the model's centre, at (x, y), so that its side
  /// that the alignment names meets the model's extreme point on that side: the highest, the
  /// rightmost, the lowest and the leftmost, in that order. None without all four.
  Vector2 GetUVOffsetForAlignment(float x, float y, Vector2 size,
                                  std::span<const Vector2> boundingPoints) const;

  Vector2 ImageWorldSize() override;
  SpriteAlignment GetSpriteAlignment() const override { return _spriteAlignment; }
  bool ShouldAnimate() const override { return _shouldAnimate; }
  void OnRepackingComplete(UI3DModel& model) override { RefreshUV(model); }

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnDestroy() override;

  // The fields stand in the order that the image's contract gives them, its constants among them.

  /// Once a model is set up. It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> On3DModelFullyLoaded;

 private:
  void LoadPrefab(bool shouldAddLoadingSpinner);
  void SetupModel(const Ref<SceneObject>& object);
  void CleanupModel();
  void ForgetGameObjectCopy();
  void SetupFallback();
  void AddLoadingSpinner();
  void RemoveLoadingSpinner();
  void AssignTargetTexture();
  void RefreshUV(UI3DModel& model);

  std::string _prefabName;
  std::string _fallbackSpriteName;
  Ref<SceneObject> _gameObjectCopy;
  SpriteAlignment _spriteAlignment = SpriteAlignment::Center;
  // These three are found at first use, and again once one has gone: the parent among the
  // children, the two images among the descendants.
  mutable Ref<SceneObject> _prefabParent;
  mutable Ref<RawImage> _rawImage;
  mutable Ref<Image> _fallbackImage;
  bool _shouldAnimate = true;
  bool _isStatic = true;  // otherwise the window follows the image's movements

 public:
  static constexpr char kObjectPoolPrefix[] = "ui3dimage";
  static constexpr int kObjectPoolLimit = 3;
  static constexpr int kSpinnerPoolLimit = 10;

 private:
  Ref<Core::IPrefabLoadRequest> _prefabLoadRequest;
  Ref<Core::ICoroutineHelper> _fallbackLoad;  // the fallback sprite's, which a clean-up stops
  Ref<UI3DModel> _loadedModel;
  bool _hasLoaded = false;
  mutable Ref<UI3DCameraController> _cameraController;  // found at first use
  Ref<RectTransform> _rectTransform;
  const Core::PrefabObjectPoolingConfig _prefabLoaderConfig{
      .objectPoolingPrefix = kObjectPoolPrefix, .objectPoolingLimit = kObjectPoolLimit};
  std::optional<Vector2> _imageWorldSize;
  Matrix4 _lastPlacement;  // where a window that follows the image last saw it
  Ref<SceneObject> _spinner;
  Ref<Core::IPrefabLoadRequest> _spinnerLoadRequest;
  std::string _spinnerName = "LoadingSpinner";

 public:
  /// The loading spinners' pool: the images' prefix, up to ten of them.
  static const Core::PrefabObjectPoolingConfig kSpinnerPrefabLoadConfig;

 private:
  Subscription _initializationComplete;
};

}  // namespace Tarnix::UI
