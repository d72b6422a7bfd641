/*
 * Tests small UI components one behaviour at a time, stepping the engine by hand where time
 * matters. Where a component needs its template fields on waking, its object is first made
 * inactive, the fields are written by name through FieldOf, and activation then wakes it with them
 * in place. The quest action hook and the screen rotation outlive a single test, so the tests that
 * change them take a copy first and put it back at the end.
 */
#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/graphics/texture.h"
#include "engine/runtime/engine.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "platform/device/device_orientation_event_manager.h"
#include "platform/device/screen_rotation.h"
#include "tests/support/engine/engine_test.h"
#include "ui/text/font_controller.h"
#include "ui/text/score_effect.h"
#include "ui/widgets/behaviours/canvas_group_changed_forced_refresh.h"
#include "ui/widgets/behaviours/device_orientation_game_object_switcher.h"
#include "ui/widgets/behaviours/fps_counter.h"
#include "ui/widgets/behaviours/rotate_towards_rect_transform.h"
#include "ui/widgets/behaviours/sprite_loading_behaviour.h"
#include "ui/widgets/behaviours/ui_string_to_quest_action.h"
#include "ui/widgets/floating/floating_popups.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using SmallBehavioursTest = EngineTest;

// Advances the current engine by count frames that each last the given seconds, so the time that
// passes is their product and does not depend on the speed of the machine.
void RunFramesOf(double seconds, int count) {
  for (int frame = 0; frame < count; ++frame) Engine::Current().RunFrame(seconds);
}

TEST_F(SmallBehavioursTest, ThePointerTurnsTheChosenSideTowardsItsTarget) {
  // The target lies along positive x from the arrow at the origin, so a side's turn is what brings
  // it to angle 0: up starts at 90 and needs -90, which is 270, while down starts at -90 and needs
  // 90.
  const Ref<RectTransform> target = SceneObject::Create("Target")->AddComponent<RectTransform>();
  target->Owner().SetPosition({5, 0, 0});
  for (const auto& [side, turn] :
       std::vector<std::pair<Core::Direction, float>>{{Core::Direction::Right, 0},
                                                      {Core::Direction::Up, 270},
                                                      {Core::Direction::Down, 90},
                                                      {Core::Direction::Left, 180}}) {
    const Ref<SceneObject> arrow = SceneObject::Create("Arrow");
    // Kept inactive until the side and the target are set, so the pointer never wakes with its
    // defaults.
    arrow->SetActive(false);
    const auto pointer = arrow->AddComponent<RotateTowardsRectTransform>();
    FieldOf<Core::Direction>(*pointer, "forward") = side;
    pointer->SetTarget(target);
    arrow->SetActive(true);
    RunFrames();
    // Adding 360 before taking the remainder gives a negative angle its positive equal, as -90
    // becomes 270.
    EXPECT_NEAR(std::fmod(arrow->EulerAngles().z + 360, 360.0f), turn, 1e-3)
        << static_cast<int>(side);
  }
}

// A score glides a tenth of the way per tenth of a second at speed 1, and lands once within 1.
// A fade put away half done goes on from where it stood once its object is back, and ends with
// the object; one merely disabled fades on at its own pace.
TEST_F(SmallBehavioursTest, AFadePutAwayHalfDoneGoesOnWhenItsObjectIsBack) {
  const Ref<SceneObject> putAway = SceneObject::Create("Spark");
  const auto fade = putAway->AddComponent<FadeOutAndSelfDestruct>();
  const Ref<SceneObject> disabled = SceneObject::Create("Other");
  const auto other = disabled->AddComponent<FadeOutAndSelfDestruct>();
  fade->fadeSpeed = other->fadeSpeed = 1;
  RunFramesOf(0.1, 1);
  RunFramesOf(0.1, 1);
  // The test adds no CanvasGroup itself; the fade has to have brought one by now.
  const float faded = putAway->GetComponent<CanvasGroup>()->Alpha();
  EXPECT_LT(faded, 1);
  // Two kinds of pause are set side by side: here the whole object goes inactive, while the other
  // object stays active and only its component is switched off and on.
  putAway->SetActive(false);
  other->SetEnabled(false);
  other->SetEnabled(true);
  // Together with the two frames before, this makes 1.4 s, enough for the other fade to finish and
  // take its object along, while the one put away must not have moved on to its end.
  RunFramesOf(0.1, 12);
  EXPECT_FALSE(disabled);
  ASSERT_TRUE(putAway);
  putAway->SetActive(true);
  RunFramesOf(0.1, 1);
  // Strictly below the earlier value means that the fade neither began again from full nor stood
  // still.
  EXPECT_LT(putAway->GetComponent<CanvasGroup>()->Alpha(), faded);
  RunFramesOf(0.1, 10);
  EXPECT_FALSE(putAway);
  // The reference to the component empties together with its object.
  EXPECT_FALSE(fade);
}

