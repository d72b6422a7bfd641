/*
 * Turns gameplay events and the player's lifetime record into progress for the bingo quest tasks.
 * A criteria-based task first builds matchers from its message in `SetupCriteria`; its reading at
 * quest start then looks up a figure for those matchers, so the matchers have to exist before that
 * reading. Plain totals take one lifetime figure instead, and later events either add to the
 * progress, replace it or prompt a fresh reading. A handler returns true when it reports a change
 * and false when the event is refused or changes nothing. The registrations tie each class to its
 * task type.
 */
#include "game/bingo/quests/bingo_quest_tasks.h"

#include "base/numbers.h"
#include "base/strings.h"
#include "features/collections/collectible_manager.h"
#include "features/quests/quest_task_factory.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game_data/rooms/room_mastery.h"

namespace Tarnix::Game::Quests {
namespace {

using Tarnix::Quests::IQuest;
using Tarnix::Quests::SendQTChangeEventMode;
using Mode = SendQTChangeEventMode;

// Fetched anew for each reading, so no task here keeps a reference to the record between calls.
Ref<Bingo::BingoUserAchievements> Lifetime() {
  return Bingo::BingoUserAchievements::Instance();
}

/// The criteria whose exact target reads as a number, with that number.
template <class Visit>
void ForEachNumberedCriterion(const QuestTaskMessage& message, Visit visit) {
  // Null entries and targets that do not parse are passed over without stopping the walk: targets
  // "12", "abc" and "15" give two visits, with 12 and 15. The criterion is passed along with the
  // number for callers that need its level too.
  for (const auto& criterion : message.criteria) {
    if (!criterion) continue;
    if (const auto number = ParseInt(criterion->exactTarget)) visit(*criterion, *number);
  }
}

/// The lifetime figures come from the server's record, each up to the end of an int's range: their
/// sum stays there rather than turning negative.
template <class Matcher, class Read>
int SumOverMatchers(const std::optional<Tarnix::Quests::MatcherList>& criteria, Read read) {
  // The sum is wider than the result, so the cut to an int happens once, at the end: figures of
  // 2147483647 and 10 give 2147483647. Two matchers with the same id are both read, so their
  // figure counts twice.
  int64_t sum = 0;
  // Criteria that were not set up give the same 0 as a list that was set up and came out empty.
  if (!criteria) return 0;
  for (const auto& matcher : *criteria) {
    // The list holds matchers by their base type. One of another kind fails the cast and adds
    // nothing.
    if (const auto* typed = dynamic_cast<const Matcher*>(matcher.Get())) {
      sum = SaturatingAdd(sum, read(*typed));
    }
  }
  return SaturateToInt(sum);
}

}  // namespace

TotalBingosQuestTask::TotalBingosQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : LifetimeCountQuestTask(std::move(message), quest, AppQuestTaskType::QuestTaskBingoTotalBingo,
                             Mode::AlwaysSend) {}

// This is only the starting point. The shared base sets it as the progress and then adds each
// event's count without reading the record again: a figure of 40 and an event of 3 make 43.
int TotalBingosQuestTask::LifetimeFigure() const {
  return Lifetime()->CardsBingoed();
}

TotalDaubQuestTask::TotalDaubQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : LifetimeCountQuestTask(std::move(message), quest, AppQuestTaskType::QuestTaskBingoTotalDaub,
                             Mode::AlwaysSend) {}

int TotalDaubQuestTask::LifetimeFigure() const {
  return Lifetime()->UserDaubs();
}

TotalCardsPlayedQuestTask::TotalCardsPlayedQuestTask(Ref<QuestTaskMessage> message,
                                                     const Ref<IQuest>& quest)
    : LifetimeCountQuestTask(std::move(message), quest,
                             AppQuestTaskType::QuestTaskBingoTotalCardsPlayed, Mode::AlwaysSend) {}

int TotalCardsPlayedQuestTask::LifetimeFigure() const {
  return Lifetime()->CardsPlayed();
}

CashPerGameQuestTask::CashPerGameQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, AppQuestTaskType::QuestTaskBingoCashPerGame,
                    Mode::AlwaysSend) {}

