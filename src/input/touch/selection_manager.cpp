#include "input/touch/selection_manager.h"

#include "base/listeners.h"
#include "base/lists.h"
#include "input/touch/tappable_object.h"

namespace Tarnix::Core {

REGISTER_TYPE(SelectionManager);

void SelectionManager::SelectObject(Ref<SceneObject> selected) {
  if (!CanSelectObject(selected)) return;
  PrepareSelection(selected);
  if (!selected) return;
  _selectedObjects.push_back(selected);
  OnSelection(selected);
}

void SelectionManager::PrepareSelection(const Ref<SceneObject>& selected) {
  const Ref<SceneObject> first = FirstSelectedObject();
  if (first && selected) OnSelectionWillChange(*first, *selected);
  Deselect(first);
}

void SelectionManager::Deselect(Ref<SceneObject> deselected) {
  if (deselectionEnabled && RemoveFirst(_selectedObjects, deselected)) OnDeselection(deselected);
}

void SelectionManager::DeselectAllObjects() {
  if (!deselectionEnabled) return;
  for (const Ref<SceneObject>& object : std::vector(_selectedObjects)) OnDeselection(object);
  _selectedObjects.clear();
}

bool SelectionManager::IsSelected(const Ref<SceneObject>& object) const {
  return Contains(_selectedObjects, object);
}

bool SelectionManager::CanSelectObject(const Ref<SceneObject>& object) const {
  return (IsEnabled() || _whitelistedObjects.Contains(object)) && object != FirstSelectedObject();
}

Ref<SceneObject> SelectionManager::FirstSelectedObject() const {
  return _selectedObjects.empty() ? nullptr : _selectedObjects.front();
}

void SelectionManager::AddSubscriber(Ref<ISelectionSubscriber> subscriber) {
  _subscriberList.push_back(std::move(subscriber));
}

void SelectionManager::RemoveSubscriber(const Ref<ISelectionSubscriber>& subscriber) {
  RemoveFirst(_subscriberList, subscriber);
}

void SelectionManager::Reset() {
  _selectedObjects.clear();
  _whitelistedObjects.Clear();
  _subscriberList.clear();
}

void SelectionManager::OnEnable() {
  _sceneLoaded = Scenes::Loaded().Subscribe(Bind(this, &SelectionManager::OnSceneLoaded));
}

void SelectionManager::OnDisable() {
  _sceneLoaded.Reset();
}

void SelectionManager::OnSelection(const Ref<SceneObject>& selected) {
  Notify(selected, [](ISelectionSubscriber& subscriber) { subscriber.OnManagedSelection(); });
}

void SelectionManager::OnDeselection(const Ref<SceneObject>& deselected) {
  Notify(deselected, [](ISelectionSubscriber& subscriber) { subscriber.OnManagedDeselection(); });
}

void SelectionManager::OnSelectionWillChange(SceneObject& oldSelection, SceneObject& newSelection) {
  Notify(&newSelection, [&](ISelectionSubscriber& subscriber) {
    if (const auto interested = As<ISelectionChangedSubscriber>(&subscriber)) {
      interested->OnManagedSelectionWillChange(oldSelection, newSelection);
    }
  });
}

void SelectionManager::Notify(const Ref<SceneObject>& object,
                              FunctionRef<void(ISelectionSubscriber&)> tell) const {
  std::vector<Ref<ISelectionSubscriber>> subscribers;
  if (object) subscribers = object->GetComponentsInChildren<ISelectionSubscriber>();
  subscribers.insert(subscribers.end(), _subscriberList.begin(), _subscriberList.end());
  TellEach(subscribers, [&](const Ref<ISelectionSubscriber>& subscriber) {
    if (subscriber && subscriber->IsActive()) tell(*subscriber);
  });
}

SelectionDisabler::SelectionDisabler(const Ref<ISelectionMode>& mode, bool disableDeselection)
    : _mode(mode), _disableDeselection(disableDeselection) {
  SetSelectionActive(false);
}

void SelectionDisabler::SetSelectionActive(bool active) {
  // Given back as a mode ends in a tear-down, selection may have no manager left: none is made.
  if (!active || SelectionManager::IsInstantiated()) {
    const Ref<SelectionManager> manager = SelectionManager::Instance();
    manager->SetEnabled(active);
    if (_disableDeselection) manager->deselectionEnabled = active;
  }
  TappableObject::SetTapEventPrefix(active ? "" : _mode->SelectionMode());
}

}  // namespace Tarnix::Core
