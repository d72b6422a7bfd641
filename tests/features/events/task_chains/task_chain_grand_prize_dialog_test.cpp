#include "features/events/task_chains/screen/task_chain_grand_prize_dialog.h"

#include <string>

#include "engine/scene/scene_object.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/presentation_action.h"
#include "ui/tweens/translation_tweens.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game::TaskChain {
namespace {

using TaskChainGrandPrizeDialogTest = Testing::ViewTest;

constexpr char kDialog[] = "task_chain_grand_prize_dialog";

// Collect flies every picture in from the reward. One whose flight has gone from the dialog is
// passed over: the pictures after it still fly, and the dialog's tweens still play.
TEST_F(TaskChainGrandPrizeDialogTest, APictureWithoutItsFlightHoldsBackNeitherTheOthersNorThePlay) {
  StartViews();
  const auto controller = New<TaskChainGrandPrizeViewController>();
  TaskChainGrandPrizeViewController::Present(controller, UI::ViewPresentation::Immediate);
  player.WaitFor(kDialog);
  player.Wait(0.5);
  // Without the chain's pictures to load, the pictures stand unseen; they fly all the same.
  const Ref<SceneObject> dialog = player.Find(kDialog);
  const auto picture = [&](int i) {
    return dialog->FindChild("Panel/Body/Pictures/Picture" + std::to_string(i));
  };
  const auto flight = [&](int i) { return picture(i)->GetComponent<UI::TweenTranslationPoints>(); };
  const Vector3 rest = picture(2)->LocalPosition();
  const auto last = flight(2);
  last->SetSource(rest);
  Destroy(*flight(1));
  player.Wait(0.1);
  ASSERT_FALSE(flight(1));

  controller->HandleCollectButtonPressed();
  const SceneObject& reward = *dialog->FindChild("Panel/Body/Reward");
  const Vector3 from = picture(2)->Parent()->InverseTransformPoint(reward.Position());
  EXPECT_LT(glm::distance(last->Source(), from), 0.01f) << "the last picture flies from the reward";
  EXPECT_LT(glm::distance(last->Target(), rest), 0.01f) << "to where it stood";
  EXPECT_TRUE(dialog->GetComponent<UI::TweenControllerBase>()->IsPlaying());

  controller->HandleOkayButtonPressed();
  player.WaitUntilGone(kDialog);
}

}  // namespace
}  // namespace Tarnix::Game::TaskChain
