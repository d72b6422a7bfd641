/*
 * Reports the cards as in from inside its own constructor, whatever their number, so a handler of
 * `completed` must not rely on the finished object.
 */
#include "game/bingo/cards/animated_card_collection_view_controller.h"

#include "engine/scene/scene.h"
#include "game/shell/rooms/room.h"

namespace Tarnix::Game::Bingo {

AnimatedCardCollectionViewController::AnimatedCardCollectionViewController(
    Ref<SceneObject> parent, int, Delegate<void()> completed, Ref<IRoom> room)
    : _parent(std::move(parent)), _room(std::move(room)) {
  if (completed) completed();
}

void AnimatedCardCollectionViewController::Dispose() {
  _parent = nullptr;
}

}  // namespace Tarnix::Game::Bingo
