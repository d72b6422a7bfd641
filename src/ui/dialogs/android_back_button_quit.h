#pragma once

#include "ui/back_button/android_back_button_callbacks.h"

namespace Tarnix::UI {

class MessageViewController;

/// Offers to quit the game: the back key's reaction at the root of a screen. Asked again while its
/// question is still queued, loading or up, it asks nothing more.
class AndroidBackButtonCallbackQuit final : public IAndroidBackButtonCallback {
 public:
  void Invoke() override;

 private:
  Weak<MessageViewController> _question;
};

}  // namespace Tarnix::UI
