#include <gmock/gmock.h>

#include <chrono>
#include <source_location>
#include <stdexcept>
#include <thread>
#include <vector>

#include "base/format.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "platform/device/desktop_bridge.h"
#include "platform/device/device_bridge.h"
#include "platform/performance/performance_tracker.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/dialogs/generic_confirmation_dialog.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/pre_authorization_dialogs.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/dialogs/touch_eating_view_controller.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/presentation/present_view_request.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/behaviours/timed_hiding.h"
#include "ui/views/dialog.h"
#include "ui/views/dialog_underlay.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// A notice that renames its view after itself and counts its ends.
template <int kRank>
class CountingDialog : public DialogController {
 public:
  explicit CountingDialog(std::string prefabName = "notice_dialog")
      : DialogController(std::move(prefabName)) {}

  static std::string Name() { return Format("Notice{0}", kRank); }
  using DialogController::GetView;
  int dismissals = 0;
  std::vector<Ending> endings;

 protected:
  void OnViewCreated(Dialog& dialog) override { dialog.Owner().SetName(Name()); }
  void OnDismissed() override {
    ++dismissals;
    endings.push_back(HowItEnded());
  }
};

const ViewTypePriority::Entry<CountingDialog<1>> kFirstPriority{1};
const ViewTypePriority::Entry<CountingDialog<2>> kSecondPriority{2};
// The framework places it; the game's own place for it wins.
const ViewTypePriority::SharedEntry<CountingDialog<4>> kFrameworksPriority{40};
const ViewTypePriority::Entry<CountingDialog<4>> kGamesPriority{4};

/// Nobody holds it but itself, and it lets go in its own dismiss handler.
class SelfReleasingDialog final : public CountingDialog<3> {
 public:
  static inline Ref<SelfReleasingDialog> self;
  static inline bool heardAfterRelease = false;

 private:
  void OnDismissed() override {
    self = nullptr;
    // Still alive for the rest of the frame.
    ++dismissals;
    heardAfterRelease = dismissals == 1 && PrefabName() == "notice_dialog";
  }
};

/// Its setup fails, as code with a fault would.
class FaultyDialog final : public CountingDialog<4> {
 private:
  void OnViewCreated(Dialog& dialog) override {
    CountingDialog::OnViewCreated(dialog);
    throw std::runtime_error("faulty setup");
  }
};

/// Its first turn fails before anything loads, as code with a fault would.
class FailsAsItsTurnComes final : public CountingDialog<5> {
 public:
  bool fail = true;

 private:
  void OnWillShow() override {
    if (std::exchange(fail, false)) throw std::runtime_error("failed at its turn");
  }
};

/// A pooled view, shown and hidden through its owner.
class PooledView final : public DialogPresenter<ReusableView> {
 public:
  PooledView() : DialogPresenter("TouchEatingView", false) {}
  int created = 0;
  /// It finds, as its view is made, that it has nothing more to show.
  bool dismissAsMade = false;
  Weak<SceneObject> made;
  std::vector<Ending> endings;

 private:
  void OnViewCreated(ReusableView& view) override {
    ++created;
    made = &view.Owner();
    view.Owner().SetName("Pooled");
    if (dismissAsMade) Dismiss();
  }
  void OnDismissed() override { endings.push_back(HowItEnded()); }
  void BindBackButton(ViewOwner&) override {}
};

/// A notice of any kind, which takes a view kept for reuse as it is asked.
class KeptNotice final : public DialogPresenter<ViewOwner> {
 public:
  KeptNotice() : DialogPresenter("notice_dialog") {}
  static std::string Name() { return "KeptNotice"; }
  using DialogPresenter::GetView;

 private:
  void OnViewCreated(ViewOwner& view) override { view.Owner().SetName(Name()); }
};

class DialogPresenterTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }
  void TearDown() override { SelfReleasingDialog::self = nullptr; }

  static bool Frozen() { return Snapshotter::MainCanvasSnapshotter()->CamerasPaused(); }
  static bool Presenting() { return ViewPresentationManager::Instance()->IsPresenting(); }

  int Count(const std::string& name) const { return static_cast<int>(player.FindAll(name).size()); }

  void Close(const std::string& name) {
    player.Tap(name + "/Close");
    player.WaitUntilGone(name);
  }

  /// Settled: nothing frozen, nothing held by the queue.
  void ExpectIdle(std::source_location where = std::source_location::current()) {
    SCOPED_TRACE(testing::Message() << "idle at line " << where.line());
    player.Wait(0.5);
    EXPECT_FALSE(Frozen());
    EXPECT_FALSE(Presenting());
  }
};

TEST_F(DialogPresenterTest, PresentingAgainWhileQueuedLoadingOrShowingShowsOne) {
  const auto notice = New<CountingDialog<1>>();
  DialogController::Present(notice, ViewPresentation::Background);
  DialogController::Present(notice, ViewPresentation::Background);
  DialogController::Present(notice, ViewPresentation::Immediate);
  ASSERT_TRUE(notice->Queued());
  player.WaitUntil("it loads", [&] { return notice->Loading(); });
  DialogController::Present(notice, ViewPresentation::Immediate);
  player.WaitFor(notice->Name());
  DialogController::Present(notice, ViewPresentation::Immediate);
  player.Wait(0.5);
  EXPECT_EQ(Count(notice->Name()), 1);

  Close(notice->Name());
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo(notice->Name())) << "no second copy waited under it";
  EXPECT_EQ(notice->dismissals, 1);
  ExpectIdle();

  DialogController::Present(notice, ViewPresentation::Immediate);
  player.WaitFor(notice->Name());
}

TEST_F(DialogPresenterTest, ADialogThatDropsItsLastReferenceInItsDismissHandlerLetsTheNextOneShow) {
  SelfReleasingDialog::self = New<SelfReleasingDialog>();
  const Weak<SelfReleasingDialog> weak = SelfReleasingDialog::self.Get();
  DialogController::Present(SelfReleasingDialog::self, ViewPresentation::Immediate);
  DialogController::Present(New<CountingDialog<2>>(), ViewPresentation::Background);

  player.WaitFor(SelfReleasingDialog::Name());
  Close(SelfReleasingDialog::Name());
  EXPECT_TRUE(SelfReleasingDialog::heardAfterRelease);
  player.WaitFor(CountingDialog<2>::Name());
  EXPECT_FALSE(weak.Lock()) << "the queue and the view let go of it";
  Close(CountingDialog<2>::Name());
  ExpectIdle();
}

TEST_F(DialogPresenterTest, DismissedBeforeItLoadedOrWhileQueuedItEndsOnceAndNeverShows) {
  const auto loading = New<CountingDialog<1>>();
  DialogController::Present(loading, ViewPresentation::Immediate);
  ASSERT_TRUE(loading->Loading());
  loading->Dismiss();
  loading->Dismiss();
  EXPECT_EQ(loading->dismissals, 1);
  EXPECT_EQ(loading->HowItEnded(), ViewPresenter::Ending::Abandoned);
  ExpectIdle();
  EXPECT_TRUE(player.SeesNo(loading->Name()));

  const auto showing = New<CountingDialog<2>>();
  const auto queued = New<CountingDialog<1>>();
  DialogController::Present(showing, ViewPresentation::Immediate);
  player.WaitFor(showing->Name());
  DialogController::Present(queued, ViewPresentation::Background);
  player.Wait(0.5);
  EXPECT_TRUE(queued->Queued());
  queued->Dismiss();
  EXPECT_FALSE(queued->Queued());
  EXPECT_EQ(queued->dismissals, 1);
  Close(showing->Name());
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(queued->Name()));
  EXPECT_EQ(queued->dismissals, 1);
  ExpectIdle();
}

TEST_F(DialogPresenterTest, ATemplateThatFailsToLoadEndsTheDialogAndTheQueueMovesOn) {
  ExpectLoggedError("no_such_dialog");
  const auto missing = New<CountingDialog<1>>("no_such_dialog");
  DialogController::Present(missing, ViewPresentation::Immediate);
  ExpectIdle();
  EXPECT_EQ(missing->dismissals, 1);
  EXPECT_EQ(missing->HowItEnded(), ViewPresenter::Ending::Failed);
  EXPECT_FALSE(missing->Loading());

  ExpectLoggedError("no_such_dialog");
  const auto next = New<CountingDialog<2>>();
  DialogController::Present(missing, ViewPresentation::Background);
  DialogController::Present(next, ViewPresentation::Background);
  player.WaitFor(next->Name());
  EXPECT_EQ(missing->dismissals, 2);
  Close(next->Name());
  ExpectIdle();
}

// A dialog whose template lost its animator, as one whose animator failed to load, comes and goes
// without its fade: it stood for good, its buttons taking no tap, over the dialogs queued behind.
TEST_F(DialogPresenterTest, ADialogWithoutItsAnimatorClosesAndLetsTheQueueGo) {
  StripBuiltInTemplate<Animator>("notice_dialog");
  const auto first = New<CountingDialog<1>>();
  const auto next = New<CountingDialog<2>>();
  DialogController::Present(first, ViewPresentation::Immediate);
  DialogController::Present(next, ViewPresentation::Background);
  player.WaitFor(first->Name());
  Close(first->Name());
  player.WaitFor(next->Name());
  Close(next->Name());
  EXPECT_EQ(first->dismissals + next->dismissals, 2);
  ExpectIdle();
}

