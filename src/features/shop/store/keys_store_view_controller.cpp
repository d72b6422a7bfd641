#include "features/shop/store/keys_store_view_controller.h"

#include "client/models/app_strings.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game::Shop {
namespace {

void ShowStoreClosed(UI::ViewPresentation type) {
  // TODO(shop): the store's own dialog.
  UI::MessageViewController::Present(
      {.header = Core::AppStrings::Instance()->StringForKey("STORE:CLOSED:HEADER"),
       .message = Core::AppStrings::Instance()->StringForKey("STORE:CLOSED:MESSAGE"),
       .positiveButtonText = Core::AppStrings::Instance()->StringForKey("GENERAL_TEXT:OK")},
      type);
}

}  // namespace

void KeysStoreViewController::Present(const Ref<KeysStoreViewController>&,
                                      UI::ViewPresentation type) {
  ShowStoreClosed(type);
}

}  // namespace Tarnix::Game::Shop
