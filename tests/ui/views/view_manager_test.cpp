#include "ui/views/view_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/content/resources.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/layout/safe_area_adjuster.h"
#include "ui/views/animator_show_hide_delegate.h"
#include "ui/views/dialog.h"
#include "ui/views/element_recycler.h"
#include "ui/views/root_view.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

constexpr char kContainer[] = "safe_area_dialog_container";

/// A dialog that leaves the safe area to its manager, which wraps it.
Ref<SceneObject> MakeWrappedDialog(const std::string& name) {
  const Ref<SceneObject> dialog = SceneObject::Create(name);
  dialog->AddComponent<Dialog>();
  return dialog;
}

class ShowCounter final : public IViewShowBeginSubscriber {
 public:
  void OnViewShowBegin(SceneObject&) override { ++shows; }
  int shows = 0;
};

/// Writes down every event of a view's life, in order.
class LifeRecorder final : public IViewShowBeginSubscriber,
                           public IViewShowEndSubscriber,
                           public IViewHideBeginSubscriber,
                           public IViewHideEndSubscriber,
                           public IViewDismissSubscriber,
                           public IViewDetachedSubscriber {
 public:
  void OnViewShowBegin(SceneObject&) override { events += "show "; }
  void OnViewShowEnd(SceneObject&) override { events += "shown "; }
  void OnViewHideBegin(SceneObject&) override { events += "hide "; }
  void OnViewHideEnd(SceneObject&) override { events += "hidden "; }
  void OnViewDismiss(SceneObject&) override { events += "dismiss "; }
  void OnViewDetached() override { events += "detached "; }
  std::string events;
};

/// An animation that never ends by itself; it counts what it was asked to play.
class EndlessDelegate final : public Behaviour, public IViewShowHideDelegate {
 public:
  Multicast<void()> OnViewDelegateShowComplete() override { return _shown; }
  void SetOnViewDelegateShowComplete(Delegate<void()> callback) override { _shown += callback; }
  Multicast<void()> OnViewDelegateHideComplete() override { return _hidden; }
  void SetOnViewDelegateHideComplete(Delegate<void()> callback) override { _hidden += callback; }
  void BeginViewDelegateShow() override { ++shows; }
  void BeginViewDelegateHide(bool cleanupShow) override { hides.push_back(cleanupShow); }
  void FinishShow() { _shown(); }

  int shows = 0;
  std::vector<bool> hides;

 private:
  Multicast<void()> _shown;
  Multicast<void()> _hidden;
};

class ViewManagerTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }

  /// A view under the main manager whose animations end only when told, and a record of its life.
  struct AnimatedView {
    Ref<SceneObject> view;
    Ref<EndlessDelegate> animation;
    Ref<ViewShowHideHelper> helper;
    Ref<LifeRecorder> recorder;
    Subscription subscription;
  };
  static AnimatedView ManageAnimatedView(const std::string& name) {
    AnimatedView made{.view = SceneObject::Create(name)};
    made.animation = made.view->AddComponent<EndlessDelegate>();
    made.helper = made.view->AddComponent<ViewShowHideHelper>();
    MainViews()->ManageView(made.view);
    made.recorder = New<LifeRecorder>();
    made.subscription = made.helper->Subscribe(made.recorder);
    return made;
  }

  /// A view of the game's fading graph under the main manager, switched on, and a record of its
  /// life.
  struct FadingView {
    Ref<SceneObject> view;
    Ref<CanvasGroup> group;
    Ref<ViewShowHideHelper> helper;
    Ref<LifeRecorder> recorder;
    Subscription subscription;
  };
  static FadingView ManageFadingView() {
    FadingView made{.view = SceneObject::Create("Fading")};
    made.view->SetActive(false);
    made.view->AddComponent<Animator>()->SetGraph(Resources::Load<AnimatorGraph>("view"));
    made.view->AddComponent<AnimatorShowHideDelegate>();
    made.group = made.view->AddComponent<CanvasGroup>();
    made.helper = made.view->AddComponent<ViewShowHideHelper>();
    MainViews()->ManageView(made.view);
    made.recorder = New<LifeRecorder>();
    made.subscription = made.helper->Subscribe(made.recorder);
    made.view->SetActive(true);
    return made;
  }

  /// Hides the fading view while its show still plays: the graph tells of the show's end as the
  /// hide plays, and the view goes on hiding.
  static void HideAsItShows(const FadingView& fading) {
    using enum ViewState;
    fading.helper->DoShowView();
    RunFrames(3);
    ASSERT_NE(fading.helper->CurrentState(), ViewStateIdle) << "the show still plays";
    fading.helper->DoHideView();
    RunFrames(1);
    EXPECT_EQ(fading.recorder->events, "show hide shown ");
    EXPECT_EQ(fading.helper->CurrentState(), ViewStateHiding)
        << "the show ended, but the hide goes on";
  }

  static bool HasStoredContainer() {
    const Ref<SceneObject> stored =
        ViewManagerExtensions::GetRecycler(MainViews())->GetReusableElement(kContainer);
    if (stored) ViewManagerExtensions::StoreForReuse(MainViews(), *stored, kContainer);
    return static_cast<bool>(stored);
  }
};

