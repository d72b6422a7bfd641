#include "dormant/board/modes/game_modes.h"

#include <string>
#include <vector>

#include "base/errors.h"
#include "client/context/game_context_controller.h"
#include "dormant/board/cta/cta_behaviour.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/progress/progress_bar_view.h"
#include "dormant/board/walls/board_walls.h"
#include "engine/authoring/fields.h"
#include "engine/input/event_system.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "input/touch/raycast_result_filter.h"
#include "input/touch/selection_manager.h"
#include "input/touch/tappable_object.h"
#include "input/touch/touch_input.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/player.h"
#include "ui/cameras/camera_behaviours.h"

namespace Tarnix::GameModes {
namespace {

/// Keeps the steps it hears as "will enter", "did leave" and so on.
class StepLog final : public IGameModeListener {
 public:
  void WillEnterGameMode() override { steps.push_back("will enter"); }
  void DidEnterGameMode() override { steps.push_back("did enter"); }
  void WillReenterGameMode() override { steps.push_back("will reenter"); }
  void DidReenterGameMode() override { steps.push_back("did reenter"); }
  void WillLeaveGameMode() override { steps.push_back("will leave"); }
  void DidLeaveGameMode() override { steps.push_back("did leave"); }
  bool IsSubscribed() const override { return subscribed; }
  void SetIsSubscribed(bool value) override { subscribed = value; }

  std::vector<std::string> steps;
  bool subscribed = false;
};

/// Goes on to another mode, the ordinary board unless told, as soon as the mode it was handed to
/// is entered.
class SwitchesOn final : public IGameModeListener {
 public:
  explicit SwitchesOn(Ref<GameModeManager> modes, GameModeType to = typeid(LocalBoardMode))
      : _modes(std::move(modes)), _to(to) {}
  void WillEnterGameMode() override {}
  void DidEnterGameMode() override { _modes->EnableGameMode(_to); }
  void WillReenterGameMode() override {}
  void DidReenterGameMode() override {}
  void WillLeaveGameMode() override {}
  void DidLeaveGameMode() override {}
  bool IsSubscribed() const override { return subscribed; }
  void SetIsSubscribed(bool value) override { subscribed = value; }
  bool subscribed = false;

 private:
  Ref<GameModeManager> _modes;
  GameModeType _to;
};

/// Brings its mode, the ordinary board unless told, back as soon as it hears that it was left.
class RefusesToLeave final : public IGameModeListener {
 public:
  explicit RefusesToLeave(Ref<GameModeManager> modes, GameModeType mode = typeid(LocalBoardMode))
      : _modes(std::move(modes)), _mode(mode) {}
  void WillEnterGameMode() override {}
  void DidEnterGameMode() override {}
  void WillReenterGameMode() override {}
  void DidReenterGameMode() override {}
  void WillLeaveGameMode() override {}
  void DidLeaveGameMode() override {
    _modes->EnableGameMode(_mode, handOver.empty() ? nullptr : &handOver);
  }
  bool IsSubscribed() const override { return subscribed; }
  void SetIsSubscribed(bool value) override { subscribed = value; }
  bool subscribed = false;
  /// The listeners that it hands to the mode it brings back.
  std::vector<Ref<IGameModeListener>> handOver;

 private:
  Ref<GameModeManager> _modes;
  GameModeType _mode;
};

/// Keeps the names that the edit listener on its object sends.
struct CellEditEar final : Component {
  static void Describe(Fields<CellEditEar>& fields) {
    fields.Method("UserWillEnterCellEditMode", &CellEditEar::Hear<'w'>);
    fields.Method("UserDidEnterCellEditMode", &CellEditEar::Hear<'d'>);
    fields.Method("UserWillLeaveCellEditMode", &CellEditEar::Hear<'l'>);
    fields.Method("UserDidLeaveCellEditMode", &CellEditEar::Hear<'g'>);
  }
  template <char kLetter>
  void Hear() {
    heard += kLetter;
  }
  std::string heard;
};

class GameModesTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    manager = GameModeManager::Instance();
    manager->Configure("LocalBoardMode", {"LocalBoardMode", "GroundEditMode", "BoardDesignMode",
                                          "EditableItemEditMode"});
  }

