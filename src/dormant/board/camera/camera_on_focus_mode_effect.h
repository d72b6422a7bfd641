#pragma once

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::CellBoard {

class Cell;

/// While a board cell is in focus, blurs what this camera draws and lets a second camera draw the
/// focus layer, where the cell then lies, on top without the blur.
class CameraOnFocusModeEffect final : public Behaviour {
 public:
  static void Describe(Fields<CameraOnFocusModeEffect>& fields);

  void SetImageEffect(Ref<PostEffect> effect) { imageEffect = std::move(effect); }
  void SetFocusCamera(Ref<Camera> camera) { focusCamera = std::move(camera); }

  // The cell is not used.
  void HandleFocusModeEnter(Cell& cell);
  void HandleFocusModeExit(Cell& cell);

  /// Without an image effect it removes itself.
  void OnWake() override;
  void OnDestroy() override;

 private:
  Ref<PostEffect> imageEffect;
  Ref<Camera> focusCamera;
  Subscriptions _focus;
};

}  // namespace Tarnix::CellBoard
