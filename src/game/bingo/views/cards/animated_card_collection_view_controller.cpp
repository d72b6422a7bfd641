#include "game/bingo/views/cards/animated_card_collection_view_controller.h"

#include <algorithm>

#include "base/static.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas.h"
#include "game/bingo/views/cards/slide_in_bingo_cards.h"
#include "game_data/rooms/room.h"
#include "game_data/user/app_user_info.h"
#include "ui/layout/safe_area_utils.h"

namespace Tarnix::Game::Bingo {

CardCollectionFactory& AnimatedCardCollectionViewController::SlideInCollectionFactory() {
  if (!*_collectionFactory) *_collectionFactory = New<CardCollectionFactory>();
  return **_collectionFactory;
}

AnimatedCardCollectionViewController::AnimatedCardCollectionViewController(
    Ref<SceneObject> parent, int cardCount, Delegate<void()> completed, Ref<IRoom> room)
    : _viewData(BingoCardCollectionViewData::ForCardCount(
          cardCount,
          AppUserInfo::IsInstantiated() ? AppUserInfo::Instance()->CardsShownPerPage() : 1)),
      _completed(std::move(completed)),
      _room(std::move(room)) {
  _view = SlideInCollectionFactory().MakeCardCollectionView(parent, cardCount);
  _view->UpdateLayoutBounds(_viewData.numberOfCardsShowingPerPage,
                            _viewData.cardCount > _viewData.numberOfCardsShowingPerPage);
  _collection = New<UI::ViewControllerCollection<SlideInBingoCardsViewController>>(this);
  _view->Configure(_viewData.rowCount, _viewData.columnCount);
  // A stack that can't show is in as soon as it is laid out: one count held over the laying out
  // keeps the cards from being dealt before the later slots' stacks have even begun. Without card
  // slots there is nothing to wait for.
  ++_running;
  _collection->Refresh();
  UI::SafeAreaUtils::Instance()->RegisterForSafeAreaUpdate(
      BindWeak(this, &AnimatedCardCollectionViewController::HandleSafeAreaUpdated));
  HandleSlideInDone();
}

Ref<SlideInBingoCardsViewController> AnimatedCardCollectionViewController::MakeViewController(
    int index) {
  const int slots = std::max(_viewData.numberOfCardsShowingPerPage, 1);
  const int perSlot = std::max(1, _viewData.cardCount / slots);
  const int remainder = _viewData.cardCount % slots;
  const auto controller = New<SlideInBingoCardsViewController>(
      _view->Container(), index < remainder ? perSlot + 1 : perSlot, _room);
  controller->SlideInBingoCardsAnimationDone +=
      BindWeak(this, &AnimatedCardCollectionViewController::HandleSlideInDone);
  ++_running;
  return controller;
}

// A stack that a dismissal ends after `Dispose` calls nothing back: the room that disposed of this
// has let go of the temporary cards, and nothing is to be dealt on them.
void AnimatedCardCollectionViewController::HandleSlideInDone() {
  if (--_running > 0 || _disposed) return;
  if (_completed) std::exchange(_completed, nullptr)();
}

void AnimatedCardCollectionViewController::HandleSafeAreaUpdated(Rect) {
  // As a window takes a new size, before the frame has laid the interface out for it.
  Canvas::ForceUpdate();
  if (_view)
    _view->UpdateLayoutBounds(_viewData.numberOfCardsShowingPerPage,
                              _viewData.cardCount > _viewData.numberOfCardsShowingPerPage);
}

void AnimatedCardCollectionViewController::Dispose() {
  if (std::exchange(_disposed, true)) return;
  _collection->Clear();
  if (const auto view = std::exchange(_view, nullptr)) {
    SlideInCollectionFactory().RemoveCardCollection(view, _viewData.cardCount);
  }
  UI::SafeAreaUtils::Instance()->UnregisterForSafeAreaUpdate(
      BindWeak(this, &AnimatedCardCollectionViewController::HandleSafeAreaUpdated));
}

}  // namespace Tarnix::Game::Bingo
