#include <functional>
#include <vector>

#include "dormant/board/cta/cta_behaviour.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "input/touch/tappable_object.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::CellBoard {
namespace {

class CountingTap final : public ICTATap {
 public:
  void OnCTATap() override { ++taps; }
  int taps = 0;
};

/// Runs its work as its object goes, as an animator runs its graph's hooks.
class DestroyHook final : public Behaviour {
 public:
  void OnDestroy() override {
    if (onDestroy) onDestroy();
  }
  std::function<void()> onDestroy;
};

/// A state's behaviour that names no state: its class name does.
class FarmReadyStateMachineBehaviour final : public CTAStateMachineBehaviour {};

class CTATest : public Testing::ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    StartClient();
    auto map = New<CTAInfoMessage>();
    map->data["ready"] = "cta_bubble";
    map->data["hungry"] = "cta_bubble";
    map->data["FarmReadyStateMachineBehaviour"] = "cta_bubble";
    map->data["lost"] = "cta_bubble_nobody_made";
    CTAInfo::Instance()->SetData(map);
  }

  /// Lets a load that answers later arrive.
  static void Settle() { Testing::RunFrames(3); }
};

TEST_F(CTATest, AStateShowsItsBubbleOnceAndAnotherStateReplacesIt) {
  const auto cta = Testing::Spawn<CTABehaviour>();
  cta->ShowCTAForState("ready");
  Settle();
  const Ref<SceneObject> first = cta->CTAObject();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Parent(), &cta->Owner());
  cta->ShowCTAForState("ready");
  Settle();
  EXPECT_EQ(cta->CTAObject(), first);

  cta->ShowCTAForState("hungry");
  Settle();
  ASSERT_TRUE(cta->CTAObject());
  EXPECT_NE(cta->CTAObject(), first);
  EXPECT_EQ(cta->CurrentCTAState(), "hungry");

  // A state without a bubble, and an empty one, show nothing.
  cta->ShowCTAForState("asleep");
  Settle();
  EXPECT_FALSE(cta->CTAObject());
  cta->ShowCTAForState("ready");
  Settle();
  cta->HideCTA();
  EXPECT_FALSE(cta->CTAObject());
  EXPECT_EQ(cta->CurrentCTAState(), "");
}

TEST_F(CTATest, TheBubbleGoesInTheActiveContainer) {
  const auto cta = Testing::Spawn<CTABehaviour>();
  const Ref<SceneObject> holder = SceneObject::Create("Roof", &cta->Owner());
  const Ref<SceneObject> container = SceneObject::Create("ctacontainer", holder.Get());
  container->SetActive(false);
  cta->ShowCTAForState("ready");
  Settle();
  ASSERT_TRUE(cta->CTAObject());
  EXPECT_EQ(cta->CTAObject()->Parent(), &cta->Owner());
  container->SetActive(true);
  cta->RefreshContainer();
  EXPECT_EQ(cta->CTAObject()->Parent(), container.Get());

  // A container that the bubble itself carries is not one to put the bubble in.
  container->SetActive(false);
  cta->RefreshContainer();
  ASSERT_EQ(cta->CTAObject()->Parent(), &cta->Owner());
  SceneObject::Create("CTAContainer", cta->CTAObject().Get());
  EXPECT_NO_THROW(cta->RefreshContainer());
  EXPECT_EQ(cta->CTAObject()->Parent(), &cta->Owner());
}

TEST_F(CTATest, ATappableBubbleTellsItsDelegateOrItsListener) {
  const auto cta = Testing::Spawn<CTATappableBehaviour>();
  const Ref<SceneObject> listener = SceneObject::Create("Listener");
  cta->ShowTappableCTAForState("ready", listener);
  Settle();
  Ref<SceneObject> bubble = cta->CTAObject();
  ASSERT_TRUE(bubble);
  EXPECT_EQ(bubble->GetComponent<Core::TappableObject>()->listener, listener);
  EXPECT_FALSE(bubble->GetComponent<CTATapResponder>());
  const auto box = bubble->GetComponent<BoxCollider>();
  ASSERT_TRUE(box);
  EXPECT_EQ(box->Size(), Vector3(0.4f));
  EXPECT_EQ(box->Center(), Vector3(0, 0.4f, 0));

  const auto tap = New<CountingTap>();
  cta->ShowTappableCTAForState("hungry", Ref<ICTATap>(tap));
  Settle();
  bubble = cta->CTAObject();
  ASSERT_TRUE(bubble && bubble->GetComponent<CTATapResponder>());
  bubble->SendMessage("OnObjectTapEnded");
  EXPECT_EQ(tap->taps, 1);
}

// Asked again for the state that shows, the bubble stays, but its taps go to whoever asked last:
// they went to the first asker, and a listener that took over from a delegate heard none.
TEST_F(CTATest, AShownBubbleAskedForAgainTellsTheLastAsker) {
  const auto cta = Testing::Spawn<CTATappableBehaviour>();
  const auto first = New<CountingTap>();
  const auto second = New<CountingTap>();
  cta->ShowTappableCTAForState("ready", Ref<ICTATap>(first));
  Settle();
  const Ref<SceneObject> bubble = cta->CTAObject();
  ASSERT_TRUE(bubble);

  cta->ShowTappableCTAForState("ready", Ref<ICTATap>(second));
  Settle();
  ASSERT_EQ(cta->CTAObject(), bubble);
  bubble->SendMessage("OnObjectTapEnded");
  EXPECT_EQ(first->taps, 0);
  EXPECT_EQ(second->taps, 1);

  const Ref<SceneObject> listener = SceneObject::Create("Listener");
  cta->ShowTappableCTAForState("ready", listener);
  Settle();
  ASSERT_EQ(cta->CTAObject(), bubble);
  EXPECT_EQ(bubble->GetComponent<Core::TappableObject>()->listener, listener);
  EXPECT_FALSE(bubble->GetComponent<CTATapResponder>());
}

