#include <gtest/gtest.h>

#include <limits>
#include <set>

#include "assets/pools/object_pool.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/animation/clip_player.h"
#include "engine/authoring/type_info.h"
#include "engine/content/resources.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/line_renderer.h"
#include "engine/graphics/shader_globals.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture.h"
#include "engine/runtime/time.h"
#include "tests/engine/animation/animation_fixture.h"
#include "tests/support/engine/engine_test.h"
#include "ui/visuals/effects/one_shot_animations.h"
#include "ui/visuals/effects/parameter_behaviours.h"
#include "ui/visuals/objects/billboards.h"
#include "ui/visuals/objects/start_behaviours.h"
#include "ui/visuals/objects/transform_data.h"
#include "ui/visuals/objects/transform_keepers.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using ObjectHelpersTest = EngineTest;

/// Counts its turns.
class Turner final : public Behaviour, public IBillboard {
 public:
  void UpdateBillboard() override { ++turns; }
  int turns = 0;
};

// At 60 frames a second the whole set turns in every third frame, the first to end more than
// 45 ms after the last; a newcomer turns in the frame it comes, and once only if it comes twice.
TEST_F(ObjectHelpersTest, BillboardsTurnTogetherEveryFewFramesAndANewOneAtOnce) {
  const auto manager = BillboardManager::Instance();
  const auto first = Spawn<Turner>();
  manager->RegisterBillboard(first);
  RunFrames();
  EXPECT_EQ(first->turns, 1);
  RunFrames(6);
  EXPECT_EQ(first->turns, 3);

  const auto second = Spawn<Turner>();
  manager->RegisterBillboard(second);
  manager->RegisterBillboard(second);
  RunFrames();
  EXPECT_EQ(second->turns, 1);
  manager->UnregisterBillboard(first);
  RunFrames(3);
  EXPECT_EQ(first->turns, 3);
  EXPECT_EQ(second->turns, 2);
}

/// Counts its turns where the test can still read them once it has gone.
class PlainTurner final : public IBillboard {
 public:
  explicit PlainTurner(std::shared_ptr<int> turns) : _turns(std::move(turns)) {}
  void UpdateBillboard() override { ++*_turns; }

 private:
  std::shared_ptr<int> _turns;
};

// The manager holds what it turns without keeping it: a plain one whose last owner lets go without
// leaving is turned no more, and the next whole turn forgets it.
TEST_F(ObjectHelpersTest, ABillboardWhoseOwnerLetGoIsTurnedNoMore) {
  const auto manager = BillboardManager::Instance();
  const auto turns = std::make_shared<int>(0);
  auto plain = New<PlainTurner>(turns);
  manager->RegisterBillboard(plain);
  RunFrames();
  EXPECT_EQ(*turns, 1);
  plain = nullptr;
  RunFrames(6);
  EXPECT_EQ(*turns, 1);
  const auto kept = Spawn<Turner>();
  manager->RegisterBillboard(kept);
  RunFrames(4);
  EXPECT_EQ(kept->turns, 2) << "a newcomer after the forgotten one starts the clock again";
}

// A billboard turns its back on the camera's view and rolls with it, but not while that camera is
// off; one facing a direction holds it, and the manager stops turning either once it is disabled.
TEST_F(ObjectHelpersTest, BillboardsFaceTheirCameraOrTheirDirectionWhileTheyAreOn) {
  const auto near = [](Vector3 a, Vector3 b) { return glm::length(a - b) < 1e-4f; };
  const Ref<Camera> camera = Spawn<Camera>();
  camera->Owner().SetTag("MainCamera");
  camera->Owner().SetRotation(FromEuler({0, 90, 30}));
  const auto sign = Spawn<Billboard>();
  sign->autoInit = true;
  sign->Init();
  RunFrames();
  EXPECT_TRUE(near(sign->Owner().Forward(), -camera->Owner().Forward()));
  EXPECT_TRUE(near(sign->Owner().Up(), camera->Owner().Up()));

  const Quaternion kept = sign->Owner().Rotation();
  camera->SetEnabled(false);
  camera->Owner().SetRotation(FromEuler({0, -40, 0}));
  RunFrames(4);
  EXPECT_EQ(sign->Owner().Rotation(), kept);
  camera->SetEnabled(true);
  RunFrames(4);
  EXPECT_TRUE(near(sign->Owner().Forward(), -camera->Owner().Forward()));

  const auto vane = Spawn<FaceDirection>();
  vane->SetDirection({1, 0, 0});
  EXPECT_TRUE(near(vane->Owner().Forward(), {1, 0, 0}));
  vane->SetEnabled(false);
  sign->SetEnabled(false);
  EXPECT_FALSE(sign->isActive);
  vane->Owner().SetRotation(Quaternion(1, 0, 0, 0));
  camera->Owner().SetRotation(FromEuler({0, 10, 0}));
  RunFrames(4);
  EXPECT_TRUE(near(vane->Owner().Forward(), {0, 0, 1})) << "a disabled one is not turned";
  EXPECT_FALSE(near(sign->Owner().Forward(), -camera->Owner().Forward()));
}

