#include <algorithm>

#include "base/format.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/authoring/type_info.h"
#include "engine/input/input.h"
#include "engine/input/raycaster.h"
#include "engine/ui/graphic_raycaster.h"
#include "input/touch/event_system_setup.h"
#include "input/touch/swipe_handler.h"
#include "input/touch/touch_input.h"
#include "input/touch/touch_validators.h"
#include "platform/tracking/touch_tracker.h"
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

// A swipe handler held to a rectangle hears only swipes that begin inside it, and follows those
// after they leave it; without a rectangle it hears none.
TEST_F(TouchValidatorTest, ASwipeHeldToARectangleIsHeardOnlyIfItBeganThere) {
  player.pace = 0;
  Show("\nPanel: {size: [300, 200]}");
  TouchInput::Instance();
  const auto handler = root->AddComponent<SwipeRectHandler>();
  std::vector<std::string> heard;
  handler->SwipeEnded += Closure([&](const Ref<SwipeData>& swipe) {
    heard.push_back(swipe->IsLeft() ? "left" : swipe->IsRight() ? "right" : "?");
  });
  handler->SwipeUpdated += Closure([&](const Ref<SwipeData>&) {
    if (heard.empty() || heard.back() != "moving") heard.push_back("moving");
  });
  const auto swipe = [&](Vector2 from, Vector2 by) {
    player.PressAt(from);
    Testing::RunSeconds(0.05);
    player.MoveTo(from + by, 0.1);
    player.Release();
    Testing::RunSeconds(0.2);
  };
  swipe(kMiddle, {-400, 0});
  EXPECT_TRUE(heard.empty()) << "without a rectangle";

  const Field* rectangle = TypeInfo::Find(typeid(SwipeRectHandler))->FindField("swipeRect");
  *static_cast<Ref<RectTransform>*>(rectangle->Address(*handler)) =
      Named("Panel").GetRectTransform();
  swipe(kMiddle, {-400, 0});
  swipe({1200, 400}, {-400, 0});
  EXPECT_EQ(heard, (std::vector<std::string>{"moving", "left"}))
      << "followed out of the rectangle; one begun beside it is not heard";
}

// A rectangle in the screen's bottom-left corner holds the point where no swipe has begun: a swipe
// begun elsewhere is still not heard, and leaves nothing behind for one of its own to end.
TEST_F(TouchValidatorTest, ARectangleInTheCornerHearsOnlyTheSwipesBegunInIt) {
  player.pace = 0;
  Show("\nPanel: {anchor: bottom-left, size: [300, 200]}");
  TouchInput::Instance();
  const auto handler = root->AddComponent<SwipeRectHandler>();
  const Field* rectangle = TypeInfo::Find(typeid(SwipeRectHandler))->FindField("swipeRect");
  *static_cast<Ref<RectTransform>*>(rectangle->Address(*handler)) =
      Named("Panel").GetRectTransform();
  std::vector<std::string> heard;
  handler->SwipeEnded += Closure([&](const Ref<SwipeData>&) { heard.push_back("ended"); });
  handler->SwipeUpdated += Closure([&](const Ref<SwipeData>& swipe) {
    heard.push_back(Format("moving from {0}", swipe->StartPosition.x));
  });
  const auto slide = [&](Vector2 from, Vector2 by) {
    player.PressAt(from);
    Testing::RunSeconds(0.05);
    player.MoveTo(from + by, 0.1);
    player.Release();
    Testing::RunSeconds(0.2);
  };
  slide(kMiddle, {-400, 0});
  EXPECT_EQ(heard, std::vector<std::string>{}) << "begun beside it";
  EXPECT_EQ(handler->StartPosition(), Vector2(0));

  slide({100, 100}, {20, 0});
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.front(), "moving from 100");
  EXPECT_EQ(std::ranges::count(heard, "ended"), 0) << "a 20-pixel slide is no swipe";
}

/// Keeps the name of each touched object that the touch log is sent.
class TouchNames final : public QzLog::QzLogger {
 public:
  Ref<QzLog::QzLogTracker> GetTrackerWithCategory(std::string_view category) override {
    return category == QzLog::QzLogTouchTracker::CAT_TOUCH_TRACKER ? _tracker : nullptr;
  }

  std::vector<std::string> names;
  /// The objects under the last touch logged, nearest first.
  std::vector<std::string> objectsUnder;

