#pragma once

#include <string>

#include "base/color.h"
#include "base/subscription.h"
#include "core/curves/base_curve.h"
#include "engine/forward.h"
#include "ui/tweens/tween_base.h"

// Tweens that fade and tint. One whose object lacks what it colours does nothing. Those of a
// label are with the text (ui/text/text_tweens.h).

namespace Tarnix::UI {

/// Its curve is the alpha of the canvas group.
class TweenAlphaGroup final : public TweenBase {
 public:
  static void Describe(Fields<TweenAlphaGroup>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  AnimationCurve AlphaCurve = AnimationCurve::Linear();

 private:
  Ref<CanvasGroup> _cacheGroup;
};

/// Its curve is the alpha of an image; by default the one on its object.
class TweenImageAlpha final : public TweenBase {
 public:
  static void Describe(Fields<TweenImageAlpha>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

 private:
  AnimationCurve _imageAlphaCurve = AnimationCurve::Linear();
  Ref<Image> _image;
};

/// From the colour that the image had when it woke.
class TweenImageColor final : public TweenBase {
 public:
  static void Describe(Fields<TweenImageColor>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

 private:
  Color _defaultColor = kWhite;

 public:
  Color TargetColor = kBlack;
  AnimationCurve imageColorCurve = AnimationCurve::Linear();

 private:
  Ref<Image> _cacheImage;
};

/// Its curve is the alpha of the sprite renderer.
class TweenSpriteAlpha final : public TweenBase {
 public:
  static void Describe(Fields<TweenSpriteAlpha>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  AnimationCurve SpriteAlphaCurve = AnimationCurve::Linear();

 private:
  Ref<SpriteRenderer> _cacheSprite;
};

enum class ColorSpace { RGB, HSV, XYZ, CIELab };

/// Changes a colour of a renderer's shared material, and so of all that use that material.
class TweenShaderTint final : public TweenBase, public Core::ITargetable<Color> {
 public:
  static void Describe(Fields<TweenShaderTint>& fields);

  Color Source() const override { return _startColor; }
  void SetSource(Color source) override { _startColor = source; }
  Color Target() const override { return _targetColor; }
  void SetTarget(Color target) override { _targetColor = target; }

  /// Whether each play starts from the colour that the one before left.
  bool SmoothTweenFromSubsequentPlays() const { return _smoothTweenFromSubsequentPlays; }
  void SetSmoothTweenFromSubsequentPlays(bool smooth) { _smoothTweenFromSubsequentPlays = smooth; }
  const std::string& TargetColorProperty() const { return _targetColorProperty; }
  void SetTargetColorProperty(std::string name) { _targetColorProperty = std::move(name); }

  static Color LerpUnclamped(ColorSpace colorSpace, Color start, Color end, float t);

  void UpdateTween(float clipTime) override;

 private:
  Material* TintedMaterial() const;
  void HandleControllerChanged() override;
  void HandleOnComplete();

  Ref<Renderer> _renderer;

 public:
  AnimationCurve TweenColorOverTime = AnimationCurve::Linear();

 private:
  Color _startColor = kWhite;
  Color _targetColor = kWhite;
  ColorSpace _colorSpace = ColorSpace::RGB;
  bool _smoothTweenFromSubsequentPlays = false;
  std::string _targetColorProperty = "_Color";
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::UI

// The game's own fade of a material, though it lives with the other tweens.
namespace Tarnix::Game {

/// Its curve is the "_Alpha" of the shared material of its object's renderer, which it requires.
class TweenShaderAlphaFade final : public UI::TweenBase {
 public:
  static void Describe(Fields<TweenShaderAlphaFade>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  AnimationCurve AlphaCurve = AnimationCurve::Linear();

 private:
  Ref<Renderer> _renderer;
};

}  // namespace Tarnix::Game
