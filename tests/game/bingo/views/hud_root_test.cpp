#include "core/collections/registry.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game/bingo/pathfinding/pathfinding_room.h"
#include "game/bingo/views/hud/win_pattern_cycle.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "tests/game/bingo/setup/setup_models.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;

/// A panel that counts how it was shown and hidden.
class FakePanel final : public IHUDSubviewPresenter {
 public:
  void Present() override {
    shown = true;
    ++presented;
  }
  void Dismiss() override { shown = false; }
  bool shown = false;
  int presented = 0;
};

/// The win patterns' panel, which also remembers how it was last configured.
class FakeWinPatterns final : public IHUDSubviewPresenter,
                              public UI::IConfigurable<WinPatternCycleViewControllerConfig> {
 public:
  void Present() override { shown = true; }
  void Dismiss() override { shown = false; }
  void Configure(const WinPatternCycleViewControllerConfig& config) override {
    animated = config.IsAnimated;
  }
  bool shown = false;
  bool animated = true;
};

/// The called numbers' table, given what to do when it is closed.
class FakeTable final : public IHUDSubviewPresenter, public UI::IConfigurable<Delegate<void()>> {
 public:
  void Present() override { shown = true; }
  void Dismiss() override { shown = false; }
  void Configure(const Delegate<void()>& onClose) override { close = onClose; }
  bool shown = false;
  Delegate<void()> close;
};

/// A panel of the room that writes down, in one log with the others, when it was given its view
/// and when it was shown.
template <class View>
class LoggingPanel final : public IHUDSubviewPresenter, public UI::IConfigurable<Ref<View>> {
 public:
  LoggingPanel(std::string name, std::vector<std::string>& log)
      : _name(std::move(name)), _log(log) {}
  void Present() override { _log.push_back("show " + _name); }
  void Dismiss() override {}
  void Configure(const Ref<View>& view) override {
    if (view) _log.push_back("configure " + _name);
  }

 private:
  std::string _name;
  std::vector<std::string>& _log;
};

class Navigator final : public IApplicationController {
 public:
  int lobbies = 0;
  int GetCurrentRoomId() const override { return 0; }
  int GetCurrentWorldId() const override { return 0; }
  bool IsInWorldMap() const override { return false; }
  bool IsInRoom() const override { return true; }
  void GoToLobby(int) override { ++lobbies; }
  void GoToLobby(int, int) override { ++lobbies; }
  void GoToLobby() override { ++lobbies; }
  void GoToBingoRoom(int) override {}
  void GoToWorldMap() override {}
  void ResetBingoRoomController() override {}
  Ref<IBingoRoomController> GetBingoRoomController() const override { return nullptr; }
  void SetBingoRoomController(Ref<IBingoRoomController>) override {}
  Ref<Lobby::LobbyController> GetLobbyController() const override { return nullptr; }
  Ref<SceneObject> ApplicationTransform() const override { return nullptr; }
};

/// What a room tells the HUD's view, set by hand.
class RoomFacts final : public IGameHUDViewDatasource {
 public:
  bool winPatterns = false;
  bool energyBetting = false;
  bool fixedCardCount = false;
  bool tournament = false;
  std::string GameRoomName() const override { return "Moonlit Garden"; }
  std::string CharacterImageName() const override { return {}; }
  bool ShouldShowCardSelectionAvatarView() const override { return winPatterns; }
  bool ShouldShowInstantBoost() const override { return false; }
  bool ShouldShowInfoButton() const override { return false; }
  bool ShouldShowTournamentArrow() const override { return tournament; }
  bool ShouldShowEnergyBetting() const override { return energyBetting; }
  bool HasFixedCardCount() const override { return fixedCardCount; }
};