  Ref<GameModeManager> manager;
};

TEST_F(GameModesTest, SwitchingLeavesForTheModeLeftLast) {
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_EQ(manager->PreviousGameModeType(), GameModeType(typeid(NullGameMode)));

  const auto log = New<StepLog>();
  const std::vector<Ref<IGameModeListener>> listeners{log};
  manager->EnableGameMode(typeid(BoardDesignMode), &listeners);
  EXPECT_EQ(log->steps, (std::vector<std::string>{"will enter", "did enter"}));
  EXPECT_TRUE(log->subscribed);

  // Entering the current mode again only re-enters it; the template form does nothing at all.
  manager->EnableGameMode(typeid(BoardDesignMode), &listeners);
  manager->EnableGameMode<BoardDesignMode>(&listeners);
  EXPECT_EQ(log->steps,
            (std::vector<std::string>{"will enter", "did enter", "will reenter", "did reenter"}));
  EXPECT_EQ(manager->PreviousGameModeType(), GameModeType(typeid(LocalBoardMode)));

  manager->DisableGameMode<GroundEditMode>();  // not current: nothing
  EXPECT_TRUE(GameMode::IsActive<BoardDesignMode>());
  manager->DisableCurrentGameMode();
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_EQ(log->steps.back(), "did leave");
  EXPECT_FALSE(log->subscribed);
}

// A mode keeps the listeners of a switch only while the switch lasts: once the mode is left and
// the one who handed them over lets go, they go.
TEST_F(GameModesTest, AModeLeftKeepsNoListenerOfItsSwitchAlive) {
  Weak<StepLog> gone;
  {
    const auto log = New<StepLog>();
    gone = log.Get();
    const std::vector<Ref<IGameModeListener>> listeners{log};
    manager->EnableGameMode(typeid(BoardDesignMode), &listeners);
    manager->DisableCurrentGameMode();
    EXPECT_FALSE(log->subscribed);
  }
  CollectReleasedObjects();
  EXPECT_FALSE(gone) << "the mode left still holds its listener";
  // Entering and leaving it again, with no listeners, finds no stale one.
  manager->EnableGameMode(typeid(BoardDesignMode));
  manager->DisableCurrentGameMode();
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
}

// A listener that switches on as its mode is entered leaves the mode left before it with none of
// its listeners still marked as heard: the switch that it began ends first.
TEST_F(GameModesTest, ASwitchFromInsideAnEntryStillLetsGoOfTheModeLeftFirst) {
  const auto design = New<StepLog>();
  const std::vector<Ref<IGameModeListener>> designListeners{design};
  manager->EnableGameMode(typeid(BoardDesignMode), &designListeners);

  const auto hop = New<SwitchesOn>(manager);
  const std::vector<Ref<IGameModeListener>> groundListeners{hop};
  manager->EnableGameMode(typeid(GroundEditMode), &groundListeners);

  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_EQ(manager->PreviousGameModeType(), GameModeType(typeid(GroundEditMode)));
  EXPECT_EQ(design->steps.back(), "did leave");
  EXPECT_FALSE(design->subscribed) << "the mode left first keeps its listeners subscribed";
  EXPECT_FALSE(hop->subscribed);
}

// An edit mode left by a listener as it is entered takes nothing of the selection with it: the
// ordinary board it went back to selects as before.
TEST_F(GameModesTest, AnEditModeLeftAsItIsEnteredLeavesSelectionOn) {
  const std::vector<Ref<IGameModeListener>> listeners{New<SwitchesOn>(manager)};
  for (const GameModeType mode :
       {GameModeType(typeid(BoardDesignMode)), GameModeType(typeid(GroundEditMode)),
        GameModeType(typeid(EditableItemEditMode))}) {
    manager->EnableGameMode(mode, &listeners);
    EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>()) << mode.name();
    EXPECT_TRUE(Core::SelectionManager::Instance()->IsEnabled()) << mode.name();
  }
}

