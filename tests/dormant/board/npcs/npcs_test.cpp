// The board's walking characters: their feet, the waypoints they go to, the path service, and
// the graph that drives them.

#include <string>
#include <vector>

#include "assets/templates/prefab_loader.h"
#include "dormant/board/cells/board_cell_events.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/modes/game_modes.h"
#include "dormant/board/npcs/board_pathfinder.h"
#include "dormant/board/npcs/npc.h"
#include "dormant/board/npcs/npc_movement.h"
#include "dormant/board/npcs/npc_state_behaviours.h"
#include "dormant/board/npcs/npc_waypoint.h"
#include "engine/animation/animator.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/engine_test.h"
#include "ui/visuals/objects/transform_data.h"

namespace Tarnix::CellBoard::NPCs {
namespace {

using Testing::RunFrames;
using Testing::RunSeconds;
using Testing::RunUntil;

// Supplies the scene objects that the tests share. MakeWaypoint takes no position, so Waypoint
// moves the object once it is made; the tests that sort by distance or walk to a waypoint rely on
// that later position being the one used.
class NPCTest : public Testing::EngineTest {
 protected:
  Ref<NPCWaypoint> Waypoint(NPCWaypointType type, Vector3 at,
                            const std::string& name = "Waypoint") {
    const auto waypoint = NPCWaypoint::MakeWaypoint(type, name);
    waypoint->Owner().SetPosition(at);
    return waypoint;
  }

  /// The character's template, at the origin.
  Ref<NPC> Character() {
    Ref<SceneObject> made;
    // The object comes back through a callback, so frames are run until it has been set. If it
    // never comes, the expectation fails and the caller gets null, which is why the tests assert
    // on the character before they use it.
    Core::PrefabLoader::Instantiate(
        "board_npc", Closure([&](const Ref<SceneObject>& object) { made = object; }));
    EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(made); }));
    return made ? made->GetComponent<NPC>() : nullptr;
  }
};

// Three points make two segments, and each takes the lerp time of 1 s whatever its length. Half a
// second in, the walker is therefore at x = 1 on its way from 0 to 2, and the whole path takes 2 s
// without the pause.
TEST_F(NPCTest, FeetWalkEachSegmentInLerpTimeOnTheGroundAndReportTwoFramesAfterTheEnd) {
  const auto walker = SceneObject::Create("Walker");
  walker->SetPosition(Vector3(0, 2, 0));
  const auto feet = walker->AddComponent<TopDownMovementHandler>();
  feet->SetLerpTime(0);
  EXPECT_EQ(feet->LerpTime(), 1) << "0 counts as 1";
  RunFrames(1);
  // The walker was put at y = 2 and has no path yet, so one idle frame is enough to bring it down.
  EXPECT_EQ(walker->Position().y, 0) << "on the ground, moving or not";

  int willArrive = 0;
  const Subscription heard =
      feet->WillArriveToDestination().Subscribe(Closure([&] { ++willArrive; }));
  int done = 0;
  feet->MoveAlongPath({Vector3(0, 0, 0), Vector3(2, 0, 0), Vector3(2, 0, 2)}, [&] { ++done; });
  RunSeconds(0.5);
  EXPECT_NEAR(walker->Position().x, 1, 0.05f);
  EXPECT_NEAR(walker->Forward().x, 1, 1e-4f) << "facing the way it goes";
  // The pause falls in the middle of the first segment. The check after it is for exact equality,
  // so not even the rest of a step may be applied while paused.
  feet->PauseMovement();
  const Vector3 held = walker->Position();
  RunSeconds(0.5);
  EXPECT_EQ(walker->Position(), held);
  feet->ResumeMovement();
  ASSERT_TRUE(RunUntil([&] { return done > 0; }, 5));
  EXPECT_EQ(walker->Position(), Vector3(2, 0, 2));
  EXPECT_EQ(willArrive, 1) << "once, as the last segment began";
  EXPECT_EQ(done, 1);

  // This walk is one segment of 1 s. It is stopped after 0.3 s, and the 2 s that follow outlast
  // what was left of it, so a late report would show up in done.
  feet->MoveAlongPath({Vector3(2, 0, 2), Vector3(5, 0, 2)}, [&] { ++done; });
  RunSeconds(0.3);
  feet->StopMovement();
  RunSeconds(2);
  EXPECT_EQ(done, 1) << "a stopped walk never reports";
  feet->MoveAlongPath({}, [&] { ++done; });
  RunFrames(1);
  EXPECT_EQ(done, 2) << "an empty path is done at once";
}

