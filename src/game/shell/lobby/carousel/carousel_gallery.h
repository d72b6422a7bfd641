#pragma once

#include "engine/scene/component.h"

namespace Tarnix::Game {

class BezierScrollView;

/// Stands the carousel scene's carousel where the lobby's would stand (`LobbyScrollLocator`), so
/// that what follows the lobby's carousel finds this one, and takes it away again as it goes.
class CarouselGallery final : public Behaviour {
 public:
  static void Describe(Fields<CarouselGallery>& fields);

  void OnWake() override;
  void OnDestroy() override;

 private:
  Ref<BezierScrollView> _carousel;
};

}  // namespace Tarnix::Game
