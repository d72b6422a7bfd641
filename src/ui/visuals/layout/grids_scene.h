#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Tarnix {
class ContentSizeFitter;
class TextBlock;
}  // namespace Tarnix

namespace Tarnix::UI {

class QuadGridLayoutGroup;
class QzDisableLayoutComponents;

/// Grids on show (`--scene grids`): cards that a fixed grid lays out, which the buttons add to,
/// take from and turn down the other axis; and a note that fits its box to its words until it has
/// once, and then keeps that box however much more it says, until it is asked to fit again.
class GridsScene final : public Behaviour {
 public:
  static void Describe(Fields<GridsScene>& fields);

  void OnStart() override;
  void OnFrame() override;

  void AddCard();
  void TakeCard();
  void TurnAxis();
  void SayMore();
  void FitAgain();

 private:
  void Relayout();
  void ShowGridCaption();

  Ref<QuadGridLayoutGroup> _grid;
  Ref<TextBlock> _gridCaption;
  Ref<QzDisableLayoutComponents> _fitOnce;
  Ref<ContentSizeFitter> _fitter;
  Ref<TextBlock> _note;
  Ref<TextBlock> _noteCaption;
  int _sentences = 1;
};

}  // namespace Tarnix::UI