TEST_F(NPCTest, WaypointsAreFoundByTypeNearestFirstAndOnlyWhileEnabled) {
  EXPECT_TRUE(NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::Host).empty());
  EXPECT_EQ(NPCWaypointManager::GetAnyWaypointOfType(NPCWaypointType::Host), nullptr);
  const auto far = Waypoint(NPCWaypointType::Chair, Vector3(5, 0, 0), "Far");
  const auto nearA = Waypoint(NPCWaypointType::Chair, Vector3(0, 0, 2), "NearA");
  const auto nearB = Waypoint(NPCWaypointType::Chair, Vector3(2, 0, 0), "NearB");
  const auto counter = Waypoint(NPCWaypointType::Counter, Vector3(1, 0, 1), "Counter");
  EXPECT_EQ(far->Owner().Layer(), Layers::kWaypoints);
  EXPECT_EQ(NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::Chair).size(), 3u);
  EXPECT_TRUE(NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::None).empty())
      << "registered under its own type only";
  // From the origin NearA and NearB are both 2 away and Far is 5. The tie goes to NearA, which was
  // made first, so the sort has to be a stable one.
  EXPECT_EQ(
      NPCWaypointManager::GetWaypointsOfTypeSortedByDistance(NPCWaypointType::Chair, Vector3(0)),
      (std::vector<Ref<NPCWaypoint>>{nearA, nearB, far}))
      << "equal distances keep their order";
  // From x = 6 Far is 1 away and NearB is 4, so the answer follows the point asked from and not
  // the order of making.
  EXPECT_EQ(NPCWaypointManager::GetClosestWaypointOfType(NPCWaypointType::Chair, Vector3(6, 0, 0)),
            far);

  // Disabling takes the waypoint out of its type's list, from 3 to 2. UpdateState weighs the
  // criteria again, and with none to fail it enables the waypoint, so a Disable on a waypoint
  // without criteria lasts only until its next UpdateState.
  nearA->Disable();
  EXPECT_FALSE(NPCWaypointManager::IsWaypointEnabled(*nearA));
  EXPECT_EQ(NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::Chair).size(), 2u);
  nearA->UpdateState();
  EXPECT_TRUE(NPCWaypointManager::IsWaypointEnabled(*nearA)) << "no criteria: met";

  // A cell's collider over a waypoint puts it inside the cell.
  const auto box = SceneObject::Create("Box");
  // The box is given the cells' layer and then the counter's own position, and a frame runs before
  // the waypoints are asked. Far, at x = 5, stands clear of it.
  box->SetLayer(Layers::kCells);
  box->AddComponent<BoxCollider>();
  box->SetPosition(Vector3(1, 0, 1));
  RunFrames(1);
  EXPECT_TRUE(counter->IsInsideCell());
  EXPECT_FALSE(far->IsInsideCell());
}

