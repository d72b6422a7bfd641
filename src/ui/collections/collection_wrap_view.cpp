#include "ui/collections/collection_wrap_view.h"

#include <cstdint>

#include "base/log.h"
#include "core/math/math_utils.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/scene/rect_transform.h"
#include "ui/collections/element_factory.h"
#include "ui/collections/scroll_rect_wrap.h"

namespace Tarnix::UI {
namespace {

/// The item that the object at `position` shows, `start` being the first object's: counted wide,
/// since a start near an int's end and the objects after it would pass that end.
int DataIndexAt(int position, int start, int count) {
  return static_cast<int>((int64_t{position} + start) % count);
}

}  // namespace

REGISTER_TYPE(CollectionWrapView);

Ref<ScrollRectWrap> CollectionWrapView::Wrap() const {
  if (!_scrollRectWrap) {
    _scrollRectWrap = Core::ComponentExtensions::GetRequiredComponent<ScrollRectWrap>(*this);
  }
  return _scrollRectWrap;
}

Ref<RectTransform> CollectionWrapView::Content() const {
  return Wrap()->RootContent();
}

void CollectionWrapView::OnWake() {
  _wrapEvents += Wrap()->onElementShow().Subscribe(Bind(this, &CollectionWrapView::OnElementShow));
  _wrapEvents += Wrap()->onElementHide().Subscribe(Bind(this, &CollectionWrapView::OnElementHide));
}

void CollectionWrapView::ReloadData() {
  if (!DataProvider()) {
    return Log::Error(
        "CollectionView requires a data provider implementing IDataProvider interface.");
  }
  if (!_wrapDataProvider) {
    return Log::Error("A wrapping collection needs to be told how many elements to make.");
  }
  const int count = DataProvider()->GetElementsCount();
  if (count <= 0) return;
  _count = count;
  // A reload's completion, and its failed loads, count only while no later reload has begun.
  const int reload = ++_reloads;

  const int allocated = std::max(_wrapDataProvider->GetAllocatedElementsCount(), 0);
  _startIndex = Core::MathUtils::Wrap(_wrapDataProvider->GetStartingElementIndex(), 0, count);
  _unboundCount = allocated;
  Wrap()->Reset();

  SceneObject& content = Content()->Owner();
  while (content.ChildCount() > allocated) {
    SceneObject& spare = content.Child(content.ChildCount() - 1);
    spare.SetParent(nullptr, Keep::Local);
    Destroy(spare);
  }

  const int existing = content.ChildCount();
  for (int position = 0; position < existing; ++position) {
    BindElement(content.Child(position), DataIndexAt(position, _startIndex, count));
  }
  // Loads may end in any order, so each takes the next free place. One asked for by an earlier
  // reload fills a place of the latest, and shows its data.
  const auto append = [this](const Ref<SceneObject>& element, const std::string& templateName) {
    if (_unboundCount == 0) return Destroy(element);
    // Without a rectangle it could be neither laid out nor moved round, and without the element
    // that shows an item it would show its template's own words for every item it came round to:
    // its place stays empty, as that of one that can't be made.
    if (!element->GetRectTransform()) {
      Log::Error(
          "The element \"{0}\" came without a rectangle to stand in the wrapping collection "
          "({1}).",
          element->Name(), Name());
      Destroy(element);
      if (--_unboundCount == 0) CompleteNextFrame();
      return;
    }
    if (!CameWhole(*element, templateName)) {
      if (--_unboundCount == 0) CompleteNextFrame();
      return;
    }
    element->SetParent(&Content()->Owner(), Keep::Local);
    BindElement(*element, DataIndexAt(element->SiblingIndex(), _startIndex, _count));
  };
  // One that can't be made leaves the collection an element short, not waiting for it for ever.
  const auto missing = [this, reload] {
    if (reload != _reloads || _unboundCount == 0) return;
    if (--_unboundCount == 0) CompleteNextFrame();
  };
  for (int position = existing; position < allocated; ++position) {
    std::string name = DataProvider()->GetElementName(position);
    Factory().LoadElement(
        name,
        Bind(this, [append, name](const Ref<SceneObject>& element) { append(element, name); }),
        Bind(this, missing));
  }
}

void CollectionWrapView::BindElement(SceneObject& element, int dataIndex) {
  element.SetName(std::to_string(dataIndex));
  OnElementShow(dataIndex, element);
  if (--_unboundCount == 0) CompleteNextFrame();
}

void CollectionWrapView::CompleteNextFrame() {
  Core::CoroutineHelper::WaitOneFrame(Bind(this, [this, reload = _reloads] {
    if (reload == _reloads) Complete();
  }));
}

void CollectionWrapView::Complete() {
  // The count that the objects were bound with: the data may have changed since, or its provider
  // gone, and only the next reload binds them to that.
  Wrap()->Initialize(_count, _startIndex);
  NotifyLayoutComplete();
}

void CollectionWrapView::OnElementShow(int dataIndex, SceneObject& element) {
  const auto shown = element.GetComponent<ICollectionViewElement>();
  if (!shown) return;
  shown->SetIndex(dataIndex);
  SetupSelection(*shown);
  TellElementSubscriber(*shown, &ICollectionElementCallbackSubscriber::OnSetupElement);
}

void CollectionWrapView::OnElementHide(int, SceneObject& element) {
  const auto hidden = element.GetComponent<ICollectionViewElement>();
  if (!hidden) return;
  TellElementSubscriber(*hidden, &ICollectionElementCallbackSubscriber::OnCleanupElement);
  CleanupSelection(*hidden);
}

void CollectionWrapView::PageForward() {
  Wrap()->PageForward();
}

void CollectionWrapView::PageBack() {
  Wrap()->PageBack();
}

void CollectionWrapView::ReloadIndex(int) {
  throw NotImplementedError("A wrapping collection cannot reload one index.");
}

void CollectionWrapView::Cleanup() {
  throw NotImplementedError("A wrapping collection cannot be cleaned up.");
}

}  // namespace Tarnix::UI
