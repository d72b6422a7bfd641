#pragma once

#include "engine/scene/component.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix {
class Material;
class RawImage;
class Texture;
}  // namespace Tarnix

namespace Tarnix::UI {

class PresentViewRequest;
class ReusableView;

struct SpotlightViewConfig {
  Ref<Texture> texture;
  /// Empty keeps the template's.
  Ref<Material> material;
};

/// Dims the screen except for the holes in its texture. It takes no input of its own.
class SpotlightView final : public Behaviour, public IConfigurable<SpotlightViewConfig> {
 public:
  static void Describe(Fields<SpotlightView>& fields);

  void Configure(const SpotlightViewConfig& config) override;

 private:
  Ref<RawImage> _rawImage;
};

class ISpotlightViewController : public virtual Object {
 public:
  /// From the end of its show animation.
  virtual bool IsViewShown() const = 0;
  virtual void SetSpotlightMaterial(Ref<Material> material) = 0;
  /// Has the holes rendered again.
  virtual void Refresh() = 0;
  virtual void Present() = 0;
  virtual void Dismiss() = 0;
};

class SpotlightViewController final : public ISpotlightViewController,
                                      public IViewShowEndSubscriber,
                                      public IViewDismissSubscriber {
 public:
  /// Renders the holes. While it is unset, the overlay keeps its template's picture.
  // TODO(tutorials): point this at the spotlight manager's GetAndUpdateSpotlightTexture.
  static Delegate<Ref<Texture>()>& SpotlightTextureHook();

  bool IsViewShown() const override { return _isViewShown; }
  void SetSpotlightMaterial(Ref<Material> material) override {
    _spotlightMaterial = std::move(material);
  }
  void Refresh() override;
  void Present() override;
  void Dismiss() override;

  void OnViewShowEnd(SceneObject& view) override { _isViewShown = true; }
  void OnViewDismiss(SceneObject& view) override;

 private:
  void ShowView();
  void OnViewCreated(ReusableView& view);

  Ref<ReusableView> _view;
  Ref<PresentViewRequest> _viewPresentationRequest;
  Ref<Material> _spotlightMaterial;
  bool _isViewShown = false;
};

}  // namespace Tarnix::UI
