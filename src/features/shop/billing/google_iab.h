#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/multicast.h"
#include "base/static.h"
#include "core/lifecycle/singleton.h"
#include "platform/device/platform_object.h"

namespace Tarnix::Android {

enum class GoogleIABPurchaseState : int32_t { Unspecified = 0, Purchased = 1, Pending = 2 };

/// A purchase as the app store reports it.
struct GoogleIABPurchase {
  using State = GoogleIABPurchaseState;

  std::string ProductId;
  /// The store's own purchase-state value.
  int32_t OriginalPurchaseState = 0;
  std::string OrderId;
  /// The record exactly as the store signed it, and the store's signature over it.
  std::string OriginalJson;
  std::string Signature;
  /// The account that the game named when it started the purchase; empty in a record made before
  /// purchases named one.
  std::string ObfuscatedAccountId;

  State PurchaseState() const {
    return OriginalPurchaseState == 4 ? State::Pending : State::Purchased;
  }
};

/// A product as the app store describes it.
struct GoogleIABSkuInfo {
  std::string Title;
  /// Formatted for the player, such as "$1.99".
  std::string Price;
  std::string Type;
  std::string Description;
  std::string ProductId;
  std::string PriceCurrencyCode;
  int64_t PriceAmountMicros = 0;

  std::string ToString() const;
};

/// The game's side of the phone's billing service: it calls the platform's billing object by
/// method name, and turns the documents that come back into events. Everything happens on the
/// main thread; each answer comes on a later frame than its call.
class GoogleIAB final {
 public:
  GoogleIAB() = delete;

  enum class ResponseCode : int32_t {
    BadResponse = -1002,  // the bridge's own: an answer that couldn't be read
    ServiceTimeout = -3,
    FeatureNotSupported = -2,
    ServiceDisconnected = -1,
    Ok = 0,
    UserCanceled = 1,
    ServiceUnavailable = 2,
    BillingUnavailable = 3,
    ItemUnavailable = 4,
    DeveloperError = 5,
    Error = 6,
    ItemAlreadyOwned = 7,
    ItemNotOwned = 8,
  };

  static constexpr char kAndroidClassName[] = "com.tarnix.QzGoogleIAB";

  // The eight events, raised on the main thread as the platform's answers come, each in its
  // subscribers' order.
  static Multicast<void()>& BillingSupportedEvent() { return *_billingSupportedEvent; }
  static Multicast<void(const std::string& error)>& BillingNotSupportedEvent() {
    return *_billingNotSupportedEvent;
  }
  static Multicast<void(const std::vector<GoogleIABPurchase>& purchases,
                        const std::vector<GoogleIABSkuInfo>& skus)>&
  QueryInventorySucceededEvent() {
    return *_queryInventorySucceededEvent;
  }
  static Multicast<void(const std::string& error)>& QueryInventoryFailedEvent() {
    return *_queryInventoryFailedEvent;
  }
  static Multicast<void(const std::vector<GoogleIABPurchase>& purchases)>&
  PurchaseSucceededEvent() {
    return *_purchaseSucceededEvent;
  }
  static Multicast<void(const std::string& error, ResponseCode code)>& PurchaseFailedEvent() {
    return *_purchaseFailedEvent;
  }
  static Multicast<void(const GoogleIABPurchase& purchase)>& ConsumePurchaseSucceededEvent() {
    return *_consumePurchaseSucceededEvent;
  }
  static Multicast<void(const std::string& error)>& ConsumePurchaseFailedEvent() {
    return *_consumePurchaseFailedEvent;
  }

  /// Without the platform's billing object this sends nothing and reports billing unsupported.
  static void Init();
  static void QueryInventory(const std::vector<std::string>& skus);
  /// `obfuscatedAccountId` is the account that pays, which the store keeps in its record.
  static void PurchaseProduct(const std::string& productId, const std::string& obfuscatedAccountId);
  static void ConsumeProduct(const std::string& productId);
  static void EnableLogging(bool loggingEnabled);

  /// The scene object that the platform's billing object answers.
  class GoogleIABListener final : public Core::Singleton<GoogleIABListener> {
   public:
    static void Describe(Fields<GoogleIABListener>& fields);

    std::string ListenerName() const { return Name(); }

    /// A restart after a lost connection keeps it, so that the store's answer on its way finds it.
    void OnWake() override;

    void OnBillingSupported();
    void OnBillingNotSupported(const std::string& error);
    void OnQueryInventorySucceeded(const std::string& json);
    void OnQueryInventoryFailed(const std::string& error);
    void OnPurchaseSucceeded(const std::string& json);
    void OnPurchaseFailed(const std::string& json);
    void OnPurchaseFailedWithBadResponse(const std::string& error);
    void OnConsumePurchaseSucceeded(const std::string& json);
    void OnConsumePurchaseFailed(const std::string& error);
  };

 private:
  struct Bridge;

  static Bridge& TheBridge();
  static void CallPlatform(std::string_view method, std::vector<Core::PlatformArgument> args = {});

  /// The platform's billing object, made with the first call to it.
  static inline Static<std::optional<Bridge>> _bridge;
  // Each event starts with no handler: raised with none it does nothing, as an empty one would.
  static inline Static<Multicast<void()>> _billingSupportedEvent;
  static inline Static<Multicast<void(const std::string&)>> _billingNotSupportedEvent;
  static inline Static<
      Multicast<void(const std::vector<GoogleIABPurchase>&, const std::vector<GoogleIABSkuInfo>&)>>
      _queryInventorySucceededEvent;
  static inline Static<Multicast<void(const std::string&)>> _queryInventoryFailedEvent;
  static inline Static<Multicast<void(const std::vector<GoogleIABPurchase>&)>>
      _purchaseSucceededEvent;
  static inline Static<Multicast<void(const std::string&, ResponseCode)>> _purchaseFailedEvent;
  static inline Static<Multicast<void(const GoogleIABPurchase&)>> _consumePurchaseSucceededEvent;
  static inline Static<Multicast<void(const std::string&)>> _consumePurchaseFailedEvent;
};

}  // namespace Tarnix::Android