/// The room's HUD root on its own, with panels that only say whether they show.
class HudRootTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartViews();
    navigator = New<Navigator>();
    ApplicationControllerLocator::Set(navigator);
    hud = New<GameHUDViewController>();
    GameHUDViewController::Present(hud);
    player.WaitFor("game_hud_root_view/Top/Home");
    view = SceneObject::Find("game_hud_root_view");
  }

  void TearDown() override {
    hud->Dismiss();
    player.Wait(0.5);
    ApplicationControllerLocator::Remove(*navigator);
    ViewTest::TearDown();
  }

  void AttachPanels() {
    hud->AttachPreGameSubviewControllers({.powerUpMeterViewPresenter = meter,
                                          .cardSelectViewPresenter = cardSelect,
                                          .winPatternCycleViewPresenter = patterns,
                                          .winPatternCycleViewConfigurable = patterns});
    GameHUDSubviewControllersConfig round;
    round.ballCalledTableViewPresenter = table;
    round.ballCalledTableViewConfigurable = table;
    round.simulatedPlayersViewController = players;
    round.autoStartHUDViewPresenter = autoStart;
    hud->AttachSubviewControllers(round);
  }

  /// A new HUD, with the last one gone, asked for card selection before it has a view, which keeps
  /// the selection for when the view comes.
  void AskForCardSelectionBeforeTheView() {
    hud->Dismiss();
    player.Wait(0.5);
    hud = New<GameHUDViewController>();
    AttachPanels();
    hud->GoToCardSelection();
  }

  /// The one phase trigger that is waiting for the HUD's animator, or "" for none.
  std::string PendingTrigger() {
    const Ref<Animator> animator = view->GetComponent<Animator>();
    std::string pending;
    for (const char* trigger :
         {GameHUDView::kAnimationTriggerCardSelection,
          GameHUDView::kAnimationTriggerCardSelectionAvatarView,
          GameHUDView::kAnimationTriggerCardSelectionFullWidth,
          GameHUDView::kAnimationTriggerCardSelectionEnergyBetPayTable,
          GameHUDView::kAnimationTriggerInBingoGame, GameHUDView::kAnimationTriggerCountDown,
          GameHUDView::kAnimationTriggerPostBingoGame}) {
      if (!animator->GetBool(trigger)) continue;
      EXPECT_EQ(pending, "") << "two triggers at once: " << pending << " and " << trigger;
      pending = trigger;
      animator->ResetTrigger(trigger);
    }
    return pending;
  }

  float InstantBoostAlpha() {
    return view->Find("Top/InstantBoostContainer")->GetComponent<CanvasGroup>()->Alpha();
  }

  Ref<Navigator> navigator;
  Ref<GameHUDViewController> hud;
  Ref<SceneObject> view;
  Ref<FakePanel> meter = New<FakePanel>();
  Ref<FakePanel> cardSelect = New<FakePanel>();
  Ref<FakeWinPatterns> patterns = New<FakeWinPatterns>();
  Ref<FakeTable> table = New<FakeTable>();
  Ref<FakePanel> players = New<FakePanel>();
  Ref<FakePanel> autoStart = New<FakePanel>();
};

TEST_F(HudRootTest, EachKindOfRoomChoosesItsCardsAndOptionsInItsOwnLayout) {
  struct Case {
    bool winPatterns, energyBetting, fixedCardCount;
    const char* choosing;
    const char* options;
  } const cases[] = {
      {false, false, false, "CardSelectionAvatar", "CardSelectionAvatar"},
      {true, false, false, "CardSelection", "CardSelection"},
      {true, true, false, "CardSelectionEnergyBetPayTable", "CardSelectionEnergyBetPayTable"},
      // A staking room with one card count has no picker beside its table, until the options.
      {false, true, true, "CardSelectionFullWidth", "CardSelectionEnergyBetPayTable"},
  };
  const Ref<GameHUDView> hudView = view->GetComponent<GameHUDView>();
  for (const Case& c : cases) {
    const auto facts = New<RoomFacts>();
    facts->winPatterns = c.winPatterns;
    facts->energyBetting = c.energyBetting;
    facts->fixedCardCount = c.fixedCardCount;
    hudView->Configure({.gameHUDViewDatasource = facts, .gameHUDViewDelegate = hud});
    hudView->GoToCardSelection();
    EXPECT_EQ(PendingTrigger(), c.choosing) << c.winPatterns << c.energyBetting << c.fixedCardCount;
    hudView->GoToGameOptions();
    EXPECT_EQ(PendingTrigger(), c.options) << c.winPatterns << c.energyBetting << c.fixedCardCount;
  }
}

