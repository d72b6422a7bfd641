#include "ui/visuals/materials/animate_material_property.h"

#include <gmock/gmock.h>

#include "engine/graphics/material.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::UI {
namespace {

/// An object that draws a sprite, an image and a text, each in a look of its own.
class AnimateMaterialPropertyTest : public Testing::EngineTest {
 protected:
  AnimateMaterialPropertyTest() {
    target = SceneObject::Create("Target");
    sprite = SceneObject::Create("Sprite", target.Get())->AddComponent<SpriteRenderer>();
    sprite->SetSharedMaterial(spriteLook);
    image = SceneObject::Create("Image", target.Get())->AddComponent<Image>();
    image->SetMaterial(imageLook);
    text = SceneObject::Create("Text", target.Get())->AddComponent<SdfText>();
    text->SetColor({0.8f, 0.6f, 0.4f, 0.9f});
    text->Owner().SetActive(false);  // hidden ones count too
  }

  Ref<Material> spriteLook = New<Material>(&Shader::Default());
  Ref<Material> imageLook = New<Material>(&Shader::Default());
  Ref<SceneObject> target;
  Ref<SpriteRenderer> sprite;
  Ref<Image> image;
  Ref<SdfText> text;
};

TEST_F(AnimateMaterialPropertyTest, EverythingTakesTheShaderAndThePropertyAndGetsItsLookBack) {
  AnimateMaterialProperty::InitializeForAnimationOnGameObject(*target, "Sprites/Adjusted");
  ASSERT_TRUE(AnimateMaterialProperty::IsAnimating(*target));
  EXPECT_NE(sprite->SharedMaterial(), spriteLook);  // its own copy
  EXPECT_EQ(sprite->SharedMaterial()->GetShader().name, "Sprites/Adjusted");
  EXPECT_EQ(image->GetMaterial()->GetShader().name, "Sprites/Adjusted");
  EXPECT_EQ(image->GetMaterial()->Name(), "Sprites/Adjusted");
  EXPECT_EQ(spriteLook->GetShader().name, "Sprites/Default");

  AnimateMaterialProperty::InitializeForAnimationOnGameObject(
      *target, "Sprites/Grayscale");  // animating already
  EXPECT_EQ(sprite->SharedMaterial()->GetShader().name, "Sprites/Adjusted");

  AnimateMaterialProperty::SetPropertyValueOnAnimatingGameObject(*target, "_Brightness", 0.5f);
  EXPECT_FLOAT_EQ(sprite->SharedMaterial()->GetFloat("_Brightness"), 0.5f);
  EXPECT_FLOAT_EQ(image->GetMaterial()->GetFloat("_Brightness"), 0.5f);
  EXPECT_EQ(text->GetColor(), Color(0.4f, 0.3f, 0.2f, 0.9f));
  AnimateMaterialProperty::SetPropertyValueOnAnimatingGameObject(*target, "_Saturation",
                                                                 0.2f);  // texts keep theirs
  EXPECT_EQ(text->GetColor(), Color(0.4f, 0.3f, 0.2f, 0.9f));

  // An image that came later is switched, and restored with the others; what was switched
  // already keeps its copy, which a pulse's every frame would otherwise make afresh.
  const Ref<Material> spriteCopy = sprite->SharedMaterial();
  const Ref<Material> imageCopy = image->GetMaterial();
  const auto late = SceneObject::Create("Late", target.Get())->AddComponent<Image>();
  AnimateMaterialProperty::UpdateRenderersOnAnimatingGameObject(*target);
  EXPECT_EQ(late->GetMaterial()->GetShader().name, "Sprites/Adjusted");
  EXPECT_EQ(sprite->SharedMaterial(), spriteCopy);
  EXPECT_EQ(image->GetMaterial(), imageCopy);

  AnimateMaterialProperty::ClearAnimationOnGameObject(*target, true);
  EXPECT_FALSE(AnimateMaterialProperty::IsAnimating(*target));
  EXPECT_EQ(sprite->SharedMaterial(), spriteLook);
  EXPECT_EQ(image->GetMaterial(), imageLook);
  EXPECT_FALSE(late->GetMaterial());
  EXPECT_EQ(text->GetColor(), Color(0.8f, 0.6f, 0.4f, 0.9f));
}

TEST_F(AnimateMaterialPropertyTest,
       UnknownShadersChangeNothingAndAClearWithoutRestoreKeepsTheLook) {
  AnimateMaterialProperty::InitializeForAnimationOnGameObject(*target, "No/Such");
  EXPECT_FALSE(AnimateMaterialProperty::IsAnimating(*target));
  EXPECT_EQ(sprite->SharedMaterial(), spriteLook);

  AnimateMaterialProperty::InitializeForAnimationOnGameObject(*target, "Sprites/Adjusted");
  Destroy(image->Owner());  // gone since: skipped
  Testing::RunFrames();
  AnimateMaterialProperty::SetPropertyValueOnAnimatingGameObject(*target, "_Brightness", 2);
  AnimateMaterialProperty::ClearAnimationOnGameObject(*target, false);
  EXPECT_FALSE(AnimateMaterialProperty::IsAnimating(*target));
  EXPECT_EQ(sprite->SharedMaterial()->GetShader().name, "Sprites/Adjusted");

  const AnimationData data(&Shader::Default());
  EXPECT_EQ(data.GetColorForText(*text), kWhite);
  EXPECT_FALSE(data.GetMaterialForImage(*target->AddComponent<Image>()));
}

// Each record names its object and what it drew with; an object destroyed since reads as empty in
// its record, which keeps the look from before.
TEST_F(AnimateMaterialPropertyTest, RecordsPairEachObjectWithItsLookAndOutliveIt) {
  AnimationData data(&Shader::Default());
  data.AddMaterialForRenderer(sprite, spriteLook);
  data.AddMaterialForImage(image, imageLook);
  data.AddColorForText(text, Color(0.1f, 0.2f, 0.3f, 0.4f));

  const RendererMaterialPair& drawn = data.originalRendererMaterials.GetOr(sprite);
  EXPECT_EQ(drawn.renderer.Lock(), sprite);
  EXPECT_EQ(drawn.material, spriteLook);
  const ImageMaterialPair shown = data.originalImageMaterials.GetOr(image);
  EXPECT_EQ(shown.image.Lock(), image);
  EXPECT_EQ(shown.material, imageLook);
  const TextColorPair written = data.originalTextColors.GetOr(text);
  EXPECT_EQ(written.color, Color(0.1f, 0.2f, 0.3f, 0.4f));

  DestroyImmediate(sprite->Owner());
  const RendererMaterialPair gone = data.originalRendererMaterials.GetOr(sprite);
  EXPECT_FALSE(gone.renderer);
  EXPECT_EQ(gone.material, spriteLook);
}

// What an object left animating when it went is held no longer than the run's other state: the
// test's end finds nothing of it alive.
TEST_F(AnimateMaterialPropertyTest, AnObjectThatGoesWhileAnimatingLeavesNothingBehind) {
  AnimateMaterialProperty::InitializeForAnimationOnGameObject(*target, "Sprites/Adjusted");
  ASSERT_TRUE(AnimateMaterialProperty::IsAnimating(*target));
  DestroyImmediate(*target);
  Testing::RunFrames(2);
}

}  // namespace
}  // namespace Tarnix::UI