// The ordinary board left by a listener as it is entered keeps calls to action, reward pickups
// and progress bars hidden in the mode it went on to, and says neither that it was entered nor,
// after that, that it was left.
TEST_F(GameModesTest, TheOrdinaryBoardLeftAsItIsEnteredShowsNothingOfItInTheNextMode) {
  manager->EnableGameMode(typeid(BoardDesignMode));
  ASSERT_TRUE(CellBoard::CTABehaviour::CTAsDisabled());
  std::string heard;
  const Subscription entered = LocalBoardMode::OnLocalBoardModeDidEnter().Subscribe(
      Closure([&heard] { heard += "entered "; }));
  const Subscription left = LocalBoardMode::OnLocalBoardModeWillLeave().Subscribe(
      Closure([&heard] { heard += "left "; }));

  const std::vector<Ref<IGameModeListener>> listeners{
      New<SwitchesOn>(manager, typeid(GroundEditMode))};
  manager->EnableGameMode(typeid(LocalBoardMode), &listeners);
  EXPECT_TRUE(GameMode::IsActive<GroundEditMode>());
  EXPECT_TRUE(CellBoard::CTABehaviour::CTAsDisabled()) << "calls to action show in an edit mode";
  EXPECT_TRUE(CellBoard::ProgressBarView::ProgressBarDisabled());
  EXPECT_EQ(heard, "");

  // Back on the ordinary board they show again.
  manager->EnableGameMode(typeid(LocalBoardMode));
  EXPECT_FALSE(CellBoard::CTABehaviour::CTAsDisabled());
  EXPECT_FALSE(CellBoard::ProgressBarView::ProgressBarDisabled());
  EXPECT_EQ(heard, "entered ");
}

// The ordinary board brought back by a listener as it is left keeps its calls to action and
// progress bars showing, and says neither that it was left nor that it was entered again.
TEST_F(GameModesTest, TheOrdinaryBoardBroughtBackAsItIsLeftStillShowsItsCallsToAction) {
  manager->EnableGameMode(typeid(BoardDesignMode));
  const std::vector<Ref<IGameModeListener>> listeners{New<RefusesToLeave>(manager)};
  manager->EnableGameMode(typeid(LocalBoardMode), &listeners);
  ASSERT_FALSE(CellBoard::CTABehaviour::CTAsDisabled());
  std::string heard;
  const Subscription entered = LocalBoardMode::OnLocalBoardModeDidEnter().Subscribe(
      Closure([&heard] { heard += "entered "; }));
  const Subscription left = LocalBoardMode::OnLocalBoardModeWillLeave().Subscribe(
      Closure([&heard] { heard += "left "; }));

  manager->EnableGameMode(typeid(GroundEditMode));
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_FALSE(CellBoard::CTABehaviour::CTAsDisabled()) << "calls to action hidden on the board";
  EXPECT_FALSE(CellBoard::ProgressBarView::ProgressBarDisabled());
  EXPECT_EQ(heard, "");

  // Left for good, they hide, and show again once it is back.
  manager->EnableGameMode(typeid(GroundEditMode));
  EXPECT_TRUE(CellBoard::CTABehaviour::CTAsDisabled());
  manager->DisableCurrentGameMode();
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_FALSE(CellBoard::CTABehaviour::CTAsDisabled());
  EXPECT_EQ(heard, "left entered ");

  // Another's hide, as a tutorial holds one, outlasts a leave that is refused.
  const std::vector<Ref<IGameModeListener>> again{New<RefusesToLeave>(manager)};
  manager->EnableGameMode(typeid(LocalBoardMode), &again);
  CellBoard::CTABehaviour::DisableCTAs();
  manager->EnableGameMode(typeid(GroundEditMode));
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_TRUE(CellBoard::CTABehaviour::CTAsDisabled()) << "the board took away another's hide";
  CellBoard::CTABehaviour::EnableCTAs();
  EXPECT_FALSE(CellBoard::CTABehaviour::CTAsDisabled());
}