TEST_F(SmallBehavioursTest, AScoreGlidesTowardsItsTargetAndLandsOnIt) {
  const Ref<SceneObject> label = Instantiate(*Resources::Load<SceneObject>("label"));
  const auto score = label->AddComponent<ScoreEffect>();
  const Ref<FontController> text = label->GetComponent<FontController>();
  // The first text appears only once a frame has run.
  RunFrames();
  EXPECT_EQ(text->Text(), "0");
  score->AddScore(500);
  // Each frame covers a tenth of what is left: 500 leaves a first step of 50, and the remaining
  // 450 a step of 45, which makes 95.
  RunFramesOf(0.1, 1);
  EXPECT_EQ(text->Text(), "50");
  RunFramesOf(0.1, 1);
  EXPECT_EQ(text->Text(), "95");
  // What is left shrinks to nine tenths per frame, and 500 * 0.9^59 is just under 1, so these 60
  // frames on top of the first two are enough to land.
  RunFramesOf(0.1, 60);
  EXPECT_EQ(text->Text(), "500");
  score->AddScore(-200);
  RunFramesOf(0.1, 1);
  EXPECT_EQ(text->Text(), "300");  // a falling target is reached at once
  // Forcing the score writes the text at once, without a frame, and a forced 0 shows as blank,
  // unlike the 0 at the start.
  score->ForceSetScore(0);
  EXPECT_EQ(text->Text(), "");
}

TEST_F(SmallBehavioursTest, TheFrameRateShowsEveryHalfSecondInItsColour) {
  struct Case {
    double frameSeconds;
    std::string text;
    Color color;
  };
  // Each rate falls into a colour of its own, green, yellow or red; the cases do not pin the rates
  // at which one colour gives way to the next.
  for (const Case& c : {Case{1.0 / 60, "60.00 FPS\n0.0 MEM", {0, 1, 0}},
                        Case{1.0 / 20, "20.00 FPS\n0.0 MEM", {1, 0.92156863f, 0.015686275f}},
                        Case{1.0 / 8, "8.00 FPS\n0.0 MEM", {1, 0, 0}}}) {
    const auto counter = Spawn<FPSCounter>();
    RunFramesOf(c.frameSeconds, 1);
    EXPECT_EQ(counter->FpsInfo(), "N/A");
    // Half a second is 30, 10 or 4 frames at these rates. One frame has already run, and it must
    // not have produced a reading yet.
    RunFramesOf(c.frameSeconds, static_cast<int>(0.5 / c.frameSeconds));
    EXPECT_EQ(counter->FpsInfo(), c.text);
    EXPECT_EQ(counter->GetComponent<TextGraphic>()->GetColor(), c.color);
    Destroy(counter->Owner());
  }

  // A text authored clear, which another label reads the rate from, stays clear in every hue.
  const Ref<SceneObject> hidden = SceneObject::Create("Hidden");
  // Only red, green and blue may take the hue: the expected colour below is green with the alpha
  // still at 0.
  hidden->AddComponent<PlainText>()->SetColor(Color{0, 0, 0, 0});
  const auto counter = hidden->AddComponent<FPSCounter>();
  RunFramesOf(1.0 / 60, 40);
  EXPECT_EQ(counter->FpsInfo(), "60.00 FPS\n0.0 MEM");
  EXPECT_EQ(hidden->GetComponent<TextGraphic>()->GetColor(), (Color{0, 1, 0, 0}));
}

