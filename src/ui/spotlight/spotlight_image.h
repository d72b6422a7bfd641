#pragma once

#include <optional>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"
#include "ui/visuals/objects/transform_data.h"

namespace Tarnix::UI {

/// Something that makes a hole in the spotlight overlay. It is enabled only while the holes are
/// being rendered.
class ISpotlightObject : public virtual Object {
 public:
  virtual void EnableSpotlight(int layer, Canvas& uiCanvas) = 0;
  virtual void DisableSpotlight(int layer, Canvas& uiCanvas) = 0;
};

/// A hole in the shape of an image, on an object of a canvas or of the world.
class SpotlightImage final : public Behaviour,
                             public ISpotlightObject,
                             public IConfigurable<TransformData> {
 public:
  static void Describe(Fields<SpotlightImage>& fields);

  /// Its scale and rotation replace the hole's own.
  void Configure(const TransformData& transformOverride) override {
    _transformOverride = transformOverride;
  }

  void EnableSpotlight(int layer, Canvas& uiCanvas) override;
  void DisableSpotlight(int layer, Canvas& uiCanvas) override;

  void OnWake() override;

 private:
  Ref<Image> _spotlightImage;
  Ref<Canvas> _localCanvas;
  Ref<RectTransform> _localRectTransform;
  // Where the hole was before the render, put back after it.
  Ref<SceneObject> _cachedParent;  // only for an object of the world
  int _cachedLayer = 0;
  /// Nested in the UI, it stays where it is during the render; on a world object's own canvas it
  /// moves onto the UI canvas, over the object.
  bool _isInUICanvas = true;
  std::optional<TransformData> _transformOverride;

  /// How many lightings of the present render have not yet ended.
  int _litCount = 0;
};

namespace SpotlightUIUtils {

/// Moves the rectangle onto the canvas, over the object's collider or else a unit square.
void MatchWorldObjectOnCanvas(const SceneObject& worldObject, const Camera& objectCamera,
                              RectTransform& uiRect, Canvas& uiCanvas);
/// The point that the second camera sees where the first one sees this one.
Vector3 CameraToCameraPoint(const Camera& camera1, const Camera& camera2, Vector3 worldPosition);

}  // namespace SpotlightUIUtils
}  // namespace Tarnix::UI
