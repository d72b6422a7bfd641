#include "features/shop/products/purchase_completion.h"

#include "base/listeners.h"
#include "base/log.h"
#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/api/request_observer.h"
#include "client/api/tarn_api.h"
#include "client/context/login_controller.h"
#include "platform/diagnostics/crash_reporter.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/messages/live_ops/shop/purchase.gen.h"

namespace Tarnix::CurrencyShop {

using namespace Core;

namespace {

/// Whether `response` is the server's answer to the completion of `orderId`: the server names the
/// order in it.
bool NamesOrder(const Ref<ResponseMessage>& response, const std::string& orderId) {
  const auto& record =
      response && response->callResult ? response->callResult->returnMessage : nullptr;
  if (!record || record->messageType.empty()) return false;
  try {
    const auto answer = As<CompletePurchaseResponseMessage>(GetContainedMessage(record));
    return answer && answer->orderId == orderId;
  } catch (const std::exception&) {
    return false;
  }
}

/// Whether the device plays on the account that paid for it. A record made before purchases named
/// their account is anyone's, as it was.
bool IsThisAccounts(const QzGooglePurchase& purchase) {
  const std::string& paidBy = purchase.GooglePurchase.ObfuscatedAccountId;
  return paidBy.empty() || paidBy == IAPAdapter::DevicesAccount();
}

}  // namespace

class PurchaseCompletion::Request final : public IAPIRequestObserver {
 public:
  Request(Ref<PurchaseCompletion> owner, QzGooglePurchase purchase, Outcome outcome, int triesLeft)
      : _owner(std::move(owner)),
        _purchase(std::move(purchase)),
        _outcome(std::move(outcome)),
        _triesLeft(triesLeft) {}

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    const std::string& orderId = _purchase.GooglePurchase.OrderId;
    if (!NamesOrder(response, orderId)) {
      // Consuming on it would lose a purchase that the server may never have recorded. Sent
      // again, the order is granted once and answered as the first time.
      if (_triesLeft > 1) {
        Log::Warning("The answer to the completion of order {0} is another call's; it goes again",
                     orderId);
        _owner->Send(_purchase, _outcome, _triesLeft - 1);
        return;
      }
      Log::Warning("No answer named order {0}; it is completed again at the next login", orderId);
      _owner->Finish(_purchase, false, true);
      _outcome(false, "The server's answer was not the purchase's.");
      return;
    }
    Log::Info("The server has the purchase of order {0}", orderId);
    _owner->Finish(_purchase, true, false);
    _outcome(true, "");
  }

  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) override {
    const Ref<ErrorMessage> error = response ? response->GetErrorMessage() : nullptr;
    const std::string message = error ? error->message : "The purchase could not be completed.";
    CrashReporterController::Instance()->LeaveBreadcrumb("API Error:" + message);
    // A refusal is the server's last word on it; a call that got none goes again at the next login.
    const bool refused = error && error->code >= 400 && error->code < 500;
    _owner->Finish(_purchase, false, !refused);
    _outcome(false, message);
  }

 private:
  Ref<PurchaseCompletion> _owner;
  QzGooglePurchase _purchase;
  Outcome _outcome;
  int _triesLeft;
};

namespace {
Static<Ref<PurchaseCompletion>> instance;
}  // namespace

Ref<PurchaseCompletion> PurchaseCompletion::Instance() {
  if (!*instance) *instance = New<PurchaseCompletion>();
  return *instance;
}

PurchaseCompletion::PurchaseCompletion() {
  IAPAdapter::UnfinishedPurchases() += BindWeak(this, &PurchaseCompletion::CompleteUnfinished);
  LoginController::OnLoginSuccess() += BindWeak(this, &PurchaseCompletion::HandleLoginSuccess);
}

void PurchaseCompletion::CompleteUnfinished(const std::vector<QzGooglePurchase>& purchases) {
  for (const QzGooglePurchase& purchase : purchases) {
    // The purchase under way is completed by its own report.
    if (purchase.ProductId() == IAPAdapter::PurchaseInProgress()) continue;
    Complete(purchase);
  }
}

void PurchaseCompletion::Complete(const QzGooglePurchase& purchase, Outcome outcome) {
  const std::string& orderId = purchase.GooglePurchase.OrderId;
  if (!_ordersInFlight.insert(orderId).second) {
    outcome(false, "This purchase is already being completed.");
    return;
  }
  if (TarnAPILocator::HasAPI() && TarnAPILocator::GetAPI()->IsSessionEstablished()) {
    SendForItsAccount(purchase, outcome);
    return;
  }
  // Sent at the next login.
  _waitingForLogin.push_back({purchase, std::move(outcome)});
}

// Each kept purchase goes, also those after one whose asker throws as it hears.
void PurchaseCompletion::HandleLoginSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  TellEach(std::exchange(_waitingForLogin, {}),
           [this](const auto& waiting) { SendForItsAccount(waiting.first, waiting.second); });
}

void PurchaseCompletion::SendForItsAccount(const QzGooglePurchase& purchase,
                                           const Outcome& outcome) {
  if (IsThisAccounts(purchase)) {
    Send(purchase, outcome);
    return;
  }
  // The device has moved since the payment (a sign-in, a sign-out, a kill between the two). The
  // store keeps it unconsumed, and it goes at a login of the account that paid, in this run or a
  // later start.
  Log::Warning(
      "The purchase of order {0} was paid on another account than the one on this device; it is "
      "completed when that account plays on it again",
      purchase.GooglePurchase.OrderId);
  _waitingForLogin.push_back({purchase, nullptr});
  outcome(false, kPaidOnAnotherAccount);
}

void PurchaseCompletion::Send(const QzGooglePurchase& purchase, const Outcome& outcome, int tries) {
  Log::Info("Completing the purchase of order {0}", purchase.GooglePurchase.OrderId);
  const auto message = New<CompletePurchaseMessage>();
  message->productId = purchase.ProductId();
  message->orderId = purchase.GooglePurchase.OrderId;
  message->purchaseData = purchase.GooglePurchase.OriginalJson;
  message->signature = purchase.GooglePurchase.Signature;
  RequestBuilder(message).WithObserver(New<Request>(this, purchase, outcome, tries)).Perform();
}

void PurchaseCompletion::Finish(const QzGooglePurchase& purchase, bool completed, bool again) {
  // The player has paid: a completion that met a lost connection goes again once the player is
  // back, after Retry, rather than only at the next start.
  if (again) {
    _waitingForLogin.push_back({purchase, nullptr});
    return;
  }
  _ordersInFlight.erase(purchase.GooglePurchase.OrderId);
  // What the server hasn't granted stays with the store, to be sent again at the next start.
  if (completed) Android::GoogleIAB::ConsumeProduct(purchase.ProductId());
}

}  // namespace Tarnix::CurrencyShop
