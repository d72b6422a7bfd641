#include "base/errors.h"
#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/screen.h"
#include "engine/input/event_system.h"
#include "engine/physics/collider.h"
#include "input/camera/camera_controller.h"
#include "input/camera/camera_input_handler.h"
#include "input/touch/debounce_manager.h"
#include "input/touch/draggable_object.h"
#include "input/touch/event_system_setup.h"
#include "input/touch/pointer_up_button.h"
#include "input/touch/raycast_result_filter.h"
#include "input/touch/rotatable_object.h"
#include "input/touch/selectable_object.h"
#include "input/touch/swipe_handler_debug.h"
#include "input/touch/tappable_object.h"
#include "input/touch/touch_validators.h"
#include "tests/engine/animation/animation_fixture.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/player.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;
using Words = std::vector<std::string>;

constexpr Vector2 kMiddle{640, 360};

struct Ear final : Component {
  static void Describe(Fields<Ear>& fields) {
    fields.Method("OnObjectTapped", &Ear::Hear<'d'>);
    fields.Method("OnObjectTapHoldStarted", &Ear::Hear<'h'>);
    fields.Method("OnObjectTapHoldDragStarted", &Ear::Hear<'m'>);
    fields.Method("OnObjectTapHoldEnded", &Ear::Hear<'e'>);
    fields.Method("OnObjectTapEnded", &Ear::Hear<'t'>);
    fields.Method("OnObjectRotated", &Ear::Hear<'r'>);
    fields.Method("OnDragUpdated", &Ear::Hear<'u'>);
  }

  template <char kLetter>
  void Hear() {
    heard += kLetter;
  }
  std::string Take() { return std::exchange(heard, {}); }

  std::string heard;
};

/// A camera that shows 100 pixels to a unit.
class TouchTest : public EngineTest {
 protected:
  TouchTest() {
    player.pace = 0;
    Spawn<EventSystem>();
    TouchInput::Instance();
    camera = Spawn<Camera>();
    camera->SetOrthographicSize(3.6f);
    camera->Owner().SetPosition({0, 0, -10});
    raycaster = camera->Owner().AddComponent<CustomPhysicsRaycaster>();
    RunSeconds(0.5);
  }

  template <class T>
  Ref<T> BoxAt(Vector3 position) {
    SceneObject& box = Spawn<BoxCollider>()->Owner();
    box.SetPosition(position);
    box.AddComponent<Ear>();
    return box.AddComponent<T>();
  }

  void Gesture(Vector2 from, double hold, Vector2 by = Vector2(0), double rest = 0.4) {
    player.PressAt(from);
    RunSeconds(hold);
    if (by != Vector2(0)) player.MoveTo(from + by, 0.1);
    player.Release();
    RunSeconds(rest);
  }

  Ref<Camera> camera;
  Ref<CustomPhysicsRaycaster> raycaster;
  Player player;
};

TEST_F(TouchTest, TapsHoldsAndDragsSendTheirMessages) {
  const auto ear = BoxAt<TappableObject>({0, 0, 0})->GetComponent<Ear>();
  Gesture(kMiddle, 0.05);
  EXPECT_EQ(ear->Take(), "dt");
  Gesture(kMiddle, 0.2);
  EXPECT_EQ(ear->Take(), "dhet");
  Gesture(kMiddle, 0.2, {40, 0});
  EXPECT_EQ(ear->Take(), "dhme");
}

TEST_F(TouchTest, ASecondTapMustWaitForTheDebounce) {
  const auto ear = BoxAt<TappableObject>({0, 0, 0})->GetComponent<Ear>();
  Gesture(kMiddle, 0, {}, 0.2);
  Gesture(kMiddle, 0, {}, 0.12);
  EXPECT_EQ(ear->Take(), "dt");
  Gesture(kMiddle, 0);
  EXPECT_EQ(ear->Take(), "dt");
}

// A tap that gets through makes every debouncer bounce, but only from the end of its frame, and
// for the debounce delay from then. One switched off while it bounces waits the whole delay again
// once it is back, since its wait stopped with it.
TEST_F(TouchTest, ATapDebouncerBouncesFromTheEndOfTheFrameForTheDelay) {
  const auto debouncer = Spawn<TapDebouncer>();
  const auto other = Spawn<TapDebouncer>();
  int taps = 0;
  const auto tap = Closure([&] { ++taps; });
  debouncer->TryTap(tap);
  debouncer->TryTap(tap);
  EXPECT_EQ(taps, 2);
  RunFrames(1);
  debouncer->TryTap(tap);
  other->TryTap(tap);
  EXPECT_EQ(taps, 2);
  RunSeconds(0.35);
  debouncer->TryTap(tap);
  EXPECT_EQ(taps, 3);

  RunFrames(1);
  debouncer->SetEnabled(false);
  RunSeconds(0.5);
  debouncer->SetEnabled(true);
  debouncer->TryTap(tap);
  RunSeconds(0.2);
  debouncer->TryTap(tap);
  EXPECT_EQ(taps, 3);
  RunSeconds(0.15);
  debouncer->TryTap(tap);
  EXPECT_EQ(taps, 4);
}

// A second release during the pause starts it again, for the whole delay from then: the wait
// begun by the first one ends no bounce.
TEST_F(TouchTest, ATapDebouncerBouncesForTheDelayAfterTheLastRelease) {
  const auto debouncer = Spawn<TapDebouncer>();
  int taps = 0;
  const auto tap = Closure([&] { ++taps; });
  debouncer->TryTap(tap);
  RunSeconds(0.2);
  DebounceManager::Instance()->TouchUp();
  RunSeconds(0.15);
  debouncer->TryTap(tap);
  EXPECT_EQ(taps, 1);
  RunSeconds(0.2);
  debouncer->TryTap(tap);
  EXPECT_EQ(taps, 2);
}

