#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/content/resources.h"
#include "engine/input/input.h"
#include "engine/ui/controls/button.h"
#include "input/touch/selection_manager.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/back_button/android_back_button_callbacks.h"
#include "ui/back_button/android_back_button_manager.h"
#include "ui/dialogs/android_back_button_quit.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/views/animator_show_hide_delegate.h"
#include "ui/views/element_recycler.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class BackButtonTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }

  /// A view whose back button counts, shown to its end.
  Ref<ViewShowHideHelper> CountingView(const std::string& name, int& presses) {
    const Ref<SceneObject> view = SceneObject::Create(name);
    MainViews()->ManageView(view);
    const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
    view->AddComponent<AndroidBackButtonCallbackBehaviour>()->SetCallback(
        Closure([&presses] { ++presses; }));
    return helper;
  }
};

// A handler of the press that throws is logged, and the others still hear of it.
TEST_F(BackButtonTest, AHandlerOfAPressThatThrowsIsLoggedAndTheOthersStillHear) {
  const auto manager = AndroidBackButtonManager::Instance();
  int heard = 0;
  Subscriptions handlers;
  handlers += manager->AndroidBackButtonPressedStack().Subscribe(
      Closure([] { throw InvalidOperationError("No way back."); }));
  handlers += manager->OnAndroidBackButtonPressed().Subscribe(
      Closure([] { throw InvalidOperationError("Not this way either."); }));
  handlers += manager->OnAndroidBackButtonPressed().Subscribe(Closure([&heard] { ++heard; }));
  ExpectLoggedError("No way back. In the newest handler of the back key");
  ExpectLoggedError("Not this way either. In a handler of the back key");
  RunSeconds(0.35);  // since the start, which counts as a touch
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(heard, 1);
}

// A press is taken at most once every 0.3 s, so that one press can't act on two dialogs; one that
// comes while the view is still showing acts once the show is over.
TEST_F(BackButtonTest, ACallbackViewTakesOnePressAtATimeAndOnlyOnceShown) {
  int presses = 0;
  const Ref<ViewShowHideHelper> view = CountingView("Counting", presses);
  RunSeconds(0.35);  // since the start, which counts as a touch
  view->DoShowView();
  ASSERT_EQ(view->CurrentState(), ViewState::ViewStateShowing);
  player.PressKey(KeyCode::Escape);
  RunFrames(3);
  ASSERT_EQ(view->CurrentState(), ViewState::ViewStateIdle);
  EXPECT_EQ(presses, 1) << "the press that came during the show";

  RunSeconds(0.35);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(presses, 2);
  RunSeconds(0.1);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(presses, 2) << "too soon after the last";
  RunSeconds(0.35);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(presses, 3);

  AndroidBackButtonManager::Instance()->backButtonEnabled = false;
  RunSeconds(0.35);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(presses, 3) << "switched off";
  AndroidBackButtonManager::Instance()->backButtonEnabled = true;
}

// The newest handler alone takes a press; a view that does nothing with it still keeps it from the
// ones below, as the spinner does.
TEST_F(BackButtonTest, OnlyTheNewestHandlerHearsAPress) {
  int lower = 0;
  int upper = 0;
  const Ref<ViewShowHideHelper> below = CountingView("Below", lower);
  below->DoShowView();
  RunFrames(3);
  const Ref<ViewShowHideHelper> over = CountingView("Over", upper);
  over->DoShowView();
  RunFrames(3);
  RunSeconds(0.35);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(lower, 0);

  const Ref<SceneObject> blocker = SceneObject::Create("Spinner");
  blocker->AddComponent<AndroidBackNoOpBehavior>();
  RunFrames(2);
  RunSeconds(0.35);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(lower, 0);

  DestroyImmediate(blocker);
  over->DoHideView();
  over->ViewDismiss();
  RunSeconds(0.35);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(lower, 1) << "the one below hears it again once the upper one is dismissed";
}

