/*
 * Defines the row logged for a global event, the tracker that sends it and a set of channel names
 * for it. LogGlobalEvent is static and asks the logger for a row by category, while SchemaKeyArray
 * and Values override the base tracker's methods to describe that row.
 */
#pragma once

#include <cstdint>
#include <string>

#include "platform/tracking/qz_log.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

// A new column needs a field here, an assignment in LogGlobalEvent and the same place in both
// SchemaKeyArray and Values.
struct GlobalEventTrackData final : QzLog::QzLogTrackData {
  std::string ChannelName;
  std::string ViewName;
  std::string Action;
  int BucketId = 0;
  int Rank = 0;
  int EventType = 0;
  int64_t Quantity = 0;
  std::string Result;
};

/// Rows of what the player does with a global event: taps on its icon and views of its notices.
class GlobalEventTracker final
    : public QzLog::CategoryTracker<GlobalEventTrackData, QzLog::WrongRow::Throw> {
 public:
  static constexpr char CAT_GLOBAL_EVENT[] = "com.tarnix.prod.globalEvent";
  // The CHANNEL_NAME constants are meant for channelName in LogGlobalEvent, which takes any text
  // and doesn't check it against them.
  static constexpr char CHANNEL_NAME_MOTD[] = "MOTD";
  static constexpr char CHANNEL_NAME_MAIN_MAP_HUD[] = "MainMapHUD";
  static constexpr char CHANNEL_NAME_GE_HUD[] = "GEHUD";
  static constexpr char CHANNEL_NAME_GE_LEADERBOARD[] = "GELeaderboard";
  static constexpr char CHANNEL_NAME_GE_EVENT_STAGE[] = "GEEventStage";
  static constexpr char CHANNEL_NAME_GE_EVENT_END[] = "GEEventEnd";
  static constexpr char CHANNEL_NAME_GE_INELIGIBLE_LEVEL[] = "GEIneligibleLevel";

  /// Sends nothing when the logger gives no row.
  static void LogGlobalEvent(std::string_view channelName, std::string_view viewName,
                             std::string_view action, int bucketId, int rank, int eventType,
                             int64_t quantity, std::string_view result);

  QzLog::Columns SchemaKeyArray() const override;
  bool UseExtendedTrackId() const override { return true; }

  std::string Channel;

 private:
  QzLog::Columns Values(const GlobalEventTrackData& row) override;
};

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