// A press that is called off, by the touch or by its event system going, is no tap: it ends over
// nothing, wherever the finger was when it went.
TEST_F(TouchTest, APressCalledOffIsNoTap) {
  const auto ear = BoxAt<TappableObject>({0, 0, 0})->GetComponent<Ear>();
  EventSystem& events = *EventSystem::Current();
  const std::function<void()> callOffs[] = {
      [&] { Input::PostCancel(); },
      [&] { events.SetEnabled(false); },
  };
  for (const auto& callOff : callOffs) {
    player.PressAt(kMiddle);
    RunFrames(2);
    callOff();
    RunFrames(2);
    player.Release();
    events.SetEnabled(true);
    RunSeconds(0.4);
    EXPECT_EQ(ear->Take(), "d");
  }
}

// A press whose object is put away, or whose tappable part is switched off, before its release
// never hears that release; nor does it hold up every later press, as one still waiting for it did.
TEST_F(TouchTest, APressPutAwayBeforeItsReleaseHoldsUpNoLaterPress) {
  const auto tappable = BoxAt<TappableObject>({0, 0, 0});
  const auto ear = tappable->GetComponent<Ear>();
  const auto other = BoxAt<TappableObject>({3, 0, 0})->GetComponent<Ear>();
  const std::function<void(bool)> putAways[] = {
      [&](bool away) { tappable->Owner().SetActive(!away); },
      [&](bool away) { tappable->SetEnabled(!away); },
  };
  for (const auto& putAway : putAways) {
    player.PressAt(kMiddle);
    RunFrames(2);
    putAway(true);
    RunFrames(1);
    player.Release();
    RunSeconds(0.4);
    putAway(false);
    EXPECT_EQ(ear->Take(), "d");
    Gesture(kMiddle + Vector2(300, 0), 0.05);
    EXPECT_EQ(other->Take(), "dt");
  }

  // The same for a selectable object, whose coordinator is its own.
  const auto selectable = BoxAt<SelectableObject>({0, 2, 0});
  const auto next = BoxAt<SelectableObject>({3, 2, 0});
  player.PressAt(kMiddle + Vector2(0, 200));
  RunFrames(2);
  selectable->Owner().SetActive(false);
  RunFrames(1);
  player.Release();
  RunSeconds(0.4);
  Gesture(kMiddle + Vector2(300, 200), 0.05);
  EXPECT_TRUE(SelectionManager::Instance()->IsSelected(&next->Owner()));
}

TEST_F(TouchTest, ASecondFingerSpoilsTheTap) {
  const auto ear = BoxAt<TappableObject>({0, 0, 0})->GetComponent<Ear>();
  Input::PostPointerDown(kMiddle, 0);
  RunFrames(2);
  Input::PostPointerDown({50, 50}, 1);
  RunSeconds(0.3);
  Input::PostPointerUp(kMiddle, 0);
  RunFrames(3);
  EXPECT_EQ(ear->Take(), "d");
  EXPECT_TRUE(TouchInput::MultiTouchUntilLifted());
  Input::PostPointerUp({50, 50}, 1);
  RunFrames(3);
  EXPECT_FALSE(TouchInput::MultiTouchUntilLifted());
}

// Validated events are heard only for a touch that began where no active validator vetoes it;
// the end is heard either way, and every idle frame cancels. A held frame without movement is
// stationary with no delta, and one with movement moved.
TEST_F(TouchTest, AVetoedTouchIsHeardUnvalidatedUntilItEndsAndIdleFramesCancel) {
  std::string heard;
  Subscriptions subscriptions;
  const auto listen = [&](TouchInput::TouchEvent& event, char letter) {
    subscriptions += event.Subscribe(Closure([&heard, letter](const TouchEventData& touch) {
      heard += letter;
      if (letter != 'm') return;
      const bool still = touch.TouchDelta() == Vector2(0);
      const TouchPhase phase = TouchInput::Phase();
      if (still && phase == TouchPhase::Stationary)
        heard += '0';
      else if (!still && phase == TouchPhase::Moved)
        heard += '+';
      else
        heard += '!';
    }));
  };
  listen(TouchInput::TouchBegin(), 'B');
  listen(TouchInput::TouchMove(), 'M');
  listen(TouchInput::TouchEnd(), 'E');
  listen(TouchInput::UnvalidatedTouchBegin(), 'b');
  listen(TouchInput::UnvalidatedTouchMove(), 'm');
  listen(TouchInput::UnvalidatedTouchEnd(), 'e');
  listen(TouchInput::UnvalidatedTouchCancel(), 'c');

  RunFrames(1);
  EXPECT_EQ(std::exchange(heard, {}), "c");
  EXPECT_EQ(TouchInput::Phase(), TouchPhase::Canceled);

  const auto gesture = [&] {
    player.PressAt(kMiddle);
    RunFrames(3);
    player.MoveTo(kMiddle + Vector2(30, 0));
    RunFrames(3);
    player.Release();
    RunFrames(3);
    return std::exchange(heard, {});
  };
  const auto veto = Spawn<NullTouchValidator>();
  TouchInput::Instance()->touchValidators.push_back(veto);
  const std::string vetoed = gesture();
  EXPECT_EQ(vetoed.find_first_of("BM!"), std::string::npos) << vetoed;
  EXPECT_EQ(vetoed.front(), 'b') << vetoed;
  EXPECT_NE(vetoed.find("m0"), std::string::npos) << vetoed;
  EXPECT_NE(vetoed.find("m+"), std::string::npos) << vetoed;
  EXPECT_NE(vetoed.find("Eec"), std::string::npos) << vetoed;
  EXPECT_EQ(TouchInput::Phase(), TouchPhase::Canceled);

  // A switched-off validator vetoes nothing.
  veto->SetEnabled(false);
  const std::string allowed = gesture();
  EXPECT_EQ(allowed.substr(0, 2), "Bb") << allowed;
  EXPECT_NE(allowed.find("Mm+"), std::string::npos) << allowed;
  EXPECT_NE(allowed.find("Eec"), std::string::npos) << allowed;
}

