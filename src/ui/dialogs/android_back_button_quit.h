#pragma once

#include "ui/back_button/android_back_button_callbacks.h"

namespace Tarnix::UI {

/// Offers to quit the game: the back key's reaction at the root of a screen.
class AndroidBackButtonCallbackQuit final : public IAndroidBackButtonCallback {
 public:
  void Invoke() override;
};

}  // namespace Tarnix::UI