// A manager that outlives the main one, as the main one goes with its scene while another's dialog
// is let go, keeps its dialogs' containers in a pool of its own, where storing them with the main
// one that had gone failed and stopped whatever let the dialog go.
TEST_F(ViewManagerTest, AManagerThatOutlivesTheMainOneKeepsItsContainersItself) {
  const Ref<ViewManager> other = SceneObject::Create("OtherViews")->AddComponent<ViewManager>();
  const Ref<SceneObject> dialog = MakeWrappedDialog("Late");
  other->ManageView(dialog);
  RunSeconds(0.3);
  ASSERT_TRUE(dialog->Parent());
  EXPECT_EQ(dialog->Parent()->Name(), kContainer);

  DestroyImmediate(*MainViews());
  ASSERT_FALSE(ViewManagerRegistry::NamedViewManager(ViewManagerRegistry::MainViewManagerName));
  other->UnmanageView(dialog);
  EXPECT_EQ(dialog->Parent(), nullptr);

  const Ref<SceneObject> next = MakeWrappedDialog("Next");
  other->ManageView(next);
  other->AttachView(next);
  ASSERT_TRUE(next->Parent()) << "the container waited in its own pool";
  EXPECT_EQ(next->Parent()->Name(), kContainer);
}

// What is asked of a dialog while its container is still loading waits for the container, and
// then only the last word counts: a release outranks a detach, which outranks an attach.
TEST_F(ViewManagerTest, AWrappedDialogReleasedBeforeItsContainerCameIsOnlyReleased) {
  const Ref<SceneObject> dialog = MakeWrappedDialog("Early");
  MainViews()->ManageView(dialog);
  EXPECT_FALSE(dialog->IsActiveSelf());
  EXPECT_EQ(dialog->Parent(), nullptr) << "not placed before its container";

  MainViews()->AttachView(dialog);
  MainViews()->DetachView(dialog);
  MainViews()->UnmanageView(dialog);
  EXPECT_FALSE(dialog->IsActiveSelf());

  RunSeconds(0.3);
  EXPECT_EQ(dialog->Parent(), nullptr);
  EXPECT_FALSE(dialog->IsActiveSelf());
  EXPECT_FALSE(MainViews()->GetChildInstance("Early"));
  EXPECT_TRUE(HasStoredContainer()) << "the container waits for the next dialog";

  // The next one takes the stored container at once, and is stacked through it.
  const Ref<SceneObject> next = MakeWrappedDialog("Next");
  MainViews()->ManageView(next);
  MainViews()->AttachView(next);
  ASSERT_TRUE(next->Parent());
  EXPECT_EQ(next->Parent()->Name(), kContainer);
  EXPECT_TRUE(next->IsActiveInHierarchy());
  EXPECT_EQ(MainViews()->GetChildInstance("Next"), next);
  EXPECT_FALSE(MainViews()->IsTopView(next)) << "its container is the child";
  EXPECT_FALSE(MainViews()->IsTopView(next->Parent()));
  // A component is the container's own where it has one, and else its dialog's.
  EXPECT_EQ(MainViews()->GetViewComponent<SafeAreaAdjuster>(),
            next->Parent()->GetComponent<SafeAreaAdjuster>());
  EXPECT_EQ(MainViews()->GetViewComponent<Dialog>(), next->GetComponent<Dialog>());

  const Ref<SceneObject> plain = SceneObject::Create("Plain");
  MainViews()->ManageView(plain);
  EXPECT_TRUE(MainViews()->IsTopView(plain));
  MainViews()->MoveToTop(next);
  EXPECT_FALSE(MainViews()->IsTopView(plain)) << "the container went over it";
}

// A dialog kept for reuse, taken again while the pool has no container, is shown once its
// container comes, where its show, asked while it still lay with the kept views, found no manager
// and was lost; and its container takes the place that the dialog had, not the top.
TEST_F(ViewManagerTest, AKeptDialogWhoseContainerComesLateShowsInItsPlace) {
  const Ref<SceneObject> kept = MakeWrappedDialog("Kept");
  MainViews()->ManageView(kept);
  RunSeconds(0.3);
  MainViews()->UnmanageView(kept);
  ViewManagerExtensions::StoreForReuse(MainViews(), *kept, "Kept");
  // Another takes the stored container.
  const Ref<SceneObject> other = MakeWrappedDialog("Other");
  MainViews()->ManageView(other);
  ASSERT_FALSE(HasStoredContainer());

  ASSERT_EQ(ViewManagerExtensions::GetRecycler(MainViews())->GetReusableElement("Kept"), kept);
  MainViews()->ManageView(kept, "Kept");
  ASSERT_EQ(ViewManager::GetParentViewManager(*kept), MainViews());
  // Placed under the other, as a dialog whose turn came first is.
  kept->SetSiblingIndex(other->Parent()->SiblingIndex());
  ASSERT_TRUE(kept->GetComponent<Dialog>()->ShowHideHelper());
  kept->GetComponent<Dialog>()->ShowHideHelper()->DoShowView();
  RunSeconds(0.3);
  ASSERT_TRUE(kept->Parent());
  EXPECT_EQ(kept->Parent()->Name(), kContainer);
  EXPECT_TRUE(kept->IsActiveInHierarchy());
  EXPECT_LT(kept->Parent()->SiblingIndex(), other->Parent()->SiblingIndex());
}

