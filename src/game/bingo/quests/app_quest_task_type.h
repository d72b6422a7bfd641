#pragma once

#include "features/quests/quest_task.h"

/// The game's own kinds of quest task: what bingo rounds count. Its constants are plain task
/// types, equal to any type built from the same number.
class AppQuestTaskType : public Tarnix::Quests::QuestTaskType {
 public:
  using QuestTaskType::QuestTaskType;

  static constexpr QuestTaskType QuestTaskBingoTotalBingo{280};
  static constexpr QuestTaskType QuestTaskBingoTotalDaub{281};
  static constexpr QuestTaskType QuestTaskBingoBonusDaubByType{282};
  static constexpr QuestTaskType QuestTaskBingoPowerUpUseByTypeLevel{283};
  static constexpr QuestTaskType QuestTaskBingoHaveWinPatternNumTimes{284};
  static constexpr QuestTaskType QuestTaskBingoTotalCardsPlayed{285};
  static constexpr QuestTaskType QuestTaskBingoCashPerGame{286};
  static constexpr QuestTaskType QuestTaskBingoHaveRankNumTimes{287};
  static constexpr QuestTaskType QuestTaskBingoBeforeBallsCalledNumTimes{288};
  static constexpr QuestTaskType QuestTaskBingoTotalChestsOpened{289};
  static constexpr QuestTaskType QuestTaskBingoRoomMastery{290};
  static constexpr QuestTaskType QuestTaskBingoRoomCollection{291};
  static constexpr QuestTaskType QuestTaskBingoXPromo{292};
  static constexpr QuestTaskType QuestTaskBingoGainIndividualBingos{293};
};
