/*
 * Moves the corners of a text's glyphs each time its vertices are handed over. The wave sets
 * heights from the laid-out positions and the clock; the swing turns each glyph about its top
 * edge, with a range and speed drawn at random once at start.
 */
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

void TextSimpleWaveUi::OnWake() {
  rectTrans = &GetRectTransform();
  cacheText = GetComponent<TextGraphic>();
  // Points into the graphic's own text info, so it may be read only while the graphic lives;
  // ModifyVertices checks that first.
  if (cacheText) _cacheVertices = &cacheText->GetTextInfo().vertices;
}

void TextSimpleWaveUi::ModifyVertices(std::vector<Vertex>& desiredVerts) {
  constexpr float kCrestToTrough = 100;
  constexpr size_t kCorners = 4;
  if (!IsActiveAndEnabled() || !cacheText || !_cacheVertices || _cacheVertices->empty()) return;
  const TextInfo& info = cacheText->GetTextInfo();
  const float amplitude = rectTrans->SizeDelta().y / 2;
  const float phase = Time::Now() * Speed;
  size_t glyph = 0;
  for (const TextInfo::Character& character : info.characters) {
    if (!character.isVisible) continue;  // it has no quad
    // The glyph count skips invisible characters, as the mesh has no quads for them, while
    // vertexIndex finds the laid-out corners. A mesh with fewer quads ends the loop.
    if ((glyph + 1) * kCorners > desiredVerts.size()) return;
    for (size_t corner = 0; corner < kCorners; ++corner) {
      const Vector3 laidOut = (*_cacheVertices)[character.vertexIndex + corner];
      // At phase 0, x 50 gives 0.5, x 100 gives 1 and x 150 gives 0.5 again. Starting from the
      // laid-out height keeps the offsets from adding up.
      const float wave = PingPong(laidOut.x / kCrestToTrough + phase, 1);
      desiredVerts[glyph * kCorners + corner].position.y =
          laidOut.y + amplitude * curveForText.Evaluate(wave);
    }
    ++glyph;
  }
}

void TextSwingUi::Describe(Fields<TextSwingUi>& fields) {
  fields.Optional("angleRange", &TextSwingUi::AngleRange);
  fields.Optional("speedRange", &TextSwingUi::SpeedRange);
}
REGISTER_TYPE(TextSwingUi);

void TextSwingUi::OnWake() {
  cacheText = GetComponent<TextGraphic>();
}

void TextSwingUi::OnStart() {
  vertexAnim.resize(kMaxCharacters);
  for (VertexAnim& swing : vertexAnim) {
    swing.angleRange = Random::Range(AngleRange.x, AngleRange.y);
    swing.speed = Random::Range(SpeedRange.x, SpeedRange.y);
  }
}

void TextSwingUi::ModifyVertices(std::vector<Vertex>& desiredVerts) {
  constexpr size_t kCorners = 4;
  // Before OnStart there are no swings, so the text stays as laid out.
  if (!IsActiveAndEnabled() || vertexAnim.empty()) return;
  if (cacheText && cacheText->GetTextInfo().characters.empty()) return;
  // Glyphs beyond kMaxCharacters have no swing and stand still.
  const size_t glyphs = std::min(desiredVerts.size() / kCorners, vertexAnim.size());
  for (size_t i = 0; i < glyphs; ++i) {
    VertexAnim& swing = vertexAnim[i];
    const std::span<Vertex> glyph = std::span(desiredVerts).subspan(i * kCorners, kCorners);
    // The middle of the glyph's top edge.
    const Vector3 pivot{(glyph[0].position.x + glyph[1].position.x) / 2, glyph[0].position.y, 0};
    const Quaternion turn = AngleAxis(swing.angle, {0, 0, 1});
    // Turns the given vertices in place by the full angle, so they must come in unturned each
    // time.
    for (Vertex& vertex : glyph) vertex.position = pivot + turn * (vertex.position - pivot);

    // This angle is for the next call. With a range of 10 and a speed of 0.5, second 1 gives share
    // 0.5 and angle 0, second 2 gives 10, and second 4 is back at -10.
    const float share = glm::smoothstep(0.0f, 1.0f, PingPong(Time::Now() * swing.speed, 1));
    swing.angle = Lerp(-swing.angleRange, swing.angleRange, share);
  }
}

REGISTER_TYPE(TextFadeTypewriterSdf);
REGISTER_TYPE(TextSimpleWaveSdf);
REGISTER_TYPE(TextSwingSdf);

}  // namespace Tarnix::UI