// A view that keeps the key from those below it gives it back while it waits in its manager's pool
// for its next use, and keeps it again once it is back in sight: kept for reuse, as the tutorial's
// guide is, it held the key from the lobby for good.
TEST_F(BackButtonTest, AKeeperOfTheKeyWaitingInAPoolLeavesItToThoseBelow) {
  int presses = 0;
  const Ref<ViewShowHideHelper> below = CountingView("Below", presses);
  below->DoShowView();
  RunFrames(3);
  const Ref<SceneObject> keeper = SceneObject::Create("Keeper");
  MainViews()->ManageView(keeper);
  keeper->AddComponent<AndroidBackNoOpBehavior>();
  keeper->SetActive(true);
  RunFrames(2);
  const auto press = [&] {
    RunSeconds(0.35);
    player.PressKey(KeyCode::Escape);
    RunFrames(1);
  };
  press();
  EXPECT_EQ(presses, 0) << "kept from the view below";

  ViewManagerExtensions::StoreForReuse(MainViews(), *keeper, "Keeper");
  press();
  EXPECT_EQ(presses, 1) << "while the keeper waits in the pool";

  ASSERT_EQ(ViewManagerExtensions::GetRecycler(MainViews())->GetReusableElement("Keeper"), keeper);
  MainViews()->ManageView(keeper, "Keeper");
  press();
  EXPECT_EQ(presses, 2) << "taken again, but not yet in sight";
  keeper->SetActive(true);
  press();
  EXPECT_EQ(presses, 2) << "back in sight";
}

// The game's spinner takes the key from the view below while it is up, and gives it back when it
// goes, each time it comes.
TEST_F(BackButtonTest, TheSpinnerHoldsTheKeyOnlyWhileItIsUp) {
  int presses = 0;
  const Ref<ViewShowHideHelper> below = CountingView("Below", presses);
  below->DoShowView();
  RunFrames(3);
  ProcessingSpinner spinner;
  for (int round = 0; round < 2; ++round) {
    spinner.Show();
    player.WaitFor("processing_view_dialog");
    player.Wait(0.5);
    player.PressBack();
    EXPECT_EQ(presses, round) << "under the spinner, round " << round;
    spinner.Hide();
    player.WaitUntilGone("processing_view_dialog");
    player.Wait(0.5);
    player.PressBack();
    RunFrames(2);
    EXPECT_EQ(presses, round + 1) << "once it went, round " << round;
  }
}

// Each press hides the newest dialog alone, and a hidden one keeps the press from those below it
// until it is dismissed.
TEST_F(BackButtonTest, DialogsThatHideOnBackGoOneAPressNewestFirst) {
  const auto hidingView = [&](const std::string& name) {
    const Ref<SceneObject> view = SceneObject::Create(name);
    MainViews()->ManageView(view);
    const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
    view->AddComponent<AndroidBackDefaultHideBehavior>();
    return helper;
  };
  const Ref<ViewShowHideHelper> lower = hidingView("Lower");
  lower->DoShowView();
  RunFrames(3);
  const Ref<ViewShowHideHelper> upper = hidingView("Upper");
  upper->DoShowView();
  ASSERT_EQ(upper->CurrentState(), ViewState::ViewStateShowing);
  player.PressKey(KeyCode::Escape);
  RunFrames(3);
  EXPECT_NE(upper->CurrentState(), ViewState::ViewStateIdle);
  EXPECT_EQ(lower->CurrentState(), ViewState::ViewStateIdle);

  RunFrames(3);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(lower->CurrentState(), ViewState::ViewStateIdle)
      << "the hidden one holds it until dismissed";
  upper->ViewDismiss();
  player.PressKey(KeyCode::Escape);
  RunFrames(1);
  EXPECT_NE(lower->CurrentState(), ViewState::ViewStateIdle);
}