TEST_F(ObjectHelpersTest, ALightArrowGivesShadersTheWayAgainstItsForwardAxisOnce) {
  const auto arrow = Spawn<rotationVectorGizmo>();
  arrow->Owner().SetRotation(FromEuler({0, 90, 0}));
  RunFrames();
  const Vector4 light = ShaderGlobals::GetVector(ShaderGlobals::kLightDirection).value();
  EXPECT_NEAR(light.x, -1, 1e-5);
  EXPECT_NEAR(light.z, 0, 1e-5);
  EXPECT_EQ(light.w, 0);
  arrow->Owner().SetRotation(FromEuler({0, 0, 0}));
  RunFrames();
  EXPECT_NEAR(ShaderGlobals::GetVector(ShaderGlobals::kLightDirection)->x, -1, 1e-5);
}

TEST_F(ObjectHelpersTest, PlacesAreEqualWithinAHundredthAndANullableOneNeedsAPartGiven) {
  const Quaternion turned = FromEuler({0, 30, 0});
  const TransformData place({1, 2, 3}, turned);
  EXPECT_TRUE(place.Equals(TransformData({1.005f, 2, 3}, FromEuler({0, 30.005f, 0}))));
  EXPECT_FALSE(place.Equals(TransformData({1.02f, 2, 3}, turned)));
  EXPECT_FALSE(place.Equals(TransformData({1, 2, 3}, FromEuler({0, 30.05f, 0}))));
  EXPECT_FALSE(place.Equals(TransformData({1, 2, 3}, turned, Vector3(2))));

  // A hash of the exact values: the same place hashes alike, a place equal to within a hundredth
  // need not.
  EXPECT_EQ(place.GetHashCode(), TransformData({1, 2, 3}, turned).GetHashCode());
  EXPECT_NE(place.GetHashCode(), TransformData({1, 2, 3}, turned, Vector3(2)).GetHashCode());

  EXPECT_FALSE(TransformData::MakeNullable(std::nullopt, std::nullopt));
  const auto turnOnly = TransformData::MakeNullable(std::nullopt, turned);
  ASSERT_TRUE(turnOnly);
  EXPECT_EQ(turnOnly->position, Vector3(0));
  EXPECT_EQ(turnOnly->scale, Vector3(1));
  const auto placeOnly = TransformData::MakeNullable(std::optional<Vector3>(Vector3(4, 5, 6)));
  ASSERT_TRUE(placeOnly);
  EXPECT_EQ(placeOnly->rotation, Quaternion(0, 0, 0, 0));
}

TEST_F(ObjectHelpersTest, AnObjectJoinsTheFirstTaggedParentThatExistsKeepingItsLocalPlace) {
  const Ref<SceneObject> fallback = SceneObject::Create("Fallback");
  fallback->SetTag("Second");
  fallback->SetPosition({10, 0, 0});
  const Ref<SceneObject> child = SceneObject::Create("Child");
  child->SetLocalPosition({1, 0, 0});
  child->SetActive(false);
  child->AddComponent<ParentObjectToTag>()->tags = {"First", "Second"};
  child->SetActive(true);
  RunFrames();
  EXPECT_EQ(child->Parent(), fallback);
  EXPECT_EQ(child->LocalPosition(), Vector3(1, 0, 0));
}