// A container that can't be made leaves its dialog to stand under the manager itself, doing what
// was asked of it meanwhile, where the bare object that came for the container held the dialog in
// a frame with no rectangle, and went to the pool for every dialog after it.
TEST_F(ViewManagerTest, ADialogWhoseContainerCantBeMadeStandsOnItsOwn) {
  BreakTemplateOnce(kContainer);
  const Ref<SceneObject> dialog = MakeWrappedDialog("Unwrapped");
  MainViews()->ManageView(dialog);
  MainViews()->AttachView(dialog);
  RunSeconds(0.3);
  EXPECT_EQ(dialog->Parent(), &MainViews()->Owner());
  EXPECT_TRUE(dialog->IsActiveInHierarchy());
  EXPECT_EQ(MainViews()->GetChildInstance("Unwrapped"), dialog);
  EXPECT_TRUE(MainViews()->IsTopView(dialog));
  MainViews()->DetachView(dialog);
  MainViews()->UnmanageView(dialog);
  RunFrames(2);
  EXPECT_EQ(dialog->Parent(), nullptr);
  EXPECT_FALSE(HasStoredContainer()) << "nothing broken waits for the next dialog";

  // The next one gets a whole container.
  const Ref<SceneObject> next = MakeWrappedDialog("Next");
  MainViews()->ManageView(next);
  MainViews()->AttachView(next);
  RunSeconds(0.3);
  ASSERT_TRUE(next->Parent());
  EXPECT_EQ(next->Parent()->Name(), kContainer);
  EXPECT_TRUE(next->Parent()->GetComponent<SafeAreaAdjuster>());
  EXPECT_TRUE(next->IsActiveInHierarchy());
}

// A detach takes effect when the frame ends, and each attach undoes one detach.
TEST_F(ViewManagerTest, TwoDetachesAndOneAttachInAFrameLeaveTheViewHidden) {
  const Ref<SceneObject> view = SceneObject::Create("View");
  MainViews()->ManageView(view);
  MainViews()->AttachView(view);
  RunFrames(2);
  ASSERT_TRUE(view->IsActiveSelf());

  MainViews()->DetachView(view);
  MainViews()->AttachView(view);
  RunFrames(2);
  EXPECT_TRUE(view->IsActiveSelf()) << "detached and attached again within the frame";

  MainViews()->DetachView(view);
  MainViews()->DetachView(view);
  MainViews()->AttachView(view);
  EXPECT_TRUE(view->IsActiveSelf()) << "until the frame ends";
  RunFrames(2);
  EXPECT_FALSE(view->IsActiveSelf());
}

// A detach whose end of frame the canvas's switching off cut short still hides the view: it stood
// in sight once the canvas came back, with nothing left to take it away.
TEST_F(ViewManagerTest, ADetachCutShortByItsCanvasGoingStillHidesTheView) {
  const Ref<SceneObject> view = SceneObject::Create("View");
  MainViews()->ManageView(view);
  MainViews()->AttachView(view);
  RunFrames(2);
  MainViews()->DetachView(view);
  // In the frame's routines, after the detach began to wait for the frame's end.
  Core::CoroutineHelper::WaitOneFrame(Closure([] { MainViews()->Owner().SetActive(false); }));
  RunFrames(2);
  MainViews()->Owner().SetActive(true);
  RunFrames(2);
  EXPECT_FALSE(view->IsActiveSelf());
}

// Detaches that a view carried into the pool, which never ran there, don't outlast its next life:
// a view stored in the frame of its detach, then given back unshown, shows when it is next used.
TEST_F(ViewManagerTest, AReusedViewIsNotHiddenByTheDetachesOfItsEarlierLives) {
  const Ref<SceneObject> view = SceneObject::Create("Bar");
  const auto takeFromPool = [&] {
    ASSERT_EQ(ViewManagerExtensions::GetRecycler(MainViews())->GetReusableElement("Bar"), view);
    MainViews()->ManageView(view, "Bar");
  };
  MainViews()->ManageView(view);
  MainViews()->AttachView(view);
  RunFrames(2);
  MainViews()->DetachView(view);
  ViewManagerExtensions::StoreForReuse(MainViews(), *view, "Bar");
  RunFrames(2);

  takeFromPool();
  MainViews()->DetachView(view);
  ViewManagerExtensions::StoreForReuse(MainViews(), *view, "Bar");
  RunFrames(2);

  takeFromPool();
  MainViews()->AttachView(view);
  RunFrames(3);
  EXPECT_TRUE(view->IsActiveInHierarchy());
}

TEST_F(ViewManagerTest, NamesFindTheLowerViewAndTheFirstManager) {
  const Ref<SceneObject> lower = SceneObject::Create("Twin");
  const Ref<SceneObject> upper = SceneObject::Create("Twin");
  MainViews()->ManageView(lower);
  MainViews()->ManageView(upper);
  EXPECT_EQ(MainViews()->GetChildInstance("Twin"), lower);
  EXPECT_TRUE(MainViews()->IsTopView(upper));
  EXPECT_FALSE(MainViews()->GetChildInstance("Nobody"));

  const Ref<ViewManager> first = SceneObject::Create("Side")->AddComponent<ViewManager>();
  const Ref<ViewManager> second = SceneObject::Create("Side")->AddComponent<ViewManager>();
  EXPECT_EQ(ViewManagerRegistry::NamedViewManager("Side"), first);
  DestroyImmediate(second->Owner());
  EXPECT_EQ(ViewManagerRegistry::NamedViewManager("Side"), first);
}

TEST_F(ViewManagerTest, ASubscriberThatSubscribesTwiceHearsTwiceUntilOneSubscriptionGoes) {
  const Ref<SceneObject> view = SceneObject::Create("Heard");
  MainViews()->ManageView(view);
  const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
  const auto counter = New<ShowCounter>();
  Subscription once = helper->Subscribe(counter);
  const Subscription twice = helper->Subscribe(counter);

  helper->DoShowView();
  EXPECT_EQ(counter->shows, 2);
  once.Reset();
  helper->DoShowView();
  EXPECT_EQ(counter->shows, 3);
}

