#pragma once

#include <string>

#include "base/subscription.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class ViewLoadRequest;

/// For a button's object: opens a new dialog at every click, without the presentation queue, and
/// without any code. The dialog freezes the scene behind it and closes with the back key. Two
/// fingers in one frame, or a tap while the last one's dialog is still loading, open one.
class OpenDialogBehaviour final : public Behaviour {
 public:
  static void Describe(Fields<OpenDialogBehaviour>& fields);

  void OnWake() override;

  std::string dialogName;

 private:
  void OnClick();

  Subscription _clicks;
  Ref<ViewLoadRequest> _opening;
  Time::OncePerFrame _opens;
};

}  // namespace Tarnix::UI
