/*
 * Switches everything drawn under an object to an animation shader, sets properties on it while it
 * animates, and puts the old looks back. Initializing comes first: it records each renderer's and
 * image's material and each text's colour, and files that record under the object. Having a record
 * is what counts as animating; without one, the later calls change nothing. While it lasts, an
 * update takes in children that have joined or changed their look, and property values go to what
 * the record lists. Clearing drops the record, after restoring from it if asked.
 */
#include "ui/visuals/materials/animate_material_property.h"

#include "base/static.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/shader.h"
#include "engine/text/world_sdf_text.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix::UI {
namespace {

constexpr std::string_view kBrightness = "_Brightness";

/// The renderers under the object, inactive ones too; world text counts as text, not here.
std::vector<Ref<Renderer>> RenderersUnder(const SceneObject& target) {
  std::vector<Ref<Renderer>> renderers;
  for (const Ref<Renderer>& renderer :
       target.GetComponentsInChildren<Renderer>(Inactive::Include)) {
    // TextsUnder() gathers these. Listed here as well, a world text would be given the animation
    // shader on top of its change of colour.
    if (!Is<WorldSdfText>(renderer)) renderers.push_back(renderer);
  }
  return renderers;
}

std::vector<Ref<Image>> ImagesUnder(const SceneObject& target) {
  return target.GetComponentsInChildren<Image>(Inactive::Include);
}

/// World and UI texts under the object, inactive ones too.
std::vector<Ref<Object>> TextsUnder(const SceneObject& target) {
  std::vector<Ref<Object>> texts;
  for (const auto& text : target.GetComponentsInChildren<TextGraphic>(Inactive::Include)) {
    texts.push_back(text);
  }
  for (const auto& text : target.GetComponentsInChildren<WorldSdfText>(Inactive::Include)) {
    texts.push_back(text);
  }
  return texts;
}

Color ColorOfText(const Object& text) {
  if (const auto* graphic = dynamic_cast<const TextGraphic*>(&text)) return graphic->GetColor();
  if (const auto* world = dynamic_cast<const WorldSdfText*>(&text)) return world->GetColor();
  return kWhite;
}

void SetColorOfText(Object& text, Color color) {
  if (auto* graphic = dynamic_cast<TextGraphic*>(&text)) return graphic->SetColor(color);
  if (auto* world = dynamic_cast<WorldSdfText*>(&text)) world->SetColor(color);
}

}  // namespace

// One object's record.

bool AnimationData::CheckIfHasRenderer(const Renderer& renderer) const {
  // The map's keys are not const, so the cast is for the lookup alone; the renderer is not
  // changed.
  return originalRendererMaterials.Contains(const_cast<Renderer*>(&renderer));
}

bool AnimationData::CheckIfHasImage(const Image& image) const {
  return originalImageMaterials.Contains(const_cast<Image*>(&image));
}

bool AnimationData::CheckIfHasText(const Object& text) const {
  return originalTextColors.Contains(const_cast<Object*>(&text));
}

Ref<Material> AnimationData::GetMaterialForRenderer(const Renderer& renderer) const {
  // A null result does not prove that the renderer is unknown, since one without a material is
  // recorded with null. CheckIfHasRenderer() tells the two apart.
  return originalRendererMaterials.GetOr(const_cast<Renderer*>(&renderer)).material;
}

Ref<Material> AnimationData::GetMaterialForImage(const Image& image) const {
  return originalImageMaterials.GetOr(const_cast<Image*>(&image)).material;
}

Color AnimationData::GetColorForText(const Object& text) const {
  return originalTextColors.GetOr(const_cast<Object*>(&text)).color;
}

void AnimationData::AddMaterialForRenderer(const Ref<Renderer>& renderer, Ref<Material> material) {
  // A second call for the same renderer replaces the first record, and with it what a restore puts
  // back.
  originalRendererMaterials[renderer] = {renderer, std::move(material)};
}

void AnimationData::AddMaterialForImage(const Ref<Image>& image, Ref<Material> material) {
  originalImageMaterials[image] = {image, std::move(material)};
}

void AnimationData::AddColorForText(const Ref<Object>& text, Color color) {
  originalTextColors[text] = {text, color};
}

// The registry.