// A waypoint made under an object that is not yet active registers when that object wakes, under
// the type it was made with; one unregistered from a type that has no set is not destroyed.
TEST_F(NPCTest, AWaypointMadeWhileItsParentSleepsWakesUnderItsOwnType) {
  const auto parent = SceneObject::Create("Sleeping");
  parent->SetActive(false);
  // Under an inactive parent the waypoint doesn't wake, so it counts as not enabled until the
  // parent is active. The type has to be set before that moment; the check that None is empty
  // catches a waypoint registered there instead.
  const auto waypoint = NPCWaypoint::MakeWaypoint(NPCWaypointType::Pantry, "Pantry", parent.Get());
  EXPECT_FALSE(NPCWaypointManager::IsWaypointEnabled(*waypoint));
  parent->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::Pantry),
            std::vector<Ref<NPCWaypoint>>{waypoint});
  EXPECT_TRUE(NPCWaypointManager::GetWaypointsOfType(NPCWaypointType::None).empty());

  const auto road = Waypoint(NPCWaypointType::Road, Vector3(0));
  // Unregistering goes by the type the waypoint has now, not the one it registered under. Despite
  // the true passed below, the object outlives the call, so a change of waypointType on a
  // registered waypoint has to be made with care.
  road->waypointType = NPCWaypointType::Appliance;  // a type no waypoint registered under
  NPCWaypointManager::UnregisterWaypoint(*road, true);
  RunFrames(1);
  EXPECT_TRUE(road);
}

// The character's graph sends it in a straight line to a counter (heading, then arrived), on to a
// pantry when there is one, then asks for a path to an exit: with none it finds no path, and with
// one where it stands it goes.
TEST_F(NPCTest, ACharacterWalksToACounterThroughItsGraphAndFindsNoPathWithoutAnExit) {
  const auto counter = Waypoint(NPCWaypointType::Counter, Vector3(3, 0, 0), "Counter");
  std::vector<std::string> heard;
  const auto listen = [&](NPCWaypoint::Notification& notification, const char* what) {
    return notification.Subscribe(
        Closure([&heard, what](NPCWaypoint&, NPC&) { heard.push_back(what); }));
  };
  const Subscription heading = listen(counter->OnNPCHeadingToWaypoint, "heading");
  const Subscription arrived = listen(counter->OnNPCArrivedToWaypoint, "arrived");
  const Subscription left = listen(counter->OnNPCLeftWaypoint, "left");

  const auto npc = Character();
  ASSERT_TRUE(npc);
  const auto graph = npc->StateMachine();
  ASSERT_TRUE(graph);
  // What the character shows over its figure: the parcel at the counter, a question mark when
  // it is lost.
  const auto shown = [&](const char* name) {
    // A missing child reads the same as a hidden one. IsActiveSelf asks for the object's own
    // switch, so the state of the Figure above it plays no part.
    const Ref<SceneObject> object = npc->Owner().FindChild(std::string("Figure/") + name);
    return object && object->IsActiveSelf();
  };
  std::vector<std::string> states;
  std::vector<std::string> signs;
  // The condition only samples: it notes each change of state and sign, then returns false so that
  // RunUntil goes on for the full time. Repeats in a row are written once, a parcel wins over a
  // question mark, and a state that begins and ends between two samples is missed.
  const auto follow = [&](double seconds) {
    return RunUntil(
        [&] {
          const std::string state(graph->CurrentStatePath());
          const std::string sign = shown("Parcel") ? "parcel" : shown("Puzzled") ? "?" : "";
          if (states.empty() || states.back() != state) states.push_back(state);
          if (!sign.empty() && (signs.empty() || signs.back() != sign)) signs.push_back(sign);
          return false;
        },
        seconds);
  };
  (void)follow(3.5);
  // The slice is cut to the number of states seen, so a character that got stuck early fails the
  // comparison instead of reading past the end of the vector. States between the third and the
  // last are left open.
  EXPECT_EQ(
      std::vector<std::string>(states.begin(), states.begin() + std::min<size_t>(3, states.size())),
      (std::vector<std::string>{"Base Layer.Arrive", "Base Layer.WalkingToCounter",
                                "Base Layer.AtCounter"}))
      << "heading, then arrived";
  // The counter has already been told "left" by now, yet it is still the current waypoint: raising
  // that event doesn't clear it.
  EXPECT_EQ(npc->CurrentWaypoint(), counter);
  EXPECT_NEAR(npc->Owner().Position().x, 3, 1e-3f);
  // With no pantry to carry its parcel to, it leaves the counter at once for the exit.
  EXPECT_EQ(heard, (std::vector<std::string>{"heading", "arrived", "left"}));
  EXPECT_EQ(states.back(), "Base Layer.Lost") << "no exit: no path";
  EXPECT_EQ(signs, (std::vector<std::string>{"parcel", "?"}));
  // Failure is -1 and not 0, because a path to the place where the character already stands has no
  // points and still counts as found.
  EXPECT_EQ(graph->GetInteger("PathLength"), -1);

  // An exit where it will stand again: the path service answers for its own place.
  (void)Waypoint(NPCWaypointType::DoorExit, Vector3(3, 0, 0), "Exit");
  // Nothing here tells the character about the new exit. Its graph has to ask again from the lost
  // state and find the exit by itself, within 10 s.
  bool gone = false;
  const Subscription destroyed =
      npc->NPCDestroyedInstanceEvent.Subscribe(Closure([&](NPC&) { gone = true; }));
  ASSERT_TRUE(RunUntil([&] { return gone; }, 10));
  EXPECT_EQ(heard.back(), "left") << "it leaves the counter for the exit";
}

