// The tutorial actions that play the first-time tutorial's round: into the tutorial room, start
// the scripted round, call its balls one by one, and close it with the reward screen.

#include <algorithm>
#include <exception>

#include "base/log.h"
#include "client/context/shared_constants.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "features/cosmetics/room_customization.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/tutorials/held_switch.h"
#include "features/tutorials/tutorial.h"
#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/post_game/post_game_state.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/tutorials/tutorial_bingo_room.h"
#include "game/bingo/tutorials/tutorial_mystery_chest.h"
#include "game/shell/loading/full_screen_loading_view_controller.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/tutorials/ftue.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/navigation/camera_switcher.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "ui/dialogs/message_dialog.h"

// The game's own actions are filed under the game family, so their class names are the game's
// prefix and their type. Their code stays in the tutorials' namespace: a namespace
// Tarnix::Game::Tutorials would hide Tarnix::Tutorials from every `Tutorials::` name written in
// the game's code.
namespace Tarnix::Tutorials::Actions {
namespace {

using Game::AppConstants;
using ApplicationControllerLocator = Game::ApplicationControllerLocator;
using Game::Bingo::BingoGameResult;
using Game::Bingo::IBingoRoomController;
using Game::Bingo::TutorialBingoRoomController;

void SwitchCamera(const char* name) {
  Game::CameraSwitcherLocator::GetCameraSwitcher()->SwitchToCameraWithName(name);
}

Ref<IBingoRoomController> CurrentRoom() {
  return ApplicationControllerLocator::Get()->GetBingoRoomController();
}

Ref<Currency::ICurrencyManager> InstalledPurse() {
  return Currency::CurrencyManagerFactory::GetCurrencyManager();
}
void InstallPurse(Ref<Currency::ICurrencyManager> purse) {
  Currency::CurrencyManagerFactory::SetCurrencyManager(std::move(purse));
}
using HeldPurse = HeldSwitch<&InstalledPurse, &InstallPurse>;

/// Puts the practice room away and brings the lobby of the default world back.
void LeaveThePracticeRoom(const Ref<IBingoRoomController>& roomController) {
  if (const auto hud = roomController->BingoGameHUD()) hud->SetAreHUDButtonsInteractable(true);
  roomController->Reset();
  const auto application = ApplicationControllerLocator::Get();
  application->ResetBingoRoomController();
  if (const auto lobby = application->GetLobbyController())
    lobby->SetCurrentWorldId(AppConstants::Instance()->DefaultWorldId());
  SwitchCamera(Game::kLobbyGameCamera);
}

/// The practice round's deal can't be played: the tutorial ends for this run with nothing recorded,
/// as an offer never shown does, so that the next start offers it again, and the player hears
/// what a room says of a round that it couldn't start. Its gates come down with it.
void GiveUpThePracticeRound() {
  const auto manager = TutorialManager::Instance();
  const auto tutorial = manager->CurrentTutorial();
  if (tutorial->TutorialId() == AppConstants::Instance()->FTUETutorialId() &&
      tutorial->IsPlaying()) {
    manager->CancelCurrentTutorial();
    FTUE::AnnounceCancel();
  }
  UI::MessageViewController::Present({
      .header = Game::AppSharedStrings::GeneralErrorMessageHeader(),
      .message = Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"),
      .prefabName = "message_dialog",
      .positiveButtonText = Game::AppSharedStrings::GeneralTextContinue(),
      .showCloseButton = false,
      .autoAssignAndroidBackButton = true,
      .shouldSnapshot = false,
  });
}

}  // namespace

/// Takes the player from the lobby into the tutorial room, behind the room-loading view, with a
/// purse that pretends they can afford everything, and holds its step until they pick the card.
/// Its end gives the real purse back; without a revert the pretend one stays. The real one, its
/// `_cachedCurrencyManager`, is kept by the held switch, so that two entries of it in a step give
/// back the purse that the first found.
class TutorialActionEnterPregame final : public TutorialAction {
 public:
  static constexpr int kRoomId = 1;
  static constexpr char kLoadingViewPrefabName[] = "full_screen_room_loading_view";

