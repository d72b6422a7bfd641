#include "ui/spotlight/spotlight_view.h"

#include "base/static.h"
#include "core/scene/game_object_extensions.h"
#include "engine/ui/image.h"
#include "ui/presentation/present_view_actions.h"
#include "ui/presentation/present_view_request.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::UI {

namespace {

Static<Delegate<Ref<Texture>()>> textureHook;

}  // namespace

REGISTER_TYPE(SpotlightView);

void SpotlightView::Describe(Fields<SpotlightView>& fields) {
  fields.Required("rawImage", &SpotlightView::_rawImage);
}

void SpotlightView::Configure(const SpotlightViewConfig& config) {
  _rawImage->SetTexture(config.texture);
  if (config.material) _rawImage->SetMaterial(config.material);
}

Delegate<Ref<Texture>()>& SpotlightViewController::SpotlightTextureHook() {
  return *textureHook;
}

void SpotlightViewController::Present() {
  // Its own earlier overlay goes first, so that the dismissal can't take the new request with it.
  Dismiss();
  const auto action = New<ReplaceOnPresentViewAction<SpotlightViewController>>(
      Bind(this, &SpotlightViewController::ShowView),
      Bind(this, &SpotlightViewController::Dismiss));
  _viewPresentationRequest = New<PresentViewRequest>(action, ViewPresentation::Immediate);
  _viewPresentationRequest->Push();
}

void SpotlightViewController::ShowView() {
  _isViewShown = false;
  _viewPresentationRequest->SetViewLoadRequest(ViewManagerExtensions::ReuseOrCreate<ReusableView>(
      ViewManagerRegistry::MainViewManager(), "SpotlightView",
      Bind(this, &SpotlightViewController::OnViewCreated)));
}

void SpotlightViewController::OnViewCreated(ReusableView& view) {
  _view = &view;
  Refresh();
  view.SubscribeToViewEvents(this);
  view.Show();
}

void SpotlightViewController::Refresh() {
  if (!_view || !textureHook->IsCallable()) return;
  Core::ComponentExtensions::GetRequiredComponent<SpotlightView>(_view)->Configure(
      {(*textureHook)(), _spotlightMaterial});
}

void SpotlightViewController::Dismiss() {
  if (const auto request = std::exchange(_viewPresentationRequest, nullptr)) request->Cancel();
  const Ref<ReusableView> view = std::exchange(_view, nullptr);
  if (!view) return;
  view->UnsubscribeToViewEvents(this);
  view->Hide();
}

void SpotlightViewController::OnViewDismiss(SceneObject&) {
  std::exchange(_view, nullptr)->UnsubscribeToViewEvents(this);
  if (const auto request = std::exchange(_viewPresentationRequest, nullptr)) request->Remove();
}

}  // namespace Tarnix::UI
