#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {
class BezierScrollView;
}  // namespace Tarnix::Game

namespace Tarnix::Game::Lobby {

/// On a detail that the lobby draws over the middle card, such as its mastery or its New tag:
/// the detail fades out while the lobby's carousel turns, and back in once it rests. The details
/// follow the room that comes to the middle as soon as a page begins to turn, while the cards take
/// a moment to slide, so a detail held still would stand on the cards sliding under it.
class RestsWithTheCarousel final : public Behaviour {
 public:
  static void Describe(Fields<RestsWithTheCarousel>& fields);

  void OnEnable() override;
  void OnFrame() override;

 private:
  bool CarouselMoves();
  void Show(float alpha);

  float _fadeTime = 0.12f;
  Ref<CanvasGroup> _group;
  Ref<BezierScrollView> _carousel;
};

}  // namespace Tarnix::Game::Lobby
