/*
 * Tests the life of scenes and objects: the order of waking, enabling, starting and destroying,
 * and what survives errors, reloads and cloning. It also covers routines and their waits,
 * transforms under changing parents, and results from worker threads. Most tests read one shared
 * string into which each probe writes its name and a letter for every hook, so an expectation
 * shows exact order across objects. Reading that string through the fixture also empties it, so
 * each check sees what happened since the last one.
 */
#include "engine/scene/scene.h"

#include <sys/resource.h>
#include <unistd.h>

#include "engine/runtime/time.h"
#include "engine/runtime/workers.h"
#include "engine/scene/rect_transform.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

// Global, so that probes, handlers and lambdas can write to it without being handed a reference.
std::string story;

/// Writes each hook into the story as its object's name and a letter.
struct Probe : Behaviour {
  static void Describe(Fields<Probe>& fields) {
    fields.Optional("other", &Probe::other);
    // Described as taking text, yet a message may carry a number: sending 7 to A writes "A7 ".
    fields.Method("Say", &Probe::Say);
  }

  void Say(const std::string& what) { story += Name() + what + ' '; }
  void OnWake() override { Say("w"); }
  void OnEnable() override { Say("+"); }
  void OnStart() override { Say("s"); }
  void OnFrame() override { onFrame(); }
  void OnDisable() override { Say("-"); }
  void OnDestroy() override {
    // Uses the neighbour's name while being destroyed, so "AxB" also proves that B could still be
    // used at that moment.
    Say(other ? "x" + other->Name() : "x");
    onDestroy();
  }

  // Writes the frame number after each wait. It takes a plain function pointer, so the waits
  // passed in are functions or lambdas without captures.
  Routine Tick(Wait (*wait)(), int times) {
    for (int i = 0; i < times; ++i) {
      co_await wait();
      Say(std::to_string(Time::FrameCount()));
    }
  }
  Routine Nest() {
    co_await Tick(&NextFrame, 1);
    // The routine destroys the object that owns it while running. The code up to the next co_await
    // still runs, so "!" is written, but the routine isn't resumed after that.
    DestroyImmediate(Owner());
    Say("!");
    co_await NextFrame();
    Say("never");
  }
  Routine Fail() {
    co_await NextFrame();
    throw InvalidOperationError("on purpose");
  }

  Ref<Probe> other;
  Delegate<void()> onFrame;
  Delegate<void()> onDestroy;
};

Ref<SceneAsset> FindTestScene(std::string_view name) {
  // Other names give null. For this one a fresh asset is built on each call.
  if (name != "probes") return nullptr;
  const auto scene = New<SceneAsset>();
  scene->roots = {SceneObject::CreateTemplate("A"), SceneObject::CreateTemplate("B")};
  // A refers to B inside the scene, so a loaded pair shows whether the link holds.
  scene->roots[0]->AddComponent<Probe>()->other = scene->roots[1]->AddComponent<Probe>();
  return scene;
}

// Entered in the table when static objects are set up, before any test runs, so that Scenes::Load
// can find "probes" by name.
const NameTable<Scenes::Source>::Entry kSource{
    "test", {&FindTestScene, [] { return std::vector<std::string>(); }}};

class SceneTest : public EngineTest {
 protected:
  // The string is shared by the tests, so what an earlier one left must go first.
  SceneTest() { story.clear(); }

  static Ref<Probe> Make(std::string name, SceneObject* parent = nullptr) {
    return SceneObject::Create(std::move(name), parent)->AddComponent<Probe>();
  }
  static std::string Story() { return std::exchange(story, ""); }
};

TEST_F(SceneTest, ASceneWakesWholeBeforeAnythingStartsAndGoesWithItsNeighboursIntact) {
  Scenes::KeepAcrossLoads(Make("K")->Owner());
  RunFrames();
  // Drops what K wrote, so the following checks begin empty.
  Story();
  Scenes::Load("probes");
  RunFrames();
  EXPECT_EQ(Story(), "Aw Bw A+ B+ As Bs ");
  Scenes::Load("probes");
  RunFrames();
  // The old pair goes before the new one wakes. K writes nothing, as it is neither destroyed nor
  // woken again.
  EXPECT_EQ(Story(), "A- AxB B- Bx Aw Bw A+ B+ As Bs ");
  EXPECT_TRUE(SceneObject::Find("/K"));
}

