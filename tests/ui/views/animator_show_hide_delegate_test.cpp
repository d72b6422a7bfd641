#include "ui/views/animator_show_hide_delegate.h"

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/content/resources.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/ui/view_test.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class Ends final : public IViewShowEndSubscriber, public IViewHideEndSubscriber {
 public:
  void OnViewShowEnd(SceneObject&) override { events += "shown "; }
  void OnViewHideEnd(SceneObject&) override { events += "hidden "; }
  std::string events;
};

class AnimatorShowHideDelegateTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }
};

// A view whose animator, or its graph, didn't come with its template, or whose adapter is switched
// off, shows and hides at once: it stood showing for good, taking no tap, or hiding, holding every
// dialog queued behind it. So does one hidden in the frame it was made.
TEST_F(AnimatorShowHideDelegateTest, AViewWithNothingToPlayItsShowAndHideStillEndsThem) {
  enum class Lacks { Animator, Graph, AnAdapterThatIsOn };
  for (const Lacks lacks : {Lacks::Animator, Lacks::Graph, Lacks::AnAdapterThatIsOn}) {
    for (const bool hiddenAsMade : {false, true}) {
      SCOPED_TRACE(testing::Message()
                   << "lacks " << static_cast<int>(lacks) << ", hidden as made " << hiddenAsMade);
      const Ref<SceneObject> view = SceneObject::Create("Unanimated");
      view->SetActive(false);
      if (lacks != Lacks::Animator) {
        const auto animator = view->AddComponent<Animator>();
        if (lacks != Lacks::Graph) animator->SetGraph(Resources::Load<AnimatorGraph>("view"));
      }
      view->AddComponent<AnimatorShowHideDelegate>();
      if (lacks == Lacks::AnAdapterThatIsOn)
        view->AddComponent<AnimatorStateMachineAdapter>()->SetEnabled(false);
      const auto group = view->AddComponent<CanvasGroup>();
      const auto helper = view->AddComponent<ViewShowHideHelper>();
      MainViews()->ManageView(view);
      const auto ends = New<Ends>();
      const Subscription heard = helper->Subscribe(ends);
      view->SetActive(true);
      helper->DoShowView();
      if (!hiddenAsMade) {
        RunFrames(3);
        EXPECT_EQ(ends->events, "shown ");
        EXPECT_TRUE(group->IsInteractable());
      }
      helper->DoHideView();
      RunFrames(3);
      EXPECT_EQ(ends->events, hiddenAsMade ? "hidden " : "shown hidden ");
      EXPECT_EQ(helper->CurrentState(), ViewState::ViewStateHidden);
      Destroy(view);
      RunFrames();
    }
  }
}

}  // namespace
}  // namespace Tarnix::UI