// A pause while the character walks takes its graph to its paused state, where it stands; the
// resume starts it afresh, and it walks on to the counter.
TEST_F(NPCTest, APausedCharacterStandsInItsPausedStateAndWalksAfreshOnceResumed) {
  const auto counter = Waypoint(NPCWaypointType::Counter, Vector3(6, 0, 0), "Counter");
  const auto npc = Character();
  ASSERT_TRUE(npc);
  const auto graph = npc->StateMachine();
  ASSERT_TRUE(graph);
  const auto state = [&] { return std::string(graph->CurrentStatePath()); };
  // The state is awaited first and the position second, so the pause comes when the character is
  // really under way and not merely in its walking state.
  ASSERT_TRUE(RunUntil([&] { return state() == "Base Layer.WalkingToCounter"; }, 2));
  ASSERT_TRUE(RunUntil([&] { return npc->Owner().Position().x > 0.5f; }, 3));

  NPCEventManager::PauseNavigation();
  ASSERT_TRUE(RunUntil([&] { return state() == "Base Layer.Paused"; }, 1));
  EXPECT_TRUE(graph->GetBool("NavigationIsPaused"));
  // Two frames pass before the position is noted, so a last step taken as the state changed
  // doesn't count. After that the position must not change at all for a second.
  RunFrames(2);
  const float stoodAt = npc->Owner().Position().x;
  RunSeconds(1);
  EXPECT_EQ(npc->Owner().Position().x, stoodAt) << "it walked on while paused";
  EXPECT_EQ(state(), "Base Layer.Paused");

  NPCEventManager::ResumeNavigation();
  // The flag is down as soon as ResumeNavigation returns, while the change of state needs frames
  // and is awaited below.
  EXPECT_FALSE(graph->GetBool("NavigationIsPaused"));
  ASSERT_TRUE(RunUntil([&] { return state() == "Base Layer.AtCounter"; }, 10));
  EXPECT_NEAR(npc->Owner().Position().x, 6, 1e-3f);
  EXPECT_EQ(npc->CurrentWaypoint(), counter);
}

