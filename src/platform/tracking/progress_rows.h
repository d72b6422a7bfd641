/*
 * Declares the rows for progress through quests and tutorials, with a tracker for each. Members
 * start empty or at 0, so a caller sets just those that its step has. Both trackers use
 * `WrongRow::Throw`, so a missing row or one of another class is an error and doesn't pass as
 * empty columns.
 */
#pragma once

#include "platform/tracking/qz_log.h"

namespace Tarnix::QzLog {

struct QuestTrackData final : QzLogTrackData {
  std::string Channel;
  std::string ViewName;
  std::string Action;
  std::string Status;
  int QuestId = 0;
  std::string QuestType;
  int QuestPosition = 0;
  int QuestsInLogCount = 0;
  int GemCost = 0;
};

/// Steps of quests.
class QuestTracker final : public CategoryTracker<QuestTrackData, WrongRow::Throw> {
 public:
  static constexpr char CAT_QUESTS[] = "com.tarnix.prod.quests";

  Columns SchemaKeyArray() const override;
  Columns Values(const QuestTrackData& row) override;
};

struct QzLogTutorialTrackData final : QzLogTrackData {
  int TutorialId = 0;
  int StepId = 0;
  std::string Action;
};

/// Steps of tutorials.
class QzLogTutorialTracker final : public CategoryTracker<QzLogTutorialTrackData, WrongRow::Throw> {
 public:
  static constexpr char CAT_TUTORIAL[] = "com.tarnix.prod.tutorial";

  Columns SchemaKeyArray() const override;
  Columns Values(const QzLogTutorialTrackData& row) override;
};

}  // namespace Tarnix::QzLog
