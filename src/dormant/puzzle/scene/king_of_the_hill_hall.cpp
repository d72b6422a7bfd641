/*
 * Hosts the event for its manager and redraws a small screen from the manager's state. OnStart
 * binds the three models, puts the hall's event into the event list, configures the manager with a
 * HallHost and asks for the leaderboard; OnDestroy takes all of this back. The button methods pass
 * the player's wish to the manager and call Show, which reads progress, king and ranks anew each
 * time. The hall itself keeps only the purse, which the rewards built by HallHost pay into. Show
 * also runs on a change of king, on new leaderboard data and on a short timer.
 */
#include "dormant/puzzle/scene/king_of_the_hill_hall.h"

#include <algorithm>
#include <climits>

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/events/king_of_the_hill/king_of_the_hill_leaderboard.h"
#include "dormant/puzzle/scene/purse_reward.h"
#include "dormant/puzzle/scene/scene_event_list.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/text/text_block.h"
#include "engine/ui/selectable.h"
#include "features/social/foreign_user_info.h"

namespace Tarnix::LimitedTimeEvents::KingOfTheHill {
namespace {

/// What the host game supplies, for the hall: its rewards pay into the hall's purse, the event is
/// the hall's, and the points of every event together are kept here for as long as the hall is up.
class HallHost final : public IKingOfTheHillEventDelegate {
 public:
  // The hall owns this host, so the way back is a weak reference; a strong one would keep both
  // alive in a cycle.
  HallHost(Weak<KingOfTheHillHall> hall, int eventId) : _hall(std::move(hall)), _eventId(eventId) {}

  // Builds the rewards without applying them; the unnamed flag is ignored. A null list gives no
  // rewards, and null entries are skipped.
  Rewards::RewardList CreateItemRewardList(const Ref<PuzzleItemRewardListMessage>& rewards, bool,
                                           const std::vector<int>& multipliers) override {
    Rewards::RewardList list;
    if (!rewards) return list;
    for (const auto& reward : rewards->values) {
      if (!reward) continue;
      // One quantity for each interval of the reign: the reward is paid that many times over.
      int64_t quantity = reward->itemQuantity;
      // The multipliers work on each other's result: a quantity of 10 with multipliers 2 and 3
      // becomes 60. With no multipliers the quantity stays as sent.
      for (const int times : multipliers) quantity = SaturatingMultiply(quantity, times);
      list.push_back(New<Puzzle::PurseReward<KingOfTheHillHall>>(_hall, reward->itemId, quantity));
    }
    return list;
  }
  // The error is answered by loading the leaderboard again, which brings the hall back to the
  // server's view. If the hall is already gone, nothing happens.
  void HandleEnthronementError() override {
    if (const auto hall = _hall.Lock()) hall->RefreshTheLeaderboard();
  }
  bool ShouldShowKingOfTheHillWorldMapTutorial() override { return false; }
  bool ShouldShowKingOfTheHillSpecialWorldTutorial() override { return false; }
  void ShowKingOfTheHillWorldMapTutorialIfNecessary() override {}
  void ShowKingOfTheHillSpecialWorldTutorialIfNecessary() override {}
  int GetUserLifetimePoints() override { return _lifetimePoints; }
  void SetUserLifetimePoints(int lifetimePoints) override { _lifetimePoints = lifetimePoints; }
  bool IsKingOfTheHillEvent(const ILimitedTimeEvent& myEvent) override {
    return myEvent.EventId() == _eventId;
  }
  // The hall has no levels to leave half played, and no session to count.
  void CheckUserMultitaskQuitDuringPlay() override {}
  void TrackApplicationPause(bool) override {}
  void Dispose() override {}

 private:
  static int64_t SaturatingMultiply(int64_t quantity, int times) {
    // A zero or negative factor gives 0, which also keeps the division below to positive divisors.
    if (quantity <= 0 || times <= 0) return 0;
    // Dividing the limit tests for overflow before it can happen: with times at 2, a quantity
    // above INT64_MAX / 2 gives INT64_MAX.
    return quantity > INT64_MAX / times ? INT64_MAX : quantity * times;
  }

