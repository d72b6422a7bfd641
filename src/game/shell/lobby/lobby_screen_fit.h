#pragma once

#include "engine/scene/component.h"

namespace Tarnix::Game::Lobby {

/// Shrinks a world object, and its distance from the middle, on screens narrower than the
/// interface's design. The interface then grows taller rather than narrower, and the lobby's cards
/// must keep their place beside its labels and arrows.
class LobbyScreenFit final : public Behaviour {
 public:
  static void Describe(Fields<LobbyScreenFit>& fields);

  void OnWake() override;
  void OnLateFrame() override;

 private:
  float _designAspect = 16.0f / 9;
  Vector3 _basePosition{0};
  Vector3 _baseScale{1};
  float _applied = 0;
};

}  // namespace Tarnix::Game::Lobby
