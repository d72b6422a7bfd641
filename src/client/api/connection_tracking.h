#pragma once

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "platform/tracking/qz_log.h"

namespace Tarnix::Core {

/// What was measured of one exchange with the server: the values that a row of it takes, in one
/// record rather than ten arguments. The body is kept as its length, the one thing a row takes of
/// it: the request hands its body to the transport, and holds no copy until the exchange ends.
struct ConnectionAttempt {
  std::string method;       // the message's class
  std::string requestType;  // the transport's class
  int64_t startTimeMS = 0;
  int64_t endTimeMS = 0;
  int requestSize = 0;
  int64_t responseSize = 0;
  int64_t uploadTimeMS = 0;
  int64_t downloadTimeMS = 0;
  int currentTimeout = 0;  // seconds
  int numConnectionErrors = 0;
};

/// One row for every exchange. The error columns stay zero and empty after a plain success.
struct ConnectionTrackData final : QzLog::QzLogTrackData {
  std::string method;
  std::string requestType;
  int64_t startTimeMS = 0;
  int64_t endTimeMS = 0;
  std::string networkReachability;
  int requestSize = 0;
  int64_t responseSize = 0;
  int64_t uploadTimeMS = 0;
  int64_t downloadTimeMS = 0;
  int code = 0;
  std::string errorMessage;
  int currentTimeout = 0;
  int errorType = 0;
  bool isConnectionError = false;
  bool isMaintenanceError = false;
  bool isSyncError = false;
  bool forceConnectionErrorDialog = false;
  int numConnectionErrors = 0;
};

/// One row for every exchange, retries included.
class ConnectionTracker final : public QzLog::CategoryTracker<ConnectionTrackData> {
 public:
  static constexpr char kCatConnection[] = "com.tarnix.prod.connection";

  static void LogConnection(ConnectionAttempt attempt, const ResponseMessage& responseMessage);

  QzLog::Columns SchemaKeyArray() const override;
  QzLog::Columns Values(const ConnectionTrackData& row) override;
};

struct ConnectionErrorTrackData final : QzLog::QzLogTrackData {
  std::string method;
  int errorType = 0;
  int code = 0;
  std::string message;
  bool isConnectionError = false;
  bool isMaintenanceError = false;
  bool isSyncError = false;
  bool forceConnectionErrorDialog = false;
  int numConnectionErrors = 0;
  int64_t requestStartTime = 0;
  int64_t currentTime = 0;
  int64_t requestTimeout = 0;
  std::string networkReachability;
  std::string serializedRequestMessage;
  std::string serializedResponseMessage;
  std::string responseDataLength;
};

/// One row for every request that fails from its creation on, until its last holder lets it go.
class ConnectionErrorTracker final : public QzLog::CategoryTracker<ConnectionErrorTrackData> {
 public:
  static constexpr char CAT_CONNECTION_ERROR[] = "com.tarnix.prod.connection_error";

  /// Details for the next row.
  static OrderedMap<std::string, std::string>& Context();
  static void LogConnectionError(const IAPIRequest& request,
                                 const ResponseMessage& responseMessage);

  ConnectionErrorTracker();

  QzLog::Columns SchemaKeyArray() const override;
  QzLog::Columns Values(const ConnectionErrorTrackData& row) override;

 private:
  void HandleAPIRequestError(const Ref<IAPIRequest>& request,
                             const Ref<ResponseMessage>& responseMessage);

  Subscription _apiRequestError;

  /// Read into the next row, then cleared.
  static inline Static<OrderedMap<std::string, std::string>> context;
};

}  // namespace Tarnix::Core