// A mode brought back with listeners of its own as it is left keeps them: they hear it until it
// is left for good.
TEST_F(GameModesTest, AModeBroughtBackAsItIsLeftKeepsTheListenersItCameBackWith) {
  const auto refuses = New<RefusesToLeave>(manager, typeid(BoardDesignMode));
  const auto log = New<StepLog>();
  refuses->handOver = {log};
  const std::vector<Ref<IGameModeListener>> listeners{refuses};
  manager->EnableGameMode(typeid(BoardDesignMode), &listeners);
  manager->EnableGameMode(typeid(GroundEditMode));
  ASSERT_TRUE(GameMode::IsActive<BoardDesignMode>());
  EXPECT_TRUE(log->subscribed) << "the mode came back without the listeners it was handed";

  manager->DisableCurrentGameMode();
  EXPECT_EQ(log->steps,
            (std::vector<std::string>{"will enter", "did enter", "will leave", "did leave"}));
  EXPECT_FALSE(log->subscribed);
}

// An edit mode brought back by a listener as it is left tells no one that it was left: its
// listeners and observers heard it entered again before the leave's word came.
TEST_F(GameModesTest, AnEditModeBroughtBackAsItIsLeftSaysNothingOfTheLeave) {
  manager->Configure("LocalBoardMode", {"LocalBoardMode", "GroundEditMode", "BoardDesignMode",
                                        "EditableItemEditMode", "WallEditMode"});
  const auto design = New<StepLog>();
  const auto item = New<StepLog>();
  BoardDesignMode::AddListener(*design);
  EditableItemEditMode::AddListener(*item);
  std::string left;
  const Subscription designLeft = BoardDesignMode::OnBoardDesignModeDidLeave().Subscribe(
      Closure([&left] { left += "design "; }));
  const Subscription groundLeft =
      GroundEditMode::OnGroundEditModeDidLeave().Subscribe(Closure([&left] { left += "ground "; }));
  const Subscription wallLeft =
      WallEditMode::OnWallEditModeDidLeave().Subscribe(Closure([&left] { left += "wall "; }));

  for (const GameModeType mode :
       {GameModeType(typeid(BoardDesignMode)), GameModeType(typeid(GroundEditMode)),
        GameModeType(typeid(EditableItemEditMode)), GameModeType(typeid(WallEditMode))}) {
    const std::vector<Ref<IGameModeListener>> listeners{New<RefusesToLeave>(manager, mode)};
    manager->EnableGameMode(mode, &listeners);
    manager->EnableGameMode(typeid(LocalBoardMode));
    EXPECT_EQ(manager->CurrentGameModeType(), mode) << mode.name();
    manager->EnableGameMode(typeid(LocalBoardMode));  // and now for good
  }
  EXPECT_EQ(left, "design ground wall ");
  for (const auto& log : {design, item}) {
    const std::vector<std::string> once{"will enter", "did enter",  "will leave", "will enter",
                                        "did enter",  "will leave", "did leave"};
    EXPECT_EQ(log->steps, once);
  }
  BoardDesignMode::RemoveListener(*design);
  EditableItemEditMode::RemoveListener(*item);
}

// The initial class is the class, however the scene writes it; one that isn't configured is the
// look-up's error, not a board without a mode.
TEST_F(GameModesTest, TheInitialModeIsFoundByItsClassAndMustBeConfigured) {
  manager->Configure("Tarnix.GameModes.BoardDesignMode", {"LocalBoardMode", "BoardDesignMode"});
  EXPECT_TRUE(GameMode::IsActive<BoardDesignMode>());
  manager->DisableCurrentGameMode();
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>()) << "back to the mode left";

  const auto other = SceneObject::Create("Modes")->AddComponent<GameModeManager>();
  EXPECT_THROW(other->Configure("WallEditMode", {"LocalBoardMode"}), KeyNotFoundError);
  EXPECT_EQ(other->CurrentGameModeType(), GameModeType(typeid(NullGameMode)));
}

