#pragma once

#include <string>

#include "base/object.h"
#include "ui/presentation/presentation_action.h"

namespace Tarnix::Game::Bingo {

/// A short message over the round, which goes by itself.
// TODO(hud): the message views ("pre_bingo_game_message", "post_bingo_message"). Until then
// nothing shows.
class BingoGameMessageViewController final : public Object {
 public:
  BingoGameMessageViewController(std::string text, std::string viewName)
      : _text(std::move(text)), _viewName(std::move(viewName)) {}

  static void Present(const Ref<BingoGameMessageViewController>&, UI::ViewPresentation) {}

  const std::string& Text() const { return _text; }
  const std::string& ViewName() const { return _viewName; }

 private:
  std::string _text;
  std::string _viewName;
};

}  // namespace Tarnix::Game::Bingo
