#include "game/shell/loading/reusable_view_preloader.h"

#include "tests/support/base/expected_log.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/element_recycler.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Core::Initialization {
namespace {

using namespace Testing;

class ReusableViewPreloaderTest : public ViewTest {
 protected:
  /// Wakes with these views to make, and counts its completions.
  Ref<ReusableViewPreloader> Preload(std::vector<std::string> views) {
    const Ref<SceneObject> object = SceneObject::Create("ViewPreloader");
    object->SetActive(false);
    const auto preloader = object->AddComponent<ReusableViewPreloader>();
    preloader->preloadedViews = std::move(views);
    _completed = preloader->ProgressCompleteEvent.Subscribe(
        Closure([this](IProgressNotifier&) { ++completions; }));
    object->SetActive(true);
    return preloader;
  }

  int completions = 0;

 private:
  Subscription _completed;
};

// The first load waits for these views; one that can't be made counts as made, or the loading
// screen would never go.
TEST_F(ReusableViewPreloaderTest, EveryViewCountsOnceMadeOrFailedAndTheMadeOnesWaitForReuse) {
  StartViews("lobby_stage");
  const auto preloader = Preload({"full_screen_room_loading_view", "no_such_view"});
  EXPECT_EQ(preloader->ViewCount(), 2);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 5));
  RunFrames(3);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(preloader->Progress(), 1);

  // What came for the view that can't be made is no view: kept, it would be handed out for one.
  EXPECT_FALSE(
      UI::ViewManagerExtensions::GetRecycler(MainViews())->GetReusableElement("no_such_view"));

  bool handedOver = false;
  UI::ViewManagerExtensions::ReuseOrCreate(MainViews(), "full_screen_room_loading_view",
                                           Closure([&](SceneObject&) { handedOver = true; }));
  EXPECT_TRUE(handedOver) << "a made view is kept, and handed over at once";

  // With nothing to make it is complete as it wakes.
  completions = 0;
  EXPECT_FLOAT_EQ(Preload({})->Progress(), 1);
  EXPECT_EQ(completions, 1);
}

// Woken before there is a main view manager, it has nowhere to make its views: they count as
// failed, rather than holding the first load for good.
TEST_F(ReusableViewPreloaderTest, WithoutAMainViewManagerEveryViewCountsAsFailed) {
  ExpectLoggedError("no main view manager");
  const auto preloader = Preload({"full_screen_room_loading_view"});
  RunFrames(3);
  EXPECT_EQ(completions, 1);
  EXPECT_FLOAT_EQ(preloader->Progress(), 1);
}

// The view comes back to the manager that made it, which keeps it, though that is no longer the
// main one by the time the view arrives.
TEST_F(ReusableViewPreloaderTest, AViewIsKeptByTheManagerThatMadeIt) {
  StartViews("lobby_stage");
  const Ref<UI::ViewManager> maker = MainViews();
  const auto preloader = Preload({"full_screen_room_loading_view"});
  ASSERT_EQ(completions, 0) << "the view is still on its way";
  UI::ViewManagerRegistry::Unregister(*maker);
  ASSERT_TRUE(RunUntil([&] { return completions > 0; }, 5));
  EXPECT_FLOAT_EQ(preloader->Progress(), 1);
  EXPECT_TRUE(UI::ViewManagerExtensions::GetRecycler(maker)->GetReusableElement(
      "full_screen_room_loading_view"));
}

}  // namespace
}  // namespace Tarnix::Core::Initialization