// A view of the fading graph hidden while its show still plays hears the end of its show as it
// fades out: a press then, or one made during the show, does nothing, where the view's own
// reaction ran on a view already on its way out.
TEST_F(BackButtonTest, AViewHiddenWhileItShowsTakesNoPressAsItFadesOut) {
  for (const bool pressedDuringTheShow : {false, true}) {
    int presses = 0;
    const Ref<ViewShowHideHelper> view = CountingView("Fading", presses);
    view->Owner().SetActive(false);
    view->Owner().AddComponent<Animator>()->SetGraph(Resources::Load<AnimatorGraph>("view"));
    view->Owner().AddComponent<AnimatorShowHideDelegate>();
    view->Owner().SetActive(true);
    view->DoShowView();
    RunFrames(3);
    if (pressedDuringTheShow) player.PressKey(KeyCode::Escape);
    ASSERT_NE(view->CurrentState(), ViewState::ViewStateIdle) << "the show still plays";
    view->DoHideView();
    RunFrames(2);
    player.PressKey(KeyCode::Escape);
    player.Wait(0.5);
    EXPECT_EQ(presses, 0) << "pressed during the show: " << pressedDuringTheShow;
    view->ViewDismiss();
    Destroy(view->Owner());
    RunFrames(1);
  }
}

/// Counts the beginnings and ends of its view's hides.
class HideCount final : public Behaviour,
                        public IViewHideBeginSubscriber,
                        public IViewHideEndSubscriber {
 public:
  void OnViewHideBegin(SceneObject&) override { ++begins; }
  void OnViewHideEnd(SceneObject&) override { ++ends; }
  int begins = 0;
  int ends = 0;
};

// A dialog hidden another way than by the key (by its close button, its controller or a timer)
// takes no press as it fades out: one that hides on back began its hide a second time, and one with
// a reaction of its own ran it for a dialog on its way out.
TEST_F(BackButtonTest, ADialogHiddenAnotherWayTakesNoPressAsItFadesOut) {
  for (const bool hidesOnBack : {true, false}) {
    const Ref<SceneObject> view = SceneObject::Create("Fading");
    MainViews()->ManageView(view);
    view->SetActive(false);
    const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
    view->AddComponent<Animator>()->SetGraph(Resources::Load<AnimatorGraph>("view"));
    view->AddComponent<AnimatorShowHideDelegate>();
    int reactions = 0;
    if (hidesOnBack) {
      view->AddComponent<AndroidBackDefaultHideBehavior>();
    } else {
      view->AddComponent<AndroidBackButtonCallbackBehaviour>()->SetCallback(
          Closure([&reactions] { ++reactions; }));
    }
    const auto hides = view->AddComponent<HideCount>();
    const Subscription events = helper->Subscribe(hides);
    view->SetActive(true);
    helper->DoShowView();
    player.Wait(0.5);
    ASSERT_EQ(helper->CurrentState(), ViewState::ViewStateIdle);

    helper->DoHideView();
    RunFrames(2);
    ASSERT_EQ(helper->CurrentState(), ViewState::ViewStateHiding);
    player.PressKey(KeyCode::Escape);
    player.Wait(0.5);
    EXPECT_EQ(hides->begins, 1) << "hides on back: " << hidesOnBack;
    EXPECT_EQ(hides->ends, 1) << "hides on back: " << hidesOnBack;
    EXPECT_EQ(reactions, 0) << "hides on back: " << hidesOnBack;

    // Shown again, it takes the next press as before.
    MainViews()->ManageView(view);
    helper->DoShowView();
    player.Wait(0.5);
    ASSERT_EQ(helper->CurrentState(), ViewState::ViewStateIdle);
    player.PressKey(KeyCode::Escape);
    player.Wait(0.5);
    EXPECT_EQ(hides->begins, hidesOnBack ? 2 : 1) << "hides on back: " << hidesOnBack;
    EXPECT_EQ(reactions, hidesOnBack ? 0 : 1);
    DestroyImmediate(view);
  }
}

