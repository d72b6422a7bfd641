/*
 * Describes one flight of copies as data: what to show, where it starts and ends, how it is timed
 * and whom to tell. Views read it through the interface, so the stored configuration and the null
 * one are interchangeable to them. The stored one keeps each value as it was set, without checks,
 * and the null one keeps nothing. Optional values separate "leave the template alone" from a real
 * zero, a difference that the plain positions, count and delay cannot express. The two free
 * functions need only the interface and so serve both kinds.
 */
#pragma once

#include <optional>
#include <string>

#include "base/delegate.h"
#include "base/geometry.h"
#include "engine/forward.h"

namespace Tarnix::Rewards::FlyingObject {

/// What a flight is told: its fifteen properties, each read and set on its own.
class IFlyingObjectConfig : public virtual Object {
 public:
  /// Of the view; without one there is no flight.
  virtual std::string prefabName() const = 0;
  virtual void SetPrefabName(std::string value) = 0;
  /// Empty for the main one.
  virtual std::string viewManagerName() const = 0;
  virtual void SetViewManagerName(std::string value) = 0;
  /// A sprite's name.
  virtual std::string imageUrl() const = 0;
  virtual void SetImageUrl(std::string value) = 0;
  /// A model, for a view that shows one.
  virtual std::string imagePrefabName() const = 0;
  virtual void SetImagePrefabName(std::string value) = 0;
  // A view with a label sets it even when this is empty, which clears the text of a pooled copy's
  // last flight.
  virtual std::string text() const = 0;
  virtual void SetText(std::string value) = 0;
  // In world space. The view turns it into its parent's space when it is configured, and a copy on
  // a canvas then drops z.
  virtual Vector3 startWorldPosition() const = 0;
  virtual void SetStartWorldPosition(Vector3 value) = 0;
  // Converted once, as the copy is configured, so a target that moves afterwards is not followed.
  virtual Vector3 targetWorldPosition() const = 0;
  virtual void SetTargetWorldPosition(Vector3 value) = 0;
  /// Absent keeps the template's.
  virtual std::optional<Vector3> startSize() const = 0;
  // Serves twice in a view: as the source of the scaling tween, and as the size of the canvas icon
  // or the local scale of the world sprite before the flight plays.
  virtual void SetStartSize(std::optional<Vector3> value) = 0;
  /// Absent keeps the template's.
  virtual std::optional<Vector3> targetSize() const = 0;
  // Reaches only the scaling tween, so it changes nothing in a view whose template has none.
  virtual void SetTargetSize(std::optional<Vector3> value) = 0;
  /// Seconds; absent keeps the template's.
  virtual std::optional<float> duration() const = 0;
  virtual void SetDuration(std::optional<float> value) = 0;
  /// Of copies; at least one flies.
  virtual int count() const = 0;
  // Also decides how the delay is read: from 2 upwards it is multiplied by the copy's index, below
  // that it is used as it is.
  virtual void SetCount(int value) = 0;
  /// Seconds between copies, or before a single one.
  virtual float delay() const = 0;
  // With a count of 3 and a delay of 0.2, copies 0, 1 and 2 wait 0, 0.2 and 0.4 seconds; with a
  // count of 1 the single copy waits 0.2. Zero or less starts without a wait.
  virtual void SetDelay(float value) = 0;
  /// As each copy starts.
  virtual Delegate<void(const Ref<SceneObject>&)> viewLoadedCallback() const = 0;
  virtual void SetViewLoadedCallback(Delegate<void(const Ref<SceneObject>&)> value) = 0;
  /// When the last has landed.
  virtual Delegate<void()> completionCallback() const = 0;
  virtual void SetCompletionCallback(Delegate<void()> value) = 0;
  /// As each copy lands.
  virtual Delegate<void(int index)> progressCallback() const = 0;
  // The index is the copy's own number, counted from 0. Copies need not land in that order, as one
  // put away early may report before the others.
  virtual void SetProgressCallback(Delegate<void(int index)> value) = 0;
};

/// Fill in its fields and hand it to a `FlyingObjectViewController`.
class FlyingObjectConfig final : public IFlyingObjectConfig {
 public:
  // Getters return by value, so what a caller has read stays as it was when the configuration is
  // set again.
  std::string prefabName() const override { return _prefabName; }
  // Taken by value and moved in, so a caller that passes a temporary pays for no second copy of
  // the string.
  void SetPrefabName(std::string value) override { _prefabName = std::move(value); }
  std::string viewManagerName() const override { return _viewManagerName; }
  void SetViewManagerName(std::string value) override { _viewManagerName = std::move(value); }
  std::string imageUrl() const override { return _imageUrl; }
  void SetImageUrl(std::string value) override { _imageUrl = std::move(value); }
  std::string imagePrefabName() const override { return _imagePrefabName; }
  void SetImagePrefabName(std::string value) override { _imagePrefabName = std::move(value); }
  std::string text() const override { return _text; }
  void SetText(std::string value) override { _text = std::move(value); }
  Vector3 startWorldPosition() const override { return _startWorldPosition; }
  void SetStartWorldPosition(Vector3 value) override { _startWorldPosition = value; }
  Vector3 targetWorldPosition() const override { return _targetWorldPosition; }
  void SetTargetWorldPosition(Vector3 value) override { _targetWorldPosition = value; }
  std::optional<Vector3> startSize() const override { return _startSize; }
  void SetStartSize(std::optional<Vector3> value) override { _startSize = std::move(value); }
  std::optional<Vector3> targetSize() const override { return _targetSize; }
  void SetTargetSize(std::optional<Vector3> value) override { _targetSize = std::move(value); }
  std::optional<float> duration() const override { return _duration; }
  void SetDuration(std::optional<float> value) override { _duration = std::move(value); }
  int count() const override { return _count; }
  void SetCount(int value) override { _count = value; }
  float delay() const override { return _delay; }
  void SetDelay(float value) override { _delay = value; }
  Delegate<void(const Ref<SceneObject>&)> viewLoadedCallback() const override {
    // A copy of the delegate goes out, so a listener may replace the stored one while the copy is
    // being called.
    return _viewLoadedCallback;
  }
  void SetViewLoadedCallback(Delegate<void(const Ref<SceneObject>&)> value) override {
    _viewLoadedCallback = std::move(value);
  }
  Delegate<void()> completionCallback() const override { return _completionCallback; }
  void SetCompletionCallback(Delegate<void()> value) override {
    _completionCallback = std::move(value);
  }
  Delegate<void(int index)> progressCallback() const override { return _progressCallback; }
  void SetProgressCallback(Delegate<void(int index)> value) override {
    _progressCallback = std::move(value);
  }