TEST_F(SmallBehavioursTest, ASpriteNamedInTheTemplateLoadsWhenItWakesAndItsModeAtOnce) {
  // The second case shows that a new image's mode stays when no override is asked for. In the
  // third the empty name stops both the load and the override, so the mode stays Simple although
  // Tiled is set.
  const struct {
    const char* name;
    std::optional<Image::DrawMode> mode;
    Image::DrawMode modeAtWake;
    bool loads;
  } kCases[] = {
      {"icon_star", Image::DrawMode::Tiled, Image::DrawMode::Tiled, true},
      {"icon_star", {}, Image::DrawMode::Simple, true},
      {"", Image::DrawMode::Tiled, Image::DrawMode::Simple, false},
  };
  for (const auto& c : kCases) {
    const Ref<SceneObject> object = SceneObject::Create("Picture");
    object->SetActive(false);
    const auto image = object->AddComponent<Image>();
    const auto loader = object->AddComponent<SpriteLoadingBehaviour>();
    FieldOf<Ref<Image>>(*loader, "image") = image;
    FieldOf<std::string>(*loader, "imageName") = c.name;
    FieldOf<bool>(*loader, "shouldOverrideType") = c.mode.has_value();
    if (c.mode) FieldOf<Image::DrawMode>(*loader, "type") = *c.mode;
    object->SetActive(true);
    // Read before any frame runs, so the mode has to be set during activation, whereas the sprite
    // gets three frames to arrive.
    EXPECT_EQ(image->GetDrawMode(), c.modeAtWake) << c.name;
    RunFrames(3);
    EXPECT_EQ(static_cast<bool>(image->GetSprite()), c.loads) << c.name;
    Destroy(object);
  }
}

TEST_F(SmallBehavioursTest, TheSwitcherShowsTheObjectOfTheGamesOrientation) {
  Core::ScreenRotation& rotation = Core::ScreenRotation::Current();
  // A copy, not a reference: the settings are shared, and the last line of the test restores them
  // from it.
  const Core::ScreenRotation before = rotation;
  const Ref<SceneObject> object = SceneObject::Create("Switcher");
  object->SetActive(false);
  const Ref<SceneObject> landscape = SceneObject::Create("Landscape", object.Get());
  const Ref<SceneObject> portrait = SceneObject::Create("Portrait", object.Get());
  const auto switcher = object->AddComponent<DeviceOrientationGameObjectSwitcher>();
  FieldOf<Ref<SceneObject>>(*switcher, "landscape") = landscape;
  FieldOf<Ref<SceneObject>>(*switcher, "portrait") = portrait;
  object->SetActive(true);
  EXPECT_TRUE(landscape->IsActiveSelf());
  EXPECT_FALSE(portrait->IsActiveSelf());

  rotation.allowPortrait = true;
  rotation.allowLandscapeLeft = rotation.allowLandscapeRight = false;
  // The test gives the notice by hand after changing the flags. No frame follows, so the switcher
  // has to have swapped its objects by the time the call returns.
  Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged();
  EXPECT_FALSE(landscape->IsActiveSelf());
  EXPECT_TRUE(portrait->IsActiveSelf());

  Destroy(object);
  rotation = before;
}

TEST_F(SmallBehavioursTest, ATriggerRunsItsQuestActionUnlessItNamesNone) {
  std::vector<std::string> performed;
  auto& hook = UIStringToQuestAction::PerformActionHook();
  const auto before = hook;
  // The closure holds a reference to the local list, so the old hook must be back in place before
  // the test returns.
  hook = Closure([&](const std::string& action) { performed.push_back(action); });
  for (const char* action : {"", "openStore:coins"}) {
    const auto trigger = Spawn<UIStringToQuestAction>();
    FieldOf<std::string>(*trigger, "action") = action;
    trigger->OnTrigger();
    Destroy(trigger->Owner());
  }
  hook = before;
  EXPECT_EQ(performed, std::vector<std::string>{"openStore:coins"});
}

