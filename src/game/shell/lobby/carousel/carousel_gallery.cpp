/*
 * Holds the lobby-wide locator's entry from waking to destruction, so the carousel can be looked
 * up without a direct reference to it.
 */
#include "game/shell/lobby/carousel/carousel_gallery.h"

#include "engine/authoring/fields.h"
#include "game/shell/lobby/carousel/bezier_scroll_view.h"
#include "game/shell/lobby/lobby_scroll_locator.h"

namespace Tarnix::Game {

REGISTER_TYPE(CarouselGallery);

void CarouselGallery::Describe(Fields<CarouselGallery>& fields) {
  fields.Required("carousel", &CarouselGallery::_carousel);
}

// Replaces whatever view the locator held; that earlier view is not put back on destruction.
void CarouselGallery::OnWake() {
  Lobby::LobbyScrollLocator::SetLobbyScrollView(_carousel);
}

void CarouselGallery::OnDestroy() {
  // Only its own: a lobby's carousel set since then stays.
  if (Lobby::LobbyScrollLocator::GetLobbyScrollView() == Ref<IInfiniteScrollView>(_carousel))
    Lobby::LobbyScrollLocator::SetLobbyScrollView(nullptr);
}

}  // namespace Tarnix::Game