 private:
  // Empty at first, so a new configuration fails IsValid until SetPrefabName gives it a name.
  std::string _prefabName;
  std::string _viewManagerName;
  std::string _imageUrl;
  std::string _imagePrefabName;
  std::string _text;
  Vector3 _startWorldPosition{0};
  Vector3 _targetWorldPosition{0};
  // Absent at first, like the target size and the duration, so a flight that sets none of them
  // runs with the template's own values.
  std::optional<Vector3> _startSize;
  std::optional<Vector3> _targetSize;
  std::optional<float> _duration;
  // Zero until set, and CallAllCallbacks takes it literally: it then reports no progress.
  int _count = 0;
  float _delay = 0;
  Delegate<void(const Ref<SceneObject>&)> _viewLoadedCallback;
  Delegate<void()> _completionCallback;
  Delegate<void(int index)> _progressCallback;
};

/// Never valid; it drops whatever is set on it.
class NullFlyingObjectConfig final : public IFlyingObjectConfig {
 public:
  // Gives the same object on each call, made by the first one. Setting something on it is harmless
  // to its other holders, since nothing is kept.
  static Ref<NullFlyingObjectConfig> Instance();

  std::string prefabName() const override;
  void SetPrefabName(std::string) override;
  std::string viewManagerName() const override;
  void SetViewManagerName(std::string) override;
  std::string imageUrl() const override;
  void SetImageUrl(std::string) override;
  std::string imagePrefabName() const override;
  void SetImagePrefabName(std::string) override;
  std::string text() const override;
  void SetText(std::string) override;
  Vector3 startWorldPosition() const override;
  void SetStartWorldPosition(Vector3) override;
  Vector3 targetWorldPosition() const override;
  void SetTargetWorldPosition(Vector3) override;
  std::optional<Vector3> startSize() const override;
  void SetStartSize(std::optional<Vector3>) override;
  std::optional<Vector3> targetSize() const override;
  void SetTargetSize(std::optional<Vector3>) override;
  std::optional<float> duration() const override;
  void SetDuration(std::optional<float>) override;
  int count() const override;
  void SetCount(int) override;
  float delay() const override;
  void SetDelay(float) override;
  Delegate<void(const Ref<SceneObject>&)> viewLoadedCallback() const override;
  void SetViewLoadedCallback(Delegate<void(const Ref<SceneObject>&)>) override;
  Delegate<void()> completionCallback() const override;
  void SetCompletionCallback(Delegate<void()>) override;
  Delegate<void(int index)> progressCallback() const override;
  void SetProgressCallback(Delegate<void(int index)>) override;
};

namespace IFlyingObjectConfigExtensions {

// Takes a reference, so a caller with no configuration must settle that first; the null one can
// stand in and gives false.
bool IsValid(const IFlyingObjectConfig& config);
/// View loaded, completion, and then progress for every copy.
void CallAllCallbacks(const IFlyingObjectConfig& config, const Ref<SceneObject>& view);

}  // namespace IFlyingObjectConfigExtensions
}  // namespace Tarnix::Rewards::FlyingObject