TEST_F(GameModesTest, EditModesTapUnderTheirOwnNameAndGiveSelectionBack) {
  GroundEditMode::tileId = 14;
  manager->EnableGameMode<GroundEditMode>();
  EXPECT_FALSE(Core::SelectionManager::Instance()->IsEnabled());
  EXPECT_EQ(Core::TappableObject::TapEventPrefix(), "GroundEditMode");
  manager->DisableGameMode<GroundEditMode>();
  EXPECT_TRUE(Core::SelectionManager::Instance()->IsEnabled());
  EXPECT_EQ(Core::TappableObject::TapEventPrefix(), "");
  EXPECT_EQ(GroundEditMode::tileId, 14);
}

// The modes end with their manager; an edit mode then gives selection back without making a new
// selection manager when a tear-down took that one first.
TEST_F(GameModesTest, AnEditModeEndingAfterTheSelectionManagerWentMakesNoNewOne) {
  manager->EnableGameMode<BoardDesignMode>();
  DestroyImmediate(Core::SelectionManager::Instance()->Owner());
  ASSERT_FALSE(Core::SelectionManager::IsInstantiated());
  DestroyImmediate(manager->Owner());
  EXPECT_FALSE(Core::SelectionManager::IsInstantiated());
  EXPECT_EQ(Core::TappableObject::TapEventPrefix(), "");
}

TEST_F(GameModesTest, ListenerComponentsHearTheirModeUntilTheyGo) {
  const Ref<SceneObject> object = SceneObject::Create("Editor");
  const auto listener = object->AddComponent<EditItemListener>();
  std::vector<GameModeType> entered;
  const Subscription seen = GameMode::WillEnterGameModeEvent().Subscribe(
      Closure([&](GameModeType type) { entered.push_back(type); }));
  manager->EnableGameMode<EditableItemEditMode>();
  EXPECT_EQ(entered, std::vector<GameModeType>{typeid(EditableItemEditMode)});
  DestroyImmediate(*object);
  manager->DisableCurrentGameMode();
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
}

// The walls enter their painting with the listeners of that mode on their object, and only those:
// an item editor's listener beside them hears none of it.
TEST_F(GameModesTest, TheWallsPaintWithTheirObjectsListenersOfThatModeAlone) {
  manager->Configure("LocalBoardMode", {"LocalBoardMode", "EditableItemEditMode", "WallEditMode"});
  const Ref<SceneObject> object = SceneObject::Create("Walls");
  const auto walls = object->AddComponent<CellBoard::BoardWallFeature>();
  object->AddComponent<EditItemListener>();
  const auto ear = object->AddComponent<CellEditEar>();

  walls->EnterWallEditMode(5);
  EXPECT_TRUE(GameMode::IsActive<WallEditMode>());
  EXPECT_EQ(WallEditMode::tileId, 5);
  manager->DisableCurrentGameMode();
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_EQ(ear->heard, "");
  WallEditMode::tileId = 0;
}

TEST_F(GameModesTest, ItemEditingEndsWithABoardUpdateAndItsListenersHearEachStepByName) {
  const Ref<SceneObject> object = SceneObject::Create("Editor");
  object->AddComponent<EditItemListener>();
  const auto ear = object->AddComponent<CellEditEar>();
  const auto update = [](std::string key) {
    Core::GameContextController::OnGameContextUpdated().Invoke(
        Core::GameContextData{{std::move(key), std::string()}});
  };

  manager->EnableGameMode<EditableItemEditMode>();
  EXPECT_EQ(std::exchange(ear->heard, {}), "wd");
  EXPECT_EQ(Core::TappableObject::TapEventPrefix(), "EditableItemEditMode");
  update("Quests");
  EXPECT_TRUE(GameMode::IsActive<EditableItemEditMode>()) << "only the board ends it";
  update("Board");
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_EQ(ear->heard, "lg");
  EXPECT_TRUE(Core::SelectionManager::Instance()->IsEnabled());
  EXPECT_EQ(Core::TappableObject::TapEventPrefix(), "");

  manager->EnableGameMode<GroundEditMode>();
  update("Board");
  EXPECT_TRUE(GameMode::IsActive<GroundEditMode>()) << "item editing no longer listens";
}

