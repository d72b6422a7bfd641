/*
 * Stores elements by identifier and hands them back oldest first. Storing notifies an element's
 * parts, queues it and moves it under the container, which must be set by then; taking one removes
 * it from the queue and notifies the parts again. Each identifier's queue and identity set must
 * change together, since the set decides what may be queued.
 */
#include "ui/views/element_recycler.h"

#include "assets/pools/object_pool.h"
#include "base/listeners.h"
#include "base/lists.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix::UI {

REGISTER_TYPE(ElementRecycler);

Ref<RectTransform> ElementRecycler::MakeContainer(SceneObject* parent, std::string name) {
  const Ref<SceneObject> container = SceneObject::Create(std::move(name), parent);
  container->SetActive(false);
  return container->AddComponent<RectTransform>();
}

void ElementRecycler::SetReusableElementsContainer(Ref<RectTransform> container) {
  _reusableElementsContainer = std::move(container);
  _reusableElementsContainer->Owner().SetActive(false);
}

Ref<SceneObject> ElementRecycler::GetReusableElement(const std::string& reuseIdentifier) {
  auto* stored = _reusableElements.Find(reuseIdentifier);
  while (stored && !stored->order.empty()) {
    Ref<SceneObject> element = std::move(stored->order.front());
    stored->order.pop_front();
    // Were the identity left behind, the next store of this element would pass for a duplicate and
    // never be queued.
    stored->identities.erase(element.Identity());
    // With A destroyed while waiting and B alive behind it, one call drops A and returns B.
    if (!element || element->IsDoomed()) continue;

    TellEach(element->GetComponentsInChildren<IRecyclable>(Inactive::Include),
             [](const Ref<IRecyclable>& part) { part->OnReuse(); });
    return element;
  }
  return nullptr;
}

void ElementRecycler::StoreElementForReuse(SceneObject& element,
                                           const std::string& reuseIdentifier) {
  TellEach(element.GetComponentsInChildren<IRecyclable>(Inactive::Include),
           [](const Ref<IRecyclable>& part) { part->OnStore(); });
  // Kept for the next user as a pool keeps its objects, so its parts forget this one as there.
  Core::IObjectPoolExtensions::ForgetUser(element);
  // Comes after the notices, so the parts hear `OnStore` even when the element is not kept.
  if (reuseIdentifier.empty()) return Destroy(element);

  // A view that is hidden twice must not be handed out twice.
  Waiting& stored = _reusableElements[reuseIdentifier];
  // Storing A, B and A again leaves the queue as A, B, because the second insert of A reports
  // false.
  if (stored.identities.insert(element.Identity()).second) stored.order.push_back(&element);
  element.SetParent(&_reusableElementsContainer->Owner(), Keep::Local);
}

void ElementRecycler::ClearReusableElements(const std::string& reuseIdentifier) {
  auto* stored = _reusableElements.Find(reuseIdentifier);
  if (!stored) return;
  // The entry is emptied before the first `Destroy`, and the loop walks the contents taken out of
  // it.
  for (const Ref<SceneObject>& element : std::exchange(*stored, {}).order) Destroy(element);
}

void ElementRecycler::ClearAllReusableElements() {
  for (const std::string& identifier : _reusableElements.Keys()) ClearReusableElements(identifier);
  // The loop empties the entries but leaves their keys, which go here.
  _reusableElements.Clear();
}

}  // namespace Tarnix::UI