// The record's best round replaces the progress, and the answer is true even when the figure is
// the same as before.
bool CashPerGameQuestTask::UpdateProgress() {
  SetProgress(Lifetime()->MaxCashPerGame());
  return true;
}

bool CashPerGameQuestTask::HandleReceivedEvent(const Events::CashPerGameEvent& eventReceived) {
  // Only a better round counts. With a best of 500, rounds of 300 and 500 are refused and 700
  // becomes the new progress. The separate test for a negative amount matters when the progress
  // itself is below zero, since -3 would otherwise beat -5.
  if (eventReceived.Amount() < 0 || eventReceived.Amount() <= GetProgressAsInt()) return false;
  SetProgress(eventReceived.Amount());
  return true;
}

PowerUpUseByTypeLevelQuestTask::PowerUpUseByTypeLevelQuestTask(Ref<QuestTaskMessage> message,
                                                               const Ref<IQuest>& quest)
    : LifetimeSumQuestTask(std::move(message), quest,
                           AppQuestTaskType::QuestTaskBingoPowerUpUseByTypeLevel,
                           Mode::AlwaysSend) {}

void PowerUpUseByTypeLevelQuestTask::SetupCriteria() {
  Tarnix::Quests::MatcherList criteria;
  // Unlike the tasks that use `ForEachNumberedCriterion`, this one keeps a criterion whose target
  // is not a number: it becomes id 0 with its level intact. Only null entries are dropped.
  for (const auto& criterion : _taskMessage->criteria) {
    if (!criterion) continue;
    criteria.push_back(
        New<PowerUpMatcher>(ParseInt(criterion->exactTarget).value_or(0), criterion->level));
  }
  // The finished list replaces the old one whole, so a second setup does not pile up duplicates.
  // From here on the criteria are present, even if the list is empty.
  _criteria = std::move(criteria);
}

// The record is asked for id and level together, so one power-up named at two levels is two
// separate readings.
int PowerUpUseByTypeLevelQuestTask::LifetimeSum() const {
  return SumOverMatchers<PowerUpMatcher>(_criteria, [](const PowerUpMatcher& matcher) {
    return Lifetime()->GetBoostsUsedByType(matcher.PowerUpId(), matcher.Level());
  });
}

bool PowerUpUseByTypeLevelQuestTask::HandleReceivedEvent(
    const Events::PowerUpUseByTypeEvent& eventReceived) {
  // A count below 1 leaves the progress alone and reports no change. Otherwise the event's own
  // count is added, with no new reading of the lifetime record.
  if (eventReceived.Count() < 1) return false;
  AddToProgress(eventReceived.Count());
  return true;
}

WinPatternQuestTask::WinPatternQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : LifetimeSumQuestTask(std::move(message), quest,
                           AppQuestTaskType::QuestTaskBingoHaveWinPatternNumTimes,
                           Mode::SendOnCompletion) {}

void WinPatternQuestTask::SetupCriteria() {
  Tarnix::Quests::MatcherList criteria;
  ForEachNumberedCriterion(*_taskMessage, [&](const QuestCriterionMessage&, int id) {
    criteria.push_back(New<WinPatternIdMatcher>(id));
  });
  _criteria = std::move(criteria);
}

int WinPatternQuestTask::LifetimeSum() const {
  return SumOverMatchers<WinPatternIdMatcher>(_criteria, [](const WinPatternIdMatcher& matcher) {
    return Lifetime()->GetWinPatternCountById(matcher.WinPatternId());
  });
}

// The event is only a signal to read the lifetime sum again. Its count must not be added, because
// the record already includes it. With progress 4 and a sum of 5, the progress becomes 5 and the
// answer is true; another event with the sum still 5 answers false. A count of 0 still causes a
// reading.
bool WinPatternQuestTask::HandleReceivedEvent(const Events::WinPatternGainedEvent& eventReceived) {
  if (eventReceived.Count() < 0) return false;
  return UpdateProgress();
}

BingoHaveRankNumTimesQuestTask::BingoHaveRankNumTimesQuestTask(Ref<QuestTaskMessage> message,
                                                               const Ref<IQuest>& quest)
    : LifetimeSumQuestTask(std::move(message), quest,
                           AppQuestTaskType::QuestTaskBingoHaveRankNumTimes,
                           Mode::SendOnCompletion) {}

void BingoHaveRankNumTimesQuestTask::SetupCriteria() {
  Tarnix::Quests::MatcherList criteria;
  for (const auto& criterion : _taskMessage->criteria) {
    // The rank comes from the criterion's level. Its target text is not read, so a criterion
    // without a numeric target still makes a matcher.
    if (criterion) criteria.push_back(New<RankMatcher>(criterion->level));
  }
  _criteria = std::move(criteria);
}

int BingoHaveRankNumTimesQuestTask::LifetimeSum() const {
  return SumOverMatchers<RankMatcher>(_criteria, [](const RankMatcher& matcher) {
    return Lifetime()->GetBingosAtLeastAtRank(matcher.Rank());
  });
}

BingoBeforeBallsCalledNumTimesQuestTask::BingoBeforeBallsCalledNumTimesQuestTask(
    Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : LifetimeSumQuestTask(std::move(message), quest,
                           AppQuestTaskType::QuestTaskBingoBeforeBallsCalledNumTimes,
                           Mode::SendOnCompletion) {}

void BingoBeforeBallsCalledNumTimesQuestTask::SetupCriteria() {
  Tarnix::Quests::MatcherList criteria;
  const auto& first = _taskMessage->criteria.front();
  if (first) criteria.push_back(New<BingoBallCalledMatcher>(first->level));
  _criteria = std::move(criteria);
}

int BingoBeforeBallsCalledNumTimesQuestTask::LifetimeSum() const {
  // A null first criterion leaves a list that is present but empty, so both cases are tested
  // before `front()`, which is undefined on an empty list.
  if (!_criteria || _criteria->empty()) return 0;
  const auto* matcher = dynamic_cast<const BingoBallCalledMatcher*>(_criteria->front().Get());
  // Setup makes at most one matcher, so its figure is the whole answer and no summing is needed.
  return matcher ? Lifetime()->GetBingosAtLeastAtBallsCalled(matcher->BallsCalled()) : 0;
}

RoomMasteryQuestTask::RoomMasteryQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, AppQuestTaskType::QuestTaskBingoRoomMastery,
                    Mode::SendOnCompletion) {}

void RoomMasteryQuestTask::SetupCriteria() {
  Tarnix::Quests::MatcherList criteria;
  ForEachNumberedCriterion(*_taskMessage, [&](const QuestCriterionMessage&, int roomId) {
    criteria.push_back(New<RoomMatcher>(roomId));
  });
  _criteria = std::move(criteria);
}

bool RoomMasteryQuestTask::UpdateProgress() {
  // Without criteria the progress stays as it is, rather than being set to 0.
  if (!_criteria) return false;
  for (const auto& matcher : *_criteria) {
    const auto* room = dynamic_cast<const RoomMatcher*>(matcher.Get());
    if (!room) continue;
    const int total =
        RoomMastery::RoomMasteryManagerFactory::GetRoomMasteryManager()->GetTotalProgress(
            room->RoomId());
    // The progress is cut to an int before the comparison, so an unchanged total is not set and
    // reported again.
    if (total != TruncateToInt(GetProgress())) {
      SetProgress(total);
      return true;
    }
  }
  return false;
}

bool RoomMasteryQuestTask::HandleReceivedEvent(
    const Events::RoomMasteryGainedEvent& eventReceived) {
  // The event brings the total before the gain and the gain itself: 30 and 5 set the progress to
  // 35. Because it is set and not added, handling the same event twice still leaves 35. The first
  // operand is widened before the addition, so the addition itself cannot overflow an int.
  if (eventReceived.MasteryGained() < 1) return false;
  // The room's total, which stops at the end of an int's range as the mastery's own does.
  SetProgress(
      SaturateToInt(int64_t{eventReceived.PreviousMastery()} + eventReceived.MasteryGained()));
  return true;
}

RoomCollectionQuestTask::RoomCollectionQuestTask(Ref<QuestTaskMessage> message,
                                                 const Ref<IQuest>& quest)
    : LifetimeSumQuestTask(std::move(message), quest,
                           AppQuestTaskType::QuestTaskBingoRoomCollection, Mode::SendOnCompletion) {
}

void RoomCollectionQuestTask::SetupCriteria() {
  Tarnix::Quests::MatcherList criteria;
  // Called only for a criterion without a usable level, so the collectible manager is not asked
  // otherwise. If there is no lowest level, the answer is 0.
  const auto lowestLevel = [] {
    const auto lowest =
        Collectibles::CollectibleManagerFactory::GetManager()->GetLowestCollectionLevel();
    return lowest ? lowest->Level() : 0;
  };
  ForEachNumberedCriterion(*_taskMessage, [&](const QuestCriterionMessage& criterion, int roomId) {
    // A level below 1 means that the criterion names none, and the lowest collection level stands
    // in. Level 3 stays 3, while level 0 becomes 1 if the lowest is 1.
    const int level = criterion.level < 1 ? lowestLevel() : criterion.level;
    criteria.push_back(New<RoomCollectionLevelMatcher>(roomId, level));
  });
  _criteria = std::move(criteria);
}

int RoomCollectionQuestTask::LifetimeSum() const {
  // Fetched once for the whole sum. The lambda may hold it by reference because it runs only
  // inside this call.
  const auto collectibles = Collectibles::CollectibleManagerFactory::GetManager();
  return SumOverMatchers<RoomCollectionLevelMatcher>(
      _criteria, [&](const RoomCollectionLevelMatcher& matcher) {
        return collectibles->GetOwnedCollectiblesCount(matcher.RoomId(), matcher.Level());
      });
}

bool RoomCollectionQuestTask::HandleReceivedEvent(
    const Events::CollectibleCollectedEvent& eventReceived) {
  if (eventReceived.CollectibleId() < 1 || eventReceived.NumCollectiblesEarned() < 0) return false;
  SetProgress(eventReceived.NumCollectiblesEarned());
  return true;
}

GainIndividualBingosQuestTask::GainIndividualBingosQuestTask(Ref<QuestTaskMessage> message,
                                                             const Ref<IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, AppQuestTaskType::QuestTaskBingoGainIndividualBingos,
                    Mode::AlwaysSend) {}

bool GainIndividualBingosQuestTask::HandleReceivedEvent(
    const Events::TotalBingoEvent& eventReceived) {
  // Without a criterion there is no room to compare with, and nothing counts.
  if (_taskMessage->criteria.empty() || !_taskMessage->criteria.front()) return false;
  // The room is compared as text, so room 7 matches "7" but not "07" or " 7". A target that is not
  // a number simply never matches.
  if (std::to_string(eventReceived.RoomId()) != _taskMessage->criteria.front()->exactTarget) {
    return false;
  }
  if (eventReceived.Count() < 1) return false;
  AddToProgress(eventReceived.Count());
  return true;
}

// The constant given here is the same one that the class's constructor passes to its base. Change
// the two together, or the task would be registered under one type and carry another.
REGISTER_QUEST_TASK(TotalBingosQuestTask, AppQuestTaskType::QuestTaskBingoTotalBingo);
REGISTER_QUEST_TASK(TotalDaubQuestTask, AppQuestTaskType::QuestTaskBingoTotalDaub);
REGISTER_QUEST_TASK(PowerUpUseByTypeLevelQuestTask,
                    AppQuestTaskType::QuestTaskBingoPowerUpUseByTypeLevel);
REGISTER_QUEST_TASK(WinPatternQuestTask, AppQuestTaskType::QuestTaskBingoHaveWinPatternNumTimes);
REGISTER_QUEST_TASK(TotalCardsPlayedQuestTask, AppQuestTaskType::QuestTaskBingoTotalCardsPlayed);
REGISTER_QUEST_TASK(CashPerGameQuestTask, AppQuestTaskType::QuestTaskBingoCashPerGame);
REGISTER_QUEST_TASK(BingoHaveRankNumTimesQuestTask,
                    AppQuestTaskType::QuestTaskBingoHaveRankNumTimes);
REGISTER_QUEST_TASK(BingoBeforeBallsCalledNumTimesQuestTask,
                    AppQuestTaskType::QuestTaskBingoBeforeBallsCalledNumTimes);
REGISTER_QUEST_TASK(RoomMasteryQuestTask, AppQuestTaskType::QuestTaskBingoRoomMastery);
REGISTER_QUEST_TASK(RoomCollectionQuestTask, AppQuestTaskType::QuestTaskBingoRoomCollection);
REGISTER_QUEST_TASK(GainIndividualBingosQuestTask,
                    AppQuestTaskType::QuestTaskBingoGainIndividualBingos);

}  // namespace Tarnix::Game::Quests

namespace Tarnix::Quests {

BonusDaubByTypeQuestTask::BonusDaubByTypeQuestTask(Ref<QuestTaskMessage> message,
                                                   const Ref<IQuest>& quest)
    : LifetimeSumQuestTask(std::move(message), quest,
                           AppQuestTaskType::QuestTaskBingoBonusDaubByType,
                           SendQTChangeEventMode::AlwaysSend) {}

void BonusDaubByTypeQuestTask::SetupCriteria() {
  MatcherList criteria;
  // The shared helpers sit in the unnamed namespace inside `Game::Quests`. The qualified name
  // reaches them from here, but only within this source file, so moving this class out means
  // moving the helpers too.
  Game::Quests::ForEachNumberedCriterion(*_taskMessage, [&](const QuestCriterionMessage&, int id) {
    criteria.push_back(New<Game::Quests::SpecialTileMatcher>(id));
  });
  _criteria = std::move(criteria);
}

int BonusDaubByTypeQuestTask::LifetimeSum() const {
  return Game::Quests::SumOverMatchers<Game::Quests::SpecialTileMatcher>(
      _criteria, [](const Game::Quests::SpecialTileMatcher& matcher) {
        return Game::Quests::Lifetime()->GetBonusDaubByType(matcher.SpecialTileId());
      });
}

bool BonusDaubByTypeQuestTask::HandleReceivedEvent(
    const Events::BonusDaubByTypeEvent& eventReceived) {
  // A negative count is refused before the progress is touched. A count of 0 passes this test and
  // adds nothing, and the last line then answers false, so only a count of 1 or more is reported
  // as a change.
  if (eventReceived.Count() < 0) return false;
  AddToProgress(eventReceived.Count());
  return eventReceived.Count() > 0;
}

TotalChestsOpenedQuestTask::TotalChestsOpenedQuestTask(Ref<QuestTaskMessage> message,
                                                       const Ref<IQuest>& quest)
    : LifetimeCountQuestTask(std::move(message), quest,
                             AppQuestTaskType::QuestTaskBingoTotalChestsOpened,
                             SendQTChangeEventMode::AlwaysSend) {}

int TotalChestsOpenedQuestTask::LifetimeFigure() const {
  return Game::Quests::Lifetime()->OpenedChestsCount();
}

// These two are registered here because their unqualified names are found in this namespace.
REGISTER_QUEST_TASK(BonusDaubByTypeQuestTask, AppQuestTaskType::QuestTaskBingoBonusDaubByType);
REGISTER_QUEST_TASK(TotalChestsOpenedQuestTask, AppQuestTaskType::QuestTaskBingoTotalChestsOpened);

}  // namespace Tarnix::Quests

namespace Tarnix::Game::CrossPromo {

QuestTaskBingoCrossPromo::QuestTaskBingoCrossPromo(Ref<QuestTaskMessage> message,
                                                   const Ref<Tarnix::Quests::IQuest>& quest)
    : QuestTaskBase(std::move(message), quest, AppQuestTaskType::QuestTaskBingoXPromo,
                    Tarnix::Quests::SendQTChangeEventMode::AlwaysSend) {}

bool QuestTaskBingoCrossPromo::HandleReceivedEvent(const BingoCrossPromoGamePlayedEvent&) {
  // The event's content is not read. The progress jumps straight to the target, so a task with a
  // target of 3 goes to 3 on one event, not to 1.
  SetProgress(GetTarget());
  return true;
}

REGISTER_QUEST_TASK(QuestTaskBingoCrossPromo, AppQuestTaskType::QuestTaskBingoXPromo);

}  // namespace Tarnix::Game::CrossPromo
