#pragma once

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "platform/tracking/qz_log.h"

namespace Tarnix::Core {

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

/// One row for every exchange, retries included. The tracker's row class, its extended id and the
/// texts of a row by its class are answered alike by every tracker, in `CategoryTracker`; this one
/// gives its keys and its row's columns.
class ConnectionTracker final : public QzLog::CategoryTracker<ConnectionTrackData> {
 public:
  static constexpr char kCatConnection[] = "com.tarnix.prod.connection";

  /// `method` is the request message's class and `requestType` the transport's; the times are
  /// Unix milliseconds, `currentTimeout` seconds. Only the length of `postData` is kept.
  static void LogConnection(std::string method, std::string requestType, int64_t startTimeMS,
                            int64_t endTimeMS, std::string_view postData, int currentTimeout,
                            int64_t responseSize, int64_t uploadTimeMS, int64_t downloadTimeMS,
                            int numConnectionErrors, const ResponseMessage& responseMessage);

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
/// Like the connections' tracker, it gives its keys and columns, and `CategoryTracker` the rest.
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
