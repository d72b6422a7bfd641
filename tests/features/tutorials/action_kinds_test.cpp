#include <functional>

#include "assets/manager/asset_manager.h"
#include "base/lists.h"
#include "client/config/app_config.h"
#include "client/context/game_context_controller.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/content/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/controls/toggle.h"
#include "features/economy/rewards/interactive_reward.h"
#include "features/tutorials/tutorial_factory.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game_data/events/bingo_room_events.h"
#include "input/touch/pointer_up_button.h"
#include "input/touch/raycast_result_filter.h"
#include "input/touch/selection_manager.h"
#include "input/touch/tappable_object.h"
#include "input/touch/touch_input.h"
#include "input/touch/touch_validators.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/back_button/android_back_button_manager.h"
#include "ui/pointers/bouncing_arrow.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/spotlight/spotlight_manager.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Tutorials::Testing;
using namespace Tarnix::Testing;

/// An action of that kind aimed at the named objects, undone at its end.
Ref<ITutorialAction> Make(std::string type, std::vector<std::string> names = {},
                          bool revertsOnEnded = true) {
  const auto message = ActionMessage(1, std::move(type));
  message->gameObjectInfo->names = std::move(names);
  message->revertsOnEnded = revertsOnEnded;
  return TutorialActionMessageExtensions::MakeAction(*message);
}

/// A spotlight action of that kind, its hole the named template, on the object named "Target",
/// undone at its end.
Ref<ITutorialAction> SpotlightOnTarget(std::string type, std::string hole) {
  const auto message = ActionMessage(1, std::move(type));
  message->gameObjectInfo->names = {"Target"};
  message->dialogInfo->prefabName = std::move(hole);
  message->revertsOnEnded = true;
  return TutorialActionMessageExtensions::MakeAction(*message);
}

/// As the step's queue ends an action.
void End(ITutorialAction& action) {
  if (action.RevertsOnEnded()) action.OnActionEnded();
  action.NotifyOnActionEnded();
}

class ActionKindsTest : public ViewTest {};

TEST_F(ActionKindsTest, ASilencedButtonStillEndsAWaitButDoesNothingElseUntilTheEnd) {
  StartViews("gallery");
  const auto silence = Make("ClearButtonListeners", {"Open"});
  const auto wait = Make("WaitOnButtonPressed", {"Open"});
  silence->OnActionStarted();
  wait->OnActionStarted();
  EXPECT_FALSE(wait->IsExitConditionMet());

  player.Tap("Open");
  player.Wait(1);
  EXPECT_TRUE(wait->IsExitConditionMet());
  EXPECT_TRUE(player.SeesNo("Collect"));

  End(*wait);
  End(*silence);
  player.Tap("Open");
  player.WaitFor("Collect");
}

TEST_F(ActionKindsTest, AButtonWaitWithoutAButtonPassesAtOnce) {
  StartViews();
  const auto wait = Make("WaitOnButtonPressed", {"NoSuchButton"});
  wait->OnActionStarted();
  EXPECT_TRUE(wait->IsExitConditionMet());
}

// The scene's buttons end a wait as the interface's do: a press of either of two, and none once
// the wait has ended.
TEST_F(ActionKindsTest, AScenesButtonWaitHearsEachTargetUntilItsEnd) {
  StartViews();
  PointerEventData press;
  const struct {
    std::string type;
    std::function<void(SceneObject&)> press;
  } kinds[] = {
      {"WaitOnColliderButtonPressed",
       [&](SceneObject& object) {
         object.GetComponent<Core::ColliderButton>()->OnPointerClick(press);
       }},
      {"WaitOnPointerUpButtonPressed",
       [&](SceneObject& object) {
         press.currentRaycast.object = &object;  // lifted on the button itself
         object.GetComponent<Core::PointerUpButton>()->OnPointerUp(press);
       }},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.type);
    const Ref<SceneObject> left = SceneObject::Create("Left");
    const Ref<SceneObject> right = SceneObject::Create("Right");
    for (SceneObject* object : {left.Get(), right.Get()}) {
      if (kind.type == "WaitOnColliderButtonPressed") {
        object->AddComponent<Core::ColliderButton>();
      } else {
        object->AddComponent<Core::PointerUpButton>();
      }
    }
    const auto wait = Make(kind.type, {"Left", "Right"});
    for (SceneObject* pressed : {left.Get(), right.Get()}) {
      wait->OnActionStarted();
      EXPECT_FALSE(wait->IsExitConditionMet());
      kind.press(*pressed);
      EXPECT_TRUE(wait->IsExitConditionMet()) << pressed->Name();
      End(*wait);
    }
    wait->OnActionStarted();
    End(*wait);
    kind.press(*left);
    kind.press(*right);
    EXPECT_FALSE(wait->IsExitConditionMet()) << "an ended wait hears no press";
    Destroy(*left);
    Destroy(*right);
    player.Wait(0.1);
  }
}

// The animator wait follows the first layer of the first target animator, by the state's name or
// its path, back out as well as in; without an animator or a state to wait for it passes at once.
TEST_F(ActionKindsTest, AnAnimatorWaitFollowsItsAnimatorsState) {
  StartViews();
  const auto animator = Spawn<Animator>();
  animator->Owner().SetName("Door");
  animator->SetGraph(Resources::Load<AnimatorGraph>("view"));
  const auto waitFor = [](std::string state, std::vector<std::string> targets) {
    const auto message = ActionMessage(1, "WaitOnAnimatorState");
    message->gameObjectInfo->names = std::move(targets);
    message->stateInfo->stateName = std::move(state);
    message->revertsOnEnded = true;
    const auto action = TutorialActionMessageExtensions::MakeAction(*message);
    action->OnActionStarted();
    return action;
  };
  const auto byName = waitFor("Idle", {"Door"});
  const auto byPath = waitFor("Base Layer.Idle", {"Door"});
  EXPECT_FALSE(byName->IsExitConditionMet());
  EXPECT_FALSE(byPath->IsExitConditionMet());
  animator->SetTrigger("ViewShouldShow");
  player.Wait(1);
  EXPECT_TRUE(byName->IsExitConditionMet());
  EXPECT_TRUE(byPath->IsExitConditionMet());
  animator->SetTrigger("ViewShouldHide");
  player.Wait(1);
  EXPECT_FALSE(byName->IsExitConditionMet()) << "it follows the animator out of the state";

  EXPECT_TRUE(waitFor("", {"Door"})->IsExitConditionMet());
  EXPECT_TRUE(waitFor("Idle", {"NoSuchDoor"})->IsExitConditionMet());
  Destroy(animator->Owner());
  player.Wait(0.1);
  EXPECT_TRUE(byName->IsExitConditionMet()) << "an animator that has gone holds nothing";
}

