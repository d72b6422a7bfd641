#pragma once

#include <utility>
#include <vector>

#include "base/color.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/lifecycle/disposable.h"
#include "core/scene/layer_masks.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/spotlight/spotlight_image.h"
#include "ui/spotlight/spotlight_view.h"
#include "ui/views/configurable.h"

namespace Tarnix::Spotlight {

using UI::ISpotlightObject;
using UI::ISpotlightViewController;

/// Keeps the objects that make holes in the overlay, and renders them into its texture on request.
class ISpotlightManager : public virtual Object {
 public:
  virtual Ref<ISpotlightViewController> SpotlightViewController() const = 0;
  virtual int CurrentSpotlightCount() const = 0;
  virtual void AddSpotlight(Ref<ISpotlightObject> spotlight) = 0;
  virtual void RemoveSpotlight(const Ref<ISpotlightObject>& spotlight) = 0;
  /// Rendered afresh.
  virtual Ref<Texture> GetAndUpdateSpotlightTexture() = 0;
};

/// What the scene gives its spotlight manager.
struct SpotlightManagerConfig {
  static void Describe(Fields<SpotlightManagerConfig>& fields);

  Core::LayerMaskSingle spotlightCustomLayer{"Spotlight"};
  Color spotlightCustomBackgroundColor{0.5f, 0.5f, 0.5f, 0.5f};
  Ref<Camera> spotlightCamera;
  Ref<Canvas> spotlightUICanvas;
  Ref<Material> spotlightMaterial;
};

/// Renders its objects alone, on a layer of their own, against a solid colour, into a texture a
/// quarter of the screen's size each way; the overlay shows it through its dimming material.
class SpotlightManager final : public ISpotlightManager,
                               public UI::IConfigurable<SpotlightManagerConfig>,
                               public Core::IDisposable {
 public:
  SpotlightManager();

  void Configure(const SpotlightManagerConfig& config) override;
  /// Stops following the device's turns.
  void Dispose() override { _orientationChanges.Clear(); }

  Ref<ISpotlightViewController> SpotlightViewController() const override { return _viewController; }
  /// Those whose object still exists.
  int CurrentSpotlightCount() const override;
  /// The same object may come twice, and then makes its hole twice.
  void AddSpotlight(Ref<ISpotlightObject> spotlight) override;
  /// The first entry alone.
  void RemoveSpotlight(const Ref<ISpotlightObject>& spotlight) override;
  Ref<Texture> GetAndUpdateSpotlightTexture() override;

 private:
  void CreateRenderTexture();
  /// Leaves the texture as it was without a camera that is on, or without a canvas.
  void RenderSpotlightTexture();
  void DropGoneSpotlights();

  std::vector<Ref<ISpotlightObject>> _spotlights;
  Ref<RenderTexture> _renderTexture;
  Ref<ISpotlightViewController> _viewController;
  /// The texture is the screen's size divided by this, each way.
  static constexpr int kDownsizeFactor = 4;
  Core::LayerMaskSingle _customLayer;
  Color _customBackgroundColor{0.5f, 0.5f, 0.5f, 0.5f};
  Ref<Canvas> _uiCanvas;
  Ref<Camera> _spotlightCamera;
  int _cachedScreenWidth = 0;
  int _cachedScreenHeight = 0;
  Subscriptions _orientationChanges;
};

/// Where the scene's spotlight manager is found.
class SpotlightManagerFactory final {
 public:
  /// Replaces any earlier one; empty is allowed.
  static void SetManager(Ref<ISpotlightManager> spotlightManager);
  /// Throws `InvalidOperationError` before one is set.
  static Ref<ISpotlightManager> GetManager();
  /// Whether one is set, for callers that can do without.
  static bool HasManager();

 private:
  static inline Static<Ref<ISpotlightManager>> _spotlightManager;
};

/// Makes the scene's spotlight manager from the scene's camera, canvas, layer and colour, and
/// installs it. Without a camera or a canvas it makes none.
class SpotlightManagerConfiguration final : public Behaviour {
 public:
  static void Describe(Fields<SpotlightManagerConfiguration>& fields);

  void OnWake() override;
  void OnDestroy() override;
  /// A screen of a new size has the overlay's holes drawn afresh, as a turn of the device has.
  void OnLateFrame() override;

 private:
  /// The scene's settings, which the manager is made with.
  SpotlightManagerConfig _configuration;
  Ref<SpotlightManager> _manager;
  std::pair<int, int> _screenSize;
};

}  // namespace Tarnix::Spotlight
