#include <cstdint>

namespace Tarnix {

/// The kind of a limited-time event: `LimitedTimeEventMessage::eventType` and the task type of
/// `LimitedTimeEventTaskMessage`.
enum class EventTaskType : int32_t {
  WordsOfTheWeek = 1,
  MysteryPuzzle = 2,
  FlashTournament = 3,
  GlobalEvent = 4,
  SuperTournament = 5,
  TaskChain = 6,
};

/// The bits of `LimitedTimeEventProgressMessage::eventDialogSeenFlag`: which of an event's
/// dialogs the player has seen.
enum class LimitedTimeEventDialogSeenState : int32_t {
  DialogSeenStateNone = 0,
  DialogSeenStateIntro = 1,
  DialogSeenStateComplete = 2,
  DialogSeenStateAlmostExpired = 4,
  DialogSeenStateExpired = 8,
  DialogSeenStateMain = 16,
};

}  // namespace Tarnix