TEST_F(ActionKindsTest, ShowingAnInactivePanelThroughItsParentIsUndoneAtTheEnd) {
  StartViews();
  const Ref<SceneObject> parent = SceneObject::Create("Parent");
  const Ref<SceneObject> panel = SceneObject::Create("Panel", parent.Get());
  panel->SetActive(false);
  const auto show = Make("ShowUIElements", {"Parent*Panel"});
  show->OnActionStarted();
  EXPECT_TRUE(panel->IsActiveSelf());
  ASSERT_TRUE(panel->GetComponent<CanvasGroup>());
  EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->Alpha(), 1);
  EXPECT_TRUE(panel->GetComponent<CanvasGroup>()->IgnoresParentGroups());

  End(*show);
  player.Wait(0.1);
  EXPECT_FALSE(panel->IsActiveSelf());
  EXPECT_FALSE(panel->GetComponent<CanvasGroup>());

  // Started twice before its end, it puts back what it found the first time.
  show->OnActionStarted();
  show->OnActionStarted();
  End(*show);
  player.Wait(0.1);
  EXPECT_FALSE(panel->IsActiveSelf()) << "the second start would record the panel as shown";
  EXPECT_FALSE(panel->GetComponent<CanvasGroup>()) << "nor would its group go";
  const Ref<SceneObject> faded = SceneObject::Create("Faded");
  faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  const auto hide = Make("HideUIElements", {"Faded"});
  hide->OnActionStarted();
  hide->OnActionStarted();
  End(*hide);
  EXPECT_FLOAT_EQ(faded->GetComponent<CanvasGroup>()->Alpha(), 0.5f);
}

TEST_F(ActionKindsTest, AGroupChangeThatStaysActsOnTheObjectsOfEachRun) {
  StartViews();
  for (const bool reverts : {false, true}) {
    SCOPED_TRACE(reverts ? "undone at its end" : "left in place at its end");
    Ref<SceneObject> panel = SceneObject::Create("Panel");
    const auto hide = Make("HideUIElements", {"Panel"}, reverts);
    hide->OnActionStarted();
    End(*hide);

    // The step comes again over a new panel of that name, as a step played again after a
    // checkpoint does once its screen has been made afresh.
    DestroyImmediate(*panel);
    panel = SceneObject::Create("Panel");
    hide->OnActionStarted();
    const Ref<CanvasGroup> group = panel->GetComponent<CanvasGroup>();
    ASSERT_TRUE(group) << "the second run would change the panel of the first";
    EXPECT_FLOAT_EQ(group->Alpha(), 0);
    End(*hide);
    DestroyImmediate(*panel);
  }
}

// A step that hides a bar and shows one of its buttons ends them in the order they started: the
// button is then as it was before both, where the show put back what the hide had made of it and
// left it unseen and untouchable for good. Nested the other way, as a tutorial-wide hide around a
// step's show, the button is hidden again between the two ends.
TEST_F(ActionKindsTest, TwoGroupChangesOnOnePanelLeaveItAsItWasInWhateverOrderTheyEnd) {
  StartViews();
  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  const Ref<SceneObject> faded = SceneObject::Create("Faded");
  faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  for (const std::string name : {"Bare", "Faded"}) {
    SCOPED_TRACE(name);
    const Ref<SceneObject> button = name == "Bare" ? bare : faded;
    const auto hide = Make("HideUIElements", {name});
    const auto show = Make("ShowUIElements", {name});
    const auto expectAsBefore = [&] {
      const Ref<CanvasGroup> group = button->GetComponent<CanvasGroup>();
      if (name == "Bare") {
        EXPECT_FALSE(group) << "the button kept a group of the hide's";
      } else {
        ASSERT_TRUE(group);
        EXPECT_FLOAT_EQ(group->Alpha(), 0.5f);
        EXPECT_TRUE(group->IsInteractable());
        EXPECT_TRUE(group->BlocksRaycasts());
      }
    };
    hide->OnActionStarted();
    show->OnActionStarted();
    End(*hide);
    End(*show);
    expectAsBefore();

    hide->OnActionStarted();
    show->OnActionStarted();
    End(*show);
    ASSERT_TRUE(button->GetComponent<CanvasGroup>());
    EXPECT_FLOAT_EQ(button->GetComponent<CanvasGroup>()->Alpha(), 0) << "the hide is in force";
    End(*hide);
    expectAsBefore();
  }
}

// So too two shows of one inactive panel, and two moves of one object onto layers, ended in the
// order they started: each is as it was before both, not as the first had made it.
TEST_F(ActionKindsTest, TwoShowsOrMovesOfOneObjectEndedInTurnLeaveItAsItWas) {
  StartViews();
  const Ref<SceneObject> parent = SceneObject::Create("Parent");
  const Ref<SceneObject> panel = SceneObject::Create("Panel", parent.Get());
  panel->SetActive(false);
  const auto show = Make("ShowUIElements", {"Parent*Panel"});
  const auto showAgain = Make("ShowUIElements", {"Parent*Panel"});
  show->OnActionStarted();
  showAgain->OnActionStarted();
  End(*show);
  EXPECT_TRUE(panel->IsActiveSelf()) << "the second show is in force";
  End(*showAgain);
  EXPECT_FALSE(panel->IsActiveSelf()) << "the second show put back what the first had made";

  const auto move = [](const std::string& layer) {
    const auto message = ActionMessage(1, "SetGameObjectsLayer");
    message->gameObjectInfo->names = {"Parent*Panel"};
    message->gameObjectInfo->layers = {layer};
    message->revertsOnEnded = true;
    return TutorialActionMessageExtensions::MakeAction(*message);
  };
  const int spotlight = Layers::FromName("Spotlight");  // as the spotlight's camera names it
  const auto toSpotlight = move("Spotlight");
  const auto toUi = move("UI");
  toSpotlight->OnActionStarted();
  toUi->OnActionStarted();
  EXPECT_EQ(panel->Layer(), Layers::kUi);
  End(*toSpotlight);
  EXPECT_EQ(panel->Layer(), Layers::kUi) << "the second move is in force";
  ASSERT_NE(spotlight, Layers::kUi);
  End(*toUi);
  EXPECT_EQ(panel->Layer(), Layers::kDefault) << "left on the first move's layer";
}

TEST_F(ActionKindsTest, NotInteractableLeavesTouchesStopped) {
  StartViews();
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  const auto lock = Make("SetUIElementsNotInteractable", {"Panel"});
  lock->OnActionStarted();
  const auto group = panel->GetComponent<CanvasGroup>();
  EXPECT_FALSE(group->IsInteractable());
  EXPECT_TRUE(group->BlocksRaycasts());
  End(*lock);
}

