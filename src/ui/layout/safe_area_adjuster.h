#pragma once

#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Keeps a rectangle inside the safe area. By default it moves the anchors of one that touches the
/// screen's edges, and scales one that is centred.
class SafeAreaAdjuster final : public Behaviour {
 public:
  enum class AdjustmentType { Default, Anchor, ScaleAndPosition, ScaleOnly };
  enum class ScalingType { FitSafeArea, ByWidth, ByHeight, MatchSafeArea };
  enum class AnchorType {
    Unknown,
    FullStretch,
    WidthStretch,
    HeightStretch,
    Left,
    Right,
    Top,
    Bottom,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
    Centered,
  };

  static void Describe(Fields<SafeAreaAdjuster>& fields);

  // The groups of anchor types.
  static bool IsStretchyAnchor(AnchorType type) {
    return type >= AnchorType::FullStretch && type <= AnchorType::HeightStretch;
  }
  static bool IsOneEdgeAnchor(AnchorType type) {
    return type >= AnchorType::Left && type <= AnchorType::Bottom;
  }
  static bool IsTwoEdgeAnchor(AnchorType type) {
    return type >= AnchorType::TopLeft && type <= AnchorType::BottomRight;
  }
  static bool IsCenteredAnchor(AnchorType type) { return type == AnchorType::Centered; }

  void HandleSafeAreaUpdate(Rect safeArea);
  /// Call it after giving the rectangle other anchors.
  void HandleAnchorChanged();
  AnchorType CalculateAnchorType() const;

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  void SetAdjustmentType(AdjustmentType adjustmentType) { _adjustmentType = adjustmentType; }
  void SetScalingType(ScalingType scalingType) { _scalingType = scalingType; }

 private:
  static Vector2 GetOriginalScreenSize();
  bool CanHandleSafeArea(Rect safeArea, Vector2 originalScreenSize) const;
  void AdjustAnchor(Rect safeArea, Vector2 originalScreenSize);
  void AdjustScale(Rect safeArea, Vector2 originalScreenSize);
  bool FitsInside(Rect safeArea) const;

  Ref<RectTransform> _rectTransform;
  AdjustmentType _adjustmentType = AdjustmentType::Default;
  ScalingType _scalingType = ScalingType::FitSafeArea;

  AnchorType _originalAnchorType = AnchorType::Unknown;
  Vector2 _originalPosition{0};
  Vector3 _originalScale{1};
  Matrix4 _adjustedPlacement;
};

}  // namespace Tarnix::UI