TEST_F(SceneTest, ACycleThroughAViewIsCutAndADeadRefKeepsItsIdentity) {
  const auto a = Make("A");
  const auto b = Make("B");
  a->other = b;
  b->other = a;
  // Destroying A asks for B's destruction in turn, while each still refers to the other.
  a->onDestroy = Bind(a, [b] { Destroy(b->Owner()); });
  OrderedSet<Ref<Probe>> set{a, b};
  const Delegate<void(const std::string&)> say = Bind(a, &Probe::Say);
  Destroy(a->Owner());
  // A second request changes nothing: A's hooks appear once in the story.
  Destroy(a->Owner());
  RunFrames();
  EXPECT_TRUE(Story().ends_with("A- AxB B- BxA "));
  EXPECT_THROW(a->Name(), NullReferenceError);
  // Removal works although the object is dead, so a set can still be cleaned of refs to destroyed
  // objects.
  EXPECT_TRUE(set.Remove(b));
  // A delegate bound to a dead object does nothing when called, where a direct call through the
  // ref throws.
  say("late");
  EXPECT_EQ(Story(), "");
}

TEST_F(SceneTest, AnInactiveObjectNeitherWakesNorIsFound) {
  const auto parent = SceneObject::Create("Parent");
  parent->SetActive(false);
  const auto probe = Make("A", parent.Get());
  RunFrames();
  EXPECT_EQ(Story(), "");
  EXPECT_FALSE(SceneObject::Find("Parent/A"));
  // Activating the parent wakes and enables the child within the call. The story has no "As",
  // because no frame follows.
  parent->SetActive(true);
  probe->Owner().SendMessage("Say", 7);
  probe->Owner().SendMessage("Unheard");
  EXPECT_EQ(Story(), "Aw A+ A7 ");
}

TEST_F(SceneTest, CloningRemapsInnerReferencesOnly) {
  const auto outside = Make("Outside");
  const auto root = Make("Root");
  root->other = Make("Child", &root->Owner());
  root->other->other = outside;
  // Cloning a component copies its object with the children and returns the matching component of
  // the copy.
  const Ref<Probe> copy = Instantiate(*root);
  EXPECT_EQ(copy->other->Owner().Path(), "Root(Clone)/Child");
  // Outside isn't part of the cloned tree, so the copy points at the very same object.
  EXPECT_EQ(copy->other->other, outside);
}

TEST_F(SceneTest, AnErrorCostsOnlyItsOwnCallbackOrRoutine) {
  ExpectLoggedError("NullReferenceError");
  ExpectLoggedError("on purpose");
  const auto a = Make("A");
  // A's `other` was never set, so this throws when the frame calls it. Both errors are announced
  // beforehand, and the routine that only ticks still reaches its second frame.
  a->onFrame = Bind(a, [a] { a->other->Say(""); });
  a->StartRoutine(a->Fail());
  a->StartRoutine(a->Tick(&NextFrame, 2));
  RunFrames(2);
  EXPECT_EQ(Story(), "Aw A+ As A1 A2 ");
}

