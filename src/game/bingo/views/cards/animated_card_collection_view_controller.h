#pragma once

#include "base/delegate.h"
#include "base/static.h"
#include "core/lifecycle/disposable.h"
#include "engine/forward.h"
#include "game/bingo/views/cards/card_collection_view.h"

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

/// The stacks of card backs that slide into the card slots while a round is being dealt. It calls
/// back once, when the last stack is in.
class AnimatedCardCollectionViewController final
    : public UI::IViewControllerCollectionDelegate<SlideInBingoCardsViewController>,
      public Core::IDisposable {
 public:
  AnimatedCardCollectionViewController(Ref<SceneObject> parent, int cardCount,
                                       Delegate<void()> completed, Ref<IRoom> room);

  int PoolCount() override { return _viewData.numberOfCardsShowingPerPage; }
  Ref<SlideInBingoCardsViewController> MakeViewController(int index) override;
  void ConfigureViewController(SlideInBingoCardsViewController&, int) override {}
  void Dispose() override;

 private:
  void HandleSlideInDone();
  void HandleSafeAreaUpdated(Rect safeArea);
  static CardCollectionFactory& SlideInCollectionFactory();

  /// One factory for every slide-in of this class, made on first use.
  static inline Static<Ref<CardCollectionFactory>> _collectionFactory;

  Ref<CardCollectionView> _view;
  Ref<UI::ViewControllerCollection<SlideInBingoCardsViewController>> _collection;
  BingoCardCollectionViewData _viewData;
  Delegate<void()> _completed;
  int _running = 0;
  Ref<IRoom> _room;
  bool _disposed = false;
};

}  // namespace Tarnix::Game::Bingo