// The one pointer event serves one event system: a scene that brings its own gets a fresh one,
// and the first one's again when it is back.
TEST_F(TouchTest, EachEventSystemHasAPointerEventOfItsOwn) {
  TouchEventData data;
  data.SetValues(Vector2(0), kMiddle, Vector2(0), true);
  const Ref<PointerEventData> first = data.GetPointerEventData();
  data.SetValues(Vector2(0), kMiddle, Vector2(0), true);
  EXPECT_EQ(data.GetPointerEventData(), first);

  const Ref<EventSystem> older = EventSystem::Current();
  older->SetEnabled(false);
  Spawn<EventSystem>();
  data.SetValues(Vector2(0), kMiddle, Vector2(0), true);
  EXPECT_NE(data.GetPointerEventData(), first);
  EXPECT_EQ(data.GetPointerEventData()->position, kMiddle);
}

// Two fingers tell how far they came together, where they were between, and how far the line
// through them turned, counter-clockwise positive; a turn too small for an arc-cosine to see still
// counts. With one finger there is no pinch and no centre.
TEST_F(TouchTest, TwoFingersTellTheirPinchTheirCentreAndTheirTurn) {
  const Vector2 centre{640, 360};
  const auto place = [&](float angle, float radius) {
    const Vector2 arm = radius * Vector2(std::cos(angle), std::sin(angle));
    Input::PostPointerMove(centre + arm, 1);
    Input::PostPointerMove(centre - arm, 2);
    RunFrames(1);
  };
  Input::PostPointerDown(centre + Vector2(40, 0), 1);
  RunFrames(2);
  EXPECT_EQ(TouchUtils::GetPinchDistanceChange(0, 1), 0);
  EXPECT_EQ(TouchUtils::GetPinchCenter(0, 1), Vector2(0));

  Input::PostPointerDown(centre - Vector2(40, 0), 2);
  RunFrames(2);
  place(0, 30);
  EXPECT_NEAR(TouchUtils::GetPinchDistanceChange(0, 1), 20, 1e-3);
  EXPECT_NEAR(TouchUtils::GetPinchCenter(0, 1).x, centre.x, 1e-3);
  EXPECT_NEAR(TouchUtils::GetPinchCenter(0, 1).y, centre.y, 1e-3);

  for (const float turn : {0.3f, -0.3f, 1e-4f}) {
    SCOPED_TRACE(Format("a turn of {0}", turn));
    place(0.5f, 30);
    place(0.5f + turn, 30);
    EXPECT_NEAR(TouchUtils::GetAngleChange(0, 1), turn, 2e-5);
    EXPECT_NEAR(TouchUtils::GetPinchDistanceChange(0, 1), 0, 1e-3);
  }
  Input::PostPointerUp(centre, 1);
  Input::PostPointerUp(centre, 2);
  RunFrames(2);
}

/// A run inside an editor, where the mouse is the one finger.
class EditorTouchTest : public EngineTest {
 protected:
  static EngineOptions InsideEditor() {
    EngineOptions options = TestEngineOptions();
    options.insideEditor = true;
    return options;
  }
  EditorTouchTest() : EngineTest(InsideEditor()) {
    Spawn<EventSystem>();
    TouchInput::Instance();
    RunFrames(2);
  }
};

// Inside an editor only the primary pointer is a touch, so other fingers never make two; on a
// device every finger counts.
TEST_F(EditorTouchTest, InsideAnEditorOnlyThePrimaryPointerCounts) {
  Input::PostPointerDown(kMiddle, 0);
  RunFrames(2);
  Input::PostPointerDown({50, 50}, 1);
  RunFrames(2);
  EXPECT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(TouchInput::TouchCount(), 1);
  EXPECT_TRUE(TouchInput::IsTouching());
  EXPECT_FALSE(TouchInput::MultiTouchUntilLifted());
  Input::PostPointerUp(kMiddle, 0);
  Input::PostPointerUp({50, 50}, 1);
  RunFrames(3);
  EXPECT_EQ(TouchInput::TouchCount(), 0);
  EXPECT_EQ(DeviceTouchHandler().TouchCount(), 0);
}

TEST_F(TouchTest, ASwipeEndsOnlyWhenFarEnoughAndNotVetoed) {
  const auto handler = Spawn<SwipeHandler>();
  Words ended;
  handler->SwipeEnded += Closure([&](const Ref<SwipeData>& swipe) {
    ended.push_back(std::string(swipe->IsLeft() ? "left" : "") + (swipe->IsDown() ? "down" : ""));
  });
  Gesture(kMiddle, 0.05, {-150, 40});
  Gesture(kMiddle, 0.05, {-100, 0});
  Gesture(kMiddle, 0.05, {-150, -150});
  TouchInput::Instance()->touchValidators.push_back(Spawn<NullTouchValidator>());
  Gesture(kMiddle, 0.05, {-150, 0});
  EXPECT_EQ(ended, (Words{"left", "leftdown"}));
}

// A swipe's trail whose template names no handler draws nothing, and its template's calls to it
// are no error.
TEST_F(TouchTest, ATrailWithoutAHandlerTakesItsTemplatesCallsQuietly) {
  SceneObject& object = Spawn<LineRenderer>()->Owner();
  const auto trail = object.AddComponent<SwipeHandlerDebug>();
  const auto swipe = New<SwipeData>();
  EXPECT_NO_THROW({
    trail->HandleSwipeUpdated(swipe);
    trail->HandleSwipeEnded(swipe);
    trail->HandleSwipeCancelled(swipe);
    trail->ClearPoints();
  });
  EXPECT_TRUE(object.GetComponent<LineRenderer>()->Points().empty());
}

