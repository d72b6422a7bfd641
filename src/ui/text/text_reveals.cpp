#include "ui/text/text_reveals.h"

#include <algorithm>

#include "base/lists.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/utf8.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/runtime/time.h"
#include "engine/text/text_block.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {

void TypewriterText::Describe(Fields<TypewriterText>& fields) {
  fields.Optional("canAutoPlay", &TypewriterText::CanAutoPlay);
  fields.Optional("delayPerCharacter", &TypewriterText::DelayPerCharacter);
  fields.Method("Play", &TypewriterText::Play);
  fields.Method("Stop", &TypewriterText::Stop);
  fields.Method("SkipToEnd", &TypewriterText::SkipToEnd);
  fields.Method("ResetEffect", &TypewriterText::ResetEffect);
}
REGISTER_TYPE(TypewriterText);

void TypewriterText::OnStart() {
  _text = GetComponent<FontController>();
  if (!_text) return Destroy(*this);
  ResetEffect();
  if (CanAutoPlay) Play();
}

void TypewriterText::Play() {
  if (std::exchange(_isPlaying, true)) return;
  _isPaused = false;
  _typedOut = false;
  _shown = -1;
  // Put away, it begins once it is back.
  if (Owner().IsActiveInHierarchy()) _typing = StartRoutine(Co_UpdateText(0));
}

void TypewriterText::OnEnable() {
  if (_isPlaying && !_typedOut && _text && !_typing.IsRunning())
    _typing = StartRoutine(Co_UpdateText(std::max(_shown, 0)));
}

void TypewriterText::Stop() {
  _isPlaying = false;
  _typing.Stop();
}

void TypewriterText::SkipToEnd() {
  Stop();
  _text->SetText(_cacheString);
}

void TypewriterText::ResetEffect() {
  Stop();
  _isPaused = false;
  _cacheString = _text->Text();
  _text->SetText("");
}

Routine TypewriterText::Co_UpdateText(int from) {
  const std::u32string characters = Utf8::Decode(_cacheString);
  for (int shown = from; shown < Count(characters); ++shown) {
    // Typing on after it was put away, the step that stood then is shown and told already: it
    // waits out that step's delay, and tells only the steps after it.
    if (shown > _shown) {
      while (_isPaused) co_await NextFixedStep();
      _shown = shown;
      _text->SetText(Utf8::Encode(characters.substr(0, shown)));
      // A listener that failed would end the routine with the text half typed and the play never
      // done.
      Log::Guard("a listener to a typewriter's step", [&] { OnPlaying(shown); });
    }
    co_await WaitSeconds(DelayPerCharacter);
  }
  _typedOut = true;
  _text->SetText(_cacheString);
  OnComplete();
}

void TextReveal::Describe(Fields<TextReveal>& fields) {
  fields.Optional("text", &TextReveal::_sdfText);
  fields.Optional("revealPercentage", &TextReveal::_revealPercentage);
  fields.Optional("shouldAutoUpdate", &TextReveal::ShouldAutoUpdate);
}
REGISTER_TYPE(TextReveal);

void TextReveal::OnEnable() {
  RefreshVisibleCharacters();
  if (ShouldAutoUpdate)
    Core::EngineLifecycleHelper::RegisterForUpdate(Bind(this, &TextReveal::HandleUpdate));
}

// Whatever the flag says now: one cleared while enabled would otherwise leave the refresh
// registered for good.
void TextReveal::OnDisable() {
  Core::EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &TextReveal::HandleUpdate));
}

void TextReveal::HandleUpdate() {
  if (ShouldAutoUpdate) RefreshVisibleCharacters();
}

void TextReveal::RefreshVisibleCharacters() {
  if (!_sdfText) return;
  const int count = Count(_sdfText->GetLayout().characters);
  _sdfText->SetMaxVisibleCharacters(CeilToInt(count * (_revealPercentage / 100)));
}

void TweenTextReveal::Describe(Fields<TweenTextReveal>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenTextReveal::Curve);
}
REGISTER_TYPE(TweenTextReveal);

