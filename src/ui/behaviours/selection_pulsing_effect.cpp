#include "ui/behaviours/selection_pulsing_effect.h"

#include "engine/graphics/renderer.h"
#include "engine/runtime/time.h"

namespace Tarnix::Game {

REGISTER_TYPE(SelectionPulsingEffect);

void SelectionPulsingEffect::Describe(Fields<SelectionPulsingEffect>& fields) {
  fields.Optional("colorStart", &SelectionPulsingEffect::colorStart);
  fields.Optional("colorEnd", &SelectionPulsingEffect::colorEnd);
  fields.Optional("frequency", &SelectionPulsingEffect::frequency);
  fields.Optional("disableSpeed", &SelectionPulsingEffect::disableSpeed);
}

void SelectionPulsingEffect::SetIsPulsing(bool pulsing) {
  _isPulsing = pulsing;
  if (pulsing) _timer = 0;
}

void SelectionPulsingEffect::OnFrame() {
  if (frequency == 0 || (!_isPulsing && _lerp == 0)) return;

  const float speed = 4 * kPi * frequency;
  if (_isPulsing) {
    _timer += Time::Delta();
    _lerp = std::sin(_timer * speed) * 0.5f + 0.5f;
  } else {
    _lerp = Clamp01(_lerp - Time::Delta() * speed * disableSpeed);
  }

  const Color tint = Lerp(colorStart, colorEnd, _lerp) + Color{1, 1, 1, 0};
  for (const Ref<Renderer>& renderer : Owner().GetComponentsInChildren<Renderer>()) {
    renderer->GetMaterial()->SetColor(tint);
  }
}

}  // namespace Tarnix::Game
