/*
 * Runs small scenes frame by frame to check a switcher that keeps one camera active, a wrapper
 * round an animator that may be absent or destroyed, and a notifier that follows an initialiser's
 * state. The fixture's scene holds the switcher, the animator and three camera children, and the
 * first two tests read it or destroy parts of it. The notifier tests spawn objects of their own,
 * change the state they watch and let frames pass before they look again.
 */
#include "base/subscription.h"
#include "client/init/initializable.h"
#include "engine/animation/animator.h"
#include "engine/graphics/camera.h"
#include "game/shell/loading/initializable_progress_notifier.h"
#include "game_data/navigation/animator_wrapper.h"
#include "game_data/navigation/camera_switcher.h"
#include "tests/engine/content/content_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class NavigationTest : public ContentTest {
 protected:
  void SetUp() override {
    Build({{"test/screens.yaml", R"(
CameraSwitcher: {cameraList: [Lobby, Gone, Room], defaultFallbackCamera: Lobby}
Animator:
  graph:
    parameters: {BingoRoomId: int}
    states: {Only: {}}
children:
  Lobby: {Camera: {}}
  Gone: {active: false, Camera: {}}
  Room: {active: false, Camera: {}}
)"}});
    screens = Make("screens");
    RunFrames();
  }

  // The look-up is dereferenced unchecked, so the name must be that of a child still in the scene.
  bool IsOn(std::string_view camera) const { return screens->FindChild(camera)->IsActiveSelf(); }

  Ref<SceneObject> screens;
};

TEST_F(NavigationTest, TheSwitcherKeepsOneCameraOnAndIgnoresNamesItDoesNotKnow) {
  const Ref<ICameraSwitcher> switcher = CameraSwitcherLocator::GetCameraSwitcher();
  ASSERT_EQ(switcher, screens->GetComponent<CameraSwitcher>());

  // The destroyed camera's name stays in the switcher's cameraList, so the next switch asks for a
  // listed camera whose object is gone.
  Destroy(screens->FindChild("Gone"));
  RunFrames();
  switcher->SwitchToCameraWithName("Gone");
  switcher->SwitchToCameraWithName(kLobbyGameCamera);
  switcher->SwitchToCameraWithName("Lobby");
  EXPECT_TRUE(IsOn("Lobby"));
  EXPECT_FALSE(IsOn("Room"));

  switcher->SwitchToCameraWithName("Room");
  EXPECT_FALSE(IsOn("Lobby"));
  EXPECT_TRUE(IsOn("Room"));

  // A name that isn't listed doesn't bring back the default fallback either: that would turn Lobby
  // on and Room off.
  switcher->SwitchToCameraWithName("Missing");
  switcher->SwitchToCameraWithName("room");
  EXPECT_TRUE(IsOn("Room"));
}

TEST_F(NavigationTest, TheWrapperPopsIntegersAndIgnoresEverythingWithoutAnAnimator) {
  AnimatorWrapper wrapper;
  // Without an animator the write is dropped, not kept for later: the pop gives 0, and 5 has to be
  // set again below.
  wrapper.SetInteger("BingoRoomId", 5);
  wrapper.SetTrigger("Anything");
  EXPECT_EQ(wrapper.PopInteger("BingoRoomId"), 0);
  EXPECT_FALSE(wrapper.GetBool("Anything"));
  EXPECT_FALSE(wrapper.GetComponent<CameraSwitcher>());

  wrapper.SetAnimator(screens->GetComponent<Animator>());
  wrapper.SetInteger("BingoRoomId", 5);
  EXPECT_EQ(wrapper.PopInteger("BingoRoomId"), 5);
  // Popping reads the value and resets it, so the second pop gives 0 where the first gave 5.
  EXPECT_EQ(wrapper.PopInteger("BingoRoomId"), 0);
  EXPECT_TRUE(wrapper.GetComponent<CameraSwitcher>());

  Destroy(screens);
  RunFrames();
  // The wrapper still refers to the destroyed animator and must behave as if it had none, so the 7
  // is lost.
  wrapper.SetInteger("BingoRoomId", 7);
  EXPECT_EQ(wrapper.GetInteger("BingoRoomId"), 0);
}

TEST_F(NavigationTest, AnInitialiserProgressWithoutATargetIsCompleteAtOnce) {
  const Ref<InitializableProgressNotifier> progress = Spawn<InitializableProgressNotifier>();
  EXPECT_EQ(progress->Progress(), 1);
}

/// An initialiser that finishes, or fails, when the test says.
class Initialiser final : public Behaviour, public Core::IInitializable {
 public:
  std::string InitializeErrorMessage() const override { return failed ? "broken" : ""; }
  bool InitializedFailed() const override { return failed; }
  bool IsInitialized() const override {
    if (throws) throw Error("the state of an initialiser");
    return done;
  }
  void Initialize() override {}
  void InitializeBeforeLogin() override {}

  bool done = false;
  bool failed = false;
  bool throws = false;
};
REGISTER_TYPE(Initialiser);

// A failed initialisation ends the wait as a finished one does, and so does one that throws when it
// is asked, which would otherwise be asked and logged every frame for good. The end is told once.
TEST_F(NavigationTest, AnInitialiserProgressCompletesOnceWhenItsTargetFinishesOrFails) {
  Testing::ExpectLoggedError("the state of an initialiser");
  enum class End { Finishes, Fails, Throws };
  for (const End end : {End::Finishes, End::Fails, End::Throws}) {
    SCOPED_TRACE(static_cast<int>(end));
    const Ref<Initialiser> initialiser = Spawn<Initialiser>();
    const Ref<SceneObject> holder = SceneObject::Create("Progress");
    // The holder stays inactive until the target and the listener are in place. A notifier without
    // a target counts as complete, so one that started earlier could finish before anyone listens.
    holder->SetActive(false);
    const Ref<InitializableProgressNotifier> progress =
        holder->AddComponent<InitializableProgressNotifier>();
    progress->target = &initialiser->Owner();
    int completions = 0;
    const Subscription heard = progress->ProgressCompleteEvent.Subscribe(
        Closure([&](Core::IProgressNotifier&) { ++completions; }));
    holder->SetActive(true);
    RunFrames(3);
    EXPECT_EQ(progress->Progress(), 0);

    (end == End::Finishes ? initialiser->done
     : end == End::Fails  ? initialiser->failed
                          : initialiser->throws) = true;
    // Several frames pass after the flag is set, so a notifier that announced its end on each of
    // them would count more than one.
    RunFrames(3);
    EXPECT_EQ(progress->Progress(), 1);
    EXPECT_EQ(completions, 1);
    Destroy(*holder);
    Destroy(initialiser->Owner());
  }
}

}  // namespace
}  // namespace Tarnix::Game
