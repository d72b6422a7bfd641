/*
 * Runs the flash tournament on top of the shared tournament core, with a single bracket record
 * answering lookups by room, group or id. The book adapts the flash data map to the two room maps
 * that the core takes, so the core and the manager read the same data. Starting a match pays
 * first, then marks the match in the record, queues a change event and, for match 1, sends an
 * entry request. Rewards sit in a map of their own and leave it once collected. The presenting
 * methods build view controllers and hand them their data and callbacks.
 */
#include "features/tournaments/flash/flash_tournament_manager.h"

#include "base/numbers.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "features/cosmetics/room_customization.h"
#include "features/tournaments/data/flash_tournament_rewards.h"
#include "features/tournaments/data/tournament_room_data_map.h"
#include "features/tournaments/data/user_tournament_reward_map.h"
#include "features/tournaments/data/user_tournament_room_map.h"
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"
#include "features/tournaments/flash/flash_tournament_data.h"
#include "features/tournaments/flash/flash_tournament_hub_data.h"
#include "features/tournaments/flash/flash_tournament_leaderboard_dialog.h"
#include "features/tournaments/flash/flash_tournament_lobby_view.h"
#include "features/tournaments/flash/flash_tournament_requests.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/tournament_entry.h"
#include "features/tournaments/tournament_world_map_timer.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"

namespace Tarnix::Game::Tournament {
namespace {

constexpr char kRewardsTitleKey[] = "FLASH_TOURNAMENT:HEADER:TOURNAMENT";
// Used when there is no bracket data, when the room isn't in the list, or when the room names no
// voice.
constexpr char kDefaultVoicePrefix[] = "female";

}  // namespace

// The one bracket answers every room, group and id, and its record is the player's only one.
class FlashBracketBook final : public ITournamentRoomDataMap, public IUserTournamentRoomDataMap {
 public:
  explicit FlashBracketBook(Ref<UserFlashTournamentDataMap> data) : _data(std::move(data)) {}

  // The id is not compared with the bracket's, here or in the lookups below. A caller that needs a
  // match must check the returned record itself, as IsRoomIdAnActiveTournament does.
  Ref<ITournamentRoomData> LoadTournamentRoomByRoomId(int) override {
    return _data->TournamentRoomData();
  }
  Ref<ITournamentRoomData> LoadTournamentRoomByTournamentId(TournamentId) override {
    return _data->TournamentRoomData();
  }
  Ref<ITournamentRoomData> LoadTournamentRoomByGroupId(int) override {
    return _data->TournamentRoomData();
  }
  // Rebuilt on each call and returned by reference, so a list still held from an earlier call
  // changes with the next one. It holds one bracket or none.
  const std::vector<Ref<ITournamentRoomData>>& GetActiveTournaments() override {
    _active.clear();
    if (_data->HasActiveFlashTournament()) _active.push_back(_data->TournamentRoomData());
    return _active;
  }
  std::string CustomUserName() const override { return _data->UserName(); }
  Ref<IUserTournamentRoomData> LoadRoomDataByTournamentId(TournamentId) override {
    return _data->UserTournamentRoomData();
  }
  void Dispose() override {}