TEST_F(SceneTest, AHandlerOrWaiterOfALoadThatThrowsKeepsNoOtherFromHearing) {
  ExpectLoggedError("a scene-loaded handler");
  ExpectLoggedError("a scene-unloaded handler");
  // The throwing handler subscribes before the listening one in each pair. If its exception
  // stopped the round, the second would stay silent.
  const Subscription throwsOnLoad = Scenes::Loaded().Subscribe(
      [](Scene&, LoadMode) { throw InvalidOperationError("on purpose"); });
  const Subscription hearsLoad =
      Scenes::Loaded().Subscribe([](Scene& scene, LoadMode) { story += "+" + scene.Name(); });
  const Subscription throwsOnUnload =
      Scenes::Unloaded().Subscribe([](Scene&) { throw InvalidOperationError("on purpose"); });
  const Subscription hearsUnload =
      Scenes::Unloaded().Subscribe([](Scene& scene) { story += "-" + scene.Name(); });
  Scenes::Load("probes");
  RunFrames();
  Story();
  Scenes::Load("probes");
  RunFrames();
  // The unload is told after the old objects are destroyed, and the load after the new ones are
  // enabled but before they start. The handlers write no space, so their words join the next
  // entry.
  EXPECT_EQ(Story(), "A- AxB B- Bx -probesAw Bw A+ B+ +probesAs Bs ");

  ExpectLoggedError("a wait for work done");
  const Ref<AsyncOperation> load = Scenes::Load("probes");
  load->WhenDone([] { throw InvalidOperationError("on purpose"); });
  // Called after the load handlers and still before the first start, despite the waiter ahead of
  // it that throws.
  load->WhenDone([] { story += "done "; });
  RunFrames();
  EXPECT_EQ(Story(), "A- AxB B- Bx -probesAw Bw A+ B+ +probesdone As Bs ");
}

TEST_F(SceneTest, WaitsEndOnTheirFrameInStartOrder) {
  // A wait of zero seconds, or of NaN, still takes one frame each time. Half a second ends on
  // frame 30, as the test engine runs 60 frames a second. A condition that already holds doesn't
  // suspend, so both ticks of A fall on frame 4 before B's.
  const std::pair<Wait (*)(), const char*> cases[] = {
      {[] { return WaitSeconds(0); }, "A1 B1 A2 B2 "},
      {[] { return WaitSeconds(0.5); }, "A30 B30 A60 B60 "},
      {[] { return WaitSeconds(std::nan("")); }, "A1 B1 A2 B2 "},
      {&WaitForEndOfFrame, "A1 B1 A2 B2 "},
      {[] { return WaitUntil([] { return Time::FrameCount() >= 4; }); }, "A4 A4 B4 B4 "},
  };
  for (const auto& [wait, expected] : cases) {
    // A new engine for each case starts the frame count again, which the expected numbers rely on.
    engine.emplace(TestEngineOptions());
    for (const Ref<Probe>& probe : {Make("A"), Make("B")}) {
      // A disabled probe never starts, which keeps "s" out of the story, but its routines run all
      // the same.
      probe->SetEnabled(false);
      probe->StartRoutine(probe->Tick(wait, 2));
    }
    Story();
    RunSeconds(2);
    EXPECT_EQ(Story(), expected);
  }
}