  void OnActionStarted() override {
    _fullScreenAnimationCompleted = false;
    _exitConditionMet = false;
    _finishedLoading = false;
    _covered = false;  // a tutorial played again covers the screen again
    _givenUp = false;
    HeldPurse::Hold(this, RevertsOnEnded(), New<Game::Bingo::TutorialCurrencyManager>());

    // Started again while the last entry's loading view is still up: that view and the room it
    // was bringing in go, or the view would cover the screen for good, and what they call back
    // later speaks for that entry alone.
    const int entry = ++_entry;
    if (const auto earlier = std::exchange(_fullScreenLoadingViewController, nullptr)) {
      earlier->Dismiss();
      if (const auto room = std::exchange(_roomController, nullptr)) room->Reset();
    }
    _roomController = TutorialBingoRoomController::Make(
        ApplicationControllerLocator::Get()->ApplicationTransform(),
        BindWeak(this,
                 [this, entry] {
                   if (entry == _entry) _finishedLoading = true;
                 }),
        BindWeak(this,
                 [this, entry] {
                   if (entry == _entry) _exitConditionMet = true;
                 }),
        BindWeak(this, [this, entry] {
          if (entry == _entry) HandleRoomFailed();
        }));
    _fullScreenLoadingViewController =
        New<Game::FullScreenLoadingViewController>(kLoadingViewPrefabName,
                                                   BindWeak(this,
                                                            [this, entry] {
                                                              if (entry == _entry)
                                                                HandleScreenCovered();
                                                            }),
                                                   BindWeak(this, [this, entry] {
                                                     if (entry == _entry) HandleAnimationCleared();
                                                   }));
    Game::FullScreenLoadingViewController::Present(_fullScreenLoadingViewController);
  }

  /// The real purse comes back once the last of these in force has ended: each putting back the
  /// one it found would leave the second's find, a pretend purse, in the player's hands for good.
  void OnActionEnded() override { HeldPurse::LetGo(this); }
  ~TutorialActionEnterPregame() override { HeldPurse::Forget(this); }

  bool IsExitConditionMet() override { return _exitConditionMet; }
  bool IsFinishedLoading() override { return _finishedLoading && _fullScreenAnimationCompleted; }

 private:
  void HandleScreenCovered() {
    if (!_roomController || _covered) return;
    _covered = true;
    const auto room = Game::RoomList::Instance()->LoadById(kRoomId);
    _roomController->CreateRoomBackground(room->Background());
    if (const auto lobby = ApplicationControllerLocator::Get()->GetLobbyController())
      lobby->Dispose();
    SwitchCamera(Game::kBingoGameCamera);
    if (_fullScreenLoadingViewController) _fullScreenLoadingViewController->Dismiss();
  }

  void HandleAnimationCleared() {
    _fullScreenLoadingViewController = nullptr;
    if (!_roomController) return;
    _roomController->SetCurrentRoomId(kRoomId);
    if (_givenUp) return;  // its bar failed as it was made
    ApplicationControllerLocator::Get()->SetBingoRoomController(_roomController);
    _fullScreenAnimationCompleted = true;
  }

  /// The practice room can't be shown: nothing would ever let this step go on, with its gates
  /// holding the lobby that the player is sent back to. The practice is given up, once.
  void HandleRoomFailed() {
    if (!_roomController || std::exchange(_givenUp, true)) return;
    Log::Warning("The practice room can't be shown; the tutorial gives the practice round up.");
    LeaveThePracticeRoom(_roomController);
    Core::CoroutineHelper::WaitOneFrame(Closure(&GiveUpThePracticeRound));
  }

  bool _fullScreenAnimationCompleted = false;
  bool _exitConditionMet = false;
  bool _finishedLoading = false;
  bool _covered = false;
  bool _givenUp = false;
  int _entry = 0;
  Ref<Game::FullScreenLoadingViewController> _fullScreenLoadingViewController;
  Ref<TutorialBingoRoomController> _roomController;
};
REGISTER_TUTORIAL_ACTION(Game, TutorialActionEnterPregame, "EnterPregame");

/// Deals the tutorial's own cards and balls in the tutorial room and shows the round's HUD. Balls
/// wait for "CallBall".
class TutorialActionStartBingoGame final : public TutorialAction {
 public:
  static constexpr char kStartSoundKey[] = "countdownNumber0";

