#include "ui/spotlight/spotlight_view.h"

#include "core/scene/game_object_extensions.h"
#include "engine/ui/image.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::UI {

REGISTER_TYPE(SpotlightView);

void SpotlightView::Describe(Fields<SpotlightView>& fields) {
  fields.Required("rawImage", &SpotlightView::_rawImage);
}

void SpotlightView::Configure(const SpotlightViewConfig& config) {
  _rawImage->SetTexture(config.texture);
  if (config.material) _rawImage->SetMaterial(config.material);
}

Delegate<Ref<Texture>()>& SpotlightViewController::SpotlightTextureHook() {
  return *_spotlightTextureHook;
}

void SpotlightViewController::Present() {
  // Its own earlier overlay goes first, so that the dismissal can't take the new request with it.
  Dismiss();
  PresentAs<ReplaceOnPresentViewAction<SpotlightViewController>>(
      this, ViewPresentation::Immediate, Bind(this, &SpotlightViewController::Dismiss));
}

void SpotlightViewController::OnWillShow() {
  _isViewShown = false;
}

void SpotlightViewController::OnViewCreated(ReusableView& view) {
  // Without its picture the overlay would stand over the screen with nothing to show.
  if (!CameWith(view.GetComponent<SpotlightView>())) return;
  Refresh();
}

void SpotlightViewController::Refresh() {
  const auto view = GetDialog();
  if (!view || !_spotlightTextureHook->IsCallable()) return;
  if (const auto picture = view->GetComponent<SpotlightView>())
    picture->Configure({(*_spotlightTextureHook)(), _spotlightMaterial});
}

}  // namespace Tarnix::UI
