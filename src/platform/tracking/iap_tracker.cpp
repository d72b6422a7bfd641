/*
 * Records the player's steps through stores and purchases as rows of one category. The static
 * methods each ask for a row, stop if there is none, then fill and send it. `Values` completes a
 * row when it is turned into columns: it remembers the last channel and context, and reads the
 * current balance. Rows must therefore be converted in the order of the steps, or a purchase is
 * counted under the wrong channel.
 */
#include "platform/tracking/iap_tracker.h"

#include "base/log.h"
#include "base/strings.h"

namespace Tarnix::QzLog {
namespace {

constexpr std::string_view kViewed = "Viewed";
constexpr std::string_view kBuyClicked = "BuyClicked";

const char* StatusText(bool success) {
  return success ? "Success" : "Failed";
}

// A local static is made at first use, so a `BalanceServed` constant in another file can store its
// source during static initialisation, whatever the order in which the files are initialised.
QzLogIAPTracker::BalanceSource& Balance() {
  static QzLogIAPTracker::BalanceSource source;
  return source;
}

}  // namespace

std::string QzLogIAPTrackData::ToString() const {
  return Format(
      "QzLogIAPTrackData:\tChannel: {0,-30} ViewName: {1,-40} Action: {2,-30} Status: {3, -30} "
      "CurrencyCost: {4,-30} IsFunnelStart: {5, -30}",
      Channel, ViewName, Action, Status, CurrencyCost, IsFunnelStart);
}

void QzLogIAPTracker::TrackPageView(std::string_view viewName, std::string_view channelName,
                                    std::string_view action, std::optional<int> itemId) {
  TrackAction(viewName, action, true, channelName, itemId);
}

void QzLogIAPTracker::TrackAction(std::string_view viewName, std::string_view action,
                                  bool isFunnelStart, std::string_view channelName,
                                  std::optional<int> itemId) {
  const auto row = RequestRow<QzLogIAPTrackData>(QzLogger::CAT_IAP);
  if (!row) return;

  row->ViewName = viewName;
  row->Action = action.empty() ? kViewed : action;
  row->IsFunnelStart = isFunnelStart;
  row->Channel = channelName;
  // No item is written as 0, the same as the row's own default.
  row->ItemId = itemId.value_or(0);
  row->Send();
}

// Leaves `Channel` and `ChannelContext` unset, so `Values` falls back on those of an earlier row.
void QzLogIAPTracker::TrackPurchase(std::string_view viewName, int costAmount,
                                    std::string_view costCurrencyName, bool success, int itemId) {
  const auto row = RequestRow<QzLogIAPTrackData>(QzLogger::CAT_IAP);
  if (!row) return;

  row->ViewName = viewName;
  row->Action = kBuyClicked;
  row->CurrencyCost = costAmount;
  row->CurrencyType = costCurrencyName;
  row->Status = StatusText(success);
  row->ItemId = itemId;
  row->Send();
}

void QzLogIAPTracker::TrackFavorPurchase(std::string_view viewName, std::string_view productId,
                                         const std::vector<std::string>& surfacedPackages,
                                         int costAmount, std::string_view costCurrencyName,
                                         std::optional<bool> success, int itemId,
                                         std::string_view actionName,
                                         std::string_view errorMessage) {
  const auto row = RequestRow<QzLogIAPTrackData>(QzLogger::CAT_IAP);
  if (!row) return;

  row->ViewName = viewName;
  row->Action = actionName.empty() ? kBuyClicked : actionName;
  row->CurrencyCost = costAmount;
  // An empty name keeps the row's default currency instead of blanking the column.
  if (!costCurrencyName.empty()) row->CurrencyType = costCurrencyName;
  // Until the store has answered, the status stays empty, which sets a pending step apart from
  // "Failed". The error text is kept for a failure only; one passed along with a success is
  // dropped.
  if (success) {
    row->Status = StatusText(*success);
    if (!*success) row->ErrorInfo = errorMessage;
  }
  row->PackagesSurfaced = surfacedPackages;
  row->ItemId = itemId;
  row->PackageName = productId;
  row->Send();
}

QzLogIAPTracker::BalanceServed::BalanceServed(BalanceSource source) {
  Balance() = std::move(source);
}

Columns QzLogIAPTracker::SchemaKeyArray() const {
  return {"Channel",     "ChannelContext", "ViewName",         "Action",
          "Status",      "ViewDetail",     "PackagesSurfaced", "ItemId",
          "PackageName", "CurrencyCost",   "CurrencyBalance",  "CurrencyType",
          "ErrorInfo",   "IsFunnelStart",  "TargetItemId",     "Revenue"};
}

Columns QzLogIAPTracker::Values(const QzLogIAPTrackData& row) {
  // Stored before the columns are built, so a row that names a channel is itself filed under it.
  // After a row with channel "Shop", a purchase row without one gets "Shop" too.
  if (row.Channel) _channel = row.Channel;
  if (row.ChannelContext) _channelContext = row.ChannelContext;
  if (!_channel) Log::Debug("Channel was not set. A funnel is missing!");

  // Read at conversion, so it is the balance of that moment. The source is tested first because it
  // may not have been served; the balance is then none, as it is before the player's record
  // arrives.
  const std::optional<int> balance = Balance() ? Balance()() : std::nullopt;
  return ToColumns(_channel, _channelContext, row.ViewName, row.Action, row.Status, row.ViewDetail,
                   Join(row.PackagesSurfaced, ","), row.ItemId, row.PackageName, row.CurrencyCost,
                   balance, row.CurrencyType, row.ErrorInfo, row.IsFunnelStart ? "1" : "0",
                   row.TargetItemId, row.Revenue);
}

}  // namespace Tarnix::QzLog
