#pragma once

#include "features/quests/quest_task.h"

/// The game's own kinds of quest task: what bingo rounds count.
namespace AppQuestTaskType {
using Tarnix::Quests::QuestTaskType;
inline constexpr QuestTaskType QuestTaskBingoTotalBingo{280};
inline constexpr QuestTaskType QuestTaskBingoTotalDaub{281};
inline constexpr QuestTaskType QuestTaskBingoBonusDaubByType{282};
inline constexpr QuestTaskType QuestTaskBingoPowerUpUseByTypeLevel{283};
inline constexpr QuestTaskType QuestTaskBingoHaveWinPatternNumTimes{284};
inline constexpr QuestTaskType QuestTaskBingoTotalCardsPlayed{285};
inline constexpr QuestTaskType QuestTaskBingoCashPerGame{286};
inline constexpr QuestTaskType QuestTaskBingoHaveRankNumTimes{287};
inline constexpr QuestTaskType QuestTaskBingoBeforeBallsCalledNumTimes{288};
inline constexpr QuestTaskType QuestTaskBingoTotalChestsOpened{289};
inline constexpr QuestTaskType QuestTaskBingoRoomMastery{290};
inline constexpr QuestTaskType QuestTaskBingoRoomCollection{291};
inline constexpr QuestTaskType QuestTaskBingoXPromo{292};
inline constexpr QuestTaskType QuestTaskBingoGainIndividualBingos{293};
}  // namespace AppQuestTaskType