 private:
  // Shared with the manager, so both see the same bracket.
  Ref<UserFlashTournamentDataMap> _data;
  std::vector<Ref<ITournamentRoomData>> _active;
};

// Goes through the private constructor so that one book can be passed to the core twice. The data
// map is copied, not moved, into the second argument: the order in which arguments are evaluated
// isn't fixed, and a move could empty it before the book is made.
FlashTournamentManager::FlashTournamentManager(
    Ref<UserFlashTournamentDataMap> flashTournamentData,
    Ref<IUserFlashTournamentRewardMap> rewardMap,
    Ref<Core::IChangeEventController> changeEventController)
    : FlashTournamentManager(New<FlashBracketBook>(flashTournamentData), flashTournamentData,
                             std::move(rewardMap), std::move(changeEventController)) {}

// The core gets the same book as both its room map and its user map. The controller is chosen in
// order: the one passed in, else the one installed by now, else null, which QueueChangeEvent
// handles.
FlashTournamentManager::FlashTournamentManager(
    const Ref<FlashBracketBook>& book, Ref<UserFlashTournamentDataMap> flashTournamentData,
    Ref<IUserFlashTournamentRewardMap> rewardMap,
    Ref<Core::IChangeEventController> changeEventController)
    : TournamentManagerCore(book, book),
      _flashTournamentData(std::move(flashTournamentData)),
      _rewardMap(std::move(rewardMap)),
      _changeEventController(changeEventController ? std::move(changeEventController)
                             : Core::ChangeEventControllerLocator::IsSet()
                                 ? Core::ChangeEventControllerLocator::Get()
                                 : nullptr) {}

void FlashTournamentManager::QueueChangeEvent(Ref<IChangeEvent> event) const {
  // Made before the game installed its controller, it queues with the one installed by then.
  if (!_changeEventController) return Core::QueueEvent(std::move(event));
  _changeEventController->AddChangeEvent(std::move(event));
}

// This getter and those below ask the data map each time and cache nothing, so a change in the map
// shows on the next call.
int FlashTournamentManager::EventId() const {
  return _flashTournamentData->EventId();
}
std::string FlashTournamentManager::BracketName() const {
  return _flashTournamentData->BracketName();
}
std::string FlashTournamentManager::BracketNameInnerShadowColor() const {
  return _flashTournamentData->BracketNameInnerShadowColor();
}
std::string FlashTournamentManager::MostRecentBracketName() const {
  return _flashTournamentData->MostRecentBracketName();
}
std::string FlashTournamentManager::MostRecentBracketNameInnerShadowColor() const {
  return _flashTournamentData->MostRecentBracketNameInnerShadowColor();
}
bool FlashTournamentManager::HasPlayedInEvent() const {
  return _flashTournamentData->HasPlayedInEvent();
}
bool FlashTournamentManager::HasPlayedInMostRecentTournament() const {
  return _flashTournamentData->HasPlayedInMostRecentTournament();
}
bool FlashTournamentManager::HasPlayedInFinalBracket() const {
  return _flashTournamentData->HasPlayedInFinalBracket();
}
bool FlashTournamentManager::HasActiveTournament() const {
  return _flashTournamentData->HasActiveFlashTournament();
}
int64_t FlashTournamentManager::EventEndTime() const {
  return _flashTournamentData->EventEndTime();
}
int64_t FlashTournamentManager::EventTimeLeft() const {
  // Goes negative once the event is over: an end of 1000 read at 1060 gives -60. The saturating
  // sum clamps at the limits of the type where a plain one would overflow.
  return SaturatingAdd(EventEndTime(), -Core::TimeUtils::Now());
}

bool FlashTournamentManager::IsRoomIdAnActiveTournament(int roomId) {
  // The namespace is spelled out on IsValid because the member of that name would hide the free
  // function. Validity is tested before the bracket's room and state are read.
  const auto bracket = _flashTournamentData->TournamentRoomData();
  return _flashTournamentData->HasActiveFlashTournament() && Tournament::IsValid(bracket) &&
         bracket->RoomId() == roomId && bracket->IsActive(0);
}

bool FlashTournamentManager::StartTournament(const TournamentId& tournamentId, int matchId,
                                             Ref<Currency::ICurrencyCost> enterTournamentCost) {
  return StartTournament(tournamentId, matchId, std::move(enterTournamentCost), nullptr);
}

bool FlashTournamentManager::StartTournament(const TournamentId& tournamentId, int matchId,
                                             Ref<Currency::ICurrencyCost> enterTournamentCost,
                                             Ref<Core::IAPIRequestObserver> chainedObserver) {
  // Payment comes first: without a cost group nothing has been marked, queued or sent, so the
  // caller may simply try again.
  const auto costGroup = PayEntry(enterTournamentCost);
  if (!costGroup) return false;
  MarkMatchPaid(*_flashTournamentData->UserTournamentRoomData(), matchId);

  const int roomId = _flashTournamentData->TournamentRoomData()->RoomId();
  const int bracketId = tournamentId.FlashBracketId();
  // The change event is queued for each paid match, whatever its number, and carries the same cost
  // group as the entry request.
  QueueChangeEvent(
      New<EnterBingoFlashTournamentChangeEventMessage>(roomId, bracketId, matchId, costGroup));
  // Only the first match enters the bracket on the server. For match 2 or later no request goes
  // out from here.
  if (matchId == 1) {
    // The cost is spent already, so an entry held back by the last one's gap waits, never lost.
    EnterFlashTournamentApiRequestHandler::SendWhenAllowed(
        New<EnterFlashTournamentMessage>(roomId, bracketId, 1, costGroup), chainedObserver);
  } else if (chainedObserver) {
    // There is no answer to wait for, so the observer is told of success at once, before this
    // method returns. It must accept a null request and a null response.
    chainedObserver->OnAPIRequestSuccess(nullptr, nullptr);
  }
  return true;
}

void FlashTournamentManager::MovePlayerOnLeaderboard(
    const TournamentId&, const std::vector<Ref<TournamentMatchUserData>>& matches) {
  // Cards add up over all the matches, while the scores passed on are those of the last match
  // alone: matches with 4, 2 and 6 cards give 12. The list must hold at least one match. Each sum
  // is made in 64 bits and then clamped, so it can't wrap around.
  int totalCards = 0;
  for (const auto& match : matches)
    totalCards = SaturateToInt(int64_t{totalCards} + match->GetCardsPlayed());
  FlashTournamentLeaderboardManagerLocator::GetManager()->UpdatePlayerRank(
      _flashTournamentData->BracketId(), matches.back()->Scores(), totalCards);
}

Ref<IChangeEvent> FlashTournamentManager::SeenEvent(Seen what,
                                                    const TournamentId& tournamentId) const {
  // Anything other than the grand prize is taken as the win patterns, so a new kind of Seen needs
  // its own branch here.
  if (what == Seen::GrandPrize) {
    return New<MarkFlashTournamentGrandPrizeSeenChangeEventMessage>(tournamentId.FlashBracketId());
  }
  return New<MarkFlashTournamentWinPatternsSeenChangeEventMessage>(tournamentId.FlashBracketId());
}

void FlashTournamentManager::CollectTournamentRewards(TournamentId tournamentId) {
  const auto reward = _rewardMap->LoadRewardDataByBracketId(tournamentId.FlashBracketId());
  // The reward leaves the map only if collecting it succeeded; otherwise it stays there to be
  // collected later.
  if (reward->CollectRewards()) _rewardMap->RemoveTournamentReward(reward);
}

// Shows the panel before returning it. The caller owns the result, and disposing of it dismisses
// the panel.
Ref<Core::IDisposable> FlashTournamentManager::PresentTournamentLobbyView(int roomId) {
  const auto panel = New<FlashTournamentLobbyViewController>(roomId);
  FlashTournamentLobbyViewController::Present(panel);
  return panel;
}

// The group id is ignored, since the current bracket is the one shown.
void FlashTournamentManager::PresentTournamentLeaderboardDialog(
    int, Delegate<void()> onDismissCallback) {
  FlashTournamentLeaderboardViewController::Present(
      New<FlashTournamentLeaderboardViewController>(
          _flashTournamentData->TournamentRoomData(),
          FlashTournamentLeaderboardManagerLocator::GetManager(), std::move(onDismissCallback)),
      UI::ViewPresentation::Immediate);
}

const char* FlashTournamentManager::WorldMapTimerPrefabName() const {
  return TournamentWorldMapTimerViewController::kFlashTimerPrefabName;
}

Ref<Core::IDisposable> FlashTournamentManager::PresentTournamentHubDialog(
    TournamentId tournamentId, const std::string& roomName, PlayTournamentCallback playTournament,
    bool isHubViewAnimated) {
  // The bracket's name and colour are read now, as the dialog's data is made. The bound
  // PresentRewards lets the dialog open the rewards without knowing the manager.
  return PresentHub(New<FlashTournamentHubViewControllerData>(
      tournamentId, roomName, std::move(playTournament), isHubViewAnimated, BracketName(),
      BracketNameInnerShadowColor(), Bind(this, &FlashTournamentManager::PresentRewards)));
}

void FlashTournamentManager::PresentRewards() {
  std::string voicePrefix = kDefaultVoicePrefix;
  // The room id is asked for only when there is data; without it the default voice stays.
  if (_flashTournamentData->HasData()) {
    const auto room = RoomList::Instance()->LoadById(_flashTournamentData->RoomId());
    // The voice pack the player chose for the room, when it names one.
    const std::string current = room ? IRoomExtensions::GetCurrentVoicePrefix(room) : "";
    if (!current.empty()) voicePrefix = current;
  }
  const std::string title = Core::AppStrings::Instance()->StringForKey(kRewardsTitleKey);
  BracketPrizeOffer::Start(_rewardMap, Core::PowerUpDraws::PrizeKind::Flash,
                           [title, voicePrefix](const Ref<IUserFlashTournamentRewardData>& reward) {
                             // Makes a new controller for the reward it is given. Title and voice
                             // are captured by value, so it needs nothing from this call's locals
                             // when it runs.
                             return New<FlashTournamentRewardViewController>(
                                 New<FlashTournamentRewardViewDataSource>(reward, title),
                                 New<FlashTournamentRewardViewDelegate>(reward->BracketId()),
                                 voicePrefix);
                           });
}

bool FlashTournamentManager::IsValid(
    const LimitedTimeEvents::ILimitedTimeEvent& limitedTimeEvent) const {
  // Only the first task counts: an event with no task at index 0, or with a flash task further on,
  // is refused.
  const auto task = limitedTimeEvent.GetTaskAtIndex(0);
  return task && task->TaskType() == static_cast<int>(EventTaskType::FlashTournament);
}

// Compares the room alone. Unlike IsRoomIdAnActiveTournament, it can be true while the bracket
// isn't active.
bool FlashTournamentManager::HasRoomId(int roomId) const {
  return roomId == _flashTournamentData->RoomId();
}

Ref<IUserTournamentRewardData> FlashTournamentManager::LoadUserTournamentRewardDataByRoomId(int) {
  return NullUserTournamentRewardData::Instance();
}

}  // namespace Tarnix::Game::Tournament
