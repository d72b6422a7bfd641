#include "ui/views/behaviours/view_buttons.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/content/resources.h"
#include "engine/input/pointer_event.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/audio/audio_triggers.h"
#include "ui/dialogs/open_dialog_behaviour.h"
#include "ui/views/animator_show_hide_delegate.h"
#include "ui/views/behaviours/timed_hiding.h"
#include "ui/views/dialog.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/buttons/button_debouncer.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class ViewButtonsTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }

  /// A view of the main canvas with its owner `T`, shown.
  template <class T>
  static Ref<T> ShownView(const std::string& name) {
    const Ref<SceneObject> view = SceneObject::Create(name);
    const Ref<T> owner = view->AddComponent<T>();
    MainViews()->ManageView(view);
    RunSeconds(0.2);  // a dialog's safe-area container comes first
    owner->Show();
    RunFrames(3);
    return owner;
  }

  /// A button inside `parent` with the behaviour `B`.
  template <class B>
  static Ref<Button> CloseButton(SceneObject& parent) {
    const Ref<SceneObject> object = SceneObject::Create("Close", &parent);
    const Ref<Button> button = object->AddComponent<Button>();
    object->AddComponent<B>();
    return button;
  }
};

// A close button finds the dialog or popup it sits in, however deep.
TEST_F(ViewButtonsTest, CloseButtonsHideTheViewTheySitIn) {
  const Ref<Dialog> dialog = ShownView<Dialog>("Asking");
  const Ref<SceneObject> panel = SceneObject::Create("Panel", &dialog->Owner());
  CloseButton<CloseDialogBehaviour>(*panel)->onClick.Invoke();
  RunFrames(3);
  EXPECT_FALSE(dialog) << "hidden, and so let go";

  const Ref<Popup> popup = ShownView<Popup>("Telling");
  CloseButton<ClosePopupBehaviour>(popup->Owner())->onClick.Invoke();
  RunFrames(3);
  EXPECT_FALSE(popup);

  const Ref<SceneObject> loose = SceneObject::Create("Loose");
  CloseButton<CloseDialogBehaviour>(*loose)->onClick.Invoke();  // nothing to close: no error
  RunFrames();
}

TEST_F(ViewButtonsTest, ADialogToldToHideWithoutAnimationGoesAfterItsDelay) {
  const Ref<Dialog> dialog = ShownView<Dialog>("Passing");
  dialog->Owner().AddComponent<DialogHideWithoutAnimation>()->destructionDelay = 0.5f;
  RunSeconds(0.3);
  EXPECT_EQ(dialog->DialogViewState(), ViewState::ViewStateIdle);
  RunSeconds(0.4);
  EXPECT_FALSE(dialog);

  // Put away in the meantime, which ends the wait, it still goes once back.
  const Ref<Dialog> away = ShownView<Dialog>("Away");
  away->Owner().AddComponent<DialogHideWithoutAnimation>()->destructionDelay = 0.5f;
  RunSeconds(0.3);
  away->Owner().SetActive(false);
  RunSeconds(0.4);
  away->Owner().SetActive(true);
  RunFrames(3);
  EXPECT_FALSE(away);
}

class HideCounter final : public IViewHideBeginSubscriber {
 public:
  void OnViewHideBegin(SceneObject&) override { ++hides; }
  int hides = 0;
};

/// A view of the main canvas that hides itself a second after each show, and its count of hides.
struct DelayedNotice {
  static DelayedNotice Make() {
    const Ref<SceneObject> view = SceneObject::Create("Notice");
    const Ref<ViewShowHideHelper> helper = view->AddComponent<ViewShowHideHelper>();
    view->AddComponent<DismissViewAfterDelay>()->SetDismissDelay(1);
    UI::ViewManagerRegistry::MainViewManager()->ManageView(view);
    const auto counter = New<HideCounter>();
    Subscription counting = helper->Subscribe(counter);
    return {view, helper, counter, std::move(counting)};
  }

  Ref<SceneObject> view;
  Ref<ViewShowHideHelper> helper;
  Ref<HideCounter> counter;
  Subscription counting;
};

// A view hidden by hand before its delay is out is not hidden again when it would have been, and
// each show counts its delay afresh.
TEST_F(ViewButtonsTest, AViewThatHidesAfterADelayCountsItFromEachShowAndNotAfterAHide) {
  const auto [view, helper, counter, counting] = DelayedNotice::Make();

  helper->DoShowView();
  RunSeconds(0.5);
  helper->DoHideView();
  RunSeconds(0.3);
  ASSERT_EQ(counter->hides, 1);
  helper->DoShowView();
  RunSeconds(0.5);
  EXPECT_EQ(counter->hides, 1) << "the first show's delay no longer counts";
  RunSeconds(0.7);
  EXPECT_EQ(counter->hides, 2) << "the second show's delay is out";
  RunSeconds(1.5);
  EXPECT_EQ(counter->hides, 2);
}

