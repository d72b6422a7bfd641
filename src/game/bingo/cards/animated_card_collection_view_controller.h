#pragma once

#include "base/delegate.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix {
class SceneObject;
}
namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

/// Placeholder cards that slide in while a round is being dealt.
// TODO(card views): the slide-in card slots of the room. Until then nothing shows, and the cards
// are in at once.
class AnimatedCardCollectionViewController final : public Core::IDisposable {
 public:
  AnimatedCardCollectionViewController(Ref<SceneObject> parent, int cardCount,
                                       Delegate<void()> completed, Ref<IRoom> room);

  void Dispose() override;

 private:
  Ref<SceneObject> _parent;
  Ref<IRoom> _room;
};

}  // namespace Tarnix::Game::Bingo
