/*
 * Keeps a row of toggles and their content objects in step with an active index that is held
 * elsewhere. Refresh reads the index from the data source and switches every tab to match; a
 * toggle that is turned on reports its index to the delegate. Nothing here refreshes after that
 * report, so whoever changes the index has to call Refresh.
 */
#include "ui/widgets/tab_navigated_view.h"

#include "base/lists.h"
#include "base/log.h"
#include "engine/ui/controls/toggle.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::UI {

REGISTER_TYPE(TabNavigatedView);

void TabNavigatedView::Describe(Fields<TabNavigatedView>& fields) {
  fields.Required("toggles", &TabNavigatedView::_toggles);
  fields.Required("gameObjectContainers", &TabNavigatedView::_gameObjectContainers);
  fields.Method("OnToggleValueChanged", &TabNavigatedView::OnToggleValueChanged);
  fields.Method("AssertSetup", &TabNavigatedView::AssertSetup);
}

void TabNavigatedView::Configure(const TabNavigatedViewConfig& config) {
  _delegate = config.viewDelegate;
  _dataSource = config.viewDataSource;
}

void TabNavigatedView::Refresh() {
  // Locked once, so the source stays alive until the method is done.
  const Ref<ITabNavigatedViewDataSource> dataSource = _dataSource.Lock();
  if (!dataSource) {
    Log::Warning("{0} is refreshed before it is configured; its tabs stay as they are.", Name());
    return;
  }
  // On before off, so that the toggles' group is never left without one.
  SetToggleActive(dataSource->ActiveIndex(), true);
  for (int index = 0; index < Count(_gameObjectContainers); ++index) {
    if (index != dataSource->ActiveIndex()) SetToggleActive(index, false);
  }
}

void TabNavigatedView::SetToggleActive(int toggleIndex, bool isActive) {
  // The content list sets the bounds, so an active index outside it, such as -1, turns no tab on
  // while Refresh still turns all the others off.
  if (!IsIndexOf(_gameObjectContainers, toggleIndex)) return;
  const Ref<SceneObject> content = _gameObjectContainers[toggleIndex];
  if (!content) return;
  // A tab may have no toggle of its own: its content follows all the same.
  if (IsIndexOf(_toggles, toggleIndex) && _toggles[toggleIndex]) {
    ToggleExtensions::SetIsOn(*_toggles[toggleIndex], isActive);
  }
  content->SetActive(isActive);
}

void TabNavigatedView::OnToggleValueChanged(int toggleIndex) {
  const Ref<ITabNavigatedViewDelegate> tabDelegate = _delegate.Lock();
  if (!tabDelegate || !IsIndexOf(_toggles, toggleIndex) || !_toggles[toggleIndex]) return;
  // A toggle that goes off also changes its value; only the one that is on may name the active
  // tab.
  if (_toggles[toggleIndex]->IsOn()) tabDelegate->SetActiveIndex(toggleIndex);
}

}  // namespace Tarnix::UI
