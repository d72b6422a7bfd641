#include "ui/collections/element_factory.h"

#include "assets/templates/prefab_loader.h"
#include "engine/scene/rect_transform.h"
#include "ui/layout/layout_element_config.h"

namespace Tarnix::UI {

REGISTER_TYPE(ElementFactory);

Ref<SceneObject> ElementFactory::GetStandin(int index) {
  const Ref<SceneObject> standin = SceneObject::Create();
  const auto rect = standin->AddComponent<RectTransform>();
  if (!_dataProvider) return standin;

  const Size min = _dataProvider->GetElementMinSize(index);
  const Size preferred = _dataProvider->GetElementSize(index);
  standin->SetName(_dataProvider->GetStandinName(index));
  // Its rectangle has the size as well, so that it takes its room before any layout has run and in
  // a container that no layout group arranges.
  rect->SetSize({preferred.width, preferred.height});
  LayoutElementExtensions::Configure(
      *standin->AddComponent<LayoutElement>(),
      {.minWidth = min.width,
       .minHeight = min.height,
       .preferredWidth = preferred.width,
       .preferredHeight = preferred.height,
       .flexibleWidth = static_cast<float>(_dataProvider->GetElementFlexibleWidth(index)),
       .flexibleHeight = static_cast<float>(_dataProvider->GetElementFlexibleHeight(index))});
  return standin;
}

void ElementFactory::LoadElement(const std::string& name, OnLoadCallback callback,
                                 Delegate<void()> onFailed) {
  const auto failed = std::make_shared<bool>(false);
  // A stand-in of a template that failed goes, and so does a row whose asker went while it loaded:
  // nobody would place either, and each would stand under this object for good.
  const auto deliver = [=](const Ref<SceneObject>& element) {
    if (*failed || !callback.IsCallable()) return Destroy(element);
    callback(element);
  };
  Core::PrefabLoader::InstantiateOnObject(&Owner(), name, Bind(this, deliver),
                                          Closure([failed, onFailed] {
                                            *failed = true;
                                            if (onFailed) onFailed();
                                          }));
}

}  // namespace Tarnix::UI
