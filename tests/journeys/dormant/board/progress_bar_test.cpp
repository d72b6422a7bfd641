// A progress bar over a board object, as a host of the board shows one while an expansion is
// built: it fills as the time runs down, hides while the board isn't the active mode, and calls
// back when the time is up.

#include <limits>

#include "base/errors.h"
#include "dormant/board/progress/progress_bar_view.h"
#include "engine/content/resources.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/slider.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using CellBoard::ProgressBarView;
using CellBoard::ProgressBarViewController;

class ProgressBarJourney : public JourneyTest {};

TEST_F(ProgressBarJourney, ABarFollowsItsObjectFillsAsTimeRunsDownAndEnds) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  int completions = 0;
  const auto controller = New<ProgressBarViewController>(site, 100, 100, Vector3(0, 40, 0),
                                                         Closure([&] { ++completions; }));
  ProgressBarViewController::Present(controller);
  ASSERT_TRUE(RunUntil(
      [&] { return controller->View() && controller->View()->Owner().IsActiveInHierarchy(); }));
  const Ref<ProgressBarView> view = controller->View();
  EXPECT_FLOAT_EQ(view->Bar()->Value(), 0);

  // A step of the countdown with 25 s left of 100 fills three quarters.
  view->UpdateProgressBar(25);
  EXPECT_EQ(controller->TimeLeft, 25);
  EXPECT_FLOAT_EQ(view->Bar()->Value(), 0.75f);
  controller->Reset(60, 100);
  RunSeconds(1.5);
  EXPECT_NEAR(view->Bar()->Value(), 0.41f, 0.011f);
  player.Screenshot("board_progress_bar");

  // Hidden while the board isn't the active mode; nested.
  ProgressBarView::DisableProgressBars();
  ProgressBarView::DisableProgressBars();
  ProgressBarView::EnableProgressBars();
  EXPECT_FALSE(view->Owner().IsActiveSelf());
  // A bar shown meanwhile hides itself as it shows.
  const Ref<SceneObject> shed = SceneObject::Create("Shed");
  const auto later = New<ProgressBarViewController>(shed, 10, 20, Vector3(0), nullptr);
  ProgressBarViewController::Present(later);
  ASSERT_TRUE(RunUntil([&] { return later->View() != nullptr; }));
  RunFrames(2);
  EXPECT_FALSE(later->View()->Owner().IsActiveSelf());
  ProgressBarView::EnableProgressBars();
  EXPECT_TRUE(view->Owner().IsActiveSelf());
  EXPECT_TRUE(later->View()->Owner().IsActiveSelf());
  int enabled = 0;
  const Subscription heard =
      ProgressBarView::OnProgressBarsEnabled().Subscribe(Closure([&] { ++enabled; }));
  ProgressBarView::EnableProgressBars();
  EXPECT_FALSE(ProgressBarView::ProgressBarDisabled());
  EXPECT_EQ(enabled, 1);

  controller->Reset(2, 100);
  RunSeconds(3.5);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(view->Owner().IsActiveSelf());
  // Ended, it stays hidden when the board comes back: the bars shown again are those the board's
  // leaving hid, not one at its end nor one its owner put away.
  ProgressBarView::DisableProgressBars();
  ProgressBarView::EnableProgressBars();
  EXPECT_FALSE(view->Owner().IsActiveSelf()) << "an ended bar";
  later->SetActive(false);
  ProgressBarView::DisableProgressBars();
  ProgressBarView::EnableProgressBars();
  EXPECT_FALSE(later->View()->Owner().IsActiveSelf()) << "a bar put away";
}