  void OnActionStarted() override {
    const auto room = CurrentRoom();
    const auto data = AppConstants::Instance()->FTUEGameData();
    // A deal missing, or one that the round refuses (a card that repeats a number, say), leaves
    // nothing to play: the player goes back to the lobby, and the tutorial ends a frame later, once
    // this step is out of the way.
    if (!room || !data) {
      Log::Error("The first-time tutorial's round has no room or no deal; back to the lobby.");
      return GiveUp(room);
    }
    try {
      room->HandleGameDataReceived(New<Game::Bingo::GameData>(data));
    } catch (const std::exception& error) {
      Log::Error("The first-time tutorial's round can't be dealt; back to the lobby. {0}",
                 error.what());
      return GiveUp(room);
    }
    const auto game = room->BingoGame();
    // The tutorial room has started it already; a second start would attach everything twice.
    if (!game->HasStarted()) game->StartGame(true);

    const auto hud = room->BingoGameHUD();
    hud->AttachSubviewControllers(
        room->GameHudSubviewControllerDataProvider()->GetGameHUDSubviewControllersConfig());
    hud->HidePowerUpMeter();
    hud->GoToInBingoGame();
    // The practice round is left only through its reward screen: Home, Back and the room's other
    // buttons wait until then, whatever step the tutorial is at.
    hud->SetAreHUDButtonsInteractable(false);

    const std::string file = Game::Bingo::SoundDefinitionList::Instance()->MapKeyToFile(
        kStartSoundKey, Game::IRoomExtensions::GetCurrentVoicePrefix(game->Room()));
    if (!file.empty()) Core::AudioController::Instance()->PlaySFX(file, 1.0f, 0, false, 1.0f);
  }
  void OnActionEnded() override {}

 private:
  static void GiveUp(const Ref<IBingoRoomController>& room) {
    if (room) LeaveThePracticeRoom(room);
    Core::CoroutineHelper::WaitOneFrame(Closure(&GiveUpThePracticeRound));
  }
};
REGISTER_TUTORIAL_ACTION(Game, TutorialActionStartBingoGame, "StartBingoGame");

/// One ball of the tutorial's round. Without a tutorial round it does nothing.
class TutorialActionCallBall final : public TutorialAction {
 public:
  void OnActionStarted() override {
    Events::EventManager::Broadcast(
        Game::Bingo::CallBallTutorialEvent(Game::Bingo::TutorialConstants::kTutorialBallCallCount));
  }
  void OnActionEnded() override {}
};
REGISTER_TUTORIAL_ACTION(Game, TutorialActionCallBall, "CallBall");

/// Ends the tutorial's round with the ordinary reward screen and one chest that opens for nothing,
/// and reports it as a round played on no cards, with its bingo. The screen's button leads back to
/// the lobby; the step goes on once the screen shows.
class TutorialActionEnterPostGame final : public TutorialAction {
 public:
  void OnActionStarted() override {
    _isFinishedLoading = false;
    const auto roomController = CurrentRoom();
    const auto game = roomController ? roomController->BingoGame() : nullptr;
    if (!game || !Game::Bingo::IBingoGameExtensions::IsValid(game)) {
      Log::Error("The first-time tutorial has no round to end.");
      _isFinishedLoading = true;
      return;
    }
    roomController->BingoGameHUD()->GoToPostBingoGame();
    if (const auto powerUps = roomController->PowerUpController()) powerUps->HandleGameEnded();
    game->StopGame();

    const Ref<BingoGameResult> result = game->Result();
    const Ref<Game::IRoom> room = game->Room();
    const auto shared = Core::SharedConstants::Instance();
    result->mysteryChestManager =
        Game::Bingo::TutorialMysteryChestManager::MakeTheFreeChest(room->RoomId());
    roomController->HandleGameEnded();

    const int cash = shared->CashCurrencyId();
    std::erase_if(result->rewards, [cash](const Ref<Rewards::IReward>& reward) {
      const auto currency = As<Rewards::CurrencyReward>(reward);
      return currency && currency->CurrencyId() != cash;
    });

    const Ref<IBingoRoomController> keep = roomController;
    // A screen that can't be made goes on as its Continue would, to the lobby: the step goes on
    // then too, or its gates would hold the lobby for good. A screen of an earlier entry, put
    // away late, speaks for that entry only.
    const int entry = ++_entry;
    const Delegate<void()> shown = BindWeak(this, [this, entry] {
      if (entry == _entry) _isFinishedLoading = true;
    });
    _viewController = Game::Bingo::PostGameStateMachineBehaviour::ShowPostGameRewardViewController(
        result, room, Closure([keep, shown] {
          shown();
          ReturnToLobby(keep);
        }),
        shown, 0, false, {}, false);

    // Recorded with the round's bingos, their places and the balls that they took, so that the
    // goals that count bingos see the practice bingo as those that count its coins and experience
    // do. It stays a round of no cards: the card was the practice's, on its own tickets, and the
    // lobby points at Play until a card of the player's own has been played. So its daubs and its
    // line, which count by the cards played, stay out too. Its power-up is the practice's own and
    // its chest the free one, neither the player's.
    const auto recorded = New<BingoGameResult>();
    recorded->rewards = result->rewards;
    recorded->numberOfBingos = result->numberOfBingos;
    recorded->bingoWinCalledNumbers = result->bingoWinCalledNumbers;
    recorded->bingoBallsCalledCounts = result->bingoBallsCalledCounts;
    Game::Bingo::PostGameStateMachineBehaviour::HandleGameResult(recorded, room->RoomId(), 0, {},
                                                                 -1, false, 0, nullptr);
    // The result is the server's now: a quit before the screen shows comes back past the round.
    TutorialManager::Instance()->RecordTheNextCheckpoint();
  }
  void OnActionEnded() override {}
  bool IsExitConditionMet() override { return _isFinishedLoading; }
  bool IsFinishedLoading() override { return _isFinishedLoading; }