// A handler put away in the middle of a swipe forgets it: brought back under a new finger, it
// measures the new finger from where that finger is, not from where the old swipe began.
TEST_F(TouchTest, AHandlerPutAwayMidSwipeStartsAfreshWhenBack) {
  const auto handler = Spawn<SwipeHandler>();
  Words ended;
  handler->SwipeEnded += Closure([&](const Ref<SwipeData>&) { ended.push_back("ended"); });
  player.PressAt(kMiddle);
  RunSeconds(0.05);
  player.MoveTo(kMiddle + Vector2(-150, 0), 0.1);
  EXPECT_EQ(handler->StartPosition(), kMiddle);
  handler->Owner().SetActive(false);
  player.Release();
  RunSeconds(0.1);
  player.PressAt(kMiddle + Vector2(300, 0));
  RunSeconds(0.05);
  handler->Owner().SetActive(true);
  player.MoveTo(kMiddle + Vector2(320, 0), 0.1);
  EXPECT_GE(handler->StartPosition().x, kMiddle.x + 300) << "measured from the old swipe's start";
  player.Release();
  RunSeconds(0.2);
  EXPECT_EQ(ended, Words{}) << "a 20-pixel slide is no swipe";
}

// Measured in the main camera's view; without one, a swipe moves nothing and says why.
TEST_F(TouchTest, ASwipeIsMeasuredInTheMainCamerasViewOrNotAtAll) {
  SwipeData swipe;
  swipe.EndPosition = {Screen::Size().x / 2, 0};
  EXPECT_EQ(swipe.SwipeVectorViewportSpace(), Vector3(0));
  EXPECT_EQ(CountLogged("no main camera"), 1);
  camera->Owner().SetTag("MainCamera");
  EXPECT_EQ(swipe.SwipeVectorViewportSpace(), Vector3(0.5f, 0, 0));
}

TEST_F(TouchTest, ASlideFiresTheButtonThatItEndsOnIfTheRuleAllows) {
  Words fired;
  BoxAt<PointerUpButton>({0, 0, 0})->AddListener(Closure([&] { fired.push_back("start"); }));
  BoxAt<PointerUpButton>({0, 2, 0})->AddListener(Closure([&] { fired.push_back("above"); }));
  BoxAt<PointerUpButton>({2, 0, 0})->AddListener(Closure([&] { fired.push_back("beside"); }));
  Gesture(kMiddle, 0.05, {0, 200});  // no rule yet

  *PointerUpButton::IsValidTouchCriteria = ICriterionExtensions::Or(
      New<IsHorizontalSwipeCriterion>(), ICriterionExtensions::Not(New<IsValidSwipeCriterion>()));
  Gesture(kMiddle, 0.05, {0, 200});
  Gesture(kMiddle, 0.05, {200, 0});
  Gesture(kMiddle, 0.05, {40, 0});
  EXPECT_EQ(fired, (Words{"above", "beside", "start"}));
}

// Two fingers lifted from one button in one frame, or one lifted on it as another slides onto it,
// fire it once; the next frame's lift fires it again.
TEST_F(TouchTest, TwoFingersLiftedFromAButtonInOneFrameFireItOnce) {
  int fired = 0;
  const auto button = BoxAt<PointerUpButton>({0, 0, 0});
  button->AddListener(Closure([&] { ++fired; }));
  SceneObject& other = Spawn<BoxCollider>()->Owner();
  const auto liftedOn = New<PointerEventData>();
  liftedOn->currentRaycast.object = &button->Owner();
  const auto slidOnto = New<PointerEventData>();
  slidOnto->pressed = &other;
  button->HandleSwipeUpdated(New<SwipeData>());  // no rule: every slide counts
  button->OnPointerUp(*liftedOn);
  button->OnPointerUp(*liftedOn);
  button->OnDrop(*slidOnto);
  EXPECT_EQ(fired, 1);
  RunFrames(1);
  button->OnDrop(*slidOnto);
  button->OnPointerUp(*liftedOn);
  EXPECT_EQ(fired, 2);
}

// So do two fingers that click a button in the world in one frame.
TEST_F(TouchTest, TwoFingersThatClickAColliderButtonInOneFrameClickItOnce) {
  int clicked = 0;
  const auto button = BoxAt<ColliderButton>({0, 0, 0});
  button->AddListener(Closure([&] { ++clicked; }));
  const auto click = New<PointerEventData>();
  button->OnPointerClick(*click);
  button->OnPointerClick(*click);
  EXPECT_EQ(clicked, 1);
  RunFrames(1);
  button->OnPointerClick(*click);
  EXPECT_EQ(clicked, 2);
}

TEST_F(TouchTest, LayerPrioritiesAndTheFilterDecideWhatIsHit) {
  const auto near = BoxAt<SelectableObject>({0, 0, 0});
  const auto far = BoxAt<SelectableObject>({0, 0, 3});
  const auto tapped = [&] {
    SelectionManager::Instance()->Deselect();
    Gesture(kMiddle, 0);
    return SelectionManager::Instance()->FirstSelectedObject().Get();
  };
  EXPECT_EQ(tapped(), &near->Owner());

  far->Owner().SetLayer(Layers::FromName("Prizes"));
  raycaster->SetLayerPriorities({"Prizes"});
  EXPECT_EQ(tapped(), &far->Owner());

  const auto filter = RaycastResultFilter::Instance();
  filter->filterMode = RaycastResultFilter::FilterMode::NONE_BUT_WHITE_LISTED;
  EXPECT_EQ(tapped(), nullptr);
  filter->AddToWhiteList(&near->Owner());
  EXPECT_EQ(tapped(), &near->Owner());
}