Ref<AnimationData> AnimationDatasByGameObject::GetAnimationDatasForGameObject(
    const SceneObject& go) const {
  return _animationDatas.GetOr(const_cast<SceneObject*>(&go));
}

void AnimationDatasByGameObject::AddAnimationDataForGameObject(const SceneObject& go,
                                                               Ref<AnimationData> data) {
  _animationDatas[const_cast<SceneObject*>(&go)] = std::move(data);
}

void AnimationDatasByGameObject::ClearAnimationDataForGameObject(const SceneObject& go) {
  _animationDatas.Remove(const_cast<SceneObject*>(&go));
}

// The service.

bool AnimateMaterialProperty::IsAnimating(const SceneObject& targetGO) {
  return static_cast<bool>(_currentlyAnimating->GetAnimationDatasForGameObject(targetGO));
}

void AnimateMaterialProperty::AddNewMaterialOnImage(Image& image, const Shader& newShader) {
  const Ref<Material>& current = image.GetMaterial();
  // The image gets a material of its own, so others that share the current one keep their look. An
  // image without a material starts from a blank one.
  const Ref<Material> copy = current ? current->Copy() : New<Material>();
  copy->SetShader(&newShader);
  copy->SetName(std::string(newShader.name));
  image.SetMaterial(copy);
}

void AnimateMaterialProperty::InitializeForAnimationOnGameObject(SceneObject& targetGO,
                                                                 std::string_view newShaderName) {
  // A second start would record the animation materials as the originals, and clearing would then
  // restore those. So another shader name is ignored too until the object is cleared.
  if (IsAnimating(targetGO)) return;
  const Shader* shader = Shader::Find(newShaderName);
  // An unknown shader leaves no record and no change, so the object does not count as animating.
  if (!shader) return;
  const auto data = New<AnimationData>(shader);
  for (const Ref<Renderer>& renderer : RenderersUnder(targetGO)) {
    // The order matters: GetMaterial() gives the renderer its own copy, which SharedMaterial()
    // returns from then on. Recorded after that, the copy would pass for the original.
    data->AddMaterialForRenderer(renderer, renderer->SharedMaterial());
    renderer->GetMaterial()->SetShader(shader);
  }
  for (const Ref<Image>& image : ImagesUnder(targetGO)) {
    data->AddMaterialForImage(image, image->GetMaterial());
    AddNewMaterialOnImage(*image, *shader);
  }
  // Texts keep their material, so their colour is all there is to record.
  for (const Ref<Object>& text : TextsUnder(targetGO))
    data->AddColorForText(text, ColorOfText(*text));
  _currentlyAnimating->AddAnimationDataForGameObject(targetGO, data);
}

void AnimateMaterialProperty::UpdateRenderersOnAnimatingGameObject(SceneObject& targetGO) {
  const Ref<AnimationData> data = _currentlyAnimating->GetAnimationDatasForGameObject(targetGO);
  if (!data) return;
  for (const Ref<Renderer>& renderer : RenderersUnder(targetGO)) {
    // A renderer already switched draws with its own copy in the animation shader; only one given
    // a new look since is recorded again, so that the look from before is never lost.
    const Ref<Material>& current = renderer->SharedMaterial();
    const bool switched = current && &current->GetShader() == data->Shader;
    // Three cases: an unknown renderer is recorded and switched; a known one in the animation
    // shader, or back in its recorded material, is left alone; a known one in some third material
    // is recorded anew and switched.
    if (data->CheckIfHasRenderer(*renderer) &&
        (data->GetMaterialForRenderer(*renderer) == current || switched)) {
      continue;
    }
    data->AddMaterialForRenderer(renderer, renderer->SharedMaterial());
    renderer->GetMaterial()->SetShader(data->Shader);
  }
  for (const Ref<Image>& image : ImagesUnder(targetGO)) {
    // Asked before the record is made. Afterwards a new image would count as known and as drawing
    // with its recorded material, and the test below would leave it unswitched.
    const bool known = data->CheckIfHasImage(*image);
    if (!known) data->AddMaterialForImage(image, image->GetMaterial());
    // Likewise an image that draws with its copy already keeps it: only a new look since is
    // switched again, where a copy made afresh at every call would be one each frame of a pulse.
    const Ref<Material>& current = image->GetMaterial();
    const bool switched = current && &current->GetShader() == data->Shader;
    if (!known || (data->GetMaterialForImage(*image) != current && !switched)) {
      AddNewMaterialOnImage(*image, *data->Shader);
    }
  }
  for (const Ref<Object>& text : TextsUnder(targetGO)) {
    // Recorded once only: by a later call the text may be dimmed already, and that colour would
    // become the base. Two steps of 0.5 would then leave a quarter of the original, not half.
    if (!data->CheckIfHasText(*text)) data->AddColorForText(text, ColorOfText(*text));
  }
}