// Times from the server at either end of an int64 give a progress past full, not one that wrapped.
// A bar laid in its object while the bars are hidden, as an expansion's plot shows its own, waits
// hidden with the rest, and shows when they do.
TEST_F(ProgressBarJourney, ABarShownInItsObjectWhileTheBarsAreHiddenWaitsForThem) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> plot = SceneObject::Create("Plot");
  const Ref<SceneObject> view =
      Instantiate(*Resources::Load<SceneObject>(ProgressBarView::kPrefabName), plot.Get());
  view->SetActive(false);
  ProgressBarView::DisableProgressBars();
  const auto controller = New<ProgressBarViewController>(plot, 10, 20, Vector3(0), nullptr);
  ProgressBarViewController::PresentWithViewInObject(controller);
  EXPECT_FALSE(view->IsActiveSelf());
  ProgressBarView::EnableProgressBars();
  EXPECT_TRUE(view->IsActiveSelf());
  EXPECT_FLOAT_EQ(controller->View()->Bar()->Value(), 0.5f);
}

// A bar view laid in its object hidden, as an object's template would hold one, first wakes as the
// bar shows it: a bar that asks for no scale or pivot shows it as the object has it, not at the
// scale and pivot of a view of no template.
TEST_F(ProgressBarJourney, ABarShownInItsObjectBeforeItsViewWokeKeepsTheObjectsScaleAndPivot) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> plot = SceneObject::Create("Plot");
  const Ref<SceneObject> shelf = SceneObject::Create("Shelf");
  shelf->SetActive(false);
  const Ref<SceneObject> view =
      Instantiate(*Resources::Load<SceneObject>(ProgressBarView::kPrefabName), shelf.Get());
  view->SetActive(false);
  view->SetLocalScale(Vector3(0.5f, 0.5f, 1));
  view->GetRectTransform()->SetPivot(Vector2(0, 1));
  view->SetParent(plot, Keep::Local);
  ASSERT_FALSE(view->GetComponent<ProgressBarView>()->IsAwake());

  const auto controller = New<ProgressBarViewController>(plot, 10, 20, Vector3(0), nullptr);
  ProgressBarViewController::PresentWithViewInObject(controller);
  ASSERT_TRUE(view->IsActiveInHierarchy());
  EXPECT_EQ(view->LocalScale(), Vector3(0.5f, 0.5f, 1));
  EXPECT_EQ(view->GetRectTransform()->Pivot(), Vector2(0, 1));
  // Shown again, as on a reset, it still keeps them.
  controller->Reset(5, 20);
  EXPECT_EQ(view->LocalScale(), Vector3(0.5f, 0.5f, 1));
  EXPECT_EQ(view->GetRectTransform()->Pivot(), Vector2(0, 1));
  EXPECT_FLOAT_EQ(controller->View()->Bar()->Value(), 0.75f);
}

TEST_F(ProgressBarJourney, TimesAtTheEndsOfAnInt64KeepTheirProgressInRange) {
  constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
  const auto bar = New<ProgressBarViewController>(nullptr, -kMost, kMost, Vector3(0), nullptr);
  EXPECT_EQ(bar->ProgressTime(), kMost);
  EXPECT_FLOAT_EQ(bar->GetProgress(), 2);
  bar->Reset(kMost, kMost);
  EXPECT_EQ(bar->ProgressTime(), 0);
  EXPECT_FLOAT_EQ(bar->GetProgress(), 0);
}

