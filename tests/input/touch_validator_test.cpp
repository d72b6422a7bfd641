#include "engine/authoring/type_info.h"
#include "engine/ui/graphic_raycaster.h"
#include "input/touch/touch_validators.h"
#include "tests/engine/ui/ui_test.h"
#include "ui/views/behaviours/view_touch_validators.h"

namespace Tarnix::Core {
namespace {

constexpr Vector2 kMiddle{640, 360};

class TouchValidatorTest : public Testing::UiTest {};

// A touch on a graphic of the watched raycaster is held back, unless that graphic's layer is one
// the validator ignores; without a raycaster every touch goes through.
TEST_F(TouchValidatorTest, AGraphicHoldsATouchBackUnlessItsLayerIsIgnored) {
  Show("\nPanel: {Image: {}}");
  const auto validator = root->AddComponent<GraphicRaycasterTouchValidator>();
  EXPECT_TRUE(validator->IsTouchValid(kMiddle));

  validator->ignoreRaycaster = root->GetComponent<GraphicRaycaster>();
  EXPECT_FALSE(validator->IsTouchValid(kMiddle));

  const int layer = root->FindChild("Panel")->Layer();
  const Field* ignored =
      TypeInfo::Find(typeid(GraphicRaycasterTouchValidator))->FindField("layersToIgnore");
  *static_cast<LayerMask*>(ignored->Address(*validator)) = LayerMask::Only(layer);
  EXPECT_TRUE(validator->IsTouchValid(kMiddle));
}

// A rectangle vetoes the touches inside it; once the rectangle has gone it vetoes nothing, rather
// than failing every touch that asks it.
TEST_F(TouchValidatorTest, ARectangleHoldsBackTheTouchesInsideItUntilItGoes) {
  Show("\nPanel: {Image: {}}");
  const auto validator = root->AddComponent<RectTransformTouchInvalidator>();
  EXPECT_FALSE(validator->IsTouchValid(kMiddle)) << "its own rectangle, the whole screen";

  const Field* rectangle =
      TypeInfo::Find(typeid(RectTransformTouchInvalidator))->FindField("rectTransform");
  *static_cast<Ref<RectTransform>*>(rectangle->Address(*validator)) =
      Named("Panel").GetRectTransform();
  DestroyImmediate(Named("Panel"));
  EXPECT_TRUE(validator->IsTouchValid(kMiddle));
}

}  // namespace
}  // namespace Tarnix::Core