void AnimateMaterialProperty::SetPropertyOnRenderersInAnimationData(AnimationData& data,
                                                                    std::string_view propertyName,
                                                                    float value) {
  for (const auto& [key, pair] : data.originalRendererMaterials) {
    const Ref<Renderer> renderer = pair.renderer.Lock();
    // For a switched renderer this is its own copy, so the value reaches no other object that
    // shares the original. A renderer that has gone since, or has no material, is skipped.
    if (renderer && renderer->SharedMaterial())
      renderer->SharedMaterial()->SetFloat(propertyName, value);
  }
}

void AnimateMaterialProperty::SetPropertyOnImagesInAnimationData(AnimationData& data,
                                                                 std::string_view propertyName,
                                                                 float value) {
  for (const auto& [key, pair] : data.originalImageMaterials) {
    const Ref<Image> image = pair.image.Lock();
    if (image && image->GetMaterial()) image->GetMaterial()->SetFloat(propertyName, value);
  }
}

void AnimateMaterialProperty::SetPropertyOnTextsInAnimationData(AnimationData& data,
                                                                std::string_view propertyName,
                                                                float value) {
  // Texts follow a brightness by their colour, since their shader is their own.
  if (propertyName != kBrightness) return;
  for (const auto& [key, pair] : data.originalTextColors) {
    const Ref<Object> text = pair.text.Lock();
    // The value scales the recorded colour, not the present one, so calls do not add up: a red of
    // 0.8 at 0.5 is 0.4 however often it is set, and 1 brings back 0.8. Alpha stays as recorded.
    const Color color = pair.color;
    if (text) SetColorOfText(*text, {color.r * value, color.g * value, color.b * value, color.a});
  }
}

void AnimateMaterialProperty::SetPropertyValueOnAnimatingGameObject(SceneObject& targetGO,
                                                                    std::string_view propertyName,
                                                                    float propertyValue) {
  const Ref<AnimationData> data = _currentlyAnimating->GetAnimationDatasForGameObject(targetGO);
  if (!data) return;
  SetPropertyOnRenderersInAnimationData(*data, propertyName, propertyValue);
  SetPropertyOnImagesInAnimationData(*data, propertyName, propertyValue);
  SetPropertyOnTextsInAnimationData(*data, propertyName, propertyValue);
}

// Works from the record, not from the object's present children: one moved elsewhere since is
// still restored, and one that joined without an update is not touched. Texts lose any colour set
// in the meantime.
void AnimateMaterialProperty::RestoreOriginalMaterials(SceneObject& go,
                                                       AnimationData& animationData) {
  for (const auto& [key, pair] : animationData.originalRendererMaterials) {
    // Setting the recorded material back drops the renderer's own copy.
    if (const Ref<Renderer> renderer = pair.renderer.Lock())
      renderer->SetSharedMaterial(pair.material);
  }
  for (const auto& [key, pair] : animationData.originalImageMaterials) {
    if (const Ref<Image> image = pair.image.Lock()) image->SetMaterial(pair.material);
  }
  for (const auto& [key, pair] : animationData.originalTextColors) {
    if (const Ref<Object> text = pair.text.Lock()) SetColorOfText(*text, pair.color);
  }
}

void AnimateMaterialProperty::ClearAnimationOnGameObject(SceneObject& targetGO,
                                                         bool restoreOriginalMaterials) {
  // Without restoring, only the record goes and the looks stay as last animated. A new start would
  // then take those looks for the originals.
  if (restoreOriginalMaterials) {
    const Ref<AnimationData> data = _currentlyAnimating->GetAnimationDatasForGameObject(targetGO);
    if (!data) return;
    RestoreOriginalMaterials(targetGO, *data);
  }
  _currentlyAnimating->ClearAnimationDataForGameObject(targetGO);
}

}  // namespace Tarnix::UI
