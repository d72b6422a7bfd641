#pragma once

#include <string_view>

#include "base/color.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/forward.h"
#include "engine/scene/scene_object.h"

// Animates one float property of a shader over everything an object draws: its renderers, its UI
// images and its texts together. The caller drives the timing and passes each new value; the look
// from before can be put back afterwards.
namespace Tarnix::UI {

/// A renderer and the shared material it drew with before.
struct RendererMaterialPair {
  Weak<Renderer> renderer;
  Ref<Material> material;
};

/// An image and the material it drew with before. The material is held, since the image lets go
/// of it when it takes the animation's copy.
struct ImageMaterialPair {
  Weak<Image> image;
  Ref<Material> material;
};

/// A text and its colour from before.
struct TextColorPair {
  Weak<Object> text;
  Color color = kWhite;
};

/// What one animated object drew before it was switched to the animation shader.
class AnimationData final : public Object {
 public:
  explicit AnimationData(const Shader* shader) : Shader(shader) {}

  bool CheckIfHasRenderer(const Renderer& renderer) const;
  bool CheckIfHasImage(const Image& image) const;
  bool CheckIfHasText(const Object& text) const;
  /// None without a record.
  Ref<Material> GetMaterialForRenderer(const Renderer& renderer) const;
  /// None without a record, and when the recorded material is gone.
  Ref<Material> GetMaterialForImage(const Image& image) const;
  /// Opaque white for a text without a record.
  Color GetColorForText(const Object& text) const;
  // Each replaces an earlier record of the same object.
  void AddMaterialForRenderer(const Ref<Renderer>& renderer, Ref<Material> material);
  void AddMaterialForImage(const Ref<Image>& image, Ref<Material> material);
  void AddColorForText(const Ref<Object>& text, Color color);

  const Tarnix::Shader* const Shader;
  // Keyed by each object's identity, which outlives it; objects destroyed since read as empty in
  // their pair and are skipped.
  OrderedMap<Ref<Renderer>, RendererMaterialPair> originalRendererMaterials;
  OrderedMap<Ref<Image>, ImageMaterialPair> originalImageMaterials;
  OrderedMap<Ref<Object>, TextColorPair> originalTextColors;
};

/// The animated objects of the whole run, one record each.
class AnimationDatasByGameObject final {
 public:
  Ref<AnimationData> GetAnimationDatasForGameObject(const SceneObject& go) const;
  void AddAnimationDataForGameObject(const SceneObject& go, Ref<AnimationData> data);
  void ClearAnimationDataForGameObject(const SceneObject& go);

 private:
  OrderedMap<Ref<SceneObject>, Ref<AnimationData>> _animationDatas;
};

class AnimateMaterialProperty final {
 public:
  AnimateMaterialProperty() = delete;

  static bool IsAnimating(const SceneObject& targetGO);
  /// Switches everything under the object to the shader, recording what was there. Nothing happens
  /// for an object that is animating already, or for a name that finds no shader.
  static void InitializeForAnimationOnGameObject(SceneObject& targetGO,
                                                 std::string_view newShaderName);
  /// Takes in what has appeared under the object since.
  static void UpdateRenderersOnAnimatingGameObject(SceneObject& targetGO);
  /// Sets the property on every recorded renderer and image; "_Brightness" also darkens the texts
  /// by their colour.
  static void SetPropertyValueOnAnimatingGameObject(SceneObject& targetGO,
                                                    std::string_view propertyName,
                                                    float propertyValue);
  static void ClearAnimationOnGameObject(SceneObject& targetGO, bool restoreOriginalMaterials);

  static void AddNewMaterialOnImage(Image& image, const Shader& newShader);
  static void RestoreOriginalMaterials(SceneObject& go, AnimationData& animationData);
  static void SetPropertyOnRenderersInAnimationData(AnimationData& data,
                                                    std::string_view propertyName, float value);
  static void SetPropertyOnImagesInAnimationData(AnimationData& data, std::string_view propertyName,
                                                 float value);
  static void SetPropertyOnTextsInAnimationData(AnimationData& data, std::string_view propertyName,
                                                float value);

 private:
  // With the engine's other statics, so that what an object left animating when it went is let
  // go of before the objects are, not after them at the very end.
  static inline Static<AnimationDatasByGameObject> _currentlyAnimating;
};
}  // namespace Tarnix::UI
