#include <algorithm>

#include "assets/templates/prefab_loader.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "game/bingo/cards/card_collection_paging_model.h"
#include "game/bingo/post_game/post_game_side_states.h"
#include "game/bingo/views/balls/ball_train_view.h"
#include "game/bingo/views/hud/card_wheel.h"
#include "game/bingo/views/hud/exclusive_after_view_action.h"
#include "game/bingo/views/hud/win_pattern_cycle.h"
#include "tests/game/bingo/views/fake_cards.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;
using namespace Bingo::Testing;

/// The choices the round's views make, read off their controllers rather than the screen.
class RoundViewRulesTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartViews("round_views");
    container = SceneObject::Create("Balls");
    for (int i = 0; i < 5; ++i)
      anchors.push_back(SceneObject::Create("Anchor" + std::to_string(i)));
  }

  Ref<BallTrainViewController> Train(int ballsPerRelease) {
    caller = New<FakeBallCaller>();
    const auto train = New<BallTrainViewController>(caller, caller, ballsPerRelease);
    train->InitializeBallViews(container, anchors);
    return train;
  }

  /// The trigger of the view that shows the ball with this number.
  static std::string TriggerOf(const BallTrainViewController& train, int number) {
    for (const auto& view : train.BallViews()) {
      const auto& config = view->Config();
      if (config.customBallViewDataSource && config.customBallViewDataSource->Number() == number) {
        return config.animationParameterName;
      }
    }
    return "none";
  }

  Ref<SceneObject> container;
  std::vector<Ref<SceneObject>> anchors;
  Ref<FakeBallCaller> caller;
};

TEST_F(RoundViewRulesTest, EachBallOfTheTrainMovesOnePlaceAndTheOldestDropsOut) {
  const auto train = Train(1);
  caller->Call(7);
  EXPECT_EQ(TriggerOf(*train, 7), "FirstNewBall");
  caller->Call(23);
  EXPECT_EQ(TriggerOf(*train, 23), "FirstNewBall");
  EXPECT_EQ(TriggerOf(*train, 7), "FirstToSecondBall");
  for (const int number : {38, 52, 64, 11}) caller->Call(number);
  ASSERT_EQ(train->VisibleBalls().size(), 6u);
  EXPECT_EQ(TriggerOf(*train, 7), "PushedOutBall");
  EXPECT_EQ(TriggerOf(*train, 23), "DefaultBall");
  caller->Call(75);
  EXPECT_EQ(TriggerOf(*train, 7), "none");
  EXPECT_EQ(train->VisibleBalls().front()->Number(), 75);
}

TEST_F(RoundViewRulesTest, ABallsPerReleaseBelowTwoIsASingleRelease) {
  // A game type may say 0: the train then shows one ball at a time, as with 1.
  for (const int perRelease : {0, 1}) {
    const auto train = Train(perRelease);
    EXPECT_FALSE(train->IsMultipleBallRelease());
    caller->Call(5);
    EXPECT_EQ(TriggerOf(*train, 5), "FirstNewBall");
    train->Dismiss();
  }
  const auto multiple = Train(3);
  EXPECT_TRUE(multiple->IsMultipleBallRelease());
  caller->Call(5);
  EXPECT_EQ(TriggerOf(*multiple, 5), "NewBall");
}

TEST_F(RoundViewRulesTest, ATrainOfSeveralBallsAReleaseMovesItsFrontBallAlongAsSmallAsTheRest) {
  // Only a single release shows its newest ball large, so only there does the ball behind it
  // shrink from the front's size; here the front ball never grew, and must not swell to shrink.
  const auto train = Train(3);
  caller->Release({4, 19, 33});
  EXPECT_EQ(TriggerOf(*train, 33), "NewBall");
  caller->Release({48, 61, 7});
  EXPECT_EQ(TriggerOf(*train, 7), "NewBall");
  EXPECT_EQ(TriggerOf(*train, 33), "DefaultBall");
  EXPECT_EQ(TriggerOf(*train, 19), "DefaultBall");
}

TEST_F(RoundViewRulesTest, RevealedBallsWaitAtTheFrontUntilTheyAreCalled) {
  const auto train = Train(1);
  caller->Call(3);
  const auto next = New<Ball>(18, 1, nullptr, nullptr);
  const auto after = New<Ball>(33, 2, nullptr, nullptr);
  train->HandleBallsRevealed({next, after}, 3);  // in call order, as the ball train raises them
  EXPECT_EQ(train->State(), BallTrainViewController::BallTrainState::CrystalBall);
  EXPECT_EQ(TriggerOf(*train, 18), "CrystalBall_RevealBall");
  EXPECT_EQ(TriggerOf(*train, 3), "CrystalBall_MoveFirstBallToMakeRoomForCrystalBall");
  player.Wait(0.2);
  for (const char* revealed : {"bingo_ball_called_view_18", "bingo_ball_called_view_33"}) {
    EXPECT_TRUE(container->FindChild(std::string(revealed) + "/Particles/crystalball(Clone)"))
        << revealed << " doesn't shimmer";
  }
  EXPECT_FALSE(container->FindChild("bingo_ball_called_view_3/Particles/crystalball(Clone)"));
  // The later ball stands first, so the train is back to normal only once it is called too.
  train->HandleBallsCalled({next}, 2);
  EXPECT_EQ(TriggerOf(*train, 18), "CrystalBall_CallRevealedBall");
  EXPECT_EQ(train->State(), BallTrainViewController::BallTrainState::CrystalBall);
  train->HandleBallsCalled({after}, 3);
  EXPECT_EQ(TriggerOf(*train, 33), "CrystalBall_CallFirstRevealedBall");
  EXPECT_EQ(train->State(), BallTrainViewController::BallTrainState::Normal);
}

TEST_F(RoundViewRulesTest, ABallViewBackInItsPoolHoldsNothingOfItsRound) {
  auto train = Train(1);
  for (const int number : {4, 19, 47}) caller->Call(number);
  player.Wait(0.2);
  std::vector<Weak<BallViewController>> controllers;
  for (const auto& view : train->BallViews()) controllers.emplace_back(view);
  ASSERT_EQ(controllers.size(), 3u);

  train->Dismiss();
  train = nullptr;
  caller = nullptr;
  player.Wait(0.1);  // what nothing holds goes at the end of the frame
  for (const auto& controller : controllers) EXPECT_FALSE(controller) << "a pooled ball keeps it";
}

/// A room whose first pattern group is empty, shown in a panel of the given template.
class GroupsWithAHole final : public IWinPatternCycleViewControllerDataSource {
 public:
  explicit GroupsWithAHole(std::string view = "bingo_win_patterns_small_view")
      : _view(std::move(view)) {}

  std::vector<int> TileIndicesForWinPatternId(int id) const override {
    return id == 7 ? std::vector<int>{0, 6, 12, 18, 24} : std::vector<int>{};
  }
  std::vector<int> WinPatternForGroup(int group) const override {
    return group == 1 ? std::vector<int>{7} : std::vector<int>{};
  }
  int WinPatternGroupCount() const override { return 2; }
  std::string ViewPrefabName() const override { return _view; }
  std::string WinPatternContainerName() const override { return "WinPatternsCanvas"; }
  std::string GridPrefabName() const override { return {}; }
  std::string HighlightedTilePrefabName() const override { return {}; }

 private:
  std::string _view;
};

