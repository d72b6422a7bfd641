#pragma once

#include <optional>
#include <string>

#include "base/delegate.h"
#include "base/geometry.h"
#include "engine/forward.h"

namespace Tarnix::Rewards::FlyingObject {

/// What a flight is told.
struct FlightSettings {
  std::string prefabName;       // of the view; without one there is no flight
  std::string viewManagerName;  // empty for the main one
  std::string imageUrl;         // a sprite's name
  std::string imagePrefabName;  // a model, for a view that shows one
  std::string text;
  Vector3 startWorldPosition{0};
  Vector3 targetWorldPosition{0};

  // Where these are absent, the template's own count.
  std::optional<Vector3> startSize;
  std::optional<Vector3> targetSize;
  std::optional<float> duration;

  int count = 0;    // of copies; at least one flies
  float delay = 0;  // seconds between copies, or before a single one

  Delegate<void(const Ref<SceneObject>&)> viewLoadedCallback;  // as each copy starts
  Delegate<void()> completionCallback;                         // when the last has landed
  Delegate<void(int index)> progressCallback;                  // as each copy lands
};

class IFlyingObjectConfig : public virtual Object {
 public:
  virtual const FlightSettings& Settings() const = 0;
  virtual void SetSettings(FlightSettings settings) = 0;
};

/// Fill in its fields and hand it to a `FlyingObjectViewController`.
class FlyingObjectConfig final : public IFlyingObjectConfig, public FlightSettings {
 public:
  const FlightSettings& Settings() const override { return *this; }
  void SetSettings(FlightSettings settings) override {
    static_cast<FlightSettings&>(*this) = std::move(settings);
  }
};

/// Never valid; it drops whatever is set on it.
class NullFlyingObjectConfig final : public IFlyingObjectConfig {
 public:
  static Ref<NullFlyingObjectConfig> Instance();

  const FlightSettings& Settings() const override;
  void SetSettings(FlightSettings) override;

 private:
  const FlightSettings _nothing;
};

namespace IFlyingObjectConfigExtensions {

bool IsValid(const IFlyingObjectConfig& config);
/// View loaded, completion, and then progress for every copy.
void CallAllCallbacks(const IFlyingObjectConfig& config, const Ref<SceneObject>& view);

}  // namespace IFlyingObjectConfigExtensions
}  // namespace Tarnix::Rewards::FlyingObject