// A trail takes only the sorting it is given, and an object without a trail is left alone; a marker
// found by its holder is on the object or an active child; an object that ends itself is gone after
// its first frame.
TEST_F(ObjectHelpersTest, StartHelpersSortATrailFindAnActiveHolderAndEndTheirObject) {
  const Ref<SceneObject> trailed = SceneObject::Create("Trail");
  const auto trail = trailed->AddComponent<TrailRenderer>();
  trail->SetSortingOrder(4);
  trailed->AddComponent<TrailRendererSortingOrder>()->sortingLayerName = "Cards";
  const Ref<SceneObject> ordered = SceneObject::Create("Ordered");
  const auto orderedTrail = ordered->AddComponent<TrailRenderer>();
  ordered->AddComponent<TrailRendererSortingOrder>()->sortingOrderInLayer = 7;
  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  const auto unsorted = bare->AddComponent<TrailRendererSortingOrder>();
  unsorted->sortingLayerName = "Cards";
  unsorted->sortingOrderInLayer = 7;

  const Ref<SceneObject> root = SceneObject::Create("Root");
  const Ref<SceneObject> hidden = SceneObject::Create("Hidden");
  hidden->SetParent(root);
  hidden->SetActive(false);
  hidden->AddComponent<TransformHolder>()->transformRef = hidden;
  EXPECT_EQ(TransformHolder::GetTransformReference(*root), nullptr);
  const Ref<SceneObject> shown = SceneObject::Create("Shown");
  shown->SetParent(root);
  shown->AddComponent<TransformHolder>()->transformRef = root;
  EXPECT_EQ(TransformHolder::GetTransformReference(*root), root);

  const Ref<SceneObject> doomed = SceneObject::Create("Doomed");
  doomed->AddComponent<SuicideBehaviour>();
  RunFrames(2);
  EXPECT_EQ(trail->SortingLayerName(), "Cards");
  EXPECT_EQ(trail->SortingOrder(), 4);
  EXPECT_EQ(orderedTrail->SortingOrder(), 7);
  EXPECT_FALSE(doomed);
}

TEST_F(ObjectHelpersTest, KeepersUndoTheParentsTurnAndGrowWithTheCamerasDepth) {
  const Ref<Camera> camera = Spawn<Camera>();
  const Ref<SceneObject> parent = SceneObject::Create("Parent");
  parent->SetLocalEulerAngles({0, 90, 0});
  const auto counter = Spawn<CounterRotation>(parent.Get());
  const auto scaled = Spawn<ScaleRelativeToCamera>();
  scaled->cam = camera;
  scaled->Owner().SetPosition(camera->Owner().Position() + camera->Owner().Forward() * 10.0f);
  RunFrames();
  EXPECT_NEAR(std::fmod(counter->Owner().LocalEulerAngles().y + 360, 360.0f), 270, 1e-3);
  EXPECT_NEAR(scaled->Owner().LocalScale().x, 0.5f, 1e-5);
}

/// Sets a field of a state behaviour as a graph would.
template <class Behaviour, class Value>
void Author(Behaviour& behaviour, std::string_view field, Value value) {
  *static_cast<Value*>(TypeInfo::Find(typeid(Behaviour))->FindField(field)->Address(behaviour)) =
      std::move(value);
}

