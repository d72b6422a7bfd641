/*
 * Deals a stack of card backs into one card slot and reports when the last one has landed. The
 * stack's controller loads the stack view, whose `Configure` calls straight back with its own
 * object as the container for the backs. A collection then asks the controller for one item
 * controller per back, and each loads its own view and serves as that view's delegate and data
 * source. The end of a slide travels the other way, from item view to item controller to stack
 * controller, where only the last back is wired through. Views go back to their pools on
 * dismissal.
 */
#include "game/bingo/views/cards/slide_in_bingo_cards.h"

#include <algorithm>

#include "assets/surfaces/texture_loader.h"
#include "assets/templates/prefab_load_request.h"
#include "assets/templates/prefab_loader.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "features/cosmetics/room_customization.h"
#include "game_data/rooms/room.h"
#include "input/audio/audio_controller.h"

namespace Tarnix::Game::Bingo {

REGISTER_TYPE(SlideInBingoCardsView);

// The slide animation reaches `OnBingoCardSlideInFinished` through the name given here, so the two
// must stay the same. Without a starting position the background goes back to the zero vector.
void SlideInBingoCardItemView::Describe(Fields<SlideInBingoCardItemView>& fields) {
  fields.Optional("startingBackgroundPosition",
                  &SlideInBingoCardItemView::_startingBackgroundPosition);
  fields.Required("background", &SlideInBingoCardItemView::_background);
  fields.Method("OnBingoCardSlideInFinished",
                &SlideInBingoCardItemView::OnBingoCardSlideInFinished);
}
REGISTER_TYPE(SlideInBingoCardItemView);

// Works for a view fresh from its template and for one out of the pool. A load begun for an
// earlier card is stopped first, or its texture could arrive late and cover the new picture.
void SlideInBingoCardItemView::Configure(const SlideInBingoCardItemViewConfig& config) {
  _delegate = config.viewDelegate;
  _dataSource = config.viewDataSource;
  if (_textureLoad) _textureLoad->Stop();
  if (const std::string image = _dataSource->GameCardImage(); image.empty()) {
    // No image name means no load: null puts the template's own picture back at once.
    ShowPicture(nullptr);
  } else {
    _textureLoad = Core::TextureLoader::LoadTextureOnObject(
        &Owner(), image, Bind(this, &SlideInBingoCardItemView::OnTextureLoaded));
  }
  // Later backs lie on the earlier ones.
  _background->SetSortingOrder(Owner().SiblingIndex());
}

// After this a slide that still ends finds no delegate and reports to nobody, and no texture
// arrives for a card that has gone. Dropping the two references also breaks the ring in which the
// view and its controller hold each other.
void SlideInBingoCardItemView::Forget() {
  if (const auto load = std::exchange(_textureLoad, nullptr)) load->Stop();
  _delegate = nullptr;
  _dataSource = nullptr;
}

void SlideInBingoCardItemView::OnTextureLoaded(const Ref<Texture>& texture) {
  ShowPicture(texture);
}

void SlideInBingoCardItemView::ShowPicture(const Ref<Texture>& picture) {
  _templatePicture.Show(*_background->GetMaterial(), picture);
}

void SlideInBingoCardItemView::OnBingoCardSlideInFinished() {
  if (_delegate) _delegate->OnBingoCardSlideInFinished();
}

// Called before the view goes back to its pool, so that its next slide does not begin where the
// last one left the background.
void SlideInBingoCardItemView::ResetBackground() {
  _background->Owner().SetLocalPosition(_startingBackgroundPosition);
}

// A count of 0 becomes 1 and a count of 20 becomes 12. The lower bound matters as much as the
// upper: with no back at all there would be no last one to report that the stack is in.
SlideInBingoCardsViewController::SlideInBingoCardsViewController(Ref<SceneObject> parentContainer,
                                                                 int totalSlideInBingoCards,
                                                                 Ref<IRoom> room)
    : _parentContainer(std::move(parentContainer)),
      // The count comes of the room's served card prices. The backs lie on one another, and the
      // pool keeps no more than a round's cards: a count beyond them would lay out a back for each
      // card, as many as the count says, before the round could start.
      _totalSlideInBingoCards(
          std::clamp(totalSlideInBingoCards, 1,
                     SlideInBingoCardItemViewController::kSlideInBingoCardItemViewPoolLimit)),
      _room(std::move(room)),
      _bingoCardItemViewControllerCollection(
          New<UI::ViewControllerCollection<SlideInBingoCardItemViewController>>(this)) {}

// An empty name, for a room that isn't valid, leads the backs to show their template's own
// picture.
std::string SlideInBingoCardsViewController::CardImageName() const {
  return IRoomExtensions::IsValid(_room) ? IRoomExtensions::GetCurrentCardImageName(_room)
                                         : std::string();
}

// Presenting again replaces a request still under way, so one stack at most is being loaded for
// the slot.
void SlideInBingoCardsViewController::Present() {
  if (const auto pending = std::exchange(_viewLoadRequest, nullptr)) pending->Cancel();
  _viewLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentContainer, kBingoCardsViewPrefabName,
      BindWeak(this, &SlideInBingoCardsViewController::OnViewLoaded));
}