// Each entry of an offset move goes the whole offset again, from where the object now stands, over
// the whole time; a move of no offset never turns the object and still ends on time.
TEST_F(NPCTest, AnOffsetMoveGoesAgainFromWhereItStandsAndAZeroOneNeverTurns) {
  const auto object = SceneObject::Create("Mover");
  const auto animator = object->AddComponent<Animator>();
  const AnimatorStateInfo state;
  // No graph drives the behaviour here, so its update is called by hand on each pass. Returning
  // false keeps RunUntil going for the whole time given.
  const auto play = [&](MoveByOffsetStateMachineBehaviour& move, double seconds) {
    (void)RunUntil(
        [&] {
          move.OnStateUpdate(*animator, state, 0);
          return false;
        },
        seconds);
  };
  const auto move = New<MoveByOffsetStateMachineBehaviour>();
  move->offset = Vector3(2, 0, 0);
  move->SetLerpTime(0.5f);
  move->OnStateEnter(*animator, state, 0);
  // The move takes 0.5 s and is updated for 0.7 s, so the updates after its end must add nothing
  // to the 2 units.
  play(*move, 0.7);
  EXPECT_NEAR(object->Position().x, 2, 1e-4f);
  // The second entry starts from x = 2, where the first one ended: half its time brings it to
  // about 3 and the end to 4. Had the start been kept from the first entry, it would end at 2
  // again.
  move->OnStateEnter(*animator, state, 0);
  play(*move, 0.25);
  EXPECT_NEAR(object->Position().x, 3, 0.1f) << "half way along the second move";
  play(*move, 0.45);
  EXPECT_NEAR(object->Position().x, 4, 1e-4f);

  const auto still = New<MoveByOffsetStateMachineBehaviour>();
  still->SetLerpTime(0);
  EXPECT_EQ(still->LerpTime(), 1.0f) << "no time counts as a second";
  // A quarter turn is set first so that a lost facing shows; an object with no rotation would look
  // the same after a reset.
  const Quaternion facing = FromEuler(Vector3(0, 90, 0));
  object->SetRotation(facing);
  still->OnStateEnter(*animator, state, 0);
  // A time of 0 counts as 1 s, so the move is still running after 0.5 s and is over after 0.5 +
  // 0.7 = 1.2 s.
  play(*still, 0.5);
  EXPECT_LT(still->LerpPercent(), 1.0f);
  play(*still, 0.7);
  EXPECT_EQ(still->LerpPercent(), 1.0f);
  EXPECT_NEAR(object->Position().x, 4, 1e-4f);
  EXPECT_NEAR(object->EulerAngles().y, 90, 1e-3f) << "a move of no offset turned the object";
}

TEST_F(NPCTest, NavigatingToNothingReportsNoPathAndAFarPathGetsNoAnswer) {
  const auto object = SceneObject::Create("Walker");
  // Nothing here adds a PathfindingAgent, though the test reads one from this object further down,
  // so it has to come with the NPC.
  const auto npc = object->AddComponent<NPC>();
  int noPath = 0;
  std::string order;
  const Subscription heard =
      npc->NPCFoundNoPathToWaypoint.Subscribe(Closure([&](NPC&, Ref<NPCWaypoint>) {
        ++noPath;
        order += "event ";
      }));
  int notFound = 0;
  // The three callbacks are for a path found, no path found and arrival, in that order; null
  // stands for one the caller doesn't need.
  auto callbacks = New<NPCNavigationCallbacks>(
      nullptr,
      [&] {
        ++notFound;
        order += "caller ";
      },
      nullptr);
  npc->NavigateToWaypoint(nullptr, callbacks);
  EXPECT_EQ(noPath, 1);
  EXPECT_EQ(notFound, 1);
  EXPECT_EQ(order, "caller event ") << "a missing waypoint is refused before any search";
  // The NPC empties the very object it was given, not a copy of it, so one set of callbacks can't
  // serve a second navigation.
  callbacks->PathNotFound();
  EXPECT_EQ(notFound, 1) << "the reset emptied the caller's callbacks";

  int found = 0;
  const auto far = Waypoint(NPCWaypointType::Road, Vector3(9, 0, 9));
  npc->NavigateToWaypoint(far, New<NPCNavigationCallbacks>(
                                   [&](Ref<NPCWaypoint>, const std::vector<Vector3>&) { ++found; },
                                   [&] { ++notFound; }, nullptr));
  RunSeconds(1);
  // The 1 is the refusal counted earlier, so neither callback ran for the far waypoint. The agent
  // is no longer requesting all the same, which means that a caller can't count on hearing one of
  // the two.
  EXPECT_EQ(found + notFound, 1) << "the far request has no answer";
  EXPECT_EQ(object->GetComponent<PathfindingAgent>()->IsRequestingPath(), false);
  // With no candidates the caller's callback still runs, taking notFound to 2, but the NPC's own
  // event stays silent, unlike for a null waypoint.
  npc->NavigateToFirstPathableWaypoint(
      {}, New<NPCNavigationCallbacks>(nullptr, [&] { ++notFound; }, nullptr));
  EXPECT_EQ(notFound, 2);
  EXPECT_EQ(noPath, 1) << "an empty candidate list raises nothing";

  int destroyedEvents = 0;
  const Subscription destroyed =
      NPC::GameObjectDestroyedEvent().Subscribe(Closure([&](NPC&) { ++destroyedEvents; }));
  npc->DestroyNPC();
  RunFrames(1);
  EXPECT_EQ(destroyedEvents, 1) << "once, though its object going away asks again";
}