// Every pattern panel's graph hears whether it was opened as a popup: the HUD's shows its close
// button only then, the tutorial's and the collection's pop their grids in only then.
TEST_F(RoundViewRulesTest, EveryPatternPanelsGraphHearsWhetherItPopsUp) {
  const auto views = [] {
    const auto named = UI::ViewManagerRegistry::NamedViewManager("WinPatternsCanvas");
    return named ? named : MainViews();
  }();
  for (const std::string view :
       {"bingo_win_patterns_small_view", "bingo_win_patterns_big_horizontal_view",
        "bingo_win_patterns_horizontal_view"}) {
    for (const bool animated : {true, false, true}) {
      SCOPED_TRACE(view + (animated ? ", popped" : ", still"));
      const auto panel = New<WinPatternCycleViewController>(New<GroupsWithAHole>(view));
      panel->Configure({.IsAnimated = animated});
      panel->Present();
      RunSeconds(0.5);
      const auto shown = views->GetChildInstance(view);
      ASSERT_TRUE(shown);
      Ref<Animator> graph;
      for (const auto& animator : shown->GetComponentsInChildren<Animator>()) {
        const auto parameters = animator->Parameters();
        if (std::ranges::any_of(parameters, [](const auto& p) { return p.name == "IsAnimated"; }))
          graph = animator;
      }
      ASSERT_TRUE(graph) << "no graph hears it";
      EXPECT_EQ(graph->GetBool("IsAnimated"), animated);
      // Its last layer is the one that it drives.
      const int layer = static_cast<int>(graph->Graph()->layers.size()) - 1;
      EXPECT_TRUE(graph->CurrentStatePath(layer).ends_with(animated ? ".Popped" : ".Still"))
          << graph->CurrentStatePath(layer);
      panel->Dismiss();
      RunSeconds(1);
    }
  }
}

TEST_F(RoundViewRulesTest, AnEmptyPatternGroupLightsNothingAndTheOthersStillCycle) {
  const auto panel = New<WinPatternCycleViewController>(New<GroupsWithAHole>());
  EXPECT_EQ(panel->WinPatternMask(0, 0), 0);
  EXPECT_EQ(panel->WinPatternMask(1, 0), 0b1000001000001000001000001);
  EXPECT_EQ(panel->WinPatternMask(1, 3), 0);

  const auto empty = New<WinPatternCycleGridViewController>(nullptr, 0);
  empty->SetConfigDelegate({.dataSource = panel, .maxWinPatternIdCount = 0});
  empty->Present();
  player.Wait(2);
  EXPECT_EQ(empty->CurrentWinPatternIndex(), 0);
  empty->Dismiss();
}

// A grid put away and shown again before its step has come steps at its own pace: the stopped
// wait, which still ends when its time comes, starts no second round of steps beside the new one.
TEST_F(RoundViewRulesTest, AGridShownAgainBeforeItsStepStepsAtItsOwnPace) {
  const auto panel = New<WinPatternCycleViewController>(New<GroupsWithAHole>());
  const auto grid = New<WinPatternCycleGridViewController>(nullptr, 1);
  grid->SetConfigDelegate({.dataSource = panel, .maxWinPatternIdCount = 1000});
  grid->Present();
  grid->Dismiss();
  grid->Present();
  player.Wait(5 * WinPatternCycleGridViewController::kDelayBetweenCycle + 0.2);
  EXPECT_LE(grid->CurrentWinPatternIndex(), 5) << "two rounds of steps";
  EXPECT_GE(grid->CurrentWinPatternIndex(), 4);
  grid->Dismiss();
}

// A panel closed while its made view waits for a delivery that the engine ended (the routines'
// owner went inactive) takes that view away: it stays in no manager, unseen and nobody's.
TEST_F(RoundViewRulesTest, APanelClosedAfterTheEngineEndedItsDeliveryTakesTheViewAway) {
  const auto panel = New<WinPatternCycleViewController>(New<GroupsWithAHole>());
  const auto views = [] {
    const auto named = UI::ViewManagerRegistry::NamedViewManager("WinPatternsCanvas");
    return named ? named : MainViews();
  }();
  panel->Present();
  ASSERT_TRUE(RunUntil(
      [&] { return static_cast<bool>(views->GetChildInstance("bingo_win_patterns_small_view")); }));
  const Weak<SceneObject> made = views->GetChildInstance("bingo_win_patterns_small_view");
  SceneObject& routines = Core::CoroutineHelper::CoroutineManager::Instance()->Owner();
  routines.SetActive(false);
  RunFrames(2);
  routines.SetActive(true);
  RunSeconds(0.2);
  panel->Dismiss();
  RunFrames(2);
  EXPECT_FALSE(views->GetChildInstance("bingo_win_patterns_small_view")) << "left in the manager";
}

