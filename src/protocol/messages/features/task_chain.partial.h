#include <cstdint>

namespace Tarnix {

/// What a task template counts: the value of `TaskTemplateMessage::taskType`. The wire carries a
/// plain number, so a value that this client doesn't know still reads.
enum class TaskChainTaskType : int32_t {
  None = 0,
  WinPattern = 1,
  GainDaub = 2,
  GainExp = 3,
  GainCoin = 4,
  UseMaxLevelPowerUp = 5,
  CardPlayed = 6,
  UnlockChest = 7,
  PlayTournamentRound = 8,
  CardBingoed = 9,
  AutoComplete = 99,
};

}  // namespace Tarnix
