#pragma once

#include <string>

#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Game {

/// Hears what a draggable object of the meadow tells its listener (the drag's start, each step and
/// its end) and shows the count on a label, after the name it is given.
class DragCounter final : public Behaviour {
 public:
  static void Describe(Fields<DragCounter>& fields);

  void OnStart() override { Show(); }
  void OnDragStarted();
  void OnDragUpdated();
  void OnDragEnded();

  int Started() const { return _started; }
  int Updated() const { return _updated; }
  int Ended() const { return _ended; }

 private:
  void Show();

  std::string _name;
  Ref<UI::FontController> _label;
  int _started = 0;
  int _updated = 0;
  int _ended = 0;
};

}  // namespace Tarnix::Game
