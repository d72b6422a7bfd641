#include "base/format.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "input/touch/debounce_manager.h"
#include "input/touch/touch_input.h"
#include "tests/engine/ui/ui_test.h"
#include "ui/widgets/buttons/button_debouncer.h"
#include "ui/widgets/buttons/drag_through_button.h"
#include "ui/widgets/buttons/hold_handler.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

constexpr Vector2 kMiddle{640, 360};

/// What a hold's listener heard, with the time each came.
class HoldLog final : public IHoldHandler {
 public:
  void OnBeginHold() override { heard.push_back("begin"); }
  void OnEndHold() override { heard.push_back("end"); }
  std::vector<std::string> heard;
};

/// A 300 by 200 panel in the middle of the screen, with the component under test.
class ButtonsTest : public UiTest {
 protected:
  template <class T>
  Ref<T> Panel(std::string_view component) {
    player.pace = 0;
    Core::TouchInput::Instance();
    Show(Format("\nPanel: {{size: [300, 200], Image: {{}}, {0}: {{}}}}", component));
    return Ref<T>(&Get<T>("Panel"));
  }
};

TEST_F(ButtonsTest, AHoldBeginsAfterItsDelayAndEndsOnReleaseOrMove) {
  const Ref<HoldHandler> hold = Panel<HoldHandler>("HoldHandler");
  const auto log = New<HoldLog>();
  hold->SetHoldDelay(0.5f);
  hold->SetListener(log);

  player.PressAt(kMiddle);
  RunSeconds(0.4);
  player.Release();
  RunSeconds(0.3);
  EXPECT_TRUE(log->heard.empty()) << "released before the delay";

  player.PressAt(kMiddle);
  RunSeconds(0.6);
  EXPECT_EQ(log->heard, (std::vector<std::string>{"begin"}));
  player.Release();
  EXPECT_EQ(log->heard, (std::vector<std::string>{"begin", "end"}));

  log->heard.clear();
  player.PressAt(kMiddle);
  RunSeconds(0.6);
  player.MoveTo(kMiddle + Vector2(60, 0), 0.1);
  EXPECT_EQ(log->heard, (std::vector<std::string>{"begin", "end"})) << "a move ends the hold";
  player.Release();
}

TEST_F(ButtonsTest, APressThatBecameADragDoesNotClickButTheNextTapDoes) {
  const Ref<DragThroughButton> button = Panel<DragThroughButton>("DragThroughButton");
  int clicks = 0;
  button->onClick += Closure([&clicks] { ++clicks; });

  player.DragAt(kMiddle - Vector2(60, 0), kMiddle + Vector2(60, 0));  // released on the button
  RunSeconds(0.1);
  EXPECT_EQ(clicks, 0);
  player.TapAt(kMiddle);
  RunSeconds(0.1);
  EXPECT_EQ(clicks, 1);
}

// A drag cut off by the button's going away ends unheard: back, the button still clicks at the
// next tap.
TEST_F(ButtonsTest, ADragCutOffByTheButtonsGoingLeavesTheNextTapToClick) {
  const Ref<DragThroughButton> button = Panel<DragThroughButton>("DragThroughButton");
  int clicks = 0;
  button->onClick += Closure([&clicks] { ++clicks; });

  player.PressAt(kMiddle - Vector2(60, 0));
  player.MoveTo(kMiddle + Vector2(60, 0), 0.25);
  button->Owner().SetActive(false);
  player.Release();
  RunSeconds(0.1);
  button->Owner().SetActive(true);
  player.TapAt(kMiddle);
  RunSeconds(0.1);
  EXPECT_EQ(clicks, 1);
}

// A handler run by a change made in code reads it as code, even after it has itself set another
// toggle in code; a change made directly reads as a tap.
TEST_F(ButtonsTest, AToggleSetInCodeWithinAnotherSetInCodeStillReadsAsCode) {
  const Ref<Toggle> outer = Panel<Toggle>("Toggle");
  const Ref<Toggle> inner = SceneObject::Create("Inner")->AddComponent<Toggle>();
  std::vector<bool> touched;
  outer->onValueChanged += Closure([&](bool) {
    ToggleExtensions::SetIsOn(*inner, !inner->IsOn());
    touched.push_back(ToggleExtensions::WasTouched(*outer));
  });
  ToggleExtensions::SetIsOn(*outer, !outer->IsOn());
  EXPECT_EQ(touched, std::vector<bool>{false});
  outer->SetIsOn(!outer->IsOn());
  EXPECT_EQ(touched, (std::vector<bool>{false, true}));
}

// A tap on either of two debounced buttons mutes what content made both do until the delay has
// passed; what code added still hears every click, and a button hidden while muted comes back
// muted and then waits the delay out afresh.
TEST_F(ButtonsTest, ADebouncedTapMutesEveryDebouncedButtonForTheDelay) {
  player.pace = 0;
  Show(R"(
Left:
  pos: [-300, 0]
  size: [200, 100]
  Image: {}
  Button: {onClick: {call: LeftMark.SetActive, with: false}}
  ButtonDebouncer: {}
Right:
  pos: [300, 0]
  size: [200, 100]
  Image: {}
  Button: {onClick: {call: RightMark.SetActive, with: false}}
  ButtonDebouncer: {}
LeftMark: {pos: [-300, 200], size: 20}
RightMark: {pos: [300, 200], size: 20}
)");
  RunFrames(1);
  const auto marked = [this](const char* mark) {
    const bool cleared = !Named(mark).IsActiveSelf();
    Named(mark).SetActive(true);
    return cleared;
  };
  int heard = 0;
  Get<Button>("Right").onClick += Closure([&heard] { ++heard; });

  player.Tap("Left");
  EXPECT_TRUE(marked("LeftMark"));
  RunSeconds(0.2);
  player.Tap("Right");
  EXPECT_FALSE(marked("RightMark")) << "muted by the tap on the other";
  EXPECT_EQ(heard, 1);
  RunSeconds(0.2);
  player.Tap("Right");
  EXPECT_TRUE(marked("RightMark")) << "the window is not stretched by a muted tap";

  // Hidden while muted, it waits the whole delay again once shown.
  RunSeconds(0.05);
  Named("Right").SetActive(false);
  RunSeconds(1);
  Named("Right").SetActive(true);
  player.Tap("Right");
  EXPECT_FALSE(marked("RightMark"));
  RunSeconds(0.35);
  player.Tap("Right");
  EXPECT_TRUE(marked("RightMark"));

  // A release elsewhere during the pause starts it again, for the whole delay from then.
  RunSeconds(1);
  player.Tap("Left");
  EXPECT_TRUE(marked("LeftMark"));
  RunSeconds(0.2);
  Core::DebounceManager::Instance()->TouchUp();
  RunSeconds(0.15);
  player.Tap("Right");
  EXPECT_FALSE(marked("RightMark")) << "still muted by the later release";
  RunSeconds(0.2);
  player.Tap("Right");
  EXPECT_TRUE(marked("RightMark"));

  // Without a delay nothing is muted.
  RunSeconds(1);
  Core::DebounceManager::Instance()->SetDebounceDelay(0);
  player.Tap("Left");
  player.Tap("Right");
  EXPECT_TRUE(marked("LeftMark"));
  EXPECT_TRUE(marked("RightMark"));
}

}  // namespace
}  // namespace Tarnix::UI