void TweenTextReveal::OnWake() {
  TweenBase::OnWake();
  _textReveal = GetComponent<TextReveal>();
  if (_textReveal) _textReveal->ShouldAutoUpdate = false;
}

void TweenTextReveal::UpdateTween(float clipTime) {
  if (!_textReveal) return;
  _textReveal->SetRevealPercentage(Curve.Evaluate(clipTime) * 100);
  _textReveal->RefreshVisibleCharacters();
}

void TextScaleInByCharacter::Describe(Fields<TextScaleInByCharacter>& fields) {
  fields.Required("text", &TextScaleInByCharacter::_text);
  fields.Optional("curve", &TextScaleInByCharacter::_scale);
  fields.Optional("charAnimationDuration", &TextScaleInByCharacter::_charAnimationDuration);
  fields.Optional("charAnimationOffset", &TextScaleInByCharacter::_charAnimationOffset);
  fields.Method("Play", &TextScaleInByCharacter::Play);
}
REGISTER_TYPE(TextScaleInByCharacter);

// A text switched off in mid-play shows whole when it comes back: stopped half grown, it would
// have no play left to finish it.
void TextScaleInByCharacter::OnDisable() {
  StopAllRoutines();
  if (_text) _text->ForceMeshUpdate();
}

float TextScaleInByCharacter::StartOf(int character) const {
  return static_cast<float>(character) * (_charAnimationDuration + _charAnimationOffset);
}

float TextScaleInByCharacter::TotalTime() {
  const int count = Count(_text->GetTextInfo().characters);
  return count == 0 ? 0 : std::max(StartOf(count - 1) + _charAnimationDuration, 0.0f);
}

Routine TextScaleInByCharacter::PlayAnimation() {
  if (_text->GetTextInfo().characters.empty()) co_return;

  // Asked again each frame: a text that grows in mid-play ends with its last character whole, not
  // stopped half grown, or unseen, where the first text's play ended.
  for (float time = 0; time < TotalTime(); time += Time::Delta()) {
    const TextInfo& info = _text->GetTextInfo();
    UpdateCharacters(Count(info.characters), info, time, _vertices);
    co_await WaitForEndOfFrame();
  }
  const TextInfo& info = _text->GetTextInfo();
  UpdateCharacters(Count(info.characters), info, TotalTime(), _vertices);
}

void TextScaleInByCharacter::UpdateCharacters(int charCount, const TextInfo& textInfo, float time,
                                              std::vector<Vector3>& copyOfVertices) {
  if (textInfo.vertices.empty()) return;
  // The layout as it is, which each frame scales afresh.
  copyOfVertices = textInfo.vertices;
  const int count = std::min(charCount, Count(textInfo.characters));
  for (int i = 0; i < count; ++i) {
    const TextInfo::Character& character = textInfo.characters[i];
    if (!character.isVisible) continue;
    const float progress =
        _charAnimationDuration > 0 ? Clamp01((time - StartOf(i)) / _charAnimationDuration) : 1;
    UpdateCharacterVerts(character, textInfo, _scale.Evaluate(progress), copyOfVertices);
  }
  _text->SetVertices(copyOfVertices);
}

void TextScaleInByCharacter::UpdateCharacterVerts(const TextInfo::Character& charInfo,
                                                  const TextInfo& textInfo,
                                                  float charAnimationValue,
                                                  std::vector<Vector3>& copyOfVertices) {
  // About the mean of every vertex of the text, not of this character's four alone. The depth is
  // kept rather than set to 0: a glyph's corners share their text's depth, which scaling about the
  // mean leaves as it is, where a zero would move a text that stands at another depth.
  Vector3 pivot{0};
  for (const Vector3& vertex : textInfo.vertices) pivot += vertex;
  pivot /= static_cast<float>(textInfo.vertices.size());
  constexpr int kCorners = 4;
  for (Vector3& vertex : std::span(copyOfVertices).subspan(charInfo.vertexIndex, kCorners)) {
    vertex = LerpUnclamped(pivot, vertex, charAnimationValue);
  }
}

}  // namespace Tarnix::UI
