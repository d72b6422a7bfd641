#include "game/bingo/post_game/app_global_event_delegate.h"

#include "base/format.h"
#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "features/events/bingo_event.h"
#include "features/events/bingo_limited_time_event_manager.h"
#include "features/events/global/global_event_rewards.h"
#include "game/bingo/post_game/post_game_state.h"
#include "game/bingo/round/bingo_game.h"
#include "game/data/limited_time_events/limited_time_event_manager.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game::Bingo {

using LimitedTimeEvents::GlobalEvents::GlobalEventManager;
namespace GlobalEventRewardsLocator = LimitedTimeEvents::GlobalEvents::GlobalEventRewardsLocator;

Ref<AppGlobalEventDelegate> AppGlobalEventDelegate::Create() {
  auto instance = New<AppGlobalEventDelegate>();
  instance->Subscribe();
  return instance;
}

void AppGlobalEventDelegate::Subscribe() {
  _subscriptions += BingoGame::GameStartedEvent().Subscribe(
      BindWeak(this, &AppGlobalEventDelegate::HandleGameStartedEvent));
  _subscriptions += PostGameStateMachineBehaviour::GameEndedWithScore().Subscribe(
      BindWeak(this, &AppGlobalEventDelegate::HandleGameEndedWithScore));
  _subscriptions += BingoEvents::BingoLimitedTimeEventManager::OnLimitedTimeEventEnded().Subscribe(
      BindWeak(this, &AppGlobalEventDelegate::HandleOnLimitedTimeEventEnded));
}

void AppGlobalEventDelegate::Dispose() {
  _subscriptions.Clear();
}

Ref<LimitedTimeEvents::ILimitedTimeEvent> AppGlobalEventDelegate::CurrentEvent() const {
  return LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()
      ->ActiveEventUserCanParticipateInForFilter(GlobalEventManager::Instance());
}

bool AppGlobalEventDelegate::IsCurrentEventGlobal() const {
  const auto event = CurrentEvent();
  return event && event->IsGlobalEvent();
}

int AppGlobalEventDelegate::GetGlobalEventMultiplierForTier(int tier) {
  const auto event = CurrentEvent();
  if (!event || !event->IsGlobalEvent()) return 1;
  const auto tiers = event->GlobalEventData()->PointMultiplierTiers();
  if (tiers.empty()) return 1;
  return tier >= 0 && tier < static_cast<int>(tiers.size()) ? tiers[static_cast<size_t>(tier)]
                                                            : tiers.back();
}

void AppGlobalEventDelegate::GainGlobalEventPoints() {
  const auto event = CurrentEvent();
  if (event && event->IsGlobalEvent() && !event->IsExpiredEvent())
    _pointsEarnedInGame += _pointsEarnedInMatch * _pointsMultiplier;
  ResetMatch();
}

bool AppGlobalEventDelegate::TryUpdatePointsMultiplier(int newMultiplier) {
  if (_pointsMultiplier >= newMultiplier) return false;
  _pointsMultiplier = newMultiplier;
  return true;
}

// The event's badge opens a short notice: what the event asks, the player's points, the next
// threshold that pays and the time left.
void AppGlobalEventDelegate::ShowGlobalEventDialog(int eventId) {
  const auto event = As<BingoEvents::BingoEvent>(
      LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()->EventWithId(eventId));
  if (!event || event->IsExpiredEvent() || !event->IsGlobalEvent()) return;
  const auto strings = Core::AppStrings::Instance();
  std::string header = strings->StringForKey("GLOBAL_EVENT:TITLE");
  if (!event->Tasks().empty() && !event->Tasks().front()->HeaderText().empty())
    header = event->Tasks().front()->HeaderText();

  const int64_t points = GlobalEventManager::Instance()->GetCurrentGlobalEventProgress()->Points();
  std::optional<int64_t> next;
  if (const auto tiers = GlobalEventRewardsLocator::GetGlobalEventRewards()->ThresholdTiers()) {
    for (const int tier : *tiers) {
      if (tier > points && (!next || tier < *next)) next = tier;
    }
  }
  std::string message = event->BodyTextIncomplete();
  if (!message.empty()) message += "\n";
  message += strings->StringForKey("GLOBAL_EVENT:POINTS", Format("{0:n0}", points));
  message += " ";
  message += next ? strings->StringForKey("GLOBAL_EVENT:NEXT_PRIZE", Format("{0:n0}", *next))
                  : strings->StringForKey("GLOBAL_EVENT:EVERY_PRIZE");
  const int64_t left = LimitedTimeEvents::GetRemainingTime(event);
  if (left > 0) {
    message += "\n";
    message += strings->StringForKey("GLOBAL_EVENT:ENDS_IN",
                                     Core::TimeUtils::FormatDayOrHMSString(static_cast<int>(left)));
  }
  UI::MessageViewController::Present(
      {.header = std::move(header),
       .message = std::move(message),
       .positiveButtonText = strings->StringForKey("GENERAL_TEXT:OK"),
       .showCloseButton = true,
       .imageName = event->IconImage()});
}

void AppGlobalEventDelegate::Reset() {
  _pointsEarnedInGame = 0;
  ResetMatch();
}

void AppGlobalEventDelegate::ResetMatch() {
  _pointsEarnedInMatch = 0;
  _pointsMultiplier = GetGlobalEventMultiplierForTier(0);
}

void AppGlobalEventDelegate::HandleGameStartedEvent(const Ref<IBingoGame>&) {
  if (IsCurrentEventGlobal()) Reset();
}

void AppGlobalEventDelegate::HandleGameEndedWithScore(const Ref<BingoGameResult>&, int score) {
  if (!IsCurrentEventGlobal()) return;
  _pointsEarnedInMatch = score;
  GainGlobalEventPoints();
}

void AppGlobalEventDelegate::HandleOnLimitedTimeEventEnded(int eventId) {
  const auto event =
      LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()->EventWithId(eventId);
  if (event && event->IsGlobalEvent()) Reset();
}

}  // namespace Tarnix::Game::Bingo
