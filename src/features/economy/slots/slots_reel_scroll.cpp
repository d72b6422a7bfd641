/*
 * Dresses the elements of an infinite scroll view with the symbols of one reel. The scroll view
 * reports which index an element carries, and the handlers record that element and load the sprite
 * of the matching symbol from the data source. The record follows the shown and hidden events, so
 * GetElement answers only for indexes on display.
 */
#include "features/economy/slots/slots_reel_scroll.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/lists.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "ui/collections/infinite_scroll_view.h"
#include "ui/tweens/tween_reel_scroll.h"

namespace Tarnix::Game::Slots {

void SlotsReelScroll::Describe(Fields<SlotsReelScroll>& fields) {
  fields.Required("tweenReel", &SlotsReelScroll::_tweenReel);
}
REGISTER_TYPE(SlotsReelScroll);

Ref<IInfiniteScrollView> SlotsReelScroll::ScrollView() const {
  if (!_tweenReel) return nullptr;
  return _tweenReel->GetComponent<IInfiniteScrollView>();
}

void SlotsReelScroll::Configure(const SlotsReelConfig& config) {
  // Drops the earlier subscriptions first; otherwise a second Configure would have each event
  // handled twice.
  Dispose();
  _reelId = config.reelId;
  _dataSource = config.dataSource;
  _shownElements.clear();
  const auto scrollView = ScrollView();
  if (!scrollView) return;
  _scrollEvents += scrollView->OnElementInstantiated().Subscribe(
      Bind(this, &SlotsReelScroll::HandleElementShown));
  _scrollEvents +=
      scrollView->OnElementShown().Subscribe(Bind(this, &SlotsReelScroll::HandleElementShown));
  _scrollEvents +=
      scrollView->OnElementHidden().Subscribe(Bind(this, &SlotsReelScroll::HandleElementHidden));
  // Comes after the subscriptions, so that elements reported during this call are dressed too.
  scrollView->Configure(SymbolCount(), 0);
}

void SlotsReelScroll::Dispose() {
  // Ends the events only: the recorded elements and the data source stay until the next Configure.
  _scrollEvents.Clear();
}

int SlotsReelScroll::SymbolCount() const {
  return _dataSource ? Count(_dataSource->GetSymbolsForReel(_reelId)) : 0;
}

Ref<SceneObject> SlotsReelScroll::GetElement(int index) const {
  const auto found = _shownElements.find(index);
  return found == _shownElements.end() ? nullptr : found->second.element;
}

void SlotsReelScroll::HandleElementShown(int index, const Ref<SceneObject>& element) {
  if (!element || !_dataSource) return;
  const Ref<Image> image = element->GetComponentInChildren<Image>(Inactive::Include);
  // Recorded before the image is checked, so GetElement also finds an element that has no image.
  _shownElements[index] = {element, image};
  if (!image) return;
  // Read anew each time an element is shown, so a changed symbol list appears only on elements
  // shown after the change.
  const SymbolList& symbols = _dataSource->GetSymbolsForReel(_reelId);
  if (!IsIndexOf(symbols, index)) return;
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(image, symbols[index]->SymbolImage());
}

void SlotsReelScroll::HandleElementHidden(int index, const Ref<SceneObject>&) {
  _shownElements.erase(index);
}

}  // namespace Tarnix::Game::Slots
