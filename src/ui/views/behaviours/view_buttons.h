#pragma once

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"

// Components for a button's object that close a view without any code; the one that opens a
// dialog is with the dialogs (ui/dialogs/open_dialog_behaviour.h).

namespace Tarnix::UI {

class Dialog;
class Popup;

/// Hides the dialog that the button is in.
class CloseDialogBehaviour final : public Behaviour {
 public:
  static void Describe(Fields<CloseDialogBehaviour>& fields);

  void OnWake() override;

 private:
  void OnClick();

  Ref<Dialog> _dialog;
  Ref<Button> _button;  // may be another object's
  Subscription _clicks;
  // A second finger of the same frame reaches the button before the hide has taken it away.
  Time::OncePerFrame _closes;
};

/// Hides the popup that the button is in.
class ClosePopupBehaviour final : public Behaviour {
 public:
  void OnWake() override;

 private:
  void OnClick();

  Ref<Popup> _popUp;
  Subscription _clicks;
  Time::OncePerFrame _closes;
};

}  // namespace Tarnix::UI
