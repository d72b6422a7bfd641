/*
 * Plays clips through an Animator or a ClipPlayer and checks the values they leave on transforms
 * and fields, the events they call, and the curves and easings beneath them. Dial is the component
 * being animated: it counts its change notifications and sums what events pass to it. Most tests
 * load a template, place it, step the time by hand or by frames, and then read the target.
 */
#include "engine/animation/animation_curve.h"
#include "engine/animation/animator.h"
#include "engine/animation/clip_player.h"
#include "engine/scene/rect_transform.h"
#include "tests/engine/animation/animation_fixture.h"

namespace Tarnix {
namespace {

using namespace Testing;

class Dial final : public Behaviour {
 public:
  static void Describe(Fields<Dial>& fields) {
    fields.Optional("level", &Dial::level);
    fields.Optional("tint", &Dial::tint);
    fields.Optional("caption", &Dial::caption);
    fields.Optional("curves", &Dial::curves);
    // Makes Add callable by name from a clip's events.
    fields.Method("Add", &Dial::Add);
  }

  // The events pass 1, 10 and 1000, so the sum tells how often each was called: 23 is two tens and
  // three ones.
  void Add(int amount) { total += amount; }
  void OnFieldsChanged() override { ++changes; }

  float level = 0;
  Color tint = kWhite;
  std::string caption;
  std::vector<AnimationCurve> curves;
  int total = 0;
  int changes = 0;
};
REGISTER_TYPE(Dial);

using ClipTest = AnimationTest;

TEST_F(ClipTest, TracksDriveTransformsRectanglesAndFields) {
  const auto root = Instantiate(*Load(R"(
size: 100
Dial: {level: 10}
children:
  Panel: {position: [5, 7], size: 20}
  Glow: {active: false, position: [1, 2]}
Animator:
  graph:
    states:
      Play:
        clip:
          level: {1: 20}
          tint.a: {0: 0, 1 inQuad: 1}
          Dial.caption: {0: first, 0.75: second}
          Dial.enabled: {0: true, 1: false}
          Panel/offset: {0: [100, 0], 1: 0}
          Panel/size.x: {0: 0, 1: 40}
          Panel/rotation: {0: 0, 1: 90}
          Glow/position.y: 9
          Glow/active: {0.5: true}
)"));
  const auto animator = root->GetComponent<Animator>();
  const auto dial = root->GetComponent<Dial>();
  const RectTransform& panel = *root->FindChild("Panel")->GetRectTransform();
  const auto glow = root->FindChild("Glow");

  // The first update enters the state and applies the clip at time 0. Glow's single key lies at
  // 0.5, so it keeps its authored inactive state until then.
  animator->Update(0);
  EXPECT_FALSE(glow->IsActiveSelf());
  animator->Update(0.5f);
  // Level has one key, 20 at 1 second, so it starts from the authored 10 and is at 15 halfway. The
  // alpha eases with inQuad, 0.5 squared, and the caption holds its first text until 0.75.
  EXPECT_EQ(dial->level, 15);
  EXPECT_EQ(dial->tint, kWhite.WithAlpha(0.25f));
  EXPECT_EQ(dial->caption, "first");
  EXPECT_TRUE(dial->IsEnabled());
  // An offset is added to the authored position: half of 100 on top of 5 gives 55. Animating one
  // component, as with size.x or position.y, leaves the other as it was.
  EXPECT_EQ(panel.AnchoredPosition(), Vector2(55, 7));
  EXPECT_EQ(panel.Size(), Vector2(20, 20));
  EXPECT_NEAR(panel.Owner().LocalEulerAngles().z, 45, 0.01);
  EXPECT_EQ(glow->GetRectTransform()->AnchoredPosition(), Vector2(1, 9));
  EXPECT_TRUE(glow->IsActiveSelf());

  // Far past the one second length, the last keys hold and the offset has returned to 0.
  animator->Update(5);
  EXPECT_EQ(dial->caption, "second");
  EXPECT_FALSE(dial->IsEnabled());
  EXPECT_EQ(panel.AnchoredPosition(), Vector2(5, 7));

  const int changes = dial->changes;
  RunFrames(3);
  EXPECT_EQ(dial->changes, changes) << "a finished clip must leave its fields alone";
}

TEST_F(ClipTest, ALongFrameMissesNoEventAndLeavingRestores) {
  const auto root = Instantiate(*Load(R"(
Dial: {level: 3}
Animator:
  graph:
    triggers: Go
    states:
      Tick: {clip: tick, to: {Last: Go}}
      Last: {clip: {events: {0.2: {call: Add, with: 1000}}}, then: Over}
      Over:
)",
                                      {{"test/tick.clip.yaml", R"(
loop: true
restore: true
level: {0: 100, 1: 200}
events: {0: {call: Add, with: 1}, 0.5: {call: Add, with: 10}}
)"}}));
  const auto animator = root->GetComponent<Animator>();
  const auto dial = root->GetComponent<Dial>();
  animator->Update(0);
  EXPECT_EQ(dial->total, 1);
  // From 0 to 2.25 the loop of one second passes 0.5, 1, 1.5 and 2, adding 10, 1, 10 and 1 to the
  // first 1. It stands at 0.25 of the third round, which puts level at 125.
  animator->Update(2.25f);
  EXPECT_EQ(dial->total, 23);
  EXPECT_EQ(dial->level, 125);

  animator->SetTrigger("Go");
  // Leaving Tick puts back the level from before the clip, because the clip asks for restore.
  animator->Update(0);
  EXPECT_EQ(dial->level, 3);
  RunSeconds(1);
  EXPECT_EQ(dial->total, 1023);
}

TEST_F(ClipTest, APlayerStartsWhenEnabledAndSurvivesItsTarget) {
  const auto root = Instantiate(*Load(R"(
children: {Star: {position: [0, 0]}}
ClipPlayer: {clip: {Star/scale: {0: 0, 0.5: 1}}}
)"));
  // The first key is applied on placement, before any frame, so the star doesn't flash up at full
  // size.
  EXPECT_EQ(root->FindChild("Star")->LocalScale(), Vector3(0));
  RunSeconds(0.25);
  EXPECT_NEAR(root->FindChild("Star")->LocalScale().x, 0.5, 0.05);
  // The clip still has about half its time to go. The player must run on without its target and
  // finish.
  Destroy(root->FindChild("Star"));
  RunSeconds(0.5);
  EXPECT_FALSE(root->GetComponent<ClipPlayer>()->IsPlaying());
}

TEST_F(ClipTest, ASnappedDriftChangesItsValueOnlyInWholeSteps) {
  const auto root = Instantiate(*Load(R"(
Dial: {level: 0}
ClipPlayer: {clip: {loop: true, snap: 1, ease: inOutSine, level: {0: 0, 1.3: 5, 2.6: 0}}}
)"));
  const auto dial = root->GetComponent<Dial>();
  // Placing the object may already have reported changes, so the count is taken relative to this
  // point.
  const int before = dial->changes;
  float highest = 0;
  for (int frame = 0; frame < 156; ++frame) {
    RunFrames();
    ASSERT_EQ(dial->level, std::round(dial->level)) << "frame " << frame;
    highest = std::max(highest, dial->level);
  }
  EXPECT_EQ(highest, 5) << "the drift keeps its height";
  // Five steps up and five down in a loop of 156 frames, where unsnapped it changes every frame.
  EXPECT_LE(dial->changes - before, 12);
}

TEST_F(ClipTest, CurvesAreReadInEveryForm) {
  // The values are read off the loaded template, as nothing here needs a placed copy.
  const auto dial = Load(R"(
Dial:
  curves: [outQuad, 4, {0: 0, 1: 2, 2 step: 5}, [[0, 0, 0, -0.5], [2, 1, -0.5, 0]]]
)")
                        ->GetComponent<Dial>();
  const std::vector<AnimationCurve>& curves = dial->curves;
  EXPECT_EQ(curves.at(0).Evaluate(0.5f), 0.75f);
  EXPECT_EQ(curves.at(1).Evaluate(0.3f), 4);
  EXPECT_EQ(curves.at(2).Evaluate(-1), 0);
  EXPECT_EQ(curves.at(2).Evaluate(0.25f), 0.5f);
  // A step key holds the value before it until its own time, so 1.9 still gives 2. Outside the
  // keys the nearest end's value holds.
  EXPECT_EQ(curves.at(2).Evaluate(1.9f), 2);
  EXPECT_EQ(curves.at(2).Evaluate(9), 5);
  // These keys are time, value, incoming and outgoing slope. A quarter of the way along, the curve
  // gives 0.15625 from the values and -0.09375 from the two slopes of -0.5 over 2 seconds,
  // together 0.0625.
  EXPECT_FLOAT_EQ(curves.at(3).Evaluate(0.5f), 0.0625f);
  EXPECT_FLOAT_EQ(AnimationCurve::Linear().Evaluate(0.25f), 0.25f);
  EXPECT_FLOAT_EQ(AnimationCurve::EaseInOut().Evaluate(0.25f), 0.15625f);
}

TEST(EasingTest, EveryEasingRunsFromZeroToOneWithoutAJump) {
  for (const std::string form : {"in", "out", "inOut"}) {
    for (const char* family : {"Sine", "Quad", "Cubic", "Quint", "Back", "Elastic", "Bounce"}) {
      const Easing easing = FindEasing(form + family);
      ASSERT_TRUE(easing);
      EXPECT_NEAR(easing(0), 0, 1e-5) << form << family;
      EXPECT_NEAR(easing(1), 1, 1e-5) << form << family;
      for (int step = 0; step < 500; ++step) {
        // A change of 0.04 in a five-hundredth allows a slope of 20, room for the steep elastic
        // and bounce forms, while a real jump would fail.
        ASSERT_NEAR(easing(step / 500.0f), easing((step + 1) / 500.0f), 0.04) << form << family;
      }
    }
  }
}

}  // namespace
}  // namespace Tarnix
