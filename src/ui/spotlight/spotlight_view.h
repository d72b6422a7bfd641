#pragma once

#include "base/static.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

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
  /// Waiting, loading or out; false once it has gone, or could not be had at all.
  virtual bool IsPresenting() const = 0;
};

class SpotlightViewController final : public DialogPresenter<ReusableView>,
                                      public ISpotlightViewController,
                                      public IViewShowEndSubscriber {
 public:
  SpotlightViewController() : DialogPresenter("SpotlightView", false) {}

  /// Renders the holes. While it is unset, the overlay keeps its template's picture.
  /// The scene's spotlight manager fills it.
  static Delegate<Ref<Texture>()>& SpotlightTextureHook();

  bool IsViewShown() const override { return _isViewShown; }
  void SetSpotlightMaterial(Ref<Material> material) override {
    _spotlightMaterial = std::move(material);
  }
  void Refresh() override;
  void Present() override;
  /// Lets go of its overlay at once, which hides by itself.
  void Dismiss() override { DismissNow(); }
  bool IsPresenting() const override { return UnderWay(); }

  /// Renders the holes again, where the objects have settled by now.
  void OnViewShowEnd(SceneObject& view) override {
    _isViewShown = true;
    Refresh();
  }

 private:
  void OnWillShow() override;
  void OnViewCreated(ReusableView& view) override;
  /// However it went, the overlay is shown no longer.
  void OnDismissed() override { _isViewShown = false; }
  void BindBackButton(ViewOwner&) override {}

  /// Set by the scene's spotlight manager while it lives.
  static inline Static<Delegate<Ref<Texture>()>> _spotlightTextureHook;
  // The overlay while it exists and its queued request are the presenter's.
  Ref<Material> _spotlightMaterial;
  bool _isViewShown = false;
};

}  // namespace Tarnix::UI
