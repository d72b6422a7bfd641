#include "game/shell/lobby/carousel/rests_with_the_carousel.h"

#include <algorithm>

#include "engine/authoring/fields.h"
#include "engine/runtime/time.h"
#include "engine/ui/canvas_group.h"
#include "game/shell/lobby/carousel/bezier_scroll_view.h"
#include "game/shell/lobby/lobby_scroll_locator.h"

namespace Tarnix::Game::Lobby {

void RestsWithTheCarousel::Describe(Fields<RestsWithTheCarousel>& fields) {
  fields.Optional("fadeTime", &RestsWithTheCarousel::_fadeTime);
}
REGISTER_TYPE(RestsWithTheCarousel);

void RestsWithTheCarousel::OnEnable() {
  _group = GetComponent<CanvasGroup>();
  // Shown again, the detail stands as the carousel stands now, with no fade.
  Show(CarouselMoves() ? 0 : 1);
}

bool RestsWithTheCarousel::CarouselMoves() {
  // The carousel that the lobby has now: a lobby loaded again brings a new one.
  const Ref<IInfiniteScrollView> current = LobbyScrollLocator::GetLobbyScrollView();
  if (!current) return false;
  if (_carousel.Get() != current.Get()) _carousel = As<BezierScrollView>(current);
  return _carousel && _carousel->InternalState() != ScrollState::Idle;
}

void RestsWithTheCarousel::OnFrame() {
  if (!_group) return;
  const float target = CarouselMoves() ? 0.f : 1.f;
  const float alpha = _group->Alpha();
  if (alpha == target) return;
  const float step = _fadeTime > 0 ? Time::Delta() / _fadeTime : 1.f;
  Show(target > alpha ? std::min(target, alpha + step) : std::max(target, alpha - step));
}

void RestsWithTheCarousel::Show(float alpha) {
  if (_group && _group->Alpha() != alpha) _group->SetAlpha(alpha);
}

}  // namespace Tarnix::Game::Lobby
