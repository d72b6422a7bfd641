#include "ui/pointers/tooltip.h"

#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "input/touch/touch_input.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/player.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// A screen whose panel is a canvas of its own, 600 by 300 in the middle, with a target on it.
class TooltipTest : public EngineTest {
 protected:
  void SetUp() override {
    player.pace = 0;
    Core::TouchInput::Instance();
    _screen = Spawn<Canvas>();
    const Ref<Canvas> panel = Spawn<Canvas>(&_screen->Owner());
    panel->GetRectTransform().SetSize({600, 300});
    _panel = &panel->Owner();
    _panelCanvas = panel;
  }

  Ref<RectTransform> Target(Vector2 position) {
    const auto target = SceneObject::Create("Target", _panel)->AddComponent<RectTransform>();
    target->SetSize({80, 40});
    target->SetAnchoredPosition(position);
    return target;
  }

  /// Shown, before any frame has placed it.
  Ref<Tooltip> Begin(const Ref<RectTransform>& target, std::optional<Core::Direction> direction) {
    const Ref<SceneObject> object = SceneObject::Create("Tooltip", _panel);
    object->AddComponent<RectTransform>()->SetSize({200, 60});
    object->AddComponent<ViewShowHideHelper>();
    const Ref<Tooltip> tooltip = object->AddComponent<Tooltip>();
    tooltip->ShowOnView(target, direction);
    return tooltip;
  }

  Ref<Tooltip> Show(const Ref<RectTransform>& target, std::optional<Core::Direction> direction) {
    const Ref<Tooltip> tooltip = Begin(target, direction);
    RunSeconds(0.5);
    return tooltip;
  }

  static Vector2 CentreOf(const Component& component) {
    return Vector2(component.GetRectTransform().Owner().Position());
  }

  Player player;
  Ref<Canvas> _panelCanvas;

 private:
  Ref<Canvas> _screen;
  SceneObject* _panel = nullptr;
};

TEST_F(TooltipTest, AboveATargetAtThePanelsTopItFlipsBelowAndStaysOnThePanel) {
  // The panel's top edge is 150 above its centre; the screen's is far higher.
  const auto target = Target({0, 110});
  const Ref<Tooltip> tooltip = Show(target, Core::Direction::Up);
  const Vector2 centre = CentreOf(*tooltip);
  EXPECT_LT(centre.y, CentreOf(*target).y) << "it should sit below the target";
  EXPECT_GE(centre.y - 30, CentreOf(*_panelCanvas).y - 150) << "it should stay inside the panel";
}

TEST_F(TooltipTest, WithRoomAboveItStaysAbove) {
  const auto target = Target({0, -40});
  const Ref<Tooltip> tooltip = Show(target, Core::Direction::Up);
  EXPECT_NEAR(CentreOf(*tooltip).y - CentreOf(*target).y, 50, 1);
}

// Beside a target whose pivot is its top edge, as a button anchored to a screen's top has, it
// still sits clear of the target, not over it.
TEST_F(TooltipTest, ATargetPivotedOffItsCentreIsStillMeasuredFromItsCentre) {
  const auto target = Target({0, 60});
  target->SetPivot({0.5f, 1});
  const Ref<Tooltip> tooltip = Show(target, Core::Direction::Down);
  const float targetCentre =
      target->Owner().TransformPoint(Vector3(target->GetRect().Center(), 0)).y;
  EXPECT_NEAR(targetCentre - CentreOf(*tooltip).y, 50, 1);
}

TEST_F(TooltipTest, ATouchOnItOrInAnIgnoredAreaKeepsItAndOneElsewhereHidesIt) {
  const auto target = Target({0, -40});
  const Ref<Tooltip> tooltip = Show(target, Core::Direction::Up);
  const auto ignored = Target({-200, -100});
  tooltip->AddIgnoreTouchArea(ignored);
  const auto screenPointOf = [](const Component& component) {
    return Vector2(component.GetRectTransform().Owner().Position());
  };

  player.TapAt(screenPointOf(*tooltip));
  player.TapAt(screenPointOf(*ignored));
  RunSeconds(0.5);
  ASSERT_TRUE(tooltip);
  EXPECT_TRUE(tooltip->Owner().IsActiveInHierarchy());

  player.TapAt({20, 20});
  RunSeconds(1);
  EXPECT_FALSE(tooltip) << "hiding should have destroyed it";
}

// It stays hidden until it has found its place; a drag hides it only past its threshold and a lift
// only when it says so; one shown on nothing goes at once, saying why.
TEST_F(TooltipTest, ItsOwnFlagsDecideWhichTouchesHideIt) {
  const auto target = Target({0, -40});
  const Ref<Tooltip> first = Begin(target, Core::Direction::Up);
  EXPECT_EQ(first->GetComponent<CanvasGroup>()->Alpha(), 0) << "before its first placement";
  RunSeconds(0.5);
  EXPECT_EQ(first->GetComponent<CanvasGroup>()->Alpha(), 1);

  first->SetHideFlags(/*hideOnDrag=*/true, false, false, /*hideOnTouchOutside=*/false);
  const Vector2 from = CentreOf(*first);
  player.PressAt(from);
  player.MoveTo(from + Vector2(50, 0), 0.2);
  RunSeconds(0.3);
  EXPECT_TRUE(first) << "a drag of exactly the threshold keeps it";
  player.MoveTo(from + Vector2(52, 0), 0.1);
  RunSeconds(1);
  player.Release();
  EXPECT_FALSE(first) << "one past it hides it";

  const Ref<Tooltip> second = Show(Target({0, -40}), Core::Direction::Up);
  second->SetHideFlags(false, false, /*hideOnTouchUp=*/true, false);
  player.PressAt({20, 20});
  RunSeconds(0.5);
  EXPECT_TRUE(second) << "held down outside, with touches outside not hiding it";
  player.Release();
  RunSeconds(1);
  EXPECT_FALSE(second) << "the lift hides it";

  const Ref<Tooltip> third = Show(target, std::nullopt);
  ExpectLoggedError("Attempting to show a tooltip on a null view.");
  third->ShowOnView(nullptr);
  RunFrames(1);
  EXPECT_FALSE(third);
}

}  // namespace
}  // namespace Tarnix::UI
