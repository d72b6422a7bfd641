#include <cmath>
#include <limits>

#include "assets/pools/object_pool.h"
#include "engine/runtime/random.h"
#include "engine/scene/rect_transform.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "ui/tweens/control_tweens.h"
#include "ui/tweens/shape_tweens.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/tweens/tween_reel_scroll.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class Probe final : public TweenBase {
 public:
  void UpdateTween(float clipTime) override { times.push_back(clipTime); }

  std::vector<float> times;
};

/// A tween whose property has gone from under it at the end of its clip.
class Broken final : public TweenBase {
 public:
  void UpdateTween(float clipTime) override {
    if (clipTime >= 1) throw std::runtime_error("the label has gone");
  }
};

class Reel final : public Behaviour, public IReelScrollView {
 public:
  float SpacingStep() const override { return 0.05f; }
  void UpdateElementPositions(float delta) override { position += delta; }

  float position = 0;
};

class TweenTest : public EngineTest {
 protected:
  Ref<Probe> probe = Spawn<Probe>();
  Ref<TweenControllerBase> controller = probe->ParentController();
  int calls = 0;
  Delegate<void()> countCall = Closure([calls = &calls] { ++*calls; });

  void TearDown() override {
    probe = nullptr;
    controller = nullptr;
    EngineTest::TearDown();
  }
};

TEST_F(TweenTest, OneShotEndsOnItsLastValueAndThenRests) {
  controller->PlayOneShot(countCall);
  RunSeconds(0.9);
  EXPECT_EQ(calls, 0);
  RunSeconds(0.2);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(probe->times.back(), 1);

  probe->times.clear();
  RunSeconds(1);
  EXPECT_TRUE(probe->times.empty());

  controller->PlayOneShotReverse(countCall);
  RunSeconds(1.1);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(probe->times.back(), 0);
}

// A flight in two legs plays its second from the first one's completion; the second leg's
// callbacks must survive the first's clean-up, or a screen waiting for the end waits for ever.
TEST_F(TweenTest, ACompletionThatPlaysAgainKeepsTheNewPlaysCallbacks) {
  std::string heard;
  const auto note = [&heard](char c) { return Closure([&heard, c] { heard += c; }); };
  controller->PlayOneShot(Closure([&] {
                            heard += '1';
                            controller->PlayOneShot(note('2'), note('r'));
                          }),
                          note('R'));
  RunSeconds(1.1);
  EXPECT_EQ(heard, "1R");  // the nested reset still tells the first play's reset callback
  RunSeconds(1.1);
  EXPECT_EQ(heard, "1R2");
  controller->ResetController();
  EXPECT_EQ(heard, "1R2");  // spent with the completion

  controller->PlayOneShot(Closure([&] { controller->SetOnCompleteCallback(note('3')); }));
  RunSeconds(1.1);
  EXPECT_EQ(heard, "1R2");
  controller->Play(TweenStyle::Once);  // from its end: it completes in the next frame
  RunSeconds(0.1);
  EXPECT_EQ(heard, "1R23");

  // A board that plays its next pattern as it hears the last one end: the new play has only
  // begun, and its callback waits for its own end.
  heard.clear();
  bool again = true;
  const Subscription next = controller->OnCompleteEvent.Subscribe(Closure([&] {
    if (std::exchange(again, false)) controller->PlayOneShot(note('5'));
  }));
  controller->PlayOneShot(note('4'));
  RunSeconds(1.1);
  EXPECT_EQ(heard, "") << "the restart spends the first play's callback, not the second's";
  RunSeconds(1.1);
  EXPECT_EQ(heard, "5");
}

// A panel that plays its way back in as it hears itself reset: the play that the reset's callback
// or a listener of its event begins runs to its end and calls back there, and the reset that
// began it neither wipes it nor calls the new play's reset callback.
TEST_F(TweenTest, APlayThatAResetBeginsRunsAndCompletes) {
  std::string heard;
  const auto note = [&heard](char c) { return Closure([&heard, c] { heard += c; }); };
  controller->PlayOneShot(note('1'), Closure([&] {
                            heard += 'R';
                            controller->PlayOneShot(note('2'), note('r'));
                          }));
  RunSeconds(0.5);
  controller->ResetController();
  EXPECT_EQ(heard, "R");
  EXPECT_TRUE(controller->IsPlaying());
  RunSeconds(1.1);
  EXPECT_EQ(heard, "R2");
  EXPECT_EQ(probe->times.back(), 1);

  heard.clear();
  controller->PlayOneShot(note('4'), note('S'));
  bool again = true;
  const Subscription back = controller->OnResetEvent.Subscribe(Closure([&] {
    if (std::exchange(again, false)) controller->PlayOneShot(note('3'), note('s'));
  }));
  RunSeconds(0.5);
  controller->ResetController();
  EXPECT_EQ(heard, "S") << "the play the listener began keeps its reset callback";
  EXPECT_TRUE(controller->IsPlaying());
  RunSeconds(1.1);
  EXPECT_EQ(heard, "S3");
}

