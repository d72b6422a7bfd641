#pragma once

#include "ui/dialogs/dialog_controller.h"
#include "ui/views/configurable.h"

namespace Tarnix::UI {

/// Tells the player how to reach customer service.
class CustomerServiceInfoViewController final : public DialogController {
 public:
  CustomerServiceInfoViewController() : DialogController("CustomerServiceInfoDialog") {}

  void CloseDialog() { Hide(); }

 private:
  // The dialog while it exists is the presenter's, and closing it is hiding that dialog. The info
  // view on it is looked up as it comes and told its controller once; nothing reads it after
  // that, so it is not kept beside the dialog that carries it.
  void OnViewCreated(Dialog& dialog) override;
};

struct CustomerServiceInfoViewConfig {
  Ref<CustomerServiceInfoViewController> controller;
};

class CustomerServiceInfoView final : public Behaviour,
                                      public IConfigurable<CustomerServiceInfoViewConfig> {
 public:
  static void Describe(Fields<CustomerServiceInfoView>& fields);

  void Configure(const CustomerServiceInfoViewConfig& config) override {
    _controller = config.controller;
  }

  void OnClosePressed() { _controller->CloseDialog(); }

 private:
  Ref<CustomerServiceInfoViewController> _controller;
};

}  // namespace Tarnix::UI