// Without a delegate a shown view settles after one frame; a hide ends at once and the view
// goes when the frame ends; destroying a view that nobody dismissed still ends its life.
TEST_F(ViewManagerTest, AViewLivesThroughItsStatesAndEndsItsLifeWhenDestroyed) {
  using enum ViewState;
  const Ref<SceneObject> view = SceneObject::Create("Life");
  const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
  MainViews()->ManageView(view);
  const auto recorder = New<LifeRecorder>();
  const Subscription subscription = helper->Subscribe(recorder);

  helper->DoShowView();
  EXPECT_TRUE(view->IsActiveSelf());
  EXPECT_EQ(helper->CurrentState(), ViewStateShowing);
  RunFrames(3);
  EXPECT_EQ(helper->CurrentState(), ViewStateIdle);
  EXPECT_TRUE(helper->HasStateCompleted(ViewStateShowing));
  EXPECT_FALSE(helper->HasStateCompleted(ViewStateIdle));

  helper->DoHideView();
  EXPECT_EQ(helper->CurrentState(), ViewStateHidden);
  EXPECT_TRUE(view->IsActiveSelf()) << "until the frame ends";
  RunFrames(2);
  EXPECT_FALSE(view->IsActiveSelf());
  EXPECT_EQ(std::ranges::count(MainViews()->GetAttachedViews(), view), 0);

  // Shown again and hidden before its show step ran: the show never ends.
  helper->DoShowView();
  EXPECT_EQ(helper->CurrentState(), ViewStateShowing) << "a reused view does not start again";
  helper->DoHideView();
  RunFrames(3);
  EXPECT_EQ(helper->CurrentState(), ViewStateHidden);
  EXPECT_EQ(recorder->events, "show shown hide hidden show hide hidden ");

  DestroyImmediate(*view);
  EXPECT_EQ(recorder->events, "show shown hide hidden show hide hidden dismiss detached ");
}

// A view whose canvas is switched off before its show step ran goes on with its show when it
// comes back, where the step ended with the switching off and the view stood showing for good,
// taking no tap.
TEST_F(ViewManagerTest, AViewPutAwayBeforeItsShowStepShowsWhenItComesBack) {
  using enum ViewState;
  const Ref<SceneObject> view = SceneObject::Create("Away");
  const Ref<CanvasGroup> group = view->AddComponent<CanvasGroup>();
  const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
  MainViews()->ManageView(view);
  helper->DoShowView();
  MainViews()->Owner().SetActive(false);
  RunFrames(2);
  MainViews()->Owner().SetActive(true);
  RunFrames(3);
  EXPECT_EQ(helper->CurrentState(), ViewStateIdle);
  EXPECT_TRUE(group->IsInteractable());
}

/// Fails at every event of a view's life.
class FailingSubscriber final : public IViewShowBeginSubscriber,
                                public IViewShowEndSubscriber,
                                public IViewHideBeginSubscriber,
                                public IViewHideEndSubscriber,
                                public IViewDismissSubscriber,
                                public IViewDetachedSubscriber {
 public:
  void OnViewShowBegin(SceneObject&) override { Fail(); }
  void OnViewShowEnd(SceneObject&) override { Fail(); }
  void OnViewHideBegin(SceneObject&) override { Fail(); }
  void OnViewHideEnd(SceneObject&) override { Fail(); }
  void OnViewDismiss(SceneObject&) override { Fail(); }
  void OnViewDetached() override { Fail(); }

 private:
  static void Fail() { throw Error("The subscriber failed"); }
};

// A subscriber that fails at an event of a view's life is logged, and those after it still hear
// every event, where the failure kept them from it: a dialog's presenter never heard its view go,
// and held the queue and the frozen screen for good.
TEST_F(ViewManagerTest, ASubscriberThatFailsKeepsNoneOfTheOthersFromHearing) {
  ExpectLoggedError("The subscriber failed");
  const Ref<SceneObject> view = SceneObject::Create("Life");
  const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
  MainViews()->ManageView(view);
  const auto recorder = New<LifeRecorder>();
  const Subscription failing = helper->Subscribe(New<FailingSubscriber>());
  const Subscription subscription = helper->Subscribe(recorder);
  EXPECT_NO_THROW(helper->DoShowView());
  RunFrames(3);
  EXPECT_NO_THROW(helper->DoHideView());
  EXPECT_NO_THROW(DestroyImmediate(*view));
  EXPECT_EQ(recorder->events, "show shown hide hidden dismiss detached ");
}

// Restacking moves a wrapped dialog's container, and does nothing across managers.
TEST_F(ViewManagerTest, RestackingPutsViewsAboveAndBelowTheirReference) {
  std::vector<Ref<SceneObject>> views;
  for (const char* name : {"A", "B", "C", "D"}) {
    views.push_back(SceneObject::Create(name));
    MainViews()->ManageView(views.back());
  }
  const auto order = [] {
    std::string names;
    for (SceneObject* child : MainViews()->Owner().Children()) {
      if (child->Name() == kContainer) {
        names += "[" + child->Child(0).Name() + "]";
      } else if (child->Name().size() == 1) {
        names += child->Name();  // the stage's own children are left out
      }
    }
    return names;
  };
  const Ref<SceneObject> wrapped = MakeWrappedDialog("W");
  MainViews()->ManageView(wrapped);
  RunSeconds(0.3);
  ASSERT_EQ(order(), "ABCD[W]");

  struct Case {
    std::function<void()> move;
    const char* expected;
  };
  const Case cases[] = {
      {[&] { MainViews()->MoveAboveView("A", views[2]); }, "BCAD[W]"},
      {[&] { MainViews()->MoveBelowView(views[3], views[1]); }, "DBCA[W]"},
      {[&] { MainViews()->MoveBelowView(wrapped, views[1]); }, "D[W]BCA"},
      {[&] { MainViews()->MoveAboveView(views[0], wrapped); }, "D[W]ABC"},
      {[&] { MainViews()->MoveToBottom("W"); }, "[W]DABC"},
      {[&] { MainViews()->MoveToTop(views[3]); }, "[W]ABCD"},
      {[&] { MainViews()->MoveAboveView(views[0], nullptr); }, "[W]ABCD"},
      {[&] { MainViews()->MoveAboveView("Nobody", views[0]); }, "[W]ABCD"},
  };
  for (const Case& c : cases) {
    c.move();
    EXPECT_EQ(order(), c.expected);
  }
  EXPECT_FALSE(MainViews()->IsBottomView(wrapped)) << "its container is the child";

  const Ref<ViewManager> side = SceneObject::Create("Side")->AddComponent<ViewManager>();
  const Ref<SceneObject> stranger = SceneObject::Create("Stranger");
  side->ManageView(stranger);
  MainViews()->MoveAboveView(views[0], stranger);
  EXPECT_EQ(order(), "[W]ABCD") << "the reference lies under another manager";
}

