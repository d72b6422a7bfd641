#include "app/shared_init.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/slider.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class LoadingBarJourney : public JourneyTest {
 protected:
  /// What the bar of the screen that covers the game shows, if one does.
  static std::optional<float> ShownProgress() {
    for (const char* screen : {"/FirstLoadScreen/Bar", "/LoginScreen/Bar"}) {
      if (const Ref<SceneObject> bar = SceneObject::Find(screen))
        return bar->GetComponent<Slider>()->Value();
    }
    return std::nullopt;
  }
};

// However long the login takes, the bar that creeps along meanwhile stops short of where the first
// load's bar begins, so the player never sees it go back when the one screen follows the other.
// A start that skips the device's copy of the game waits for the login behind the login screen.
TEST_F(LoadingBarJourney, TheBarNeverGoesBackFromTheLoginToTheFirstLoad) {
  Boot();
  RestartEngine();
  server.SetLatency(8);
  bool edited = false;
  const Subscription loading = Scenes::Loaded().Subscribe(Closure([&](Scene&, LoadMode) {
    for (const Ref<Core::SharedInit>& startUp : Scenes::FindComponents<Core::SharedInit>()) {
      startUp->skipLoadingFromCache = true;
      edited = true;
    }
  }));
  Launch();
  float shown = 0;
  bool sawTheFirstLoad = false;
  const auto follow = [&] {
    if (const auto progress = ShownProgress()) {
      EXPECT_GE(*progress, shown) << "the bar went back";
      shown = std::max(shown, *progress);
    }
    sawTheFirstLoad = sawTheFirstLoad || SceneObject::Find("/FirstLoadScreen");
  };
  player.WaitUntil("a login well under way", [&] { return follow(), shown > 0.45f; }, 30);
  EXPECT_FALSE(sawTheFirstLoad);
  player.Screenshot("boot_slow_login");
  player.WaitUntil("the lobby", [&] { return follow(), player.IsInLobby(); }, 60);
  EXPECT_TRUE(edited);
  EXPECT_TRUE(sawTheFirstLoad);
  EXPECT_GT(shown, 0.5f);
}

}  // namespace
}  // namespace Tarnix::Game