TEST_F(DialogPresenterTest, ADialogWhoseSetupFailsIsReleasedAndLetsTheQueueGo) {
  ExpectLoggedError("faulty setup");
  const auto faulty = New<FaultyDialog>();
  DialogController::Present(faulty, ViewPresentation::Immediate);
  const auto next = New<CountingDialog<2>>();
  DialogController::Present(next, ViewPresentation::Background);
  player.WaitFor(next->Name());
  EXPECT_EQ(faulty->endings, std::vector{ViewPresenter::Ending::Failed});
  EXPECT_FALSE(MainViews()->GetChildInstance(FaultyDialog::Name())) << "not left behind, unseen";
  Close(next->Name());
  ExpectIdle();
}

TEST_F(DialogPresenterTest, ADialogWhoseTurnFailsBeforeItLoadsIsFreeToShowNextTime) {
  const auto faulty = New<FailsAsItsTurnComes>();
  EXPECT_THROW(DialogController::Present(faulty, ViewPresentation::Immediate), std::runtime_error);
  const auto next = New<CountingDialog<2>>();
  DialogController::Present(next, ViewPresentation::Background);
  player.WaitFor(next->Name());
  EXPECT_EQ(faulty->endings, std::vector{ViewPresenter::Ending::Failed});
  EXPECT_FALSE(faulty->Loading());
  Close(next->Name());
  ExpectIdle();

  DialogController::Present(faulty, ViewPresentation::Immediate);
  player.WaitFor(faulty->Name());
  Close(faulty->Name());
  ExpectIdle();

  // The same in its turn of the queue, where the queue reports the error itself.
  ExpectLoggedError("failed at its turn");
  faulty->fail = true;
  DialogController::Present(faulty, ViewPresentation::Background);
  ExpectIdle();
  EXPECT_EQ(faulty->endings.back(), ViewPresenter::Ending::Failed);
  DialogController::Present(faulty, ViewPresentation::Background);
  player.WaitFor(faulty->Name());
  Close(faulty->Name());
  ExpectIdle();
}

TEST_F(DialogPresenterTest, TheGamesPlaceForAClassReplacesTheFrameworks) {
  const auto dialog = New<CountingDialog<4>>();
  EXPECT_EQ(ViewTypePriority::GetPriority(dialog.Get()), 4);
}

TEST_F(DialogPresenterTest, BackgroundDialogsShowOneAtATimeInPriorityOrder) {
  const auto second = New<CountingDialog<2>>();
  const auto first = New<CountingDialog<1>>();
  DialogController::Present(second, ViewPresentation::Background);
  DialogController::Present(first, ViewPresentation::Background);

  player.WaitFor(first->Name());
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo(second->Name()));
  Close(first->Name());
  player.WaitFor(second->Name());
  Close(second->Name());
  EXPECT_EQ(first->dismissals + second->dismissals, 2);
  ExpectIdle();
}

TEST_F(DialogPresenterTest, CloseHoldsTheQueueUntilTheViewHasGoneAndDismissNowLetsGoAtOnce) {
  const auto closing = New<CountingDialog<1>>();
  const auto next = New<CountingDialog<2>>();
  DialogController::Present(closing, ViewPresentation::Immediate);
  player.WaitFor(closing->Name());
  DialogController::Present(next, ViewPresentation::Background);
  closing->Close();
  closing->Close();
  EXPECT_TRUE(closing->Queued()) << "until its hide has ended";
  player.WaitFor(next->Name());
  EXPECT_TRUE(player.SeesNo(closing->Name()));
  EXPECT_EQ(closing->endings, std::vector{ViewPresenter::Ending::Dismissed});

  next->DismissNow();
  EXPECT_EQ(next->endings, std::vector{ViewPresenter::Ending::Dismissed});
  EXPECT_FALSE(next->Showing());
  DialogController::Present(next, ViewPresentation::Immediate);
  EXPECT_TRUE(next->Queued()) << "again, while the old view still hides";
  player.Wait(1);
  EXPECT_EQ(Count(next->Name()), 1);
  next->Dismiss();
  ExpectIdle();
  EXPECT_EQ(next->dismissals, 2);
}

TEST_F(DialogPresenterTest, AUniqueOneIsRefusedWhileATwinIsHeldAndAPooledViewComesBack) {
  const auto unique = New<CountingDialog<1>>();
  const auto twin = New<CountingDialog<1>>();
  ViewPresenter::PresentUnique<CountingDialog<1>>(unique, ViewPresentation::Immediate);
  ViewPresenter::PresentUnique<CountingDialog<1>>(twin, ViewPresentation::Background);
  EXPECT_FALSE(twin->Queued());
  EXPECT_EQ(twin->endings, std::vector{ViewPresenter::Ending::Refused})
      << "a refused one ends at once, so that nothing waits for it";
  player.WaitFor(unique->Name());
  Close(unique->Name());
  EXPECT_EQ(twin->dismissals, 1);
  ExpectIdle();

  const auto pooled = New<PooledView>();
  for (int round = 1; round <= 2; ++round) {
    ViewPresenter::Present(pooled, ViewPresentation::Immediate);
    player.WaitUntil("the pooled view shows", [&] { return pooled->Showing(); });
    pooled->Dismiss();
    player.WaitUntil("the pooled view is gone", [&] { return !pooled->Showing(); });
  }
  EXPECT_EQ(pooled->created, 2);
  ExpectIdle();
}

// A pooled view handed out again may be in any state, even one that a hide would take as under
// way: dismissed as it is made, it still never shows, and the queue goes on.
TEST_F(DialogPresenterTest, APooledViewDismissedAsItIsMadeNeverShows) {
  const auto first = New<PooledView>();
  ViewPresenter::Present(first, ViewPresentation::Immediate);
  player.WaitUntil("the pooled view shows", [&] { return first->Showing(); });
  const auto second = New<PooledView>();
  second->dismissAsMade = true;
  first->Dismiss();
  ViewPresenter::Present(second, ViewPresentation::Immediate);
  player.Wait(1);
  EXPECT_EQ(second->created, 1);
  EXPECT_FALSE(second->Showing());
  EXPECT_EQ(Count("Pooled"), 0) << "it shows";
  EXPECT_EQ(second->endings, std::vector{ViewPresenter::Ending::Abandoned});
  ExpectIdle();
}

/// Two ways of showing, told apart by the operation, and the times each ran.
class Shower final : public Object {
 public:
  void Show() { ++shows; }
  void ShowOther() { ++shows; }
  int shows = 0;
};

// What makes two actions equal decides which pushes are refused and what a removal hits; some
// actions also give way to, or dismiss, those around them.
TEST_F(DialogPresenterTest, EachStandardActionIsEqualAndGivesWayByItsOwnRule) {
  const Ref<IViewPresentationManager> manager = ViewPresentationManager::Instance();
  const auto shower = New<Shower>();
  const auto held = [&](const Ref<IPresentationAction>& probe, ViewPresentation type) {
    return manager->Find(probe, type);
  };
  constexpr auto kQueue = ViewPresentation::Background;
  constexpr auto kStack = ViewPresentation::Immediate;

  const auto three = New<UniqueValuePresentViewAction<int>>(Closure([] {}), 3);
  const auto four = New<UniqueValuePresentViewAction<int>>(Closure([] {}), 4);
  const auto threeAgain = New<UniqueValuePresentViewAction<int>>(Closure([] {}), 3);
  for (const auto& each : {three, four, threeAgain}) manager->Push(each, kQueue);
  EXPECT_EQ(held(threeAgain, kQueue), three);
  EXPECT_FALSE(held(three, static_cast<ViewPresentation>(2)))
      << "a kind of presentation that is neither finds nothing";
  EXPECT_EQ(manager->Remove(threeAgain), three);
  EXPECT_FALSE(manager->Remove(threeAgain)) << "the second 3 was refused";
  EXPECT_EQ(manager->Remove(four), four);

  ViewPresentationManagerExtensions::Push(manager, Bind(shower, &Shower::Show), kQueue);
  ViewPresentationManagerExtensions::PushUnique<Shower>(manager, Bind(shower, &Shower::Show),
                                                        kQueue);
  EXPECT_TRUE(ViewPresentationManagerExtensions::Remove(manager, Bind(shower, &Shower::Show)));
  EXPECT_FALSE(ViewPresentationManagerExtensions::Remove(manager, Bind(shower, &Shower::Show)))
      << "a unique push is refused while a plain one with its callback is held";

  int dismissed = 0;
  const auto first = New<ReplaceOnPresentViewAction<Shower>>(Bind(shower, &Shower::Show),
                                                             Closure([&] { ++dismissed; }));
  manager->Push(first, kStack);
  player.Wait(0.3);
  EXPECT_EQ(shower->shows, 1);
  const auto second =
      New<ReplaceOnPresentViewAction<Shower>>(Bind(shower, &Shower::ShowOther), Delegate<void()>());
  manager->Push(second, kStack);
  EXPECT_EQ(dismissed, 1) << "the one showing was told to go";
  manager->Push(New<ReplaceOnPresentViewAction<Shower>>(Closure([] {}), Closure([] {})), kQueue);
  EXPECT_EQ(dismissed, 1) << "one showing without a dismiss callback is left alone";
  while (manager->Remove(first)) {
  }

  const auto waiting = New<InterruptablePresentViewAction>(Closure([] {}));
  const auto started = New<InterruptablePresentViewAction>(Bind(shower, &Shower::ShowOther));
  manager->Push(waiting, kQueue);
  manager->Push(started, kStack);
  EXPECT_FALSE(held(waiting, kQueue)) << "a later push took its place";
  player.Wait(0.3);
  manager->Push(New<PresentViewAction>(Closure([] {})), kQueue);
  EXPECT_EQ(held(started, kStack), started) << "one that has shown stays";
  manager->Remove(started);

  const auto empty = New<EmptyPresentationAction>();
  EXPECT_TRUE(empty->Equals(New<EmptyPresentationAction>()));
  EXPECT_FALSE(empty->Equals(New<PresentViewAction>(Closure([] {}))));
  manager->Push(empty, kStack);
  EXPECT_EQ(manager->Remove(New<EmptyPresentationAction>()), empty);
  const int shows = shower->shows;
  const auto plain = New<PresentViewAction>(Bind(shower, &Shower::Show));
  plain->Process();
  plain->Process();
  EXPECT_EQ(shower->shows, shows + 1) << "a started action runs its callback once";
}