// A bar's view goes back to the view manager when the bar is dismissed, and the next bar may get
// it: the dismissed bar no longer reaches it, whatever is later asked of it.
TEST_F(ProgressBarJourney, ADismissedBarLeavesAloneTheViewThatAnotherBarGot) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  int firstCompletions = 0;
  const auto first = New<ProgressBarViewController>(site, 100, 100, Vector3(0),
                                                    Closure([&] { ++firstCompletions; }));
  ProgressBarViewController::Present(first);
  ASSERT_TRUE(RunUntil([&] { return first->View() && first->View()->Owner().IsActiveSelf(); }));
  const Ref<ProgressBarView> view = first->View();
  first->Dismiss();
  ASSERT_TRUE(RunUntil([&] { return !view->Owner().IsActiveInHierarchy(); }));

  const auto second = New<ProgressBarViewController>(site, 30, 60, Vector3(0), nullptr);
  ProgressBarViewController::Present(second);
  ASSERT_TRUE(
      RunUntil([&] { return second->View() && second->View()->Owner().IsActiveInHierarchy(); }));
  ASSERT_EQ(second->View(), view) << "the manager hands the view on";
  EXPECT_FLOAT_EQ(view->Bar()->Value(), 0.5f);

  first->Reset(1, 100);
  first->SetActive(false);
  first->Dismiss();
  RunSeconds(2);
  EXPECT_TRUE(view->Owner().IsActiveSelf());
  EXPECT_NEAR(view->Bar()->Value(), 32.0f / 60, 0.02f);
  EXPECT_EQ(firstCompletions, 0);

  // A bar whose object went before its view came gives the view back at once, unshown: the next
  // bar that gets it keeps it shown.
  second->Dismiss();
  ASSERT_TRUE(RunUntil([&] { return !view->Owner().IsActiveInHierarchy(); }));
  const Ref<SceneObject> gone = SceneObject::Create("Torn down");
  const auto orphan = New<ProgressBarViewController>(gone, 10, 10, Vector3(0), nullptr);
  Destroy(gone);
  RunFrames(1);
  ProgressBarViewController::Present(orphan);
  RunFrames(3);
  const auto third = New<ProgressBarViewController>(site, 50, 100, Vector3(0), nullptr);
  ProgressBarViewController::Present(third);
  ASSERT_TRUE(
      RunUntil([&] { return third->View() && third->View()->Owner().IsActiveInHierarchy(); }));
  ASSERT_EQ(third->View(), view);
  EXPECT_FALSE(orphan->View());
  orphan->Dismiss();
  RunSeconds(1);
  EXPECT_TRUE(view->Owner().IsActiveInHierarchy());
}

// A bar presented again, as a host that shows it on each reload does, has one view: the one that
// came first is given back, so that nothing stands over the board after the bar's dismissal, and
// its countdown's end calls back once, not once for each view.
TEST_F(ProgressBarJourney, ABarPresentedAgainKeepsOneViewAndEndsOnce) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  int completions = 0;
  const auto bar =
      New<ProgressBarViewController>(site, 3, 100, Vector3(0), Closure([&] { ++completions; }));
  ProgressBarViewController::Present(bar);
  ASSERT_TRUE(RunUntil([&] { return bar->View() && bar->View()->Owner().IsActiveSelf(); }));
  const Ref<ProgressBarView> first = bar->View();
  ProgressBarViewController::PresentViewAtBottomOfHierarchy(bar);
  ASSERT_TRUE(RunUntil([&] { return bar->View() && bar->View() != first; }));
  const Ref<ProgressBarView> second = bar->View();
  RunSeconds(0.5);
  EXPECT_TRUE(second->Owner().IsActiveInHierarchy());
  EXPECT_FALSE(first->Owner().IsActiveInHierarchy()) << "the first view was given back";

  RunSeconds(4);
  EXPECT_EQ(completions, 1);
  bar->Dismiss();
  RunSeconds(1);
  const auto views =
      UI::ViewManagerRegistry::MainViewManager()->Owner().GetComponentsInChildren<ProgressBarView>(
          Inactive::Include);
  for (const Ref<ProgressBarView>& view : views) {
    EXPECT_FALSE(view->Owner().IsActiveInHierarchy()) << "a bar's view stands after its dismissal";
  }
}

// A bar dismissed while its view loads shows nothing when the view comes: the view goes back to the
// manager, where it stood over the board with no one left to dismiss it. Presented again, the bar
// shows.
TEST_F(ProgressBarJourney, ABarDismissedWhileItsViewLoadsShowsNothing) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  const auto bar = New<ProgressBarViewController>(site, 100, 100, Vector3(0), nullptr);
  ProgressBarViewController::Present(bar);
  bar->Dismiss();
  RunSeconds(1);
  EXPECT_FALSE(bar->View()) << "the dismissed bar took its view";
  const auto views =
      UI::ViewManagerRegistry::MainViewManager()->Owner().GetComponentsInChildren<ProgressBarView>(
          Inactive::Include);
  for (const Ref<ProgressBarView>& view : views) {
    EXPECT_FALSE(view->Owner().IsActiveInHierarchy()) << "a dismissed bar's view stands";
  }

  ProgressBarViewController::Present(bar);
  ASSERT_TRUE(RunUntil([&] { return bar->View() && bar->View()->Owner().IsActiveInHierarchy(); }));
}

