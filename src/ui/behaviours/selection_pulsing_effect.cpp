/*
 * Selection callbacks set a flag, which the frame step turns into a blend between two colours for
 * the child renderers. The blend follows a sine while pulsing, then falls steadily to 0.
 */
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

void SelectionPulsingEffect::OnStart() {
  colorStart = colorStart + Color{1, 1, 1, 0};
  colorEnd = colorEnd + Color{1, 1, 1, 0};
}

void SelectionPulsingEffect::SetIsPulsing(bool pulsing) {
  isPulsing = pulsing;
  // The sine restarts at 0, so the blend resumes near 0.5, halfway between the colours.
  if (pulsing) timer = 0;
}

void SelectionPulsingEffect::OnFrame() {
  // The frame that brings the blend to 0 still writes `colorStart`; later ones leave the materials
  // alone.
  if (frequency == 0 || (!isPulsing && lerp == 0)) return;

  const float speed = pi4 * frequency;
  if (isPulsing) {
    timer += Time::Delta();
    lerp = std::sin(timer * speed) * 0.5f + 0.5f;
  } else {
    // At the defaults this takes off 4π * 0.75, about 9.4 a second: a full blend fades in roughly
    // 0.11 s.
    lerp = Clamp01(lerp - Time::Delta() * speed * disableSpeed);
  }

  const Color tint = Lerp(colorStart, colorEnd, lerp);
  for (const Ref<Renderer>& renderer : Owner().GetComponentsInChildren<Renderer>()) {
    renderer->GetMaterial()->SetColor(tint);
  }
}

}  // namespace Tarnix::Game