TEST_F(ActionKindsTest, ALayerChangeRestoresTheLayerFromBeforeTheFirstListing) {
  StartViews();
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  const Ref<SceneObject> child = SceneObject::Create("Child", panel.Get());
  const auto message = ActionMessage(1, "SetGameObjectsLayer");
  message->gameObjectInfo->names = {"Panel", "Panel"};
  message->gameObjectInfo->layers = {"Spotlight"};
  message->revertsOnEnded = true;
  const int spotlight = Layers::FromName("Spotlight");  // as the spotlight's camera names it
  const auto move = TutorialActionMessageExtensions::MakeAction(*message);
  move->OnActionStarted();
  EXPECT_EQ(child->Layer(), spotlight);
  End(*move);
  EXPECT_EQ(panel->Layer(), Layers::kDefault);
  EXPECT_EQ(child->Layer(), Layers::kDefault);
  // Started twice before its end, it puts back the layers that it found the first time.
  move->OnActionStarted();
  move->OnActionStarted();
  End(*move);
  EXPECT_EQ(child->Layer(), Layers::kDefault);

  // Without a layer it does nothing.
  const auto none = Make("SetGameObjectsLayer", {"Panel"});
  none->OnActionStarted();
  EXPECT_EQ(panel->Layer(), Layers::kDefault);

  // Nor with a layer that there isn't, however often it is asked for.
  message->gameObjectInfo->layers = {"NoSuchLayer"};
  message->revertsOnEnded = false;
  const auto unknown = TutorialActionMessageExtensions::MakeAction(*message);
  for (int time = 0; time <= Layers::kCount; ++time) unknown->OnActionStarted();
  EXPECT_EQ(panel->Layer(), Layers::kDefault);
  EXPECT_EQ(CountLogged("NoSuchLayer"), Layers::kCount + 1);
}

// A replayed step waits for a change of its own, not the one that ended its first run.
TEST_F(ActionKindsTest, AReplayedToggleWaitWaitsAgain) {
  StartViews();
  const auto toggle = Spawn<Toggle>();
  toggle->Owner().SetName("Sound");
  const auto wait = Make("WaitOnToggleChanged", {"Sound"});
  wait->OnActionStarted();
  EXPECT_FALSE(wait->IsExitConditionMet());
  toggle->SetIsOn(!toggle->IsOn());
  EXPECT_TRUE(wait->IsExitConditionMet());
  End(*wait);

  wait->OnActionStarted();
  EXPECT_FALSE(wait->IsExitConditionMet());
  toggle->SetIsOn(!toggle->IsOn());
  EXPECT_TRUE(wait->IsExitConditionMet());
}

TEST_F(ActionKindsTest, AReplayedRoundWaitWaitsForANewRound) {
  StartViews();
  const auto wait = Make("WaitForBingoGame");
  wait->OnActionStarted();
  EXPECT_FALSE(wait->IsExitConditionMet());
  Game::Bingo::BingoRoomEvents::GameCreated()();
  EXPECT_TRUE(wait->IsExitConditionMet());
  End(*wait);

  wait->OnActionStarted();
  EXPECT_FALSE(wait->IsExitConditionMet());
  End(*wait);
}

