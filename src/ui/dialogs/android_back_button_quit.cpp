#include "ui/dialogs/android_back_button_quit.h"

#include "client/models/app_strings.h"
#include "engine/runtime/engine.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::UI {

REGISTER_TYPE(AndroidBackButtonCallbackQuit);

void AndroidBackButtonCallbackQuit::Invoke() {
  // A second question stacked under the first would stand on once that is answered.
  if (const auto asked = _question.Lock(); asked && asked->UnderWay()) return;
  const auto strings = Core::AppStrings::Instance();
  _question = MessageViewController::Present({
      .header = strings->StringForKey("ANDROID_DEFAULT_BACK_BUTTON:HEADER"),
      .message = strings->StringForKey("ANDROID_DEFAULT_BACK_BUTTON:MESSAGE"),
      .positiveButtonText = strings->StringForKey("ANDROID_DEFAULT_BACK_BUTTON:BUTTON"),
      .confirmPositiveCallback = [] { Engine::Current().RequestQuit(); },
  });
}

}  // namespace Tarnix::UI
