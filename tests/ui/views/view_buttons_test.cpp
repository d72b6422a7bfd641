#include "ui/views/behaviours/view_buttons.h"

#include <gtest/gtest.h>

#include "engine/ui/controls/button.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/behaviours/timed_hiding.h"
#include "ui/views/dialog.h"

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
}

}  // namespace
}  // namespace Tarnix::UI
