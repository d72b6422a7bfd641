/*
 * Runs animators on small graphs written as YAML and checks which states they pass through and
 * which hooks they call. Probe behaviours placed in a graph append short marks to one shared list:
 * + and - for entering and leaving a state, [ and ] for a sub-machine, ~ for destruction.
 * TakeHeard returns the marks and empties the list, so each expectation covers what happened since
 * the last call. Update evaluates an animator at once with a chosen time step, while RunFrames
 * leaves that to the engine.
 */
#include "engine/animation/animator.h"

#include "base/static.h"
#include "base/strings.h"
#include "engine/animation/animator_graph.h"
#include "tests/engine/animation/animation_fixture.h"

namespace Tarnix {
namespace {

using namespace Testing;

// The engine creates the probes from the graph, so a test can't hand them a list of its own. They
// write to this one instead.
Static<std::vector<std::string>> heard;

// The exchange leaves an empty list behind, so no mark is returned twice.
std::string TakeHeard() {
  return Join(std::exchange(*heard, {}), " ");
}

/// Notes its hooks, and does what it was authored to.
class Probe final : public StateBehaviour {
 public:
  // These strings are the keys a graph uses under Probe. A probe without an id is a mistake, as
  // its marks couldn't be told apart.
  static void Describe(Fields<Probe>& fields) {
    fields.Required("id", &Probe::id);
    fields.Optional("fires", &Probe::_fires);
    fields.Optional("throws", &Probe::_throws);
    fields.Optional("deactivatesOnExit", &Probe::_deactivatesOnExit);
  }

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override {
    // The mark is made before the throw, so a probe that fails still shows that it was entered.
    heard->push_back("+" + id);
    if (_throws) throw Error("probe failed");
    if (_fires.empty()) return;
    animator.SetTrigger(_fires);
    // This update is called from within the animator's own evaluation, so the animator has to cope
    // with being re-entered from a hook.
    animator.Update(0);
  }
  void OnStateExit(Animator& animator, const AnimatorStateInfo&, int) override {
    heard->push_back("-" + id);
    // Switching the object off in the middle of a transition tests that the target state is then
    // not entered.
    if (_deactivatesOnExit) animator.Owner().SetActive(false);
  }
  void OnStateMachineEnter(Animator&, int) override { heard->push_back("[" + id); }
  void OnStateMachineExit(Animator&, int) override { heard->push_back("]" + id); }
  void OnDestroy() override { heard->push_back("~" + id); }

  std::string id;

