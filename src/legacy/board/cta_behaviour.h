#pragma once

namespace Tarnix::CellBoard {

/// The call-to-action markers over the board's items, drawn on the camera layer "CTAs".
// TODO(room-building): the markers themselves.
class CTABehaviour final {
 public:
  static constexpr char kCTALayerName[] = "CTAs";

  /// Nested: the markers show again once every disable has been matched by an enable. Every scene
  /// load shows them again.
  static void DisableCTAs();
  static void EnableCTAs();
  static bool CTAsDisabled();
};

}  // namespace Tarnix::CellBoard
