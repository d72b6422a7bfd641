/*
 * Plays through the controls as a user would, with taps, drags, typing and keys sent by a
 * simulated player, and checks their values, what is seen and which events are heard. Each test
 * shows a scene described in text, whose objects are then found by name. Several scenes put a
 * button that hides something under or around a control, so that a click which gets through, or is
 * swallowed, can be seen.
 */
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/scroll_view.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "tests/engine/ui/ui_test.h"

namespace Tarnix {
namespace {

using namespace Testing;
using ::testing::ElementsAre;

using ControlsTest = UiTest;

TEST_F(ControlsTest, TogglesOfAGroupTakeTurnsAndReportOnlyChanges) {
  Show(R"(
Tabs: {ToggleGroup: {}}
A: {pos: [-200, 0], Image: {}, Toggle: {group: Tabs, isOn: true}}
B: {pos: [200, 0], Image: {}, Toggle: {group: Tabs, whenOn: Tick}, children: {Tick: {Image: {}}}})");
  std::vector<std::string> heard;
  for (const char* name : {"A", "B"}) {
    // The name is captured by value, as the loop's variable is gone when the toggle calls back.
    Get<Toggle>(name).onValueChanged +=
        Closure([&heard, name](bool on) { heard.push_back(Format("{0} {1}", name, on)); });
  }
  EXPECT_TRUE(player.SeesNo("Tick"));
  player.Tap("B");
  // A second tap on the one that is on leaves it on, and neither this nor setting the same value
  // is reported.
  player.Tap("B");
  Get<Toggle>("B").SetIsOn(true);
  // The old toggle reports before the new one.
  EXPECT_THAT(heard, ElementsAre("A False", "B True"));
  EXPECT_TRUE(player.Sees("Tick"));
}

// Two fingers on a switch in one frame turn it once, not on and straight back off.
TEST_F(ControlsTest, TwoFingersOnASwitchInOneFrameTurnItOnce) {
  Show(R"(
Music: {Image: {}, Toggle: {whenOn: Tick}, children: {Tick: {Image: {}}}})");
  int heard = 0;
  Get<Toggle>("Music").onValueChanged += Closure([&heard](bool) { ++heard; });
  player.ClickInOneFrame({"Music", "Music"});
  EXPECT_TRUE(Get<Toggle>("Music").IsOn());
  EXPECT_EQ(heard, 1);
  player.Tap("Music");
  EXPECT_FALSE(Get<Toggle>("Music").IsOn()) << "a tap of the next frame turns it back";
}

TEST_F(ControlsTest, ASliderFollowsThePointerAndAProgressBarLeavesItAlone) {
  Show(R"(
Volume:
  size: [400, 40]
  Image: {}
  Slider: {fill: ./Fill, handle: Knob, max: 10, wholeNumbers: true}
  children: {Fill: {anchor: fill}, Knob: {size: 40, Image: {}}}
Card:
  pos: [0, 200]
  Button: {onClick: {call: Volume.SetActive, with: false}}
  children:
    Bar: {Image: {}, Slider: {}})");
  player.Drag("Knob", {290, 0});
  // 290 of 400 units is 7.25 of 10, rounded to a whole 7, and the fill then covers 7/10 of 400 =
  // 280.
  EXPECT_EQ(Get<Slider>("Volume").Value(), 7);
  EXPECT_NEAR(Get<RectTransform>("Fill").Size().x, 280, 0.01);
  Get<Slider>("Volume").SetMaxValue(5);
  // Lowering the maximum pulls the value down with it.
  EXPECT_EQ(Get<Slider>("Volume").Value(), 5);

  // A slider without a handle takes no input, so the tap reaches the button of the card around it,
  // which hides Volume.
  player.Tap("Bar");
  EXPECT_TRUE(player.SeesNo("Volume"));
}

TEST_F(ControlsTest, AListScrollsGlidesSpringsBackAndSwallowsTheClick) {
  Show(R"(
List:
  size: 300
  RectMask: {}
  ScrollView: {content: Rows}
  children:
    Rows:
      anchor: fill-top
      ColumnLayout: {}
      ContentSizeFitter: {height: preferred}
      children:
        Row$i: {repeat: 30, Image: {}, Button: {onClick: {call: List.SetActive, with: false}}})");
  ScrollView& view = Get<ScrollView>("List");
  const RectTransform& rows = Get<RectTransform>("Rows");

  player.Drag("Row0", {0, -200});
  // Pulled 200 past its start, the list follows by less than 150: it resists beyond its ends.
  EXPECT_THAT(rows.AnchoredPosition().y, ::testing::AllOf(::testing::Lt(0), ::testing::Gt(-150)));
  player.Wait(1.5);
  // 1 is the top of the list and 0 the bottom.
  EXPECT_NEAR(view.VerticalNormalizedPosition(), 1, 1e-4);
  const uint32_t version = root->TreeVersion();
  RunFrames(3);
  // Once it has sprung back, the list must stop touching the tree.
  EXPECT_EQ(root->TreeVersion(), version);

  // This drag starts on a row whose button would hide the list; the tap at the end needs the list
  // still there, so a drag must not click.
  player.Drag("Row2", {0, 200});
  const float released = rows.AnchoredPosition().y;
  player.Wait(1);
  // Let go while moving, the list glides on by itself.
  EXPECT_GT(rows.AnchoredPosition().y, released + 100);
  EXPECT_TRUE(player.SeesNo("Row0"));

  view.SetVerticalNormalizedPosition(0);
  // Thirty rows of 100 less the 300 in view leave 2700 to scroll; one step of the wheel then takes
  // back 60.
  EXPECT_NEAR(rows.AnchoredPosition().y, 2700, 0.01);
  Input::PostScroll({0, 1});
  RunFrames();
  EXPECT_NEAR(rows.AnchoredPosition().y, 2640, 0.01);

  player.ScrollTo("Row10");
  player.Tap("Row10");
  EXPECT_TRUE(player.SeesNo("List"));
}

TEST_F(ControlsTest, ADropdownOpensOverItsNeighboursAndClosesOnAChoiceOrAMiss) {
  Show(R"(
Pick:
  size: [200, 40]
  Image: {}
  Dropdown: {label: Label, list: List, options: [One, Two, Three]}
  children:
    Label: {anchor: fill, SdfText: {}}
    List:
      active: false
      anchor: bottom
      pivot: top
      size: [200, 40]
      children:
        Item: {size: [200, 40], Image: {}, Toggle: {}, children: {Text: {anchor: fill, SdfText: {}}}}
Neighbour: {pos: [0, -120], size: [400, 200], Image: {}, Button: {}})");
  player.Tap("Pick");
  player.Tap("Three");
  // Choices count from 0.
  EXPECT_EQ(Get<Dropdown>("Pick").Value(), 2);
  EXPECT_EQ(player.Read("Pick"), "Three");

  player.Tap("Pick");
  // The neighbour comes later in the tree and lies where the list hangs, yet the open list must
  // take the taps there.
  EXPECT_FALSE(player.CanTap("Neighbour"));
  // A corner of the screen, away from the list and the field.
  player.TapAt({5, 5});
  EXPECT_FALSE(Get<Dropdown>("Pick").IsOpen());
  EXPECT_TRUE(player.CanTap("Neighbour"));
}

TEST_F(ControlsTest, AnInputFieldEditsChecksAndLimits) {
  Show(R"(
Name:
  size: [300, 40]
  Image: {}
  InputField: {label: Label, placeholder: Hint, limit: 5}
  children: {Label: {anchor: fill, SdfText: {}}, Hint: {SdfText: {text: Name}}}
Amount:
  pos: [0, -100]
  Image: {}
  InputField: {label: Label, content: integer}
  children: {Label: {anchor: fill, SdfText: {}}})");
  InputField& name = Get<InputField>("Name");
  std::vector<std::string> ended;
  name.onEndEdit += Closure([&](std::string text) { ended.push_back(text); });
  // Returning zero drops the character typed.
  name.SetValidator(
      [](const std::string&, int, char32_t typed) { return typed == '!' ? U'\0' : typed; });

  player.Type("Name", "Zo!é Ada");
  // The dropped "!" doesn't use up the limit, and "é" counts as one of the five though it takes
  // two bytes.
  EXPECT_EQ(player.Read("Name"), "Zoé A");
  EXPECT_TRUE(Input::IsKeyboardVisible());
  // From the end, two steps left put the caret after "é"; Backspace removes it and Delete the
  // space, leaving "ZoA".
  for (const KeyCode key :
       {KeyCode::LeftArrow, KeyCode::LeftArrow, KeyCode::Backspace, KeyCode::Delete}) {
    player.PressKey(key);
  }

  player.Type("Amount", "-12x.3-4567890123");
  // Starting to type in the other field is what ends the edit of this one.
  EXPECT_THAT(ended, ElementsAre("ZoA"));
  // A minus is kept only in front; the letter, the point and the later minus are dropped.
  EXPECT_EQ(Get<InputField>("Amount").GetText(), "-1234567890123");
  // The number is wider than its field, so only the end, where the caret is, shows, while the text
  // stays whole.
  EXPECT_THAT(player.Read("Amount"),
              ::testing::AllOf(::testing::EndsWith("123"), ::testing::SizeIs(::testing::Lt(10u))));
  player.PressKey(KeyCode::Return);
  EXPECT_FALSE(Input::IsKeyboardVisible());
}

}  // namespace
}  // namespace Tarnix