// A bar that asks for no scale or pivot of its own shows the view as its template has it, not as
// the bar before it that had the view asked.
TEST_F(ProgressBarJourney, ABarWithoutAScaleOrPivotShowsTheViewAsItsTemplateHasIt) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  const auto first = New<ProgressBarViewController>(site, 100, 100, Vector3(0), nullptr);
  ProgressBarViewController::Present(first);
  ASSERT_TRUE(RunUntil([&] { return first->View() && first->View()->Owner().IsActiveSelf(); }));
  const Ref<ProgressBarView> view = first->View();
  const Vector3 scale = view->Owner().LocalScale();
  const Vector2 pivot = view->Owner().GetRectTransform()->Pivot();
  first->Dismiss();
  ASSERT_TRUE(RunUntil([&] { return !view->Owner().IsActiveInHierarchy(); }));

  const auto large = New<ProgressBarViewController>(site, 100, 100, Vector3(0), nullptr);
  large->Scale = Vector3(2, 2, 1);
  large->Pivot = Vector2(0, 1);
  ProgressBarViewController::Present(large);
  ASSERT_TRUE(RunUntil([&] { return large->View() && large->View()->Owner().IsActiveSelf(); }));
  ASSERT_EQ(large->View(), view);
  EXPECT_EQ(view->Owner().LocalScale(), Vector3(2, 2, 1));
  large->Dismiss();
  ASSERT_TRUE(RunUntil([&] { return !view->Owner().IsActiveInHierarchy(); }));

  const auto plain = New<ProgressBarViewController>(site, 100, 100, Vector3(0), nullptr);
  ProgressBarViewController::Present(plain);
  ASSERT_TRUE(RunUntil([&] { return plain->View() && plain->View()->Owner().IsActiveSelf(); }));
  ASSERT_EQ(plain->View(), view);
  EXPECT_EQ(view->Owner().LocalScale(), scale) << "the bar before's scale";
  EXPECT_EQ(view->Owner().GetRectTransform()->Pivot(), pivot) << "the bar before's pivot";
}

// The manager keeps a dismissed bar's view for the next bar: the view lets go of the bar, and so of
// whatever the bar's end would have called, rather than keeping them alive while it waits hidden.
TEST_F(ProgressBarJourney, ADismissedBarIsLetGoByTheViewThatItHad) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  Weak<ProgressBarViewController> dismissed;
  Ref<ProgressBarView> view;
  {
    const auto bar = New<ProgressBarViewController>(site, 100, 100, Vector3(0), nullptr);
    dismissed = bar;
    ProgressBarViewController::Present(bar);
    ASSERT_TRUE(
        RunUntil([&] { return bar->View() && bar->View()->Owner().IsActiveInHierarchy(); }));
    view = bar->View();
    bar->Dismiss();
    ASSERT_TRUE(RunUntil([&] { return !view->Owner().IsActiveInHierarchy(); }));
  }
  RunFrames(2);
  EXPECT_FALSE(dismissed.Lock());
  EXPECT_TRUE(view) << "the view itself waits for the next bar";
}

// A bar whose view can't be made shows nothing, and nothing holds it: what came in the place of the
// view stood under the main canvas for good, following the site and keeping the bar alive.
TEST_F(ProgressBarJourney, ABarWhoseViewCantBeMadeLeavesNothingBehind) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  Weak<ProgressBarViewController> unseen;
  {
    const auto bar = New<ProgressBarViewController>(site, 100, 100, Vector3(0), nullptr);
    unseen = bar;
    BreakTemplateOnce(ProgressBarView::kPrefabName);
    ProgressBarViewController::Present(bar);
  }
  RunSeconds(1);
  EXPECT_FALSE(
      UI::ViewManagerRegistry::MainViewManager()->GetChildInstance(ProgressBarView::kPrefabName));
  EXPECT_FALSE(unseen.Lock());
}