// The kinds that go on listening after their step, when they don't revert, listen only as long as
// they live: once their tutorial has let go of them, the next broadcast reaches none of them, where
// the event (or the control, which may stay for the whole evening) held each alive and each heard
// every later round, room, board, press or change.
TEST_F(ActionKindsTest, AnActionThatListensPastItsStepGoesWithItsTutorial) {
  StartViews();
  const auto button = Spawn<Button>();
  button->Owner().SetName("Go");
  const auto toggle = Spawn<Toggle>();
  toggle->Owner().SetName("Sound");
  // A view kept up past the tutorial: the wait for its dismissal must not be kept by it.
  Spawn<UI::ViewShowHideHelper>()->Owner().SetName("Dialog");
  const struct {
    std::string type;
    std::vector<std::string> targets;
    std::function<void()> broadcast;
  } kinds[] = {
      {"WaitForBingoGame", {}, [] { Game::Bingo::BingoRoomEvents::GameCreated()(); }},
      {"EndStepOnRoomEntered", {}, [] { Game::Bingo::BingoRoomEvents::RoomEntered()(nullptr); }},
      {"SkipOnBoardReload",
       {},
       [] { Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", {}}}); }},
      {"WaitOnButtonPressed", {"Go"}, [&] { button->onClick.Invoke(); }},
      {"WaitOnToggleChanged", {"Sound"}, [&] { toggle->SetIsOn(!toggle->IsOn()); }},
      {"WaitOnViewDismiss", {"Dialog"}, [] {}},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.type);
    Ref<ITutorialAction> action = Make(kind.type, kind.targets, false);
    action->OnActionStarted();
    End(*action);
    EXPECT_TRUE(GoesWhenLetGo(action, 1));
    kind.broadcast();
  }
}

TEST_F(ActionKindsTest, GatingKindsPutBackWhatTheyFound) {
  StartViews();
  const auto back = UI::AndroidBackButtonManager::Instance();
  const auto noBack = Make("DisableAndroidBackButton");
  noBack->OnActionStarted();
  EXPECT_FALSE(back->backButtonEnabled);
  End(*noBack);
  EXPECT_TRUE(back->backButtonEnabled);

  // Without a target the white list lets nothing through until the end.
  const auto filter = Core::RaycastResultFilter::Instance();
  const auto whiteList = Make("SetWhiteListFilteredRaycaster", {"NoSuchObject"});
  whiteList->OnActionStarted();
  EXPECT_EQ(filter->filterMode, Core::RaycastResultFilter::FilterMode::NONE_BUT_WHITE_LISTED);
  End(*whiteList);
  EXPECT_EQ(filter->filterMode, Core::RaycastResultFilter::FilterMode::NORMAL);

  // Without a revert the restriction outlives the step.
  const auto kept = Make("DisableAndroidBackButton", {}, false);
  kept->OnActionStarted();
  End(*kept);
  EXPECT_FALSE(back->backButtonEnabled);
  back->backButtonEnabled = true;
}

// Two touch gates in force each add the rejecting validator, so touches stay off until the last
// has ended. The tap gates differ: one switches taps on at its end whatever it found, the other
// puts back what it found. A black list gives up at its end even what another had listed first.
TEST_F(ActionKindsTest, GatesHoldUntilTheLastEndsAndTakeOffWhatTheyListed) {
  StartViews();
  const auto rejecting = [] {
    return std::ranges::count_if(
        Core::TouchInput::Instance()->touchValidators, [](const auto& validator) {
          return Is<Core::NullTouchValidator>(validator) && validator->IsActiveAndEnabled();
        });
  };
  const auto first = Make("DisableTouchInput");
  const auto second = Make("DisableTouchInput");
  first->OnActionStarted();
  second->OnActionStarted();
  EXPECT_EQ(rejecting(), 2);
  End(*first);
  EXPECT_EQ(rejecting(), 1);
  End(*second);
  EXPECT_EQ(rejecting(), 0);
  // One started twice before its one end lets touches through again at that end.
  first->OnActionStarted();
  first->OnActionStarted();
  End(*first);
  EXPECT_EQ(rejecting(), 0);

  Core::TappableObject::SetDisabled(true);
  const auto noTaps = Make("DisableTappableObjects");
  noTaps->OnActionStarted();
  End(*noTaps);
  EXPECT_FALSE(Core::TappableObject::Disabled());
  Core::TappableObject::SetDisabled(true);
  const auto taps = Make("EnableTappableObjects");
  taps->OnActionStarted();
  EXPECT_FALSE(Core::TappableObject::Disabled());
  End(*taps);
  EXPECT_TRUE(Core::TappableObject::Disabled());
  Core::TappableObject::SetDisabled(false);

  const auto filter = Core::RaycastResultFilter::Instance();
  const Ref<SceneObject> plate = SceneObject::Create("Plate");
  filter->AddToBlackList(plate);
  const auto blackList = Make("SetBlackListFilteredRaycaster", {"Plate"});
  blackList->OnActionStarted();
  EXPECT_EQ(filter->filterMode, Core::RaycastResultFilter::FilterMode::ALL_BUT_BLACK_LISTED);
  End(*blackList);
  EXPECT_EQ(filter->filterMode, Core::RaycastResultFilter::FilterMode::NORMAL);
  EXPECT_FALSE(filter->RemoveFromBlackList(plate)) << "still black-listed";
}

// A step's gates end in the order they started; what the first found comes back only after the
// last, so the second's find (the restriction itself) is not left for good.
TEST_F(ActionKindsTest, AStepsGatesPutBackWhatTheFirstFoundOnlyAfterTheLast) {
  StartViews();
  const auto back = UI::AndroidBackButtonManager::Instance();
  const auto first = Make("DisableAndroidBackButton");
  const auto second = Make("DisableAndroidBackButton");
  first->OnActionStarted();
  second->OnActionStarted();
  End(*first);
  EXPECT_FALSE(back->backButtonEnabled) << "the second is still in force";
  End(*second);
  EXPECT_TRUE(back->backButtonEnabled);

  Core::TappableObject::SetDisabled(true);
  const auto taps = Make("EnableTappableObjects");
  const auto moreTaps = Make("EnableTappableObjects");
  taps->OnActionStarted();
  moreTaps->OnActionStarted();
  End(*taps);
  EXPECT_FALSE(Core::TappableObject::Disabled());
  End(*moreTaps);
  EXPECT_TRUE(Core::TappableObject::Disabled());
  Core::TappableObject::SetDisabled(false);

  // Two filters of a step: the mode of the one still in force, then the one found before both.
  const auto filter = Core::RaycastResultFilter::Instance();
  const Ref<SceneObject> plate = SceneObject::Create("Plate");
  const auto whiteList = Make("SetWhiteListFilteredRaycaster", {"Plate"});
  const auto blackList = Make("SetBlackListFilteredRaycaster", {"Plate"});
  whiteList->OnActionStarted();
  blackList->OnActionStarted();
  End(*whiteList);
  EXPECT_EQ(filter->filterMode, Core::RaycastResultFilter::FilterMode::ALL_BUT_BLACK_LISTED);
  End(*blackList);
  EXPECT_EQ(filter->filterMode, Core::RaycastResultFilter::FilterMode::NORMAL)
      << "an emptied white list would let no touch through";

  // One started twice before its one end puts back what it found the first time.
  whiteList->OnActionStarted();
  whiteList->OnActionStarted();
  End(*whiteList);
  EXPECT_EQ(filter->filterMode, Core::RaycastResultFilter::FilterMode::NORMAL)
      << "started twice, it would put back its own mode";
}

// A step's white list that names the object of a tutorial-wide one leaves it listed at its end:
// the wide one is still in force, and with its object gone it would let no touch through at all.
// Once no filter lists it, the object comes off.
TEST_F(ActionKindsTest, AFilterLeavesListedWhatAnotherInForceStillLists) {
  StartViews();
  using Mode = Core::RaycastResultFilter::FilterMode;
  const auto filter = Core::RaycastResultFilter::Instance();
  const Ref<SceneObject> plate = SceneObject::Create("Plate");
  const Ref<SceneObject> cup = SceneObject::Create("Cup");
  const auto wide = Make("SetWhiteListFilteredRaycaster", {"Plate"});
  const auto step = Make("SetWhiteListFilteredRaycaster", {"Plate", "Cup"});
  wide->OnActionStarted();
  step->OnActionStarted();
  End(*step);
  EXPECT_EQ(filter->filterMode, Mode::NONE_BUT_WHITE_LISTED);
  EXPECT_FALSE(filter->AddToWhiteList(plate)) << "the wide one's object was taken off";
  EXPECT_TRUE(filter->AddToWhiteList(cup)) << "the step's own object stayed listed";
  filter->RemoveFromWhiteList(cup);
  End(*wide);
  EXPECT_EQ(filter->filterMode, Mode::NORMAL);
  EXPECT_TRUE(filter->AddToWhiteList(plate)) << "still listed after the last end";
  filter->RemoveFromWhiteList(plate);

  // The same holds for a black list, and one that never ends keeps its listing for good.
  const auto kept = Make("SetBlackListFilteredRaycaster", {"Plate"}, false);
  const auto blocked = Make("SetBlackListFilteredRaycaster", {"Plate"});
  kept->OnActionStarted();
  blocked->OnActionStarted();
  End(*blocked);
  EXPECT_EQ(filter->filterMode, Mode::ALL_BUT_BLACK_LISTED);
  EXPECT_FALSE(filter->AddToBlackList(plate)) << "the kept one's object was taken off";
  filter->RemoveFromBlackList(plate);
  filter->filterMode = Mode::NORMAL;
}

// With cell selection off a tutorial still picks its one object, since a disabled selection manager
// selects what is white-listed; the pick's end takes it off the list and leaves it selected.
TEST_F(ActionKindsTest, CellSelectionOffStillLetsTheTutorialPickItsObject) {
  StartViews();
  const auto selection = Core::SelectionManager::Instance();
  const Ref<SceneObject> chosen = SceneObject::Create("Chosen");
  const Ref<SceneObject> other = SceneObject::Create("Other");
  selection->SelectObject(other);
  const auto off = Make("DisableCellSelection");
  off->OnActionStarted();
  EXPECT_FALSE(selection->IsEnabled());
  EXPECT_FALSE(selection->IsSelected(other)) << "the start deselects";
  selection->SelectObject(other);
  EXPECT_FALSE(selection->IsSelected(other)) << "selection is off";

  const auto pick = Make("SelectGameObject", {"Chosen"});
  pick->OnActionStarted();
  EXPECT_TRUE(selection->IsSelected(chosen));
  End(*pick);
  EXPECT_TRUE(selection->IsSelected(chosen));
  selection->Deselect();
  selection->SelectObject(chosen);
  EXPECT_FALSE(selection->IsSelected(chosen)) << "off the white list again";

  End(*off);
  EXPECT_TRUE(selection->IsEnabled());
  selection->SelectObject(other);
  EXPECT_TRUE(selection->IsSelected(other));
  selection->Deselect();
}

// A pick run again when its object can't be found picks nothing, and its end leaves alone what
// another party has put on the white list since, the object of its earlier run among them.
TEST_F(ActionKindsTest, APickRunAgainWithoutItsObjectTakesNothingOffTheWhiteList) {
  StartViews();
  const auto selection = Core::SelectionManager::Instance();
  const Ref<SceneObject> chosen = SceneObject::Create("Chosen");
  const auto pick = Make("SelectGameObject", {"Chosen"});
  pick->OnActionStarted();
  End(*pick);

  chosen->SetActive(false);  // not to be found on the next run
  EXPECT_TRUE(selection->WhiteListGameObject(chosen));
  pick->OnActionStarted();
  End(*pick);
  EXPECT_FALSE(selection->WhiteListGameObject(chosen)) << "the end took another's listing off";
  selection->RemoveGameObjectFromWhiteList(chosen);
  selection->Deselect();

  // Nor does the end of a run that found its object on the list already, put there by a wait for
  // that object's selection that goes on after it: selection off, that wait could never end.
  chosen->SetActive(true);
  EXPECT_TRUE(selection->WhiteListGameObject(chosen));
  pick->OnActionStarted();
  EXPECT_TRUE(selection->IsSelected(chosen));
  End(*pick);
  EXPECT_FALSE(selection->WhiteListGameObject(chosen)) << "the end took another's listing off";
  selection->RemoveGameObjectFromWhiteList(chosen);
  // A run that listed the object itself still takes it off at its end.
  selection->Deselect();
  pick->OnActionStarted();
  End(*pick);
  EXPECT_TRUE(selection->WhiteListGameObject(chosen)) << "still on the list after its end";
  selection->RemoveGameObjectFromWhiteList(chosen);
  // And so does one started twice before its one end.
  selection->Deselect();
  pick->OnActionStarted();
  pick->OnActionStarted();
  End(*pick);
  EXPECT_TRUE(selection->WhiteListGameObject(chosen)) << "started twice, it stayed listed";
  selection->RemoveGameObjectFromWhiteList(chosen);
  selection->Deselect();
}

// Centring is no animate-to move; without a board or a camera controller the camera kinds have
// nothing to wait for.
TEST_F(ActionKindsTest, CameraKindsWithNothingToMovePassAtOnce) {
  StartViews();
  for (const char* type : {"CenterCameraOnItem", "AllowCameraPan", "IntroductionCameraMovement",
                           "ReturnCameraToInitialPosition", "ZoomToItem", "ZoomToGameObject"}) {
    const auto message = ActionMessage(1, type);
    message->cellInfo->itemId = 12;
    const auto action = TutorialActionMessageExtensions::MakeAction(*message);
    action->OnActionStarted();
    EXPECT_TRUE(action->IsFinishedLoading()) << type;
    EXPECT_TRUE(action->IsExitConditionMet()) << type;
  }
}

/// No room plays the maze.
class NoPathfindingRooms final : public Game::Pathfinding::IPathfindingManager {
 public:
  Ref<Game::Pathfinding::IPathfindingRoom> LoadPathfindingRoomByRoomId(int) const override {
    return nullptr;
  }
  bool HasPathfindingRoomData(int) const override { return false; }
};

// An arrow on each panel of the interface and none asked of the board's selection; one arrow on the
// first object, which clears the selection; each taken down at its end.
TEST_F(ActionKindsTest, HighlightsPointAtTheirTargetsUntilTheirEnd) {
  StartViews();
  const auto selection = Core::SelectionManager::Instance();
  std::vector<Ref<SceneObject>> panels;
  for (const char* name : {"Panel1", "Panel2", "Panel3"})
    panels.push_back(SceneObject::Create(name));
  const Ref<SceneObject> selected = SceneObject::Create("Selected");
  selection->SelectObject(selected);
  const auto arrows = [&] {
    std::vector<int> each;
    for (const auto& panel : panels)
      each.push_back(Count(panel->GetComponents<UI::BouncingArrowBehaviour>()));
    return each;
  };

  const auto panelsAction = Make("HighlightUIElements", {"Panel1", "Panel2", "NoSuch", "Panel3"});
  panelsAction->OnActionStarted();
  EXPECT_EQ(arrows(), (std::vector{1, 1, 1}));
  EXPECT_TRUE(panelsAction->IsFinishedLoading());
  EXPECT_TRUE(selection->IsSelected(selected));
  End(*panelsAction);
  RunFrames();
  EXPECT_EQ(arrows(), (std::vector{0, 0, 0}));

  const auto objectAction = Make("HighlightGameObject", {"Panel2", "Panel3"});
  objectAction->OnActionStarted();
  EXPECT_EQ(arrows(), (std::vector{0, 1, 0}));
  EXPECT_FALSE(selection->IsSelected(selected));
  End(*objectAction);
  RunFrames();
  EXPECT_EQ(arrows(), (std::vector{0, 0, 0}));

  // Kept past its step, the arrow stays.
  const auto kept = Make("HighlightGameObject", {"Panel1"}, false);
  kept->OnActionStarted();
  End(*kept);
  RunFrames();
  EXPECT_EQ(arrows(), (std::vector{1, 0, 0}));
}

// Holes on every target found: the step waits for the last, and with none found goes on at once,
// as the overlay's step does with no hole to show.
TEST_F(ActionKindsTest, SpotlightsWaitForEveryHoleAndPassWithNone) {
  StartViews();
  Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<Core::AssetManager>()->InitializeBeforeLogin();
  ASSERT_TRUE(RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
  EditSharedConstants().useAsyncLoading = true;
  const auto manager = New<Spotlight::SpotlightManager>();
  Spotlight::SpotlightManagerFactory::SetManager(manager);
  for (const char* name : {"Panel1", "Panel2", "Panel3"}) SceneObject::Create(name);

  const auto nothing = Make("AddSpotlightPrefab", {"NoSuch"});
  EXPECT_FALSE(nothing->IsFinishedLoading()) << "before its first start";
  nothing->OnActionStarted();
  EXPECT_TRUE(nothing->IsFinishedLoading());
  const auto overlay = Make("SpotlightPresent");
  overlay->OnActionStarted();
  EXPECT_TRUE(overlay->IsFinishedLoading());
  EXPECT_FALSE(manager->SpotlightViewController()->IsPresenting());

  const auto message = ActionMessage(1, "AddSpotlightPrefab");
  message->gameObjectInfo->names = {"Panel1", "Panel2", "Panel3"};
  message->dialogInfo->prefabName = "spotlight_hole";
  message->revertsOnEnded = true;
  const auto holes = TutorialActionMessageExtensions::MakeAction(*message);
  holes->OnActionStarted();
  EXPECT_FALSE(holes->IsFinishedLoading());
  ASSERT_TRUE(RunUntil([&] { return holes->IsFinishedLoading(); }, 60));
  EXPECT_EQ(manager->CurrentSpotlightCount(), 3);
  End(*holes);
  EXPECT_EQ(manager->CurrentSpotlightCount(), 0);
  Spotlight::SpotlightManagerFactory::SetManager(nullptr);
}

// The background dialogs held back by a tutorial come again at its end, even after a second start
// before that end, and a dialog of the first start goes with the second's.
TEST_F(ActionKindsTest, APauseOrADialogStartedTwiceBeforeItsEndLeavesNothingBehind) {
  StartViews();
  const auto manager = UI::ViewPresentationManager::Instance();
  const auto paused = [&] {
    return manager->ToString().find(Format("Block Background Views: {0}", true)) !=
           std::string::npos;
  };
  const auto pause = Make("PauseBackgroundDialogs");
  pause->OnActionStarted();
  pause->OnActionStarted();
  EXPECT_TRUE(paused());
  End(*pause);
  EXPECT_FALSE(paused()) << "the background dialogs would wait for good";

  const auto hide = Make("HideInteractiveRewards");
  hide->OnActionStarted();
  hide->OnActionStarted();
  EXPECT_TRUE(Rewards::InteractiveReward::InteractiveRewardsDisabled());
  End(*hide);
  EXPECT_FALSE(Rewards::InteractiveReward::InteractiveRewardsDisabled())
      << "the pickups would stay hidden for good";

  const auto message = ActionMessage(1, "ShowDialog");
  message->revertsOnEnded = true;
  const auto dialog = TutorialActionMessageExtensions::MakeAction(*message);
  dialog->OnActionStarted();
  ASSERT_TRUE(RunUntil([&] { return dialog->IsFinishedLoading(); }, 60));
  dialog->OnActionStarted();
  ASSERT_TRUE(RunUntil([&] { return dialog->IsFinishedLoading(); }, 60));
  End(*dialog);
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("tutorial_dialog/Panel/Body/Ok")) << "the first start's dialog stays";

  const auto intro = Make("ShowGameTypeIntroDialog");
  intro->OnActionStarted();
  player.WaitFor("game_type_intro_dialog");
  intro->OnActionStarted();
  player.Wait(1);
  End(*intro);
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("game_type_intro_dialog")) << "the first start's introduction stays";

  const auto patterns = Make("ShowWinPatternsView");
  patterns->OnActionStarted();
  player.WaitFor("winning_patterns_dialog");
  patterns->OnActionStarted();
  player.Wait(1);
  End(*patterns);
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("winning_patterns_dialog")) << "the first start's patterns stay";

  Game::Pathfinding::PathfindingManagerFactory::SetManager(New<NoPathfindingRooms>());
  const auto maze = Make("ShowPathfindingIntroDialog");
  maze->OnActionStarted();
  player.WaitFor("pathfinding_intro_dialog");
  maze->OnActionStarted();
  player.Wait(1);
  End(*maze);
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("pathfinding_intro_dialog")) << "the first start's maze intro stays";
  Game::Pathfinding::PathfindingManagerFactory::SetManager(nullptr);
}

