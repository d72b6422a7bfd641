#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "platform/device/platform_object.h"

namespace Tarnix::Core {

/// How the stand-in store answers the next purchase.
enum class StandInStoreAnswer {
  /// Asks the player through the installed confirmation; buys at once when none is installed.
  Ask,
  Purchased,
  /// Reported as bought but still waiting for the money, as a store does for cash payments.
  Pending,
  Cancelled,
  /// Fails with `errorCode`, a store's response code.
  Error,
  /// Takes the money and then sends an answer that can't be read.
  BadResponse,
  /// Never answers.
  NoAnswer,
};

/// A product as the stand-in store sells it.
struct StandInProduct {
  std::string productId;
  std::string title;
  std::string description;
  /// As the player's store would write it, such as "$1.99".
  std::string price;
  std::string currencyCode;
  int64_t priceAmountMicros = 0;
};

/// This platform's app store: it stands in for the phone's billing service behind the same
/// class name, methods and documents, and answers on a later frame. Its products and its signing
/// key are content ("stand_in_store"); what the player owns and has not yet consumed is kept in
/// the data folder, so it survives a restart as a real store's purchases do. Each purchase record
/// carries an order id, the account that the game named as it bought, and a signature over the
/// record that the server checks.
class StandInStore final : public IPlatformObject {
 public:
  static constexpr char kClassName[] = "com.tarnix.QzGoogleIAB";

  /// Shows the product and its price, and tells whether the player bought it.
  using Confirmer = Delegate<void(const StandInProduct& product, Delegate<void(bool)> decide)>;

  /// Settings that hold until changed, for every store made afterwards too.
  static void SetAnswer(StandInStoreAnswer answer, int errorCode = 6);
  static void SetConsumeFails(bool fails);
  static void SetConfirmer(Confirmer confirmer);
  /// The products that the player has bought and not consumed.
  static std::vector<std::string> OwnedProductIds();

  explicit StandInStore(std::string listenerName);

  void Call(std::string_view method, const std::vector<PlatformArgument>& args) override;

 private:
  void Init();
  void QueryInventory(const std::vector<std::string>& skus);
  /// `accountId`, the account that pays as the game names it, is kept in the signed record.
  void PurchaseProduct(const std::string& productId, const std::string& accountId);
  void ConsumeProduct(const std::string& productId);
  void Answer(std::string method, std::string text = {});
  void Buy(const StandInProduct& product, bool pending, const std::string& accountId);
  void Fail(int code, const std::string& message);

  std::string _listenerName;
};

}  // namespace Tarnix::Core
