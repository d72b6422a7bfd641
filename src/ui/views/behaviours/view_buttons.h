#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"

// Components for a button's object that open or close a view without any code.

namespace Tarnix::UI {

class Dialog;
class Popup;

/// Opens a new dialog at every click, without the presentation queue.
class OpenDialogBehaviour final : public Behaviour {
 public:
  static void Describe(Fields<OpenDialogBehaviour>& fields);

  void OnWake() override;

  std::string dialogName;

 private:
  void OnClick();
};

/// Hides the dialog that the button is in.
class CloseDialogBehaviour final : public Behaviour {
 public:
  static void Describe(Fields<CloseDialogBehaviour>& fields);

  void OnWake() override;

 private:
  void OnClick();

  Ref<Dialog> _dialog;
  Ref<Button> _button;
};

/// Hides the popup that the button is in.
class ClosePopupBehaviour final : public Behaviour {
 public:
  void OnWake() override;

 private:
  void OnClick();

  Ref<Popup> _popUp;
};

}  // namespace Tarnix::UI