 private:
  static void ReturnToLobby(const Ref<IBingoRoomController>& roomController) {
    LeaveThePracticeRoom(roomController);
    // Once the step that the last tap ended has had its frame to go, none of the round's screens is
    // left to wait for.
    Core::CoroutineHelper::WaitOneFrame(Closure(&GoOnIfStillOnTheRound));
  }

  /// A step of the round still waiting in the lobby waits for a screen that went without showing,
  /// such as a collection card that couldn't be made, with its gates holding the lobby: the
  /// tutorial goes on at its next checkpoint, the lobby's.
  static void GoOnIfStillOnTheRound() {
    const auto tutorial = As<Tutorial>(TutorialManager::Instance()->CurrentTutorial());
    if (!tutorial || !tutorial->IsPlaying() || tutorial->CurrentStep()->IsCheckpoint()) return;
    Log::Info("The practice round's screens have gone; the tutorial goes on in the lobby.");
    tutorial->GoOnAtTheNextCheckpoint();
    tutorial->GoToNextStep();
  }

  bool _isFinishedLoading = false;
  int _entry = 0;
  Ref<Game::Bingo::PostGameRewardViewController> _viewController;
};
REGISTER_TUTORIAL_ACTION(Game, TutorialActionEnterPostGame, "EnterPostGame");

/// Passes over the steps that guide through the practice round's reward screen when that screen
/// is not up: the tutorial was left there and is played again after a new start, with the round's
/// result already with the server. The tutorial then goes on at its next checkpoint, so that
/// nothing is paid or asked for twice. The free chest that the round won and the player left shut
/// is opened on the way, as the screen's Open would have, so that it isn't lost; one that was
/// opened counts among the player's opened chests. With the screen up it does nothing.
class TutorialActionSkipToCheckpointIfPostGameGone final : public TutorialAction {
 public:
  void OnActionStarted() override {
    if (As<TutorialBingoRoomController>(CurrentRoom())) return;
    const auto tutorial = As<Tutorial>(TutorialManager::Instance()->CurrentTutorial());
    if (!tutorial) return;
    Log::Info("The practice round's rewards were had before; the tutorial goes on past them.");
    const auto achievements = Game::Bingo::BingoUserAchievements::Instance();
    if (achievements->HasData() && achievements->OpenedChestsCount() == 0) {
      Log::Info("The practice round's free chest was left shut; it opens now.");
      const auto chest = Game::Bingo::TutorialMysteryChestManager::MakeTheFreeChest(
          TutorialActionEnterPregame::kRoomId);
      chest->OpenChestPackage(chest->GetKeysMysteryChestPackage());
      // The lobby under the last word counts the room's collection afresh, with what it paid.
      if (const auto lobby = ApplicationControllerLocator::Get()->GetLobbyController())
        lobby->SetCurrentWorldAndRoomId(lobby->CurrentWorldId(),
                                        TutorialActionEnterPregame::kRoomId);
    }
    tutorial->GoOnAtTheNextCheckpoint();
  }
  void OnActionEnded() override {}
};
REGISTER_TUTORIAL_ACTION(Game, TutorialActionSkipToCheckpointIfPostGameGone,
                         "SkipToCheckpointIfPostGameGone");

}  // namespace Tarnix::Tutorials::Actions
