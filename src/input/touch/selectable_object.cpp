#include "input/touch/selectable_object.h"

#include "base/listeners.h"
#include "base/lists.h"
#include "input/touch/debounce_manager.h"

namespace Tarnix::Core {

Static<TouchCoordinator> SelectableObject::_touchCoordinator;

REGISTER_TYPE(SelectableObject);
REGISTER_TYPE(DeselectionTrigger);
REGISTER_TYPE(SelectionForwardingObject);

void SelectableObject::Describe(Fields<SelectableObject>& fields) {
  fields.Optional("listener", &SelectableObject::listener);
  fields.Optional("shouldDebounce", &SelectableObject::shouldDebounce);
}

void SelectableObject::OnPointerDown(PointerEventData&) {
  if (shouldDebounce && !_touchCoordinator->OnTouchDown(Target())) return;
  _wasDeselected = false;
}

void SelectableObject::OnBeginDrag(PointerEventData&) {
  const Ref<SelectionManager> manager = SelectionManager::Instance();
  if (!manager->IsSelected(&Target())) manager->Deselect();
}

void SelectableObject::OnPointerUp(PointerEventData& event) {
  if (shouldDebounce && !_touchCoordinator->OnTouchUp(Target())) return;
  if (event.dragging || _wasDeselected) return;
  SelectionManager::Instance()->SelectObject(&Target());
}

void SelectableObject::OnDisable() {
  if (_touchCoordinator.Exists()) _touchCoordinator->ForgetTouch(Target());
}

void SelectableObject::OnDestroy() {
  if (!SelectionManager::IsInstantiated()) return;
  const Ref<SelectionManager> manager = SelectionManager::Instance();
  if (manager->IsSelected(&Owner())) manager->Deselect();
}

void SelectionForwardingObject::AddForwardingTarget(Ref<ISelectionSubscriber> target) {
  _forwardingTargets.push_back(std::move(target));
}

void SelectionForwardingObject::RemoveForwardingTarget(const Ref<ISelectionSubscriber>& target) {
  RemoveFirst(_forwardingTargets, target);
}

void SelectionForwardingObject::Forward(void (ISelectionSubscriber::*event)()) {
  TellEach(std::vector(_forwardingTargets), [&](const Ref<ISelectionSubscriber>& target) {
    if (target && target->IsActive()) (*target.*event)();
  });
}

void SelectableObjectStateMachineBehaviour::OnManagedSelection() {
  if (!_selectableObject) return;
  if (SelectionManager::Instance()->IsSelected(&_selectableObject->Owner())) OnObjectSelected();
}

void SelectableObjectStateMachineBehaviour::SetupState() {
  _isSetup = true;
  SelectionManager::Instance()->AddSubscriber(this);
}

void SelectableObjectStateMachineBehaviour::CleanupState() {
  if (SelectionManager::IsInstantiated()) SelectionManager::Instance()->RemoveSubscriber(this);
}

void SelectableObjectStateMachineBehaviour::HandleCleanup() {
  if (!_isSetup) return;
  CleanupState();
  _isSetup = false;
}

}  // namespace Tarnix::Core
