#include "ui/views/view_manager.h"

#include <gtest/gtest.h>

#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/collections/element_recycler.h"
#include "ui/views/dialog.h"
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

class ViewManagerTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }

  static bool HasStoredContainer() {
    const Ref<SceneObject> stored =
        ViewManagerExtensions::GetRecycler(MainViews())->GetReusableElement(kContainer);
    if (stored) ViewManagerExtensions::StoreForReuse(MainViews(), *stored, kContainer);
    return static_cast<bool>(stored);
  }
};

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

  const Ref<SceneObject> plain = SceneObject::Create("Plain");
  MainViews()->ManageView(plain);
  EXPECT_TRUE(MainViews()->IsTopView(plain));
  MainViews()->MoveToTop(next);
  EXPECT_FALSE(MainViews()->IsTopView(plain)) << "the container went over it";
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

}  // namespace
}  // namespace Tarnix::UI
