#include "game/shell/lobby/lobby_screen_fit.h"

#include <algorithm>

#include "engine/authoring/fields.h"
#include "engine/graphics/screen.h"

namespace Tarnix::Game::Lobby {

void LobbyScreenFit::Describe(Fields<LobbyScreenFit>& fields) {
  fields.Optional("designAspect", &LobbyScreenFit::_designAspect);
}
REGISTER_TYPE(LobbyScreenFit);

void LobbyScreenFit::OnWake() {
  _basePosition = Owner().LocalPosition();
  _baseScale = Owner().LocalScale();
}

void LobbyScreenFit::OnLateFrame() {
  const int width = Screen::Width();
  const int height = Screen::Height();
  float scale = 1;
  if (width > 0 && height > 0) {
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    scale = std::min(1.0f, aspect / _designAspect);
  }
  if (scale == _applied) return;
  _applied = scale;
  Owner().SetLocalPosition(_basePosition * scale);
  Owner().SetLocalScale(_baseScale * scale);
}

}  // namespace Tarnix::Game::Lobby
