/*
 * Declares how a reward's flight is arranged: a target factory tells where a reward lands, and a
 * config factory describes the flight from the reward's present place. A caller asks a manager for
 * the factory, has it make the target or config, and tests the result for validity before relying
 * on it. With the null classes in place, a factory that was not set shows up as an invalid result,
 * not as an empty reference.
 */
#pragma once

#include <optional>

#include "base/geometry.h"
#include "base/object.h"
#include "base/static.h"
#include "core/debug/method_trace.h"
#include "engine/forward.h"

// How a game may say where a reward flies to, and how. Without a factory nothing flies.

namespace Tarnix::Rewards {
class IReward;
}

namespace Tarnix::Rewards::FlyingObject {

class IFlyingObjectConfig;

/// Where a flight lands.
class IFlyingObjectTarget : public virtual Object {
 public:
  virtual Vector2 Position() const = 0;
  // None when the target has no size to give, as with the null target.
  virtual std::optional<Vector2> Size() const = 0;
};

class FlyingObjectTarget final : public IFlyingObjectTarget {
 public:
  // Both values are fixed here: the target does not follow an object that moves later.
  FlyingObjectTarget(Vector2 targetPosition, std::optional<Vector2> targetSize)
      : _targetPosition(targetPosition), _targetSize(targetSize) {}

  Vector2 Position() const override { return _targetPosition; }
  std::optional<Vector2> Size() const override { return _targetSize; }

 private:
  Vector2 _targetPosition;
  std::optional<Vector2> _targetSize;
};

class NullFlyingObjectTarget final : public IFlyingObjectTarget {
 public:
  static Ref<IFlyingObjectTarget> Instance();

  // The origin is also a place that a real target may have, so use IsValid() to tell the two
  // apart.
  Vector2 Position() const override {
    Core::QzDebug::LogMethod();
    return Vector2(0);
  }
  std::optional<Vector2> Size() const override {
    Core::QzDebug::LogMethod();
    return std::nullopt;
  }
};

// Inline, so IsValid() is found both through this name and directly in FlyingObject.
inline namespace IFlyingObjectTargetExtensions {
bool IsValid(const Ref<IFlyingObjectTarget>& target);
}

class IFlyingObjectTargetFactory : public virtual Object {
 public:
  virtual Ref<IFlyingObjectTarget> MakeTarget(const IReward& reward) = 0;
};

class NullFlyingObjectTargetFactory final : public IFlyingObjectTargetFactory {
 public:
  Ref<IFlyingObjectTarget> MakeTarget(const IReward&) override {
    Core::QzDebug::LogMethod();
    return NullFlyingObjectTarget::Instance();
  }
};

/// Describes a reward's flight from where it is shown now.
class IFlyingObjectConfigFactory : public virtual Object {
 public:
  // This form takes a rectangle as its source; the next two take a world position, with either
  // bounds or a size that may be none.
  virtual Ref<IFlyingObjectConfig> MakeConfig(const IReward& reward,
                                              const RectTransform& source) = 0;
  virtual Ref<IFlyingObjectConfig> MakeConfig(const IReward& reward, Vector3 worldPosition,
                                              const Bounds& bounds) = 0;
  virtual Ref<IFlyingObjectConfig> MakeConfig(const IReward& reward, Vector3 worldPosition,
                                              std::optional<Vector2> size) = 0;
};

class NullFlyingObjectConfigFactory final : public IFlyingObjectConfigFactory {
 public:
  Ref<IFlyingObjectConfig> MakeConfig(const IReward&, const RectTransform&) override;
  Ref<IFlyingObjectConfig> MakeConfig(const IReward&, Vector3, const Bounds&) override;
  Ref<IFlyingObjectConfig> MakeConfig(const IReward&, Vector3, std::optional<Vector2>) override;
};

// Each gives its null factory unless another was set.

class FlyingObjectTargetFactoryManager final {
 public:
  // Never made: there is one factory slot for the whole program, reached through the static calls.
  FlyingObjectTargetFactoryManager() = delete;
  static Ref<IFlyingObjectTargetFactory> GetFactory();
  static void SetFactory(Ref<IFlyingObjectTargetFactory> factory);

 private:
  /// The installed factory, none at the start.
  static inline Static<Ref<IFlyingObjectTargetFactory>> _instance;
};

class FlyingObjectConfigFactoryManager final {
 public:
  FlyingObjectConfigFactoryManager() = delete;
  static Ref<IFlyingObjectConfigFactory> GetFactory();
  static void SetFactory(Ref<IFlyingObjectConfigFactory> factory);

 private:
  /// The installed factory, none at the start.
  static inline Static<Ref<IFlyingObjectConfigFactory>> _instance;
};

}  // namespace Tarnix::Rewards::FlyingObject
