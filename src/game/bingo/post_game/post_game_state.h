#pragma once

#include <optional>
#include <vector>

#include "base/delegate.h"
#include "base/static.h"
#include "core/events/qz_event.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "game_data/round/game_option_type.h"
#include "game_data/tournaments/tournament_id.h"

namespace Tarnix {
class GlobalEventScoreMessage;
class PowerUpUseMessage;
class SuperTournamentScoreMessage;
struct RoundReport;
}  // namespace Tarnix

namespace Tarnix::Rewards {
class CurrencyReward;
}
namespace Tarnix::Game::Tournament {
class TournamentScoreMultiplierData;
}

namespace Tarnix::Game::Bingo {

class BingoGameResult;
class PostGameRewardViewController;

/// The room's state that closes a round: it scores the result, reports it to the server with one
/// completion event, grants the rewards and shows the reward dialog until the player continues.
class PostGameStateMachineBehaviour final : public AppStateMachineBehaviour,
                                            public IBingoRoomState {
 public:
  static constexpr char kRoomPostGameContinue[] = "PostGameContinue";

  /// Once for each round that is processed, with its score. The global event takes its points
  /// from it, before the completion event is built.
  static Core::QzEvent<const Ref<BingoGameResult>&, int>& GameEndedWithScore() {
    return *_gameEndedWithScore;
  }

  void HandleContinueTapped();
  void HandleViewShown() {}

  /// Scores, reports and grants a finished round. The tutorial calls it itself.
  static void HandleGameResult(const Ref<BingoGameResult>& gameResult, int roomId,
                               int betModeMultiplier, const Tournament::TournamentId& tournamentId,
                               int superTournamentBracketId, bool isUserInSuperTournamentBracket,
                               int energyBetPerCard,
                               const std::vector<GameOptionType>* selectedGameOptions);
  static Ref<PostGameRewardViewController> ShowPostGameRewardViewController(
      const Ref<BingoGameResult>& gameResult, const Ref<IRoom>& room, Delegate<void()> callback,
      Delegate<void()> viewShownCallback, int costModifier, bool isTournament,
      const Tournament::TournamentId& tournamentId, bool finiteBallGame, bool autoPlay = false);

  /// Worked out wide and stopped at the ends of an int's range, never wrapping; every factor is 1
  /// without multiplier data.
  static int CalculateRoundScoreForGameResult(
      const BingoGameResult& gameResult,
      const std::vector<Ref<Rewards::CurrencyReward>>& rewardedAmount, int experience,
      const Ref<Tournament::TournamentScoreMultiplierData>& multiplierData);
  static Ref<SuperTournamentScoreMessage> CalculateSuperTournamentScore(
      const BingoGameResult& gameResult,
      const std::vector<Ref<Rewards::CurrencyReward>>& rewardedAmount, int experience,
      int superTournamentBracketId, bool isUserInSuperTournamentBracket);
  static Ref<GlobalEventScoreMessage> CalculateGlobalEventScore();
  /// Each builds its completion event from the round's report and queues it.
  static void SendCompleteGameChangeEvent(const RoundReport& report);
  static void SendCompleteTournamentGameChangeEvent(
      const BingoGameResult& gameResult, const RoundReport& report,
      const std::vector<Ref<Rewards::CurrencyReward>>& rewardedAmount, int experience,
      const Tournament::TournamentId& tournamentId);
  static void SendCompleteFlashTournamentGameChangeEvent(
      const BingoGameResult& gameResult, const RoundReport& report,
      const std::vector<Ref<Rewards::CurrencyReward>>& rewardedAmount, int experience,
      Tournament::TournamentId tournamentId);
  static std::vector<Ref<PowerUpUseMessage>> GetPowerUpUseMessageList(
      const BingoGameResult& gameResult);

 private:
  static inline Static<Core::QzEvent<const Ref<BingoGameResult>&, int>> _gameEndedWithScore;
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;

  Ref<PostGameRewardViewController> _viewController;
  bool _entered = false;  // from the state's entry to its exit
};

}  // namespace Tarnix::Game::Bingo
