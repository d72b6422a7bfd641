/*
 * Drives a stepper built from its resource through clicks, steps and changes of range, checking
 * its value, its button states, its text and the changes it reports. SetUp subscribes before any
 * test acts, so reports gathers every later change in order, and tests clear it once their own
 * preparation is done.
 */
#include "ui/widgets/buttons/value_stepper.h"

#include "base/format.h"
#include "engine/content/resources.h"
#include "engine/ui/controls/button.h"
#include "tests/support/engine/engine_test.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// The game's stepper, as its template makes it, with what it reported.
class ValueStepperTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    stepper = Instantiate(*Resources::Load<SceneObject>("stepper"))->GetComponent<ValueStepper>();
    // Each value is followed by a space, so one string checks both the order and the number of
    // reports.
    stepper->OnValueChanged += Closure([this](float value) { reports += Format("{0} ", value); });
  }

  bool CanPress(std::string_view button) const {
    return stepper->Owner().FindChild(button)->GetComponent<Button>()->IsInteractable();
  }
  std::string Shown() const {
    return stepper->Owner().FindChild("Value")->GetComponent<FontController>()->Text();
  }

  Ref<ValueStepper> stepper;
  std::string reports;
};

TEST_F(ValueStepperTest, AtItsEndAStepChangesNothingAndItsButtonGreysOut) {
  stepper->OnMinusButtonPointerClick();
  EXPECT_EQ(stepper->Value(), 0);
  EXPECT_EQ(reports, "");
  EXPECT_FALSE(CanPress("Minus"));
  EXPECT_TRUE(CanPress("Plus"));

  // The range is widened first so that 1234.6 fits in it; the text rounds to a whole number and
  // groups thousands.
  stepper->SetMaximumValue(5000);
  stepper->SetValue(1234.6f);
  EXPECT_EQ(Shown(), "1,235");
}

TEST_F(ValueStepperTest, AWrappingStepperStopsAtAnEndBeforeItWrapsPastIt) {
  stepper->SetMinimumValue(1);
  stepper->SetMaximumValue(10);
  stepper->SetStepValue(4);
  stepper->SetWraps(true);
  stepper->SetValue(9);
  reports.clear();
  // 9 + 4 would pass 10, so the step stops there; only the next one, starting from the end itself,
  // wraps to 1.
  stepper->Increment();
  EXPECT_EQ(stepper->Value(), 10);
  stepper->Increment();
  EXPECT_EQ(stepper->Value(), 1);
  stepper->Decrement();
  EXPECT_EQ(stepper->Value(), 10);
  EXPECT_EQ(reports, "10 1 10 ");
  EXPECT_TRUE(CanPress("Minus") && CanPress("Plus")) << "a wrapping stepper never greys out";

  stepper->SetStepValue(1);
  stepper->SetValue(1.5f);
  // 1.5 - 1 falls below the minimum of 1, yet the value does not wrap to 10.
  stepper->Decrement();
  EXPECT_EQ(stepper->Value(), 1) << "from inside the range it stops at the end first";
}

TEST_F(ValueStepperTest, AMaximumBelowTheMinimumTakesTheMinimumDownAndClampsTheValue) {
  stepper->SetMinimumValue(20);
  stepper->SetMaximumValue(50);
  stepper->SetValue(30);
  reports.clear();
  // The range 20 to 50 collapses to 10 to 10, and the value's move from 30 is reported once.
  stepper->SetMaximumValue(10);
  EXPECT_EQ(stepper->MinimumValue(), 10);
  EXPECT_EQ(stepper->Value(), 10);
  EXPECT_EQ(reports, "10 ");
}

}  // namespace
}  // namespace Tarnix::UI
