#pragma once

#include <string>

#include "core/lifecycle/disposable.h"

namespace Tarnix::Game::Bingo {

/// The picture behind a room, built from its name while the room loads.
// TODO(hud): the background template "game_background" and its preparation. Until then the room
// has none of its own.
class GameBackground final : public Core::IDisposable {
 public:
  explicit GameBackground(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  void PrepareBackground() {}
  void Dispose() override {}

 private:
  std::string _name;
};

}  // namespace Tarnix::Game::Bingo