// A pattern panel whose template comes without what it shows goes and says so, where it stood bare
// over the round and waited in its pool to be handed to the next round as it came.
TEST_F(RoundViewRulesTest, APatternPanelThatComesWithoutWhatItShowsGoesAndTheNextIsWhole) {
  const std::string name = "bingo_win_patterns_small_view";
  const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
  const auto panel = New<WinPatternCycleViewController>(New<GroupsWithAHole>());
  panel->Present();
  RunSeconds(1);
  EXPECT_FALSE(bare) << "the bare panel stays";
  panel->Dismiss();
  RunSeconds(1);

  const auto views = [] {
    const auto named = UI::ViewManagerRegistry::NamedViewManager("WinPatternsCanvas");
    return named ? named : MainViews();
  }();
  const auto next = New<WinPatternCycleViewController>(New<GroupsWithAHole>());
  next->Present();
  ASSERT_TRUE(RunUntil([&] { return static_cast<bool>(views->GetChildInstance(name)); }));
  EXPECT_GT(views->GetChildInstance(name)->ChildCount(), 0)
      << "the next round was handed the bare panel";
  next->Dismiss();
  RunSeconds(1);
}

TEST_F(RoundViewRulesTest, WithoutPagesNothingTurns) {
  const auto cards = New<FakeCards>(3, New<FakeBallCaller>());
  // A page size of 0 gives no pages, so there is nothing to divide by and nothing to turn to.
  const auto paging = New<CardCollectionPagingModel>(0, cards);
  int changes = 0;
  paging->ActivePageIdChanged += Closure([&changes] { ++changes; });
  paging->SwitchToNextPage();
  paging->SwitchToPreviousPage();
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(paging->PageCount(), 0);
  EXPECT_EQ(paging->GetPageIdForCardIndex(2), 0);
  EXPECT_FALSE(paging->IsCardIndexInActivePage(0));
}

// Every placeholder equals every other, so the post-game's hold on the quest notices, destroyed
// with its room, lets go only of what it pushed itself: one that never began leaves another's be.
TEST_F(RoundViewRulesTest, AHoldOnTheQuestNoticesLetsGoOnlyOfItsOwnPlaceholder) {
  const auto manager = UI::ViewPresentationManager::Instance();
  const auto another = New<UI::EmptyPresentationAction>();
  manager->Push(another, UI::ViewPresentation::Immediate);
  const auto hold = New<BlockQuestCompleteViewStateMachineBehaviour>();
  hold->OnDestroy();
  EXPECT_EQ(manager->Find(another, UI::ViewPresentation::Immediate), another);
  EXPECT_EQ(manager->Remove(another), another);
}

// The wheel's swipe hold is dropped from the dialog queue as the wheel goes; when the room's
// tear-down has taken the queue first, the wheel leaves it gone rather than make a new one.
TEST_F(RoundViewRulesTest, TheWheelGoingAfterTheDialogQueueMakesNoNewQueue) {
  caller = New<FakeBallCaller>();
  const auto cards = New<FakeCards>(4, caller);
  const auto wheel = New<WheelViewController>(cards, New<CardCollectionPagingModel>(1, cards));
  const auto invalidator = Spawn<SwipeRectExclusiveAfterTouchInvalidator>();
  wheel->PresentSwipeInvalidator(invalidator);
  const auto manager = UI::ViewPresentationManager::Instance();
  DestroyImmediate(manager->Owner());
  ASSERT_FALSE(UI::ViewPresentationManager::IsInstantiated());
  wheel->OnViewDismiss(invalidator->Owner());
  EXPECT_FALSE(UI::ViewPresentationManager::IsInstantiated());
}