// Item editing left by one of its own listeners as it hears of the entry stops listening with the
// leave: it does not begin to listen for the board after it has gone.
TEST_F(GameModesTest, ItemEditingLeftAsItsListenersHearOfTheEntryListensForNoBoard) {
  const size_t before = Core::GameContextController::OnGameContextUpdated().HandlerCount();
  const auto hop = New<SwitchesOn>(manager);
  EditableItemEditMode::AddListener(*hop);
  manager->EnableGameMode<EditableItemEditMode>();
  EditableItemEditMode::RemoveListener(*hop);

  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EXPECT_EQ(Core::GameContextController::OnGameContextUpdated().HandlerCount(), before)
      << "item editing still listens for the board after it was left";
}

// A mode left by one of its listeners as they hear of the entry tells the listeners after it of no
// entry: they heard of the leave, and their last word is that it was left.
TEST_F(GameModesTest, AModeLeftAsItsListenersHearOfTheEntryTellsTheRestNoEntryAfterTheLeave) {
  const struct {
    GameModeType mode;
    void (*add)(IGameModeListener&);
    void (*remove)(IGameModeListener&);
  } cases[] = {
      {typeid(BoardDesignMode), &BoardDesignMode::AddListener, &BoardDesignMode::RemoveListener},
      {typeid(EditableItemEditMode), &EditableItemEditMode::AddListener,
       &EditableItemEditMode::RemoveListener},
  };
  for (const auto& [mode, add, remove] : cases) {
    const auto hop = New<SwitchesOn>(manager);
    const auto log = New<StepLog>();
    add(*hop);
    add(*log);
    manager->EnableGameMode(mode);
    remove(*hop);
    remove(*log);

    EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>()) << mode.name();
    EXPECT_EQ(log->steps, (std::vector<std::string>{"will enter", "will leave", "did leave"}))
        << mode.name();
  }
}

// The same of a leave: brought back by one of its listeners as they hear of it, board design tells
// the listeners after it of no leave once they have heard it entered again.
TEST_F(GameModesTest, AModeBroughtBackAsItsListenersHearOfTheLeaveTellsTheRestNoLeave) {
  const auto refuser = New<RefusesToLeave>(manager, typeid(BoardDesignMode));
  const auto log = New<StepLog>();
  manager->EnableGameMode<BoardDesignMode>();
  BoardDesignMode::AddListener(*refuser);
  BoardDesignMode::AddListener(*log);
  manager->DisableCurrentGameMode();
  BoardDesignMode::RemoveListener(*refuser);
  BoardDesignMode::RemoveListener(*log);

  EXPECT_TRUE(GameMode::IsActive<BoardDesignMode>());
  EXPECT_EQ(log->steps, (std::vector<std::string>{"will leave", "will enter", "did enter"}));
}