// The template that a dialog step names may be a popup or a reusable dialog as well as a dialog:
// each shows, holds the step until it is dismissed, and goes at the step's end, where all but a
// dialog counted as a template that failed to load and were never shown.
TEST_F(ActionKindsTest, ADialogStepShowsAPopupOrAReusableDialogThatItNames) {
  StartViews();
  for (const char* name : {"TutorialHand", "pathfinding_intro_dialog", "tutorial_dialog"}) {
    SCOPED_TRACE(name);
    const auto message = ActionMessage(1, "ShowDialog");
    message->revertsOnEnded = true;
    message->dialogInfo->requireDismiss = true;
    message->dialogInfo->prefabName = name;
    const auto action = TutorialActionMessageExtensions::MakeAction(*message);
    action->OnActionStarted();
    ASSERT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 60));
    player.Wait(1);
    EXPECT_TRUE(player.Sees(name));
    EXPECT_FALSE(action->IsExitConditionMet()) << "it waits for its dismissal";
    End(*action);
    player.Wait(2);
    EXPECT_TRUE(player.SeesNo(name)) << "it stays after its step";
  }

  // The reusable dialog shown again is the one that went to its pool: shown at each step, it
  // adds no other there.
  const auto copies = [] {
    int count = 0;
    const auto visit = [&](const auto& self, SceneObject& object) -> void {
      if (object.Name().starts_with("pathfinding_intro_dialog")) ++count;
      for (SceneObject* child : object.Children()) self(self, *child);
    };
    for (const Ref<SceneObject>& root : Scenes::AllRoots()) visit(visit, *root);
    return count;
  };
  for (int step = 0; step < 3; ++step) {
    const auto message = ActionMessage(1, "ShowDialog");
    message->revertsOnEnded = true;
    message->dialogInfo->prefabName = "pathfinding_intro_dialog";
    const auto action = TutorialActionMessageExtensions::MakeAction(*message);
    action->OnActionStarted();
    ASSERT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 60));
    player.Wait(1);
    End(*action);
    player.Wait(2);
  }
  EXPECT_EQ(copies(), 1);

  // A view of another kind shows nothing, and lets the step go on.
  StripTemplateOnce<UI::ReusableView>("tutorial_dialog");
  const auto other = Make("ShowDialog");
  other->OnActionStarted();
  EXPECT_TRUE(RunUntil([&] { return other->IsFinishedLoading(); }, 60));
  EXPECT_TRUE(other->IsExitConditionMet());
  End(*other);
}