TEST_F(ObjectHelpersTest, StateHelpersActAtTheirMomentAndOneShotsWithoutTheirMarkerGoAtOnce) {
  const Ref<SceneObject> object = SceneObject::Create("Item");
  const auto animator = object->AddComponent<Animator>();
  animator->SetGraph(Resources::Load<AnimatorGraph>("view"));
  AnimatorStateInfo state;

  const auto set = New<SetParamaterStateMachineBehaviour>();
  Author(*set, "parameterName", std::string("ViewIsUnseen"));
  Author(*set, "timing", SetParameterTiming::OnStateExit);
  Author(*set, "parameterType", ParameterType::Bool);
  Author(*set, "boolValue", true);
  set->OnStateEnter(*animator, state, 0);
  EXPECT_FALSE(animator->GetBool("ViewIsUnseen"));
  set->OnStateExit(*animator, state, 0);
  EXPECT_TRUE(animator->GetBool("ViewIsUnseen"));

  const auto offset = New<OffsetStateMachineBehaviour>();
  Author(*offset, "offset", Vector3(0, 2, 0));
  object->SetPosition({1, 0, 0});
  offset->OnStateEnter(*animator, state, 0);
  EXPECT_EQ(object->Position(), Vector3(1, 2, 0));
  offset->OnStateExit(*animator, state, 0);
  EXPECT_EQ(object->Position(), Vector3(1, 0, 0));

  // The view graph carries no one-shot marker, so nothing could report the end.
  const auto oneShot = object->AddComponent<OneShotAnimatedObject>();
  oneShot->shouldPool = true;  // under no key: the pool refuses it
  oneShot->Play();
  RunFrames();
  EXPECT_FALSE(object);
}

TEST_F(ObjectHelpersTest, AStateThatEndsItsObjectWaitsForTheEndOfItsFirstRound) {
  const Ref<SceneObject> object = SceneObject::Create("Burst");
  const auto animator = object->AddComponent<Animator>();
  SelfDestructWhenAnimationDoneStateMachineBehaviour done;
  AnimatorStateInfo state{.loop = true};
  state.normalizedTime = 0.99f;
  done.OnStateUpdate(*animator, state, 0);
  RunFrames();
  EXPECT_TRUE(object);
  state.normalizedTime = 1;
  done.OnStateUpdate(*animator, state, 0);
  RunFrames();
  EXPECT_FALSE(object);
}

