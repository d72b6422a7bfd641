#pragma once

#include "base/subscription.h"
#include "ui/tweens/tween_base.h"

// The spin of a slot machine's reel.

namespace Tarnix::UI {

/// Elements that stand along a curve and wrap round its ends, such as the lobby's carousel.
/// The carousel itself, `BezierScrollView`, belongs to the lobby, a row above the tweens that no
/// tween may name: the reel holds it, and finds it on its object, by this contract, which the
/// carousel answers. So a reel without one fails its wake with the missing-component error of this
/// contract's name.
class IReelScrollView : public virtual Object {
 public:
  /// The share of the curve between two neighbours.
  virtual float SpacingStep() const = 0;
  virtual void UpdateElementPositions(float delta) = 0;
};

/// Turns the scroll view on its object by a number of symbols with every play, each time from where
/// the last one ended.
class TweenReelScroll final : public TweenBase {
 public:
  static void Describe(Fields<TweenReelScroll>& fields);

  int NumSymbols() const { return _numSymbols; }
  void SetNumSymbols(int count) { _numSymbols = count; }
  const Ref<IReelScrollView>& ScrollView() const { return _cachedScrollView; }
  float TotalDistance() const {
    return _cachedScrollView ? _cachedScrollView->SpacingStep() * _numSymbols : 0;
  }

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  AnimationCurve TweenScroll = AnimationCurve::Linear();

 private:
  void UpdateScrollPositions(float clipTime);
  void HandleControllerChanged() override;
  void HandleOnComplete();

  int _numSymbols = 10;
  Ref<IReelScrollView> _cachedScrollView;
  float _prevDistance = 0;
  float _startOffset = 0;
  Subscription _complete;
};

}  // namespace Tarnix::UI