// An action that takes itself out, or is taken out by its own holder, takes out that very one: not
// an earlier twin with its callback that is showing, which would leave that view up with no turn
// and the later one waiting still.
TEST_F(DialogPresenterTest, AnActionThatGivesWayTakesOutItselfNotATwinThatShows) {
  const Ref<IViewPresentationManager> manager = ViewPresentationManager::Instance();
  const auto shower = New<Shower>();
  const auto showing = New<InterruptablePresentViewAction>(Bind(shower, &Shower::Show));
  manager->Push(showing, ViewPresentation::Immediate);
  player.Wait(0.3);
  ASSERT_EQ(shower->shows, 1);

  const auto waiting = New<InterruptablePresentViewAction>(Bind(shower, &Shower::Show));
  manager->Push(waiting, ViewPresentation::Background);
  const auto later = New<PresentViewAction>(Closure([] {}));
  manager->Push(later, ViewPresentation::Background);
  EXPECT_EQ(manager->Find(showing, ViewPresentation::Immediate), showing)
      << "the one that shows lost its turn in the place of the one that gave way";
  EXPECT_NE(manager->Find(waiting, ViewPresentation::Background), waiting)
      << "the one that gave way still waits";

  const auto twin = New<PresentViewAction>(Bind(shower, &Shower::Show));
  manager->Push(twin, ViewPresentation::Background);
  EXPECT_EQ(manager->Remove(twin), twin) << "a held one that is removed goes itself";
  EXPECT_EQ(manager->Find(showing, ViewPresentation::Immediate), showing);

  manager->Remove(later);
  manager->Remove(showing);
  EXPECT_EQ(shower->shows, 1);
  ExpectIdle();
}

// A controller's handle on its presentation: a cancel while the view is loading stops the view from
// coming and frees the queue, and a request that holds nothing (refused, already removed or never
// pushed) removes nothing, not even an equal action that another controller holds.
TEST_F(DialogPresenterTest, APresentationRequestRemovesOnlyWhatItHoldsAndACancelStopsItsView) {
  const Ref<IViewPresentationManager> manager = ViewPresentationManager::Instance();
  int made = 0;
  Ref<PresentViewRequest> request;
  const auto shower = New<Shower>();
  request = New<PresentViewRequest>(
      Bind(shower,
           [&] {
             ++shower->shows;
             request->SetViewLoadRequest(ViewManagerExtensions::Create<Dialog>(
                 MainViews(), "notice_dialog", Closure([&](Dialog&) { ++made; })));
           }),
      ViewPresentation::Immediate);
  request->Push();
  ASSERT_EQ(shower->shows, 1);
  ASSERT_TRUE(request->IsLoading());
  request->Cancel();
  EXPECT_FALSE(request->IsLoading());
  EXPECT_FALSE(request->GetViewLoadRequest()) << "a cancelled load is forgotten";
  player.Wait(0.5);
  EXPECT_EQ(made, 0) << "no view comes after a cancel";
  EXPECT_FALSE(player.Sees("notice_dialog"));
  ExpectIdle();

  // Objects live to the end of the frame, so the one that was refused or removed is still there
  // to be sent: a removal through it would take out the twin that is held.
  const auto held = New<UniquePresentViewAction<Shower>>(Closure([] {}));
  const auto twin = [] {
    return New<PresentViewRequest>(New<UniquePresentViewAction<Shower>>(Closure([] {})),
                                   ViewPresentation::Immediate);
  };
  const auto refused = twin();
  const auto removedTwice = twin();
  const auto neverPushed = twin();
  removedTwice->Push();
  removedTwice->Remove();
  manager->Push(held, ViewPresentation::Immediate);
  refused->Push();
  refused->Remove();
  removedTwice->Remove();
  neverPushed->Cancel();
  EXPECT_EQ(manager->Find(held, ViewPresentation::Immediate), held)
      << "the twin that is held stays";
  EXPECT_EQ(manager->Remove(held), held);
  ExpectIdle();

  // One whose action left by another way while something still holds it: the twin held since
  // stays.
  const auto itsAction = New<UniquePresentViewAction<Shower>>(Closure([] {}));
  const auto leftElsewhere = New<PresentViewRequest>(itsAction, ViewPresentation::Immediate);
  leftElsewhere->Push();
  ASSERT_EQ(manager->Remove(itsAction), itsAction);
  manager->Push(held, ViewPresentation::Immediate);
  leftElsewhere->Remove();
  EXPECT_EQ(manager->Find(held, ViewPresentation::Immediate), held)
      << "a request whose action had left took out the twin held in its place";
  EXPECT_EQ(manager->Remove(held), held);
  ExpectIdle();

  // Pushed again while it is held, as a second finger in the frame of the first would, a request
  // holds its one turn: its removal leaves nothing of it to hold back the background dialogs.
  for (const auto type : {ViewPresentation::Immediate, ViewPresentation::Background}) {
    const auto again = New<PresentViewRequest>(Bind(shower, &Shower::Show), type);
    again->Push();
    again->Push();
    again->Remove();
    ExpectIdle();
  }
}

/// Another controller, told apart from `Shower` by its name.
class Quitter final : public Object {
 public:
  int shows = 0;
};

// The frame-rate samples are labelled with what shows: an action that leaves the stack as it runs
// (a tutorial that won't start, a view that can't be made) hands the label to the one under it.
TEST_F(DialogPresenterTest, AnActionThatLeavesAsItRunsGivesTheLabelToTheOneThatShows) {
  using PerformanceTracking::FPSBucketTracker;
  using PerformanceTracking::PerformanceTracker;
  const auto tracker = PerformanceTracker::Instance();
  const auto label = [&] {
    return tracker->GetFPSBucketTracker()->QueuedContext(
        FPSBucketTracker::ContextKey::ViewPresentationKey);
  };
  const Ref<IViewPresentationManager> manager = ViewPresentationManager::Instance();
  const auto below = New<Shower>();
  manager->Push(New<PresentViewAction>(Bind(below, &Shower::Show)), ViewPresentation::Immediate);
  ASSERT_EQ(label(), below->ToString());

  const auto quitter = New<Quitter>();
  Ref<IPresentationAction> leaving;
  leaving = New<PresentViewAction>(Bind(quitter, [&] {
    manager->Remove(leaving);
    ++quitter->shows;
  }));
  manager->Push(leaving, ViewPresentation::Immediate);
  EXPECT_EQ(quitter->shows, 1);
  EXPECT_FALSE(manager->Find(leaving, ViewPresentation::Immediate));
  EXPECT_EQ(label(), below->ToString()) << "the one that left is not showing";
  ViewPresentationManagerExtensions::Remove(manager, Bind(below, &Shower::Show));
  EXPECT_EQ(label(), "");
}