// The reactions that the game's templates don't name yet: the button on its object is clicked as a
// tap clicks it, and while that is put away the press is taken with nothing done; the selection is
// cleared; the callback that hides hides its view.
TEST_F(BackButtonTest, TheOtherReactionsClickTheButtonClearTheSelectionOrHideTheView) {
  int below = 0;
  const Subscription lower =
      AndroidBackButtonManager::Instance()->AndroidBackButtonPressedStack().Subscribe(
          Closure([&below] { ++below; }));
  const Ref<SceneObject> holder = SceneObject::Create("Holder");
  const Ref<SceneObject> object = SceneObject::Create("Back", holder.Get());
  int clicks = 0;
  const Subscription clicked =
      object->AddComponent<Button>()->onClick.Subscribe(Closure([&clicks] { ++clicks; }));
  object->AddComponent<AndroidBackButton>();
  RunFrames(2);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(clicks, 1);
  holder->SetActive(false);
  player.PressKey(KeyCode::Escape);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(below, 0) << "put away, it still takes the press";
  DestroyImmediate(holder);

  const Ref<SceneObject> chosen = SceneObject::Create("Chosen");
  const auto selection = Core::SelectionManager::Instance();
  selection->SelectObject(chosen);
  const Ref<SceneObject> deselecting = SceneObject::Create("Deselecting");
  deselecting->AddComponent<AndroidBackDeselectBehaviour>();
  RunFrames(2);
  player.PressKey(KeyCode::Escape);
  EXPECT_FALSE(selection->IsSelected(chosen));
  DestroyImmediate(deselecting);

  const Ref<SceneObject> view = SceneObject::Create("Hiding");
  MainViews()->ManageView(view);
  const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
  view->AddComponent<AndroidBackButtonCallbackBehaviour>()->SetCallback(
      New<AndroidBackButtonCallbackHide>());
  helper->DoShowView();
  RunFrames(3);
  RunSeconds(0.35);  // since the start, which counts as a touch
  player.PressKey(KeyCode::Escape);
  RunFrames(2);
  EXPECT_GE(helper->CurrentState(), ViewState::ViewStateHiding);
}

// The default reaction at the root of a screen asks before quitting, in the game's own words, and
// back closes the question again.
TEST_F(BackButtonTest, TheQuitReactionAsksFirst) {
  AndroidBackButtonCallbackQuit().Invoke();
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("Leaving already?"));
  EXPECT_TRUE(player.SeesText("Quit"));
  player.PressBack();
  player.WaitUntilGone("message_dialog");
}

// Asked again before its question shows, as a second press or a second finger does while the
// dialog still loads, the quit reaction asks once: answered, no second question stands behind it.
TEST_F(BackButtonTest, TheQuitReactionAskedTwiceBeforeItShowsAsksOnce) {
  AndroidBackButtonCallbackQuit quit;
  quit.Invoke();
  quit.Invoke();
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("message_dialog").size(), size_t{1});
  player.PressBack();
  player.WaitUntilGone("message_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("message_dialog"));
  // Answered, it asks again.
  quit.Invoke();
  player.WaitFor("message_dialog");
}

// A dialog's buttons that take the back key let it go with the dialog, even when its object waits
// in a pool for the next one: the view below hears the next press.
TEST_F(BackButtonTest, AClosedMessageDialogLeavesTheBackKeyToTheViewBelow) {
  int presses = 0;
  const Ref<ViewShowHideHelper> below = CountingView("Below", presses);
  below->DoShowView();
  RunFrames(3);
  for (int round = 0; round < 2; ++round) {
    AndroidBackButtonCallbackQuit().Invoke();
    player.WaitFor("message_dialog");
    player.Wait(0.5);
    player.PressBack();
    player.WaitUntilGone("message_dialog");
    player.Wait(0.5);
    EXPECT_EQ(presses, round) << "the dialog's own press";
    player.PressBack();
    RunFrames(3);
    EXPECT_EQ(presses, round + 1) << "the press after the dialog went, round " << round;
    player.Wait(0.5);
  }
}

}  // namespace
}  // namespace Tarnix::UI