// A play cut short as its object goes back to a pool was its user's: played on for the next user,
// it calls no one back, and holds nothing of the one before.
TEST_F(TweenTest, APoolForgetsTheCallbacksOfAPlayCutShort) {
  struct Owner : Object {};
  Ref<Object> owner = New<Owner>();
  const Weak<Object> ownerLeft(owner);
  controller->PlayOneShot(Bind(owner, [&] { ++calls; }), Bind(owner, [&] { ++calls; }));
  owner = nullptr;
  RunSeconds(0.5);
  Core::IObjectPoolExtensions::ForgetUser(controller->Owner());
  RunFrames();
  EXPECT_FALSE(ownerLeft.Lock());
  RunSeconds(1);
  controller->ResetController();
  EXPECT_EQ(calls, 0);
}

// A callback that throws still ends what it was called for: a completion leaves no reset callback
// of its play for a later reset, and a reset callback leaves the controller reset.
TEST_F(TweenTest, ACallbackThatThrowsStillEndsItsPlayOrItsReset) {
  ExpectLoggedError("the reward has gone");
  std::string heard;
  const auto note = [&heard](char c) { return Closure([&heard, c] { heard += c; }); };
  const auto fail = Closure([] { throw std::runtime_error("the reward has gone"); });
  controller->PlayOneShot(fail, note('R'));
  RunSeconds(1.1);
  EXPECT_FALSE(controller->IsPlaying());
  controller->ResetController();
  EXPECT_EQ(heard, "") << "the play was over";

  controller->PlayOneShot(note('1'), fail);
  RunSeconds(0.5);
  controller->ResetController();
  EXPECT_FALSE(controller->IsPlaying());
  EXPECT_EQ(controller->ClipTime(), 0);
  RunSeconds(1.1);
  EXPECT_EQ(heard, "") << "the reset play's completion was forgotten with it";

  controller->PlayOneShot(note('1'), fail);
  RunSeconds(0.5);
  controller->PlayOneShot(note('2'));
  RunSeconds(1.1);
  EXPECT_EQ(heard, "2") << "the play that the reset began";
}

// A loop's callback that throws is its own error: the loop still wraps and moves its tweens in
// that frame, rather than standing past its end, unseen by them, until the next.
TEST_F(TweenTest, ALoopsCallbackThatThrowsStillLetsTheLoopWrapAndMove) {
  ExpectLoggedError("the lap counter has gone");
  controller->SetClipTime(0.98f);
  controller->Play(TweenStyle::Loop);
  controller->SetOnCompleteCurrentLoopCallback(
      Closure([] { throw std::runtime_error("the lap counter has gone"); }));
  engine->RunFrame(0.05);
  EXPECT_NEAR(controller->ClipTime(), 0.03, 1e-4);
  EXPECT_NEAR(probe->times.back(), 0.03, 1e-4);
}

