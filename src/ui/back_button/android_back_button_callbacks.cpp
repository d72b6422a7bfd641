#include "ui/back_button/android_back_button_callbacks.h"

#include "client/models/app_strings.h"
#include "core/scene/game_object_extensions.h"
#include "engine/runtime/engine.h"
#include "input/touch/selection_manager.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::UI {

REGISTER_TYPE(AndroidBackButtonCallbackNoOp);
REGISTER_TYPE(AndroidBackButtonCallbackHide);
REGISTER_TYPE(AndroidBackButtonCallbackDeselect);
REGISTER_TYPE(AndroidBackButtonCallbackQuit);

void AndroidBackButtonCallbackHide::Invoke() {
  Core::ComponentExtensions::GetRequiredComponent<ViewShowHideHelper>(Parent())->DoHideView();
}

void AndroidBackButtonCallbackDeselect::Invoke() {
  Core::SelectionManager::Instance()->Deselect();
}

void AndroidBackButtonCallbackQuit::Invoke() {
  const auto strings = Core::AppStrings::Instance();
  MessageViewController::Present({
      .header = strings->StringForKey("ANDROID_DEFAULT_BACK_BUTTON:HEADER"),
      .message = strings->StringForKey("ANDROID_DEFAULT_BACK_BUTTON:MESSAGE"),
      .positiveButtonText = strings->StringForKey("ANDROID_DEFAULT_BACK_BUTTON:BUTTON"),
      .confirmPositiveCallback = [] { Engine::Current().RequestQuit(); },
  });
}

}  // namespace Tarnix::UI
