#pragma once

#include <array>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "platform/performance/performance_tiers.h"
#include "ui/visuals/packing/packing_canvas.h"
#include "ui/visuals/packing/rectangle_packer.h"

namespace Tarnix::UI {

class UI3DModel;

/// Lays the models of all `UI3DImage`s out side by side before the camera on its object, and has
/// them drawn into one texture: once after each change, or in every frame while one of them is
/// animated and the game runs fast enough.
class UI3DCameraController final : public Behaviour,
                                   public PerformanceTracking::IPerformanceListener {
 public:
  using PerformanceTier = PerformanceTracking::PerformanceTier;

  enum class RenderMode { Constant, OnDemand };

  /// Raised at the end of every initialisation: the texture may be a new one then.
  static inline Static<Core::QzEvent<>> OnInitializationComplete;

  /// The one on the camera that is registered as "UI3D", if any.
  static Ref<UI3DCameraController> Find();
  /// The world length that stands for one unit of the main canvas, and for one texel.
  static float WorldUnitsPerCanvasUnit();

  static const Ref<RenderTexture>& TargetTexture();

  /// The camera on its own object, found at its first use and kept (found again should it go).
  Ref<Camera> TargetCamera() const;
  Core::IntVector2 CurrentSize() const { return _currentSize; }
  void SetCurrentSize(Core::IntVector2 size) { _currentSize = size; }
  RenderMode CameraRenderMode() const { return _renderMode; }
  void SetCameraRenderMode(RenderMode mode);

  void AddObject(UI3DModel& model);
  bool RemoveObject(UI3DModel& model);
  /// Packs and draws again when the frame ends, growing the texture as needed.
  void Refresh();
  void Initialize(int width, int height);

  void UpdateOnTierChange(PerformanceTier, PerformanceTier newTier) override {
    _currentPerformanceTier = newTier;
  }
  int TrackingPriority() const override { return 1; }
  std::vector<PerformanceTier> GetTiers() const override {
    return {_trackingTiers.begin(), _trackingTiers.end()};
  }

  void OnEnable() override { Setup(); }
  void OnStart() override;
  void OnDisable() override;

 private:
  void Setup();
  void InitializeRenderTexture(int width, int height);
  void InitializeTargetCamera(float aspect, float orthographicSize);
  /// The models are packed in whole world units of the camera's view.
  void InitializeCanvas(float viewportWidth, float viewportHeight);
  /// Keeps the first layout that fits.
  void InitializePacker(const Ref<PackingCanvas>& canvas);
  void StartAsyncRefresh();
  void StopAsyncRefresh();
  Routine RefreshAtEndOfFrame();
  bool Pack();
  bool Grow();
  void RenderOneFrame();
  void StartAsyncRender();
  void StopAsyncRender();
  Routine RenderUntilEndOfFrame();

  mutable Weak<Camera> _targetCamera;
  std::vector<Ref<IPackedRectangle>> _activeObjects;  // the models, in the order they came
  Ref<RectanglePacker<PackingSprite>> _packer;
  Ref<PackingCanvas> _canvas;
  PerformanceTier _currentPerformanceTier = PerformanceTier::HIGH;
  /// The one texture that the controller and every image share.
  static inline Static<Ref<RenderTexture>> _targetTexture;
  Core::IntVector2 _currentSize;
  RenderMode _renderMode = RenderMode::Constant;
  static constexpr std::array _trackingTiers = {PerformanceTier::LOW, PerformanceTier::HIGH};
  RoutineHandle _refreshCoroutine;
  RoutineHandle _renderCoroutine;
  Subscription _meshUpdated;
};

}  // namespace Tarnix::UI