// The touch-swallowing view lies where it was asked, goes by itself only when given a delay,
// and frees the queue however it was hidden.
TEST_F(DialogPresenterTest, ATouchEatingViewLiesWhereAskedAndFreesTheQueueWhoeverHidesIt) {
  using Type = TouchEatingViewController::Type;
  const auto timed = New<TouchEatingViewController>(Type::AboveUI, 0.3f);
  TouchEatingViewController::Present(timed);
  player.WaitUntil("it shows", [&] { return timed->IsViewShown(); });
  const Ref<SceneObject> view = MainViews()->GetChildInstance("TouchEatingView");
  ASSERT_TRUE(view);
  EXPECT_TRUE(MainViews()->IsTopView(view));
  player.WaitUntil("it goes by itself", [&] { return !timed->IsViewShown(); });
  player.Wait(0.2);
  EXPECT_FALSE(view->IsActiveInHierarchy());

  const auto queued =
      New<TouchEatingViewController>(Type::BelowUI, 0, ViewPresentation::Background);
  TouchEatingViewController::Present(queued);
  player.WaitUntil("it shows", [&] { return queued->IsViewShown(); });
  const Ref<SceneObject> again = MainViews()->GetChildInstance("TouchEatingView");
  ASSERT_TRUE(again);
  EXPECT_EQ(again, view) << "the stored view is taken again";
  EXPECT_TRUE(MainViews()->IsBottomView(again));
  EXPECT_FALSE(again->GetComponent<DismissViewAfterDelay>()) << "its old delay went";
  player.Wait(0.6);
  EXPECT_TRUE(queued->IsViewShown());
  EXPECT_TRUE(Presenting());

  again->GetComponent<ReusableView>()->Hide();
  player.WaitUntil("it is gone", [&] { return !queued->IsViewShown(); });
  ExpectIdle();
  queued->Dismiss();
  ExpectIdle();
}

// Without the frozen still behind dialogs, the dimming underlay lies directly under the top
// dialog that is not leaving, moves at the top one's hide-begin, and goes with the last one.
TEST_F(DialogPresenterTest, TheUnderlayFollowsTheTopDialogThatStays) {
  EditSharedConstants().shouldSnapshotUI = false;
  const auto show = [&] {
    Ref<Dialog> made;
    ViewManagerExtensions::Create<Dialog>(MainViews(), "notice_dialog",
                                          Closure([&](Dialog& dialog) { made = &dialog; }));
    player.WaitUntil("the dialog is made", [&] { return static_cast<bool>(made); });
    made->Show();
    player.Wait(0.6);
    return made;
  };
  const auto underlay = [] {
    return MainViews()->Owner().GetComponentInChildren<DialogUnderlay>(Inactive::Include);
  };
  // Whether the underlay shows, and lies right under that dialog (or its container).
  const auto under = [&](const Ref<Dialog>& dialog) {
    const Ref<DialogUnderlay> dim = underlay();
    if (!dim || !dim->Owner().IsActiveSelf()) return false;
    const SceneObject& outer = dialog->Owner().Parent() == &MainViews()->Owner()
                                   ? dialog->Owner()
                                   : *dialog->Owner().Parent();
    return dim->Owner().SiblingIndex() + 1 == outer.SiblingIndex();
  };

  const Ref<Dialog> first = show();
  EXPECT_TRUE(under(first)) << "the content's underlay dims under the bottom dialog too";
  const Ref<Dialog> second = show();
  EXPECT_TRUE(under(second));
  EXPECT_EQ(MainViews()->Owner().GetComponentsInChildren<DialogUnderlay>(Inactive::Include).size(),
            1u);

  second->Hide();
  EXPECT_TRUE(under(first)) << "at hide-begin, not after the animation";
  player.Wait(0.6);
  first->Hide();
  player.Wait(0.6);
  ASSERT_TRUE(underlay());
  EXPECT_FALSE(underlay()->Owner().IsActiveInHierarchy());
}

// The dimming underlay shown while the server did not freeze the interface still goes with the
// last dialog after it began to.
TEST_F(DialogPresenterTest,
       TheUnderlayGoesWithTheLastDialogAfterTheServerBeginsToFreezeTheInterface) {
  EditSharedConstants().shouldSnapshotUI = false;
  Ref<Dialog> made;
  ViewManagerExtensions::Create<Dialog>(MainViews(), "notice_dialog",
                                        Closure([&](Dialog& dialog) { made = &dialog; }));
  player.WaitUntil("the dialog is made", [&] { return static_cast<bool>(made); });
  made->Show();
  player.Wait(0.6);
  const auto underlay = [] {
    return MainViews()->Owner().GetComponentInChildren<DialogUnderlay>(Inactive::Include);
  };
  ASSERT_TRUE(underlay());
  ASSERT_TRUE(underlay()->Owner().IsActiveInHierarchy());

  EditSharedConstants().shouldSnapshotUI = true;
  made->Hide();
  player.Wait(0.6);
  ASSERT_TRUE(underlay());
  EXPECT_FALSE(underlay()->Owner().IsActiveInHierarchy());
}

// With the interface frozen too, the picture behind two dialogs holds the lower one, and only the
// top one draws and takes touches; when the top one goes, the lower one is live again under a new
// picture, and when that goes too nothing stays frozen.
TEST_F(DialogPresenterTest, OnlyTheTopDialogIsLiveOverAPictureOfTheOnesUnderIt) {
  ASSERT_TRUE(Snapshotter::FreezesInterface());
  const auto live = [](const std::string& name) {
    const Ref<SceneObject> view = MainViews()->GetChildInstance(name);
    const Ref<Canvas> canvas = view ? view->GetComponent<Canvas>() : nullptr;
    return canvas && canvas->IsEnabled();
  };
  const auto first = New<CountingDialog<1>>();
  const auto second = New<CountingDialog<2>>();
  DialogController::Present(first, ViewPresentation::Immediate);
  player.WaitFor(first->Name());
  player.Wait(0.6);
  EXPECT_TRUE(live(first->Name()));

  int pictures = 0;
  const Subscription pictured =
      Snapshotter::SnapshotDidActivate().Subscribe(Closure([&] { ++pictures; }));
  DialogController::Present(second, ViewPresentation::Immediate);
  player.WaitFor(second->Name());
  player.Wait(0.6);
  EXPECT_GE(pictures, 1) << "the picture was taken again with the first dialog in it";
  EXPECT_FALSE(live(first->Name()));
  EXPECT_TRUE(live(second->Name()));

  pictures = 0;
  Close(second->Name());
  player.Wait(0.6);
  EXPECT_TRUE(Frozen());
  EXPECT_GE(pictures, 1);
  EXPECT_TRUE(live(first->Name()));

  Close(first->Name());
  ExpectIdle();
}

// The server may stop freezing the interface while dialogs are open. The lower dialog was switched
// off under the top one's picture, and comes back live when the top one goes all the same.
TEST_F(DialogPresenterTest, ALowerDialogIsLiveAgainAfterTheServerStopsFreezingTheInterface) {
  ASSERT_TRUE(Snapshotter::FreezesInterface());
  const auto live = [](const std::string& name) {
    const Ref<SceneObject> view = MainViews()->GetChildInstance(name);
    const Ref<Canvas> canvas = view ? view->GetComponent<Canvas>() : nullptr;
    const Ref<GraphicRaycaster> touches = view ? view->GetComponent<GraphicRaycaster>() : nullptr;
    return canvas && canvas->IsEnabled() && touches && touches->IsEnabled();
  };
  const auto first = New<CountingDialog<1>>();
  const auto second = New<CountingDialog<2>>();
  DialogController::Present(first, ViewPresentation::Immediate);
  player.WaitFor(first->Name());
  DialogController::Present(second, ViewPresentation::Immediate);
  player.WaitFor(second->Name());
  player.Wait(0.6);
  ASSERT_FALSE(live(first->Name()));

  EditSharedConstants().shouldSnapshotUI = false;
  Close(second->Name());
  player.Wait(0.6);
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(live(first->Name()));

  Close(first->Name());
  ExpectIdle();
}

/// Writes its name down when it shows, once, and optionally leaves when another one is pushed.
class ScriptedAction final : public IPresentationAction,
                             public IOtherPresentationEventSubscriber,
                             public IPresentationEventSubscriber {
 public:
  ScriptedAction(std::string name, int priority, float delay, std::string& log)
      : _name(std::move(name)), _priority(priority), _delay(delay), _log(log) {}

  int Priority() const override { return _priority; }
  float BackgroundDelay() const override { return _delay; }
  const Delegate<void()>& PresentationAction() const override { return _callback; }
  void Process() override {
    if (!std::exchange(_shown, true)) _log += _name + " ";
    if (fails) throw Error("The turn failed");
  }
  bool ShouldPushAction(IViewPresentationManager&) override { return true; }
  int CompareTo(const Ref<IPresentationAction>& other) const override {
    return (_priority > other->Priority()) - (_priority < other->Priority());
  }
  bool Equals(const Ref<IPresentationAction>& other) const override { return other.Get() == this; }
  void OnWillPushOtherAction(IViewPresentationManager& manager, IPresentationAction&,
                             ViewPresentation) override {
    if (failsHearingPushes) throw Error("The listener failed");
    if (!reportsOthers) return;
    _log += "(" + _name + " heard) ";
    if (leavesOnOthersPush) manager.Remove(this);
  }
  void OnDidRemoveOtherAction(IViewPresentationManager&, IPresentationAction&,
                              ViewPresentation) override {
    if (failsHearingRemovals) throw Error("The listener failed");
    if (reportsRemovals) _log += "(" + _name + " saw a removal) ";
  }

  void OnWillPushAction(IViewPresentationManager&) override {
    if (failsHearingItself) throw Error("The listener failed");
  }
  void OnDidRemoveAction(IViewPresentationManager&) override {
    if (failsHearingItself) throw Error("The listener failed");
  }

  bool reportsOthers = false;
  bool leavesOnOthersPush = false;
  bool failsHearingItself = false;
  bool fails = false;
  bool failsHearingRemovals = false;
  bool failsHearingPushes = false;
  bool reportsRemovals = false;

 private:
  std::string _name;
  int _priority;
  float _delay;
  std::string& _log;
  Delegate<void()> _callback;
  bool _shown = false;
};

