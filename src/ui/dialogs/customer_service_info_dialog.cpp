/*
 * Gives the info view its controller before the dialog shows, so that its close handler can hide
 * the dialog.
 */
#include "ui/dialogs/customer_service_info_dialog.h"

#include "core/scene/game_object_extensions.h"

namespace Tarnix::UI {

void CustomerServiceInfoViewController::OnViewCreated(Dialog& dialog) {
  const auto view = dialog.GetComponent<CustomerServiceInfoView>();
  // When this is false, the presentation has already ended as failed and dropped the view.
  if (!CameWith(view)) return;
  view->Configure({this});
}

REGISTER_TYPE(CustomerServiceInfoView);

void CustomerServiceInfoView::Describe(Fields<CustomerServiceInfoView>& fields) {
  fields.Method("OnClosePressed", &CustomerServiceInfoView::OnClosePressed);
}

}  // namespace Tarnix::UI