// A stop tells the waypoints that the character goes, and keeps them: it still stands where it
// arrived, and its next walk tells the old ones again, in the order left, heading, arrived.
TEST_F(NPCTest, AStoppedCharacterKeepsItsWaypointAndTellsItAgainOnItsNextWalk) {
  const auto object = SceneObject::Create("Walker");
  const auto npc = object->AddComponent<NPC>();
  const auto first = Waypoint(NPCWaypointType::Road, Vector3(1, 0, 0), "First");
  const auto second = Waypoint(NPCWaypointType::Road, Vector3(2, 0, 0), "Second");
  std::vector<std::string> heard;
  Subscriptions listening;
  for (const auto& [waypoint, name] : {std::pair{first, "first"}, std::pair{second, "second"}}) {
    // The std::string lets the name be joined with + below, which two character pointers can't be,
    // and each closure keeps its own copy after the loop has moved on.
    const std::string at = name;
    const auto note = [&heard, at](const char* what) {
      return Closure([&heard, at, what](NPCWaypoint&, NPC&) { heard.push_back(at + " " + what); });
    };
    listening += waypoint->OnNPCHeadingToWaypoint.Subscribe(note("heading"));
    listening += waypoint->OnNPCArrivedToWaypoint.Subscribe(note("arrived"));
    listening += waypoint->OnNPCStoppedHeadingToWaypoint.Subscribe(note("stopped heading"));
    listening += waypoint->OnNPCLeftWaypoint.Subscribe(note("left"));
  }
  int arrivals = 0;
  const auto walk = [&](const Ref<NPCWaypoint>& to) {
    npc->NavigateToWaypointWithoutPathFinding(
        to, New<NPCNavigationCallbacks>(nullptr, nullptr, [&](Ref<NPCWaypoint>) { ++arrivals; }));
  };
  walk(first);
  ASSERT_TRUE(RunUntil([&] { return arrivals == 1; }, 5));
  EXPECT_EQ(npc->CurrentWaypoint(), first);

  npc->StopNavigation();
  EXPECT_EQ(npc->CurrentWaypoint(), first) << "a stop keeps where it stands";
  walk(second);
  ASSERT_TRUE(RunUntil([&] { return arrivals == 2; }, 5));
  // "first left" comes twice, once from the stop and once as the walk to Second begins, so a
  // listener that counts the characters at a waypoint has to allow for it. The stop came after the
  // arrival, so nothing is told "stopped heading".
  EXPECT_EQ(heard, (std::vector<std::string>{"first heading", "first arrived", "first left",
                                             "first left", "second heading", "second arrived"}));
  EXPECT_EQ(npc->CurrentWaypoint(), second);
}

