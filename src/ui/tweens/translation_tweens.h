#pragma once

#include "core/curves/base_curve.h"
#include "engine/scene/authored_event.h"
#include "ui/tweens/tween_base.h"

// Tweens that move their object. A curve that overshoots takes it past its target.

namespace Tarnix::UI {

/// Adds its curves to the local position that the object had when it started.
class TweenTranslation final : public TweenBase {
 public:
  static void Describe(Fields<TweenTranslation>& fields);

  void UpdateTween(float clipTime) override;
  void OnStart() override;

  AnimationCurve CurveX = HeadStartLine();
  AnimationCurve CurveY = HeadStartLine();
  AnimationCurve CurveZ = HeadStartLine();

 private:
  std::optional<Vector3> _nominalPosition;

 public:
  float ScaleCurve = 1;
};

/// Moves along a path, whose ends are its source and its target.
class TweenTranslationCurve final : public TweenBase, public Core::ITargetable<Vector3> {
 public:
  static void Describe(Fields<TweenTranslationCurve>& fields);

  Vector3 Source() const override;
  void SetSource(Vector3 source) override;
  Vector3 Target() const override;
  void SetTarget(Vector3 target) override;

  void UpdateTween(float clipTime) override;

 private:
  AnimationCurve _timingCurve = AnimationCurve::Linear();
  Ref<Core::BaseCurve> _curve;
  bool _useLocalPosition = true;
};

/// Between two local positions.
class TweenTranslationPoints final : public TweenBase, public Core::ITargetable<Vector3> {
 public:
  static void Describe(Fields<TweenTranslationPoints>& fields);

  Vector3 Source() const override { return StartLocalPosition; }
  void SetSource(Vector3 source) override { StartLocalPosition = source; }
  Vector3 Target() const override { return TargetLocalPosition; }
  void SetTarget(Vector3 target) override { TargetLocalPosition = target; }

  void UpdateTween(float clipTime) override;

  AnimationCurve TranslationCurve = HeadStartLine();
  Vector3 StartLocalPosition{0};
  Vector3 TargetLocalPosition{0};
  bool IsDisabled = false;
};

/// Between two world positions.
class TweenTranslationPositions final : public TweenBase, public Core::ITargetable<Vector3> {
 public:
  static void Describe(Fields<TweenTranslationPositions>& fields);

  Vector3 Source() const override { return StartPosition; }
  void SetSource(Vector3 source) override { StartPosition = source; }
  Vector3 Target() const override { return TargetPosition; }
  void SetTarget(Vector3 target) override { TargetPosition = target; }

  void UpdateTween(float clipTime) override;

  AnimationCurve TranslationCurve = AnimationCurve::Linear();
  Vector3 StartPosition{0};
  Vector3 TargetPosition{0};
  bool IsDisabled = false;
};

/// Between two anchored positions of its rectangle.
class TweenRectTranslationPoints final : public TweenBase, public Core::ITargetable<Vector3> {
 public:
  static void Describe(Fields<TweenRectTranslationPoints>& fields);

  Vector3 Source() const override { return StartLocalPosition; }
  void SetSource(Vector3 source) override { StartLocalPosition = source; }
  Vector3 Target() const override { return TargetLocalPosition; }
  void SetTarget(Vector3 target) override { TargetLocalPosition = target; }

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  AnimationCurve MoveCurve = AnimationCurve::Linear();
  Vector3 StartLocalPosition{0};
  Vector3 TargetLocalPosition{0};

 private:
  /// The object's rectangle, taken when it wakes and again at an update while there is none.
  Ref<RectTransform> _cacheRect;
};

/// Between two local positions, either of which may be drawn from a box when it wakes.
class TweenTranslationRandomPoints final : public TweenBase, public Core::ITargetable<Vector3> {
 public:
  using OnTargetChangedEvent = AuthoredEvent<Vector3>;

  static void Describe(Fields<TweenTranslationRandomPoints>& fields);

  Vector3 Source() const override { return _sourceLocalPosition; }
  /// A relative target moves along.
  void SetSource(Vector3 source) override;
  Vector3 Target() const override { return _targetLocalPosition; }
  void SetTarget(Vector3 target) override;

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  AnimationCurve TranslationCurve = HeadStartLine();

 private:
  Vector3 _sourceLocalPosition{0};
  Vector3 _targetLocalPosition{0};
  Vector3 _sourceLocalPositionMin{0};
  Vector3 _sourceLocalPositionMax{0};
  Vector3 _targetLocalPositionMin{0};
  Vector3 _targetLocalPositionMax{0};
  bool _randomSource = false;
  bool _randomTarget = false;
  bool _randomTargetRelative = false;

 public:
  OnTargetChangedEvent OnTargetChanged;
};

/// Along x, to a place that is drawn when it wakes.
class TweenTranslationRandomPointX final : public TweenBase {
 public:
  static void Describe(Fields<TweenTranslationRandomPointX>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  AnimationCurve TranslationCurve = HeadStartLine();
  float StartLocalPosition = 0;
  float TargetLocalPositionMin = 0;
  float TargetLocalPositionMax = 0;
  bool IsDisabled = false;
  float TargetLocalPositionRandom = 0;
};

/// Along y, as the sum of two moves (a rise and a fall) that are drawn whenever it is enabled.
/// Neither overshoots.
class TweenTranslationRandomPointY final : public TweenBase {
 public:
  static void Describe(Fields<TweenTranslationRandomPointY>& fields);

  void UpdateTween(float clipTime) override;
  void OnEnable() override;

  AnimationCurve TranslationCurve = HeadStartLine();
  float StartLocalPosition = 0;
  float TargetLocalPositionMin = 0;
  float TargetLocalPositionMax = 0;
  bool IsDisabled = false;
  float TargetLocalPositionRandom = 0;

 private:
  AnimationCurve _secondaryTranslationCurve = HeadStartLine();
  float _secondaryStartLocalPosition = 0;
  float _secondaryTargetLocalPositionMin = 0;
  float _secondaryTargetLocalPositionMax = 0;
  float _secondaryTargetLocalPosition = 0;
};

/// From one object to another, wherever they are now. Without a start it closes in from where it is
/// itself; without a target it makes for the origin.
class TweenToTransform final : public TweenBase {
 public:
  static void Describe(Fields<TweenToTransform>& fields);

  void UpdateTween(float clipTime) override;

  Ref<SceneObject> StartTransform;
  Ref<SceneObject> TargetTransform;
  AnimationCurve MoveCurve = AnimationCurve::Linear();
  AnimationCurve MoveCurveX = AnimationCurve::Linear();
  AnimationCurve MoveCurveY = AnimationCurve::Linear();
  AnimationCurve MoveCurveZ = AnimationCurve::Linear();
  bool TweenXYZ = false;

 private:
  bool _useWorldPosition = false;
};

}  // namespace Tarnix::UI