// A listener that throws is logged: the others still hear, and the mode still ends with the board's
// update, which it listens for once its listeners have heard it come.
TEST_F(GameModesTest, AnEditModesListenerThatThrowsStopsNeitherTheOthersNorTheMode) {
  class Throwing final : public IGameModeListener {
   public:
    void WillEnterGameMode() override {}
    void DidEnterGameMode() override { throw InvalidOperationError("No entry."); }
    void WillReenterGameMode() override {}
    void DidReenterGameMode() override {}
    void WillLeaveGameMode() override {}
    void DidLeaveGameMode() override {}
    bool IsSubscribed() const override { return false; }
    void SetIsSubscribed(bool) override {}
  };
  const auto throwing = New<Throwing>();
  const auto log = New<StepLog>();
  EditableItemEditMode::AddListener(*throwing);
  EditableItemEditMode::AddListener(*log);
  Testing::ExpectLoggedError("No entry. In a handler of Throwing");
  manager->EnableGameMode<EditableItemEditMode>();
  EXPECT_EQ(log->steps, (std::vector<std::string>{"will enter", "did enter"}));
  Core::GameContextController::OnGameContextUpdated().Invoke(
      Core::GameContextData{{"Board", std::string()}});
  EXPECT_TRUE(GameMode::IsActive<LocalBoardMode>());
  EditableItemEditMode::RemoveListener(*throwing);
  EditableItemEditMode::RemoveListener(*log);
}

TEST_F(GameModesTest, ACameraFlipsItsLayersWhileAModeItListsIsOnAndOnlyThen) {
  const Ref<SceneObject> eye = SceneObject::Create("Camera");
  eye->SetActive(false);
  const auto camera = eye->AddComponent<Camera>();
  camera->SetCullingMask(LayerMask::Of({"Default", "UI"}));
  const auto toggle = eye->AddComponent<UI::ToggleCullingMaskOnGameModeEntered>();
  toggle->cullingMask = LayerMask::Of({"UI"});
  toggle->gameModes = {"GroundEditMode"};
  eye->SetActive(true);

  manager->EnableGameMode<BoardDesignMode>();  // not listed
  EXPECT_EQ(camera->CullingMask(), LayerMask::Of({"Default", "UI"}));
  manager->EnableGameMode<GroundEditMode>();
  EXPECT_EQ(camera->CullingMask(), LayerMask::Of({"Default"}));
  manager->DisableCurrentGameMode();  // back to board design, leaving the ground's mode
  EXPECT_EQ(camera->CullingMask(), LayerMask::Of({"Default", "UI"}));
}

// A tap ends the mode unless it lands on the component's own object or on one whose tag is
// ignored, or taps are switched off; a tap on empty space ends it.
TEST_F(GameModesTest, ATapOutsideTheObjectLeavesItsMode) {
  using Testing::RunSeconds;
  using Testing::Spawn;
  Spawn<EventSystem>();
  Core::TouchInput::Instance();
  const auto camera = Spawn<Camera>();  // 100 pixels to a unit, centred on the origin
  camera->SetOrthographicSize(3.6f);
  camera->Owner().SetPosition({0, 0, -10});
  camera->Owner().AddComponent<Core::CustomPhysicsRaycaster>();
  Testing::Player player;
  player.pace = 0;
  RunSeconds(0.5);

  SceneObject& garden = Spawn<BoxCollider>()->Owner();
  const auto tapOutside = garden.AddComponent<CellBoard::TapOutsideObjectToExitGameMode>();
  tapOutside->gameMode = "GroundEditMode";
  tapOutside->ignoreTags = {"HUD"};
  SceneObject& button = Spawn<BoxCollider>()->Owner();
  button.SetPosition({3, 0, 0});
  button.SetTag("HUD");

  struct Case {
    const char* name;
    Vector2 at;
    bool enabled;
    bool leaves;
  };
  for (const Case& tap : {Case{"on the garden", {640, 360}, true, false},
                          Case{"on an ignored tag", {940, 360}, true, false},
                          Case{"on empty space", {640, 80}, true, true},
                          Case{"with taps off", {640, 80}, false, false}}) {
    manager->EnableGameMode<GroundEditMode>();
    CellBoard::TapOutsideObjectToExitGameMode::SetEnabled(tap.enabled);
    player.PressAt(tap.at);
    RunSeconds(0.05);
    player.Release();
    RunSeconds(0.4);
    EXPECT_EQ(GameMode::IsActive<GroundEditMode>(), !tap.leaves) << tap.name;
    CellBoard::TapOutsideObjectToExitGameMode::SetEnabled(true);
  }
}

}  // namespace
}  // namespace Tarnix::GameModes