// A cell moved onto a character's feet does away with it, in the order its listeners rely on; a
// cell moved elsewhere, or one moved after it has gone off the board, touches nothing.
TEST_F(NPCTest, ACellMovedOntoACharacterDespawnsAndDestroysIt) {
  const auto object = SceneObject::Create("Walker");
  const auto npc = object->AddComponent<NPC>();
  std::vector<std::string> heard;
  const auto note = [&](const char* what) {
    return Closure([&heard, what](NPC&) { heard.push_back(what); });
  };
  Subscriptions listening;
  listening += NPC::NPCDeSpawned().Subscribe(note("despawned"));
  listening += NPC::GameObjectDestroyedEvent().Subscribe(note("destroyed"));
  listening += npc->NPCDestroyedInstanceEvent.Subscribe(note("instance destroyed"));

  const auto far = SceneObject::Create("FarCell");
  far->SetPosition(Vector3(5, 0, 5));
  // These values carry the origin, where the character stands, even for the far cell at (5, 0, 5).
  // That cell does no harm, so what counts is where the cell itself stands and not the transforms
  // passed with the event.
  const UI::TransformData unchanged(Vector3(0));
  BoardCellEvents::CellTransformDidChange().Invoke(*far->AddComponent<Cell>(), unchanged,
                                                   unchanged);
  EXPECT_TRUE(heard.empty()) << "a cell beside it leaves it be";

  // Neither this cell nor the walker is ever moved, so both stand at the origin.
  const auto near = SceneObject::Create("NearCell");
  const auto onTop = near->AddComponent<Cell>();
  BoardCellEvents::CellTransformDidChange().Invoke(*onTop, unchanged, unchanged);
  // The events are raised within the Invoke call, the two shared by all NPCs before the
  // character's own; the object is checked only after a frame has run.
  EXPECT_EQ(heard, (std::vector<std::string>{"despawned", "destroyed", "instance destroyed"}));
  RunFrames(1);
  EXPECT_FALSE(object) << "its object went with it";
  BoardCellEvents::CellTransformDidChange().Invoke(*onTop, unchanged, unchanged);
  EXPECT_EQ(heard.size(), 3u) << "once gone it hears no more";
}

TEST_F(NPCTest, ChosenGameModesPauseNavigationAndOthersResumeIt) {
  const auto modes = GameModes::GameModeManager::Instance();
  modes->Configure("LocalBoardMode", {"LocalBoardMode", "GroundEditMode", "BoardDesignMode"});
  const auto manager = SceneObject::Create("Events");
  // The object stays inactive until the list of modes is filled in, so the component wakes with
  // its list complete.
  manager->SetActive(false);
  const auto events = manager->AddComponent<NPCEventManager>();
  events->pauseNavigationOnEnteringGameModes = {"BoardDesignMode", "", "NullGameMode"};
  manager->SetActive(true);
  std::vector<std::string> heard;
  const Subscription paused =
      NPCEventManager::NPCNavigationPaused().Subscribe(Closure([&] { heard.push_back("paused"); }));
  const Subscription resumed = NPCEventManager::NPCNavigationResumed().Subscribe(
      Closure([&] { heard.push_back("resumed"); }));

  // GroundEditMode isn't in the list and nothing is paused yet, so entering it raises neither
  // event. The record has to begin with "paused", not with a needless "resumed".
  modes->EnableGameMode<GameModes::GroundEditMode>();
  modes->EnableGameMode<GameModes::BoardDesignMode>();
  EXPECT_TRUE(NPCEventManager::IsNavigationPaused());
  // Entering the mode again raises no second "paused", and a single disable afterwards is enough
  // to resume, so entries are not counted.
  modes->EnableGameMode(typeid(GameModes::BoardDesignMode));  // entered again: still paused
  EXPECT_TRUE(NPCEventManager::IsNavigationPaused());
  modes->DisableCurrentGameMode();
  EXPECT_EQ(heard, (std::vector<std::string>{"paused", "resumed"}));
  EXPECT_FALSE(NPCEventManager::IsNavigationPaused());

  // Once the manager is gone, no mode pauses anything.
  Destroy(manager);
  RunFrames(1);
  modes->EnableGameMode<GameModes::BoardDesignMode>();
  EXPECT_FALSE(NPCEventManager::IsNavigationPaused());
  modes->DisableCurrentGameMode();
}