class RandomParameterTest : public AnimationTest {
 protected:
  Ref<Animator> StartGraph() {
    const auto subject = Load("Animator: {graph: flow}", {{"test/flow.graph.yaml", R"(
parameters: {Pick: int, Lucky: bool}
triggers: [Now]
states:
  Idle: {}
)"}});
    return Instantiate(*subject)->GetComponent<Animator>();
  }
  AnimatorStateInfo state;
};

TEST_F(RandomParameterTest, ARandomNumberCoversBothEndsAtItsOwnMoment) {
  const auto animator = StartGraph();
  struct Case {
    int min, max;
    RandomIntParameterStateMachineBehaviour::SetParameterTiming timing;
    std::set<int> seen;
  };
  using enum RandomIntParameterStateMachineBehaviour::SetParameterTiming;
  constexpr int kTop = std::numeric_limits<int>::max();
  for (Case c : {Case{2, 4, OnEnter, {2, 3, 4}}, Case{5, 5, OnEnter, {5}},
                 // The top of the range is drawn too, with no number above it to wrap to.
                 Case{kTop - 1, kTop, OnEnter, {kTop - 1, kTop}},
                 // Only on leaving: entering leaves the number as it was.
                 Case{2, 4, OnExit, {0}}}) {
    animator->SetInteger("Pick", 0);
    const auto pick = New<RandomIntParameterStateMachineBehaviour>();
    Author(*pick, "parameterName", std::string("Pick"));
    Author(*pick, "minValue", c.min);
    Author(*pick, "maxValue", c.max);
    Author(*pick, "setTiming", c.timing);
    std::set<int> seen;
    for (int i = 0; i < 300; ++i) {
      pick->OnStateEnter(*animator, state, 0);
      seen.insert(animator->GetInteger("Pick"));
    }
    EXPECT_EQ(seen, c.seen) << c.min << ".." << c.max;
  }
}

TEST_F(RandomParameterTest, AChanceIsDrawnOnlyOnceItsIntervalHasPassedAndEnteringClearsTheBool) {
  const auto animator = StartGraph();
  const auto sure = New<SetBoolRandomlyStateMachineBehaviour>();
  Author(*sure, "parameterName", std::string("Lucky"));
  Author(*sure, "boolChancePercent", 100);
  const auto never = New<SetTriggerRandomlyStateMachineBehaviour>();
  Author(*never, "parameterName", std::string("Now"));
  Author(*never, "triggerChancePercent", 0);
  Author(*never, "triggerChanceIntervalMs", int64_t{200});

  animator->SetBool("Lucky", true);
  sure->OnStateEnter(*animator, state, 0);
  never->OnStateEnter(*animator, state, 0);
  EXPECT_FALSE(animator->GetBool("Lucky")) << "a new visit starts without luck";
  Time::Skip(0.9);
  sure->OnStateUpdate(*animator, state, 0);
  EXPECT_FALSE(animator->GetBool("Lucky")) << "before the 1000 ms default";
  Time::Skip(0.2);
  sure->OnStateUpdate(*animator, state, 0);
  never->OnStateUpdate(*animator, state, 0);
  EXPECT_TRUE(animator->GetBool("Lucky"));
  EXPECT_FALSE(animator->GetBool("Now")) << "a chance of 0 never fires";

  const auto always = New<SetTriggerRandomlyStateMachineBehaviour>();
  Author(*always, "parameterName", std::string("Now"));
  Author(*always, "triggerChancePercent", 100);
  Author(*always, "triggerChanceIntervalMs", int64_t{200});
  always->OnStateEnter(*animator, state, 0);
  Time::Skip(0.2006);
  always->OnStateUpdate(*animator, state, 0);
  EXPECT_FALSE(animator->GetBool("Now")) << "200.6 ms are 200 whole ones, not more than 200";
  Time::Skip(0.05);
  always->OnStateUpdate(*animator, state, 0);
  EXPECT_TRUE(animator->GetBool("Now"));
}

// A one-shot that plays its graph to the marked state's end goes back to its pool, from which it
// can be taken again; one that borrows a built-in graph takes its animator with it as it goes and
// leaves its object.
TEST_F(RandomParameterTest, OneShotsEndWhenTheirMarkedStateIsLeft) {
  const std::map<std::string, std::string> graph{{"test/once.graph.yaml", R"(
states:
  Play: {clip: {length: 0.5}, then: Done, behaviours: OneShotAnimationStateMachineBehaviour}
  Done: {}
)"}};
  const auto template_ = Load(R"(
OneShotAnimatedObject: {prefabName: burst, poolLimit: 2, shouldPool: true}
Animator: {graph: once}
)",
                              graph);
  const Ref<SceneObject> burst = Instantiate(*template_);
  const auto oneShot = burst->GetComponent<OneShotAnimatedObject>();
  oneShot->Play();
  RunSeconds(0.2);
  EXPECT_TRUE(burst->IsActiveSelf()) << "still playing";
  RunSeconds(1);
  ASSERT_TRUE(burst) << "pooled, not destroyed";
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  EXPECT_EQ(pool->ObjectCount("burst"), 1);
  EXPECT_EQ(pool->InstantiateObject("burst"), burst) << "taken again";
  EXPECT_EQ(pool->ObjectCount("burst"), 0);
  oneShot->Play();
  RunSeconds(1.2);
  EXPECT_EQ(pool->ObjectCount("burst"), 1) << "its graph started again, and ended again";

  const Ref<SceneObject> holder = SceneObject::Create("Holder");
  const auto borrowed = holder->AddComponent<OneShotAnimation>();
  borrowed->animationControllerPath = "once";
  borrowed->Play();
  const Ref<Animator> animator = holder->GetComponent<Animator>();
  ASSERT_TRUE(animator);
  RunSeconds(1.5);
  EXPECT_FALSE(borrowed);
  EXPECT_FALSE(animator);
  EXPECT_TRUE(holder);
  Destroy(holder);
}

// An object put away in its shifted state gets no exit: when it is back and enters the state
// again, the shift is not added a second time, unless something has moved it meanwhile.
TEST_F(RandomParameterTest, AShiftPutAwayInItsStateIsNotShiftedTwiceWhenItIsBack) {
  const auto subject = Load("Animator: {graph: shift}", {{"test/shift.graph.yaml", R"(
states:
  Shifted: {behaviours: {OffsetStateMachineBehaviour: {offset: [0, 2, 0]}}}
)"}});
  const Ref<SceneObject> object = Instantiate(*subject);
  object->SetPosition({1, 0, 0});
  RunFrames(2);
  EXPECT_EQ(object->Position(), Vector3(1, 2, 0));
  object->SetActive(false);
  object->SetActive(true);
  RunFrames(2);
  EXPECT_EQ(object->Position(), Vector3(1, 2, 0));

  object->SetActive(false);
  object->SetPosition({5, 0, 0});
  object->SetActive(true);
  RunFrames(2);
  EXPECT_EQ(object->Position(), Vector3(5, 2, 0));
  const auto animator = object->GetComponent<Animator>();
  const auto shifts = animator->GetBehaviours<OffsetStateMachineBehaviour>();
  ASSERT_EQ(shifts.size(), 1u);
  shifts.front()->OnStateExit(*animator, state, 0);
  EXPECT_EQ(object->Position(), Vector3(5, 0, 0));
}

// A clip player started after a random delay: with none, it plays on the frame after the start,
// and with one of a second, only once the second has passed.
TEST_F(RandomParameterTest, ALegacyClipStartsAfterItsRandomDelay) {
  const auto template_ = Load(R"(
children:
  Now: {ClipPlayer: {playOnEnable: false, clip: {loop: true, scale: {0: 1, 1: 2}}}, LegacyAnimationStartRandom: {maxStartDelay: 0, animaton: .}}
  Later: {ClipPlayer: {playOnEnable: false, clip: {loop: true, scale: {0: 1, 1: 2}}}, LegacyAnimationStartRandom: {minStartDelay: 1, maxStartDelay: 1, animaton: .}}
)");
  const Ref<SceneObject> root = Instantiate(*template_);
  const auto now = root->FindChild("Now")->GetComponent<ClipPlayer>();
  const auto later = root->FindChild("Later")->GetComponent<ClipPlayer>();
  EXPECT_FALSE(now->IsPlaying());
  RunFrames(2);
  EXPECT_TRUE(now->IsPlaying());
  EXPECT_FALSE(later->IsPlaying());
  RunSeconds(1.1);
  EXPECT_TRUE(later->IsPlaying());
}

// One put away before its delay is over plays all the same once it is back, after a delay of its
// own, and only once: the wait it had ended with its object. One merely disabled keeps its wait.
TEST_F(RandomParameterTest, ALegacyClipPutAwayDuringItsDelayStartsWhenItIsBack) {
  const auto template_ = Load(R"(
children:
  PutAway: {ClipPlayer: {playOnEnable: false, clip: {scale: {0: 1, 1: 2}}}, LegacyAnimationStartRandom: {minStartDelay: 1, maxStartDelay: 1, animaton: .}}
  Disabled: {ClipPlayer: {playOnEnable: false, clip: {scale: {0: 1, 1: 2}}}, LegacyAnimationStartRandom: {minStartDelay: 1, maxStartDelay: 1, animaton: .}}
)");
  const Ref<SceneObject> root = Instantiate(*template_);
  const Ref<SceneObject> putAway = root->FindChild("PutAway");
  const auto clip = putAway->GetComponent<ClipPlayer>();
  const auto disabled = root->FindChild("Disabled")->GetComponent<LegacyAnimationStartRandom>();
  const auto disabledClip = disabled->GetComponent<ClipPlayer>();
  RunSeconds(0.5);
  putAway->SetActive(false);
  disabled->SetEnabled(false);
  disabled->SetEnabled(true);
  RunSeconds(0.6);
  EXPECT_TRUE(disabledClip->IsPlaying());
  RunSeconds(0.4);
  putAway->SetActive(true);
  RunSeconds(0.6);
  EXPECT_FALSE(clip->IsPlaying());
  EXPECT_FALSE(disabledClip->IsPlaying());  // its one round is over, and no second wait began
  RunSeconds(0.5);
  EXPECT_TRUE(clip->IsPlaying());
  RunSeconds(1.5);
  EXPECT_FALSE(clip->IsPlaying());
  putAway->SetActive(false);
  putAway->SetActive(true);
  RunSeconds(1.1);
  EXPECT_FALSE(clip->IsPlaying());  // it has had its start
}

// A sprite that keeps its size in its parent's space, whatever picture it is given: it is set
// again only when the picture changes, by the picture's shape or, keeping the aspect, by the
// smaller ratio.
TEST_F(ObjectHelpersTest, AScaledSpriteKeepsItsSizeInItsParentsSpaceAcrossPictures) {
  const auto picture = [](int width, int height) {
    return New<Sprite>(New<Texture>(Bitmap(width, height, Color32::From(kWhite))));
  };
  const Ref<Sprite> wide = picture(200, 100);
  const Ref<Sprite> square = picture(400, 400);
  struct Case {
    bool preserveAspect;
    Vector2 wide, square;
  };
  for (const Case& c :
       {Case{false, {0.5f, 1}, {0.25f, 0.25f}}, Case{true, {0.5f, 0.5f}, {0.25f, 0.25f}}}) {
    SCOPED_TRACE(c.preserveAspect);
    const Ref<SceneObject> parent = SceneObject::Create("Parent");
    parent->SetLocalScale(Vector3(2));
    const Ref<SceneObject> object = SceneObject::Create("Sprite", parent.Get());
    object->SetActive(false);
    const auto renderer = object->AddComponent<SpriteRenderer>();
    const auto scaled = object->AddComponent<ScaledSpriteRenderer>();
    FieldOf<bool>(*scaled, "preserveAspect") = c.preserveAspect;
    object->SetActive(true);
    renderer->SetSprite(wide);
    const float unit = renderer->Size().x / 2;  // the picture's size of 100 pixels
    ASSERT_GT(unit, 0);
    RunFrames();
    EXPECT_NEAR(object->LocalScale().x, c.wide.x / unit, 1e-5);
    EXPECT_NEAR(object->LocalScale().y, c.wide.y / unit, 1e-5);
    EXPECT_EQ(object->LocalScale().z, 1) << "the depth is left as it was";

    // Only a new picture sets it again.
    object->SetLocalScale(Vector3(3));
    RunFrames();
    EXPECT_EQ(object->LocalScale().x, 3);
    renderer->SetSprite(square);
    RunFrames();
    EXPECT_NEAR(object->LocalScale().x, c.square.x / unit, 1e-5);
    EXPECT_NEAR(object->LocalScale().y, c.square.y / unit, 1e-5);
    DestroyImmediate(*parent);
  }
}

// Taking the present size as the one to keep: the next picture is drawn as large as this one.
TEST_F(ObjectHelpersTest, AScaledSpriteCanKeepTheSizeItHasNow) {
  const Ref<SceneObject> object = SceneObject::Create("Sprite");
  const auto renderer = object->AddComponent<SpriteRenderer>();
  const auto scaled = object->AddComponent<ScaledSpriteRenderer>();
  renderer->SetSprite(New<Sprite>(New<Texture>(Bitmap(100, 100, Color32::From(kWhite)))));
  RunFrames();
  object->SetLocalScale({1.5f, 2, 1});
  const Vector2 shown = renderer->Size() * Vector2(object->LocalScale());
  scaled->SetScaleFromCurrentRenderer();
  renderer->SetSprite(New<Sprite>(New<Texture>(Bitmap(300, 50, Color32::From(kWhite)))));
  RunFrames();
  EXPECT_NEAR(renderer->Size().x * object->LocalScale().x, shown.x, 1e-4);
  EXPECT_NEAR(renderer->Size().y * object->LocalScale().y, shown.y, 1e-4);
}

// One on an object without a sprite renderer, as a template may leave it, has nothing to scale:
// it waits, rather than fail at every frame.
TEST_F(ObjectHelpersTest, AScaledSpriteWithoutARendererScalesNothing) {
  const Ref<SceneObject> object = SceneObject::Create("Sprite");
  const auto scaled = object->AddComponent<ScaledSpriteRenderer>();
  RunFrames();
  EXPECT_NO_THROW(scaled->SetScaleFromCurrentRenderer());
  EXPECT_EQ(object->LocalScale(), Vector3(1));
}

}  // namespace
}  // namespace Tarnix::UI