// The board's touch gate holds the step until its layer is down, and lets it go on when the layer
// can't be made, or has gone before the step looked, rather than waiting for it for ever.
TEST_F(ActionKindsTest, TheBoardTouchGateWaitsForItsLayerButNotForOneThatNeverComes) {
  StartViews();
  BreakTemplateOnce("TouchEatingView");
  const auto broken = Make("DisableBoardTouches");
  broken->OnActionStarted();
  EXPECT_TRUE(RunUntil([&] { return broken->IsFinishedLoading(); }, 3));
  End(*broken);

  const auto gate = Make("DisableBoardTouches");
  gate->OnActionStarted();
  EXPECT_TRUE(RunUntil([&] { return gate->IsFinishedLoading(); }, 3));
  const Ref<SceneObject> layer = MainViews()->GetChildInstance("TouchEatingView");
  ASSERT_TRUE(layer);
  EXPECT_TRUE(layer->IsActiveInHierarchy());
  EXPECT_TRUE(MainViews()->IsBottomView(layer));
  End(*gate);
  player.WaitUntil("the layer is gone", [&] { return !layer->IsActiveInHierarchy(); });

  // Started twice before its one end, it leaves no layer of the first start behind.
  gate->OnActionStarted();
  EXPECT_TRUE(RunUntil([&] { return gate->IsFinishedLoading(); }, 3));
  const Ref<SceneObject> first = MainViews()->GetChildInstance("TouchEatingView");
  ASSERT_TRUE(first);
  gate->OnActionStarted();
  EXPECT_TRUE(RunUntil([&] { return gate->IsFinishedLoading(); }, 3));
  End(*gate);
  EXPECT_TRUE(RunUntil([&] { return !first->IsActiveInHierarchy(); }, 60))
      << "the first start's layer would eat the board's touches for good";
}

