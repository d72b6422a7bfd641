/*
 * Tracks tokens for timed replay events, finds the event for a given time, and keeps the per-level
 * replay state on the device. Each dictionary turns a server list into maps and registers itself
 * with its factory; the manager looks it up there when needed, so a logging null dictionary
 * answers until one is set. A token gain runs from the manager to the progress dictionary, then to
 * the delegate for the rewards, which are recorded and applied. Replay levels, cooldowns and
 * pass/fail counts bypass the dictionaries: they are cached in optionals over PlayerPrefsX. League
 * outlooks come from comparing leaderboard ranks with per-league limits in the shared constants.
 */
#include "dormant/puzzle/events/replay/replay_event.h"

#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "core/storage/player_prefs_x.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/events/replay/replay_league.h"
#include "engine/storage/settings.h"

namespace Tarnix::ReplayEvent {
namespace {

// These strings are the storage names on the device. Renaming one leaves whatever was saved under
// the old name unread.
constexpr char kReplayLevels[] = "userReplayLevels";
// Maps are stored as parallel arrays, one name per column: the entry at index i of the keys
// belongs to the entry at index i of the values.
constexpr char kCooldownKeys[] = "userCooldownLevelsKeys";
constexpr char kCooldownValues[] = "userCooldownLevelsValues";
constexpr char kProgressKeys[] = "userReplayProgressKeys";
constexpr char kProgressPasses[] = "userReplayProgressPassValues";
constexpr char kProgressFails[] = "userReplayProgressFailValues";
constexpr char kLastViewedRank[] = "userReplayLastViewedRank";
constexpr char kLastViewedWeek[] = "userReplayLastViewedWeek";

constexpr char kNoDictionary[] =
    "Replay Event Dictionary not set. Please use either the shared ReplayEventDicationary or an "
    "AppReplayEventDictionary that calls ReplayEventDictionary::SetReplayEventDictionary";
constexpr char kNoProgressDictionary[] =
    "Replay Event Progess Dictionary not set. Please use either the shared "
    "ReplayEventProgessDicationary or an AppReplayEventProgessDictionary that calls "
    "ReplayEventProgessDictionary::SetReplayEventProgessDictionary";

// The current references stay null until a dictionary is set, and the null dictionaries are made
// on first need. Both pairs are shared by the whole process and are reached only through the
// factories below.
Static<Ref<IReplayEventDictionary>> currentDictionary;
Static<Ref<IReplayEventDictionary>> nullDictionary;
Static<Ref<IReplayEventProgressDictionary>> currentProgressDictionary;
Static<Ref<IReplayEventProgressDictionary>> nullProgressDictionary;

// Gives 0 while the user record has not arrived, so progress made that early carries user id 0.
int LocalUserId() {
  const auto user = Core::UserInfo::Instance();
  return user->HasData() ? user->Id() : 0;
}

}  // namespace

// Copies the fields and keeps no link to the message, so a later token change here does not reach
// the model's record. UpdateEventProgress therefore writes both.
ReplayEventProgress::ReplayEventProgress(const ReplayEventProgressMessage& message)
    : _userId(message.userId),
      _eventId(message.eventId),
      _tokens(message.currentNumberOfReplayEventTokens),
      _eventStartTime(message.eventStartTime) {}

// Tokens start at 0. The start time comes from whichever event dictionary is current at this
// moment, so the calendar should be loaded first; an event it does not know gets a start time of
// 0.
ReplayEventProgress::ReplayEventProgress(int eventId) : _userId(LocalUserId()), _eventId(eventId) {
  const auto replayEvent =
      ReplayEventDictionaryFactory::GetReplayEventDictionary()->LoadByEventId(eventId);
  _eventStartTime = replayEvent ? replayEvent->StartTime() : 0;
}

// The factory holds a reference to this object from here on, and a dictionary constructed later
// takes its place.
ReplayEventDictionary::ReplayEventDictionary() {
  ReplayEventDictionaryFactory::SetReplayEventDictionary(this);
}

Ref<IReplayEvent> ReplayEventDictionary::LoadByEventId(int eventId) const {
  const auto* found = _events.Find(eventId);
  return found ? *found : nullptr;
}

std::vector<Ref<IReplayEvent>> ReplayEventDictionary::Events() const {
  return _events.Values();
}

// Rebuilds the map from scratch, so events missing from the new list disappear and null data
// leaves it empty. When two records share an id, the later one wins. Each event wraps its record
// rather than copying it, so setting payer buckets on the event changes the model's record too.
void ReplayEventDictionary::HandleDataUpdated(const Ref<ReplayEventListMessage>& data) {
  _events.Clear();
  if (!data) return;
  for (const auto& message : data->values) {
    if (message) _events[message->eventId] = New<ReplayEvent>(message);
  }
}

ReplayEventProgressDictionary::ReplayEventProgressDictionary() {
  ReplayEventProgressDictionaryFactory::SetReplayEventProgressDictionary(this);
}

// Looks up the start time first and the event id second. Find is used at both levels because
// indexing would add empty entries for events that have no progress.
Ref<ReplayEventProgress> ReplayEventProgressDictionary::GetEventProgress(int64_t startTime,
                                                                         int eventId) const {
  const auto* events = _progress.Find(startTime);
  if (!events) return nullptr;
  const auto* found = events->Find(eventId);
  return found ? *found : nullptr;
}

void ReplayEventProgressDictionary::UpdateEventProgress(int64_t startTime, int eventId,
                                                        int progressGained) {
  // Indexing creates the inner map for a start time seen for the first time. The reference stays
  // good through the method, since nothing else is added to the outer map.
  auto& events = _progress[startTime];
  if (const auto* found = events.Find(eventId)) {
    // The sum is taken in 64 bits because adding two ints could overflow before it could be
    // limited. For example, 2147483647 tokens plus a gain of 5 stays at 2147483647.
    const auto& progress = *found;
    // The count is the server's: a gain on one at the top stays there.
    progress->SetCurrentNumberOfReplayEventTokens(
        SaturateToInt(int64_t{progress->CurrentNumberOfReplayEventTokens()} + progressGained));
    if (!Data()) return;
    // Brings the matching records level with the map. HandleDataUpdated builds the map from
    // records, so a gain kept only in the map would vanish if the same records were handled again.
    for (const auto& message : Data()->values) {
      if (message && message->eventStartTime == startTime && message->eventId == eventId)
        message->currentNumberOfReplayEventTokens = progress->CurrentNumberOfReplayEventTokens();
    }
    return;
  }
  // First gain for this event: the progress starts at exactly the gain, and a record with the same
  // values is added so that map and model agree. Without model data, only the map holds it.
  const auto progress = New<ReplayEventProgress>(eventId);
  progress->SetCurrentNumberOfReplayEventTokens(progressGained);
  events[eventId] = progress;
  if (!Data()) return;
  const auto message = New<ReplayEventProgressMessage>();
  message->userId = progress->UserId();
  message->eventId = eventId;
  message->eventStartTime = progress->EventStartTime();
  message->currentNumberOfReplayEventTokens = progress->CurrentNumberOfReplayEventTokens();
  Data()->values.insert(Data()->values.begin(), message);
}

std::vector<ProgressByEvent> ReplayEventProgressDictionary::ProgressByStartTime() const {
  return _progress.Values();
}

// Like the calendar, this replaces everything: gains that are not in the incoming records are
// dropped. A repeated pair of start time and event id keeps the last record.
void ReplayEventProgressDictionary::HandleDataUpdated(
    const Ref<ReplayEventProgressListMessage>& data) {
  _progress.Clear();
  if (!data) return;
  for (const auto& message : data->values) {
    if (!message) continue;
    _progress[message->eventStartTime][message->eventId] = New<ReplayEventProgress>(*message);
  }
}

// The null dictionaries log and answer with nothing, so callers need to handle a null event or
// progress but not a null dictionary.
Ref<IReplayEvent> NullReplayEventDictionary::LoadByEventId(int) const {
  Log::Debug(kNoDictionary);
  return nullptr;
}

std::vector<Ref<IReplayEvent>> NullReplayEventDictionary::Events() const {
  Log::Debug(kNoDictionary);
  return {};
}

Ref<ReplayEventProgress> NullReplayEventProgressDictionary::GetEventProgress(int64_t, int) const {
  Log::Debug(kNoProgressDictionary);
  return nullptr;
}

// The gain is dropped here; a later GetEventProgress on this object still returns null.
void NullReplayEventProgressDictionary::UpdateEventProgress(int64_t, int, int) {
  Log::Debug(kNoProgressDictionary);
}

std::vector<ProgressByEvent> NullReplayEventProgressDictionary::ProgressByStartTime() const {
  Log::Debug(kNoProgressDictionary);
  return {};
}

namespace ReplayEventDictionaryFactory {

// Falls back to the null dictionary, so the result can be used without a null check. Setting a
// null dictionary brings the fallback back.
Ref<IReplayEventDictionary> GetReplayEventDictionary() {
  return *currentDictionary ? *currentDictionary : GetDefaultReplayEventDictionary();
}

void SetReplayEventDictionary(Ref<IReplayEventDictionary> dictionary) {
  *currentDictionary = std::move(dictionary);
}

Ref<IReplayEventDictionary> GetDefaultReplayEventDictionary() {
  if (!*nullDictionary) *nullDictionary = New<NullReplayEventDictionary>();
  return *nullDictionary;
}

}  // namespace ReplayEventDictionaryFactory

namespace ReplayEventProgressDictionaryFactory {

Ref<IReplayEventProgressDictionary> GetReplayEventProgressDictionary() {
  return *currentProgressDictionary ? *currentProgressDictionary
                                    : GetDefaultReplayEventProgessDictionary();
}

void SetReplayEventProgressDictionary(Ref<IReplayEventProgressDictionary> dictionary) {
  *currentProgressDictionary = std::move(dictionary);
}

Ref<IReplayEventProgressDictionary> GetDefaultReplayEventProgessDictionary() {
  if (!*nullProgressDictionary) *nullProgressDictionary = New<NullReplayEventProgressDictionary>();
  return *nullProgressDictionary;
}

}  // namespace ReplayEventProgressDictionaryFactory

// Created on first use, without a delegate. Until SetupWithDelegate is called, the forwarding
// methods do nothing or return 0, false or no value.
Ref<ReplayEventManager> ReplayEventManager::Instance() {
  if (!*_instance) *_instance = New<ReplayEventManager>();
  return *_instance;
}

void ReplayEventManager::SetupWithDelegate(Ref<IReplayEventDelegate> eventDelegate) {
  _delegate = std::move(eventDelegate);
}

Ref<IReplayEvent> ReplayEventManager::GetCurrentReplayEvent() {
  return GetReplayEvent(Core::TimeUtils::Now());
}

Ref<IReplayEvent> ReplayEventManager::GetReplayEvent(int64_t time) {
  for (const auto& replayEvent :
       ReplayEventDictionaryFactory::GetReplayEventDictionary()->Events()) {
    if (replayEvent && replayEvent->StartTime() <= time && time <= replayEvent->EndTime())
      return replayEvent;
  }
  return nullptr;
}

// The end must lie strictly before now, because an event still counts as running at its end time.
// With now at 100 and ends at 40, 90 and 100, the one ending at 90 is returned. If two ended
// together, the first in the calendar's order is kept.
Ref<IReplayEvent> ReplayEventManager::GetPreviousReplayEvent() {
  const int64_t now = Core::TimeUtils::Now();
  int64_t latestEnd = -1;
  Ref<IReplayEvent> previous;
  for (const auto& replayEvent :
       ReplayEventDictionaryFactory::GetReplayEventDictionary()->Events()) {
    if (replayEvent && replayEvent->EndTime() < now && replayEvent->EndTime() > latestEnd) {
      latestEnd = replayEvent->EndTime();
      previous = replayEvent;
    }
  }
  return previous;
}

// Counts by start time alone, so finished events and the running one are both included.
int ReplayEventManager::NumberOfEventsUntilNow() {
  const int64_t now = Core::TimeUtils::Now();
  const auto events = ReplayEventDictionaryFactory::GetReplayEventDictionary()->Events();
  return static_cast<int>(std::ranges::count_if(
      events, [&](const auto& each) { return each && each->StartTime() < now; }));
}

// An unset optional means not read yet, while an empty list is a valid result that is not read
// again. The returned reference shows the new contents after SetCurrentReplayLevels.
const std::vector<int>& ReplayEventManager::CurrentReplayLevels() {
  if (!_currentReplayLevels) _currentReplayLevels = Core::PlayerPrefsX::GetIntArray(kReplayLevels);
  return *_currentReplayLevels;
}

void ReplayEventManager::SetCurrentReplayLevels(std::vector<int> levels) {
  _currentReplayLevels = std::move(levels);
  SaveReplayLevelList();
}

const OrderedMap<int, int64_t>& ReplayEventManager::CooldownLevelDictionary() {
  if (!_cooldownLevelDictionary) {
    OrderedMap<int, int64_t> cooldowns;
    const auto keys = Core::PlayerPrefsX::GetIntArray(kCooldownKeys);
    const auto values = Core::PlayerPrefsX::GetLongArray(kCooldownValues);
    // The stored values can be absent, which gives an empty map. If the columns differ in length,
    // only complete pairs are used: 3 keys with 2 values yield 2 entries.
    if (values) {
      for (size_t index = 0; index < std::min(keys.size(), values->size()); ++index)
        cooldowns[keys[index]] = (*values)[index];
    }
    _cooldownLevelDictionary = std::move(cooldowns);
  }
  return *_cooldownLevelDictionary;
}

void ReplayEventManager::SetCooldownLevelDictionary(OrderedMap<int, int64_t> cooldowns) {
  _cooldownLevelDictionary = std::move(cooldowns);
  SaveCooldowns();
}

const OrderedMap<int, PassFailCount>& ReplayEventManager::ReplayLevelProgress() {
  if (!_replayLevelProgress) {
    OrderedMap<int, PassFailCount> progress;
    const auto keys = Core::PlayerPrefsX::GetIntArray(kProgressKeys);
    const auto passes = Core::PlayerPrefsX::GetIntArray(kProgressPasses);
    const auto fails = Core::PlayerPrefsX::GetIntArray(kProgressFails);
    // The shortest of the three columns sets the number of entries, so no index runs past an
    // array. With 5 keys, 5 passes and 4 fails, the fifth level is left out.
    const size_t count = std::min({keys.size(), passes.size(), fails.size()});
    for (size_t index = 0; index < count; ++index)
      progress[keys[index]] = {passes[index], fails[index]};
    _replayLevelProgress = std::move(progress);
  }
  return *_replayLevelProgress;
}

void ReplayEventManager::SetReplayLevelProgress(OrderedMap<int, PassFailCount> progress) {
  _replayLevelProgress = std::move(progress);
  SaveReplayLevelProgress();
}

// Goes through the getter, so saving before anything was loaded first reads the stored list and
// writes it back instead of replacing it with an empty one. The other two save methods work the
// same way.
void ReplayEventManager::SaveReplayLevelList() {
  Core::PlayerPrefsX::SetIntArray(kReplayLevels, CurrentReplayLevels());
}

void ReplayEventManager::SaveCooldowns() {
  std::vector<int> keys;
  std::vector<int64_t> values;
  // Both columns are filled in one pass so that each level and its cooldown share an index, which
  // is what the loader pairs them by.
  for (const auto& [level, cooldown] : CooldownLevelDictionary()) {
    keys.push_back(level);
    values.push_back(cooldown);
  }
  Core::PlayerPrefsX::SetIntArray(kCooldownKeys, keys);
  Core::PlayerPrefsX::SetLongArray(kCooldownValues, values);
}

void ReplayEventManager::SaveReplayLevelProgress() {
  std::vector<int> keys;
  std::vector<int> passes;
  std::vector<int> fails;
  for (const auto& [level, counts] : ReplayLevelProgress()) {
    keys.push_back(level);
    passes.push_back(counts.passCount);
    fails.push_back(counts.failCount);
  }
  Core::PlayerPrefsX::SetIntArray(kProgressKeys, keys);
  Core::PlayerPrefsX::SetIntArray(kProgressPasses, passes);
  Core::PlayerPrefsX::SetIntArray(kProgressFails, fails);
}

void ReplayEventManager::CompleteReplayLevel(int levelId, bool levelSuccess) {
  if (_delegate) _delegate->CompleteReplayLevel(levelId, levelSuccess);
}

void ReplayEventManager::UpdateCooldowns() {
  if (_delegate) _delegate->UpdateCooldowns();
}

// Cooldowns are brought up to date first, so the delegate updates the level set against current
// cooldowns.
void ReplayEventManager::UpdateReplayLevelSet() {
  if (!_delegate) return;
  UpdateCooldowns();
  _delegate->UpdateReplayLevelSet();
}

// The order matters: tokens are added first and then read back, so the delegate sees the total
// after the gain. With 40 tokens and a gain of 15 it gets 55 and 15, from which it can tell that
// the player moved from 40 to 55. Without a delegate the tokens are still added, but no reward is
// paid.
void ReplayEventManager::GainCachedReplayEventProgress(const Ref<IReplayEvent>& replayEvent,
                                                       int progressGained) {
  if (!replayEvent) return;
  const auto dictionary = ReplayEventProgressDictionaryFactory::GetReplayEventProgressDictionary();
  dictionary->UpdateEventProgress(replayEvent->StartTime(), replayEvent->EventId(), progressGained);
  const auto progress =
      dictionary->GetEventProgress(replayEvent->StartTime(), replayEvent->EventId());
  if (!_delegate) return;
  const auto earned = _delegate->RewardsForProgress(
      replayEvent, progress ? progress->CurrentNumberOfReplayEventTokens() : 0, progressGained);
  if (!earned) return;
  // The list keeps every reward paid so far; only those of this gain are paid now.
  for (const auto& reward : *earned) {
    if (reward) _receivedRewards.push_back(reward);
  }
  Rewards::Apply(*earned);
}

int ReplayEventManager::GetCachedReplayEventProgress(const Ref<IReplayEvent>& replayEvent) {
  if (!replayEvent) return 0;
  const auto progress =
      ReplayEventProgressDictionaryFactory::GetReplayEventProgressDictionary()->GetEventProgress(
          replayEvent->StartTime(), replayEvent->EventId());
  return progress ? progress->CurrentNumberOfReplayEventTokens() : 0;
}

// Membership in the stored level list is not enough: the event must also carry payer buckets. The
// event's times are not checked here, so pass the event that is meant to be running.
bool ReplayEventManager::IsReplayLevel(const Ref<IReplayEvent>& replayEvent, int levelId) {
  if (!replayEvent || !replayEvent->ReplayEventPayerBuckets()) return false;
  return std::ranges::find(CurrentReplayLevels(), levelId) != CurrentReplayLevels().end();
}

int ReplayEventManager::TutorialIdToPlay() {
  return _delegate ? _delegate->TutorialIdToPlay() : 0;
}

int ReplayEventManager::GiveFreeTokensTutorialIdToPlay() {
  return _delegate ? _delegate->GiveFreeTokensTutorialIdToPlay() : 0;
}

bool ReplayEventManager::ShouldShowReplayEventIntroDialog() {
  return _delegate && _delegate->ShouldShowReplayEventIntroDialog();
}

void ReplayEventManager::ReplayEventIntroDialogShown() {
  if (_delegate) _delegate->ReplayEventIntroDialogShown();
}

int ReplayEventManager::GetUserLeague() {
  return UserReplayEventLeaderboardInfo::Instance()->getUserLeague();
}

std::optional<std::string> ReplayEventManager::GetNameForLeagueId(int leagueId) {
  if (!_delegate) return std::nullopt;
  return _delegate->NameForLeagueId(leagueId);
}

bool ReplayEventManager::GetReplayEventLeaderboardProgress(bool forceLoad) {
  return _delegate && _delegate->GetLeaderboardProgress(forceLoad);
}

// A lower rank is better, and each limit is exclusive. If a league's promotion limit were 10 and
// its demotion limit 40, ranks below 10 would promote, 10 to 39 would stay, and 40 or more would
// demote. The promotion test comes first, so it wins where both would match.
LeagueAdvancement ReplayEventManager::GetLeagueAdvancementForRank(int rank) {
  const int league = GetUserLeague();
  const auto constants = Core::SharedConstants::Instance();
  if (rank < constants->ReplayEventPromotions().GetOr(league))
    return LeagueAdvancement::LeaguePromotion;
  if (rank < constants->ReplayEventDemotions().GetOr(league)) return LeagueAdvancement::LeagueSame;
  return LeagueAdvancement::LeagueDemotion;
}

// Compares outlooks, not ranks. With limits of 10 and 40, moving from rank 12 to 15 is no change,
// while moving from 12 to 8 turns staying into promotion and returns true. Both ranks are judged
// by the player's present league.
bool ReplayEventManager::LeagueAdvancementChanged(int currentWeek) {
  const int lastRank = GetLastViewedRank();
  const int lastWeek = GetLastViewedWeek();
  const auto leaderboard = ReplayEventProgressLeaderboard::Instance();
  // An empty bucketed list is taken as not ranked yet. Ranking must happen before the loop below,
  // which reads each entry's rank from that list.
  if (leaderboard->HasData() && leaderboard->BucketedList().empty()) leaderboard->RankAllLists();
  int currentRank = 0;
  const int self = LocalUserId();
  for (const auto& entry : leaderboard->BucketedList()) {
    if (entry->Message()->userId == self) currentRank = entry->rank;
  }
  // A rank remembered from another week is not comparable, so a differing week reports no change.
  if (currentWeek != lastWeek) return false;
  return GetLeagueAdvancementForRank(lastRank) != GetLeagueAdvancementForRank(currentRank);
}

// The event is checked first, so outside a running event the leaderboard is neither ranked nor
// read.
bool ReplayEventManager::ShouldShowLeagueNotice(int week) {
  return GetCurrentReplayEvent() && LeagueAdvancementChanged(week);
}

int ReplayEventManager::GetLastViewedRank() {
  return Settings::GetInt(kLastViewedRank);
}

int ReplayEventManager::GetLastViewedWeek() {
  return Settings::GetInt(kLastViewedWeek);
}

// Rank and week together form the baseline for LeagueAdvancementChanged. Store both when the
// player looks, because the rank counts only while the stored week equals the current one.
void ReplayEventManager::SetLastViewedRank(int rank) {
  Settings::SetInt(kLastViewedRank, rank);
}

void ReplayEventManager::SetLastViewedWeek(int week) {
  Settings::SetInt(kLastViewedWeek, week);
}

}  // namespace Tarnix::ReplayEvent