// A made view is called back 0.1 s after it exists, and a cancel before then takes it away; a
// stored one is called back inside the call, oldest first, under the name it was asked for.
TEST_F(ViewManagerTest, MadeViewsComeAfterTheirDelayAndStoredOnesAtOnce) {
  std::vector<std::string> delivered;
  const auto record = Closure([&](SceneObject& view) { delivered.push_back(view.Name()); });

  const Ref<ViewLoadRequest> cancelled =
      ViewManagerExtensions::Create(MainViews(), "message_dialog", record);
  ASSERT_TRUE(
      RunUntil([&] { return static_cast<bool>(MainViews()->GetChildInstance("message_dialog")); }));
  const Ref<SceneObject> made = MainViews()->GetChildInstance("message_dialog");
  EXPECT_FALSE(made->IsActiveSelf());
  EXPECT_TRUE(cancelled->IsLoading());
  RunSeconds(0.05);
  cancelled->Cancel();
  cancelled->Cancel();
  RunSeconds(0.2);
  EXPECT_FALSE(made) << "destroyed by the cancel";
  EXPECT_TRUE(delivered.empty());

  const Ref<ViewLoadRequest> kept =
      ViewManagerExtensions::Create(MainViews(), "message_dialog", record);
  ASSERT_TRUE(RunUntil([&] { return !kept->IsLoading(); }));
  ASSERT_EQ(delivered, std::vector<std::string>{"message_dialog"});
  kept->Cancel();
  ASSERT_TRUE(MainViews()->GetChildInstance("message_dialog")) << "the caller's after its callback";

  const Ref<SceneObject> older = SceneObject::Create("Older");
  const Ref<SceneObject> newer = SceneObject::Create("Newer");
  ViewManagerExtensions::StoreForReuse(MainViews(), *older, "Shelf");
  ViewManagerExtensions::StoreForReuse(MainViews(), *newer, "Shelf");
  for (const Ref<SceneObject>& expected : {older, newer}) {
    delivered.clear();
    const Ref<ViewLoadRequest> reused =
        ViewManagerExtensions::ReuseOrCreate<SceneObject>(MainViews(), "Asked", "Shelf", record);
    EXPECT_EQ(delivered, std::vector<std::string>{"Asked"}) << "called back inside the call";
    EXPECT_FALSE(reused->IsLoading());
    EXPECT_EQ(expected->Name(), "Asked");
    EXPECT_EQ(expected->Parent(), &MainViews()->Owner());
    EXPECT_TRUE(MainViews()->IsTopView(expected));
  }
}

// A view that goes in its delay, or whose manager goes while its template loads, is never handed
// over, and whoever asked hears that it failed rather than waiting for it for good.
TEST_F(ViewManagerTest, AViewGoneBeforeItIsHandedOverFailsItsAsker) {
  std::vector<std::string> heard;
  const auto record = Closure([&](SceneObject& view) { heard.push_back(view.Name()); });
  const auto failed = Closure([&] { heard.push_back("failed"); });

  const Ref<ViewLoadRequest> request =
      ViewManagerExtensions::Create(MainViews(), "message_dialog", record, failed);
  ASSERT_TRUE(
      RunUntil([&] { return static_cast<bool>(MainViews()->GetChildInstance("message_dialog")); }));
  Destroy(*MainViews()->GetChildInstance("message_dialog"));
  RunSeconds(0.3);
  EXPECT_EQ(heard, std::vector<std::string>{"failed"});
  EXPECT_FALSE(request->IsLoading());

  heard.clear();
  const Ref<ViewManager> side = SceneObject::Create("Side")->AddComponent<ViewManager>();
  const Ref<ViewLoadRequest> orphan =
      ViewManagerExtensions::Create(side, "message_dialog", record, failed);
  ASSERT_TRUE(orphan->IsLoading());
  Destroy(side->Owner());
  ASSERT_TRUE(RunUntil([&] { return !orphan->IsLoading(); }));
  RunSeconds(0.3);
  EXPECT_EQ(heard, std::vector<std::string>{"failed"});
}