// In a tournament the arrow shows while the cards are chosen, and never once they are.
TEST_F(HudRootTest, ATournamentsArrowShowsOnlyWhileItsCardsAreChosen) {
  const Ref<GameHUDView> hudView = view->GetComponent<GameHUDView>();
  const Ref<SceneObject> arrow = view->FindChild("TournamentArrow");
  ASSERT_TRUE(arrow) << "the HUD has no tournament arrow";
  const auto facts = New<RoomFacts>();
  facts->tournament = true;
  hudView->Configure({.gameHUDViewDatasource = facts, .gameHUDViewDelegate = hud});
  EXPECT_FALSE(arrow->IsActiveSelf()) << "shown before the cards are chosen";
  hudView->GoToCardSelection();
  EXPECT_TRUE(arrow->IsActiveInHierarchy());
  player.Screenshot("hud_tournament_arrow");
  hudView->GoToGameOptions();
  EXPECT_FALSE(arrow->IsActiveSelf());
  hudView->GoToCardSelection();
  hudView->GoToCountDown();
  EXPECT_FALSE(arrow->IsActiveSelf());
  hudView->GoToCardSelection();
  hudView->GoToTournamentPregame();
  EXPECT_FALSE(arrow->IsActiveSelf());
  facts->tournament = false;
  hudView->GoToCardSelection();
  EXPECT_FALSE(arrow->IsActiveSelf()) << "shown outside a tournament";
}

TEST_F(HudRootTest, APhaseShowsItsPanelsAndHidesTheLastOnes) {
  AttachPanels();
  hud->GoToCardSelection();
  EXPECT_EQ(PendingTrigger(), "CardSelection");
  EXPECT_TRUE(meter->shown && cardSelect->shown && patterns->shown);
  EXPECT_FALSE(patterns->animated);  // beside the picker, the patterns stand still
  EXPECT_FALSE(hud->ShouldDisableInvalidInGameActions());

  hud->LeaveCardSelection();
  EXPECT_EQ(PendingTrigger(), "CardSelection");
  EXPECT_FALSE(cardSelect->shown);
  hud->GoToCountDown();
  EXPECT_EQ(PendingTrigger(), "CountDown");
  EXPECT_FALSE(meter->shown);
  EXPECT_TRUE(hud->ShouldDisableInvalidInGameActions());

  hud->GoToInBingoGame();
  EXPECT_EQ(PendingTrigger(), "InBingoGame");
  EXPECT_TRUE(meter->shown && players->shown && autoStart->shown);
  EXPECT_FALSE(patterns->shown || table->shown);

  hud->GoToPostBingoGame();
  EXPECT_EQ(PendingTrigger(), "PostBingoGame");
  EXPECT_FALSE(meter->shown || players->shown || autoStart->shown);
  // The round's panels are let go; those of the room stay for the next round.
  hud->GoToCardSelection();
  EXPECT_TRUE(meter->shown && cardSelect->shown);
  EXPECT_FALSE(players->shown);
}

// Each of the room's own panels has its view before it shows, and shows before the next is set up.
TEST_F(HudRootTest, TheRoomsPanelsAreEachGivenTheirViewAndShownInTurn) {
  std::vector<std::string> log;
  const auto scratcher = New<LoggingPanel<MysteryBox::ScratcherHUDView>>("scratcher", log);
  const auto looks = New<LoggingPanel<GameCustomization::GameCustomizationHUDView>>("looks", log);
  hud->AttachPreGameSubviewControllers({.scratcherHUDViewPresenter = scratcher,
                                        .gameCustomizationHUDViewPresenter = looks,
                                        .scratcherHUDViewConfigurable = scratcher,
                                        .gameCustomizationHUDViewConfigurable = looks});
  hud->GoToCardSelection();
  EXPECT_EQ(log, (std::vector<std::string>{"configure scratcher", "show scratcher",
                                           "configure looks", "show looks"}));
}

