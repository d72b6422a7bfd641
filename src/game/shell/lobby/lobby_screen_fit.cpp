#include "game/shell/lobby/lobby_screen_fit.h"

#include <algorithm>

#include "core/curves/bezier_curve.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/screen.h"
#include "ui/tweens/tween_reel_scroll.h"

namespace Tarnix::Game::Lobby {

void LobbyScreenFit::Describe(Fields<LobbyScreenFit>& fields) {
  fields.Optional("designAspect", &LobbyScreenFit::_designAspect);
  fields.Optional("curve", &LobbyScreenFit::_curve);
  fields.Optional("spread", &LobbyScreenFit::_spread);
}
REGISTER_TYPE(LobbyScreenFit);

void LobbyScreenFit::OnWake() {
  _basePosition = Owner().LocalPosition();
  _baseScale = Owner().LocalScale();
  if (_curve) {
    _baseCurve = {_curve->Source(), _curve->ControlPoint1(), _curve->ControlPoint2(),
                  _curve->Target()};
  }
}

void LobbyScreenFit::OnLateFrame() {
  const int width = Screen::Width();
  const int height = Screen::Height();
  float share = 1;
  if (width > 0 && height > 0) {
    share = static_cast<float>(width) / static_cast<float>(height) / _designAspect;
  }
  if (share == _applied) return;
  _applied = share;
  const float scale = std::min(1.0f, share);
  Owner().SetLocalPosition(_basePosition * scale);
  Owner().SetLocalScale(_baseScale * scale);
  if (!_curve) return;
  // Only along the width, and never narrower than designed: the arc keeps its height.
  const float widen = 1 + std::max(0.0f, share - 1) * _spread;
  const auto wider = [widen](Vector3 point) { return Vector3(point.x * widen, point.y, point.z); };
  _curve->SetSource(wider(_baseCurve[0]));
  _curve->SetControlPoint1(wider(_baseCurve[1]));
  _curve->SetControlPoint2(wider(_baseCurve[2]));
  _curve->SetTarget(wider(_baseCurve[3]));
  // The cards stand where the curve was until they move: put them on the new one where they are.
  if (const auto view = GetComponent<UI::IReelScrollView>()) view->UpdateElementPositions(0);
}

}  // namespace Tarnix::Game::Lobby
