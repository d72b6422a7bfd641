#pragma once

#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"

namespace Tarnix::UI {

class ITabNavigatedViewDataSource : public virtual Object {
 public:
  virtual int ActiveIndex() const = 0;
};

class ITabNavigatedViewDelegate : public virtual Object {
 public:
  virtual void SetActiveIndex(int index) = 0;
};

struct TabNavigatedViewConfig {
  Ref<ITabNavigatedViewDelegate> viewDelegate;
  Ref<ITabNavigatedViewDataSource> viewDataSource;
};

/// A bar of toggles with one content object for each. Content binds each toggle with
/// `onValueChanged: {call: OnToggleValueChanged, with: index}`.
class TabNavigatedView final : public Behaviour, public IConfigurable<TabNavigatedViewConfig> {
 public:
  static void Describe(Fields<TabNavigatedView>& fields);

  void Configure(const TabNavigatedViewConfig& config) override;
  void Refresh();
  void SetToggleActive(int toggleIndex, bool isActive);
  void OnToggleValueChanged(int toggleIndex);
  /// Kept so that content may bind it; the bar checks nothing of its setup when asked.
  void AssertSetup() {}

 private:
  std::vector<Ref<Toggle>> _toggles;
  std::vector<Ref<SceneObject>> _gameObjectContainers;
  // The dialog that configures it holds its view, which may be kept for another showing.
  Weak<ITabNavigatedViewDelegate> _delegate;
  Weak<ITabNavigatedViewDataSource> _dataSource;
};

}  // namespace Tarnix::UI
