#pragma once

#include <optional>

#include "base/ordered_map.h"
#include "core/lifecycle/singleton.h"
#include "engine/graphics/camera.h"

namespace Tarnix::UI {

class IBillboard : public virtual Object {
 public:
  virtual void UpdateBillboard() = 0;
};

/// Turns all billboards together every few frames, and a new one in its first.
class BillboardManager final : public Core::Singleton<BillboardManager> {
 public:
  static constexpr int kUpdateIntervalMs = 45;

  void RegisterBillboard(const Ref<IBillboard>& billboard);
  void UnregisterBillboard(const Ref<IBillboard>& billboard);
  void UpdateBillboards();
  void UpdateRecentlyAddedBillboards();
  /// Turns that one at the end of each of the next 15 frames.
  Routine UpdateBillboardDelayed(Ref<IBillboard> billboard);

  void OnLateFrame() override;

 private:
  struct Hash {
    size_t operator()(const Weak<IBillboard>& billboard) const {
      return std::hash<const void*>()(billboard.Identity());
    }
  };
  /// Held without being kept: one whose owner let go is passed over, and forgotten at the next
  /// turn of them all.
  using Billboards = OrderedSet<Weak<IBillboard>, Hash>;

  static void UpdateEach(const Billboards& billboards);

  Billboards _billboards;
  Billboards _recentlyAddedBillboards;
  /// A stopwatch of whole milliseconds: the real second at which it started, while it runs. It
  /// reads the engine's real clock rather than the machine's, since a run stepped frame by frame
  /// steps that clock with its frames.
  std::optional<double> _timer;
};

/// Points its object's z axis against a camera's, and rolls with it. With `autoInit` that is the
/// main camera.
class Billboard final : public Behaviour, public IBillboard {
 public:
  static void Describe(Fields<Billboard>& fields);

  void Init();
  void SetCamera(Ref<Camera> camera);
  void UpdateBillboard() override;

  void OnWake() override { Init(); }
  void OnEnable() override { Init(); }
  void OnStart() override { Init(); }  // by when a scene's cameras are all enabled
  void OnDisable() override;
  void OnDestroy() override { OnDisable(); }

  bool isActive = false;
  bool autoInit = false;

 private:
  Ref<Camera> m_Camera;  // the camera to face
};

/// Keeps its object facing one direction of the world.
class FaceDirection final : public Behaviour, public IBillboard {
 public:
  static void Describe(Fields<FaceDirection>& fields);

  Vector3 Direction() const { return _direction; }
  void SetDirection(Vector3 direction);
  bool AutoRegister() const { return _autoRegister; }
  void RegisterNow();
  void UnregisterNow();
  void UpdateBillboard() override;

  void OnWake() override;
  void OnStart() override;
  void OnEnable() override { RegisterNow(); }
  void OnDisable() override { UnregisterNow(); }
  void OnDestroy() override { UnregisterNow(); }

 private:
  Vector3 _direction{0};
  bool _autoRegister = true;
};

}  // namespace Tarnix::UI