  Weak<KingOfTheHillHall> _hall;
  int _eventId;
  int _lifetimePoints = 0;
};

/// The hall's event, which runs from an hour ago for a day.
Ref<ILimitedTimeEvent> HallEvent(int eventId) {
  const auto message = New<LimitedTimeEventMessage>();
  message->eventId = eventId;
  const int64_t now = Core::TimeUtils::Now();
  // The message holds 32-bit seconds, so the 64-bit time is clamped before the cast instead of
  // wrapping.
  message->startTime = static_cast<int32_t>(std::clamp<int64_t>(now - 3600, 0, INT32_MAX));
  message->endTime = static_cast<int32_t>(std::clamp<int64_t>(now + 86400, 0, INT32_MAX));
  return New<LimitedTimeEvent>(message);
}

// Minutes and seconds, with no hours: 125 gives "2:05" and 3725 gives "62:05". Negative spans show
// as "0:00".
std::string Clock(int64_t seconds) {
  seconds = std::max<int64_t>(seconds, 0);
  return Format("{0}:{1:00}", seconds / 60, seconds % 60);
}

}  // namespace

REGISTER_TYPE(KingOfTheHillHall);

// Show uses the text blocks and buttons without a null check, so they must be set before OnStart
// runs.
void KingOfTheHillHall::Describe(Fields<KingOfTheHillHall>& fields) {
  fields.Required("eventId", &KingOfTheHillHall::_eventId);
  fields.Required("standing", &KingOfTheHillHall::_standing);
  fields.Required("purse", &KingOfTheHillHall::_purse);
  fields.Required("board", &KingOfTheHillHall::_board);
  fields.Required("findButton", &KingOfTheHillHall::_findButton);
  fields.Required("climbButton", &KingOfTheHillHall::_climbButton);
  fields.Required("collectButton", &KingOfTheHillHall::_collectButton);
  fields.Method("FindABracket", &KingOfTheHillHall::FindABracket);
  fields.Method("ClimbTheHill", &KingOfTheHillHall::ClimbTheHill);
  fields.Method("Collect", &KingOfTheHillHall::Collect);
  fields.Method("RefreshTheLeaderboard", &KingOfTheHillHall::RefreshTheLeaderboard);
}

void KingOfTheHillHall::OnStart() {
  // The game binds none of the event's models: the hall does, on the game context of the login.
  if (const auto context = Scenes::FindComponent<Core::GameContextController>()) {
    KingOfTheHillEventProgressDictionary::Instance()->InitGameContextModel(
        *context, "KingOfTheHillEventProgress", Core::CacheDataType::User, true);
    KingOfTheHillBracketDictionary::Instance()->InitGameContextModel(
        *context, "KingOfTheHillBrackets", Core::CacheDataType::User, true);
    KingOfTheHillLeaderboard::Instance()->InitGameContextModel(*context, "KingOfTheHillLeaderboard",
                                                               Core::CacheDataType::User, true);
  }
  // Taken before the list is replaced, since OnDestroy needs the game's own list to put back.
  _gamesEvents = LimitedTimeEventListFactory::GetEventsList();
  LimitedTimeEventListFactory::SetEventsList(
      New<Puzzle::SceneEventList>(_gamesEvents, HallEvent(_eventId)));
  _host = New<HallHost>(Weak<KingOfTheHillHall>(this), _eventId);
  const auto manager = KingOfTheHillEventManager::Instance();
  manager->Configure(_host);
  _subscriptions += KingOfTheHillEventManager::OnCurrentKingChanged().Subscribe(
      Bind(this, [this](const Ref<KingOfTheHillBracket>&) { Show(); }));
  // The leaderboard's lists are ranked from its record, which comes with the answers' data, after
  // the answer itself has been told.
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, [this](const Core::GameContextData& updatedKeys) {
        // Updates of other keys are left alone, so the lists are ranked again only when their own
        // record has come.
        if (!updatedKeys.Contains("KingOfTheHillLeaderboard")) return;
        KingOfTheHillLeaderboard::Instance()->RankAllLists();
        Show();
      }));
  // The models fill with the answer, which brings the player's progress in the event.
  manager->LoadLeaderboard(Ref<IKingOfTheHillLoadLeaderboardDelegate>(this), true);
  // Draws the waiting state at once: as long as there is no progress, the buttons to find and
  // climb are disabled and the one to collect is hidden.
  Show();
}

// Undoes OnStart. The subscriptions go first, so that nothing set off by the later steps calls
// Show on a hall being torn down; the manager loses its host before the models are disposed.
void KingOfTheHillHall::OnDestroy() {
  _subscriptions.Clear();
  KingOfTheHillEventManager::Instance()->Configure(nullptr);
  LimitedTimeEventListFactory::SetEventsList(_gamesEvents);
  KingOfTheHillEventProgressDictionary::Instance()->Dispose();
  KingOfTheHillBracketDictionary::Instance()->Dispose();
  KingOfTheHillLeaderboard::Instance()->Dispose();
}

void KingOfTheHillHall::OnFrame() {
  // The reign's clock, and what the polls bring.
  _sinceShown += Time::Delta();
  // Show sets the timer back to zero, so a redraw from elsewhere also puts off the next timed one
  // by a quarter of a second.
  if (_sinceShown >= 0.25f) Show();
}

// Show follows at once, so that if the manager now reports matchmaking, the button is disabled
// without waiting for the timer.
void KingOfTheHillHall::FindABracket() {
  KingOfTheHillEventManager::Instance()->MatchmakeUser();
  Show();
}

void KingOfTheHillHall::ClimbTheHill() {
  KingOfTheHillEventManager::Instance()->HandleCompleteLastLevel();
  Show();
}

