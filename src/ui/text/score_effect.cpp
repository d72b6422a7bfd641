/*
 * Moves the shown number a fraction of the way to the wanted score on each frame, until the two
 * are equal. Without a label the component destroys itself at start.
 */
#include "ui/text/score_effect.h"

#include "base/build_config.h"
#include "base/format.h"
#include "base/numbers.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {

void ScoreEffect::Describe(Fields<ScoreEffect>& fields) {
  fields.Optional("debugAddScore", &ScoreEffect::DebugAddScore);
  fields.Optional("speed", &ScoreEffect::Speed);
  fields.Method("AddScore", &ScoreEffect::AddScore);
  fields.Method("ForceSetScore", &ScoreEffect::ForceSetScore);
}
REGISTER_TYPE(ScoreEffect);

void ScoreEffect::OnStart() {
  _textCache = GetComponent<FontController>();
  if (!_textCache) return Destroy(*this);
  _textCache->SetText(ToText(_curScore, "n0"));
}

void ScoreEffect::OnFrame() {
  if (kDebugBuild && Input::KeyWentDown(DebugAddScore)) AddScore(Random::Range(0.0f, 1000.0f));
  if (_curScore == _desiredScore) return;

  const float next = Lerp(_curScore, _desiredScore, Time::Delta() * Speed);
  // The steps shrink near the goal, so the last point is jumped, which ends the glide. A drop from
  // 50 to 20 passes this test at once, as 49 is above 19.
  SetScore(next > _desiredScore - 1 ? _desiredScore : next);
}

void ScoreEffect::ForceSetScore(float value) {
  _desiredScore = value;
  SetScore(value);
}

void ScoreEffect::SetScore(float value) {
  _curScore = value;
  // A score forced before OnStart has no label yet; it is kept, and OnStart shows it.
  if (_textCache) _textCache->SetText(ToText(value, "#,#"));
}

}  // namespace Tarnix::UI