// The listed layers come first, in their order, however far away; the rest keep their order after
// them, and each hit's distance becomes its place. A layer listed twice ranks where it first comes.
TEST_F(TouchTest, ListedLayersComeFirstAndEachHitsDistanceIsItsPlace) {
  const auto nearest = BoxAt<SelectableObject>({0, 0, 0});
  const auto middle = BoxAt<SelectableObject>({0, 0, 2});
  const auto farthest = BoxAt<SelectableObject>({0, 0, 4});
  middle->Owner().SetLayer(Layers::FromName("Bonus"));
  farthest->Owner().SetLayer(Layers::FromName("Prizes"));
  const auto hits = [&] {
    std::vector<RaycastResult> results;
    raycaster->Raycast(PointerEventData(kMiddle), results);
    std::vector<std::pair<const SceneObject*, float>> seen;
    for (const RaycastResult& hit : results) seen.emplace_back(hit.object.Get(), hit.distance);
    return seen;
  };
  using Seen = std::vector<std::pair<const SceneObject*, float>>;

  raycaster->SetLayerPriorities({"Prizes", "Bonus", "Prizes"});
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(hits(),
              (Seen{{&farthest->Owner(), 0}, {&middle->Owner(), 1}, {&nearest->Owner(), 2}}));
  }
  raycaster->SetLayerPriorities({"Nothing", "Bonus"});
  EXPECT_EQ(hits(), (Seen{{&middle->Owner(), 0}, {&nearest->Owner(), 1}, {&farthest->Owner(), 2}}));
}

TEST_F(TouchTest, AnIdleFrameSeesWhatIsUnderThePointerInThatFrame) {
  const auto box = BoxAt<SelectableObject>({0, 0, 0});
  Gesture(kMiddle, 0);  // the pointer rests over the box
  std::vector<const SceneObject*> seen;
  Subscription listening =
      TouchInput::UnvalidatedTouchCancel().Subscribe(Closure([&](const TouchEventData& touch) {
        seen.clear();
        for (const RaycastResult& hit : touch.RaycastResultHits()) seen.push_back(hit.object.Get());
      }));
  RunFrames(1);
  EXPECT_EQ(seen, std::vector<const SceneObject*>{&box->Owner()});

  // Moved away while nobody looked, it is not seen where it was.
  listening.Reset();
  box->Owner().SetPosition({3, 0, 0});
  RunFrames(2);
  listening =
      TouchInput::UnvalidatedTouchCancel().Subscribe(Closure([&](const TouchEventData& touch) {
        seen.assign(touch.RaycastResultHits().size(), nullptr);
      }));
  RunFrames(1);
  EXPECT_TRUE(seen.empty());

  // And a release still sees what it ends on, at once.
  box->Owner().SetPosition({0, 0, 0});
  std::vector<const SceneObject*> ended;
  const Subscription ending =
      TouchInput::UnvalidatedTouchEnd().Subscribe(Closure([&](const TouchEventData& touch) {
        for (const RaycastResult& hit : touch.RaycastResultHits())
          ended.push_back(hit.object.Get());
      }));
  Gesture(kMiddle, 0);
  EXPECT_EQ(ended, std::vector<const SceneObject*>{&box->Owner()});
}

/// Writes down what it hears, under its name.
/// One that `fails` throws after each.
struct SelectionWitness final : Behaviour, ISelectionChangedSubscriber {
  void OnManagedSelection() override { Write(name + " selected"); }
  void OnManagedDeselection() override { Write(name + " deselected"); }
  bool IsActive() const override { return true; }
  void OnManagedSelectionWillChange(SceneObject& from, SceneObject& to) override {
    Write(Format("{0} hears {1} to {2}", name, from.Name(), to.Name()));
  }
  void Write(std::string line) {
    if (!log) return;
    log->push_back(std::move(line));
    if (fails) throw InvalidOperationError("the witness lost its view");
  }

  std::string name;
  Words* log = nullptr;
  bool fails = false;
};

TEST_F(TouchTest, ATapWarnsOfTheChangeThenDeselectsTheOldThenSelectsTheNew) {
  Words log;
  const auto manager = SelectionManager::Instance();
  const auto watch = [&](SceneObject& object, std::string name) {
    object.SetName(name);
    const auto witness = object.AddComponent<SelectionWitness>();
    witness->name = std::move(name);
    witness->log = &log;
  };
  const auto a = BoxAt<SelectableObject>({-2, 0, 0});
  const auto b = BoxAt<SelectableObject>({2, 0, 0});
  watch(a->Owner(), "A");
  watch(b->Owner(), "B");
  const auto everyone = Spawn<SelectionWitness>();
  everyone->name = "all";
  everyone->log = &log;
  manager->AddSubscriber(everyone);
  const Vector2 left = kMiddle - Vector2(200, 0);
  const Vector2 right = kMiddle + Vector2(200, 0);

  Gesture(left, 0);
  log.clear();
  Gesture(right, 0);
  EXPECT_EQ(log, (Words{"B hears A to B", "all hears A to B", "A deselected", "all deselected",
                        "B selected", "all selected"}));
  log.clear();
  Gesture(right, 0);
  EXPECT_EQ(log, Words{}) << "the selected object again";

  Gesture(left, 0.05, {0, 150});
  EXPECT_EQ(manager->FirstSelectedObject(), nullptr) << "a drag from elsewhere drops it";

  Gesture(left, 0);
  manager->deselectionEnabled = false;
  manager->SelectObject(&b->Owner());
  manager->Deselect();
  EXPECT_EQ(manager->FirstSelectedObject().Get(), &a->Owner());
  EXPECT_TRUE(manager->IsSelected(&b->Owner())) << "added after the first";
  manager->deselectionEnabled = true;
  manager->DeselectAllObjects();

  Gesture(left, 0);
  Destroy(a);
  RunFrames();
  EXPECT_EQ(manager->FirstSelectedObject(), nullptr);
}

