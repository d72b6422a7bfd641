#include "engine/content/resources.h"
#include "tests/support/engine/engine_test.h"
#include "ui/widgets/progress/chain_progress_bar.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using ProgressTest = EngineTest;

/// The x of each step's bubble, from the first.
std::vector<float> Steps(const SceneObject& bar) {
  std::vector<float> steps;
  for (const SceneObject* bubble : bar.FindChild("Bubbles")->Children()) {
    if (bubble->IsActiveSelf()) steps.push_back(bubble->LocalPosition().x);
  }
  return steps;
}

TEST_F(ProgressTest, AChainSpreadsItsStepsFromTheFirstPlaceToTheLastAndOneStepSitsInTheFirst) {
  const Ref<SceneObject> bar = Instantiate(*Resources::Load<SceneObject>("chain_progress_bar"));
  const Ref<ChainProgressBarView> chain = bar->GetComponent<ChainProgressBarView>();
  const float first = bar->FindChild("Bubbles/Done")->LocalPosition().x;
  const float last = bar->FindChild("Bubbles/Ahead")->LocalPosition().x;
  const float step = (last - first) / 4;

  chain->Configure({.progress = 2, .progressGoal = 5});
  EXPECT_EQ(Steps(*bar), (std::vector{first, first + step, first + 2 * step, first + 3 * step,
                                      first + 4 * step}));

  chain->Configure({.progress = 0, .progressGoal = 1});
  RunFrames(1);  // the old bubbles go at the end of the frame
  EXPECT_EQ(Steps(*bar), std::vector{first});
}

}  // namespace
}  // namespace Tarnix::UI
