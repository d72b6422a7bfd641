/*
 * Fades and tints canvas groups, images, sprites and materials by writing a value worked out from
 * a curve at each `UpdateTween`. Most find their component in `OnWake`, after the base has woken,
 * and skip the update when it is missing. `TweenShaderTint` instead takes its renderer from its
 * fields and also listens to its controller, so that a finished or reset play can hand its colour
 * to the next. The two shader tweens write to a shared material, where the value stays after the
 * play.
 */
#include "ui/tweens/color_tweens.h"

#include "base/numbers.h"
#include "core/math/color_utils.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::UI {

void TweenAlphaGroup::Describe(Fields<TweenAlphaGroup>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenAlphaGroup::AlphaCurve);
}
REGISTER_TYPE(TweenAlphaGroup);

void TweenAlphaGroup::OnWake() {
  TweenBase::OnWake();
  _cacheGroup = GetComponent<CanvasGroup>();
}

void TweenAlphaGroup::UpdateTween(float clipTime) {
  if (_cacheGroup) _cacheGroup->SetAlpha(AlphaCurve.Evaluate(clipTime));
}

void TweenImageAlpha::Describe(Fields<TweenImageAlpha>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenImageAlpha::_imageAlphaCurve);
  fields.Optional("image", &TweenImageAlpha::_image);
}
REGISTER_TYPE(TweenImageAlpha);

void TweenImageAlpha::OnWake() {
  TweenBase::OnWake();
  // An image set in the fields wins; the object's own is only the fallback, so the tween can fade
  // an image on another object.
  if (!_image) _image = GetComponent<Image>();
}

void TweenImageAlpha::UpdateTween(float clipTime) {
  if (_image) _image->SetAlpha(_imageAlphaCurve.Evaluate(clipTime));
}

void TweenImageColor::Describe(Fields<TweenImageColor>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("to", &TweenImageColor::TargetColor);
  fields.Optional("curve", &TweenImageColor::imageColorCurve);
}
REGISTER_TYPE(TweenImageColor);

void TweenImageColor::OnWake() {
  TweenBase::OnWake();
  _cacheImage = GetComponent<Image>();
  if (_cacheImage) _defaultColor = _cacheImage->GetColor();
}

void TweenImageColor::UpdateTween(float clipTime) {
  if (!_cacheImage) return;
  // The whole colour is blended, alpha included. With an alpha tween on the same image, whichever
  // updates last decides the alpha.
  _cacheImage->SetColor(Lerp(_defaultColor, TargetColor, imageColorCurve.Evaluate(clipTime)));
}

void TweenSpriteAlpha::Describe(Fields<TweenSpriteAlpha>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenSpriteAlpha::SpriteAlphaCurve);
}
REGISTER_TYPE(TweenSpriteAlpha);

void TweenSpriteAlpha::OnWake() {
  TweenBase::OnWake();
  _cacheSprite = GetComponent<SpriteRenderer>();
}

void TweenSpriteAlpha::UpdateTween(float clipTime) {
  if (!_cacheSprite) return;
  // Starts from the sprite's present colour, so a tint set by other code in mid-fade survives.
  _cacheSprite->SetColor(_cacheSprite->GetColor().WithAlpha(SpriteAlphaCurve.Evaluate(clipTime)));
}

void TweenShaderTint::Describe(Fields<TweenShaderTint>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenShaderTint::TweenColorOverTime);
  fields.Optional("renderer", &TweenShaderTint::_renderer);
  fields.Optional("from", &TweenShaderTint::_startColor);
  fields.Optional("to", &TweenShaderTint::_targetColor);
  fields.Optional("colorSpace", &TweenShaderTint::_colorSpace);
  fields.Optional("smoothTweenFromSubsequentPlays",
                  &TweenShaderTint::_smoothTweenFromSubsequentPlays);
  fields.Optional("property", &TweenShaderTint::_targetColorProperty);
}
REGISTER_TYPE(TweenShaderTint);

// Old subscriptions go before the check for a controller, so that one that is taken away stops
// calling too. Without the clearing, a change of controller would leave the former one still able
// to overwrite the start colour.
void TweenShaderTint::HandleControllerChanged() {
  _subscriptions.Clear();
  if (!ParentController()) return;
  _subscriptions +=
      ParentController()->OnCompleteEvent.Subscribe(Bind(this, &TweenShaderTint::HandleOnComplete));
  _subscriptions +=
      ParentController()->OnResetEvent.Subscribe(Bind(this, &TweenShaderTint::HandleOnComplete));
}

// Mixes in the chosen space, which decides the colours passed through on the way, and falls back
// to a plain mix of the colours as stored for `RGB`. The share is not clamped here, so a curve
// that overshoots to 1.1 asks for a colour beyond `end`.
Color TweenShaderTint::LerpUnclamped(ColorSpace colorSpace, Color start, Color end, float t) {
  switch (colorSpace) {
    case ColorSpace::HSV:
      return Core::ColorHSV::LerpUnclamped(start, end, t);
    case ColorSpace::XYZ:
      return Core::ColorXYZ::LerpUnclamped(start, end, t);
    case ColorSpace::CIELab:
      return Core::ColorCIELab::LerpUnclamped(start, end, t);
    default:
      return Tarnix::LerpUnclamped(start, end, t);
  }
}

Material* TweenShaderTint::TintedMaterial() const {
  return _renderer ? _renderer->SharedMaterial().Get() : nullptr;
}

// Runs on completion and on reset alike. With smoothing on, it replaces the start colour, even one
// given through `SetSource`, with what the material shows now. After a play from white to red,
// setting the target to blue makes the next play run from red to blue.
void TweenShaderTint::HandleOnComplete() {
  const Material* material = TintedMaterial();
  if (!material || !_smoothTweenFromSubsequentPlays) return;
  _startColor = material->GetColor(_targetColorProperty);
}

void TweenShaderTint::UpdateTween(float clipTime) {
  Material* material = TintedMaterial();
  if (!material) return;
  const float share = TweenColorOverTime.Evaluate(clipTime);
  material->SetColor(_targetColorProperty,
                     LerpUnclamped(_colorSpace, _startColor, _targetColor, share));
}

}  // namespace Tarnix::UI

namespace Tarnix::Game {

void TweenShaderAlphaFade::Describe(Fields<TweenShaderAlphaFade>& fields) {
  fields.Inherit<UI::TweenBase>();
  fields.Optional("curve", &TweenShaderAlphaFade::AlphaCurve);
}
REGISTER_TYPE(TweenShaderAlphaFade);

void TweenShaderAlphaFade::OnWake() {
  UI::TweenBase::OnWake();
  // Looked up as required, unlike the optional components above: this fade has no use without a
  // renderer.
  _renderer = Core::ComponentExtensions::GetRequiredComponent<Renderer>(*this);
}

void TweenShaderAlphaFade::UpdateTween(float clipTime) {
  // A renderer can stand without a shared material, so both are checked before the write.
  if (!_renderer || !_renderer->SharedMaterial()) return;
  _renderer->SharedMaterial()->SetFloat("_Alpha", AlphaCurve.Evaluate(clipTime));
}

}  // namespace Tarnix::Game
