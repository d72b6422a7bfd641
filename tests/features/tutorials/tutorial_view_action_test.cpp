/*
 * Checks which tutorial actions count as equal and that one whose tutorial doesn't start leaves
 * the queue, using a helper whose closure counts endings and removes the action.
 */
#include "features/tutorials/tutorial_view_action.h"

#include "features/tutorials/tutorial_manager.h"
#include "tests/support/ui/view_test.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Testing;
using UI::ViewPresentation;
using UI::ViewPresentationManager;

class TutorialViewActionTest : public ViewTest {
 protected:
  /// Removes the action from the queue when its tutorial is over, as its owner would.
  Ref<TutorialViewAction> MakeAction(int tutorialId) {
    // The closure holds a bare pointer to the fixture, so it must not run after the test ends.
    return New<TutorialViewAction>(tutorialId,
                                   Closure([this](const Ref<UI::IPresentationAction>& action) {
                                     ++ends;
                                     ViewPresentationManager::Instance()->Remove(action);
                                   }));
  }

  int ends = 0;
};

TEST_F(TutorialViewActionTest, EqualsAnotherForTheSameTutorialOnly) {
  const auto action = MakeAction(7);
  EXPECT_TRUE(action->Equals(action));
  EXPECT_TRUE(action->Equals(MakeAction(7)));
  EXPECT_FALSE(action->Equals(MakeAction(8)));
  // Sharing the presentation callback isn't enough to be equal.
  EXPECT_FALSE(action->Equals(New<UI::PresentViewAction>(action->PresentationAction())))
      << "never by its callback";
}

TEST_F(TutorialViewActionTest, ATutorialThatDoesNotStartGivesTheQueueBackAtOnce) {
  StartViews();
  ViewPresentationManager::Instance()->Push(MakeAction(7), ViewPresentation::Background);
  player.Wait(0.5);
  EXPECT_EQ(ends, 1);
  EXPECT_FALSE(ViewPresentationManager::Instance()->IsPresenting());
  // A dialog presented afterwards must still appear, which a stuck queue would prevent.
  UI::MessageViewController::Present({.header = "After the tutorial", .message = "Hello"});
  player.WaitFor("After the tutorial");

  // Both events carry the action's own id, 7, so a subscription left behind would raise the count
  // from 1 to 2 or 3.
  TutorialManager::TutorialComplete()(7);
  TutorialManager::TutorialSkipped()(7);
  EXPECT_EQ(ends, 1) << "it has stopped listening";
}

}  // namespace
}  // namespace Tarnix::Tutorials
