/*
 * Feeds the intro, almost-over and expired notices of flash and super tournaments with texts,
 * scores and rewards, and carries out their Play Now buttons. The data sources are templates over
 * a bracket class, which picks the text key for its kind and asks the matching manager for names,
 * times and standings. The delegates find their limited-time event through a shared holder, then
 * either navigate or tell the event manager that the dialog was seen. Apart from a bracket id and
 * the event once found, nothing is kept here, so the getters ask the managers afresh on every
 * call.
 */
#include "features/tournaments/notices/flash_tournament_event_dialog_data.h"

#include "base/format.h"
#include "client/models/app_strings.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game_data/currency/reward.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room_actions.h"

namespace Tarnix::Game::Tournament {

namespace {

using LimitedTimeEvents::ILimitedTimeEvent;
using LimitedTimeEvents::ILimitedTimeEventFilter;
using LimitedTimeEventManagerLocator = LimitedTimeEvents::LimitedTimeEventManagerLocator;

Ref<IFlashTournamentManager> Flash() {
  return FlashTournamentManagerFactory::GetManager();
}
SuperTournamentManager& Super() {
  return *SuperTournamentManager::Instance();
}

// A bracket without a room gives the null room instead, so StandingOf and TopRewards can use the
// result without testing it.
Ref<ITournamentRoomData> SuperRoom(int bracketId) {
  const auto room = Super().LoadTournamentRoomData(bracketId);
  return room ? room : Ref<ITournamentRoomData>(NullTournamentRoom::Instance());
}

/// A text of the table with the bracket's colour as {0} and its name as {1}.
std::string Named(const char* key, const std::string& color, const std::string& name) {
  return Core::AppStrings::Instance()->StringForKey(key, color, name);
}
std::string Text(const char* key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

/// The grand prize and the first rank's rewards.
std::vector<Game::RewardItemViewDataSource> TopRewards(const Ref<ITournamentRoomData>& room) {
  // A local copy, so appending the first rank's rewards leaves the room's own list as it was. With
  // 2 grand prize rewards and 3 for the first rank, 5 entries go on to be combined; with no
  // rewards for rank one, just the grand prize's 2 do.
  Rewards::RewardList rewards = room->GrandPrizeReward();
  if (const auto first = room->RewardForPosition(1))
    rewards.insert(rewards.end(), first->begin(), first->end());
  return Game::RewardItemViewDataSource::MakeListFromRewards(Rewards::CombineRewards(rewards));
}

BracketStanding StandingOf(IFlashTournamentLeaderboardManager& board,
                           const Ref<ITournamentRoomData>& room) {
  const int bracket = room->GetTournamentId().FlashBracketId();
  const int user = board.GetUserTeamId(bracket);
  const int other = board.GetOtherTeamId(bracket);
  // Both winning flags come from comparing team ids with this one: for teams 1 and 2 and a winner
  // of 2, team one gets false and team two true. A winner id that matches neither team leaves both
  // flags false.
  const int winner = board.GetWinningTeamId(bracket);
  return {.hasPlayed = board.GetUserLeaderboardData(bracket)->HasPlayed(),
          .teamOneWinning = user == winner,
          .teamTwoWinning = other == winner,
          .teamOneScore = board.GetTotalScoreForTeam(bracket, user),
          .teamTwoScore = board.GetTotalScoreForTeam(bracket, other)};
}

bool OnWorldMap() {
  return ApplicationControllerLocator::Get()->IsInWorldMap();
}

// Checks nothing itself: both callers first make sure that the player is on the world map and the
// event still runs.
void GoToFlashRoom() {
  ApplicationControllerLocator::Get()->GoToBingoRoom(FlashTournamentRoom()->RoomId());
}

// The manager itself serves as the filter that picks its own kind of event. FindEvent skips its
// search when the filter is null.
Ref<ILimitedTimeEventFilter> FlashFilter() {
  return As<ILimitedTimeEventFilter>(Flash());
}
Ref<ILimitedTimeEventFilter> SuperFilter() {
  return As<ILimitedTimeEventFilter>(
      Ref<SuperTournamentManager>(SuperTournamentManager::Instance()));
}

}  // namespace

Ref<ITournamentRoomData> FlashTournamentRoom() {
  const auto room = Flash()->LoadTournamentRoomByGroupId(FlashTournamentGroupId());
  return room ? room : Ref<ITournamentRoomData>(NullTournamentRoom::Instance());
}

// The texts' keys, the flash tournament's and the super tournament's.

constexpr NoticeKey kHeaderName{"FLASH_TOURNAMENT:HEADER_NAME", "SUPER_TOURNAMENT:HEADER_NAME"};
// The flash key must come first in each pair. Both are plain strings, so a swapped pair would
// still compile and show one tournament the other's text.
constexpr NoticeKey kTitle{"FLASH_TOURNAMENT:HEADER:TOURNAMENT",
                           "SUPER_TOURNAMENT:HEADER:TOURNAMENT"};
constexpr NoticeKey kIntroBody{"FLASH_TOURNAMENT:INTRO:BODY", "SUPER_TOURNAMENT:INTRO:BODY"};
// The title and the two team names are looked up through Text, without colour and name, so these
// texts cannot use {0} or {1}.
constexpr NoticeKey kLeftTeam{"FLASH_TOURNAMENT:LEFT_TEAM", "SUPER_TOURNAMENT:LEFT_TEAM"};
constexpr NoticeKey kRightTeam{"FLASH_TOURNAMENT:RIGHT_TEAM", "SUPER_TOURNAMENT:RIGHT_TEAM"};
constexpr NoticeKey kAlmostOverHeader{"FLASH_TOURNAMENT:ALMOST_OVER:HEADER",
                                      "SUPER_TOURNAMENT:ALMOST_OVER:HEADER"};
constexpr NoticeKey kAlmostOverBody{"FLASH_TOURNAMENT:ALMOST_OVER:BODY",
                                    "SUPER_TOURNAMENT:ALMOST_OVER:BODY"};
constexpr NoticeKey kExpiredHeader{"FLASH_TOURNAMENT:EXPIRED:HEADER",
                                   "SUPER_TOURNAMENT:EXPIRED:HEADER"};
constexpr NoticeKey kExpiredPlayedLast{"FLASH_TOURNAMENT:EXPIRED_EVENT:BODY:PLAYED_LAST",
                                       "SUPER_TOURNAMENT:EXPIRED_EVENT:BODY:PLAYED_LAST"};
constexpr NoticeKey kExpiredPlayedAny{"FLASH_TOURNAMENT:EXPIRED_EVENT:BODY:PLAYED_ANY",
                                      "SUPER_TOURNAMENT:EXPIRED_EVENT:BODY:PLAYED_ANY"};
constexpr NoticeKey kExpiredNeverPlayed{"FLASH_TOURNAMENT:EXPIRED_EVENT:BODY:NEVER_PLAYED",
                                        "SUPER_TOURNAMENT:EXPIRED_EVENT:BODY:NEVER_PLAYED"};

// The two kinds of bracket.

std::string FlashNoticeBracket::Named(const NoticeKey& key) const {
  // The namespace is spelled out because a bare Named would find this member, which hides the free
  // function with three arguments.
  return Tournament::Named(KeyOf(key), Flash()->BracketNameInnerShadowColor(),
                           Flash()->BracketName());
}
int64_t FlashNoticeBracket::EventTimeLeft() const {
  return Flash()->EventTimeLeft();
}
bool FlashNoticeBracket::PlayedInEvent() const {
  return Flash()->HasPlayedInEvent();
}
bool FlashNoticeBracket::PlayedInFinalBracket() const {
  return Flash()->HasPlayedInFinalBracket();
}
Ref<ITournamentRoomData> FlashNoticeBracket::NoticeRoom() const {
  return FlashTournamentRoom();
}
BracketStanding FlashNoticeBracket::Standing() const {
  // The board and the room must be of the same kind, since StandingOf takes the bracket id from
  // the room and looks it up on the board.
  return StandingOf(*FlashTournamentLeaderboardManagerLocator::GetManager(), NoticeRoom());
}

// Reads the id at the time of the call, so SetBracketId also changes the texts of a data source
// that already exists.
std::string SuperNoticeBracket::Named(const NoticeKey& key) const {
  return Tournament::Named(KeyOf(key), Super().BracketNameInnerShadowColor(_bracketId),
                           Super().BracketName(_bracketId));
}
// This and the two questions below concern the whole event and take no bracket id, so choosing
// another bracket does not change their answers.
int64_t SuperNoticeBracket::EventTimeLeft() const {
  return Super().EventTimeLeft();
}
bool SuperNoticeBracket::PlayedInEvent() const {
  return Super().HasPlayedInEvent();
}
bool SuperNoticeBracket::PlayedInFinalBracket() const {
  return Super().HasPlayedInFinalBracket();
}
Ref<ITournamentRoomData> SuperNoticeBracket::NoticeRoom() const {
  return SuperRoom(_bracketId);
}
BracketStanding SuperNoticeBracket::Standing() const {
  return StandingOf(*SuperTournamentLeaderboardManagerLocator::GetManager(), NoticeRoom());
}

// The intro.

template <class Bracket>
std::string BracketIntroViewDataSource<Bracket>::BracketName() const {
  // The Bracket:: prefix is required: the base class depends on the template parameter, so a bare
  // Named would be looked up outside it and find the file's free function, which takes other
  // arguments.
  return Bracket::Named(kHeaderName);
}
template <class Bracket>
std::string BracketIntroViewDataSource<Bracket>::Title() const {
  return Text(Bracket::KeyOf(kTitle));
}
template <class Bracket>
std::string BracketIntroViewDataSource<Bracket>::Body() const {
  return Bracket::Named(kIntroBody);
}
template <class Bracket>
std::string BracketIntroViewDataSource<Bracket>::TeamLeftName() const {
  return Text(Bracket::KeyOf(kLeftTeam));
}
template <class Bracket>
std::string BracketIntroViewDataSource<Bracket>::TeamRightName() const {
  return Text(Bracket::KeyOf(kRightTeam));
}
template <class Bracket>
std::vector<Game::RewardItemViewDataSource>
BracketIntroViewDataSource<Bracket>::RewardItemDataSourceList() const {
  return TopRewards(Bracket::NoticeRoom());
}

// Almost over.

template <class Bracket>
std::string BracketAlmostExpiredViewDataSource<Bracket>::Header() const {
  return Bracket::Named(kAlmostOverHeader);
}
template <class Bracket>
std::string BracketAlmostExpiredViewDataSource<Bracket>::Body() const {
  return Bracket::Named(kAlmostOverBody);
}
template <class Bracket>
std::string BracketAlmostExpiredViewDataSource<Bracket>::TeamOneScore() const {
  // Works out a whole new standing for one field, as the other score and the winning flags do. Two
  // getters called at different moments may therefore reflect different states of the leaderboard.
  return ToText(Bracket::Standing().teamOneScore);
}
template <class Bracket>
std::string BracketAlmostExpiredViewDataSource<Bracket>::TeamTwoScore() const {
  return ToText(Bracket::Standing().teamTwoScore);
}
template <class Bracket>
std::vector<Game::RewardItemViewDataSource>
BracketAlmostExpiredViewDataSource<Bracket>::RewardItemDataSourceList() const {
  return TopRewards(Bracket::NoticeRoom());
}

// Over.

template <class Bracket>
std::string BracketExpiredViewDataSource<Bracket>::Header() const {
  return Bracket::Named(kExpiredHeader);
}
template <class Bracket>
std::string BracketExpiredViewDataSource<Bracket>::Body() const {
  // The narrower question comes first. A player for whom both answers are true gets the
  // PLAYED_LAST text, which the event-wide test would otherwise take over; final bracket no and
  // event yes gives PLAYED_ANY, and two noes give NEVER_PLAYED.
  if (Bracket::PlayedInFinalBracket()) return Bracket::Named(kExpiredPlayedLast);
  if (Bracket::PlayedInEvent()) return Bracket::Named(kExpiredPlayedAny);
  return Bracket::Named(kExpiredNeverPlayed);
}
template <class Bracket>
std::vector<Game::RewardItemViewDataSource>
BracketExpiredViewDataSource<Bracket>::RewardItemDataSourceList() const {
  return TopRewards(Bracket::NoticeRoom());
}

// The member bodies live in this file while the header only declares them, so other files can link
// against just the combinations instantiated here. A further kind of bracket needs its own three
// lines.
template class BracketIntroViewDataSource<FlashNoticeBracket>;
template class BracketIntroViewDataSource<SuperNoticeBracket>;
template class BracketAlmostExpiredViewDataSource<FlashNoticeBracket>;
template class BracketAlmostExpiredViewDataSource<SuperNoticeBracket>;
template class BracketExpiredViewDataSource<FlashNoticeBracket>;
template class BracketExpiredViewDataSource<SuperNoticeBracket>;

// The delegates.

Ref<BingoEvents::BingoEvent> TournamentEventHolder::FindEvent(
    const Ref<ILimitedTimeEventFilter>& filter) {
  // Searches only while no event is held. A find is kept for later calls, but a search that ends
  // in null stores nothing useful, so the next call searches again.
  if (!_bingoEvent && filter)
    _bingoEvent = As<BingoEvents::BingoEvent>(
        LimitedTimeEventManagerLocator::GetManager()->ActiveEventUserCanParticipateInForFilter(
            filter));
  return _bingoEvent;
}

bool TournamentEventHolder::IsEventRunning(const Ref<ILimitedTimeEventFilter>& filter) {
  const auto event = FindEvent(filter);
  // The held event is not dropped when it runs out, so its expiry has to be asked for each time.
  return event && !event->IsExpiredEvent();
}

// Can be null, when no event was given and the search finds none.
Ref<BingoEvents::BingoEvent> FlashTournamentEventHolder::BingoEvent() {
  return FindEvent(FlashFilter());
}
bool FlashTournamentEventHolder::IsEventRunning() {
  // The base class must be named, because this method without arguments hides the inherited one
  // that takes a filter.
  return TournamentEventHolder::IsEventRunning(FlashFilter());
}

Ref<BingoEvents::BingoEvent> SuperTournamentEventHolder::BingoEvent() {
  // The search goes by the kind of event alone; the bracket id plays no part in it.
  return FindEvent(SuperFilter());
}
Ref<ITournamentRoomData> SuperTournamentEventHolder::TournamentData() const {
  return SuperRoom(_bracketId);
}
bool SuperTournamentEventHolder::IsEventRunning() {
  return TournamentEventHolder::IsEventRunning(SuperFilter());
}

void FlashTournamentIntroViewDelegate::HandlePlayNowPressed() {
  // The map is tested first, so a press elsewhere does not even start a search for the event.
  if (OnWorldMap() && IsEventRunning()) GoToFlashRoom();
}
void FlashTournamentIntroViewDelegate::OnEventIntroDialogSeen() {
  LimitedTimeEventManagerLocator::GetManager()->OnEventIntroDialogSeen(BingoEvent());
}

void SuperTournamentIntroViewDelegate::HandlePlayNowPressed() {
  // Unlike the flash intro, this needs neither the world map nor a running event. The null
  // argument means that nobody waits for the hub to close.
  Super().PresentHubDialog(_bracketId, nullptr);
}
void SuperTournamentIntroViewDelegate::OnEventIntroDialogSeen() {
  LimitedTimeEventManagerLocator::GetManager()->OnEventIntroDialogSeen(BingoEvent());
}

void FlashTournamentAlmostExpiredViewDelegate::HandlePlayNowPressed() {
  if (OnWorldMap() && IsEventRunning()) GoToFlashRoom();
}
void FlashTournamentAlmostExpiredViewDelegate::OnEventAlmostExpiredDialogSeen() {
  // Reported through a different call from the intro's, so the event manager can tell the two
  // dialogs apart.
  LimitedTimeEventManagerLocator::GetManager()->OnEventAlmostExpiredDialogSeen(BingoEvent());
}

void SuperTournamentAlmostExpiredViewDelegate::HandlePlayNowPressed() {
  // The same conditions as for the flash notice, but the target is a lobby chosen by the room
  // action and not a room taken from the bracket.
  if (OnWorldMap() && IsEventRunning()) GameActionGoToHighestRoomLobbyInWorld().Execute();
}
void SuperTournamentAlmostExpiredViewDelegate::OnEventAlmostExpiredDialogSeen() {
  LimitedTimeEventManagerLocator::GetManager()->OnEventAlmostExpiredDialogSeen(BingoEvent());
}

void FlashTournamentExpiredViewDelegate::HandlePlayNowPressed() {
  // Does not ask whether the event runs, since this notice is about one that is over. On the world
  // map the press does nothing here.
  if (!OnWorldMap()) ApplicationControllerLocator::Get()->GoToWorldMap();
}
void FlashTournamentExpiredViewDelegate::OnEventExpiredDialogSeen() {
  // An event handed over at construction is returned without a search, so the mark goes to the
  // event that the notice was about, not to a newer one.
  LimitedTimeEventManagerLocator::GetManager()->OnEventExpiredDialogSeen(BingoEvent());
}

void SuperTournamentExpiredViewDelegate::HandlePlayNowPressed() {
  if (!OnWorldMap()) ApplicationControllerLocator::Get()->GoToWorldMap();
}
void SuperTournamentExpiredViewDelegate::OnEventExpiredDialogSeen() {
  // Follows the same path as the flash notice, except that a search, if one is needed, uses the
  // super tournament's filter.
  LimitedTimeEventManagerLocator::GetManager()->OnEventExpiredDialogSeen(BingoEvent());
}

}  // namespace Tarnix::Game::Tournament