// Background turns go by priority and then push order, each after its own delay once nothing
// else presents; an immediate push shows inside the push and restarts a waiting delay; pauses
// are counted.
TEST_F(DialogPresenterTest, TheQueueOrdersBackgroundTurnsAndImmediateOnesCutInAtOnce) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  const auto action = [&](const char* name, int priority, float delay = 0.5f) {
    return New<ScriptedAction>(name, priority, delay, log);
  };
  constexpr auto kQueue = ViewPresentation::Background;
  constexpr auto kStack = ViewPresentation::Immediate;

  const auto late = action("late", 5);
  const auto later = action("later", 5);
  const auto early = action("early", 1);
  for (const auto& each : {late, later, early}) manager->Push(each, kQueue);
  player.Wait(0.3);
  EXPECT_EQ(log, "") << "each waits its delay";

  const auto cut = action("cut", 9);
  manager->Push(cut, kStack);
  EXPECT_EQ(log, "cut ") << "shown inside the push";
  player.Wait(1);
  EXPECT_EQ(log, "cut ") << "nothing from the queue while the stack holds one";
  manager->Remove(cut);
  player.Wait(0.35);
  EXPECT_EQ(log, "cut ") << "the waiting one starts its whole delay again";
  player.Wait(0.3);
  EXPECT_EQ(log, "cut early ");

  manager->PauseBackgroundViewPresentation();
  manager->PauseBackgroundViewPresentation();
  manager->Remove(early);
  manager->ResumeBackgroundViewPresentation();
  player.Wait(1);
  EXPECT_EQ(log, "cut early ") << "one pause is still held";
  manager->ResumeBackgroundViewPresentation();
  manager->ResumeBackgroundViewPresentation();
  player.Wait(0.7);
  EXPECT_EQ(log, "cut early late ");

  // Taking the first queued one away while it waits lets the next wait its own delay.
  manager->Remove(late);
  player.Wait(0.2);
  manager->Remove(later);
  const auto last = action("last", 7, 0.3f);
  manager->Push(last, kQueue);
  player.Wait(0.6);
  EXPECT_EQ(log, "cut early late last ");
  manager->Remove(last);
  EXPECT_FALSE(Presenting());
}

// A turn that fails as it runs, cutting in or from the queue, leaves the stack, and a listener
// that fails as it hears of a removal still lets the next turn go: the queue goes on with the
// next, where the failed one stayed on top, or the queue waited for some later push, and held
// every later turn.
TEST_F(DialogPresenterTest, ATurnThatFailsLeavesAndTheQueueGoesOn) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  const auto action = [&](const char* name, bool fails = false) {
    const auto made = New<ScriptedAction>(name, 1, 0.2f, log);
    made->fails = fails;
    return made;
  };
  constexpr auto kQueue = ViewPresentation::Background;

  EXPECT_THROW(manager->Push(action("cut", true), ViewPresentation::Immediate), Error);
  const auto next = action("next");
  manager->Push(next, kQueue);
  player.Wait(0.5);
  EXPECT_EQ(log, "cut next ");
  manager->Remove(next);

  Testing::ExpectLoggedError("The turn failed");
  const auto queued = action("queued", true);
  const auto after = action("after");
  manager->Push(queued, kQueue);
  manager->Push(after, kQueue);
  player.Wait(0.8);
  EXPECT_EQ(log, "cut next queued after ");
  manager->Remove(after);
  EXPECT_FALSE(Presenting());

  // A listener that fails as it hears of another's push or removal is logged: the listeners after
  // it still hear, the push and the removal are made, and the next turn goes. The throw stopped
  // the push before it was made, and kept the listeners after the failing one from hearing.
  Testing::ExpectLoggedError("The listener failed");
  log.clear();
  const auto failing = action("failing");
  failing->failsHearingPushes = failing->failsHearingRemovals = true;
  const auto hearing = action("hearing");
  hearing->reportsOthers = hearing->reportsRemovals = true;
  manager->Push(failing, ViewPresentation::Immediate);
  manager->Push(hearing, kQueue);
  const auto over = action("over");
  manager->Push(over, ViewPresentation::Immediate);
  player.Wait(0.1);
  EXPECT_EQ(log, "failing (hearing heard) over ");
  EXPECT_EQ(manager->Remove(over), over);
  EXPECT_EQ(log, "failing (hearing heard) over (hearing saw a removal) ");
  failing->failsHearingPushes = failing->failsHearingRemovals = false;
  manager->Remove(failing);
  player.Wait(0.5);
  EXPECT_EQ(log,
            "failing (hearing heard) over (hearing saw a removal) "
            "(hearing saw a removal) hearing ")
      << "the queue goes on";
  manager->Remove(hearing);
  EXPECT_FALSE(Presenting());
}

// A turn that fails as it first runs, when it was not its own push that ran it, is logged: the
// start that let the queue go, or the removal of the turn above it, is made and goes on, where
// the failure came out of it to a caller whose work it was not, which then left the rest of its
// own undone (the rest of the start, the end of a dialog that was closed).
TEST_F(DialogPresenterTest, ATurnThatFailsAsAnotherCallLetsItRunFailsOnlyItself) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  const auto action = [&](const char* name, bool fails = false) {
    const auto made = New<ScriptedAction>(name, 1, 0.2f, log);
    made->fails = fails;
    return made;
  };
  constexpr auto kStack = ViewPresentation::Immediate;
  Testing::ExpectLoggedError("The turn failed");

  // Pushed before the start: the start runs it.
  manager->Reset();
  manager->Push(action("early", true), kStack);
  EXPECT_NO_THROW(manager->Initialize());
  EXPECT_EQ(log, "early ");
  EXPECT_FALSE(Presenting());

  // Two pushed before the start: the upper one shows, and the lower runs first as it leaves.
  manager->Reset();
  const auto lower = action("lower", true);
  const auto upper = action("upper");
  manager->Push(lower, kStack);
  manager->Push(upper, kStack);
  manager->Initialize();
  EXPECT_EQ(log, "early upper ");
  Ref<IPresentationAction> removed;
  EXPECT_NO_THROW(removed = manager->Remove(upper));
  EXPECT_EQ(removed, upper);
  EXPECT_EQ(log, "early upper lower ");
  EXPECT_FALSE(Presenting());

  // Its own push still hears of it.
  EXPECT_THROW(manager->Push(action("own", true), kStack), Error);
  EXPECT_FALSE(Presenting());
}

// An action that fails as it hears of its own push or removal is logged: the push is made, and
// the others hear of both, where the push stopped after the others had heard of it, and its
// removal kept them from hearing of it, so that one counting what stands over it counted it for
// good.
TEST_F(DialogPresenterTest, AnActionThatFailsHearingOfItselfLeavesTheOthersTheirCount) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  Testing::ExpectLoggedError("The listener failed");
  const auto hearing = New<ScriptedAction>("hearing", 1, 1, log);
  hearing->reportsOthers = hearing->reportsRemovals = true;
  manager->Push(hearing, ViewPresentation::Background);
  player.Wait(0.1);
  const auto failing = New<ScriptedAction>("failing", 1, 0.2f, log);
  failing->failsHearingItself = true;
  EXPECT_NO_THROW(manager->Push(failing, ViewPresentation::Immediate));
  EXPECT_EQ(log, "(hearing heard) failing ");
  EXPECT_EQ(manager->Find(failing, ViewPresentation::Immediate), failing);
  EXPECT_NO_THROW(manager->Remove(failing));
  EXPECT_EQ(log, "(hearing heard) failing (hearing saw a removal) ");
  player.Wait(1.5);
  EXPECT_EQ(log, "(hearing heard) failing (hearing saw a removal) hearing ");
  manager->Remove(hearing);
  EXPECT_FALSE(Presenting());
}

