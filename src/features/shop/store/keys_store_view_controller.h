#pragma once

#include "ui/presentation/presentation_action.h"

// TODO(shop): the keys store. Until then asking for it shows a plain message.
namespace Tarnix::Game::Shop {

class KeysStoreViewController final : public Object {
 public:
  static void Present(const Ref<KeysStoreViewController>& controller, UI::ViewPresentation type);
};

}  // namespace Tarnix::Game::Shop