TEST_F(SceneTest, ARoutineEndsWithItsOwnerEvenByItsOwnHand) {
  const auto a = Make("A");
  const auto b = Make("B");
  a->StartRoutine(a->Nest());
  const RoutineHandle handle = b->StartRoutine(b->Tick(&NextFrame, 1));
  // Deactivating ends B's routine, and activating again doesn't bring it back: no "B1" follows.
  b->Owner().SetActive(false);
  b->Owner().SetActive(true);
  Story();
  RunFrames(3);
  EXPECT_EQ(Story(), "As Bs A1 A- Ax A! ");
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(SceneTest, RectanglesFollowTheirParentAndReparentingCanKeepTheWorld) {
  const auto parent = Spawn<RectTransform>();
  const auto child = Spawn<RectTransform>(&parent->Owner());
  // Stretched across the parent's width and held to its top edge.
  child->SetAnchors({0, 1}, {1, 1});
  child->SetOffsets({10, -30}, {-10, 0});
  parent->SetSize({400, 200});
  parent->Owner().SetLocalScale(Vector3(2));
  // The width is 400 - 10 - 10 = 380 and the height 30, without the parent's scale.
  EXPECT_EQ(child->Size(), Vector2(380, 30));
  // The first corner is the lower left. Around its centre the parent spans -200 to 200 and -100 to
  // 100, so the corner is at (-190, 70), doubled by the scale to (-380, 140).
  EXPECT_EQ(child->WorldCorners()[0], Vector3(-380, 140, 0));
  child->Owner().SetParent(nullptr);
  EXPECT_EQ(child->WorldCorners()[0], Vector3(-380, 140, 0));
}

TEST_F(SceneTest, APointMapsIntoAnObjectAsItsAncestorsStandNow) {
  SceneObject& top = Spawn<Probe>()->Owner();
  SceneObject& middle = Spawn<Probe>(&top)->Owner();
  SceneObject& bottom = Spawn<Probe>(&middle)->Owner();
  SceneObject& other = Spawn<Probe>()->Owner();
  middle.SetLocalPosition({1, 0, 0});
  // Maps a point in and out again, which holds only if both directions use the same, current
  // transforms.
  const auto mapsBack = [&](Vector3 point) {
    const Vector3 back = bottom.TransformPoint(bottom.InverseTransformPoint(point));
    return glm::distance(back, point) < 1e-4f;
  };
  EXPECT_EQ(bottom.InverseTransformPoint({3, 0, 0}), Vector3(2, 0, 0));

  // Each change above, made after the last answer, reaches it; the world asked for in between
  // makes no difference.
  top.SetLocalScale(Vector3(2));
  // The point is halved by the scale and then shifted by middle's 1: 3 / 2 - 1 = 0.5.
  EXPECT_EQ(bottom.InverseTransformPoint({3, 0, 0}), Vector3(0.5f, 0, 0));
  // Called for its effect alone: it works out the world transform between two changes, which must
  // not leave an old inverse in use.
  bottom.Position();
  top.SetLocalPosition({0, 1, 0});
  EXPECT_EQ(bottom.InverseTransformPoint({3, 1, 0}), Vector3(0.5f, 0, 0));
  middle.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), Vector3(0, 0, 1)));
  EXPECT_TRUE(mapsBack({5, -2, 7}));
  bottom.SetParent(&other);
  other.SetLocalPosition({-4, 0, 0});
  // Under its new parent, which has moved since, the object's own position must still map to its
  // local origin.
  EXPECT_LT(glm::length(bottom.InverseTransformPoint(bottom.Position())), 1e-4f);
  EXPECT_TRUE(mapsBack({1, 2, 3}));
}

TEST_F(SceneTest, AWorkersResultArrivesOnTheNextFrame) {
  int result = 0;
  Workers::Compute<int>([] { return 7; }, Closure([&](int value) { result = value; }));
  // The result waits for a frame even if the worker is already finished, so the callback can't run
  // in the middle of the caller's code.
  EXPECT_EQ(result, 0);
  RunFrames();
  EXPECT_EQ(result, 7);
}

// What a worker finished before the frame is heard before a scene asked for in the last one wakes,
// so that what the scene sets up to hear doesn't hear what was sent before it came.
TEST_F(SceneTest, AWorkersResultIsHeardBeforeASceneAskedForWithItWakes) {
  Workers::Compute<int>([] { return 7; },
                        Closure([](int value) { story += std::to_string(value); }));
  Scenes::Load("probes", LoadMode::Additive);
  RunFrames();
  const std::string told = Story();
  EXPECT_TRUE(told.starts_with("7Aw ")) << told;
}

// A file written in order waits for the time that the frames leave on a core they share: its
// thread runs below the main thread, and the other workers, whose results the frames wait for,
// alongside it.
TEST_F(SceneTest, FilesAreWrittenBelowTheMainThreadAndOtherWorkAlongsideIt) {
  // On Linux each thread has its own niceness, and asking by thread id gives the calling thread's.
  // A higher number means a lower priority.
  const auto niceness = [] { return getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())); };
  const int main = niceness();
  // Both start at values that fail the checks below, so a job that never ran can't pass.
  int writer = main;
  int other = main + 1;
  Workers::RunInOrder([&] { writer = niceness(); });
  Workers::Run([&] { other = niceness(); });
  // The jobs write to local variables by reference, so they must have finished before these are
  // read and before they go out of scope.
  Workers::WaitUntilIdle();
  EXPECT_GT(writer, main);
  EXPECT_EQ(other, main);
  EXPECT_EQ(niceness(), main) << "the main thread keeps its own";
}

}  // namespace
}  // namespace Tarnix::Testing
