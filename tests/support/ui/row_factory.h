#pragma once

// A list's element factory for tests: the real one, but each row it loads also gets a `Row`,
// the element that the list hands to its callbacks.

#include "engine/scene/scene_object.h"
#include "ui/collections/collection_view.h"
#include "ui/collections/element_factory.h"

namespace Tarnix::Testing {

/// An element that knows only its index.
class Row final : public Behaviour, public UI::ICollectionViewElement {};

class RowFactory final : public Behaviour, public UI::IElementFactory {
 public:
  void SetDataProvider(Ref<UI::ICollectionViewDataProvider> provider) override {
    Inner().SetDataProvider(std::move(provider));
  }
  Ref<SceneObject> GetStandin(int index) override { return Inner().GetStandin(index); }
  void LoadElement(const std::string& name, OnLoadCallback callback,
                   Delegate<void()> onFailed = nullptr) override {
    Inner().LoadElement(name,
                        Bind(this,
                             [callback](const Ref<SceneObject>& row) {
                               row->AddComponent<Row>();
                               callback(row);
                             }),
                        std::move(onFailed));
  }

 private:
  // On an object of its own, so that the list finds this factory and not the one it wraps.
  UI::ElementFactory& Inner() {
    if (!_inner) _inner = SceneObject::Create("RowLoader")->AddComponent<UI::ElementFactory>();
    return *_inner;
  }

  Ref<UI::ElementFactory> _inner;
};

}  // namespace Tarnix::Testing