// A view that comes after whoever asked for it has gone, as a tooltip's button that went with its
// screen in the view's delay, is taken away, where it stayed in the manager unseen and nobody's,
// one more at every such ask.
TEST_F(ViewManagerTest, AViewThatComesAfterItsAskerWentIsTakenAway) {
  int delivered = 0;
  const auto asker = SceneObject::Create("Asker")->AddComponent<EndlessDelegate>();
  const Ref<ViewLoadRequest> request = ViewManagerExtensions::Create<SceneObject>(
      MainViews(), "message_dialog", Bind(asker.Get(), [&](SceneObject&) { ++delivered; }));
  ASSERT_TRUE(
      RunUntil([&] { return static_cast<bool>(MainViews()->GetChildInstance("message_dialog")); }));
  const Ref<SceneObject> made = MainViews()->GetChildInstance("message_dialog");
  Destroy(asker->Owner());
  RunSeconds(0.2);
  EXPECT_EQ(delivered, 0);
  EXPECT_FALSE(request->IsLoading());
  EXPECT_FALSE(made) << "left in the manager";
  EXPECT_EQ(Testing::CountLogged("came after whoever asked for it had gone"), 1);
}

// Two asks of one view by name in flight: the second finds the first's view in its delay and is
// handed it at once. The first, cancelled or gone before its delay ends, leaves that view to the
// second, where it took it down under it.
TEST_F(ViewManagerTest, AFirstAskUndoneInItsDelayLeavesTheViewToTheSecond) {
  for (const bool cancelled : {true, false}) {
    SCOPED_TRACE(cancelled ? "cancelled" : "its asker gone");
    int first = 0;
    int second = 0;
    const auto asker = SceneObject::Create("Asker")->AddComponent<EndlessDelegate>();
    const Ref<ViewLoadRequest> request = ViewManagerExtensions::FindReuseOrCreate<SceneObject>(
        MainViews(), "message_dialog", Bind(asker.Get(), [&](SceneObject&) { ++first; }));
    ASSERT_TRUE(RunUntil(
        [&] { return static_cast<bool>(MainViews()->GetChildInstance("message_dialog")); }));
    const Ref<SceneObject> made = MainViews()->GetChildInstance("message_dialog");
    ViewManagerExtensions::FindReuseOrCreate<SceneObject>(MainViews(), "message_dialog",
                                                          Closure([&](SceneObject& view) {
                                                            ++second;
                                                            view.SetActive(true);
                                                          }));
    ASSERT_EQ(second, 1) << "found and handed over inside the call";
    if (cancelled) {
      request->Cancel();
    } else {
      Destroy(asker->Owner());
    }
    RunSeconds(0.2);
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(made) << "the first took the second's view down";
    if (made) Destroy(*made);
    RunFrames(1);
  }
}

// Asked of a manager that isn't there, as while a reboot has taken the game's scene away, every way
// of asking makes nothing and hands nothing over; finding a view first stopped whoever asked.
TEST_F(ViewManagerTest, NoManagerMakesNothingWhicheverWayItIsAsked) {
  int delivered = 0;
  const auto record = Closure([&](SceneObject&) { ++delivered; });
  const Ref<ViewManager> none;
  const std::vector<std::function<Ref<ViewLoadRequest>()>> asks = {
      [&] { return ViewManagerExtensions::Create(none, "message_dialog", record); },
      [&] { return ViewManagerExtensions::ReuseOrCreate(none, "message_dialog", record); },
      [&] {
        return ViewManagerExtensions::FindOrCreate<SceneObject>(none, "message_dialog", record);
      },
      [&] {
        return ViewManagerExtensions::FindReuseOrCreate<SceneObject>(none, "message_dialog",
                                                                     record);
      },
  };
  for (size_t i = 0; i < asks.size(); ++i) {
    Ref<ViewLoadRequest> request;
    ASSERT_NO_THROW(request = asks[i]()) << i;
    RunSeconds(0.2);
    EXPECT_FALSE(request->IsLoading()) << i;
  }
  EXPECT_EQ(delivered, 0);
  EXPECT_FALSE(MainViews()->GetChildInstance("message_dialog"));
}

// A view asked for while its namesake still hides waits for that hide; a manager that goes in the
// wait fails whoever asked, where nobody heard again and an asker that asks once at a time, as the
// HUD's panels do, never asked again.
TEST_F(ViewManagerTest, AManagerGoneWhileItsViewHidesFailsWhoeverAwaitsIt) {
  std::vector<std::string> heard;
  const auto record = Closure([&](SceneObject& view) { heard.push_back(view.Name()); });
  const auto failed = Closure([&] { heard.push_back("failed"); });
  const Ref<ViewManager> side = SceneObject::Create("Side")->AddComponent<ViewManager>();
  const Ref<SceneObject> view = SceneObject::Create("Panel");
  const Ref<EndlessDelegate> animation = view->AddComponent<EndlessDelegate>();
  const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
  side->ManageView(view, "Panel");
  helper->DoShowView();
  RunFrames(3);
  animation->FinishShow();
  helper->DoHideView();
  RunFrames(2);
  ASSERT_EQ(helper->CurrentState(), ViewState::ViewStateHiding);

  const Ref<ViewLoadRequest> request =
      ViewManagerExtensions::FindReuseOrCreate<SceneObject>(side, "Panel", record, failed);
  RunFrames(3);
  ASSERT_TRUE(heard.empty()) << "it waits for the hide";
  ASSERT_TRUE(request->IsLoading());
  Destroy(side->Owner());
  RunFrames(3);
  EXPECT_EQ(heard, std::vector<std::string>{"failed"});
  EXPECT_FALSE(request->IsLoading());
}