// A subscriber that throws as it hears is logged, and the subscribers after it still hear: the
// tap still deselects the old one and selects the new, where the first throw left the old one
// selected and the new one not.
TEST_F(TouchTest, ASelectionSubscriberThatThrowsKeepsNeitherTheOthersNorTheChangeFromHappening) {
  Testing::ExpectLoggedError("the witness lost its view");
  Words log;
  const auto manager = SelectionManager::Instance();
  const auto a = BoxAt<SelectableObject>({-2, 0, 0});
  const auto b = BoxAt<SelectableObject>({2, 0, 0});
  a->Owner().SetName("A");
  b->Owner().SetName("B");
  std::vector<Ref<SelectionWitness>> witnesses;
  for (SceneObject* object : {&a->Owner(), &b->Owner()}) {
    const auto failing = witnesses.emplace_back(object->AddComponent<SelectionWitness>());
    failing->name = object->Name();
    failing->log = &log;
    failing->fails = true;
  }
  const auto everyone = witnesses.emplace_back(Spawn<SelectionWitness>());
  everyone->name = "all";
  everyone->log = &log;
  manager->AddSubscriber(everyone);

  Gesture(kMiddle - Vector2(200, 0), 0);
  EXPECT_EQ(log, (Words{"A selected", "all selected"}));
  log.clear();
  Gesture(kMiddle + Vector2(200, 0), 0);
  EXPECT_EQ(log, (Words{"B hears A to B", "all hears A to B", "A deselected", "all deselected",
                        "B selected", "all selected"}));
  EXPECT_EQ(manager->FirstSelectedObject().Get(), &b->Owner());
  EXPECT_FALSE(manager->IsSelected(&a->Owner()));
  for (const auto& witness : witnesses) witness->log = nullptr;
}

// An object that passes its selection on reaches each of its targets when one throws as it hears.
TEST_F(TouchTest, AForwardedSelectionReachesEveryTargetWhenOneThrows) {
  Testing::ExpectLoggedError("the witness lost its view");
  Words log;
  const auto box = BoxAt<SelectableObject>({0, 0, 0});
  const auto forwarder = box->Owner().AddComponent<SelectionForwardingObject>();
  std::vector<Ref<SelectionWitness>> targets;
  for (const char* name : {"failing", "hearing"}) {
    const auto target = targets.emplace_back(Spawn<SelectionWitness>());
    target->name = name;
    target->log = &log;
    target->fails = target->name == "failing";
    forwarder->AddForwardingTarget(target);
  }
  Gesture(kMiddle, 0);
  SelectionManager::Instance()->Deselect();
  EXPECT_EQ(log, (Words{"failing selected", "hearing selected", "failing deselected",
                        "hearing deselected"}));
  for (const auto& target : targets) target->log = nullptr;
}
TEST_F(TouchTest, ARotationEndsOnAQuarterTurnAndReportsOnce) {
  const auto rotatable = BoxAt<RotatableObject>({0, 0, 0});
  rotatable->Owner().SetEulerAngles({0, 100, 0});
  rotatable->RotateObject(90);
  rotatable->RotateObject(90);
  RunSeconds(0.5);
  EXPECT_NEAR(rotatable->Owner().EulerAngles().y, 180, 0.01);
  EXPECT_EQ(rotatable->GetComponent<Ear>()->Take(), "r");
}

// A turn lands on the nearest quarter, halves going to the even one; a snap ends a turn at once
// and tells of it, and says nothing without a turn. With a pivot, the pivot turns and then hands
// the turn to the object.
TEST_F(TouchTest, ATurnLandsOnAQuarterAndASnapEndsItAtOnce) {
  struct Case {
    float start, by, target;
  };
  for (const Case& each : {Case{270, 90, 0}, Case{0, -90, 270}, Case{135, 90, 180},
                           Case{45, 90, 180}, Case{100, -90, 0}}) {
    const auto rotatable = BoxAt<RotatableObject>({0, 0, 0});
    rotatable->Owner().SetEulerAngles({0, each.start, 0});
    rotatable->RotateObject(each.by);
    RunSeconds(0.5);
    EXPECT_NEAR(std::fmod(rotatable->Owner().EulerAngles().y + 360, 360), each.target, 0.01)
        << each.start << " by " << each.by;
    EXPECT_EQ(rotatable->GetComponent<Ear>()->Take(), "r");
  }

  const auto rotatable = BoxAt<RotatableObject>({0, 0, 0});
  const Ref<SceneObject> pivot = SceneObject::Create(RotatableObject::kPivotName);
  pivot->SetParent(&rotatable->Owner());
  RunFrames();
  rotatable->SnapToTarget();
  EXPECT_EQ(rotatable->GetComponent<Ear>()->Take(), "") << "no turn to end";
  rotatable->RotateObject(90);
  RunFrames(1);
  EXPECT_NEAR(rotatable->Owner().EulerAngles().y, 0, 0.01) << "the pivot turns, not the object";
  EXPECT_GT(pivot->EulerAngles().y, 0.01);
  RunSeconds(0.5);
  EXPECT_NEAR(rotatable->Owner().EulerAngles().y, 90, 0.01);
  EXPECT_NEAR(pivot->LocalEulerAngles().y, 0, 0.01);
  EXPECT_EQ(rotatable->GetComponent<Ear>()->Take(), "r");

  rotatable->RotateObject(90);
  RunFrames(1);
  rotatable->SnapToTarget();
  EXPECT_NEAR(rotatable->Owner().EulerAngles().y, 180, 0.01);
  EXPECT_NEAR(pivot->EulerAngles().y, 180, 0.01) << "what shows is left part-turned";
  EXPECT_EQ(rotatable->GetComponent<Ear>()->Take(), "r");
  RunSeconds(0.5);
  EXPECT_EQ(rotatable->GetComponent<Ear>()->Take(), "") << "told once";
}

