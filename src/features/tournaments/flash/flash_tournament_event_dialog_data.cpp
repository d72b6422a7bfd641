/*
 * Supplies the texts, times, scores and rewards of the tournament dialogs for their three stages,
 * intro, almost over and over, and carries out their buttons. The flash and super sides run in
 * parallel: flash getters ask for the one flash room, super getters pass on the bracket id their
 * dialog was made with. The data sources keep no results, so each getter asks the managers afresh.
 * The delegates work through an event holder, which looks its limited-time event up once and then
 * keeps it.
 */
#include "features/tournaments/flash/flash_tournament_event_dialog_data.h"

#include "base/format.h"
#include "client/models/app_strings.h"
#include "features/tournaments/flash_tournament_manager.h"
#include "features/tournaments/super_tournament_manager.h"
#include "game_data/currency/reward.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_actions.h"

namespace Tarnix::Game::Tournament {

namespace {

using LimitedTimeEvents::ILimitedTimeEvent;
using LimitedTimeEvents::ILimitedTimeEventFilter;
namespace LimitedTimeEventManagerLocator = LimitedTimeEvents::LimitedTimeEventManagerLocator;

Ref<IFlashTournamentManager> Flash() {
  return FlashTournamentManagerFactory::GetManager();
}
SuperTournamentManager& Super() {
  return *SuperTournamentManager::Instance();
}

// An unknown bracket gives the null room instead of a null reference, so callers can use the
// result without a test.
Ref<ITournamentRoomData> SuperRoom(int bracketId) {
  const auto room = Super().LoadTournamentRoomData(bracketId);
  return room ? room : Ref<ITournamentRoomData>(NullTournamentRoom::Instance());
}

/// A text of the table with the bracket's colour as {0} and its name as {1}.
std::string Named(const char* key, const std::string& color, const std::string& name) {
  return Core::AppStrings::Instance()->StringForKey(key, color, name);
}
// Colour and name come from the manager at the time of the call, so a text read after the bracket
// changes names the new bracket.
std::string FlashNamed(const char* key) {
  return Named(key, Flash()->BracketNameInnerShadowColor(), Flash()->BracketName());
}
// The id picks the bracket whose name and colour are used, so a dialog keeps naming the bracket it
// was opened for.
std::string SuperNamed(const char* key, int bracketId) {
  return Named(key, Super().BracketNameInnerShadowColor(bracketId), Super().BracketName(bracketId));
}
std::string Text(const char* key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

/// The grand prize and the first rank's rewards.
std::vector<Rewards::RewardItemViewDataSource> TopRewards(const Ref<ITournamentRoomData>& room) {
  Rewards::RewardList rewards = room->GrandPrizeReward();
  // A room that has no reward for rank 1 leaves the grand prize alone in the list. Both sets go
  // through CombineRewards as one list before the view items are made.
  if (const auto first = room->RewardForPosition(1))
    rewards.insert(rewards.end(), first->begin(), first->end());
  return Rewards::RewardItemViewDataSource::MakeListFromRewards(Rewards::CombineRewards(rewards));
}

// This serves super brackets too, because BracketRoomData stores the bracket id of both kinds in
// the same part of TournamentId.
int BracketOf(const Ref<ITournamentRoomData>& room) {
  return room->GetTournamentId().FlashBracketId();
}

// The bracket's score as the dialogs show it. Team one is the user's own team and team two the
// other, whatever their ids are.
struct Standing {
  bool hasPlayed;
  bool teamOneWinning;
  bool teamTwoWinning;
  int teamOneScore;
  int teamTwoScore;
};

// Works for both kinds of tournament, as the caller chooses the leaderboard and the room. The
// winner is compared with each team by id: with user 7, other 9 and winner 9, only teamTwoWinning
// is set. A winner id that matches neither team leaves both flags false.
Standing StandingOf(IFlashTournamentLeaderboardManager& board,
                    const Ref<ITournamentRoomData>& room) {
  const int bracket = BracketOf(room);
  const int user = board.GetUserTeamId(bracket);
  const int other = board.GetOtherTeamId(bracket);
  const int winner = board.GetWinningTeamId(bracket);
  return {.hasPlayed = board.GetUserLeaderboardData(bracket)->HasPlayed(),
          .teamOneWinning = user == winner,
          .teamTwoWinning = other == winner,
          .teamOneScore = board.GetTotalScoreForTeam(bracket, user),
          .teamTwoScore = board.GetTotalScoreForTeam(bracket, other)};
}

// The whole standing is built for each getter that needs one field of it. Two getters called at
// different moments can therefore reflect different scores.
Standing FlashStanding() {
  return StandingOf(*FlashTournamentLeaderboardManagerLocator::GetManager(), FlashTournamentRoom());
}
// The bracket id goes through the room and back, so for a bracket without a room the leaderboard
// is asked with the null room's id.
Standing SuperStanding(int bracketId) {
  return StandingOf(*SuperTournamentLeaderboardManagerLocator::GetManager(), SuperRoom(bracketId));
}

bool OnWorldMap() {
  return ApplicationControllerLocator::Get()->IsInWorldMap();
}

void GoToFlashRoom() {
  ApplicationControllerLocator::Get()->GoToBingoRoom(FlashTournamentRoom()->RoomId());
}

// The manager doubles as the filter that picks its own event. Should the cast give null, FindEvent
// makes no lookup.
Ref<ILimitedTimeEventFilter> FlashFilter() {
  return As<ILimitedTimeEventFilter>(Flash());
}
Ref<ILimitedTimeEventFilter> SuperFilter() {
  return As<ILimitedTimeEventFilter>(
      Ref<SuperTournamentManager>(SuperTournamentManager::Instance()));
}

}  // namespace

// Finds the room by the fixed flash group rather than by bracket id, so the result follows
// whichever bracket the group now has. It falls back to the null room, which lets GoToFlashRoom
// and the reward getters use it directly.
Ref<ITournamentRoomData> FlashTournamentRoom() {
  const auto room = Flash()->LoadTournamentRoomByGroupId(kFlashTournamentGroupId);
  return room ? room : Ref<ITournamentRoomData>(NullTournamentRoom::Instance());
}

// The intro.

std::string FlashTournamentIntroViewDataSource::BracketName() const {
  return FlashNamed("FLASH_TOURNAMENT:HEADER_NAME");
}
std::string FlashTournamentIntroViewDataSource::Title() const {
  return Text("FLASH_TOURNAMENT:HEADER:TOURNAMENT");
}
std::string FlashTournamentIntroViewDataSource::Body() const {
  return FlashNamed("FLASH_TOURNAMENT:INTRO:BODY");
}
std::string FlashTournamentIntroViewDataSource::TeamLeftName() const {
  return Text("FLASH_TOURNAMENT:LEFT_TEAM");
}
std::string FlashTournamentIntroViewDataSource::TeamRightName() const {
  return Text("FLASH_TOURNAMENT:RIGHT_TEAM");
}
// This is the time left of the whole event, not of the current bracket, which can close earlier.
int64_t FlashTournamentIntroViewDataSource::TimeLeft() const {
  return Flash()->EventTimeLeft();
}
std::vector<Rewards::RewardItemViewDataSource>
FlashTournamentIntroViewDataSource::RewardItemDataSourceList() const {
  return TopRewards(FlashTournamentRoom());
}

std::string SuperTournamentIntroViewDataSource::BracketName() const {
  return SuperNamed("SUPER_TOURNAMENT:HEADER_NAME", _bracketId);
}
std::string SuperTournamentIntroViewDataSource::Title() const {
  return Text("SUPER_TOURNAMENT:HEADER:TOURNAMENT");
}
std::string SuperTournamentIntroViewDataSource::Body() const {
  return SuperNamed("SUPER_TOURNAMENT:INTRO:BODY", _bracketId);
}
std::string SuperTournamentIntroViewDataSource::TeamLeftName() const {
  return Text("SUPER_TOURNAMENT:LEFT_TEAM");
}
std::string SuperTournamentIntroViewDataSource::TeamRightName() const {
  return Text("SUPER_TOURNAMENT:RIGHT_TEAM");
}
// No bracket id is passed, since the time belongs to the event that the super brackets share.
int64_t SuperTournamentIntroViewDataSource::TimeLeft() const {
  return Super().EventTimeLeft();
}
std::vector<Rewards::RewardItemViewDataSource>
SuperTournamentIntroViewDataSource::RewardItemDataSourceList() const {
  return TopRewards(SuperRoom(_bracketId));
}

// Almost over.

std::string FlashTournamentAlmostExpiredViewDataSource::Header() const {
  return FlashNamed("FLASH_TOURNAMENT:ALMOST_OVER:HEADER");
}
std::string FlashTournamentAlmostExpiredViewDataSource::Body() const {
  return FlashNamed("FLASH_TOURNAMENT:ALMOST_OVER:BODY");
}
int64_t FlashTournamentAlmostExpiredViewDataSource::TimeLeft() const {
  return Flash()->EventTimeLeft();
}
bool FlashTournamentAlmostExpiredViewDataSource::HasPlayed() const {
  return FlashStanding().hasPlayed;
}
bool FlashTournamentAlmostExpiredViewDataSource::IsTeamOneWinning() const {
  return FlashStanding().teamOneWinning;
}
bool FlashTournamentAlmostExpiredViewDataSource::IsTeamTwoWinning() const {
  return FlashStanding().teamTwoWinning;
}
// The score is plain decimal text without digit grouping: 12500 gives "12500".
std::string FlashTournamentAlmostExpiredViewDataSource::TeamOneScore() const {
  return std::to_string(FlashStanding().teamOneScore);
}
std::string FlashTournamentAlmostExpiredViewDataSource::TeamTwoScore() const {
  return std::to_string(FlashStanding().teamTwoScore);
}
std::vector<Rewards::RewardItemViewDataSource>
FlashTournamentAlmostExpiredViewDataSource::RewardItemDataSourceList() const {
  return TopRewards(FlashTournamentRoom());
}

std::string SuperTournamentAlmostExpiredViewDataSource::Header() const {
  return SuperNamed("SUPER_TOURNAMENT:ALMOST_OVER:HEADER", _bracketId);
}
std::string SuperTournamentAlmostExpiredViewDataSource::Body() const {
  return SuperNamed("SUPER_TOURNAMENT:ALMOST_OVER:BODY", _bracketId);
}
int64_t SuperTournamentAlmostExpiredViewDataSource::TimeLeft() const {
  return Super().EventTimeLeft();
}
// The standing is that of this dialog's own bracket, even when the manager has moved on to another
// one.
bool SuperTournamentAlmostExpiredViewDataSource::HasPlayed() const {
  return SuperStanding(_bracketId).hasPlayed;
}
bool SuperTournamentAlmostExpiredViewDataSource::IsTeamOneWinning() const {
  return SuperStanding(_bracketId).teamOneWinning;
}
bool SuperTournamentAlmostExpiredViewDataSource::IsTeamTwoWinning() const {
  return SuperStanding(_bracketId).teamTwoWinning;
}
std::string SuperTournamentAlmostExpiredViewDataSource::TeamOneScore() const {
  return std::to_string(SuperStanding(_bracketId).teamOneScore);
}
std::string SuperTournamentAlmostExpiredViewDataSource::TeamTwoScore() const {
  return std::to_string(SuperStanding(_bracketId).teamTwoScore);
}
std::vector<Rewards::RewardItemViewDataSource>
SuperTournamentAlmostExpiredViewDataSource::RewardItemDataSourceList() const {
  return TopRewards(SuperRoom(_bracketId));
}

// Over.

std::string FlashTournamentExpiredViewDataSource::Header() const {
  return FlashNamed("FLASH_TOURNAMENT:EXPIRED:HEADER");
}
// The order of the tests decides the text. A player of the final bracket has played in the event
// as well, so asking HasPlayedInEvent first would hide the PLAYED_LAST text. With both flags true
// the text is PLAYED_LAST, with only the second true PLAYED_ANY, with neither NEVER_PLAYED.
std::string FlashTournamentExpiredViewDataSource::Body() const {
  const auto flash = Flash();
  if (flash->HasPlayedInFinalBracket())
    return FlashNamed("FLASH_TOURNAMENT:EXPIRED_EVENT:BODY:PLAYED_LAST");
  if (flash->HasPlayedInEvent())
    return FlashNamed("FLASH_TOURNAMENT:EXPIRED_EVENT:BODY:PLAYED_ANY");
  return FlashNamed("FLASH_TOURNAMENT:EXPIRED_EVENT:BODY:NEVER_PLAYED");
}
bool FlashTournamentExpiredViewDataSource::HasUserPlayedInEvent() const {
  return Flash()->HasPlayedInEvent();
}
std::vector<Rewards::RewardItemViewDataSource>
FlashTournamentExpiredViewDataSource::RewardItemDataSourceList() const {
  return TopRewards(FlashTournamentRoom());
}

std::string SuperTournamentExpiredViewDataSource::Header() const {
  return SuperNamed("SUPER_TOURNAMENT:EXPIRED:HEADER", _bracketId);
}
// The two questions are about the event as a whole and take no bracket id; the id only chooses the
// name and colour put into the text. The narrower test comes first here too.
std::string SuperTournamentExpiredViewDataSource::Body() const {
  if (Super().HasPlayedInFinalBracket())
    return SuperNamed("SUPER_TOURNAMENT:EXPIRED_EVENT:BODY:PLAYED_LAST", _bracketId);
  if (Super().HasPlayedInEvent())
    return SuperNamed("SUPER_TOURNAMENT:EXPIRED_EVENT:BODY:PLAYED_ANY", _bracketId);
  return SuperNamed("SUPER_TOURNAMENT:EXPIRED_EVENT:BODY:NEVER_PLAYED", _bracketId);
}
bool SuperTournamentExpiredViewDataSource::HasUserPlayedInEvent() const {
  return Super().HasPlayedInEvent();
}
std::vector<Rewards::RewardItemViewDataSource>
SuperTournamentExpiredViewDataSource::RewardItemDataSourceList() const {
  return TopRewards(SuperRoom(_bracketId));
}

// The delegates.

Ref<ILimitedTimeEvent> TournamentEventHolder::FindEvent(
    const Ref<ILimitedTimeEventFilter>& filter) {
  if (!_bingoEvent && filter)
    _bingoEvent =
        LimitedTimeEventManagerLocator::GetManager()->ActiveEventUserCanParticipateInForFilter(
            filter);
  return _bingoEvent;
}

// A kept event can expire while its dialog is open, so finding one is not enough and its expiry is
// asked on each call.
bool TournamentEventHolder::IsEventRunning(const Ref<ILimitedTimeEventFilter>& filter) {
  const auto event = FindEvent(filter);
  return event && !event->IsExpiredEvent();
}

Ref<ILimitedTimeEvent> FlashTournamentEventHolder::BingoEvent() {
  return FindEvent(FlashFilter());
}
bool FlashTournamentEventHolder::IsEventRunning() {
  // The base class name is required: this method without parameters hides the inherited one that
  // takes a filter, so an unqualified call would not compile.
  return TournamentEventHolder::IsEventRunning(FlashFilter());
}

Ref<ILimitedTimeEvent> SuperTournamentEventHolder::BingoEvent() {
  return FindEvent(SuperFilter());
}
Ref<ITournamentRoomData> SuperTournamentEventHolder::TournamentData() const {
  return SuperRoom(_bracketId);
}
bool SuperTournamentEventHolder::IsEventRunning() {
  return TournamentEventHolder::IsEventRunning(SuperFilter());
}

// Acts only from the world map and while the event runs; otherwise the press does nothing here.
// The map is tested first, so elsewhere no event is looked up.
void FlashTournamentIntroViewDelegate::HandlePlayNowPressed() {
  if (OnWorldMap() && IsEventRunning()) GoToFlashRoom();
}
void FlashTournamentIntroViewDelegate::OnEventIntroDialogSeen() {
  // The event reported is the one the holder has kept, even if it has expired since the dialog
  // opened.
  LimitedTimeEventManagerLocator::GetManager()->OnEventIntroDialogSeen(BingoEvent());
}

// Unlike the flash intro, this tests neither the map nor the event and opens the hub for the
// dialog's bracket.
void SuperTournamentIntroViewDelegate::HandlePlayNowPressed() {
  Super().PresentHubDialog(_bracketId, nullptr);
}
void SuperTournamentIntroViewDelegate::OnEventIntroDialogSeen() {
  LimitedTimeEventManagerLocator::GetManager()->OnEventIntroDialogSeen(BingoEvent());
}

void FlashTournamentAlmostExpiredViewDelegate::HandlePlayNowPressed() {
  if (OnWorldMap() && IsEventRunning()) GoToFlashRoom();
}
void FlashTournamentAlmostExpiredViewDelegate::OnEventAlmostExpiredDialogSeen() {
  LimitedTimeEventManagerLocator::GetManager()->OnEventAlmostExpiredDialogSeen(BingoEvent());
}

// Has the same two conditions as the flash dialog, but leads to the lobby of the highest room in
// the world instead of to the bracket's own room.
void SuperTournamentAlmostExpiredViewDelegate::HandlePlayNowPressed() {
  if (OnWorldMap() && IsEventRunning()) GameActionGoToHighestRoomLobbyInWorld().Execute();
}
void SuperTournamentAlmostExpiredViewDelegate::OnEventAlmostExpiredDialogSeen() {
  LimitedTimeEventManagerLocator::GetManager()->OnEventAlmostExpiredDialogSeen(BingoEvent());
}

// The event is over, so there is no room to enter and no event to test: the button only leads back
// to the world map, and does nothing when the player is already there.
void FlashTournamentExpiredViewDelegate::HandlePlayNowPressed() {
  if (!OnWorldMap()) ApplicationControllerLocator::Get()->GoToWorldMap();
}
void FlashTournamentExpiredViewDelegate::OnEventExpiredDialogSeen() {
  LimitedTimeEventManagerLocator::GetManager()->OnEventExpiredDialogSeen(BingoEvent());
}

void SuperTournamentExpiredViewDelegate::HandlePlayNowPressed() {
  if (!OnWorldMap()) ApplicationControllerLocator::Get()->GoToWorldMap();
}
// BingoEvent returns the kept event without testing its expiry. IsEventRunning would answer false
// for an event that is over, so it cannot serve as a condition for this report.
void SuperTournamentExpiredViewDelegate::OnEventExpiredDialogSeen() {
  LimitedTimeEventManagerLocator::GetManager()->OnEventExpiredDialogSeen(BingoEvent());
}

}  // namespace Tarnix::Game::Tournament