// The overlay over the spotlights' holes holds the step until it is out, and not when it can't be.
TEST_F(ActionKindsTest, AnOverlayThatCanNotBeMadeLetsTheStepGoOn) {
  StartViews();
  struct Hole final : UI::ISpotlightObject {
    void EnableSpotlight(int, Canvas&) override {}
    void DisableSpotlight(int, Canvas&) override {}
  };
  const auto manager = New<Spotlight::SpotlightManager>();
  manager->AddSpotlight(New<Hole>());
  Spotlight::SpotlightManagerFactory::SetManager(manager);

  BreakTemplateOnce("SpotlightView");
  const auto broken = Make("SpotlightPresent");
  broken->OnActionStarted();
  EXPECT_TRUE(RunUntil([&] { return broken->IsFinishedLoading(); }, 3));
  End(*broken);

  const auto overlay = Make("SpotlightPresent");
  overlay->OnActionStarted();
  EXPECT_TRUE(RunUntil([&] { return overlay->IsFinishedLoading(); }, 3));
  EXPECT_TRUE(manager->SpotlightViewController()->IsViewShown());
  End(*overlay);
  Spotlight::SpotlightManagerFactory::SetManager(nullptr);
}

// A template that can't be had is logged and counted as arrived, so the step goes on, and the empty
// object that the load delivers in its place is not left on the target, neither while the step
// holds nor after.
TEST_F(ActionKindsTest, ASpotlightWhoseTemplateFailsLetsTheStepGoOn) {
  StartViews();
  const Ref<SceneObject> target = SceneObject::Create("Target");
  for (const char* type : {"AddSpotlightPrefab", "AddSpotlightToSpotlightContainer"}) {
    const auto message = ActionMessage(1, type);
    message->gameObjectInfo->names = {"Target"};
    message->dialogInfo->prefabName = "no_such_spotlight";
    message->revertsOnEnded = true;
    const auto action = TutorialActionMessageExtensions::MakeAction(*message);
    ExpectLoggedError("no_such_spotlight");
    action->OnActionStarted();
    EXPECT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 3)) << type;
    player.Wait(0.1);
    EXPECT_EQ(target->ChildCount(), 0) << type;
    End(*action);
    player.Wait(0.1);
    EXPECT_EQ(target->ChildCount(), 0) << type;
  }
}

// A hole that arrives after its step was left goes at once, lighting nothing and leaving no
// overlay, and a step entered again waits for its own holes, not for those of the last entry.
TEST_F(ActionKindsTest, ASpotlightThatArrivesAfterItsStepWasLeftIsTakenAway) {
  StartViews();
  // Built-in templates come a frame later through the asset manager when the server says so.
  Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<Core::AssetManager>()->InitializeBeforeLogin();
  ASSERT_TRUE(RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
  EditSharedConstants().useAsyncLoading = true;
  SceneObject::Create("Target");
  const auto manager = New<Spotlight::SpotlightManager>();
  Spotlight::SpotlightManagerFactory::SetManager(manager);
  // Each its own template: one that has been loaded once comes at once after that.
  for (const auto& [type, hole] : {std::pair{"AddSpotlightPrefab", "spotlight_hole"},
                                   {"AddSpotlightToSpotlightContainer", "spotlight_pill_hole"}}) {
    SCOPED_TRACE(type);
    const auto action = SpotlightOnTarget(type, hole);

    action->OnActionStarted();
    ASSERT_FALSE(action->IsFinishedLoading()) << "the hole is still on its way";
    End(*action);
    player.Wait(0.5);
    EXPECT_EQ(manager->CurrentSpotlightCount(), 0);
    EXPECT_FALSE(manager->SpotlightViewController()->IsPresenting());
    EXPECT_TRUE(player.SeesNo(hole));

    action->OnActionStarted();
    End(*action);
    action->OnActionStarted();
    EXPECT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 60));
    player.Wait(0.5);
    EXPECT_TRUE(action->IsExitConditionMet());
    EXPECT_EQ(manager->CurrentSpotlightCount(), 1);
    End(*action);
    EXPECT_EQ(manager->CurrentSpotlightCount(), 0);

    // Started again before its end, it takes down the holes of the first start: its one end
    // leaves none behind.
    action->OnActionStarted();
    EXPECT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 60));
    action->OnActionStarted();
    EXPECT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 60));
    EXPECT_EQ(manager->CurrentSpotlightCount(), 1);
    End(*action);
    player.Wait(0.5);
    EXPECT_EQ(manager->CurrentSpotlightCount(), 0);
    EXPECT_TRUE(player.SeesNo(hole));
  }
  Spotlight::SpotlightManagerFactory::SetManager(nullptr);
}

// A hole whose target goes while it loads never comes; the step goes on without it, and no
// overlay is shown for it.
TEST_F(ActionKindsTest, ASpotlightWhoseTargetGoesWhileItLoadsLetsTheStepGoOn) {
  StartViews();
  Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  Spawn<Core::AssetManager>()->InitializeBeforeLogin();
  ASSERT_TRUE(RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
  EditSharedConstants().useAsyncLoading = true;
  const auto manager = New<Spotlight::SpotlightManager>();
  Spotlight::SpotlightManagerFactory::SetManager(manager);
  for (const auto& [type, hole] : {std::pair{"AddSpotlightPrefab", "spotlight_hole"},
                                   {"AddSpotlightToSpotlightContainer", "spotlight_pill_hole"}}) {
    SCOPED_TRACE(type);
    const Ref<SceneObject> target = SceneObject::Create("Target");
    const auto action = SpotlightOnTarget(type, hole);

    action->OnActionStarted();
    ASSERT_FALSE(action->IsFinishedLoading()) << "the hole is still on its way";
    Destroy(*target);
    EXPECT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 60));
    EXPECT_TRUE(action->IsExitConditionMet());
    EXPECT_EQ(manager->CurrentSpotlightCount(), 0);
    EXPECT_FALSE(manager->SpotlightViewController()->IsPresenting());
    End(*action);
  }
  Spotlight::SpotlightManagerFactory::SetManager(nullptr);
}