// A made view whose delay the engine ended is never handed over: a cancel then still takes it away,
// where it stayed in the manager, unseen and nobody's.
TEST_F(ViewManagerTest, ACancelAfterTheEngineEndedTheDelayTakesTheViewAway) {
  bool delivered = false;
  const Ref<ViewLoadRequest> request = ViewManagerExtensions::Create(
      MainViews(), "message_dialog", Closure([&](SceneObject&) { delivered = true; }));
  ASSERT_TRUE(
      RunUntil([&] { return static_cast<bool>(MainViews()->GetChildInstance("message_dialog")); }));
  const Ref<SceneObject> made = MainViews()->GetChildInstance("message_dialog");
  SceneObject& routines = Core::CoroutineHelper::CoroutineManager::Instance()->Owner();
  routines.SetActive(false);
  RunFrames(2);
  routines.SetActive(true);
  RunSeconds(0.2);
  EXPECT_FALSE(delivered);
  request->Cancel();
  RunFrames(1);
  EXPECT_FALSE(made) << "left in the manager";
}

// The names of what shows, bottom to top; nothing at all when nothing shows.
TEST_F(ViewManagerTest, ActiveViewNamesListWhatShowsBottomToTop) {
  const Ref<ViewManager> side = SceneObject::Create("Side")->AddComponent<ViewManager>();
  EXPECT_EQ(ViewManagerExtensions::GetAllActiveViewNames(side), std::nullopt);
  for (const char* name : {"A", "Hidden", "B"}) {
    const Ref<SceneObject> view = SceneObject::Create(name);
    side->ManageView(view);
    if (view->Name() != "Hidden") side->AttachView(view);
  }
  EXPECT_EQ(ViewManagerExtensions::GetAllActiveViewNames(side), "A, B");
  EXPECT_EQ(ViewManagerExtensions::GetAllActiveViewNames(nullptr), std::nullopt);
}

// A view's corners on the screen, for the tap tests of the card wheel: those of all four, so that a
// turned view's lowest and highest are still its lowest and highest.
TEST_F(ViewManagerTest, AViewsScreenCornersAreTheLowestAndHighestOfItsFour) {
  const Ref<SceneObject> view = SceneObject::Create("Turned", &MainViews()->Owner());
  const Ref<RectTransform> rect = view->AddComponent<RectTransform>();
  rect->SetSizeDelta({100, 40});
  for (const float degrees : {0.0f, 180.0f}) {
    SCOPED_TRACE(degrees);
    view->SetLocalEulerAngles({0, 0, degrees});
    const Vector2 min = ViewManagerExtensions::ScreenRectMin(MainViews(), *rect);
    const Vector2 max = ViewManagerExtensions::ScreenRectMax(MainViews(), *rect);
    EXPECT_NEAR(max.x - min.x, 100, 0.5f);
    EXPECT_NEAR(max.y - min.y, 40, 0.5f);
  }
}

// One root screen at a time: a new one goes right above the current one, which hides and goes;
// the current one given again is left as it is.
TEST_F(ViewManagerTest, ReplacingTheRootHidesTheOldOneAndLeavesTheCurrentOneAlone) {
  const auto root = [](const char* name) {
    const Ref<SceneObject> view = SceneObject::Create(name);
    const Ref<RootView> owner = view->AddComponent<RootView>();
    MainViews()->ManageView(view);
    return owner;
  };
  const Ref<RootView> first = root("First");
  const Ref<SceneObject> cover = SceneObject::Create("Cover");
  MainViews()->ManageView(cover);
  MainViews()->AttachView(cover);

  IRootViewExtensions::ReplaceRoot(*first);
  EXPECT_TRUE(MainViews()->IsBottomView(&first->Owner()));
  RunFrames(3);
  ASSERT_EQ(first->ShowHideHelper()->CurrentState(), ViewState::ViewStateIdle);

  IRootViewExtensions::ReplaceRoot(*first);
  RunFrames(1);
  EXPECT_EQ(first->ShowHideHelper()->CurrentState(), ViewState::ViewStateIdle) << "not again";

  const Ref<RootView> second = root("Second");
  IRootViewExtensions::ReplaceRoot(*second);
  // Without a hide animation the old one has already been released, leaving the new one lowest.
  EXPECT_EQ(first->Owner().Parent(), nullptr);
  EXPECT_TRUE(MainViews()->IsBottomView(&second->Owner()));
  EXPECT_LT(second->Owner().SiblingIndex(), cover->SiblingIndex());
  RunFrames(3);
  EXPECT_FALSE(first) << "a root that is not kept goes once hidden";
  EXPECT_EQ(MainViews()->GetViewComponent<IRootView>(), second);

  // One under no manager can't take the place of the current one: nothing changes.
  const Ref<RootView> stray = SceneObject::Create("Stray")->AddComponent<RootView>();
  IRootViewExtensions::ReplaceRoot(*stray);
  RunFrames(2);
  EXPECT_EQ(MainViews()->GetViewComponent<IRootView>(), second);
  EXPECT_NE(stray->ShowHideHelper()->CurrentState(), ViewState::ViewStateIdle);
}