// A bubble whose template can't be loaded shows nothing: no empty stand-in that catches taps over
// the cell where the player sees no bubble.
TEST_F(CTATest, ABubbleThatCantLoadLeavesNothingToTap) {
  const auto cta = Testing::Spawn<CTATappableBehaviour>();
  const auto tap = New<CountingTap>();
  cta->ShowTappableCTAForState("lost", Ref<ICTATap>(tap));
  Settle();
  EXPECT_FALSE(cta->CTAObject());
  EXPECT_EQ(cta->CurrentCTAState(), "lost");
  EXPECT_TRUE(cta->Owner().Children().empty());
  EXPECT_TRUE(cta->Owner().GetComponentsInChildren<Core::TappableObject>().empty());

  // Another state's bubble still shows.
  cta->ShowTappableCTAForState("ready", Ref<ICTATap>(tap));
  Settle();
  ASSERT_TRUE(cta->CTAObject());
  EXPECT_EQ(cta->Owner().Children().size(), 1u);
}

TEST_F(CTATest, AnAnimatorStateShowsItsBubbleOnAChildOfItsOwn) {
  const Ref<SceneObject> house = SceneObject::Create("House");
  const auto animator = house->AddComponent<Animator>();
  FarmReadyStateMachineBehaviour state;
  state.ctaOffset = Vector3(0, 2, 0);
  state.OnStateEnter(*animator, {}, 0);
  Settle();
  EXPECT_EQ(state.ctaStateName, "FarmReadyStateMachineBehaviour");
  ASSERT_EQ(house->Children().size(), 1u);
  SceneObject* child = house->Children()[0];
  EXPECT_EQ(child->Name(), "CTA");
  EXPECT_EQ(child->LocalPosition(), Vector3(0, 2, 0));
  const auto cta = child->GetComponent<CTABehaviour>();
  ASSERT_TRUE(cta && cta->CTAObject());

  state.OnStateExit(*animator, {}, 0);
  EXPECT_FALSE(cta->CTAObject());
  state.OnStateEnter(*animator, {}, 0);
  EXPECT_EQ(house->Children().size(), 2u);

  // Entered again without having been left, as when the animator's object comes back, the state
  // shows one bubble: the last entry's goes, where it stayed up beside the new one for good.
  Settle();
  const auto second = house->Children()[1]->GetComponent<CTABehaviour>();
  ASSERT_TRUE(second->CTAObject());
  state.OnStateEnter(*animator, {}, 0);
  Settle();
  EXPECT_FALSE(second->CTAObject());
  ASSERT_EQ(house->Children().size(), 3u);
  EXPECT_TRUE(house->Children()[2]->GetComponent<CTABehaviour>()->CTAObject());
}

// A state whose animator gets another graph is never left: the behaviour that showed its bubble
// goes, and takes the bubble down with it, where the bubble stood over the cell for good.
TEST_F(CTATest, AStateWhoseGraphIsReplacedTakesItsBubbleDown) {
  const Ref<SceneObject> house = SceneObject::Create("House");
  const auto animator = house->AddComponent<Animator>();
  FarmReadyStateMachineBehaviour state;
  state.OnStateEnter(*animator, {}, 0);
  Settle();
  ASSERT_EQ(house->Children().size(), 1u);
  const auto cta = house->Children()[0]->GetComponent<CTABehaviour>();
  ASSERT_TRUE(cta && cta->CTAObject());
  state.OnDestroy();
  EXPECT_FALSE(cta->CTAObject());
  EXPECT_TRUE(cta->CurrentCTAState().empty());

  // The animator's object going runs its animator's hooks, and so this one, before its children
  // go: the bubble is taken down in the middle of its own object's destruction, and all goes.
  state.OnStateEnter(*animator, {}, 0);
  Settle();
  const Ref<SceneObject> bubble = house->Children()[1]->GetComponent<CTABehaviour>()->CTAObject();
  ASSERT_TRUE(bubble);
  house->AddComponent<DestroyHook>()->onDestroy = [&] { state.OnDestroy(); };
  DestroyImmediate(*house);
  EXPECT_FALSE(bubble);
}

TEST_F(CTATest, HidingAllBubblesNests) {
  CTABehaviour::DisableCTAs();
  CTABehaviour::DisableCTAs();
  CTABehaviour::EnableCTAs();
  EXPECT_TRUE(CTABehaviour::CTAsDisabled());
  CTABehaviour::EnableCTAs();
  EXPECT_FALSE(CTABehaviour::CTAsDisabled());
  CTABehaviour::EnableCTAs();
  EXPECT_FALSE(CTABehaviour::CTAsDisabled());
  CTABehaviour::DisableCTAs();
  EXPECT_TRUE(CTABehaviour::CTAsDisabled());
  CTABehaviour::EnableCTAs();
}

}  // namespace
}  // namespace Tarnix::CellBoard
