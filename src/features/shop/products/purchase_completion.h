#pragma once

#include <set>
#include <string>

#include "features/shop/products/iap_adapter.h"

namespace Tarnix {
class IAPIRequest;
class ResponseMessage;
}  // namespace Tarnix

namespace Tarnix::CurrencyShop {

/// Completes what the app store has taken the money for. The server checks the store's signed
/// record and grants the product, once per order, and answers with the changed user models; only
/// then is the purchase consumed. A purchase that isn't completed (a lost answer, a refusal, a
/// store answer that couldn't be read) stays with the store, which lists it again the next time
/// it is asked for products, at the next start; it is then sent again, and the server, which has
/// seen the order, grants nothing twice. One whose call got no answer from the server is also sent
/// again at the next login of this run, such as the one after Retry. The server names the order in
/// its answer: a success that doesn't (another call's answer, delivered in its place) is no grant,
/// and the completion goes again. A purchase names the account that paid for it, and is completed
/// only while the device plays on that account: one paid before the device moved waits, unconsumed,
/// for that account's next login on it.
class PurchaseCompletion final : public Object {
 public:
  /// Whether the server granted it, and the reason when it didn't.
  using Outcome = Delegate<void(bool completed, const std::string& error)>;

  /// What a purchase paid on another account than the one that the device plays on says.
  static constexpr char kPaidOnAnotherAccount[] =
      "This purchase was paid on another account; it arrives there when that account plays on "
      "this device again.";

  static Ref<PurchaseCompletion> Instance();

  PurchaseCompletion();

  /// Waits for the login when there is no session yet. A purchase of an order that is already
  /// being completed answers at once that it wasn't.
  void Complete(const QzGooglePurchase& purchase, Outcome outcome = nullptr);

 private:
  class Request;
  static constexpr int kTries = 3;

  void CompleteUnfinished(const std::vector<QzGooglePurchase>& purchases);
  /// A success that doesn't name the order sends it again, up to `tries` sends in all.
  void Send(const QzGooglePurchase& purchase, const Outcome& outcome, int tries = kTries);
  void Finish(const QzGooglePurchase& purchase, bool completed, bool again);
  /// Sends it while the device plays on the account that paid for it; else holds it until a login
  /// of that account, and answers that it wasn't completed.
  void SendForItsAccount(const QzGooglePurchase& purchase, const Outcome& outcome);
  void HandleLoginSuccess(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);

  std::set<std::string> _ordersInFlight;
  std::vector<std::pair<QzGooglePurchase, Outcome>> _waitingForLogin;
};

}  // namespace Tarnix::CurrencyShop