 private:
  std::string _fires;
  bool _throws = false;
  bool _deactivatesOnExit = false;
};
REGISTER_TYPE(Probe);

class AnimatorTest : public AnimationTest {
 protected:
  // Returns the template, not a placed copy, so a test can instantiate it several times. The graph
  // is content of its own named "flow", which the template refers to by name.
  Ref<SceneObject> LoadGraph(const std::string& graph) {
    return Load("Animator: {graph: flow}", {{"test/flow.graph.yaml", graph}});
  }
  Ref<Animator> Start(const std::string& graph) {
    return Instantiate(*LoadGraph(graph))->GetComponent<Animator>();
  }
};

TEST_F(AnimatorTest, TriggersWaitUntilUsedAndOneEvaluationFollowsThemThrough) {
  const auto animator = Start(R"(
triggers: [Go, Next, Late]
states:
  A: {behaviours: {Probe: {id: a}}, to: {B: Go}}
  B: {behaviours: {Probe: {id: b, fires: Next}}, to: {C: Next}}
  C: {behaviours: {Probe: {id: c}}, tag: End, to: {A: Late}}
)");
  animator->SetTrigger("Go");
  animator->SetTrigger("Late");
  // Late would lead from C back to A. Taking it back before the update is what lets the chain end
  // in C.
  animator->ResetTrigger("Late");
  // One update without any time does it all: A is entered, Go leads to B, B's probe sets Next on
  // entry, and Next leads to C.
  animator->Update(0);

  EXPECT_EQ(TakeHeard(), "+a -a +b -b +c");
  EXPECT_FALSE(animator->GetBool("Go"));
  const AnimatorStateInfo state = animator->CurrentStateInfo();
  EXPECT_TRUE(state.IsName("C") && state.IsName("Base Layer.C") && state.IsTag("End"));

  // C has no transition that uses Go, so the trigger stays set over the frames instead of
  // expiring.
  animator->SetTrigger("Go");
  RunFrames(3);
  EXPECT_EQ(TakeHeard(), "");
  EXPECT_TRUE(animator->GetBool("Go"));
}

TEST_F(AnimatorTest, ConditionsChooseTheFirstTransitionThatHolds) {
  const auto original = LoadGraph(R"(
parameters: {Count: -1, Speed: 0.1, Lucky: false}
states:
  Start: {to: {Many: Count >= 3 and not Lucky, Odd: Count == 1 or Speed > 0.1, Rest: always}}
  Many:
  Odd:
  Rest:
)");
  // With a count of 3, being lucky rules out Many, and a speed of 0 rules out Odd, which leaves
  // Rest. The last case needs a comparison in float: 0.1f widened to double is slightly more than
  // 0.1 and would choose Odd.
  const struct {
    int count;
    float speed;
    bool lucky;
    const char* state;
  } kCases[] = {{3, 1, false, "Many"},
                {3, 0, true, "Rest"},
                {1, 0, false, "Odd"},
                {0, 0.2f, true, "Odd"},
                {2, 0.1f, false, "Rest"}};
  for (const auto& [count, speed, lucky, state] : kCases) {
    const auto animator = Instantiate(*original)->GetComponent<Animator>();
    // Each case places a fresh copy, which must start from the graph's -1 and not from the count
    // that the case before it set.
    EXPECT_EQ(animator->GetInteger("Count"), -1);
    animator->SetInteger("Count", count);
    animator->SetFloat("Speed", speed);
    animator->SetBool("Lucky", lucky);
    RunFrames();
    EXPECT_TRUE(animator->CurrentStateInfo().IsName(state)) << animator->CurrentStatePath();
  }
}

TEST_F(AnimatorTest, ExitTimesFollowTheClipAndTheClock) {
  const auto animator = Start(R"(
states:
  Show: {clip: {length: 0.5}, then: Idle}
  Idle: {blend: 0.2, to: {Gone: after 1}}
  Gone:
)");
  // The first update enters Show at time 0. A quarter of a second is then half of its 0.5 second
  // clip, and another quarter ends the clip and starts the blend into Idle.
  animator->Update(0);
  animator->Update(0.25f);
  EXPECT_FLOAT_EQ(animator->CurrentStateInfo().normalizedTime, 0.5f);
  animator->Update(0.25f);
  EXPECT_TRUE(animator->IsInTransition());
  // Idle's clock starts with the blend, not after it. At 0.9 the blend of 0.2 is over but "after
  // 1" isn't reached; 0.2 more makes 1.1. Counted from the end of the blend it would be 0.9, and
  // Gone would not come.
  animator->Update(0.9f);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Idle");
  EXPECT_FALSE(animator->IsInTransition());
  animator->Update(0.2f);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Gone");
}

TEST_F(AnimatorTest, SubMachinesAreEnteredAndLeftAroundTheirStates) {
  const auto animator = Start(R"(
triggers: [Go, Quit]
any: {Rest: Quit}
states:
  Rest: {to: {Round: Go}}
  Round:
    behaviours: {Probe: {id: m}}
    states:
      Deal: {behaviours: {Probe: {id: deal}}, to: {exit: Go}}
    then: Results
  Results: {to: {Round.Deal: Go}}
)");
  const auto fire = [&](const char* trigger) {
    animator->SetTrigger(trigger);
    animator->Update(0);
    return TakeHeard();
  };
  // The machine's probe hears two things: the machine being entered, before any state, and then
  // the entry of each state inside, after that state's own probe.
  EXPECT_EQ(fire("Go"), "[m +deal +m");
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Round.Deal");
  // Leaving by exit follows the machine's "then" in the same update. The one Go is used up by
  // that, or Results would send the animator straight back to Deal.
  EXPECT_EQ(fire("Go"), "-deal -m ]m");
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Results");
  EXPECT_EQ(fire("Go"), "[m +deal +m");
  // A transition from any state also closes the sub-machine it leaves, with the same marks as a
  // regular exit.
  EXPECT_EQ(fire("Quit"), "-deal -m ]m");
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Rest");
}

TEST_F(AnimatorTest, OneTriggerMovesEveryLayerAndStandingConditionsDoNotSpin) {
  const auto animator = Start(R"(
triggers: [Go]
parameters: {On: true}
layers:
  First: {any: {Lit: On or Go}, states: {Dark: ~, Lit: {behaviours: {Probe: {id: lit}}}}}
  Second: {states: {Wait: {to: {Ping: Go}}, Ping: {then: Pong}, Pong: {then: Ping}}}
)");
  RunFrames(3);
  // On holds in each frame, yet Lit is entered once: a standing condition doesn't lead from Lit
  // into itself again. A trigger does, which gives the "-lit +lit" below.
  EXPECT_EQ(TakeHeard(), "+lit");
  animator->SetTrigger("Go");
  RunFrames(3);
  EXPECT_EQ(TakeHeard(), "-lit +lit");
  // Ping and Pong lead to each other without taking time, so evaluation has to stop by itself.
  // Which of the two is current isn't pinned, just that Go also reached the second layer after the
  // first had used it.
  EXPECT_FALSE(animator->CurrentStateInfo(1).IsName("Wait"));
}

TEST_F(AnimatorTest, EveryPlacementIsItsOwnAndIsDestroyedEvenIfNeverEntered) {
  const auto original = LoadGraph(R"(
states:
  A: {behaviours: [{Probe: {id: a, throws: true}}, {Probe: {id: b}}]}
  Never: {behaviours: {Probe: {id: never}}}
)");
  const auto first = Instantiate(*original)->GetComponent<Animator>();
  const auto second = Instantiate(*original)->GetComponent<Animator>();
  // The second copy is there for the comparison of ids. Disabled, it adds no marks of its own.
  second->SetEnabled(false);
  ASSERT_EQ(first->GetBehaviours<Probe>().size(), 3u);
  first->GetBehaviour<Probe>()->id = "mine";
  EXPECT_EQ(second->GetBehaviour<Probe>()->id, "a");

  // The error must be expected before the frame that logs it. Probe b is still entered after a has
  // thrown.
  ExpectLoggedError("probe failed");
  RunFrames();
  Destroy(first->Owner());
  RunFrames();
  EXPECT_EQ(TakeHeard(), "+mine +b ~mine ~b ~never");
}

TEST_F(AnimatorTest, AnAnimatorAddedAtRunTimeRunsItsOwnCopyOfAGraphLoadedByName) {
  LoadGraph(R"(
parameters: {Ready: false}
states:
  Idle: {behaviours: {Probe: {id: idle}}, to: {Busy: Ready}}
  Busy: {behaviours: {Probe: {id: busy}}}
)");
  const Ref<SceneObject> character = SceneObject::Create("Character");
  const auto animator = character->AddComponent<Animator>();
  animator->SetGraph(Resources::Load<AnimatorGraph>("flow"));
  const auto other = SceneObject::Create("Other")->AddComponent<Animator>();
  other->SetGraph(Resources::Load<AnimatorGraph>("flow"));
  // Set before the first update, the parameter counts in the first evaluation.
  animator->SetBool("Ready", true);
  // The behaviours exist as soon as the graph is set, before any state has been entered.
  ASSERT_EQ(animator->GetBehaviours<StateBehaviour>().size(), 2u);
  EXPECT_NE(animator->GetBehaviour<Probe>(), other->GetBehaviour<Probe>());
  RunFrames();
  EXPECT_EQ(animator->CurrentStateInfo().fullPathHash, Animator::StringToHash("Base Layer.Busy"));
  EXPECT_EQ(other->CurrentStateInfo().fullPathHash, Animator::StringToHash("Base Layer.Idle"));
  // Ready doesn't skip Idle: the first evaluation enters it and moves on to Busy. The last "+idle"
  // comes from the other animator, whose own Ready is still false.
  EXPECT_EQ(TakeHeard(), "+idle -idle +busy +idle");
  Destroy(*character);
  RunFrames();
  EXPECT_EQ(TakeHeard(), "~idle ~busy");
}

TEST_F(AnimatorTest, DeactivatingFromAHookRewindsButDisablingOnlyPauses) {
  const auto animator = Start(R"(
triggers: [Go]
parameters: {Count: 7}
states:
  A: {behaviours: {Probe: {id: a}}, to: {B: Go}}
  B: {behaviours: {Probe: {id: b, deactivatesOnExit: true}}, to: {C: Go}}
  C: {behaviours: {Probe: {id: c}}}
)");
  animator->SetTrigger("Go");
  // The graph says 7, so a 1 here makes the later rewind visible.
  animator->SetInteger("Count", 1);
  RunFrames();
  animator->SetEnabled(false);
  // The trigger is set while the animator is disabled. It waits there and takes effect once the
  // animator is enabled again, from state B where it paused.
  animator->SetTrigger("Go");
  RunFrames();
  EXPECT_EQ(TakeHeard(), "+a -a +b");

  animator->SetEnabled(true);
  RunFrames();
  animator->Owner().SetActive(true);
  RunFrames();
  // No "+c" follows "-b", since the exit hook switched the object off. Activating it again starts
  // over in A with the authored parameters.
  EXPECT_EQ(TakeHeard(), "-b +a");
  EXPECT_EQ(animator->GetInteger("Count"), 7);
}

TEST_F(AnimatorTest, MistakesAreReportedWithTheirLines) {
  // The complaints are registered before the graph is loaded, because loading logs them. The
  // graph's text starts right after its opening parenthesis, so state A stands on its third line.
  for (const char* complaint :
       {"flow.graph.yaml:3: unknown state 'Nowhere'", "unknown animator parameter 'Typo'",
        "unknown state behaviour 'Missing'", "unknown key 'clips'", "'Go Go' is not a condition",
        "unknown easing 'wobble'", "has no 'Lost/scale' to animate", "a clip calls 'Nothing'",
        "'nan' is not a time", "expected a finite number, not 'inf'"}) {
    ExpectLoggedError(complaint);
  }
  // A time or value that is no finite float is a mistake too, not a key without end.
  LoadGraph(R"(triggers: [Go]
states:
  A: {then: Nowhere}
  B: {to: {A: Typo, B: Go Go}, behaviours: Missing, clips: x}
  C: {clip: {Lost/scale: {1 wobble: 2}, events: {0: Nothing}}}
  D: {clip: {scale: {nan: 1, 1: inf}}}
)");
}

}  // namespace
}  // namespace Tarnix
