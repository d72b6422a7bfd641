#include "ui/collections/scrollable_view_controller_collection.h"

#include "base/format.h"
#include "base/log.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/routines/coroutine_helper.h"
#include "ui/layout/rect_transform_extensions.h"

namespace Tarnix::UI {

namespace {

/// Also sizes the rectangle, for a layout group that leaves its children's sizes alone.
void ApplyLayout(LayoutElement& element, const LayoutElementConfig& config) {
  LayoutElementExtensions::Configure(element, config);
  RectTransform& rect = element.GetRectTransform();
  if (config.preferredWidth >= 0) rect.SetSizeAlong(kHorizontal, config.preferredWidth);
  if (config.preferredHeight >= 0) rect.SetSizeAlong(kVertical, config.preferredHeight);
}

}  // namespace

ScrollableCollectionBase::ScrollableCollectionBase(Ref<RectTransform> layoutContainer,
                                                   Ref<RectTransform> boundaryRect,
                                                   std::string containerPrefix)
    : _containerPrefix(std::move(containerPrefix)),
      _boundaryRect(std::move(boundaryRect)),
      _layoutContainer(std::move(layoutContainer)) {
  Core::EngineLifecycleHelper::RegisterForUpdate(
      BindWeak(this, &ScrollableCollectionBase::HandleUpdate));
}

void ScrollableCollectionBase::StopUpdating() {
  Core::EngineLifecycleHelper::UnregisterForUpdate(
      BindWeak(this, &ScrollableCollectionBase::HandleUpdate));
  if (const auto wait = std::exchange(_dirtyLayoutCoroutineHelper, nullptr)) wait->Stop();
}

void ScrollableCollectionBase::RefreshElements() {
  _unmade.Clear();
  // The new layout is waited for before the rows are refreshed, so that a row that throws as it
  // is refreshed keeps neither the rows after it from theirs nor the subscribers from hearing.
  if (FitPlaceholders(ItemCount())) {
    // Only the newest layout is waited for: an older wait, ending first, would let the rows show
    // into placeholders not yet laid out, and the subscribers hear of one layout twice.
    if (_dirtyLayoutCoroutineHelper) _dirtyLayoutCoroutineHelper->Stop();
    _dirtyLayoutCoroutineHelper = Core::CoroutineHelper::WaitOneFrame(
        BindWeak(this, &ScrollableCollectionBase::OnLayoutSettled));
  }

  std::vector<int> ofAnotherClass;
  for (const int index : _visibleViewControllers.Keys()) {
    const Ref<Element> controller = _visibleViewControllers.GetOr(index);
    if (!controller) continue;
    Log::Guard(Format("the row {0} of a list", index), [&] {
      const Element& shown = *controller;
      if (TypeAt(index) != typeid(shown)) return ofAnotherClass.push_back(index);
      Configure(*controller, index);
      controller->Refresh();
    });
  }
  // Those whose index wants another class now go to their pools once the rest are refreshed.
  for (const int index : ofAnotherClass) {
    Log::Guard(Format("the row {0} of a list", index), [&] { PoolViewController(index); });
  }
}

bool ScrollableCollectionBase::FitPlaceholders(int count) {
  bool changed = count != Count(_layoutElements);
  while (Count(_layoutElements) > std::max(count, 0)) {
    PoolViewController(Count(_layoutElements) - 1);
    if (const Ref<LayoutElement>& last = _layoutElements.back()) Destroy(last->Owner());
    _layoutElements.pop_back();
  }
  for (int index = Count(_layoutElements) - 1; index >= 0; --index) {
    const LayoutElementConfig config = LayoutAt(index);
    if (config.Equals(*_layoutElements[index])) continue;
    ApplyLayout(*_layoutElements[index], config);
    changed = true;
  }
  while (Count(_layoutElements) < count) {
    _layoutElements.push_back(MakeLayoutElement(Count(_layoutElements)));
  }
  return changed;
}

Ref<LayoutElement> ScrollableCollectionBase::MakeLayoutElement(int index) {
  const auto placeholder = SceneObject::Create(
      Format("{0}Container_{1}", _containerPrefix, index + 1), &_layoutContainer->Owner());
  placeholder->AddComponent<RectTransform>();
  const auto element = placeholder->AddComponent<LayoutElement>();
  ApplyLayout(*element, LayoutAt(index));
  return element;
}

void ScrollableCollectionBase::OnLayoutSettled() {
  _dirtyLayoutCoroutineHelper = nullptr;
  Layout::Settle();
  NotifyLayoutComplete();
}

void ScrollableCollectionBase::HandleUpdate() {
  using RectTransformExtensions::GetWorldRect;

  if (_dirtyLayoutCoroutineHelper || !_boundaryRect || !_layoutContainer) return;
  // Nothing is laid out while it is hidden, so every placeholder would seem to be in view.
  if (!_layoutContainer->Owner().IsActiveInHierarchy()) return;
  Layout::Settle();

  const Rect boundary = GetWorldRect(*_boundaryRect);
  std::vector<int> arriving;
  for (int index = 0; index < Count(_layoutElements); ++index) {
    if (!GetWorldRect(_layoutElements[index]->GetRectTransform()).Overlaps(boundary)) {
      PoolViewController(index);
      _unmade.Remove(index);
    } else if (!_visibleViewControllers.Contains(index) && !_unmade.Contains(index)) {
      arriving.push_back(index);
    }
  }
  // After those that left, so that a scroll either way reuses them rather than making more. A
  // row's showing may refresh the list: what is left then waits for the new layout.
  for (const int index : arriving) {
    if (_dirtyLayoutCoroutineHelper) break;
    PresentViewController(index);
  }
}

void ScrollableCollectionBase::PresentViewController(int index) {
  if (index >= Count(_layoutElements)) return;  // its placeholder has gone
  Ref<Element> controller;
  if (auto* pool = _pooledViewControllers.Find(TypeAt(index)); pool && !pool->empty()) {
    controller = pool->back();
    pool->pop_back();
  } else {
    // One that throws as it is made leaves its row empty, as one that makes none: thrown on, it
    // would stop the rows after it from showing, every frame for as long as it stayed in view.
    try {
      controller = Make(index);
    } catch (const std::exception& error) {
      Log::Exception(error, Format("the row {0} of a list", index));
      _unmade.Add(index);
      return;
    }
  }
  // A delegate that makes none leaves the row empty; it is asked again each frame that the row is
  // in view, so that one it can make later still shows.
  if (!controller) return;
  if (index >= Count(_layoutElements)) {
    // Making it shortened the list: it waits, unshown, for a row of its kind.
    const Element& made = *controller;
    _pooledViewControllers[typeid(made)].push_back(controller);
    return;
  }
  _visibleViewControllers[index] = controller;
  controller->SetIndex(index);
  controller->SetParentContainer(&_layoutElements[index]->Owner());
  Configure(*controller, index);
  controller->Present();
}

void ScrollableCollectionBase::PoolViewController(int index) {
  const Ref<Element> controller = _visibleViewControllers.GetOr(index);
  if (!_visibleViewControllers.Remove(index) || !controller) return;
  Element& leaving = *controller;
  leaving.Dismiss();
  _pooledViewControllers[typeid(leaving)].push_back(controller);
}

void ScrollableCollectionBase::ClearElements() {
  // One that throws as it is dismissed is logged; the others are dismissed and the rows go all the
  // same.
  TellEach(std::exchange(_visibleViewControllers, {}),
           [](const auto& shown) { shown.second->Dismiss(); });
  for (const Ref<LayoutElement>& placeholder : std::exchange(_layoutElements, {})) {
    if (placeholder) Destroy(placeholder->Owner());
  }
  _pooledViewControllers.Clear();
  _unmade.Clear();
}

}  // namespace Tarnix::UI
