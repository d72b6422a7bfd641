/*
 * Drives a view's animator through its adapter and checks what comes back. Triggers go in by the
 * adapter, the graph moves on as frames are run, and the relays on its states bring entries and
 * exits back to the callbacks added for them. Those callbacks append letters to one shared string,
 * so a single comparison shows which ran, how often and in what order. Some tests skip the graph
 * and hand events or state times straight to the code under test. The last ones check helpers that
 * sit beside an animator: a staggered trigger, a group's fade and a clip's particle effects.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/authoring/type_info.h"
#include "engine/content/resources.h"
#include "engine/graphics/particle_system.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine/engine_test.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/animation/clip_helpers.h"
#include "ui/animation/event_relays.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using Event = AnimatorStateEventBitmask;

/// A view's fading graph, whose every state relays its entry and exit to the adapter.
class AnimatorAdapterTest : public EngineTest {
 protected:
  // The object is off while it is put together, so the animator already has its graph and the
  // adapter its animator when they first become active.
  AnimatorAdapterTest() {
    object = SceneObject::Create("View");
    object->SetActive(false);
    animator = object->AddComponent<Animator>();
    animator->SetGraph(Resources::Load<AnimatorGraph>("view"));
    adapter = object->AddComponent<AnimatorStateMachineAdapter>();
    object->SetActive(true);
  }

  // The delegate holds the fixture itself, so it must not run after the test has ended. A test
  // that means to remove a callback later keeps the delegate it added.
  Delegate<void()> Note(std::string text) {
    return Closure([this, text = std::move(text)] { heard += text; });
  }

  // One state can be matched by three hashes: State("Open", "Chest") answers to "Open", "Base
  // Layer.Open" and the tag "Chest". The remaining fields keep their defaults.
  static AnimatorStateInfo State(std::string_view name, std::string_view tag) {
    return {.shortNameHash = Animator::StringToHash(name),
            .fullPathHash = Animator::StringToHash("Base Layer." + std::string(name)),
            .tagHash = Animator::StringToHash(tag)};
  }

  Ref<SceneObject> object;
  Ref<Animator> animator;
  Ref<AnimatorStateMachineAdapter> adapter;
  // Nothing clears this during a test, so each later expectation repeats the letters heard before
  // it.
  std::string heard;
};

TEST_F(AnimatorAdapterTest, AnInactiveAdapterDropsValuesAndDeniesEveryState) {
  RunFrames();
  object->SetActive(false);
  adapter->SetTrigger("ViewShouldHide");
  EXPECT_FALSE(adapter->IsInState("Waiting"));
  object->SetActive(true);
  // Twice the time in which the same trigger reaches Hide below, so a trigger that had been kept
  // would have shown by now.
  RunSeconds(0.1);
  EXPECT_TRUE(adapter->IsInState("Waiting"));  // the hide never reached the graph
  EXPECT_TRUE(adapter->IsInState("Base Layer.Waiting", 0, HashType::FullPath));

  adapter->SetTrigger("ViewShouldHide");
  RunSeconds(0.05);
  EXPECT_TRUE(adapter->IsInState("Hide"));
}

TEST_F(AnimatorAdapterTest, TheGraphsRelaysRunTheCallbacksOfTheirStatesAsOftenAsAdded) {
  const Delegate<void()> shown = Note("s");
  adapter->AddAnimatorStateCallback("Show", Event::StateExit, shown);
  // Added twice on purpose: one exit must then run it twice.
  adapter->AddAnimatorStateCallback("Show", Event::StateExit, shown);
  adapter->AddAnimatorStateCallback("Base Layer.Idle", Event::StateEnter, Note("i"),
                                    HashType::FullPath);
  // A callback added under two bits at once answers neither event alone, so no "!" is ever heard.
  adapter->AddAnimatorStateCallback("Show", static_cast<Event>(3), Note("!"));  // enter and exit
  adapter->SetTrigger("ViewShouldShow");
  RunSeconds(0.3);
  EXPECT_EQ(heard, "ssi");

  // One removal takes away one of the two additions, so the next round adds "si" and not "ssi".
  adapter->RemoveAnimatorStateCallback("Show", Event::StateExit, shown);
  adapter->SetTrigger("ViewShouldShow");
  RunSeconds(0.3);
  EXPECT_EQ(heard, "ssisi");

  // Emptied, the key takes a new callback as if it were new.
  adapter->RemoveAnimatorStateCallback("Show", Event::StateExit, shown);
  EXPECT_FALSE(adapter->GetAnimatorStateCallback("Show", Event::StateExit));
  adapter->AddAnimatorStateCallback("Show", Event::StateExit, Note("n"));
  adapter->SetTrigger("ViewShouldShow");
  RunSeconds(0.3);
  EXPECT_EQ(heard, "ssisini");
}

/// Which of enter, exit, IK, move and update a relay says it passes on.
template <class Relay>
std::string RelayedBy() {
  const Ref<Relay> relay = New<Relay>();
  std::string relayed;
  // The letters are added in a fixed order, so the result can be compared as a whole whatever
  // order a relay lists its interfaces in.
  if (Is<IStateMachineEnterEventRelay>(relay.Get())) relayed += "e";
  if (Is<IStateMachineExitEventRelay>(relay.Get())) relayed += "x";
  if (Is<IStateMachineIKEventRelay>(relay.Get())) relayed += "k";
  if (Is<IStateMachineMoveEventRelay>(relay.Get())) relayed += "m";
  if (Is<IStateMachineUpdateEventRelay>(relay.Get())) relayed += "u";
  return Is<IStateMachineEventRelay>(relay.Get()) ? relayed : "not a relay";
}

TEST_F(AnimatorAdapterTest, EachRelaySaysWhichNotificationsItPassesOn) {
  EXPECT_EQ(RelayedBy<StateEnterEventRelayStateMachineBehaviour>(), "e");
  EXPECT_EQ(RelayedBy<StateExitEventRelayStateMachineBehaviour>(), "x");
  EXPECT_EQ(RelayedBy<StateEnterAndExitEventRelayStateMachineBehaviour>(), "ex");
  EXPECT_EQ(RelayedBy<StateIKEventRelayStateMachineBehaviour>(), "k");
  EXPECT_EQ(RelayedBy<StateMoveEventRelayStateMachineBehaviour>(), "m");
  EXPECT_EQ(RelayedBy<StateUpdateEventRelayStateMachineBehaviour>(), "u");
  EXPECT_EQ(RelayedBy<AnyEventRelayStateMachineBehaviour>(), "exkmu");

  // Through its interface, the exit relay passes its exit on to the adapter.
  const Ref<StateExitEventRelayStateMachineBehaviour> relay =
      New<StateExitEventRelayStateMachineBehaviour>();
  adapter->AddAnimatorStateCallback("Open", Event::StateExit, Note("x"));
  IStateMachineExitEventRelay& relayOfExits = *relay;
  // This relay belongs to no graph. The animator passed in leads it to the adapter, which sits on
  // the same object.
  relayOfExits.OnStateExit(*animator, State("Open", "Chest"), 0);
  EXPECT_EQ(heard, "x");
}

TEST_F(AnimatorAdapterTest, OneEventRunsTheNameThenThePathThenTheTag) {
  // The callbacks are added in the reverse of the order expected, so "npt" proves that the kind of
  // key decides the order and not the time of adding.
  adapter->AddAnimatorStateCallback("Chest", Event::StateEnter, Note("t"), HashType::Tag);
  adapter->AddAnimatorStateCallback("Base Layer.Open", Event::StateEnter, Note("p"),
                                    HashType::FullPath);
  adapter->AddAnimatorStateCallback("Open", Event::StateEnter, Note("n"));
  adapter->AddAnimatorStateCallback("Open", Event::StateMachineEnter, Note("!"));

  adapter->OnAnimatorStateEvent(State("Open", "Chest"), 0, Event::StateEnter);
  // Shut shares only the tag with Open, which gives the lone "t". The exit after it has no
  // callback and adds nothing.
  adapter->OnAnimatorStateEvent(State("Shut", "Chest"), 0, Event::StateEnter);
  adapter->OnAnimatorStateEvent(State("Open", "Chest"), 0, Event::StateExit);
  EXPECT_EQ(heard,
            "npt"
            "t");

  // A callback may take the later ones away before their turn.
  adapter->AddAnimatorStateCallback("Open", Event::StateEnter, Closure([this] {
                                      adapter->RemoveAllAnimatorStateEventCallbacks(
                                          "Chest", Event::StateEnter, HashType::Tag);
                                    }));
  // The name's key now holds the note and the remover. "n" is heard, the tag's callback is taken
  // away, and "p" still has its turn, so no third "t" follows.
  adapter->OnAnimatorStateEvent(State("Open", "Chest"), 0, Event::StateEnter);
  EXPECT_EQ(heard,
            "nptt"
            "np");

  adapter->RemoveAllAnimatorStateEventCallbacks();
  adapter->OnAnimatorStateEvent(State("Open", "Chest"), 0, Event::StateEnter);
  EXPECT_EQ(heard, "npttnp");
  // Zero passes, so the check really means at most one bit. 3 has two bits and fails.
  EXPECT_TRUE(AnimatorStateMachineAdapter::IsSingleBitSet(0));
  EXPECT_FALSE(AnimatorStateMachineAdapter::IsSingleBitSet(3));
  // The top bit is one bit too, and asking of it wraps no sum.
  EXPECT_TRUE(AnimatorStateMachineAdapter::IsSingleBitSet(INT_MIN));
  EXPECT_FALSE(AnimatorStateMachineAdapter::IsSingleBitSet(INT_MIN | 1));
}

TEST_F(AnimatorAdapterTest, ARowOfItemsFiresOneAfterAnotherAndKeepsFiring) {
  const Ref<SceneObject> row = SceneObject::Create("Row");
  std::vector<Ref<Animator>> items;
  for (int i = 0; i < 3; ++i) {
    const Ref<SceneObject> item = SceneObject::Create("Item", row.Get());
    items.push_back(item->AddComponent<Animator>());
    items.back()->SetGraph(Resources::Load<AnimatorGraph>("view"));
  }
  // With the defaults, the third of the row fires 0.1 + 2 x 0.1 s after entering.
  const auto delay = New<SequenceDelayStateMachineBehaviour>();
  *static_cast<std::string*>(TypeInfo::Find(typeid(SequenceDelayStateMachineBehaviour))
                                 ->FindField("activationTriggerName")
                                 ->Address(*delay)) = "ViewShouldHide";
  Animator& third = *items[2];
  AnimatorStateInfo state;
  delay->OnStateEnter(third, state, 0);
  // 0.29 and 0.31 lie on either side of the 0.3 at which the third item is due.
  state.normalizedTime = 0.29f;
  delay->OnStateUpdate(third, state, 0);
  EXPECT_FALSE(third.GetBool("ViewShouldHide"));
  state.normalizedTime = 0.31f;
  delay->OnStateUpdate(third, state, 0);
  EXPECT_TRUE(third.GetBool("ViewShouldHide"));
  // No frame runs here, so the graph can't use up the trigger. It is reset by hand so that the
  // next check sees a new firing, which shows that updates past the due time go on setting it.
  third.ResetTrigger("ViewShouldHide");
  state.normalizedTime = 2;
  delay->OnStateUpdate(third, state, 0);
  EXPECT_TRUE(third.GetBool("ViewShouldHide"));
}

TEST_F(AnimatorAdapterTest, APostProcessorShowsItsGroupOnlyAboveZeroAndHearsTheEditor) {
  const Ref<SceneObject> group = SceneObject::Create("Group", object.Get());
  const Ref<CanvasGroup> canvasGroup = group->AddComponent<CanvasGroup>();
  // Off again, so that the processor has its target before it first becomes active.
  object->SetActive(false);
  const Ref<AnimationPostProcessor> processor = object->AddComponent<AnimationPostProcessor>();
  // A reference into the processor, so the later assignment changes its field directly.
  auto& alpha = FieldOf<float>(*processor, "alpha");
  FieldOf<Ref<CanvasGroup>>(*processor, "target") = canvasGroup;
  object->SetActive(true);
  EXPECT_FALSE(group->IsActiveSelf());  // 0 hides it

  alpha = 0.25f;
  // No frame runs after the change, so the broadcast alone has to apply the new value.
  PrefabEditorEvents::BroadcastEvent(PrefabEditorEvents::animationModeChangeHandler, *object);
  EXPECT_TRUE(group->IsActiveSelf());
  EXPECT_FLOAT_EQ(canvasGroup->Alpha(), 0.25f);
}

// A clip's events start and stop the systems by their place in the list, children included; a
// place the list lacks is the clip's mistake and plays nothing.
TEST_F(AnimatorAdapterTest, AClipsEventsStartAndStopTheEffectsByTheirNumber) {
  const auto spark = SceneObject::Create("Spark", object.Get())->AddComponent<ParticleSystem>();
  const auto smoke = SceneObject::Create("Smoke", object.Get())->AddComponent<ParticleSystem>();
  // Puff lies under Smoke and is not in the list, so it can start and stop only along with its
  // parent.
  const auto puff = SceneObject::Create("Puff", &smoke->Owner())->AddComponent<ParticleSystem>();
  for (const auto& system : {spark, smoke, puff}) {
    // Looping keeps a started system from ending by itself before it is checked.
    system->SetLoops(true);
    system->Stop();  // none starts by itself here
    system->Clear();
  }
  const auto effects = object->AddComponent<SimpleAnimEventPS>();
  object->SendMessage("PlayEffect", 0);  // no list yet: nothing
  EXPECT_FALSE(spark->IsPlaying());

  FieldOf<std::vector<Ref<ParticleSystem>>>(*effects, "targetEffect") = {spark, smoke};
  object->SendMessage("PlayEffect", 1);
  EXPECT_FALSE(spark->IsPlaying());
  EXPECT_TRUE(smoke->IsPlaying());
  EXPECT_TRUE(puff->IsPlaying());
  // The list holds places 0 and 1, so 2 is an error, unlike the empty list above, which is passed
  // over quietly.
  EXPECT_THROW(effects->PlayEffect(2), Error);
  EXPECT_FALSE(spark->IsPlaying());

  object->SendMessage("StopEffect", 1);
  RunSeconds(10);  // what was thrown out lives its life
  EXPECT_FALSE(smoke->IsPlaying());
  EXPECT_FALSE(puff->IsPlaying());
}

}  // namespace
}  // namespace Tarnix::UI
