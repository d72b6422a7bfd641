/*
 * Checks how pointer input becomes presses, clicks, drags and raycast hits on UI objects and
 * colliders. Most tests show a small screen, act through the player or post raw input, and then
 * compare what the handlers noted in heard or counted in clicks. Objects without a pos lie at the
 * centre of the canvas, which is why most taps go to kMiddle. Both records last for a whole test,
 * so a test that compares several gestures has to empty or add up what came before.
 */
#include <gtest/gtest-spi.h>

#include "engine/graphics/camera.h"
#include "engine/input/event_system.h"
#include "engine/input/event_trigger.h"
#include "engine/input/raycaster.h"
#include "engine/physics/collider.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "tests/engine/ui/ui_test.h"

namespace Tarnix {
namespace {

using namespace Testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

constexpr Vector2 kMiddle{640, 360};

/// What content may ask of a tap: a call that fails, and one that counts.
class TapAnswers final : public Behaviour {
 public:
  // The names given here are those that an authored onClick list uses to find the methods.
  static void Describe(Fields<TapAnswers>& fields) {
    fields.Method("Refuse", &TapAnswers::Refuse);
    fields.Method("Count", &TapAnswers::Count);
  }

  void Refuse() { throw InvalidOperationError("Not now."); }
  void Count() { ++count; }

  int count = 0;
};
REGISTER_TYPE(TapAnswers);

class PointerTest : public UiTest {
 protected:
  // Adds an EventTrigger to the object and notes each event as its name and a word, such as "A
  // down". The line is put together while listening starts and is held by the handler, so a later
  // change of name doesn't show.
  void Listen(SceneObject& object) {
    const Ref<EventTrigger> trigger = object.AddComponent<EventTrigger>();
    const auto note = [&](EventTrigger::Event& event, std::string what) {
      event += Closure(
          [this, line = object.Name() + " " + what](Ref<Object>) { heard.push_back(line); });
    };
    note(trigger->onDown, "down");
    note(trigger->onUp, "up");
    note(trigger->onClick, "click");
    note(trigger->onBeginDrag, "begin");
    note(trigger->onEndDrag, "end");
    note(trigger->onDrop, "drop");
  }

  // The button must be on the screen already. A second call for the same button would count each
  // of its clicks twice.
  void CountClicks(std::string_view name) {
    Get<Button>(name).onClick += Closure([this] { ++clicks; });
  }