// A tween that throws is its own error: the tweens after it still move, and the play still
// completes, or a text would float for good and a flight never land.
TEST_F(TweenTest, ATweenThatThrowsLetsTheOthersMoveAndThePlayComplete) {
  ExpectLoggedError("the label has gone");
  const Ref<Broken> broken = probe->Owner().AddComponent<Broken>();
  controller->UnregisterChild(probe);
  controller->RegisterChild(probe);  // after the broken one
  controller->PlayOneShot(countCall);
  RunSeconds(1.1);
  EXPECT_EQ(probe->times.back(), 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, LoopCarriesItsOvershootAndPingPongDropsIt) {
  controller->SetClipTime(0.98f);
  controller->Play(TweenStyle::Loop);
  controller->SetOnCompleteCurrentLoopCallback(countCall);
  engine->RunFrame(0.05);
  EXPECT_NEAR(controller->ClipTime(), 0.03, 1e-4);
  EXPECT_EQ(calls, 1);

  controller->SetClipTime(0.98f);
  controller->Play(TweenStyle::PingPong);
  engine->RunFrame(0.05);
  EXPECT_EQ(controller->ClipTime(), 1);
  engine->RunFrame(0.05);
  EXPECT_NEAR(controller->ClipTime(), 0.95, 1e-4);
}

TEST_F(TweenTest, WindowLimitsUpdatesAndAnEmptyOneIsAStep) {
  probe->DelayAnim = 0.25f;
  probe->EndTime = 0.75f;
  for (const float time : {0.1f, 0.5f, 0.9f}) controller->SetClipTime(time);
  probe->EndTime = 0.25f;
  for (const float time : {0.1f, 0.25f, 0.9f}) controller->SetClipTime(time);
  EXPECT_EQ(probe->times, (std::vector<float>{0.5f, 0, 1, 1}));
}

TEST_F(TweenTest, NoDurationCompletesInOneFrame) {
  controller->SetDurationInSeconds(0);
  controller->PlayOneShot(countCall);
  RunFrames();
  EXPECT_EQ(calls, 1);
}

// What no clip can reach, no number or a step past a float's range, leaves a clip time between 0
// and 1: a loop that held no number would hand it to its tweens for good, and fire its events on
// every frame.
TEST_F(TweenTest, AClipTimeThatIsNoNumberIsTheStartAndALoopTooShortForAFrameStillLoops) {
  controller->SetClipTime(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(controller->ClipTime(), 0);
  ASSERT_FALSE(probe->times.empty());
  EXPECT_EQ(probe->times.back(), 0);

  controller->SetClipTime(0.5f);
  controller->SetDurationInSeconds(1e-44f);
  controller->Play(TweenStyle::Loop);
  controller->SetOnCompleteCurrentLoopCallback(countCall);
  RunFrames(3);
  EXPECT_GE(controller->ClipTime(), 0);
  EXPECT_LE(controller->ClipTime(), 1);
  EXPECT_FALSE(std::isnan(probe->times.back()));
  EXPECT_EQ(calls, 1) << "its loop completes, once for the callback";
}

TEST_F(TweenTest, SequenceSharesItsClipByDuration) {
  const Ref<TweenController> second = Spawn<TweenController>();
  second->SetDurationInSeconds(3);
  const Ref<TweenSequenceController> sequence = Spawn<TweenSequenceController>();
  sequence->RegisterChild(controller);
  sequence->RegisterChild(second);

  sequence->SetClipTime(0.5f);
  EXPECT_EQ(controller->ClipTime(), 1);
  EXPECT_NEAR(second->ClipTime(), 1.0 / 3, 1e-5);
  EXPECT_EQ(sequence->ActiveIndex(), 1);
}

TEST_F(TweenTest, EventIgnoresTheJumpOfAReset) {
  const Ref<TweenEvent> event = probe->Owner().AddComponent<TweenEvent>();
  event->TriggeredEvent() += countCall;
  controller->SetClipTime(0.5f);
  controller->ResetController();
  EXPECT_EQ(calls, 1);
}

// A tween handed to another controller, as a board hands its tiles' flashes to the pattern that
// plays, is played by that one alone, once a frame, and hears its resets and completions only.
TEST_F(TweenTest, ATweenHandedToAnotherControllerFollowsThatOneAlone) {
  const Ref<TweenController> other = Spawn<TweenController>();
  const Ref<TweenEvent> event = probe->Owner().AddComponent<TweenEvent>();
  event->TriggeredEvent() += countCall;
  const Ref<Reel> reel = probe->Owner().AddComponent<Reel>();
  const Ref<TweenReelScroll> scroll = probe->Owner().AddComponent<TweenReelScroll>();
  for (const Ref<TweenBase>& tween :
       {Ref<TweenBase>(probe), Ref<TweenBase>(event), Ref<TweenBase>(scroll)})
    tween->SetParentController(other);

  controller->PlayOneShot();
  RunSeconds(1.1);
  EXPECT_TRUE(probe->times.empty());
  EXPECT_EQ(reel->position, 0);

  other->PlayOneShot();
  probe->times.clear();
  RunFrames(1);
  EXPECT_EQ(probe->times.size(), 1);
  RunSeconds(1.1);
  EXPECT_EQ(probe->times.back(), 1);
  // The reel takes its last step from its controller's completion.
  EXPECT_NEAR(reel->position, -0.5f, 1e-4);

  calls = 0;
  other->ResetController();
  other->SetClipTime(0.5f);
  EXPECT_EQ(calls, 1) << "the reset's jump back is no crossing; the way on is";
  // A reset of the controller it left would have it take the next crossing for a reset's jump.
  controller->ResetController();
  other->SetClipTime(0);
  EXPECT_EQ(calls, 2);
}

TEST_F(TweenTest, MoveOvershootsAndItsObjectGoesAtTheEnd) {
  const Ref<SceneObject> object = &probe->Owner();
  const Ref<TweenTranslationPoints> move = object->AddComponent<TweenTranslationPoints>();
  move->TranslationCurve = AnimationCurve::Linear(0, 0, 1, 2.4f);
  move->SetTarget({10, 0, 0});
  controller->SetClipTime(0.5f);
  EXPECT_NEAR(object->LocalPosition().x, 12, 1e-4);

  object->AddComponent<TweenDestroy>();
  controller->PlayOneShot();
  RunSeconds(1.1);
  EXPECT_FALSE(object);
}

TEST_F(TweenTest, ReelSpinsOnFromWhereItStopped) {
  const Ref<Reel> reel = probe->Owner().AddComponent<Reel>();
  probe->Owner().AddComponent<TweenReelScroll>();
  for (const float expected : {-0.5f, -1.0f}) {
    controller->PlayOneShot();
    EXPECT_NEAR(reel->position, expected + 0.5f, 1e-4);
    RunSeconds(1.1);
    EXPECT_NEAR(reel->position, expected, 1e-4);
  }
}

// A reel whose object has no scroll view fails to wake, and its controller's plays and completions
// pass it by.
TEST_F(TweenTest, AReelWithoutAScrollViewTakesNoPartInItsControllersPlays) {
  Testing::ExpectLoggedError("Trying to get missing component of type Tarnix.UI.IReelScrollView");
  probe->Owner().AddComponent<TweenReelScroll>();
  controller->PlayOneShot();
  RunSeconds(1.1);
  EXPECT_EQ(probe->times.back(), 1);
}

// Each tween writes its one property from its curve: the rotation's and the rectangle's stop at
// their ends however far the curve overshoots, the moves go on past them.
TEST_F(TweenTest, MotionTweensWriteWhatTheirCurvesSay) {
  SceneObject& object = probe->Owner();
  const AnimationCurve overshoot = AnimationCurve::Linear(0, 0, 1, 1.2f);

  const auto turn = object.AddComponent<TweenRotation>();
  turn->RotationCurve = overshoot;
  turn->TargetRotation = {0, 0, 90};
  controller->SetClipTime(1);
  EXPECT_NEAR(object.LocalEulerAngles().z, 90, 1e-3);
  turn->IsDisabled = true;
  controller->SetClipTime(0.5f);
  EXPECT_NEAR(object.LocalEulerAngles().z, 90, 1e-3) << "a disabled turn writes nothing";
  Destroy(*turn);

  const auto grow = object.AddComponent<TweenScale>();
  Author(*grow, "tweenXYZ", false);
  Author(*grow, "magnitude", 3.0f);
  grow->NotifyFieldsChanged();
  controller->SetClipTime(1);
  EXPECT_EQ(object.LocalScale(), Vector3(3));
  Author(*grow, "tweenXYZ", true);
  Author(*grow, "curveY", AnimationCurve::Constant(0.5f));
  grow->NotifyFieldsChanged();
  controller->SetClipTime(1);
  EXPECT_EQ(object.LocalScale(), Vector3(3, 1.5f, 3));
  Destroy(*grow);

  object.AddComponent<RectTransform>();
  const auto size = object.AddComponent<TweenRectSize>();
  size->WidthCurve = overshoot;
  size->StartingWidthHeight = {100, 50};
  size->TargetWidthHeight = {200, 150};
  controller->SetClipTime(1);
  EXPECT_EQ(object.GetRectTransform()->SizeDelta(), Vector2(200, 150));
  controller->SetClipTime(0.5f);
  EXPECT_NEAR(object.GetRectTransform()->SizeDelta().x, 160, 1e-3);
  Destroy(*size);

  const auto rise = object.AddComponent<TweenTranslation>();
  object.SetLocalPosition({1, 2, 3});
  RunFrames();  // its start keeps where it rests
  rise->CurveY = AnimationCurve::Linear(0, 0, 1, 4);
  rise->ScaleCurve = 2;
  controller->SetClipTime(0.5f);
  EXPECT_EQ(object.LocalPosition(), Vector3(1 + 2 * 0.5f, 2 + 2 * 2, 3 + 2 * 0.5f));
  Destroy(*rise);
  RunFrames();

  object.SetLocalPosition(Vector3(0));
  const auto points = object.AddComponent<TweenTranslationPoints>();
  points->SetTarget({10, 0, 0});
  controller->SetClipTime(0);
  EXPECT_NEAR(object.LocalPosition().x, 1, 1e-4) << "the default curve starts a tenth of the way";
  Destroy(*points);
  RunFrames();
}

// Without a start it closes in from where it stands, by the curve's share of what is left, and
// ends on the target; without a target it makes for the origin.
TEST_F(TweenTest, AMoveToAnObjectEndsOnIt) {
  SceneObject& object = probe->Owner();
  const Ref<SceneObject> target = SceneObject::Create("Target");
  target->SetLocalPosition({8, -4, 2});
  const auto move = object.AddComponent<TweenToTransform>();
  move->TargetTransform = target;
  controller->SetClipTime(0.5f);
  EXPECT_EQ(object.LocalPosition(), Vector3(4, -2, 1));
  controller->SetClipTime(1);
  EXPECT_EQ(object.LocalPosition(), target->LocalPosition());

  move->TargetTransform = nullptr;
  move->TweenXYZ = true;
  move->MoveCurveY = AnimationCurve::Constant(0);
  controller->SetClipTime(0.5f);
  EXPECT_EQ(object.LocalPosition(), Vector3(4, -4, 1));
}

// Drawn once from its boxes as it wakes, a relative target keeps its offset as the source moves.
TEST_F(TweenTest, ARandomMoveDrawsItsEndsAndARelativeTargetFollowsItsSource) {
  Random::Seed(7);
  const Ref<SceneObject> object = SceneObject::Create("Mover");
  object->SetActive(false);
  const auto move = object->AddComponent<TweenTranslationRandomPoints>();
  Author(*move, "randomSource", true);
  Author(*move, "fromMin", Vector3(-1, -1, 0));
  Author(*move, "fromMax", Vector3(1, 1, 0));
  Author(*move, "randomTarget", true);
  Author(*move, "randomTargetRelative", true);
  Author(*move, "toMin", Vector3(10, 0, 0));
  Author(*move, "toMax", Vector3(10, 5, 0));
  std::vector<Vector3> told;
  move->OnTargetChanged += Closure([&](Vector3 target) { told.push_back(target); });
  const auto x = object->AddComponent<TweenTranslationRandomPointX>();
  Author(*x, "toMin", 3.0f);
  Author(*x, "toMax", 4.0f);
  object->SetActive(true);

  const Vector3 source = move->Source();
  EXPECT_LE(std::abs(source.x), 1);
  EXPECT_LE(std::abs(source.y), 1);
  const Vector3 offset = move->Target() - source;
  EXPECT_NEAR(offset.x, 10, 1e-4);
  EXPECT_GE(offset.y, 0);
  EXPECT_LE(offset.y, 5);
  EXPECT_GE(x->TargetLocalPositionRandom, 3);
  EXPECT_LE(x->TargetLocalPositionRandom, 4);

  told.clear();
  move->SetSource(source + Vector3(5, 0, 0));
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NEAR(glm::distance(told[0], source + offset + Vector3(5, 0, 0)), 0, 1e-4);
  move->SetSource(move->Source());
  EXPECT_EQ(told.size(), 1u) << "the same source again moves nothing";
  move->SetTarget(move->Target());
  EXPECT_EQ(told.size(), 2u) << "a target set is told, even one unchanged";
}

// The vertical one draws its two ends anew whenever it is enabled, and neither of its moves
// overshoots.
TEST_F(TweenTest, ARandomRiseDrawsAnewAtEachEnablingAndStopsAtItsEnds) {
  const Ref<SceneObject> object = SceneObject::Create("Riser");
  object->SetActive(false);
  const auto rise = object->AddComponent<TweenTranslationRandomPointY>();
  Author(*rise, "toMin", 0.0f);
  Author(*rise, "toMax", 1000.0f);
  Author(*rise, "secondaryToMin", 2.0f);
  Author(*rise, "secondaryToMax", 2.0f);
  rise->TranslationCurve = AnimationCurve::Linear(0, 0, 1, 1.5f);
  object->SetActive(true);
  const float first = rise->TargetLocalPositionRandom;
  EXPECT_GE(first, 0);
  EXPECT_LE(first, 1000);
  rise->ParentController()->SetClipTime(1);
  EXPECT_NEAR(object->LocalPosition().y, first + 2, 1e-3);

  bool drewAnew = false;
  for (int i = 0; i < 5 && !drewAnew; ++i) {
    rise->SetEnabled(false);
    rise->SetEnabled(true);
    drewAnew = rise->TargetLocalPositionRandom != first;
  }
  EXPECT_TRUE(drewAnew);
}

}  // namespace
}  // namespace Tarnix::UI