// Leaving a screen holds what waits there until the screen is back, whoever lifts the pause
// meanwhile; what comes later, and what the rule leaves out, goes on.
TEST_F(DialogPresenterTest, WhatWaitsBehindAPauseWhenItsScreenIsLeftWaitsForItsReturn) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  constexpr auto kQueue = ViewPresentation::Background;
  const auto news = New<ScriptedAction>("news", 0, 0.1f, log);
  const auto bonus = New<ScriptedAction>("bonus", 3, 0.1f, log);
  manager->PauseBackgroundViewPresentation();
  manager->Push(news, kQueue);
  manager->Push(bonus, kQueue);
  manager->HoldQueuedBackgroundViews([](const auto&) { return true; });
  manager->ResumeBackgroundViewPresentation();
  const auto banner = New<ScriptedAction>("banner", 9, 0.1f, log);
  manager->Push(banner, kQueue);
  player.Wait(0.5);
  EXPECT_EQ(log, "banner ") << "only what came after the leaving";
  manager->Remove(banner);
  player.Wait(0.5);
  EXPECT_EQ(log, "banner ");
  EXPECT_TRUE(manager->IsPresenting());
  EXPECT_FALSE(manager->HasViewsToShow()) << "a wait for quiet doesn't wait on the held ones";

  manager->ReleaseHeldBackgroundViews();
  player.Wait(0.3);
  EXPECT_EQ(log, "banner news ");
  manager->Remove(news);
  player.Wait(0.3);
  EXPECT_EQ(log, "banner news bonus ");
  manager->Remove(bonus);

  // Only those that the rule names are held.
  const auto turn = New<ScriptedAction>("turn", 1, 0.3f, log);
  const auto kept = New<ScriptedAction>("kept", 2, 0.3f, log);
  manager->Push(turn, kQueue);
  manager->Push(kept, kQueue);
  manager->HoldQueuedBackgroundViews([&](const auto& action) { return &action == kept.Get(); });
  player.Wait(0.5);
  EXPECT_EQ(log, "banner news bonus turn ");
  manager->Remove(turn);
  player.Wait(0.5);
  EXPECT_EQ(log, "banner news bonus turn ");
  manager->Remove(kept);
  EXPECT_FALSE(Presenting());
}

// A queued turn that is held, or taken out, while its delay runs never reaches the stack: held,
// it waits for its screen's return; taken out, its controller has let it go, and on the stack it
// would hold every later turn for good.
TEST_F(DialogPresenterTest, ATurnHeldOrTakenOutAsItsDelayRunsStaysOffTheStack) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  constexpr auto kQueue = ViewPresentation::Background;
  const auto holdAll = [](const auto&) { return true; };

  const auto held = New<ScriptedAction>("held", 1, 0.4f, log);
  manager->Push(held, kQueue);
  player.Wait(0.2);
  manager->HoldQueuedBackgroundViews(holdAll);
  player.Wait(0.5);
  EXPECT_EQ(log, "") << "it came up over the screen that was left";
  manager->ReleaseHeldBackgroundViews();
  player.Wait(0.6);
  EXPECT_EQ(log, "held ");
  manager->Remove(held);

  const auto gone = New<ScriptedAction>("gone", 1, 0.4f, log);
  manager->Push(gone, kQueue);
  player.Wait(0.2);
  manager->HoldQueuedBackgroundViews(holdAll);
  EXPECT_EQ(manager->Remove(gone), gone);
  player.Wait(0.5);
  EXPECT_EQ(log, "held ");
  EXPECT_FALSE(Presenting()) << "a turn that was taken out holds the stack";

  // One that is held as it is pushed leaves the wait that runs alone, whatever its place.
  const auto waiting = New<ScriptedAction>("waiting", 1, 0.4f, log);
  manager->Push(waiting, kQueue);
  player.Wait(0.2);
  const auto first = New<ScriptedAction>("first", 0, 0.1f, log);
  {
    const Subscription holding = manager->HoldPushes();
    manager->Push(first, kQueue);
  }
  player.Wait(0.3);
  EXPECT_EQ(log, "held waiting ") << "the wait began again";
  manager->Remove(waiting);
  manager->Remove(first);
}

// A hold on pushes ends with a reset of the queue: let go of afterwards, it leaves a hold taken
// since in place, and what is pushed meanwhile still waits for its screen.
TEST_F(DialogPresenterTest, AHoldOnPushesFromBeforeAResetLeavesOneTakenSinceInPlace) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  Subscription before = manager->HoldPushes();
  manager->Reset();
  manager->Initialize();
  const Subscription since = manager->HoldPushes();
  before.Reset();
  const auto notice = New<ScriptedAction>("notice", 1, 0.1f, log);
  manager->Push(notice, ViewPresentation::Background);
  player.Wait(0.5);
  EXPECT_EQ(log, "") << "the hold from before the reset let go of the one taken since";
  manager->ReleaseHeldBackgroundViews();
  player.Wait(0.3);
  EXPECT_EQ(log, "notice ");
  manager->Remove(notice);
  EXPECT_FALSE(Presenting());
}

// A background turn that comes while a finger is down waits for the finger to lift, so that no
// dialog comes up under a tap and takes it from what the tap began on.
TEST_F(DialogPresenterTest, ABackgroundTurnWaitsForTheFingerThatIsDown) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  const auto notice = New<ScriptedAction>("notice", 1, 0.3f, log);
  player.PressAt({20, 20});
  manager->Push(notice, ViewPresentation::Background);
  player.Wait(1);
  EXPECT_EQ(log, "") << "a dialog came up under a finger that was down";
  player.Release();
  player.Wait(0.1);
  EXPECT_EQ(log, "notice ");
  manager->Remove(notice);

  // A finger that comes down after the turn has been taken changes nothing.
  const auto next = New<ScriptedAction>("next", 1, 0.3f, log);
  manager->Push(next, ViewPresentation::Background);
  player.Wait(0.5);
  player.PressAt({20, 20});
  EXPECT_EQ(log, "notice next ");
  player.Release();
  manager->Remove(next);
  EXPECT_FALSE(Presenting());
}

// A dialog that loads while a finger is down shows once it lifts, over nothing that the finger
// pressed; one closed while it waits never shows, and ends.
TEST_F(DialogPresenterTest, ADialogThatLoadsUnderAFingerShowsOnceItLifts) {
  const auto notice = New<CountingDialog<1>>();
  player.PressAt({20, 20});
  DialogController::Present(notice, ViewPresentation::Immediate);
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(notice->Name())) << "it came up under the finger";
  player.Release();
  player.WaitFor(notice->Name(), 1);
  Close(notice->Name());

  const auto closed = New<CountingDialog<2>>();
  player.PressAt({20, 20});
  DialogController::Present(closed, ViewPresentation::Immediate);
  player.Wait(0.5);
  closed->Close();
  player.Release();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(closed->Name()));
  EXPECT_EQ(closed->dismissals, 1);

  // Its view gone while it waits, with no word of its end, it ends with nothing to show, where it
  // showed what had gone and failed.
  const auto gone = New<CountingDialog<2>>();
  DialogController::Present(gone, ViewPresentation::Immediate);
  player.PressAt({20, 20});
  player.WaitUntil("its view", [&] { return gone->GetView().Get() != nullptr; }, 2);
  EXPECT_TRUE(player.SeesNo(gone->Name()));
  Destroy(*gone->GetView());
  player.Wait(0.1);
  player.Release();
  player.Wait(1);
  EXPECT_EQ(gone->dismissals, 1);
  ExpectIdle();
}

// A dialog whose view arrives while a newer one waits, loaded but unshown, for a finger to lift
// goes under that one all the same, where it came over it and hid it for good: the store's
// question over its own "One moment…" spinner, which never ended.
TEST_F(DialogPresenterTest, ADialogThatArrivesWhileANewerOneWaitsUnshownGoesUnderIt) {
  const auto older = New<CountingDialog<1>>();
  const auto newer = New<CountingDialog<2>>();
  // The older one's turn comes under a finger, so that its view begins loading after the newer's.
  player.PressAt({20, 20});
  DialogController::Present(older, ViewPresentation::Immediate);
  player.Release();
  DialogController::Present(newer, ViewPresentation::Immediate);
  RunFrames(1);
  player.PressAt({20, 20});
  for (int frame = 0; frame < 60 && !newer->GetView(); ++frame) RunFrames(1);
  ASSERT_TRUE(newer->GetView()) << "the newer one never loaded";
  ASSERT_FALSE(older->GetView()) << "the older one loaded first";
  player.Wait(0.5);
  player.Release();
  player.WaitFor(newer->Name(), 2);
  Close(newer->Name());
  player.WaitFor(older->Name(), 1);
  Close(older->Name());
  ExpectIdle();
}

// A dialog whose view comes before its container, as a kept view does when the pool's containers
// are taken, goes under a newer one all the same, where its container, placed as it came, put it
// on top of everything.
TEST_F(DialogPresenterTest, AnOlderDialogWhoseContainerComesLateStaysUnderANewerOne) {
  // A notice's view kept for reuse, which the older one takes at once; the newer one takes the
  // container that it leaves in the pool.
  Ref<Dialog> kept;
  ViewManagerExtensions::Create<Dialog>(MainViews(), "notice_dialog",
                                        Closure([&](Dialog& made) { kept = &made; }));
  player.WaitUntil("the kept view", [&] { return kept && kept->Owner().Parent(); }, 2);
  MainViews()->UnmanageView(&kept->Owner());
  ViewManagerExtensions::StoreForReuse(MainViews(), kept->Owner(), "notice_dialog");

  const auto older = New<KeptNotice>();
  const auto newer = New<CountingDialog<2>>();
  player.PressAt({20, 20});
  ViewPresenter::Present(older, ViewPresentation::Immediate);
  player.Release();
  DialogController::Present(newer, ViewPresentation::Immediate);
  const auto shows = [](const Ref<ViewOwner>& view) {
    return view && view->Owner().IsActiveInHierarchy();
  };
  player.WaitUntil(
      "both show", [&] { return shows(older->GetView()) && shows(newer->GetView()); }, 2);
  player.Wait(0.5);
  player.WaitFor(newer->Name(), 1);
  Close(newer->Name());
  player.WaitFor(KeptNotice::Name(), 1);
  Close(KeptNotice::Name());
  ExpectIdle();
}