// A bar whose template comes without its bar goes, where it stood empty over the board, following
// its object, and waited in its pool for the next bar.
TEST_F(ProgressBarJourney, ABarWhoseViewComesWithoutItsBarGoes) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  const Weak<SceneObject> bare = StripTemplateOnce<UI::ReusableView>(ProgressBarView::kPrefabName);
  const auto bar = New<ProgressBarViewController>(site, 100, 100, Vector3(0), nullptr);
  ProgressBarViewController::Present(bar);
  RunSeconds(1);
  EXPECT_FALSE(bare) << "the bare bar stays";
  EXPECT_FALSE(
      UI::ViewManagerRegistry::MainViewManager()->GetChildInstance(ProgressBarView::kPrefabName));
}

// A bar hidden with the rest and then given back, as its site went while the board was left, stays
// in its pool when the bars show again: it stood over the board once more, empty, with no bar.
TEST_F(ProgressBarJourney, ABarGivenBackWhileTheBarsAreHiddenStaysAwayWhenTheyShow) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  const auto bar = New<ProgressBarViewController>(site, 100, 100, Vector3(0), nullptr);
  ProgressBarViewController::Present(bar);
  ASSERT_TRUE(RunUntil([&] { return bar->View() && bar->View()->Owner().IsActiveInHierarchy(); }));
  const Ref<ProgressBarView> view = bar->View();
  ProgressBarView::DisableProgressBars();
  EXPECT_FALSE(view->Owner().IsActiveSelf());
  bar->Dismiss();
  RunSeconds(1);
  EXPECT_FALSE(bar->View());
  ProgressBarView::EnableProgressBars();
  RunFrames(2);
  EXPECT_FALSE(view->Owner().IsActiveInHierarchy()) << "the view given back came up again";
  EXPECT_FALSE(view->Owner().IsActiveSelf()) << "the view given back woke in its pool";
}

// A bar whose end's listener fails still ends: it stood over the board at no time left for good.
TEST_F(ProgressBarJourney, ABarWhoseEndsListenerFailsStillGoes) {
  Boot();
  player.WaitForLobby();
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  const auto bar = New<ProgressBarViewController>(
      site, 1, 10, Vector3(0), Closure([] { throw InvalidOperationError("the site is gone"); }));
  ProgressBarViewController::Present(bar);
  ASSERT_TRUE(RunUntil([&] { return bar->View() && bar->View()->Owner().IsActiveInHierarchy(); }));
  const Ref<ProgressBarView> view = bar->View();
  ExpectLoggedError("the site is gone");
  RunSeconds(2.5);
  EXPECT_FALSE(view->Owner().IsActiveSelf()) << "the bar stayed up at its end";
}

// A bar whose time is already up ends once as it shows, and stays hidden: shown after its end, it
// stood at no time left, and a view in its object ended a second time as it was switched on.
TEST_F(ProgressBarJourney, ABarWhoseTimeIsUpEndsOnceAndStaysHidden) {
  Boot();
  player.WaitForLobby();
  int completions = 0;
  const Ref<SceneObject> site = SceneObject::Create("Building site");
  const auto bar =
      New<ProgressBarViewController>(site, 0, 10, Vector3(0), Closure([&] { ++completions; }));
  ProgressBarViewController::Present(bar);
  RunSeconds(1);
  EXPECT_EQ(completions, 1);
  ASSERT_TRUE(bar->View());
  EXPECT_FALSE(bar->View()->Owner().IsActiveInHierarchy()) << "a bar at its end shows";

  const Ref<SceneObject> plot = SceneObject::Create("Plot");
  const Ref<SceneObject> view =
      Instantiate(*Resources::Load<SceneObject>(ProgressBarView::kPrefabName), plot.Get());
  const auto inObject =
      New<ProgressBarViewController>(plot, 0, 10, Vector3(0), Closure([&] { completions += 10; }));
  ProgressBarViewController::PresentWithViewInObject(inObject);
  RunSeconds(1);
  EXPECT_EQ(completions, 11);
  EXPECT_FALSE(view->IsActiveSelf()) << "a bar in its object at its end shows";
}

}  // namespace
}  // namespace Tarnix::Game
