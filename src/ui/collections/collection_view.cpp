#include "ui/collections/collection_view.h"

#include "base/lists.h"
#include "base/log.h"
#include "core/scene/game_object_extensions.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/scroll_view.h"
#include "ui/collections/element_factory.h"
#include "ui/collections/element_selector.h"
#include "ui/collections/element_visibility_detector.h"
#include "ui/collections/scroll_spatial_handler.h"
#include "ui/views/element_recycler.h"

namespace Tarnix::UI {

namespace {

/// The object's own collaborator, or else a new one of the default class.
template <class Interface, class Default>
Ref<Interface> Collaborator(SceneObject& object) {
  if (Ref<Interface> own = object.GetComponent<Interface>()) return own;
  return object.AddComponent<Default>();
}

// The old one's anchors and offsets put the new one where the layout put the old, however that
// layout anchors its rows: placed by insets from the parent's left and top edges, it would stand
// right only for rows anchored at the top left.
void TakePlaceOf(SceneObject& element, SceneObject& old) {
  element.SetParent(old.Parent(), Keep::Local);
  element.SetSiblingIndex(old.SiblingIndex());
  element.SetLocalScale(old.LocalScale());

  const RectTransform& from = *Ref(old.GetRectTransform());
  RectTransform& to = *Ref(element.GetRectTransform());
  to.SetAnchors(from.AnchorMin(), from.AnchorMax());
  to.SetOffsets(from.OffsetMin(), from.OffsetMax());
  old.SetParent(nullptr, Keep::Local);
}

}  // namespace

IElementFactory& CollectionViewBase::Factory() {
  if (!_elementFactory) _elementFactory = Collaborator<IElementFactory, ElementFactory>(Owner());
  return *_elementFactory;
}

void CollectionViewBase::SetElementFactory(Ref<IElementFactory> factory) {
  _elementFactory = std::move(factory);
  _elementFactory->SetDataProvider(_dataProvider);
}

void CollectionViewBase::SetDataProvider(Ref<ICollectionViewDataProvider> provider) {
  _dataProvider = std::move(provider);
  Factory().SetDataProvider(_dataProvider);
}

Subscription CollectionViewBase::Subscribe(Ref<ICollectionViewCallbackSubscriber> subscriber) {
  return _subscribers.Add(std::move(subscriber));
}

void CollectionViewBase::NotifyLayoutComplete() {
  _subscribers.ForEach(
      [this](ICollectionViewCallbackSubscriber& each) { each.OnCollectionLayoutComplete(*this); });
}

void CollectionViewBase::TellElementSubscriber(
    ICollectionViewElement& element,
    void (ICollectionElementCallbackSubscriber::*callback)(ICollectionViewElement&)) {
  const auto subscriber = ElementCallbackSubscriber();
  if (!subscriber) return;
  try {
    ((*subscriber).*callback)(element);
  } catch (const std::exception& error) {
    Log::Exception(error, Format("the element {0} of {1}", element.Index(), Name()));
  }
}

void CollectionViewBase::SetupSelection(ICollectionViewElement& element) {
  const auto selectable = As<ISelectableElement>(&element);
  if (_elementSelector && selectable) _elementSelector->SetupSelectionObject(*selectable);
}

bool CollectionViewBase::CameWhole(SceneObject& element, std::string_view templateName) {
  if (element.GetComponent<ICollectionViewElement>()) return true;
  Log::Error("The list's item \"{0}\" came without what it shows, so it goes unseen.",
             templateName);
  element.SetActive(false);
  element.SetParent(nullptr, Keep::Local);
  Destroy(element);
  return false;
}

void CollectionViewBase::CleanupSelection(ICollectionViewElement& element) {
  const auto selectable = As<ISelectableElement>(&element);
  if (_elementSelector && selectable) _elementSelector->CleanupSelectionObject(*selectable);
}

REGISTER_TYPE(CollectionView);

void CollectionView::Describe(Fields<CollectionView>& fields) {
  fields.Required("elementsContainer", &CollectionView::elementsContainer);
  fields.Optional("reusableElementsContainer", &CollectionView::reusableElementsContainer);
  fields.Optional("shouldRecycle", &CollectionView::_shouldRecycle);
}

bool CollectionView::IsElementStandin(const SceneObject& element) {
  return !element.GetComponent<ICollectionViewElement>();
}

void CollectionView::Prepare() {
  if (_elementRecycler) return;
  if (!elementsContainer) {
    throw NullReferenceError("CollectionView (" + Name() + ") is missing an ElementsContainer.");
  }
  if (!DataProvider()) SetDataProvider(GetComponent<ICollectionViewDataProvider>());

  _visibilityDetector =
      Collaborator<IElementVisibilityDetector, ElementVisibilityDetector>(Owner());
  _visibilityDetector->SetElementsContainer(elementsContainer);
  _visibilityDetector->SetVisibilityBoundary(&GetRectTransform());

  if (!reusableElementsContainer) {
    reusableElementsContainer = ElementRecycler::MakeContainer(elementsContainer->Owner().Parent());
  }
  _elementRecycler = Collaborator<IElementRecycler, ElementRecycler>(Owner());
  _elementRecycler->SetReusableElementsContainer(reusableElementsContainer);

  if (const auto selector = GetComponent<IElementSelector>()) {
    selector->SetElementsContainer(elementsContainer);
    SetElementSelector(selector);
  }
  if (GetComponent<ScrollView>()) {
    _spatialHandler = Core::ComponentExtensions::GetOrAddComponent<ScrollSpatialHandler>(*this);
  }
  // Those on its own object, for as long as it lives.
  for (const auto& subscriber : Owner().GetComponents<ICollectionViewCallbackSubscriber>()) {
    _ownSubscribers += Subscribe(subscriber);
  }
}

void CollectionView::ReloadData() {
  Prepare();
  if (!DataProvider()) {
    throw NullReferenceError("CollectionView (" + Name() +
                             ") has not been connected to a Data Provider.");
  }

  Cleanup();
  _elementsCount = DataProvider()->GetElementsCount();
  for (int index = 0; index < _elementsCount; ++index) {
    TakeStandin(index)->SetParent(&elementsContainer->Owner(), Keep::Local);
  }
  _awaitingLayout = true;
  if (Owner().IsActiveInHierarchy()) AwaitTheLayout();
}

// A reload while inactive lays out as soon as the view is back: otherwise the detector would go on
// with the old rows' rectangles, and the new ones would never be shown.
void CollectionView::OnEnable() {
  if (_awaitingLayout) AwaitTheLayout();
}

// One layout to come at a time: reloaded again before the frame's end, the list's earlier rows
// have gone, and their layout is not announced beside the new one's.
void CollectionView::AwaitTheLayout() {
  _layoutToCome.Stop();
  _layoutToCome = StartRoutine(DirtyLayoutLater());
}

Routine CollectionView::DirtyLayoutLater() {
  co_await WaitForEndOfFrame();
  _awaitingLayout = false;
  _visibilityDetector->SetIsLayoutDirty(true);
  NotifyLayoutComplete();
}

void CollectionView::Cleanup() {
  Prepare();
  ++_reloads;
  // The children go, so no late step may swap at an index until the next reload gives them back.
  _elementsCount = 0;
  const auto children = elementsContainer->Owner().CopyOfChildren();
  for (int index = Count(children) - 1; index >= 0; --index) {
    CleanupElement(*children[index]);
    Recycle(*children[index], index);
  }
}

// Noted here and not in the detector's deltas, which the late step's own visibility pass sets
// afresh before the swap: written there, a reload would be lost whenever the list had moved.
void CollectionView::ReloadIndex(int index) {
  Prepare();
  if (IsElementVisible(index)) _indicesToReload.push_back(index);
}

void CollectionView::OnLateFrame() {
  // Until a reload's layout is marked, the detector still has the rectangles of the rows that went:
  // swapped by them, the new placeholders would be replaced at the old rows' places.
  if (!_visibilityDetector || _awaitingLayout) return;
  if (!DataProvider() || !ElementCallbackSubscriber()) return;

  // Visibility is worked out here, after every frame's work, so that it and the swap see one
  // layout, and only once a subscriber can take the elements: worked out before, the rows that came
  // into view meanwhile would have used up their change and never be shown.
  _visibilityDetector->UpdateElementsVisibility();
  if (!_visibilityDetector->IsVisibilityDirty() && _indicesToReload.empty()) return;

  std::vector<int> deltas = _visibilityDetector->ElementsVisibilityDelta();
  _visibilityDetector->SetIsVisibilityDirty(false);
  for (const int index : std::exchange(_indicesToReload, {})) {
    if (IsElementVisible(index)) deltas[index] = 1;
  }

  // Those that leave go first, so that those that come can reuse them. A callback may reload.
  const int reloads = _reloads;
  const int count = std::min(_elementsCount, Count(deltas));
  for (int index = 0; index < count && reloads == _reloads; ++index) {
    if (deltas[index] < 0) ReplaceElement(index, *TakeStandin(index));
  }
  for (int index = 0; index < count && reloads == _reloads; ++index) {
    if (deltas[index] > 0) ShowElement(index);
  }
}

bool CollectionView::IsElementVisible(int index) const {
  const std::vector<int>& visibility = _visibilityDetector->ElementsVisibility();
  return IsIndexOf(visibility, index) && visibility[index] != 0;
}

std::string CollectionView::ElementDisplayNameForIndex(int index) const {
  return Format("{0}_{1}", DataProvider()->GetElementName(index), index);
}

Ref<SceneObject> CollectionView::TakeStandin(int index) {
  const auto stored = _elementRecycler->GetReusableElement(DataProvider()->GetStandinName(index));
  return stored ? stored : Factory().GetStandin(index);
}

void CollectionView::ShowElement(int index) {
  const auto place = [this, index, reloads = _reloads,
                      name = ElementDisplayNameForIndex(index)](const Ref<SceneObject>& element) {
    element->SetName(name);
    if (reloads == _reloads && IsElementVisible(index)) {
      ReplaceElement(index, *element);
    } else {
      Recycle(*element, index);
    }
  };

  const std::string name = DataProvider()->GetElementName(index);
  if (const Ref<SceneObject> stored = _elementRecycler->GetReusableElement(name)) {
    place(stored);
  } else {
    Factory().LoadElement(name, Bind(this, [place, name](const Ref<SceneObject>& element) {
                            if (CameWhole(*element, name)) place(element);
                          }));
  }
}

void CollectionView::ReplaceElement(int index, SceneObject& element) {
  SceneObject& old = elementsContainer->Owner().Child(index);
  // Without a rectangle on both it can't take the other's place. Moved in all the same, it would
  // stand beside the old one and shift every later row off its index, so it goes, as broken as it
  // came, and the place keeps what it had.
  if (!element.GetRectTransform() || !old.GetRectTransform()) {
    Log::Error("The element \"{0}\" has no rectangle to take its place in CollectionView ({1}).",
               DataProvider()->GetElementName(index), Name());
    element.SetParent(nullptr, Keep::Local);
    return Destroy(element);
  }
  TakePlaceOf(element, old);
  CleanupElement(old);
  Recycle(old, index);
  SetupElement(element, index);
}

void CollectionView::SetupElement(SceneObject& object, int index) {
  const auto element = object.GetComponent<ICollectionViewElement>();
  if (!element) return;
  element->SetIndex(index);
  TellElementSubscriber(*element, &ICollectionElementCallbackSubscriber::OnSetupElement);
  SetupSelection(*element);
}

void CollectionView::CleanupElement(SceneObject& object) {
  const auto element = object.GetComponent<ICollectionViewElement>();
  if (!element) return;
  CleanupSelection(*element);
  TellElementSubscriber(*element, &ICollectionElementCallbackSubscriber::OnCleanupElement);
}

void CollectionView::Recycle(SceneObject& object, int index) {
  // Not kept, an object taken out goes: left as it was, it would stand at the scene's root, or
  // beside its replacement in the container and shift every later index.
  if (!_shouldRecycle) {
    object.SetParent(nullptr, Keep::Local);
    return Destroy(object);
  }
  if (!IsElementStandin(object)) {
    const size_t suffix = object.Name().rfind(Format("_{0}", index));
    if (suffix > 0) object.SetName(object.Name().substr(0, suffix));
  }
  _elementRecycler->StoreElementForReuse(object, object.Name());
}

}  // namespace Tarnix::UI