void KingOfTheHillHall::Collect() {
  KingOfTheHillEventManager::Instance()->OnDethronementSeen();
  Show();
}

void KingOfTheHillHall::RefreshTheLeaderboard() {
  KingOfTheHillEventManager::Instance()->LoadLeaderboard(
      Ref<IKingOfTheHillLoadLeaderboardDelegate>(this), true);
}

// Both flags are ignored: after a failed load too, the screen shows whatever the models hold.
void KingOfTheHillHall::LoadedLeaderboard(bool, bool) {
  Show();
}

// An item that was never paid counts as 0.
int64_t KingOfTheHillHall::Paid(int itemId) const {
  for (const auto& [item, quantity] : _paid)
    if (item == itemId) return quantity;
  return 0;
}

// Each item has one entry, added by its first payment and raised by later ones, so Paid can stop
// at the first hit.
void KingOfTheHillHall::Pay(int itemId, int64_t quantity) {
  for (auto& [item, paid] : _paid) {
    if (item != itemId) continue;
    // The payment is compared with the room left, because the sum itself could overflow: with room
    // for 5, a payment of 8 gives INT64_MAX.
    paid = quantity > INT64_MAX - paid ? INT64_MAX : paid + quantity;
    return;
  }
  _paid.emplace_back(itemId, quantity);
}

// The checks run from the least known state to the most, and the first that fits gives the text.
// The later ones rely on the earlier: past the first two, progress is set and the player has a
// bracket.
std::string KingOfTheHillHall::Standing() {
  const auto manager = KingOfTheHillEventManager::Instance();
  const auto progress = manager->GetCurrentEventProgress();
  if (!progress) return "Asking the server for the event...";
  if (progress->BracketId() == 0) {
    return manager->IsMatchmaking() ? "Finding you a bracket..."
                                    : "You're in no bracket yet: find one to climb the hill";
  }
  const auto king = manager->CurrentKingUserInfo();
  const std::string points = Format("{0} {1} this event", progress->Points(),
                                    progress->Points() == 1 ? "crown" : "crowns");
  if (manager->IsCurrentKing()) {
    return Format("You are king of the hill! Reigning {0}. {1}",
                  Clock(progress->GetEnthronementDuration()), points);
  }
  // A reign that ended stays on show until its dialog is flagged as seen. Show uses the same test
  // for the collect button, so the two must change together.
  if (progress->DethronementTime() > 0 &&
      !progress->IsDialogSeenFlagSet(DialogSeenFlagDethronement)) {
    const auto by = progress->DethronedByUserInfo();
    // The length of the finished reign: enthroned at 1000 and dethroned at 1125 gives 125 seconds,
    // shown as "2:05".
    return Format("{0} took your crown after {1}: collect your pay for the reign",
                  by ? by->Name() : "A rival",
                  Clock(progress->DethronementTime() - progress->EnthronementTime()));
  }
  // A user id of 0 stands for an empty throne, as does having no king record at all.
  return Format("Bracket {0}: {1} is king. {2}", progress->BracketId(),
                king && king->UserId() != 0 ? king->Name() : "nobody", points);
}

void KingOfTheHillHall::Show() {
  _sinceShown = 0;
  const auto manager = KingOfTheHillEventManager::Instance();
  const auto progress = manager->GetCurrentEventProgress();
  _standing->SetText(Standing());
  _purse->SetText(Format("Coins {0}   Lives {1}", Paid(1), Paid(3)));

  const bool matched = progress && progress->BracketId() != 0;
  // Without progress it isn't known whether the player has a bracket, so the search stays disabled
  // until it comes.
  _findButton->SetInteractable(progress && !matched && !manager->IsMatchmaking());
  _climbButton->SetInteractable(matched && !manager->IsCurrentKing());
  // A true matched already implies that progress is set, so the tests after it can read progress
  // directly.
  _collectButton->SetActive(matched && !manager->IsCurrentKing() &&
                            progress->DethronementTime() > 0 &&
                            !progress->IsDialogSeenFlagSet(DialogSeenFlagDethronement));

  std::string rows;
  const auto& list = KingOfTheHillLeaderboard::Instance()->BucketedList();
  int shown = 0;
  for (const auto& row : list) {
    if (!row || row->BarType() != LeaderboardBarType::None) continue;
    // Rows skipped above don't count towards the limit: the loop ends at the seventh ordinary row,
    // with six written.
    if (++shown > 6) break;
    const auto user = row->LeaderboardUserInfo();
    const std::string name = row->IsLocalPlayer() ? "You" : (user ? user->Name() : "");
    rows += Format("{0}.  {1}  {2}\n", row->Rank(), name, row->Points());
  }
  _board->SetText(rows.empty() ? "No ranks yet" : rows);
}

}  // namespace Tarnix::LimitedTimeEvents::KingOfTheHill
