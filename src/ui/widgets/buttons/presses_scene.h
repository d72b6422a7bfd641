#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/widgets/buttons/hold_handler.h"

namespace Tarnix::UI {

/// Presses on show (`--scene presses`): a button that a press held still for a moment fills, and
/// a row of balls that a tap picks and a drag across leaves as they were. It is the hold's
/// listener: the bar fills while the hold lasts, and the caption says when it began and how long
/// it lasted; the caption of the row names the ball last tapped and counts the taps. Until the
/// first hold begins, an arrow placed on the button's hint points at it; the hint goes then, and
/// the arrow with it.
class PressesScene final : public Behaviour, public IHoldHandler {
 public:
  static void Describe(Fields<PressesScene>& fields);

  void OnBeginHold() override;
  void OnEndHold() override;

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;

  /// A ball of the row, by its letter.
  void Pick(const std::string& letter);

 private:
  Ref<HoldHandler> _hold;
  Ref<Slider> _holdBar;
  Ref<TextBlock> _holdCaption;
  Ref<TextBlock> _rowCaption;
  Ref<SceneObject> _holdHint;
  /// Seconds of holding that fill the bar.
  float _fillTime = 2;
  bool _holding = false;
  float _heldFor = 0;
  int _picks = 0;
};

}  // namespace Tarnix::UI