TEST_F(HudRootTest, TheRightSideShowsOnePanelAndTheTableToggleAlwaysOpensTheTable) {
  AttachPanels();
  const float templateAlpha = InstantBoostAlpha();
  hud->GoToCardSelection();
  EXPECT_EQ(InstantBoostAlpha(), templateAlpha);
  hud->LeaveCardSelection();
  hud->GoToCountDown();
  hud->GoToInBingoGame();
  EXPECT_EQ(InstantBoostAlpha(), 1);

  hud->OpenWinPattern();
  EXPECT_TRUE(patterns->shown && patterns->animated);
  EXPECT_FALSE(players->shown);
  // From the patterns, the toggle opens the table, not the players.
  hud->OnBallCalledTableToggleButtonClicked();
  EXPECT_TRUE(table->shown);
  EXPECT_FALSE(patterns->shown || players->shown || autoStart->shown);
  EXPECT_EQ(InstantBoostAlpha(), 0);

  // A press of a later frame: one in the same frame is a second finger's, and is not heard.
  RunFrames(1);
  hud->OnBallCalledTableToggleButtonClicked();
  EXPECT_TRUE(players->shown && autoStart->shown);
  EXPECT_FALSE(table->shown);
  EXPECT_EQ(InstantBoostAlpha(), 1);

  // Closing the table from inside it goes back to the players as well.
  RunFrames(1);
  hud->OnBallCalledTableToggleButtonClicked();
  ASSERT_TRUE(table->close);
  table->close();
  EXPECT_TRUE(players->shown);
  EXPECT_FALSE(table->shown);
}

TEST_F(HudRootTest, HomeLeavesAtOnceWhileChoosingAndAsksOnceARoundIsUnderWay) {
  AttachPanels();
  hud->GoToCardSelection();
  player.Tap("game_hud_root_view/Top/Home");
  EXPECT_EQ(navigator->lobbies, 1);

  hud->LeaveCardSelection();
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitFor("message_two_actions_dialog");
  EXPECT_EQ(navigator->lobbies, 1);
  // Backing out of the question keeps the player in the room, and the question comes again.
  player.PressBack();
  player.WaitUntilGone("message_two_actions_dialog");
  EXPECT_EQ(navigator->lobbies, 1);
  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("message_two_actions_dialog/Buttons/Positive");
  EXPECT_EQ(navigator->lobbies, 2);
  player.WaitUntilGone("message_two_actions_dialog");
}

// The round's end closes the HUD's dialogs, also those still on their way: a question to leave
// asked as the last ball fell must not come up over the round's end and its rewards.
TEST_F(HudRootTest, TheRoundsEndClosesTheQuestionToLeaveWhileItIsStillOnItsWay) {
  AttachPanels();
  hud->GoToCardSelection();
  hud->LeaveCardSelection();
  player.Tap("game_hud_root_view/Top/Home");
  ASSERT_FALSE(SceneObject::Find("message_two_actions_dialog")) << "it came at once";
  hud->CloseDialogs();
  player.Wait(1);
  EXPECT_FALSE(SceneObject::Find("message_two_actions_dialog"));
  EXPECT_FALSE(UI::ViewPresentationManager::Instance()->IsPresenting());
  // Asked again, it comes.
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitFor("message_two_actions_dialog");
  player.PressBack();
  player.WaitUntilGone("message_two_actions_dialog");
  EXPECT_EQ(navigator->lobbies, 0);
}

TEST_F(HudRootTest, CardSelectionLeftBeforeTheHudHasLoadedIsNotShownWhenItComes) {
  AskForCardSelectionBeforeTheView();
  hud->LeaveCardSelection();
  GameHUDViewController::Present(hud);
  player.WaitFor("game_hud_root_view/Top/Home");
  view = SceneObject::Find("game_hud_root_view");
  EXPECT_FALSE(cardSelect->shown);
  EXPECT_EQ(PendingTrigger(), "");
  // The round is on its way: home asks before it leaves.
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitFor("message_two_actions_dialog");
  EXPECT_EQ(navigator->lobbies, 0);
  player.PressBack();
  player.WaitUntilGone("message_two_actions_dialog");
}