void SlideInBingoCardsViewController::OnViewLoaded(const Ref<SceneObject>& view) {
  _viewLoadRequest = nullptr;
  // A failed load and an object without the component both end as null here and take the same way
  // out.
  _bingoCardsView = view ? view->GetComponent<SlideInBingoCardsView>() : nullptr;
  // A stack that can't be shown has nothing to wait for: the round must not wait for ever. What
  // came in the place of its view goes rather than stand bare in the slot for the round.
  if (!_bingoCardsView) {
    if (view) Destroy(*view);
    return SlideInBingoCardsAnimationDone();
  }
  // This sets the dealing going: the view answers `Configure` by calling
  // `PresentSlideInBingoCards`.
  Refresh();
}

// Does nothing until the view has loaded; `OnViewLoaded` calls it again then.
void SlideInBingoCardsViewController::Refresh() {
  if (_bingoCardsView) _bingoCardsView->Configure(*this);
}

void SlideInBingoCardsViewController::PresentSlideInBingoCards(
    const Ref<SceneObject>& bingoCardItemViewParentContainer) {
  // Must be stored before the collection is refreshed, because `MakeViewController` hands it to
  // each back as its parent.
  _bingoCardItemViewParentContainer = bingoCardItemViewParentContainer;
  _bingoCardItemViewControllerCollection->Refresh();
  // One sound for the whole stack, not one for each back.
  Core::AudioController::Instance()->PlaySFX(kCardSwipingSoundName, 1, 0);
}

// For a stack of 3, the backs 0 and 1 get an empty delegate and back 2 gets the one that ends the
// stack. The image name is read now and stays with the back from then on.
Ref<SlideInBingoCardItemViewController> SlideInBingoCardsViewController::MakeViewController(
    int index) {
  // Only the last back reports, so the stack is done when its top card has landed.
  Delegate<void()> onDone;
  if (index == _totalSlideInBingoCards - 1) {
    onDone = BindWeak(this, &SlideInBingoCardsViewController::OnBingoCardSlideInFinished);
  }
  return New<SlideInBingoCardItemViewController>(_bingoCardItemViewParentContainer,
                                                 kBingoCardItemViewPrefabName, CardImageName(),
                                                 std::move(onDone));
}

// Leaves every reference it gives up null, so a second call has no request to cancel and no view
// to return.
void SlideInBingoCardsViewController::Dispose() {
  // A stack that arrives after its round has gone would stand on the next one's cards.
  if (const auto pending = std::exchange(_viewLoadRequest, nullptr)) pending->Cancel();
  // The backs hang under the stack's view, so they are cleared while that view is still held.
  _bingoCardItemViewControllerCollection->Clear();
  if (const auto view = std::exchange(_bingoCardsView, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), kBingoCardsViewPrefabName,
                                      kBingoCardsViewPoolLimit, "");
  }
  // Subscribers are dropped last; whoever waits for the stack hears nothing from it after this.
  SlideInBingoCardsAnimationDone.Clear();
}

SlideInBingoCardItemViewController::SlideInBingoCardItemViewController(
    Ref<SceneObject> parentContainer, std::string prefabName, std::string cardImageName,
    Delegate<void()> onDone)
    : _parentContainer(std::move(parentContainer)),
      _bingoCardItemViewPrefabName(std::move(prefabName)),
      _bingoCardImageName(std::move(cardImageName)),
      _onBingoCardAnimationDone(std::move(onDone)) {}

void SlideInBingoCardItemViewController::Present() {
  if (const auto pending = std::exchange(_viewLoadRequest, nullptr)) pending->Cancel();
  _viewLoadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentContainer, _bingoCardItemViewPrefabName,
      BindWeak(this, &SlideInBingoCardItemViewController::OnViewLoaded));
}

// A back that can't be shown counts as landed. If it is the last one, the stack is reported as in;
// for the others the delegate is empty and nothing follows.
void SlideInBingoCardItemViewController::OnViewLoaded(const Ref<SceneObject>& view) {
  _viewLoadRequest = nullptr;
  _bingoCardItemView = view ? view->GetComponent<SlideInBingoCardItemView>() : nullptr;
  if (!_bingoCardItemView) {
    if (view) Destroy(*view);
    return OnBingoCardSlideInFinished();
  }
  // The view now holds this controller twice, as delegate and as data source, until it forgets its
  // config.
  _bingoCardItemView->Configure({.viewDelegate = this, .viewDataSource = this});
}

// Nothing to do: the image name is set at construction and does not change.
void SlideInBingoCardItemViewController::Refresh() {}

void SlideInBingoCardItemViewController::OnBingoCardSlideInFinished() {
  if (_onBingoCardAnimationDone) _onBingoCardAnimationDone();
}

// The background is put back before the view is handed to the pool. The pool's limit is also the
// upper bound on a stack's count, so the backs of one full stack fit in it.
void SlideInBingoCardItemViewController::Dismiss() {
  if (const auto pending = std::exchange(_viewLoadRequest, nullptr)) pending->Cancel();
  if (const auto view = std::exchange(_bingoCardItemView, nullptr)) {
    view->ResetBackground();
    Core::PrefabLoader::DestroyObject(&view->Owner(), _bingoCardItemViewPrefabName,
                                      kSlideInBingoCardItemViewPoolLimit, "");
  }
}

}  // namespace Tarnix::Game::Bingo
