#include "ui/text/text_motion.h"

#include "base/numbers.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix::UI {

void TextSimpleWaveUi::Describe(Fields<TextSimpleWaveUi>& fields) {
  fields.Optional("curve", &TextSimpleWaveUi::curveForText);
  fields.Optional("speed", &TextSimpleWaveUi::Speed);
}
REGISTER_TYPE(TextSimpleWaveUi);

void TextSimpleWaveUi::ModifyVertices(std::vector<Vertex>& desiredVerts) {
  constexpr float kCrestToTrough = 100;
  const float amplitude = GetRectTransform().SizeDelta().y / 2;
  const float phase = Time::Now() * Speed;
  for (Vertex& vertex : desiredVerts) {
    const float wave = PingPong(vertex.position.x / kCrestToTrough + phase, 1);
    vertex.position.y += amplitude * curveForText.Evaluate(wave);
  }
}

void TextSwingUi::Describe(Fields<TextSwingUi>& fields) {
  fields.Optional("angleRange", &TextSwingUi::AngleRange);
  fields.Optional("speedRange", &TextSwingUi::SpeedRange);
}
REGISTER_TYPE(TextSwingUi);

void TextSwingUi::ModifyVertices(std::vector<Vertex>& desiredVerts) {
  constexpr size_t kCorners = 4;
  for (size_t i = 0; i < desiredVerts.size() / kCorners; ++i) {
    if (i == _vertexAnim.size()) {
      _vertexAnim.push_back(
          {Random::Range(AngleRange.x, AngleRange.y), Random::Range(SpeedRange.x, SpeedRange.y)});
    }
    VertexAnim& swing = _vertexAnim[i];
    const std::span<Vertex> glyph = std::span(desiredVerts).subspan(i * kCorners, kCorners);
    const Vector3 pivot = (glyph[0].position + glyph[1].position) / 2.0f;
    const Quaternion turn = AngleAxis(swing.angle, {0, 0, 1});
    for (Vertex& vertex : glyph) vertex.position = pivot + turn * (vertex.position - pivot);

    const float share = glm::smoothstep(0.0f, 1.0f, PingPong(Time::Now() * swing.speed, 1));
    swing.angle = Lerp(-swing.angleRange, swing.angleRange, share);
  }
}

REGISTER_TYPE(TextFadeTypewriterSdf);
REGISTER_TYPE(TextSimpleWaveSdf);
REGISTER_TYPE(TextSwingSdf);

}  // namespace Tarnix::UI
