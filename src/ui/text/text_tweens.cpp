/*
 * Turns the clip time that reaches `UpdateTween` into a label's alpha, colour or number. The alpha
 * and colour tweens find the label on their own object as they wake, after the base has; the
 * number tween uses the one set in its fields. None of them keeps its progress, so what they write
 * follows from the clip time and the settings alone.
 */
#include "ui/text/text_tweens.h"

#include "base/numbers.h"
#include "client/models/app_strings.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {

void TweenTextAlpha::Describe(Fields<TweenTextAlpha>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenTextAlpha::AlphaCurve);
}
REGISTER_TYPE(TweenTextAlpha);

void TweenTextAlpha::OnWake() {
  TweenBase::OnWake();
  _text = GetComponent<FontController>();
}

void TweenTextAlpha::UpdateTween(float clipTime) {
  if (_text) _text->SetAlpha(AlphaCurve.Evaluate(clipTime));
}

void TweenTextColor::Describe(Fields<TweenTextColor>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("to", &TweenTextColor::TargetColor);
}
REGISTER_TYPE(TweenTextColor);

void TweenTextColor::OnWake() {
  TweenBase::OnWake();
  _text = GetComponent<FontController>();
  // Caught once: a colour given to the label later does not move the start of the blend.
  if (_text) _defaultColor = _text->GetColor();
}

void TweenTextColor::UpdateTween(float clipTime) {
  if (!_text) return;
  // The alpha is read back at each update, so a fade on the same label keeps its value.
  _text->SetColor(Lerp(_defaultColor, TargetColor, clipTime).WithAlpha(_text->GetColor().a));
}

void TweenTextNumber::Describe(Fields<TweenTextNumber>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("label", &TweenTextNumber::_text);
  fields.Optional("curve", &TweenTextNumber::_curve);
  fields.Optional("from", &TweenTextNumber::_source);
  fields.Optional("to", &TweenTextNumber::_target);
  fields.Optional("key", &TweenTextNumber::_appStringKey);
}
REGISTER_TYPE(TweenTextNumber);

void TweenTextNumber::UpdateTween(float clipTime) {
  if (!_text) return;
  // In doubles, so that a score beyond a float's seven digits still ends on its target.
  const int number = RoundToInt(Lerp<double>(_source, _target, _curve.Evaluate(clipTime)));
  std::string text = textFormatter ? textFormatter(number) : ToText(number);
  // The formatter has run by now, so a keyed text receives the formatted number. From 100 to 200
  // with the curve at 0.256, that is 126.
  if (!_appStringKey.empty()) {
    text = Core::AppStrings::Instance()->StringForKey(_appStringKey.key, text);
  }
  _text->SetText(text);
}

}  // namespace Tarnix::UI