// A board left while its characters stood paused leaves the next board's characters free to walk
// and to be paused again.
TEST_F(NPCTest, APauseEndsWithItsBoard) {
  const auto modes = GameModes::GameModeManager::Instance();
  modes->Configure("LocalBoardMode", {"LocalBoardMode", "BoardDesignMode"});
  // Makes a manager that wakes with its list already filled. Each call stands for a new board,
  // while the paused state is asked of the class and so could outlive any one manager.
  const auto board = [] {
    const auto object = SceneObject::Create("Events");
    object->SetActive(false);
    object->AddComponent<NPCEventManager>()->pauseNavigationOnEnteringGameModes = {
        "BoardDesignMode"};
    object->SetActive(true);
    return object;
  };
  int paused = 0;
  const Subscription heard =
      NPCEventManager::NPCNavigationPaused().Subscribe(Closure([&] { ++paused; }));

  Ref<SceneObject> first = board();
  modes->EnableGameMode<GameModes::BoardDesignMode>();
  ASSERT_EQ(paused, 1);
  // The manager goes while its mode is still on, so no leaving of the mode can end the pause for
  // it. A pause left standing would make the next one look like no change, and the count below
  // would stay at 1.
  Destroy(first);
  RunFrames(1);
  EXPECT_FALSE(NPCEventManager::IsNavigationPaused());
  modes->DisableCurrentGameMode();

  const Ref<SceneObject> second = board();
  modes->EnableGameMode<GameModes::BoardDesignMode>();
  EXPECT_EQ(paused, 2) << "the next board's characters are paused in their turn";
  modes->DisableCurrentGameMode();
  EXPECT_FALSE(NPCEventManager::IsNavigationPaused());
}

TEST_F(NPCTest, ThePathfinderScansOnceAFrameHoweverManyChangesComeInIt) {
  const auto object = SceneObject::Create("Pathfinder");
  const auto pathfinder = object->AddComponent<BoardPathfinder>();
  // The calls come with no frame between them, and the single frame below must clear what they
  // scheduled.
  pathfinder->RescanGraph();
  pathfinder->RescanGraph();
  pathfinder->RescanGraph();
  EXPECT_TRUE(pathfinder->ScanScheduled());
  RunFrames(1);
  EXPECT_FALSE(pathfinder->ScanScheduled());
  // With scanOnFrameEnd off, a rescan leaves nothing waiting for the end of the frame.
  pathfinder->scanOnFrameEnd = false;
  pathfinder->RescanGraph();
  EXPECT_FALSE(pathfinder->ScanScheduled());

  // A change heard while the board is put away schedules nothing, and a rescan that the board's
  // putting away stopped leaves none scheduled: the next change on the board schedules its own.
  pathfinder->scanOnFrameEnd = true;
  object->SetActive(false);
  BoardExpansionFeatureModel::OnExpansionAdded().Invoke(7);
  EXPECT_FALSE(pathfinder->ScanScheduled());
  object->SetActive(true);
  // This time the board is put away with a scan still pending. The mark has to be cleared along
  // with the stopped scan, or it would stay up and later changes would seem to be covered already.
  pathfinder->RescanGraph();
  EXPECT_TRUE(pathfinder->ScanScheduled());
  object->SetActive(false);
  RunFrames(1);
  object->SetActive(true);
  EXPECT_FALSE(pathfinder->ScanScheduled());
  BoardExpansionFeatureModel::OnExpansionAdded().Invoke(7);
  EXPECT_TRUE(pathfinder->ScanScheduled());
  RunFrames(1);
  EXPECT_FALSE(pathfinder->ScanScheduled());

  const auto agent = SceneObject::Create("Agent")->AddComponent<PathfindingAgent>();
  // Starts out empty so that no answer can be told from an answer with no points. The target is
  // about 0.22 away from the agent, and no frame runs before the check, so the callback must come
  // within the request itself.
  std::optional<size_t> points;
  agent->RequestPathToPosition(
      Vector3(0.2f, 0, 0.1f), [&](const auto& path) { points = path.size(); }, nullptr);
  EXPECT_EQ(points, 0u) << "where it stands: at once, with no points";
}

}  // namespace
}  // namespace Tarnix::CellBoard::NPCs