 private:
  struct Tracker final : QzLog::CategoryTracker<QzLog::QzLogTouchTrackData> {
    Tracker(std::vector<std::string>& names, std::vector<std::string>& under)
        : names(names), under(under) {}
    QzLog::Columns SchemaKeyArray() const override { return {}; }
    QzLog::Columns Values(const QzLog::QzLogTouchTrackData&) override { return {}; }
    void LogWithTrackData(const QzLog::QzLogTrackData& row) override {
      const auto& touch = *Cast<const QzLog::QzLogTouchTrackData>(&row);
      names.push_back(touch.touchedObjectName);
      under.clear();
      for (const Ref<SceneObject>& object : touch.objectsInStack) under.push_back(object->Name());
    }
    std::vector<std::string>& names;
    std::vector<std::string>& under;
  };
  Ref<QzLog::QzLogTracker> _tracker = New<Tracker>(names, objectsUnder);
};

// A touch that ends on the button it pressed goes to the touch log, with the objects under it as it
// was pressed, which the pointer no longer holds once the finger has lifted; one that slides off
// it doesn't.
TEST_F(TouchValidatorTest, ATouchIsLoggedWhenItEndsOnTheObjectItPressed) {
  player.pace = 0;
  Build({{"test/screen.yaml",
          "rect: true\nCanvas: {}\nCanvasScaler: {}\nGraphicRaycaster: {}\nEventSystem: {}\n"
          "TrackingInputModule: {}\nchildren:\n  Panel: {size: [300, 200], Image: {}, Button: "
          "{}}"}});
  Testing::Spawn<EngineLifecycleHelper>();
  TouchInput::Instance();
  root = Make("screen");
  const auto names = New<TouchNames>();
  QzLog::QzLogger::SetInstance(names);
  Testing::RunFrames();

  // A finger, whose pointer goes as it lifts, and the mouse, whose pointer stays.
  Input::PostPointerDown(kMiddle, 0);
  Testing::RunSeconds(0.1);
  Input::PostPointerUp(kMiddle, 0);
  Testing::RunSeconds(0.1);
  EXPECT_EQ(names->names, std::vector<std::string>{"Panel"});
  ASSERT_FALSE(names->objectsUnder.empty());
  EXPECT_EQ(names->objectsUnder.front(), "Panel");
  names->objectsUnder.clear();

  player.PressAt(kMiddle);
  Testing::RunSeconds(0.1);
  player.Release();
  Testing::RunSeconds(0.1);
  EXPECT_EQ(names->names, (std::vector<std::string>{"Panel", "Panel"}));
  ASSERT_FALSE(names->objectsUnder.empty());
  EXPECT_EQ(names->objectsUnder.front(), "Panel");

  player.PressAt(kMiddle);
  Testing::RunSeconds(0.1);
  player.MoveTo({10, 10}, 0.1);
  player.Release();
  Testing::RunSeconds(0.1);
  EXPECT_EQ(names->names, (std::vector<std::string>{"Panel", "Panel"}));
}

/// Reports, in front of everything, a hit that names no object.
class BlankHits final : public Raycaster {
 public:
  void Raycast(const PointerEventData&, std::vector<RaycastResult>& results) override {
    results.push_back({.raycaster = this, .sortingOrder = 1000});
  }
  Ref<Camera> EventCamera() const override { return nullptr; }
};

// A hit with no object, in front of the one the touch entered, is passed over when the touch ends:
// the touch is logged by the first hit that names something.
TEST_F(TouchValidatorTest, ATouchEndIsJudgedByItsFirstHitThatNamesAnObject) {
  player.pace = 0;
  Build({{"test/screen.yaml",
          "rect: true\nCanvas: {}\nCanvasScaler: {}\nGraphicRaycaster: {}\nEventSystem: {}\n"
          "TrackingInputModule: {}\nchildren:\n  Panel: {size: [300, 200], Image: {}, Button: "
          "{}}"}});
  Testing::Spawn<EngineLifecycleHelper>();
  TouchInput::Instance();
  root = Make("screen");
  const auto names = New<TouchNames>();
  QzLog::QzLogger::SetInstance(names);
  Testing::RunFrames();

  Input::PostPointerDown(kMiddle, 0);
  Testing::RunSeconds(0.1);
  // Only after the press, which would otherwise have entered nothing.
  root->AddComponent<BlankHits>();
  Input::PostPointerUp(kMiddle, 0);
  Testing::RunSeconds(0.1);
  EXPECT_EQ(names->names, std::vector<std::string>{"Panel"});
}

}  // namespace
}  // namespace Tarnix::Core