// Every plane drag guards its object with the one validator on the touch input; the last one
// enabled is the guarded object, and switching another off leaves that guard in place.
TEST_F(TouchTest, PlaneDragsShareOneGuardAndStayPutOverNothing) {
  const auto first = BoxAt<DraggableObjectAlongPlane>({-2, 0, 0});
  const auto second = BoxAt<DraggableObjectAlongPlane>({2, 0, 0});
  const auto guards =
      TouchInput::Instance()->Owner().GetComponents<GameObjectSelectionTouchValidator>();
  ASSERT_EQ(guards.size(), 1u);
  const Ref<GameObjectSelectionTouchValidator> guard = guards.front();
  first->SetEnabled(false);
  EXPECT_EQ(guard->selectedGameObject, &second->Owner());
  EXPECT_EQ(std::ranges::count(TouchInput::Instance()->touchValidators, guard), 1);

  int begun = 0;
  const auto listening =
      TouchInput::TouchBegin().Subscribe(Closure([&](const TouchEventData&) { ++begun; }));
  const Vector2 onSecond = kMiddle + Vector2(200, 0);
  Gesture(onSecond, 0.05);
  EXPECT_EQ(begun, 0);
  Gesture(kMiddle, 0.05);
  EXPECT_EQ(begun, 1);

  // Nothing on the plane's layers lies under the finger: the object stays, and each step still
  // reports, once from the plane drag and once from the drag itself.
  const auto ear = second->GetComponent<Ear>();
  Gesture(onSecond, 0.05, {100, 0});
  EXPECT_NEAR(second->Owner().Position().x, 2, 1e-4);
  const std::string heard = ear->Take();
  EXPECT_FALSE(heard.empty());
  EXPECT_EQ(heard.size() % 2, 0u);
}

// A drag whose camera went while the finger was down has no depth to follow it at: the object
// stays where the last step left it, and each step is still reported.
TEST_F(TouchTest, ADragWhoseCameraWentLeavesItsObjectWhereItWas) {
  const auto draggable = BoxAt<DraggableObject>({0, 0, 0});
  const auto ear = draggable->GetComponent<Ear>();
  player.PressAt(kMiddle);
  player.MoveTo(kMiddle + Vector2(100, 0), 0.2);
  const float left = draggable->Owner().Position().x;
  EXPECT_GT(left, 0.1f);
  ear->Take();
  Destroy(*camera);
  RunFrames(1);
  player.MoveTo(kMiddle + Vector2(200, 0), 0.2);
  player.Release();
  RunSeconds(0.2);
  EXPECT_NEAR(draggable->Owner().Position().x, left, 1e-4);
  EXPECT_NE(ear->Take().find('u'), std::string::npos);
}

// Switching all input off for a while silences taps, and they come back on their own.
TEST_F(TouchTest, InputSwitchedOffForAWhileComesBack) {
  const auto ear = BoxAt<TappableObject>({0, 0, 0})->GetComponent<Ear>();
  const auto disabler = InputDisabler::Instance();
  SceneObject& touchInput = TouchInput::Instance()->Owner();
  SceneObject& eventSystem = EventSystem::Current()->Owner();
  const auto set = [&](const char* name, SceneObject& object) {
    const Field* field = disabler->Type().FindField(name);
    *static_cast<Ref<SceneObject>*>(field->Address(*disabler)) = &object;
  };
  set("touchInput", touchInput);
  set("eventSystem", eventSystem);

  disabler->DisableAllInputForDuration(1);
  EXPECT_FALSE(touchInput.IsActiveSelf());
  Gesture(kMiddle, 0.05);
  EXPECT_EQ(ear->Take(), "");
  RunSeconds(1);
  EXPECT_TRUE(eventSystem.IsActiveSelf());
  Gesture(kMiddle, 0.05);
  EXPECT_EQ(ear->Take(), "dt");
}

// The last call holds: a shorter wait begun before a longer one, or before input was switched off
// for good, does not bring input back when it ends.
TEST_F(TouchTest, InputSwitchedOffAgainStaysOffPastAnEarlierWait) {
  const auto disabler = InputDisabler::Instance();
  SceneObject& touchInput = TouchInput::Instance()->Owner();
  SceneObject& eventSystem = EventSystem::Current()->Owner();
  const auto set = [&](const char* name, SceneObject& object) {
    const Field* field = disabler->Type().FindField(name);
    *static_cast<Ref<SceneObject>*>(field->Address(*disabler)) = &object;
  };
  set("touchInput", touchInput);
  set("eventSystem", eventSystem);

  disabler->DisableAllInputForDuration(0.5);
  disabler->DisableAllInputForDuration(2);
  RunSeconds(1);
  EXPECT_FALSE(touchInput.IsActiveSelf());
  RunSeconds(1.2);
  EXPECT_TRUE(touchInput.IsActiveSelf());

  disabler->DisableAllInputForDuration(0.5);
  disabler->EnableAllInput();
  disabler->DisableAllInput();
  RunSeconds(1);
  EXPECT_FALSE(touchInput.IsActiveSelf());
  EXPECT_FALSE(eventSystem.IsActiveSelf());
  disabler->EnableAllInput();
}

struct PanState final : CameraStateBehaviour {
  CameraState GetStateID() const override { return CameraState::PlaneLocomotion; }
  void OnEnterState() override {}
  void OnExitState() override {}
  void OnFixedUpdateState() override {}
  void MoveCameraTarget(Vector3 delta) override { panned += delta; }

  Vector3 panned{0};
};

TEST_F(TouchTest, ADragOverTheGroundPansAgainstTheFinger) {
  const auto controller = camera->Owner().AddComponent<CameraController>();
  const auto state = camera->Owner().AddComponent<PanState>();
  controller->StartingState = state;
  const auto ground = BoxAt<CameraInputHandler>({0, 0, 0});
  ground->GetComponent<BoxCollider>()->SetSize({20, 20, 1});
  ground->SetCameraController(controller);
  Words events;
  CameraController::OnCameraMoveStarted() += Closure([&] { events.push_back("started"); });
  CameraController::OnCameraMoveEnded() += Closure([&] { events.push_back("ended"); });

  Gesture(kMiddle, 0.05, {200, 0});
  Gesture(kMiddle, 0.05);
  EXPECT_NEAR(state->panned.x, -2, 0.01);
  EXPECT_EQ(events, (Words{"started", "ended"}));

  ExpectLoggedError("Can't change camera state to [DragScroll].");
  EXPECT_EQ(controller->ChangeState(CameraController::CameraState::DragScroll), state);
}