// The dialog of an entry that was left goes as it hides; when it has gone the step has been entered
// again, and its going must not count as the new entry's dialog being dismissed.
TEST_F(ActionKindsTest, ADialogOfALeftEntryThatGoesLaterDoesNotEndTheNextEntry) {
  StartViews();
  const auto message = ActionMessage(1, "ShowDialog");
  message->revertsOnEnded = true;
  message->dialogInfo->requireDismiss = true;
  const auto action = TutorialActionMessageExtensions::MakeAction(*message);

  action->OnActionStarted();
  ASSERT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 60));
  player.Wait(0.5);
  End(*action);  // its dialog hides, which takes a moment
  action->OnActionStarted();
  player.Wait(2);
  EXPECT_FALSE(action->IsExitConditionMet()) << "the new entry's dialog is still up";
  EXPECT_TRUE(action->IsFinishedLoading());
  player.Tap("tutorial_dialog/Panel/Body/Ok");
  EXPECT_TRUE(RunUntil([&] { return action->IsExitConditionMet(); }, 120));
  End(*action);
}

// A dialog step has loaded once its dialog begins to show, not before: one whose view comes while
// a finger is down waits, unseen, for the finger to lift, and the step's next action with it.
TEST_F(ActionKindsTest, ADialogStepWaitingForAFingerToLiftHasNotYetLoaded) {
  StartViews();
  const auto message = ActionMessage(1, "ShowDialog");
  message->revertsOnEnded = true;
  message->dialogInfo->requireDismiss = true;
  const auto action = TutorialActionMessageExtensions::MakeAction(*message);

  action->OnActionStarted();
  player.PressAt({2, 2});  // its turn has come: the finger comes down as its view loads
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("tutorial_dialog")) << "it came up under the finger";
  EXPECT_FALSE(action->IsFinishedLoading()) << "the next action would begin over nothing";
  player.Release();
  EXPECT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 60));
  player.WaitFor("tutorial_dialog/Panel/Body/Ok");
  End(*action);
}

// A timed dialog kept up past its step, whose showing ends after the step has started again, does
// not start the new entry's time: that runs from the new entry's own dialog on.
TEST_F(ActionKindsTest, ATimedDialogOfALeftEntryDoesNotStartTheNextEntrysTime) {
  StartViews();
  const auto message = ActionMessage(1, "ShowDialog");
  message->revertsOnEnded = false;
  message->dialogInfo->requireDismiss = true;
  message->dialogInfo->dismissAfterMs = 3000;
  const auto action = TutorialActionMessageExtensions::MakeAction(*message);

  action->OnActionStarted();
  ASSERT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 60));
  End(*action);  // its dialog stays, still on its way in
  // The new entry's dialog waits for the finger to lift; the last one's ends its showing.
  player.PressAt({2, 2});
  action->OnActionStarted();
  player.Wait(3.5);
  EXPECT_FALSE(action->IsExitConditionMet()) << "its time ran from the last entry's dialog";
  player.Release();
  EXPECT_FALSE(action->IsExitConditionMet());
  EXPECT_TRUE(RunUntil([&] { return action->IsExitConditionMet(); }, 400));
}

// A guide or a Continue message entered again shows again and waits for its own dismissal, whether
// the last entry's had gone or was still hiding: the end of that hide is not this entry's end.
TEST_F(ActionKindsTest, ADialogStepEnteredAgainWaitsForItsOwnDismissal) {
  struct Kind {
    const char* type;
    const char* body;
    const char* shown;    // what the step shows
    const char* gone;     // what is gone once it has hidden
    const char* dismiss;  // the player's tap that dismisses it, or none: the step's end does
  };
  StartViews();
  for (const Kind& kind : {
           Kind{"ShowGuidedDialog", "Tap a room's Play button to join a game.",
                "tutorial_guide_dialog", "tutorial_guide_dialog/BubbleRight/Speech", nullptr},
           Kind{"ShowContinueMessageView", "Your card is ready.", "message_dialog/Positive",
                "message_dialog", "message_dialog/Positive"},
       }) {
    const auto message = ActionMessage(1, kind.type);
    message->revertsOnEnded = true;
    message->dialogInfo->body = kind.body;
    message->dialogInfo->requireDismiss = true;
    const auto action = TutorialActionMessageExtensions::MakeAction(*message);
    for (const bool waitForTheHide : {true, false}) {
      SCOPED_TRACE(std::string(kind.type) +
                   (waitForTheHide ? ", after the last one went" : ", while it still hid"));
      action->OnActionStarted();
      ASSERT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 120));
      player.WaitFor(kind.shown);
      player.Wait(0.5);
      End(*action);
      if (waitForTheHide) player.WaitUntilGone(kind.gone);
      action->OnActionStarted();
      EXPECT_FALSE(action->IsExitConditionMet()) << "the new entry's is not yet dismissed";
      player.Wait(2);
      EXPECT_FALSE(action->IsExitConditionMet()) << "the last entry's hide ended this one";
      EXPECT_TRUE(player.Sees(kind.shown)) << "the new entry's never came";
      if (kind.dismiss) {
        player.Tap(kind.dismiss);
        EXPECT_TRUE(RunUntil([&] { return action->IsExitConditionMet(); }, 120));
      }
      End(*action);
      player.WaitUntilGone(kind.gone);
    }
  }
}

// A guide step has loaded once its guide begins to show, not before: one whose view comes while a
// finger is down waits, unseen, for the finger to lift, and the step's next action with it.
TEST_F(ActionKindsTest, AGuideWaitingForAFingerToLiftHasNotYetLoaded) {
  StartViews();
  const auto message = ActionMessage(1, "ShowGuidedDialog");
  message->revertsOnEnded = true;
  message->dialogInfo->body = "Tap a room's Play button to join a game.";
  message->dialogInfo->requireDismiss = true;
  const auto action = TutorialActionMessageExtensions::MakeAction(*message);

  action->OnActionStarted();
  player.PressAt({2, 2});  // the finger comes down as its view loads
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("tutorial_guide_dialog")) << "it came up under the finger";
  EXPECT_FALSE(action->IsFinishedLoading()) << "the next action would begin over nothing";
  player.Release();
  EXPECT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 120));
  player.WaitFor("tutorial_guide_dialog/BubbleRight/Speech");
  End(*action);
  player.WaitUntilGone("tutorial_guide_dialog/BubbleRight/Speech");
}

}  // namespace
}  // namespace Tarnix::Tutorials