// Two fingers on a button that runs a quest action, in one frame, run it once: twice would spend
// the coins of "spendCash" twice, or go to a room twice. The next frame's press runs it again.
TEST_F(SmallBehavioursTest, ATriggerPressedTwiceInOneFrameRunsItsActionOnce) {
  int performed = 0;
  auto& hook = UIStringToQuestAction::PerformActionHook();
  const auto before = hook;
  hook = Closure([&](const std::string&) { ++performed; });
  const auto trigger = Spawn<UIStringToQuestAction>();
  FieldOf<std::string>(*trigger, "action") = "spendCash:50:7:2";
  trigger->OnTrigger();
  trigger->OnTrigger();
  EXPECT_EQ(performed, 1);
  // Repeated presses are told apart by frame, so without this step the third press would count as
  // part of the same one and the total would stay at 1.
  RunFrames();
  trigger->OnTrigger();
  hook = before;
  EXPECT_EQ(performed, 2);
}

// A control of the list that has gone since is passed over, and those after it still take on the
// look that their state asks for.
TEST_F(SmallBehavioursTest, TheRefreshReachesEveryControlLeftWhenOneOfThemHasGone) {
  const Ref<Sprite> dimmed = New<Sprite>(New<Texture>(Bitmap(1, 1, Color32::From(kWhite))));
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  panel->SetActive(false);
  std::vector<Ref<Selectable>> controls;
  for (const char* name : {"Gone", "Stays"}) {
    const Ref<SceneObject> object = SceneObject::Create(name, panel.Get());
    object->AddComponent<Image>();
    const auto button = object->AddComponent<Button>();
    button->SetSpriteState({.disabled = dimmed});
    controls.push_back(button);
  }
  const auto refresh = panel->AddComponent<CanvasGroupChangedForcedRefresh>();
  FieldOf<std::vector<Ref<Selectable>>>(*refresh, "selectables") = controls;
  const Ref<Selectable> stays = controls[1];
  // Destruction needs the frame that follows to take effect; only then does the refresh's list
  // hold a reference to something gone, ahead of the control that stays.
  Destroy(controls[0]->Owner());
  RunFrames(1);
  stays->SetInteractable(false);
  // The panel wakes and the refresh is switched off before the look is cleared, so that only
  // enabling the refresh again, and not the button's own waking, can bring the dimmed sprite back.
  panel->SetActive(true);
  refresh->SetEnabled(false);
  stays->GetComponent<Image>()->SetOverrideSprite(nullptr);  // a look that has fallen behind

  refresh->SetEnabled(true);
  EXPECT_EQ(stays->GetComponent<Image>()->ShownSprite(), dimmed);
  Destroy(panel);
}

// The notice is also a named message: an object that sends it to itself after changing what it
// shows has its control take on the look that its state asks for.
TEST_F(SmallBehavioursTest, TheCanvasGroupNoticeReachesAControlAsANamedMessage) {
  const Ref<Sprite> dimmed = New<Sprite>(New<Texture>(Bitmap(1, 1, Color32::From(kWhite))));
  const Ref<SceneObject> object = SceneObject::Create("Item");
  object->AddComponent<Image>();
  const auto button = object->AddComponent<Button>();
  button->SetSpriteState({.disabled = dimmed});
  button->SetInteractable(false);
  object->GetComponent<Image>()->SetOverrideSprite(nullptr);  // a look that has fallen behind

  // No frame runs between the message and the check, so the button has to handle it within the
  // call.
  object->SendMessage("OnCanvasGroupChanged");
  EXPECT_EQ(object->GetComponent<Image>()->ShownSprite(), dimmed);
  Destroy(object);
}

}  // namespace
}  // namespace Tarnix::UI
