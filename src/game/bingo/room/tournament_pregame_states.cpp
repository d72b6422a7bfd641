// The room's two tournament states before a round: on arrival, and back from a round. Each shows
// the tournament's hub over the room, hands the chosen entry cost to the room when the player
// plays, and moves the room's graph on with "TournamentPregameContinue". Leaving the state, the
// room or the game closes the hub.

#include "engine/animation/graph_placement.h"
#include "features/cosmetics/room_customization.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "game_data/sound_definitions.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "input/audio/audio_controller.h"

namespace Tarnix::Game::Bingo {

using Tournament::TournamentManagerFactory;

namespace {

/// Asks the router for the hub of the room's tournament, as it stands now; an unknown id gets
/// the hub of the null tournament, which has nothing to play.
Ref<Core::IDisposable> PresentHub(const Ref<IBingoRoomStateDataSource>& dataSource,
                                  Tournament::PlayTournamentCallback play, bool animated) {
  const auto manager = TournamentManagerFactory::GetManager();
  const auto tournament = manager->LoadTournamentDataById(dataSource->GetTournamentId());
  const Ref<IRoom> room = dataSource->Room();
  return manager->PresentTournamentHubDialog(
      tournament ? tournament->GetTournamentId() : Tournament::TournamentId(),
      room ? room->DisplayName() : std::string(), std::move(play), animated);
}

}  // namespace

/// The first arrival in a tournament's room: the hub opens without its after-round animation,
/// to the host's greeting.
class TournamentPregameStateMachineBehavior final : public AppStateMachineBehaviour,
                                                    public IBingoRoomState {
 public:
  static constexpr char kTournamentHubContinue[] = "TournamentPregameContinue";
  static constexpr char kEnterTournamentHubSoundFile[] = "enterTournamentHub";

  void HandleStateEntered() override {
    if (const auto hud = DataSource()->BingoGameHUD()) hud->GoToTournamentPregame();
    _disposableObject =
        PresentHub(DataSource(),
                   Bind(this, &TournamentPregameStateMachineBehavior::HandleContinueTapped), false);
    const std::string file = SoundDefinitionList::Instance()->MapKeyToFile(
        kEnterTournamentHubSoundFile, IRoomExtensions::GetCurrentVoicePrefix(DataSource()->Room()));
    if (!file.empty()) Core::AudioController::Instance()->PlaySFX(file, 1.0f, 0, false, 1.0f);
  }

  void HandleStateExitedOrDestroyed() override {
    if (const auto hub = std::exchange(_disposableObject, nullptr)) hub->Dispose();
  }

  void HandleContinueTapped(Ref<Currency::ICurrencyCost> enterTournamentCost) {
    GetDelegate()->SetEnterTournamentCost(std::move(enterTournamentCost));
    GetAnimatorWrapper().SetTrigger(kTournamentHubContinue);
  }

 private:
  Ref<Core::IDisposable> _disposableObject;
};
REGISTER_STATE_BEHAVIOUR(TournamentPregameStateMachineBehavior, "bingo_room");

/// Back from a round: the hub opens with the round's animation on its tile.
class TournamentPregameReEntryStateMachineBehavior final : public AppStateMachineBehaviour,
                                                           public IBingoRoomState {
 public:
  static constexpr char kTournamentHubContinue[] = "TournamentPregameContinue";

  void HandleStateEntered() override {
    if (const auto hud = DataSource()->BingoGameHUD()) hud->GoToTournamentPregameReentry();
    _tournamentHubViewControllerDisposable = PresentHub(
        DataSource(),
        Bind(this, &TournamentPregameReEntryStateMachineBehavior::HandleContinueTapped), true);
  }

  void HandleStateExitedOrDestroyed() override {
    if (const auto hub = std::exchange(_tournamentHubViewControllerDisposable, nullptr))
      hub->Dispose();
  }

  void HandleContinueTapped(Ref<Currency::ICurrencyCost> enterTournamentCost) {
    GetDelegate()->SetEnterTournamentCost(std::move(enterTournamentCost));
    GetAnimatorWrapper().SetTrigger(kTournamentHubContinue);
  }

 private:
  Ref<Core::IDisposable> _tournamentHubViewControllerDisposable;
};
REGISTER_STATE_BEHAVIOUR(TournamentPregameReEntryStateMachineBehavior, "bingo_room");

}  // namespace Tarnix::Game::Bingo