// Its wait for the finger ended by the engine, with no end reported, a dialog closed then has still
// never shown: it is dropped, as one closed while it waits is, where a pooled view handed out again
// in its hidden state took the hide for one under way, and the dialog never ended.
TEST_F(DialogPresenterTest, ADialogWhoseWaitForTheFingerWasEndedIsDroppedWhenClosed) {
  const auto first = New<PooledView>();
  ViewPresenter::Present(first, ViewPresentation::Immediate);
  player.WaitUntil("the pooled view shows", [&] { return first->Showing(); });
  first->Dismiss();
  player.Wait(1);

  const auto cut = New<PooledView>();
  ViewPresenter::Present(cut, ViewPresentation::Immediate);
  player.PressAt({20, 20});
  player.WaitUntil("its view", [&] { return cut->created == 1; }, 2);
  const Weak<SceneObject> unshown = cut->made;
  SceneObject& routines = Core::CoroutineHelper::CoroutineManager::Instance()->Owner();
  routines.SetActive(false);
  player.Wait(0.1);
  routines.SetActive(true);
  cut->Dismiss();
  player.Release();
  player.Wait(1);
  EXPECT_FALSE(cut->Showing());
  EXPECT_EQ(Count("Pooled"), 0) << "it shows";
  EXPECT_EQ(cut->endings, std::vector{ViewPresenter::Ending::Dismissed});
  EXPECT_FALSE(unshown.Lock()) << "the pool keeps a view that never showed, as it was left";
  ExpectIdle();
}

// A held one that leaves while it hears of a push does not make the next one miss it; a reset
// drops everything unheard, and nothing shows until the queue starts again.
TEST_F(DialogPresenterTest, ListenersThatLeaveMidPushAndAResetLoseNothingElse) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  const auto leaver = New<ScriptedAction>("leaver", 1, 0, log);
  const auto stayer = New<ScriptedAction>("stayer", 2, 0, log);
  manager->Push(leaver, ViewPresentation::Immediate);
  manager->Push(stayer, ViewPresentation::Immediate);
  leaver->reportsOthers = leaver->leavesOnOthersPush = true;
  stayer->reportsOthers = true;
  log.clear();
  manager->Push(New<ScriptedAction>("third", 3, 0, log), ViewPresentation::Immediate);
  EXPECT_EQ(log, "(leaver heard) (stayer heard) third ");
  EXPECT_FALSE(manager->Find(leaver, ViewPresentation::Immediate));

  manager->Reset();
  EXPECT_FALSE(Presenting());
  log.clear();
  manager->Push(New<ScriptedAction>("waiting", 4, 0, log), ViewPresentation::Immediate);
  player.Wait(0.2);
  EXPECT_EQ(log, "") << "not started";
  manager->Initialize();
  EXPECT_EQ(log, "waiting ");
  manager->Reset();
  manager->Initialize();
}

// One processing spinner at a time: a second is refused while the first holds the place, one
// dismissed while it waits never shows and frees the place, and a timed one goes by itself.
TEST_F(DialogPresenterTest, OneProcessingSpinnerAtATimeAndADismissedOneNeverShows) {
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  std::string log;
  const auto hold = New<ScriptedAction>("hold", 0, 0, log);
  manager->Push(hold, ViewPresentation::Immediate);

  const auto first = New<ProcessingViewController>();
  const auto second = New<ProcessingViewController>();
  ProcessingViewController::Present(first, ViewPresentation::Background);
  ProcessingViewController::Present(second, ViewPresentation::Immediate);
  EXPECT_TRUE(first->Queued());
  EXPECT_FALSE(second->Queued()) << "refused while the first holds the place";
  player.Wait(0.5);
  EXPECT_FALSE(second->Showing());

  ProcessingViewController::Dismiss();
  manager->Remove(hold);
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_FALSE(first->Showing());
  ExpectIdle();

  const auto timed = New<ProcessingViewController>("processing_view_dialog", 5.0f);
  ProcessingViewController::Present(timed, ViewPresentation::Immediate);
  player.WaitFor("processing_view_dialog");
  player.Wait(3);
  EXPECT_TRUE(timed->Showing());
  player.WaitUntilGone("processing_view_dialog", 4);
  ExpectIdle();
  ProcessingViewController::Present(second, ViewPresentation::Immediate);
  player.WaitFor("processing_view_dialog");
  ProcessingViewController::Dismiss();
  player.WaitUntilGone("processing_view_dialog");
  ExpectIdle();
}

// A dialog is timed from its latest request: a spinner that was dismissed before it could show
// doesn't make the next one seem slow.
TEST_F(DialogPresenterTest, ASpinnerThatNeverShowedDoesntCountTowardsTheNextOnesShowTime) {
  using PerformanceTracking::PerformanceTracker;
  const auto tracker = PerformanceTracker::Instance();
  EditSharedConstants().performanceTrackingEnabled = true;
  AnnounceSharedConstants();
  const auto dialogs = tracker->GetDialogShowTimeTracker();

  ProcessingViewController::Present(New<ProcessingViewController>(), ViewPresentation::Immediate);
  ProcessingViewController::Dismiss();
  player.Wait(1);
  ExpectIdle();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));  // the timers use the device's clock

  ProcessingViewController::Present(New<ProcessingViewController>(), ViewPresentation::Immediate);
  player.WaitFor("processing_view_dialog");
  player.Wait(0.6);
  ASSERT_TRUE(dialogs->DialogShownData().Contains("processing_view_dialog"));
  const auto& shows = dialogs->DialogShownData().At("processing_view_dialog");
  EXPECT_EQ(shows.ShownCount, 1);
  EXPECT_LT(shows.MaxTime, 400) << "timed from the request that showed";
  ProcessingViewController::Dismiss();
  player.WaitUntilGone("processing_view_dialog");
  ExpectIdle();
}

// A flow's spinner that waits unshown holds the one place only while its flow wants it: one
// whose screen was left as it loaded, taken down as it waits for that screen's return, or one
// that a reset of the queue dropped before it could show, lets the next flow's spinner show.
TEST_F(DialogPresenterTest, ASpinnerTakenDownOrDroppedWhileItWaitsLeavesTheNextOneItsPlace) {
  ProcessingSpinner left;
  left.Show();
  ViewPresenter::HoldQueuedDialogs();  // a tap on Play as it loads
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog")) << "it waits for its screen's return";
  left.Hide();
  ProcessingSpinner next;
  next.Show();
  player.Wait(0.5);
  EXPECT_TRUE(next.IsUp()) << "the one taken down as it waited held the place";
  EXPECT_TRUE(player.Sees("processing_view_dialog"));
  next.Hide();
  player.WaitUntilGone("processing_view_dialog");
  ExpectIdle();

  // Pushed while the queue waits for the game's first screen, and dropped by a connection
  // error's reset: its flow still waits for its answer, but nothing of it is left to show.
  const Ref<ViewPresentationManager> manager = ViewPresentationManager::Instance();
  manager->Reset();
  ProcessingSpinner dropped;
  dropped.Show();
  manager->Reset();
  manager->Initialize();
  next.Show();
  player.Wait(0.5);
  EXPECT_TRUE(next.IsUp()) << "the dropped one held the place";
  EXPECT_TRUE(player.Sees("processing_view_dialog"));
  next.Hide();
  dropped.Hide();
  player.WaitUntilGone("processing_view_dialog");
  ExpectIdle();
}

// A flow's spinner taken down as its template loads, or as it hides, wants the place no more: the
// next flow's spinner, asked for at once, shows, where it was ignored and that flow's request ran
// with the game open to taps. The one taken down still goes.
TEST_F(DialogPresenterTest, ASpinnerTakenDownAsItLoadsOrHidesLeavesTheNextOneItsPlace) {
  for (const bool shownFirst : {false, true}) {
    SCOPED_TRACE(shownFirst ? "taken down as it hides" : "taken down as it loads");
    ProcessingSpinner first;
    first.Show();
    if (shownFirst) {
      player.WaitFor("processing_view_dialog");
      player.Wait(0.5);
    }
    first.Hide();
    ProcessingSpinner next;
    next.Show();
    EXPECT_TRUE(next.IsUp()) << "the one taken down held the place";
    player.Wait(1);
    EXPECT_TRUE(next.IsUp());
    EXPECT_EQ(player.FindAll("processing_view_dialog").size(), 1u);
    next.Hide();
    player.WaitUntilGone("processing_view_dialog");
    ExpectIdle();
  }
}

// The confirmation that skips the queue answers its caller first and hides after; the question
// about notifications, queued, tells its caller how the player answered and frees the queue.
TEST_F(DialogPresenterTest, AQuestionAnswersItsCallerBeforeItHides) {
  std::vector<std::string> heard;
  const auto answer = [&](std::string what) {
    return Closure([&heard, what] { heard.push_back(what); });
  };
  const auto confirmation = New<GenericConfirmationViewController>();
  confirmation->dialogName = "confirmation_dialog";
  confirmation->confirmPositive = Closure([&] {
    heard.push_back(player.Sees("confirmation_dialog") ? "yes, still shown" : "yes, gone");
  });
  GenericConfirmationViewController::Present(confirmation);
  player.WaitFor("confirmation_dialog");
  EXPECT_FALSE(Presenting()) << "it skips the queue";
  EXPECT_TRUE(Frozen());
  player.Wait(0.6);
  player.Tap("confirmation_dialog/Positive");
  player.WaitUntilGone("confirmation_dialog");
  EXPECT_EQ(heard, std::vector<std::string>{"yes, still shown"});
  ExpectIdle();

  // Without a reaction of the caller's, the back key only hides it.
  heard.clear();
  confirmation->confirmPositive = {};
  GenericConfirmationViewController::Present(confirmation, false);
  player.WaitFor("confirmation_dialog");
  player.Wait(0.6);
  player.PressBack();
  player.WaitUntilGone("confirmation_dialog");
  EXPECT_TRUE(heard.empty());
  ExpectIdle();

  PreAuthorizationViewController::Present(New<PreAuthorizationViewController>(),
                                          ViewPresentation::Immediate, answer("accepted"),
                                          answer("declined"));
  player.WaitFor("PreAuthorizationDialog");
  EXPECT_TRUE(Presenting());
  player.Wait(0.6);
  player.Tap("PreAuthorizationDialog/Decline");
  player.WaitUntilGone("PreAuthorizationDialog");
  EXPECT_EQ(heard, std::vector<std::string>{"declined"});
  ExpectIdle();
}

/// Counts the times that it is asked to open the device's settings.
class SettingsBridge final : public Core::DesktopBridge {
 public:
  int settingsOpened = 0;
  void OpenDeviceSettings() override { ++settingsOpened; }
};

// The follow-up to a refused permission says how the settings open, sends the player there and
// stays up for the return; two fingers on its button open them once, where each opened them, and
// its close ends it and tells its caller.
TEST_F(DialogPresenterTest, TheSettingsFollowUpOpensTheSettingsOnceATapAndStaysUp) {
  const auto bridge = New<SettingsBridge>();
  Core::DeviceBridgeLocator::SetBridge(bridge);
  int dismissed = 0;
  PreAuthorizationSettingViewController::Present(
      New<PreAuthorizationSettingViewController>(Closure([&] { ++dismissed; })),
      ViewPresentation::Immediate);
  player.WaitFor("PreAuthorizationSettingDialog");
  player.Wait(0.6);
  EXPECT_TRUE(player.Sees("PreAuthorizationSettingDialog/Message"));
  EXPECT_FALSE(player.Sees("PreAuthorizationSettingDialog/ManualMessage"));

  player.ClickInOneFrame(
      {"PreAuthorizationSettingDialog/Confirm", "PreAuthorizationSettingDialog/Confirm"});
  player.Wait(0.5);
  EXPECT_EQ(bridge->settingsOpened, 1) << "each finger opened them";
  EXPECT_TRUE(player.Sees("PreAuthorizationSettingDialog")) << "it waits for the player's return";
  player.Tap("PreAuthorizationSettingDialog/Confirm");
  player.Wait(0.1);
  EXPECT_EQ(bridge->settingsOpened, 2) << "a tap of a later frame is the player's own";

  Close("PreAuthorizationSettingDialog");
  EXPECT_EQ(dismissed, 1);
  ExpectIdle();
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

// A confirmation whose template can't be made, or comes without its view, shows nothing and
// leaves nothing frozen: the screen under it stays live.
TEST_F(DialogPresenterTest, AConfirmationThatCannotBeMadeLeavesTheScreenLive) {
  const auto confirmation = New<GenericConfirmationViewController>();
  confirmation->dialogName = "no_such_dialog";
  ExpectLoggedError("no_such_dialog");
  GenericConfirmationViewController::Present(confirmation);
  ExpectIdle();

  confirmation->dialogName = "message_dialog";
  ExpectLoggedError("message_dialog");
  GenericConfirmationViewController::Present(confirmation);
  player.Wait(1);
  EXPECT_EQ(Count("message_dialog"), 0) << "nothing is left of it";
  ExpectIdle();
}

// A question that is never asked says so in place of its answer, whichever way it never showed;
// one that showed answers, or is closed, as ever, and never says it too.
TEST_F(DialogPresenterTest, AMessageThatNeverShowsSaysSoInPlaceOfItsAnswer) {
  struct Tag {};
  std::vector<std::string> heard;
  const auto options = [&](std::string prefab) {
    return MessageOptions{.header = "Question",
                          .prefabName = std::move(prefab),
                          .positiveButtonText = "Yes",
                          .confirmPositiveCallback = Closure([&] { heard.push_back("yes"); }),
                          .unaskedCallback = Closure([&] { heard.push_back("unasked"); }),
                          .showCloseButton = true};
  };

  ExpectLoggedError("no_such_dialog");
  const auto failed = MessageViewController::Present(options("no_such_dialog"));
  ExpectIdle();
  EXPECT_EQ(failed->HowItEnded(), ViewPresenter::Ending::Failed);
  EXPECT_EQ(heard, std::vector<std::string>{"unasked"}) << "its template failed";

  heard.clear();
  const auto abandoned = MessageViewController::Present(options("message_dialog"));
  ASSERT_TRUE(abandoned->Loading());
  abandoned->Dismiss();
  EXPECT_EQ(heard, std::vector<std::string>{"unasked"}) << "given up before it showed";
  ExpectIdle();

  heard.clear();
  const auto twin = New<MessageViewController>(options("message_dialog"));
  const auto refused = New<MessageViewController>(options("message_dialog"));
  MessageViewController::PresentUnique<Tag>(twin, ViewPresentation::Immediate);
  MessageViewController::PresentUnique<Tag>(refused, ViewPresentation::Immediate);
  EXPECT_EQ(refused->HowItEnded(), ViewPresenter::Ending::Refused);
  EXPECT_EQ(heard, std::vector<std::string>{"unasked"}) << "refused while its twin is held";
  player.WaitFor("message_dialog");
  player.Wait(0.6);
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  EXPECT_EQ(heard, (std::vector<std::string>{"unasked", "yes"})) << "asked and answered";
  ExpectIdle();

  heard.clear();
  MessageViewController::Present(options("message_dialog"));
  player.WaitFor("message_dialog");
  player.Wait(0.6);
  player.Tap("message_dialog/Close");
  player.WaitUntilGone("message_dialog");
  EXPECT_TRUE(heard.empty()) << "asked, and closed by the player";
  ExpectIdle();
}

// The back key presses the close button when it shows, and the negative one when there is one;
// only a dialog with neither gives it to the positive button.
TEST_F(DialogPresenterTest, TheBackKeyGoesToTheCloseOrNegativeButtonElseThePositive) {
  struct Case {
    bool showClose;
    const char* negative;
    bool close, negativeGets, positiveGets;
    const char* answerOnBack;
  };
  const Case cases[] = {
      // Close and negative both listen; the one that started last answers, and either closes it.
      {true, "No", true, true, false, nullptr},
      {false, "No", false, true, false, "no"},
      {false, "", false, false, true, "yes"},  // the only way out is the positive one
      {true, "", true, false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "close " << c.showClose << ", negative '" << c.negative << "'");
    std::string answer;
    const auto controller = MessageViewController::Present(
        {.header = "Question",
         .positiveButtonText = "Yes",
         .negativeButtonText = c.negative,
         .confirmPositiveCallback = Closure([&] { answer = "yes"; }),
         .confirmNegativeCallback =
             *c.negative ? Closure([&] { answer = "no"; }) : Delegate<void()>(),
         .showCloseButton = c.showClose},
        ViewPresentation::Immediate);
    player.WaitFor("message_dialog");
    player.Wait(0.6);
    const auto backOn = [&](const char* button) {
      const Ref<SceneObject> found = player.Find(Format("message_dialog/{0}", button));
      return found && found->GetComponent<AndroidBackButton>();
    };
    EXPECT_EQ(backOn("Close"), c.close);
    EXPECT_EQ(backOn("Negative"), c.negativeGets);
    EXPECT_EQ(backOn("Positive"), c.positiveGets);

    player.PressBack();
    player.WaitUntilGone("message_dialog");
    if (c.answerOnBack) EXPECT_EQ(answer, c.answerOnBack);
    if (!c.positiveGets) EXPECT_NE(answer, "yes") << "never the positive beside a way out";
    ExpectIdle();
  }
}

}  // namespace
}  // namespace Tarnix::UI
