#include "ui/views/behaviours/view_stacking.h"

#include <gtest/gtest.h>

#include "engine/scene/rect_transform.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/behaviours/touch_behaviours.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class ViewStackingTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }

  /// A view of the main canvas, with a rectangle.
  static Ref<SceneObject> ManagedView(const std::string& name) {
    const Ref<SceneObject> view = SceneObject::Create(name);
    view->AddComponent<RectTransform>();
    MainViews()->ManageView(view);
    MainViews()->AttachView(view);
    return view;
  }
};

TEST_F(ViewStackingTest, ATopMostViewClimbsBackOverANewerOne) {
  const Ref<SceneObject> keeper = ManagedView("Keeper");
  keeper->AddComponent<TopMostView>();
  const Ref<SceneObject> newer = ManagedView("Newer");
  ASSERT_TRUE(MainViews()->IsTopView(newer));
  RunFrames();
  EXPECT_TRUE(MainViews()->IsTopView(keeper));
}

TEST_F(ViewStackingTest, AUniqueHolderKeepsItsViewUntilThatIsGone) {
  const Ref<UniqueChildViewHolder> holder = Spawn<UniqueChildViewHolder>();
  const Ref<SceneObject> first = SceneObject::Create("First");
  const Ref<SceneObject> second = SceneObject::Create("Second");
  holder->UpdateUniqueView(first);
  holder->UpdateUniqueView(second);
  RunFrames();
  EXPECT_EQ(holder->UniqueView(), first);
  EXPECT_FALSE(second) << "the second one goes, not the first";
  holder->UpdateUniqueView(first);
  RunFrames();
  EXPECT_TRUE(first) << "given again, the one it holds stays";
  EXPECT_EQ(holder->UniqueView(), first);

  Destroy(first);
  RunFrames();
  const Ref<SceneObject> third = SceneObject::Create("Third");
  holder->UpdateUniqueView(third);
  EXPECT_EQ(holder->UniqueView(), third);
}

// A lifted element sits on top of the view manager and follows the panel it came from; put back,
// it takes its old place. A lift that has not been refreshed yet follows from where the panel is
// then, without a jump.
TEST_F(ViewStackingTest, ALiftedElementFollowsItsPanelAndGoesBackToItsPlace) {
  const Ref<SceneObject> panel = ManagedView("Panel");
  const Ref<SceneObject> before = SceneObject::Create("Before", panel.Get());
  const Ref<SceneObject> element = SceneObject::Create("Element", panel.Get());
  element->AddComponent<RectTransform>()->SetAnchoredPosition({10, 20});
  const Ref<ViewReparentStackBehaviour> lift = element->AddComponent<ViewReparentStackBehaviour>();
  const Ref<SceneObject> above = ManagedView("Above");
  ASSERT_EQ(element->SiblingIndex(), 1);

  lift->PushParentData();
  RunFrames(2);
  EXPECT_EQ(element->GetRectTransform()->AnchoredPosition(), Vector2(10, 20))
      << "pushed but not yet moved, and the panel stood still";

  lift->RefreshInHierarchy();
  EXPECT_EQ(element->Parent(), &MainViews()->Owner());
  EXPECT_TRUE(MainViews()->IsTopView(element));
  EXPECT_EQ(element->GetRectTransform()->AnchoredPosition(), Vector2(10, 20));

  const Vector2 step{30, -5};
  panel->GetRectTransform()->SetAnchoredPosition(panel->GetRectTransform()->AnchoredPosition() +
                                                 step);
  RunFrames(2);
  const Vector2 followed = element->GetRectTransform()->AnchoredPosition() - Vector2(10, 20);
  EXPECT_NEAR(followed.x, step.x, 0.5f);
  EXPECT_NEAR(followed.y, step.y, 0.5f);

  lift->RemoveParentData(0);
  lift->RefreshInHierarchy();
  EXPECT_EQ(element->Parent(), panel.Get());
  EXPECT_EQ(element->SiblingIndex(), 1);
  EXPECT_EQ(element->GetRectTransform()->AnchoredPosition(), Vector2(10, 20));
  RunFrames(2);
  EXPECT_EQ(element->GetRectTransform()->AnchoredPosition(), Vector2(10, 20))
      << "nothing is followed once it is back";
}

// Off a canvas, outside a view manager or without a parent, each says so and does nothing.
TEST_F(ViewStackingTest, WithoutItsCanvasManagerOrParentAComponentWarnsAndDoesNothing) {
  const Ref<SceneObject> loose = SceneObject::Create("Loose");
  loose->AddComponent<RectTransform>()->SetAnchoredPosition({4, 2});
  const Ref<ViewReparentStackBehaviour> stray = loose->AddComponent<ViewReparentStackBehaviour>();
  stray->PushParentData();
  stray->RefreshInHierarchy();
  EXPECT_EQ(CountLogged("no view manager or no parent"), 1);
  EXPECT_EQ(loose->Parent(), nullptr);
  EXPECT_EQ(loose->GetRectTransform()->AnchoredPosition(), Vector2(4, 2));

  EXPECT_FALSE(loose->AddComponent<DetectTouchOutsideUIObject>()->IsTouchingOutside({5, 5}));
  EXPECT_EQ(CountLogged("no touch counts as outside"), 1);

  // Lifted on the canvas, then taken off it: it stops following, and says so once.
  const Ref<SceneObject> panel = ManagedView("Panel");
  const Ref<SceneObject> element = SceneObject::Create("Element", panel.Get());
  element->AddComponent<RectTransform>()->SetAnchoredPosition({10, 20});
  const Ref<ViewReparentStackBehaviour> lift = element->AddComponent<ViewReparentStackBehaviour>();
  lift->PushParentData();
  lift->RefreshInHierarchy();
  element->SetParent(static_cast<SceneObject*>(nullptr));
  const Vector2 detached = element->GetRectTransform()->AnchoredPosition();
  panel->GetRectTransform()->SetAnchoredPosition(panel->GetRectTransform()->AnchoredPosition() +
                                                 Vector2(30, 0));
  RunFrames(3);
  EXPECT_EQ(CountLogged("follows the place it came from no more"), 1);
  EXPECT_EQ(element->GetRectTransform()->AnchoredPosition(), detached);

  // Lifted from a panel that has gone since: put back, it says so and stays where it is, where it
  // threw as it reached for the place.
  const Ref<SceneObject> gone = ManagedView("Gone");
  const Ref<SceneObject> orphan = SceneObject::Create("Orphan", gone.Get());
  orphan->AddComponent<RectTransform>()->SetAnchoredPosition({7, 3});
  const Ref<ViewReparentStackBehaviour> lifted = orphan->AddComponent<ViewReparentStackBehaviour>();
  lifted->PushParentData();
  lifted->RefreshInHierarchy();
  Destroy(gone);
  RunFrames(2);
  lifted->RemoveParentData(0);
  lifted->RefreshInHierarchy();
  EXPECT_EQ(CountLogged("the place it came from is gone"), 1);
  EXPECT_EQ(orphan->Parent(), &MainViews()->Owner());
  EXPECT_EQ(orphan->GetRectTransform()->AnchoredPosition(), Vector2(7, 3));
  Destroy(orphan);
}

}  // namespace
}  // namespace Tarnix::UI