// A HUD dismissed before its view came forgets the card selection asked for meanwhile: shown again,
// it comes without the last visit's panels, which waited for the view and opened over it.
TEST_F(HudRootTest, CardSelectionAskedForBeforeADismissalIsNotShownWhenTheHudComesAgain) {
  AskForCardSelectionBeforeTheView();
  hud->Dismiss();
  AttachPanels();
  GameHUDViewController::Present(hud);
  player.WaitFor("game_hud_root_view/Top/Home");
  view = SceneObject::Find("game_hud_root_view");
  player.Wait(0.2);
  EXPECT_FALSE(cardSelect->shown || meter->shown);
  EXPECT_EQ(PendingTrigger(), "");
}

// The HUD's view is kept for the next visit once it has gone: it keeps nothing of the controller
// that set it up, and so nothing of that visit's room.
TEST_F(HudRootTest, AGoneHudKeepsNothingOfItsController) {
  hud->Dismiss();
  player.Wait(0.5);
  EXPECT_TRUE(GoesWhenLetGo(hud));
  hud = New<GameHUDViewController>();
  GameHUDViewController::Present(hud);
  player.WaitFor("game_hud_root_view/Top/Home");
}

// A visit that ended with the called numbers open hid the instant boost: the bar, kept for the
// next visit, comes back with the template's, and the boost can be seen and tapped again.
TEST_F(HudRootTest, AHudKeptForTheNextVisitComesBackWithTheTemplatesInstantBoost) {
  const float templateAlpha = InstantBoostAlpha();
  AttachPanels();
  hud->GoToCardSelection();
  hud->LeaveCardSelection();
  hud->GoToCountDown();
  hud->GoToInBingoGame();
  hud->OnBallCalledTableToggleButtonClicked();
  ASSERT_EQ(InstantBoostAlpha(), 0);
  hud->Dismiss();
  player.Wait(1);
  hud = New<GameHUDViewController>();
  GameHUDViewController::Present(hud);
  player.WaitFor("game_hud_root_view/Top/Home");
  view = SceneObject::Find("game_hud_root_view");
  const Ref<CanvasGroup> boost =
      view->Find("Top/InstantBoostContainer")->GetComponent<CanvasGroup>();
  EXPECT_EQ(boost->Alpha(), templateAlpha);
  EXPECT_TRUE(boost->IsInteractable() && boost->BlocksRaycasts());
}

class DismissCounter final : public UI::IViewDismissSubscriber {
 public:
  void OnViewDismiss(SceneObject&) override { ++dismissed; }
  int dismissed = 0;
};

// A room entered from another presents the HUD while it is still up: its view is set up afresh,
// and whoever hears its events hears its dismissal once.
TEST_F(HudRootTest, AHudPresentedAgainWhileUpIsHeardGoingOnce) {
  hud->Dismiss();
  player.Wait(0.5);
  const auto counter = New<DismissCounter>();
  hud = New<GameHUDViewController>(counter);
  GameHUDViewController::Present(hud);
  player.WaitFor("game_hud_root_view/Top/Home");
  GameHUDViewController::Present(hud);
  player.Wait(0.5);
  AttachPanels();
  hud->GoToCardSelection();
  hud->Dismiss();
  player.WaitUntilGone("game_hud_root_view");
  EXPECT_EQ(counter->dismissed, 1);
  EXPECT_FALSE(meter->shown || cardSelect->shown);
  EXPECT_FALSE(Core::Registry<SceneObject>::Instance()->NamedObject("DefaultGameCardsContainer"));
}