  std::vector<std::string> heard;
  int clicks = 0;
};

TEST_F(PointerTest, EventsComeInOrder) {
  // A covers 540 to 740 across and B 840 to 1040, so a drag of 300 from the middle ends at 940,
  // the centre of B.
  Show(R"(
A: {size: 200, Image: {}}
B: {size: 200, pos: [300, 0], Image: {}})");
  Listen(Named("A"));
  Listen(Named("B"));

  // A move of 20 is still a tap and begins no drag, while one of 60 does. The exchange empties the
  // record for the next gesture.
  player.DragAt(kMiddle, kMiddle + Vector2(20, 0));
  EXPECT_THAT(std::exchange(heard, {}), ElementsAre("A down", "A up", "A click"));
  // A drag let go over the object it began on still clicks it, and its end is heard after the
  // click.
  player.DragAt(kMiddle, kMiddle + Vector2(60, 0));
  EXPECT_THAT(std::exchange(heard, {}),
              ElementsAre("A down", "A begin", "A up", "A click", "A end"));
  // Let go over another object, the drag clicks nothing; B hears the drop before A hears the end.
  player.DragAt(kMiddle, kMiddle + Vector2(300, 0));
  EXPECT_THAT(heard, ElementsAre("A down", "A begin", "A up", "B drop", "A end"));
}

TEST_F(PointerTest, TapsQuickerThanAFrameAreAllSeen) {
  Show("\nGo: {Image: {}, Button: {}}");
  CountClicks("Go");
  // Both taps are posted before a frame runs, with the same pointer id. The first press and its
  // release are then seen in separate frames, and the later frames leave time for the second tap.
  for (int tap = 0; tap < 2; ++tap) {
    Input::PostPointerDown(kMiddle, 7);
    Input::PostPointerUp(kMiddle, 7);
  }
  RunFrames();
  EXPECT_TRUE(Input::PointerWentDown());
  RunFrames();
  EXPECT_TRUE(Input::PointerWentUp());
  RunFrames(3);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(PointerTest, AnInterruptedPressEndsWithoutAClick) {
  Show("\nGo: {Image: {}, Button: {}}");
  CountClicks("Go");
  // The event system comes last because the loop doesn't enable it again; an entry after it would
  // have no working press to interrupt.
  const std::function<void()> interruptions[] = {
      [&] { player.MoveTo({10, 10}); },
      [&] { Input::PostCancel(); },
      [&] { Get<Button>("Go").SetInteractable(false); },
      [&] { Get<Button>("Go").SetHeldBack(true); },
      [&] { root->GetComponent<EventSystem>()->SetEnabled(false); },
  };
  for (const auto& interrupt : interruptions) {
    // Earlier rounds leave the button switched off or held back, and it couldn't be pressed again
    // without this.
    Get<Button>("Go").SetInteractable(true);
    Get<Button>("Go").SetHeldBack(false);
    player.PressAt(kMiddle);
    EXPECT_TRUE(Get<Button>("Go").IsPressed());
    interrupt();
    player.Release();
    EXPECT_FALSE(Get<Button>("Go").IsPressed());
  }
  EXPECT_EQ(clicks, 0);
}

// A press that is called off, by the touch or by its event system going, ends over nothing: what
// hears its end takes it for a release away from the object, not over it.
TEST_F(PointerTest, APressCalledOffEndsOverNothing) {
  Show("\nGo: {Image: {}, Button: {}}");
  std::vector<bool> overIt;
  // The raycast's object is read while the event is being handled, and only whether there is one
  // is kept.
  Named("Go").AddComponent<EventTrigger>()->onUp += Closure([&](Ref<Object> data) {
    overIt.push_back(static_cast<bool>(Cast<PointerEventData>(data)->currentRaycast.object));
  });
  EventSystem& events = *root->GetComponent<EventSystem>();
  const std::function<void()> callOffs[] = {
      [&] { Input::PostCancel(); },
      [&] { events.SetEnabled(false); },
  };
  for (const auto& callOff : callOffs) {
    player.PressAt(kMiddle);
    callOff();
    RunFrames();
    // The finger lifts after the press has already ended, and this must not be heard as a second
    // end: two rounds give just two entries.
    player.Release();
    events.SetEnabled(true);
    RunFrames();
  }
  EXPECT_THAT(overIt, ElementsAre(false, false));
}

// Held back from outside, a button shows dimmed and takes no tap whatever its own switch says,
// and once let go it is as that switch has it.
TEST_F(PointerTest, AHeldBackButtonShowsDimmedAndTakesNoTapUntilLetGo) {
  Show("\nGo: {Image: {}, Button: {}}");
  CountClicks("Go");
  Button& go = Get<Button>("Go");
  go.SetHeldBack(true);
  // Turning the button's own switch on doesn't lift the hold. The two are kept apart, and both
  // must allow a tap before one counts.
  go.SetInteractable(true);
  EXPECT_NE(go.DrawnTint(), kWhite);
  player.TapAt(kMiddle);
  EXPECT_EQ(clicks, 0);
  // Now the hold goes while the switch is off, so the button has to stay dimmed until its switch
  // is on again.
  go.SetInteractable(false);
  go.SetHeldBack(false);
  EXPECT_NE(go.DrawnTint(), kWhite);
  player.TapAt(kMiddle);
  EXPECT_EQ(clicks, 0);
  go.SetInteractable(true);
  EXPECT_EQ(go.DrawnTint(), kWhite);
  player.TapAt(kMiddle);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PointerTest, AButtonMayDestroyItselfWhilePressed) {
  Show("\nGo: {Image: {}, Button: {}}");
  // Nothing is compared here: the move and the release only have to get through while the object
  // that was pressed is gone.
  player.PressAt(kMiddle);
  DestroyImmediate(Named("Go"));
  player.MoveTo({0, 0}, 0.1);
  player.Release();
}

// A handler of a click that throws is logged with its target, the handlers after it still hear,
// and so does the tap after it.
TEST_F(PointerTest, AHandlerThatThrowsIsLoggedWithItsTarget) {
  Show("\nGo: {Image: {}, Button: {}}");
  Button& button = Get<Button>("Go");
  button.onClick += Bind(&button, [] { throw NullReferenceError("An empty reference."); });
  // Added after the handler that throws, so that the count shows the handlers behind it are still
  // reached.
  CountClicks("Go");
  ExpectLoggedError("An empty reference. In a handler of Button");
  player.TapAt(kMiddle);
  player.TapAt(kMiddle);
  EXPECT_EQ(clicks, 2);
}

// So is a listener that content gave the click, with its object, and the listeners after it, in
// content and in code, still hear.
TEST_F(PointerTest, AnAuthoredListenerThatThrowsIsLoggedWithItsObject) {
  Show("\nGo: {Image: {}, TapAnswers: {}, Button: {onClick: [Refuse, Count]}}");
  CountClicks("Go");
  ExpectLoggedError("Not now. In the authored listener Refuse on ");
  ExpectLoggedError("/Go");
  player.TapAt(kMiddle);
  player.TapAt(kMiddle);
  // Count stands behind Refuse in the authored list, and the closure counting clicks was added in
  // code; both must reach 2.
  EXPECT_EQ(Get<TapAnswers>("Go").count, 2);
  EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, ThePlayerTapsOnlyWhatAPersonCould) {
  Show(R"(
Group:
  CanvasGroup: {}
  children:
    Go: {Image: {}, Button: {}, children: {Label: {SdfText: {text: <b>Play</b>}}}}
Window:
  pos: [-300, 0]
  RectMask: {}
  children:
    Outside: {pos: [0, 200], Image: {}, Button: {}}
Cover: {active: false, anchor: fill, Image: {}})");
  // Cover is authored last and fills the screen, so once active it lies over the button. Outside
  // is moved 200 up, beyond its window's mask.
  CountClicks("Go");
  player.patience = 0.1;
  // A text is found without its markup, and the tap on the label reaches the button that holds it.
  player.Tap("Play");
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(player.Read("screen/Go"), "Play");
  EXPECT_TRUE(player.SeesNo("Outside"));
  EXPECT_FALSE(player.CanTap("Outside"));

  Named("Cover").SetActive(true);
  // The error names the object that the tap would have hit instead.
  EXPECT_THAT([&] { player.Tap("Go"); },
              ThrowsMessage<PlayerError>(HasSubstr("hits screen(Clone)/Cover")));
  Named("Cover").SetActive(false);

  CanvasGroup& group = Get<CanvasGroup>("Group");
  // The group turns taps away in two ways, first by not being interactable and then by letting
  // rays through. The count stays at the 1 from the tap on Play.
  group.SetInteractable(false);
  EXPECT_FALSE(player.CanTap("Go"));
  player.TapAt(kMiddle);
  group.SetInteractable(true);
  group.SetBlocksRaycasts(false);
  player.TapAt(kMiddle);
  EXPECT_EQ(clicks, 1);
  group.SetAlpha(0);
  EXPECT_TRUE(player.SeesNo("Go"));
}

// An absence is worth checking only for what could be there: a name that nothing could ever carry
// fails the check, which would otherwise pass for ever.
TEST_F(PointerTest, AnAbsenceCheckRefusesANameThatNothingCouldCarry) {
  // The failure macro runs its statement where neither locals nor the fixture's members can be
  // reached, so the player goes through a static pointer.
  static Player* looking;
  looking = &player;
  EXPECT_NONFATAL_FAILURE(EXPECT_FALSE(looking->SeesNo("MandatoryNoticePanel")),
                          "no template, text or code");
  EXPECT_TRUE(player.SeesNo("mandatory_notice_dialog"));
  EXPECT_TRUE(player.SeesNo("Card (7)/Overlays/gamecard_locked")) << "a number stands for any";
}

TEST_F(PointerTest, HitsComeFrontFirstAcrossCanvasesAndColliders) {
  Show(R"(
Lifted: {Canvas: {overrideSorting: true, sortingOrder: 1}, Image: {}}
Early: {Image: {}}
Late: {Image: {}}
Shut: {Canvas: {}, GraphicRaycaster: {enabled: false}, Image: {}})");
  // The camera stands at z = -10, so Near is 5 away and Far 15; the canvas between them is hit in
  // its turn by distance.
  const Ref<Camera> camera = Spawn<Camera>();
  camera->Owner().SetPosition({0, 0, -10});
  camera->Owner().AddComponent<PhysicsRaycaster>();
  for (const auto& [name, z] : {std::pair("Far", 5.0f), std::pair("Near", -5.0f)}) {
    const Ref<SceneObject> box = SceneObject::Create(name);
    box->SetPosition({0, 0, z});
    box->AddComponent<BoxCollider>()->SetSize({1, 1, 0});
  }
  const Ref<SceneObject> between = SceneObject::Create("Between");
  const Ref<Canvas> canvas = between->AddComponent<Canvas>();
  canvas->SetRenderMode(RenderMode::Camera);
  canvas->SetWorldCamera(camera);
  between->AddComponent<GraphicRaycaster>();
  between->AddComponent<HitArea>();

  std::vector<RaycastResult> hits;
  EventSystem::Current()->RaycastAll(PointerEventData(kMiddle), hits);
  for (const RaycastResult& hit : hits) heard.push_back(hit.object->Name());
  // The higher sorting order comes first, then the later sibling before the earlier one. Shut is
  // absent because its own canvas has its raycaster disabled.
  EXPECT_THAT(heard, ElementsAre("Lifted", "Late", "Early", "Near", "Between", "Far"));
}

TEST_F(PointerTest, RaysMeetTurnedAndScaledBoxes) {
  const Ref<BoxCollider> box = Spawn<BoxCollider>();
  // Turned by 90 degrees, the box is 4 high and 1 wide: a ray at y = 1.9 is inside the half height
  // of 2, one at x = 1.9 is outside the half width of 0.5.
  box->Owner().SetLocalScale({4, 1, 0});
  box->Owner().SetLocalEulerAngles({0, 0, 90});
  const auto from = [](float x, float y, float z = -3) { return Ray{{x, y, z}, {0, 0, 1}}; };

  const std::optional<RaycastHit> hit = Physics::Raycast(from(0, 1.9f));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 3, 1e-4);
  EXPECT_NEAR(hit->normal.z, -1, 1e-4);
  EXPECT_FALSE(Physics::Raycast(from(1.9f, 0)));
  // In turn, the box lies behind the ray's start, beyond a reach of 2 when it is 3 away, and on a
  // layer that the mask leaves out.
  EXPECT_FALSE(Physics::Raycast(from(0, 0, 1)));
  EXPECT_FALSE(Physics::Raycast(from(0, 0), 2));
  EXPECT_FALSE(Physics::Raycast(from(0, 0), kAnyDistance, LayerMask::Only(Layers::kUi)));
  // A box scaled to nothing has to be missed, even by a ray through its centre.
  box->Owner().SetLocalScale({0, 0, 0});
  EXPECT_FALSE(Physics::Raycast(from(0, 0)));
}

}  // namespace
}  // namespace Tarnix
