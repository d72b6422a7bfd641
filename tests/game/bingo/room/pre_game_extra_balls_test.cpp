#include "core/lifecycle/application_lifecycle_utils.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/content/resources.h"
#include "engine/scene/scene_object.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/options/pre_game_option_states.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/behaviours/timed_hiding.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;

/// The room's state that adds the bought balls, on a room of its own whose graph rests, entered
/// and left by hand, with the real message over it.
class PreGameExtraBallsTest : public ViewTest {
 protected:
  PreGameExtraBallsTest() : ViewTest(JourneyEngineOptions()) {}

  void SetUp() override {
    Core::ApplicationLifecycleUtils::Initialize();
    ScaledRealtimeManager::Initialize();
    SimulatedTime::Initialize();
    StartViews();
    // The message's template keeps it up well past the state's own time, so that what closes it
    // here is the state.
    timer = Resources::Load<SceneObject>(PreGameExtraBallsStateMachineBehaviour::kMessagePrefabName)
                ->GetComponent<UI::DismissViewAfterDelay>();
    ASSERT_TRUE(timer);
    authored = timer->DismissDelay();
    timer->SetDismissDelay(30);
    roomObject = SceneObject::Create("BingoRoom");
    roomObject->SetActive(false);
    animator = roomObject->AddComponent<Animator>();
    animator->SetGraph(Resources::Load<AnimatorGraph>("bingo_room"));
    room = roomObject->AddComponent<BingoRoomController>();
    roomObject->SetActive(true);
    player.Wait(0.1);
    const auto states = animator->GetBehaviours<PreGameExtraBallsStateMachineBehaviour>();
    ASSERT_EQ(states.size(), 1u);
    state = states.front();
    state->SetDataSource(room);
    state->SetDelegate(room);
    animator->SetInteger("PreGameExtraBallsCount", 3);
  }

  void TearDown() override {
    if (roomObject) Destroy(*roomObject);
    player.Wait(0.5);
    timer->SetDismissDelay(authored);
    ViewTest::TearDown();
  }

  void Enter() { state->OnStateEnter(*animator, {}, 0); }
  void Leave() { state->OnStateExit(*animator, {}, 0); }
  bool MessageUp() {
    return player.Sees(PreGameExtraBallsStateMachineBehaviour::kMessagePrefabName);
  }

  Ref<UI::DismissViewAfterDelay> timer;
  float authored = 0;
  Ref<SceneObject> roomObject;
  Ref<Animator> animator;
  Ref<BingoRoomController> room;
  Ref<PreGameExtraBallsStateMachineBehaviour> state;
};

// Left and entered again within the message's time, the state's first wait closed the second
// message, long before its time, and left the first up for good; each now closes its own.
TEST_F(PreGameExtraBallsTest, EachMessageGoesOnItsOwnTime) {
  Enter();
  player.WaitFor(PreGameExtraBallsStateMachineBehaviour::kMessagePrefabName);
  player.Wait(1);
  Leave();
  Enter();
  player.Wait(0.9);  // past the first message's time, within the second's
  EXPECT_TRUE(MessageUp()) << "the first wait closed the second message";
  player.Wait(1.5);
  EXPECT_FALSE(MessageUp()) << "a message stayed past its time";
  Leave();
}

// A message outlives a real exit by its time, as a round of a fixed count of balls leaves at once,
// and goes at once with its room, whose wait then calls back into nothing.
TEST_F(PreGameExtraBallsTest, AMessageKeepsItsTimeAfterTheStateAndGoesWithTheRoom) {
  Enter();
  Leave();
  player.WaitFor(PreGameExtraBallsStateMachineBehaviour::kMessagePrefabName);
  player.Wait(0.5);
  EXPECT_TRUE(MessageUp()) << "left, it went before its time";
  player.Wait(1.5);
  EXPECT_FALSE(MessageUp());

  Enter();
  player.WaitFor(PreGameExtraBallsStateMachineBehaviour::kMessagePrefabName);
  Destroy(*std::exchange(roomObject, nullptr));
  player.Wait(1);
  EXPECT_FALSE(MessageUp()) << "the room went, and its message stayed";
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
