#pragma once

#include <array>

#include "core/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game::Lobby {

/// Shrinks a world object, and its distance from the middle, on screens narrower than the
/// interface's design. The interface then grows taller rather than narrower, and the lobby's cards
/// must keep their place beside its labels and arrows. On a wider screen the world shows more at
/// either side: the curve that the carousel's cards follow, when it is given, widens as much, so
/// that the cards beyond the middle three stay off the screen rather than stand cut at its edges.
class LobbyScreenFit final : public Behaviour {
 public:
  static void Describe(Fields<LobbyScreenFit>& fields);

  void OnWake() override;
  void OnLateFrame() override;

 private:
  float _designAspect = 16.0f / 9;
  Ref<Core::BezierCurve> _curve;
  // How much of a wider screen's extra width the curve takes: enough that the cards beyond the
  // middle three leave it, and no more, so that those three stay near the middle.
  float _spread = 0.6f;
  std::array<Vector3, 4> _baseCurve{};
  Vector3 _basePosition{0};
  Vector3 _baseScale{1};
  float _applied = 0;
};

}  // namespace Tarnix::Game::Lobby