// With an animation, the show ends when the animation says so; a hide whose animation can no
// longer finish, because the view was switched off, still ends one frame later.
TEST_F(ViewManagerTest, AnAnimatedViewEndsItsShowOnCueAndItsHideEvenWhenSwitchedOff) {
  using enum ViewState;
  const AnimatedView animated = ManageAnimatedView("Animated");
  const auto& [view, animation, helper, recorder, subscription] = animated;

  helper->DoShowView();
  RunFrames(3);
  EXPECT_EQ(animation->shows, 1);
  EXPECT_EQ(helper->CurrentState(), ViewStateStarted) << "a new view reads as started until shown";
  animation->FinishShow();
  EXPECT_EQ(helper->CurrentState(), ViewStateIdle);

  helper->DoHideView();
  EXPECT_EQ(animation->hides, std::vector<bool>{true}) << "the show is over, so it is cleaned up";
  RunFrames(2);
  EXPECT_EQ(helper->CurrentState(), ViewStateHiding) << "waits for the animation";
  helper->SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(helper->CurrentState(), ViewStateHidden);
  EXPECT_EQ(recorder->events, "show shown hide hidden ");

  // Hidden while its show still plays, the show's cue is dropped too: the hide has begun by then.
  helper->SetEnabled(true);
  helper->DoShowView();
  RunFrames(3);
  EXPECT_EQ(animation->shows, 2);
  helper->DoHideView();
  EXPECT_EQ(animation->hides, (std::vector<bool>{true, true}));

  // On a canvas that is switched off no animation can play: the hide ends without one.
  helper->DoShowView();
  RunFrames(3);
  animation->FinishShow();
  MainViews()->Owner().SetActive(false);
  helper->DoHideView();
  EXPECT_EQ(animation->hides.size(), 2u);
  EXPECT_EQ(helper->CurrentState(), ViewStateHidden);
  MainViews()->Owner().SetActive(true);
}

// A view of the game's fading graph hidden while its show still plays leaves the show for the
// hide, and the graph tells of that leaving as the end of the show: the view still ends its show
// first, as it always did, but takes no tap for the rest of its hide, where its buttons came alive
// again as it faded out.
TEST_F(ViewManagerTest, AFadingViewHiddenAsItShowsTakesNoTapWhileItHides) {
  using enum ViewState;
  const FadingView fading = ManageFadingView();
  const Ref<CanvasGroup>& group = fading.group;
  const Ref<ViewShowHideHelper>& helper = fading.helper;
  const Ref<LifeRecorder>& recorder = fading.recorder;

  HideAsItShows(fading);
  EXPECT_FALSE(group->IsInteractable()) << "it hides";
  RunSeconds(0.5);
  EXPECT_EQ(recorder->events, "show hide shown hidden ");
  EXPECT_EQ(helper->CurrentState(), ViewStateHidden);
  EXPECT_FALSE(group->IsInteractable());

  // Shown again, it shows whole and takes its taps.
  helper->DoShowView();
  RunSeconds(0.5);
  EXPECT_EQ(helper->CurrentState(), ViewStateIdle);
  EXPECT_TRUE(group->IsInteractable());
}

// A view of the game's fading graph hidden as it showed hears its show end as the hide plays; put
// away then, its hide still ends a frame later, where it read as shown and never ended its hide,
// holding its owner, and the queue behind it, for good. Back in sight, the graph plays the show
// that it was still asked for, and the hidden view no longer reads as shown again.
TEST_F(ViewManagerTest, AViewHiddenAsItShowedEndsItsHideWhenPutAwayAndShowsNoMore) {
  using enum ViewState;
  const FadingView fading = ManageFadingView();
  const Ref<SceneObject>& view = fading.view;
  const Ref<ViewShowHideHelper>& helper = fading.helper;
  const Ref<LifeRecorder>& recorder = fading.recorder;
  HideAsItShows(fading);
  MainViews()->Owner().SetActive(false);
  RunSeconds(1);
  MainViews()->Owner().SetActive(true);
  RunSeconds(1);
  EXPECT_EQ(recorder->events, "show hide shown hidden ");
  EXPECT_EQ(helper->CurrentState(), ViewStateHidden);  // Hidden, it is put away as any hidden view
                                                       // is, and stands in sight no more once back.
  EXPECT_FALSE(view->IsActiveInHierarchy()) << "the hidden view stood in sight again";
}

// A view of the game's fading graph shown again as it hides leaves its hide for the show, and the
// graph tells of that leaving as the end of the hide: the view shows on, where that end put it
// away as it showed, told its owner of a hide, and its show never ended.
TEST_F(ViewManagerTest, AViewShownAgainAsItHidesShowsOn) {
  using enum ViewState;
  const FadingView fading = ManageFadingView();
  const Ref<SceneObject>& view = fading.view;
  const Ref<ViewShowHideHelper>& helper = fading.helper;
  const Ref<LifeRecorder>& recorder = fading.recorder;
  helper->DoShowView();
  RunSeconds(1);
  ASSERT_EQ(helper->CurrentState(), ViewStateIdle);
  helper->DoHideView();
  RunFrames(3);
  ASSERT_EQ(helper->CurrentState(), ViewStateHiding);
  helper->DoShowView();
  RunSeconds(1);
  EXPECT_EQ(recorder->events, "show shown hide show shown ");
  EXPECT_EQ(helper->CurrentState(), ViewStateIdle);
  EXPECT_TRUE(view->IsActiveInHierarchy());
}

// A view shown again while the hide that its switching off cut short is still to end shows: that
// hide's end came a frame later all the same, and put the view away, to its owner's pool, as it
// showed.
TEST_F(ViewManagerTest, AViewShownAgainBeforeItsCutShortHideEndsStaysShown) {
  using enum ViewState;
  const AnimatedView animated = ManageAnimatedView("Again");
  const auto& [view, animation, helper, recorder, subscription] = animated;
  helper->DoShowView();
  RunFrames(3);
  animation->FinishShow();
  helper->DoHideView();
  RunFrames(1);

  helper->SetEnabled(false);
  helper->SetEnabled(true);
  helper->DoShowView();
  RunFrames(3);
  EXPECT_EQ(recorder->events, "show shown hide show ");
  EXPECT_EQ(helper->CurrentState(), ViewStateShowing);
  animation->FinishShow();
  EXPECT_EQ(helper->CurrentState(), ViewStateIdle);
  EXPECT_TRUE(view->IsActiveInHierarchy());
}

}  // namespace
}  // namespace Tarnix::UI