// The ground is whatever collider its object carries, a round one as well as a box; without one
// there is no ground, and no pan.
TEST_F(TouchTest, ADragOverARoundGroundPansAndNoGroundPansNothing) {
  const auto controller = camera->Owner().AddComponent<CameraController>();
  const auto state = camera->Owner().AddComponent<PanState>();
  controller->StartingState = state;
  const auto round = Spawn<SphereCollider>();
  round->SetRadius(4);
  round->Owner().AddComponent<CameraInputHandler>()->SetCameraController(controller);
  Gesture(kMiddle, 0.05, {200, 0});
  EXPECT_LT(state->panned.x, -1);

  Destroy(round->Owner());
  state->panned = Vector3(0);
  SceneObject::Create("Bare")->AddComponent<CameraInputHandler>()->SetCameraController(controller);
  Gesture(kMiddle, 0.05, {200, 0});
  EXPECT_EQ(state->panned, Vector3(0));
}

// A camera without its starting state, or with two states of one kind, says so and then has no
// state: it changes to none and hands nothing on. What pointers hit is set through the controller
// that woke last, and without a live one nothing is set.
TEST_F(TouchTest, ACameraWithoutAStateIgnoresEveryCallAndTheLayersFollowTheLatestController) {
  EXPECT_EQ(CameraController::GetLayerMask(), LayerMask{});
  EXPECT_FALSE(CameraController::SetLayerMask(LayerMask::All()));

  ExpectLoggedError("CameraController: No starting state for camera");
  const auto bare = camera->Owner().AddComponent<CameraController>();
  const auto pan = camera->Owner().AddComponent<PanState>();
  SceneObject& twice = Spawn<PanState>()->Owner();
  twice.AddComponent<PanState>();
  ExpectLoggedError("already has an entry");
  twice.SetActive(false);
  const auto doubled = twice.AddComponent<CameraController>();
  doubled->StartingState = twice.GetComponent<PanState>();
  twice.SetActive(true);
  Words events;
  CameraController::OnCameraMoveStarted() += Closure([&] { events.push_back("started"); });
  RunFrames();
  for (const auto& controller : {bare, doubled}) {
    EXPECT_EQ(controller->ChangeState(CameraController::CameraState::PlaneLocomotion), nullptr);
    controller->MoveCameraTarget({1, 0, 0});
    controller->ZoomCameraTarget(1, kMiddle, {});
  }
  EXPECT_EQ(pan->panned, Vector3(0));
  EXPECT_EQ(twice.GetComponent<PanState>()->panned, Vector3(0));
  EXPECT_EQ(events, Words{});

  Destroy(doubled);
  RunFrames();
  EXPECT_FALSE(CameraController::SetLayerMask(LayerMask::All())) << "the latest one went";
  const auto latest = camera->Owner().AddComponent<CameraController>();
  latest->StartingState = pan;
  EXPECT_TRUE(CameraController::SetLayerMask(std::vector<std::string>{"UI"}));
  EXPECT_EQ(raycaster->EventMask(), LayerMask::Of({"UI"}));
  EXPECT_EQ(CameraController::GetLayerMask(), LayerMask::Of({"UI"}));

  // A camera that pointers don't pick through has no layers to give or take.
  Spawn<PanState>()->Owner().AddComponent<CameraController>();
  EXPECT_EQ(CameraController::GetLayerMask(), LayerMask{});
  EXPECT_FALSE(CameraController::SetLayerMask(LayerMask::All()));
  EXPECT_EQ(raycaster->EventMask(), LayerMask::Of({"UI"}));
}

/// Counts the selections of its object while its state lasts.
class AwaitSelection final : public SelectableObjectStateMachineBehaviour {
 public:
  void OnObjectSelected() override { ++selections; }

  int selections = 0;
};
REGISTER_TYPE(AwaitSelection);

// An animator whose object goes inactive and comes back enters its first state again without
// having left it. A state waiting for a selection that is entered so lets go of its last entry
// first: it was registered twice, one exit took one off, and it went on hearing the object's
// selections after it was left.
TEST_F(AnimationTest, AStateWaitingForASelectionEnteredAgainHearsNothingOnceLeft) {
  const auto animator = Instantiate(*Load("Animator: {graph: flow}", {{"test/flow.graph.yaml", R"(
triggers: [Go]
states:
  Waiting: {behaviours: AwaitSelection, to: {Done: Go}}
  Done: ~
)"}}))
                            ->GetComponent<Animator>();
  RunFrames();
  const auto state = animator->GetBehaviour<AwaitSelection>();
  const auto chosen = SceneObject::Create("Chosen")->AddComponent<SelectableObject>();
  state->SetSelectableObject(chosen);
  const auto manager = SelectionManager::Instance();
  manager->SelectObject(SceneObject::Create("Other"));
  manager->SelectObject(&chosen->Owner());
  EXPECT_EQ(state->selections, 1) << "its own object's selection only";
  manager->Deselect();

  animator->Owner().SetActive(false);
  RunFrames();
  animator->Owner().SetActive(true);
  RunFrames();
  manager->SelectObject(&chosen->Owner());
  EXPECT_EQ(state->selections, 2) << "heard once while entered again";
  manager->Deselect();

  animator->SetTrigger("Go");
  RunFrames();
  manager->SelectObject(&chosen->Owner());
  EXPECT_EQ(state->selections, 2) << "left, it hears nothing";
}

}  // namespace
}  // namespace Tarnix::Core
