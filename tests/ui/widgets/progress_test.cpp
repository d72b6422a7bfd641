#include <limits>

#include "assets/templates/prefab_loader.h"
#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/slider.h"
#include "tests/support/engine/engine_test.h"
#include "ui/text/font_controller.h"
#include "ui/widgets/progress/animated_slider.h"
#include "ui/widgets/progress/chain_progress_bar.h"
#include "ui/widgets/progress/progress_bar.h"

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

  // No steps at all, however far below none, is an empty row over a bar of no length.
  chain->Configure({.progress = 0, .progressGoal = std::numeric_limits<int>::min()});
  RunFrames(1);
  EXPECT_TRUE(Steps(*bar).empty());
}

// A chain whose template can't be made leaves nothing in its place; the next one shows its steps,
// and each goes when dismissed.
TEST_F(ProgressTest, AChainThatCannotBeMadeLeavesNothingInItsPlace) {
  const Ref<SceneObject> parent = SceneObject::Create("Parent");
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, "chain_progress_bar", 1, "");
  const auto failed = New<ChainProgressBarViewController>("chain_progress_bar");
  failed->ShowView(parent);
  RunFrames(1);
  EXPECT_EQ(parent->ChildCount(), 0);
  failed->DismissView();

  const auto chain = New<ChainProgressBarViewController>("chain_progress_bar");
  chain->SetProgressData(1, 3);
  chain->ShowView(parent);
  RunFrames(5);
  ASSERT_EQ(parent->ChildCount(), 1);
  EXPECT_EQ(Steps(*parent->Children().front()).size(), 3u);
  chain->DismissView();
  chain->DismissView();
  RunFrames(1);
  EXPECT_EQ(parent->ChildCount(), 0);
}

// A bar that arrives after it was dismissed, or shown again, is not shown: one bar at a time.
TEST_F(ProgressTest, AChainThatArrivesAfterItWasDismissedOrShownAgainIsNotShown) {
  const Ref<SceneObject> parent = SceneObject::Create("Parent");
  const auto chain = New<ChainProgressBarViewController>("chain_progress_bar");
  chain->SetProgressData(1, 3);
  chain->ShowView(parent);
  chain->DismissView();
  RunFrames(5);
  EXPECT_EQ(parent->ChildCount(), 0) << "dismissed before it came";

  chain->ShowView(parent);
  chain->ShowView(parent);
  RunFrames(5);
  EXPECT_EQ(parent->ChildCount(), 1) << "shown twice while loading";
  chain->ShowView(parent);
  RunFrames(5);
  EXPECT_EQ(parent->ChildCount(), 1) << "shown again once there";
  chain->DismissView();
  RunFrames(1);
  EXPECT_EQ(parent->ChildCount(), 0);
}

// The kit's animated bar covers the distance to its first target in 0.6 s. A new target on the way
// keeps that speed, whichever way it lies, and a target beyond the bar ends at its end.
TEST_F(ProgressTest, AnAnimatedBarKeepsItsSpeedForANewTargetAndStopsAtItsEnd) {
  const Ref<SceneObject> bar = Instantiate(*Resources::Load<SceneObject>("animated_progress_bar"));
  const Ref<AnimatedSlider> glide = bar->GetComponent<AnimatedSlider>();
  const Ref<Slider> slider = bar->GetComponent<Slider>();
  ASSERT_TRUE(glide && slider);
  constexpr float kSpeed = 1 / 0.6f;

  glide->SetSliderValue(1, true);
  RunSeconds(0.3);
  const float halfway = slider->Value();
  EXPECT_NEAR(halfway, 0.5f, 0.05f);
  glide->SetSliderValue(0.2f, true);
  RunSeconds(0.1);
  EXPECT_NEAR(slider->Value(), halfway - 0.1f * kSpeed, 0.04f) << "not at the first speed";
  RunSeconds(0.5);
  EXPECT_FLOAT_EQ(slider->Value(), 0.2f);

  // From 0.2, a target past the end is the end: the bar gets there and stays.
  glide->SetSliderValue(1.5f, true);
  RunSeconds(1.5);
  EXPECT_FLOAT_EQ(slider->Value(), 1);
  glide->SetSliderValue(0.4f, false);
  EXPECT_FLOAT_EQ(slider->Value(), 0.4f);
  RunSeconds(0.2);
  EXPECT_FLOAT_EQ(slider->Value(), 0.4f) << "a glide that never ended moved the bar again";
}

// A target that is no number shows the bar's start, as the slider itself shows one, and leaves the
// bar able to glide to the next.
TEST_F(ProgressTest, AnAnimatedBarGivenNoNumberStillGlidesToItsNextValue) {
  const Ref<SceneObject> bar = Instantiate(*Resources::Load<SceneObject>("animated_progress_bar"));
  const Ref<AnimatedSlider> glide = bar->GetComponent<AnimatedSlider>();
  const Ref<Slider> slider = bar->GetComponent<Slider>();
  ASSERT_TRUE(glide && slider);

  glide->SetSliderValue(0.2f, false);
  glide->SetSliderValue(std::numeric_limits<float>::quiet_NaN(), true);
  RunSeconds(0.7);
  EXPECT_FLOAT_EQ(slider->Value(), 0);
  glide->SetSliderValue(0.5f, true);
  RunSeconds(0.7);
  EXPECT_FLOAT_EQ(slider->Value(), 0.5f) << "the glide towards no number never ended";
}

// A decoration that has gone is passed over: the others still switch, and the bar still takes its
// value.
TEST_F(ProgressTest, AnAnimatedBarPassesOverADecorationThatHasGone) {
  const Ref<SceneObject> bar = Instantiate(*Resources::Load<SceneObject>("animated_progress_bar"));
  const Ref<AnimatedSlider> glide = bar->GetComponent<AnimatedSlider>();
  const Ref<Slider> slider = bar->GetComponent<Slider>();
  ASSERT_TRUE(glide && slider);
  const Ref<SceneObject> gone = SceneObject::Create("Gone");
  const Ref<SceneObject> half = SceneObject::Create("Half");
  half->SetActive(false);
  glide->enableObjects = {gone, half};
  glide->enableObjectPercent = {25, 50};
  Destroy(*gone);
  RunFrames(1);

  glide->SetSliderValue(0.8f, false);
  EXPECT_FLOAT_EQ(slider->Value(), 0.8f);
  EXPECT_TRUE(half->IsActiveSelf());
  glide->SetSliderValue(0.4f, false);
  EXPECT_FLOAT_EQ(slider->Value(), 0.4f);
  EXPECT_FALSE(half->IsActiveSelf());
}

// A bar of whole numbers writes them whole, however large the server's target: a task of fifty
// million coins reads 12345679/50000000, not in powers of ten nor rounded to a float's digits.
TEST_F(ProgressTest, ABarOfWholeNumbersWritesThemWholeHoweverLarge) {
  const Ref<SceneObject> bar = Instantiate(*Resources::Load<SceneObject>("labelled_progress_bar"));
  const Ref<ProgressBar> progress = bar->GetComponent<ProgressBar>();
  const Ref<FontController> label = bar->FindChild("Label")->GetComponent<FontController>();
  const Ref<Slider> slider = bar->GetComponent<Slider>();
  ASSERT_TRUE(progress && label && slider);

  progress->Configure(12345679, 50000000);
  EXPECT_EQ(label->Text(), "12345679/50000000");
  EXPECT_EQ(slider->MaxValue(), 50000000);
  progress->Configure(7, 5);
  EXPECT_EQ(label->Text(), "5/5");
  progress->Configure(3, 10, std::nullopt, "n1");
  EXPECT_EQ(label->Text(), "3.0/10.0");
  progress->Configure(20000001, 30000000);
  EXPECT_EQ(label->Text(), "20,000,001.0/30,000,000.0") << "the number format stays in force";
  progress->Configure(0.5f, 2.0f, "{0} of {1}", "");
  EXPECT_EQ(label->Text(), "0.5 of 2");
  // The label reads what the bar shows, and the bar starts at none.
  progress->Configure(-0.5f, 2.0f);
  EXPECT_EQ(label->Text(), "0 of 2");
  progress->Configure(-3, 10);
  EXPECT_EQ(label->Text(), "0 of 10");
}

}  // namespace
}  // namespace Tarnix::UI