// Put away while it waits, which ends the wait, a view still hides once back: after what was left
// of its delay, or at once when the delay ran out while it was away, where it stayed up for good.
TEST_F(ViewButtonsTest, AViewPutAwayWhileItWaitsToHideStillHides) {
  const auto [view, helper, counter, counting] = DelayedNotice::Make();

  helper->DoShowView();
  RunSeconds(0.5);
  view->SetActive(false);
  RunSeconds(0.2);
  view->SetActive(true);
  RunSeconds(0.2);
  EXPECT_EQ(counter->hides, 0);
  RunSeconds(0.2);
  EXPECT_EQ(counter->hides, 1) << "what was left of its delay is out";

  helper->DoShowView();
  RunSeconds(0.5);
  view->SetActive(false);
  RunSeconds(1);
  view->SetActive(true);
  RunFrames(2);
  EXPECT_EQ(counter->hides, 2) << "its delay ran out while it was away";
  RunSeconds(1.5);
  EXPECT_EQ(counter->hides, 2);
}

// Two fingers on a close button in one frame close its view once: the second, which reaches the
// button before anything has taken it off the screen, began the hide a second time, and whoever
// follows the view heard it begin twice.
TEST_F(ViewButtonsTest, TwoFingersOnACloseButtonInOneFrameCloseItsViewOnce) {
  const auto check = [&]<class Owner, class Close>(const char* kind) {
    SCOPED_TRACE(kind);
    // It fades in and out, and has no group of its own to turn fingers away as it fades out.
    const Ref<SceneObject> view = SceneObject::Create("Fading");
    view->SetActive(false);
    view->AddComponent<Animator>()->SetGraph(Resources::Load<AnimatorGraph>("view"));
    view->AddComponent<AnimatorShowHideDelegate>();
    const Ref<Owner> owner = view->AddComponent<Owner>();
    view->SetActive(true);
    MainViews()->ManageView(view);
    RunSeconds(0.2);
    owner->Show();
    RunSeconds(1);
    const Ref<Button> button = CloseButton<Close>(*view);
    const auto counter = New<HideCounter>();
    const Subscription counting = owner->SubscribeToViewEvents(counter);
    RunFrames();

    PointerEventData click;
    button->OnPointerClick(click);
    button->OnPointerClick(click);
    EXPECT_EQ(counter->hides, 1);
    RunSeconds(2);
    EXPECT_FALSE(owner) << "hidden, and so let go";
  };
  check.template operator()<Dialog, CloseDialogBehaviour>("a dialog");
  check.template operator()<Popup, ClosePopupBehaviour>("a popup");
}

// A behaviour that hears a button's or a toggle's event lets go of it when it goes, though the
// control stays: the control keeps no listener of a gone behaviour, and a click reaches none.
TEST_F(ViewButtonsTest, ABehaviourThatGoesLetsGoOfTheControlThatStays) {
  using Make = std::function<Ref<Component>(SceneObject&)>;
  const std::vector<std::pair<const char*, Make>> kinds = {
      {"close dialog", [](SceneObject& o) { return o.AddComponent<CloseDialogBehaviour>(); }},
      {"close popup", [](SceneObject& o) { return o.AddComponent<ClosePopupBehaviour>(); }},
      {"open dialog", [](SceneObject& o) { return o.AddComponent<OpenDialogBehaviour>(); }},
      {"click sound", [](SceneObject& o) { return o.AddComponent<Core::AudioButtonClick>(); }},
      {"click music", [](SceneObject& o) { return o.AddComponent<Core::MusicButtonClick>(); }},
      {"debouncer", [](SceneObject& o) { return o.AddComponent<ButtonDebouncer>(); }},
  };
  for (const auto& [kind, make] : kinds) {
    const Ref<SceneObject> object = SceneObject::Create("Control");
    const Ref<Button> button = object->AddComponent<Button>();
    const Ref<Component> behaviour = make(*object);
    RunFrames();
    ASSERT_EQ(button->onClick.AddedCount(), 1u) << kind;
    Destroy(*behaviour);
    RunFrames();
    EXPECT_EQ(button->onClick.AddedCount(), 0u) << kind;
    button->onClick.Invoke();
    Destroy(*object);
    RunFrames();
  }

  const Ref<SceneObject> object = SceneObject::Create("Toggle");
  const Ref<Toggle> toggle = object->AddComponent<Toggle>();
  const Ref<Core::AudioToggleClick> sound = object->AddComponent<Core::AudioToggleClick>();
  ASSERT_EQ(toggle->onValueChanged.AddedCount(), 1u);
  Destroy(*sound);
  RunFrames();
  EXPECT_EQ(toggle->onValueChanged.AddedCount(), 0u);
  Destroy(*object);
  RunFrames();
}

}  // namespace
}  // namespace Tarnix::UI
