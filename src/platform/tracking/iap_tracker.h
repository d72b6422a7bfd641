#pragma once

#include <optional>

#include "base/delegate.h"
#include "base/numbers.h"
#include "platform/tracking/qz_log.h"

namespace Tarnix::QzLog {

struct QzLogIAPTrackData final : QzLogTrackData {
  std::string ToString() const override;

  // A step without these two continues the funnel of the step before it.
  std::optional<std::string> Channel;
  std::optional<std::string> ChannelContext;

  std::string ViewName;
  std::string Action;
  std::string Status;
  std::string ViewDetail;
  std::vector<std::string> PackagesSurfaced;
  int ItemId = 0;
  std::string PackageName;
  int CurrencyCost = 0;
  std::string CurrencyType = "FAVORPOINTS";
  std::string ErrorInfo;
  bool IsFunnelStart = false;
  int TargetItemId = 0;
  std::string Revenue;
};

/// The player's way through stores and offers: a page view starts a funnel, purchases continue it.
class QzLogIAPTracker final : public CategoryTracker<QzLogIAPTrackData, WrongRow::Throw> {
 public:
  // Names of a channel kept between runs; nothing keeps one yet.
  static constexpr char IAP_TRACKER_META_INFO[] = "QzIAPTrackerMetaInfo";
  static constexpr char IAP_CHANNEL_KEY[] = "LastChannel";
  static constexpr char IAP_CHANNEL_CONTEXT_KEY[] = "LastChannelContext";

  /// The player's balance of favor points, which every row carries, or none before the player's
  /// record has arrived. The client's user model serves it, from a constant at namespace scope in
  /// its own file; the last one served wins.
  using BalanceSource = Delegate<std::optional<int>()>;
  struct BalanceServed {
    explicit BalanceServed(BalanceSource source);
  };

  static void TrackPageView(std::string_view viewName, std::string_view channelName = {},
                            std::string_view action = "Viewed", std::optional<int> itemId = {});
  static void TrackAction(std::string_view viewName, std::string_view action, bool isFunnelStart,
                          std::string_view channelName = {}, std::optional<int> itemId = {});

  static void TrackPurchase(std::string_view viewName, int costAmount,
                            std::string_view costCurrencyName, bool success, int itemId = 0);
  /// A purchase by a currency cost of the game's data: its one amount, at the end of an int's
  /// range when it lies beyond, and the name of that amount's currency. The cost's own extensions
  /// read it, so that this layer needn't know the game's currencies.
  template <class Cost>
    requires requires(const Cost& cost) {
      GetSingularCurrencyAmount(cost)->Amount();
      GetSingularCurrencyName(cost);
    }
  static void TrackPurchase(std::string_view viewName, const Cost& cost, bool success,
                            int itemId = 0) {
    const auto amount = GetSingularCurrencyAmount(cost);
    TrackPurchase(viewName, SaturateToInt(amount ? amount->Amount() : 0),
                  GetSingularCurrencyName(cost), success, itemId);
  }

  /// A step of a purchase in the app store; `success` is unset until the store has answered.
  static void TrackFavorPurchase(std::string_view viewName, std::string_view productId,
                                 const std::vector<std::string>& surfacedPackages, int costAmount,
                                 std::string_view costCurrencyName, std::optional<bool> success,
                                 int itemId = 0, std::string_view actionName = {},
                                 std::string_view errorMessage = {});

  Columns SchemaKeyArray() const override;
  Columns Values(const QzLogIAPTrackData& row) override;

  /// The last channel and channel context that a row named; none before the first.
  const std::optional<std::string>& Channel() const { return _channel; }
  const std::optional<std::string>& ChannelContext() const { return _channelContext; }

 private:
  std::optional<std::string> _channel;
  std::optional<std::string> _channelContext;
};

}  // namespace Tarnix::QzLog
