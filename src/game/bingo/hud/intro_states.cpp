// The room states that start a tutorial: the game mode's introduction, and the winning patterns
// with the hints that point at a card's bingo.

#include <utility>

#include "client/context/user_info.h"
#include "engine/animation/graph_placement.h"
#include "features/tutorials/tutorial_manager.h"
#include "game_data/app_constants.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Game::Bingo {

using Tutorials::TutorialManager;

/// Starts the room's game-mode introduction, when it has one. It fires nothing.
class GameModeIntroStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                 public IBingoRoomState {
  void HandleStateEntered() override {
    const int tutorialId = DataSource()->GameModeIntroTutorialId();
    if (tutorialId > 0) TutorialManager::Instance()->PlayTutorial(tutorialId);
  }
};
REGISTER_STATE_BEHAVIOUR(GameModeIntroStateMachineBehaviour, "bingo_room");

/// Plays the winning-patterns tutorial, with hints or, above the hints' last level, without; fires
/// "WinPatternTutorialSeen" when it is complete, or at once when it doesn't play.
///
/// It listens before it asks the tutorial to play, since a tutorial can end within that call, and
/// it also hears the tutorial skipped: either way the room would otherwise wait here for good.
class WinPatternIntroStateMachineBehaviour final : public AppStateMachineBehaviour {
  void HandleStateEntered() override {
    const Ref<AppConstants> constants = AppConstants::Instance();
    _tutorialId = Core::UserInfo::Instance()->Level() > constants->BingoHintsMaxLevel()
                      ? constants->BingoHintsDisabledTutorialId()
                      : constants->BingoHintsTutorialId();
    _tutorialEvents.Clear();
    _seen = false;
    // Heard before the tutorial is asked for, since one can end within the asking; and its skip
    // counts as its end, or the room would wait in this state for good. A tutorial that doesn't
    // start lets go of them at once.
    _tutorialEvents += TutorialManager::TutorialComplete().Subscribe(
        Bind(this, &WinPatternIntroStateMachineBehaviour::OnTutorialEnded));
    _tutorialEvents += TutorialManager::TutorialSkipped().Subscribe(
        Bind(this, &WinPatternIntroStateMachineBehaviour::OnTutorialEnded));
    _tutorialEvents += BingoRoomEvents::RoomExit().Subscribe(
        Bind(this, &WinPatternIntroStateMachineBehaviour::OnRoomExit));
    if (!TutorialManager::Instance()->PlayTutorial(_tutorialId)) Seen();
  }

  void HandleStateExitedOrDestroyed() override { _tutorialEvents.Clear(); }

  void OnTutorialEnded(int tutorialId) {
    if (tutorialId == _tutorialId) Seen();
  }

  void Seen() {
    _tutorialEvents.Clear();
    if (std::exchange(_seen, true)) return;
    GetAnimatorWrapper().SetTrigger(BingoRoomGraph::kWinPatternTutorialSeen);
  }

  void OnRoomExit(const Ref<IRoom>&) { TutorialManager::Instance()->CancelCurrentTutorial(); }

  int _tutorialId = 0;
  bool _seen = false;
  Subscriptions _tutorialEvents;
};
REGISTER_STATE_BEHAVIOUR(WinPatternIntroStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo
