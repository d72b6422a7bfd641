#pragma once

#include "base/numbers.h"
#include "features/quests/bingo_quest_matchers.h"
#include "features/quests/quest_task.h"
#include "game/bingo/quests/app_quest_task_type.h"
#include "game_data/events/game_events.h"
#include "game_data/events/progress_events.h"
#include "game_data/events/round_events.h"

// The quest tasks that bingo rounds, chests and room mastery count. Most start from the player's
// lifetime figures, which the lifetime achievements keep; they hear each event before any task.

namespace Tarnix::Game::Quests {

using Tarnix::Quests::QuestTaskBase;

/// A task whose progress at quest start is one lifetime figure, always reported. The tasks of
/// that kind answer their event and their quest's start alike, to the letter, so the two answers
/// are written once here, each task naming only its figure; each remains a task of its own event
/// over `QuestTaskBase`.
template <class T>
class LifetimeCountQuestTask : public QuestTaskBase<T> {
 public:
  using QuestTaskBase<T>::QuestTaskBase;
  bool UpdateProgress() override {
    this->SetProgress(LifetimeFigure());
    return true;
  }

 protected:
  virtual int LifetimeFigure() const = 0;
  bool HandleReceivedEvent(const T& eventReceived) override {
    if (eventReceived.Count() < 1) return false;
    this->AddToProgress(eventReceived.Count());
    return true;
  }
};

class TotalBingosQuestTask final : public LifetimeCountQuestTask<Events::CardsBingoedEvent> {
 public:
  TotalBingosQuestTask(Ref<QuestTaskMessage> message, const Ref<Tarnix::Quests::IQuest>& quest);

 protected:
  int LifetimeFigure() const override;
};

class TotalDaubQuestTask final : public LifetimeCountQuestTask<Events::TotalDaubEvent> {
 public:
  TotalDaubQuestTask(Ref<QuestTaskMessage> message, const Ref<Tarnix::Quests::IQuest>& quest);

 protected:
  int LifetimeFigure() const override;
};

class TotalCardsPlayedQuestTask final : public LifetimeCountQuestTask<Events::CardsPlayedEvent> {
 public:
  TotalCardsPlayedQuestTask(Ref<QuestTaskMessage> message,
                            const Ref<Tarnix::Quests::IQuest>& quest);

 protected:
  int LifetimeFigure() const override;
};

/// The best single round's cash.
class CashPerGameQuestTask final : public QuestTaskBase<Events::CashPerGameEvent> {
 public:
  CashPerGameQuestTask(Ref<QuestTaskMessage> message, const Ref<Tarnix::Quests::IQuest>& quest);
  bool UpdateProgress() override;

 protected:
  bool HandleReceivedEvent(const Events::CashPerGameEvent& eventReceived) override;
};

/// A task whose quest-start reading sums a lifetime figure over its matchers. Six tasks read their
/// start alike, to the letter: the sum set as the progress, a change only where it differs from
/// the progress cut to an int. That reading is written once here, each task naming only what it
/// sums (`LifetimeSum`), and each remains a task of its own event over `QuestTaskBase`.
template <class T>
class LifetimeSumQuestTask : public QuestTaskBase<T> {
 public:
  using QuestTaskBase<T>::QuestTaskBase;
  bool UpdateProgress() override {
    const int sum = LifetimeSum();
    // The progress is the server's, and may be no number or past what an int holds.
    if (sum == TruncateToInt(this->GetProgress())) return false;
    this->SetProgress(sum);
    return true;
  }

 protected:
  virtual int LifetimeSum() const = 0;
};

}  // namespace Tarnix::Game::Quests

namespace Tarnix::Quests {

/// Special tiles daubed, of the types that the criteria name.
class BonusDaubByTypeQuestTask final
    : public Game::Quests::LifetimeSumQuestTask<Events::BonusDaubByTypeEvent> {
 public:
  BonusDaubByTypeQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  QuestTaskCriterionType CriterionType() const override { return QuestTaskCriterionType::OR; }
  void SetupCriteria() override;
  int LifetimeSum() const override;
  bool HandleReceivedEvent(const Events::BonusDaubByTypeEvent& eventReceived) override;
};

class TotalChestsOpenedQuestTask final
    : public Game::Quests::LifetimeCountQuestTask<Game::Events::ChestOpenedEvent> {
 public:
  TotalChestsOpenedQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

 protected:
  int LifetimeFigure() const override;
};

}  // namespace Tarnix::Quests

namespace Tarnix::Game::Quests {

class PowerUpUseByTypeLevelQuestTask final
    : public LifetimeSumQuestTask<Events::PowerUpUseByTypeEvent> {
 public:
  PowerUpUseByTypeLevelQuestTask(Ref<QuestTaskMessage> message,
                                 const Ref<Tarnix::Quests::IQuest>& quest);

 protected:
  QuestTaskCriterionType CriterionType() const override { return QuestTaskCriterionType::OR; }
  void SetupCriteria() override;
  int LifetimeSum() const override;
  bool HandleReceivedEvent(const Events::PowerUpUseByTypeEvent& eventReceived) override;
};

/// Re-reads the lifetime sum on each event, which the achievements have counted already.
class WinPatternQuestTask final : public LifetimeSumQuestTask<Events::WinPatternGainedEvent> {
 public:
  WinPatternQuestTask(Ref<QuestTaskMessage> message, const Ref<Tarnix::Quests::IQuest>& quest);

 protected:
  QuestTaskCriterionType CriterionType() const override { return QuestTaskCriterionType::OR; }
  void SetupCriteria() override;
  int LifetimeSum() const override;
  bool HandleReceivedEvent(const Events::WinPatternGainedEvent& eventReceived) override;
};

class BingoHaveRankNumTimesQuestTask final
    : public LifetimeSumQuestTask<Events::BingoWinCalledRankEvent> {
 public:
  BingoHaveRankNumTimesQuestTask(Ref<QuestTaskMessage> message,
                                 const Ref<Tarnix::Quests::IQuest>& quest);

 protected:
  void SetupCriteria() override;
  int LifetimeSum() const override;
};

class BingoBeforeBallsCalledNumTimesQuestTask final
    : public LifetimeSumQuestTask<Events::BingoAtBallsCalledEvent> {
 public:
  BingoBeforeBallsCalledNumTimesQuestTask(Ref<QuestTaskMessage> message,
                                          const Ref<Tarnix::Quests::IQuest>& quest);

 protected:
  void SetupCriteria() override;
  int LifetimeSum() const override;
};

/// A room's total mastery.
class RoomMasteryQuestTask final : public QuestTaskBase<Events::RoomMasteryGainedEvent> {
 public:
  RoomMasteryQuestTask(Ref<QuestTaskMessage> message, const Ref<Tarnix::Quests::IQuest>& quest);
  bool UpdateProgress() override;

 protected:
  void SetupCriteria() override;
  bool HandleReceivedEvent(const Events::RoomMasteryGainedEvent& eventReceived) override;
};

/// The collectibles owned in a room at a collection level.
class RoomCollectionQuestTask final
    : public LifetimeSumQuestTask<Events::CollectibleCollectedEvent>,
      public Tarnix::Quests::ICollectionLevelQuestTask {
 public:
  RoomCollectionQuestTask(Ref<QuestTaskMessage> message, const Ref<Tarnix::Quests::IQuest>& quest);
  const std::optional<Tarnix::Quests::MatcherList>& Criteria() const override {
    return QuestTask::Criteria();
  }

 protected:
  void SetupCriteria() override;
  int LifetimeSum() const override;
  bool HandleReceivedEvent(const Events::CollectibleCollectedEvent& eventReceived) override;
};

/// Bingos in the one room that the first criterion names, as text.
class GainIndividualBingosQuestTask final : public QuestTaskBase<Events::TotalBingoEvent> {
 public:
  GainIndividualBingosQuestTask(Ref<QuestTaskMessage> message,
                                const Ref<Tarnix::Quests::IQuest>& quest);

 protected:
  bool HandleReceivedEvent(const Events::TotalBingoEvent& eventReceived) override;
};

}  // namespace Tarnix::Game::Quests

namespace Tarnix::Game::CrossPromo {

/// Completes with the first round played after its quest started.
class QuestTaskBingoCrossPromo final
    : public Tarnix::Quests::QuestTaskBase<BingoCrossPromoGamePlayedEvent> {
 public:
  QuestTaskBingoCrossPromo(Ref<QuestTaskMessage> message, const Ref<Tarnix::Quests::IQuest>& quest);
  bool IsCrossPromoQuestTask() const override { return true; }

 protected:
  bool HandleReceivedEvent(const BingoCrossPromoGamePlayedEvent&) override;
};

}  // namespace Tarnix::Game::CrossPromo