TEST_F(RoundViewRulesTest, AnActionIsExclusiveUntilSomethingIsShownOverIt) {
  const auto manager = UI::ViewPresentationManager::Instance();
  const auto wheel = New<ExclusiveAfterViewAction>(true, nullptr);
  std::vector<bool> changes;
  wheel->OnIsExclusiveAfterChanged +=
      Closure([&changes](bool exclusive) { changes.push_back(exclusive); });
  manager->Push(wheel, UI::ViewPresentation::Immediate);
  player.Wait(0.2);

  // Neither a placeholder nor a dialog waiting in the background covers it.
  manager->Push(New<UI::EmptyPresentationAction>(), UI::ViewPresentation::Immediate);
  const auto later = New<UI::PresentViewAction>(Closure([] {}));
  manager->Push(later, UI::ViewPresentation::Background);
  EXPECT_TRUE(wheel->IsExclusiveAfter());

  const auto dialog = New<UI::PresentViewAction>(Closure([] {}));
  manager->Push(dialog, UI::ViewPresentation::Immediate);
  EXPECT_FALSE(wheel->IsExclusiveAfter());
  manager->Remove(dialog);
  EXPECT_TRUE(wheel->IsExclusiveAfter());
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  manager->Remove(later);
  manager->Remove(wheel);
}

// A panel asked for again as it hides shows again, grids and all, and hides for good only when it
// is dismissed once more.
TEST_F(RoundViewRulesTest, APanelAskedForAgainAsItHidesShowsAgain) {
  const auto source = New<GroupsWithAHole>();
  const auto panel = New<WinPatternCycleViewController>(source);
  const auto views = [] {
    const auto named = UI::ViewManagerRegistry::NamedViewManager("WinPatternsCanvas");
    return named ? named : MainViews();
  }();
  const auto shown = [&] {
    const auto view = views->GetChildInstance("bingo_win_patterns_small_view");
    return view && view->IsActiveInHierarchy();
  };
  panel->Present();
  RunSeconds(1);
  ASSERT_TRUE(shown());
  panel->Dismiss();
  RunFrames(1);
  panel->Present();
  RunSeconds(3);
  EXPECT_TRUE(shown()) << "the hide that began before went on";
  EXPECT_EQ(panel->PoolCount(), 2);
  panel->Dismiss();
  RunSeconds(2);
  EXPECT_FALSE(shown());
}

// Of two dialogs over an action, the first to go leaves it covered and says nothing; an action that
// was never counted changes nothing as it goes.
TEST_F(RoundViewRulesTest, AnActionStaysCoveredUntilTheLastDialogOverItGoes) {
  const auto manager = UI::ViewPresentationManager::Instance();
  const auto wheel = New<ExclusiveAfterViewAction>(true, nullptr);
  std::vector<bool> changes;
  wheel->OnIsExclusiveAfterChanged +=
      Closure([&changes](bool exclusive) { changes.push_back(exclusive); });
  manager->Push(wheel, UI::ViewPresentation::Immediate);
  player.Wait(0.2);
  const auto a = New<UI::PresentViewAction>(Closure([] {}));
  const auto b = New<UI::PresentViewAction>(Closure([] {}));
  manager->Push(a, UI::ViewPresentation::Immediate);
  manager->Push(b, UI::ViewPresentation::Immediate);
  manager->Remove(a);
  EXPECT_FALSE(wheel->IsExclusiveAfter());
  EXPECT_EQ(changes, (std::vector<bool>{false}));
  manager->Remove(b);
  EXPECT_TRUE(wheel->IsExclusiveAfter());
  const auto never = New<UI::PresentViewAction>(Closure([] {}));
  manager->Remove(never);
  EXPECT_TRUE(wheel->IsExclusiveAfter());
  EXPECT_EQ(changes, (std::vector<bool>{false, true}));
  manager->Remove(wheel);
}

// Actions given nothing to show share one empty callback, and so find each other; one that shows
// something shows it once, at no delay.
TEST_F(RoundViewRulesTest, AnActionWithNothingToShowEqualsAnotherSuch) {
  const auto first = New<ExclusiveAfterViewAction>(true, nullptr);
  const auto second = New<ExclusiveAfterViewAction>(false, nullptr);
  EXPECT_TRUE(first->Equals(second));
  EXPECT_FALSE(first->Equals(New<UI::EmptyPresentationAction>()));

  int shown = 0;
  const auto dialog = New<ExclusiveAfterViewAction>(true, Closure([&shown] { ++shown; }));
  EXPECT_FALSE(dialog->Equals(first));
  EXPECT_EQ(dialog->BackgroundDelay(), 0.0f);
  dialog->Process();
  dialog->Process();
  EXPECT_EQ(shown, 1);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
