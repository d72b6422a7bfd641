#pragma once

#include <string>

#include "engine/scene/component.h"
#include "ui/collections/collection_view_interfaces.h"

namespace Tarnix::UI {

class IElementFactory : public virtual Object {
 public:
  using OnLoadCallback = Delegate<void(const Ref<SceneObject>&)>;

  virtual void SetDataProvider(Ref<ICollectionViewDataProvider> provider) = 0;
  /// A new placeholder: an empty rectangle that asks for the element's size.
  virtual Ref<SceneObject> GetStandin(int index) = 0;
  /// The callback isn't called for a template that fails to load; `onFailed` is instead.
  virtual void LoadElement(const std::string& name, OnLoadCallback callback,
                           Delegate<void()> onFailed = nullptr) = 0;
};

class ElementFactory final : public Behaviour, public IElementFactory {
 public:
  void SetDataProvider(Ref<ICollectionViewDataProvider> provider) override {
    _dataProvider = std::move(provider);
  }
  Ref<SceneObject> GetStandin(int index) override;
  void LoadElement(const std::string& name, OnLoadCallback callback,
                   Delegate<void()> onFailed = nullptr) override;

 private:
  Ref<ICollectionViewDataProvider> _dataProvider;
};

}  // namespace Tarnix::UI
