#pragma once

#include <string>

#include "platform/tracking/qz_log.h"

// The rows of the rewards popup that a server notice can announce; this game has no such popup,
// so nothing makes or sends them.
namespace Tarnix::ReactExperience {

class ReactExperienceTrackData final : public QzLog::QzLogTrackData {
 public:
  std::string FeatureName;
  std::string ChannelName;
  std::string ViewName;
  std::string Action;
};

class ReactExperienceTracker final
    : public QzLog::CategoryTracker<ReactExperienceTrackData, QzLog::WrongRow::Throw> {
 public:
  static constexpr char CAT_REACT_EXPERIENCE[] = "com.tarnix.prod.reactExperience";
  static constexpr char FEATURE_NAME_REACT_EXPERIENCE[] = "ReactExperience";
  static constexpr char CHANNEL_NAME_POPUP[] = "Popup";
  static constexpr char VIEW_NAME_REWARDS_VIEW[] = "RewardsView";

  /// Sends a row when the logger gives one; the local sink gives none.
  static void LogReactExperience(std::string featureName, std::string channelName,
                                 std::string viewName, std::string action) {
    const auto row = QzLog::RequestRow<ReactExperienceTrackData>(CAT_REACT_EXPERIENCE);
    if (!row) return;
    row->FeatureName = std::move(featureName);
    row->ChannelName = std::move(channelName);
    row->ViewName = std::move(viewName);
    row->Action = std::move(action);
    row->Send();
  }

  QzLog::Columns SchemaKeyArray() const override {
    return {"FeatureName", "ChannelName", "ViewName", "Action"};
  }

 private:
  QzLog::Columns Values(const ReactExperienceTrackData& row) override {
    return {row.FeatureName, row.ChannelName, row.ViewName, row.Action};
  }
};

}  // namespace Tarnix::ReactExperience
