#include "features/shop/billing/test_purchase_dialog.h"

#include "client/models/app_strings.h"
#include "platform/billing/stand_in_store.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::CurrencyShop {
namespace {

// `decide` is copied into three callbacks, one for each way the question can end: true for the buy
// button, false for the cancel button and false for a dialog that never got to ask.
void AskThePlayer(const Core::StandInProduct& product, Delegate<void(bool)> decide) {
  const auto strings = Core::AppStrings::Instance();
  UI::MessageViewController::Present(
      {.header = strings->StringForKey("STAND_IN_STORE:HEADER"),
       .message = strings->StringForKey("STAND_IN_STORE:MESSAGE", product.title, product.price),
       .positiveButtonText = strings->StringForKey("STAND_IN_STORE:BUY"),
       .negativeButtonText = strings->StringForKey("STAND_IN_STORE:CANCEL"),
       .confirmPositiveCallback = Closure([decide] { decide(true); }),
       .confirmNegativeCallback = Closure([decide] { decide(false); }),
       // A question that can't be asked buys nothing, and lets the store's wait end.
       .unaskedCallback = Closure([decide] { decide(false); })},
      UI::ViewPresentation::Immediate);
}

}  // namespace

void InstallTestPurchaseDialog() {
  Core::StandInStore::SetConfirmer(&AskThePlayer);
}

}  // namespace Tarnix::CurrencyShop