TEST_F(HudRootTest, WhileTheButtonsAreOffOnlyThePatternsAndTheTableAnswer) {
  AttachPanels();
  hud->GoToCardSelection();
  hud->LeaveCardSelection();
  hud->GoToCountDown();
  hud->GoToInBingoGame();
  hud->SetAreHUDButtonsInteractable(false);
  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("game_hud_root_view/Top/Settings");
  player.Wait(0.3);
  EXPECT_FALSE(SceneObject::Find("message_two_actions_dialog"));
  EXPECT_FALSE(SceneObject::Find("settings_dialog"));
  EXPECT_EQ(navigator->lobbies, 0);
  player.Tap("game_hud_root_view/Left/Table");
  EXPECT_TRUE(table->shown);
  hud->OpenWinPattern();
  EXPECT_TRUE(patterns->shown);
}

TEST_F(HudRootTest, CardContainersAreNamedForTheWheelOfTheirPageSize) {
  const auto& constants = *AppConstants::Instance();
  const int min = constants.CardsShownPerPageMin();
  EXPECT_EQ(GameHUDViewController::GetCardCollectionContainerRegistryName(min),
            std::string("GameCardsContainer_") + constants.WheelPrefabName(min));
  EXPECT_EQ(GameHUDViewController::GetCardCollectionContainerRegistryName(min + 1),
            std::string("GameCardsContainer_") +
                constants.WheelPrefabName(constants.CardsShownPerPageMax()));
  // Each of the template's wheels has its container registered while the HUD shows.
  for (const auto& [wheel, container] :
       view->GetComponent<GameHUDView>()->WheelPrefabToGameCardContainerMap()) {
    EXPECT_EQ(Core::Registry<SceneObject>::Instance()->NamedObject("GameCardsContainer_" + wheel),
              container)
        << wheel;
  }
}

// The bar's place among the singletons: one object, under its own name, that outlives scenes.
TEST_F(HudRootTest, TheBarsSingletonIsOneObjectUnderTheSingletons) {
  const Ref<GameHUDStack> stack = GameHUDStack::Instance();
  EXPECT_EQ(GameHUDStack::Instance(), stack);
  EXPECT_EQ(stack->Owner().Path(), "Singletons/(singleton) Tarnix.Game.Bingo.GameHUDStack");
}

// The info button shows where the game type explains itself, in words or in an introduction of its
// own; the maze's type is no exception.
struct InfoCase {
  const char* name;
  bool words;
  const char* introduction;
  bool shown;
};

class HudInfoButtonTest : public ClientTest, public ::testing::WithParamInterface<InfoCase> {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    LoadSetupModels(context);
    // The maze's own layouts are there too, as in the game.
    mazes->InitGameContextModel(context, Pathfinding::PathfindingRoomDataList::kGameContextKey,
                                Core::CacheDataType::System, false);
    Pathfinding::PathfindingManagerFactory::SetManager(New<Pathfinding::PathfindingManager>(mazes));
  }

  Ref<Pathfinding::PathfindingRoomDataList> mazes = New<Pathfinding::PathfindingRoomDataList>();
};

TEST_P(HudInfoButtonTest, ShowsWhereTheGameTypeHasWordsOrAnIntroduction) {
  constexpr int kMazeRoom = 8;
  const InfoCase& c = GetParam();
  for (auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
    if (!New<GameType>(type)->IsPathfinding()) continue;
    if (!c.words) type->displayInfoMessage->contentKeys.clear();
    type->introPrefabName = c.introduction;
  }
  StartClient();
  const auto hud = New<GameHUDViewController>();
  ASSERT_TRUE(
      Pathfinding::PathfindingManagerFactory::GetManager()->HasPathfindingRoomData(kMazeRoom));
  hud->SetRoom(RoomList::Instance()->LoadById(kMazeRoom), false);
  EXPECT_EQ(hud->ShouldShowInfoButton(), c.shown);
}

INSTANTIATE_TEST_SUITE_P(Maze, HudInfoButtonTest,
                         ::testing::Values(InfoCase{"Words", true, "", true},
                                           InfoCase{"Introduction", false, "maze_intro", true},
                                           InfoCase{"Neither", false, "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tarnix::Game::Bingo
