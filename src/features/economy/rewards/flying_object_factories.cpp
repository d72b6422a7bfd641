/*
 * Holds the flight factories that a game installs and the null objects that stand in for them.
 * Each getter fills an empty slot with its null factory and keeps it, so later calls share one
 * object until a setter overwrites the slot. The null config factory gives the shared null config
 * for each kind of source, so callers get an object to ask rather than an empty reference.
 */
#include "features/economy/rewards/flying_object_factories.h"

#include "base/static.h"
#include "ui/widgets/flying/flying_object_config.h"

namespace Tarnix::Rewards::FlyingObject {
namespace {

Static<Ref<IFlyingObjectTarget>> nullTarget;

}  // namespace

Ref<IFlyingObjectTarget> NullFlyingObjectTarget::Instance() {
  Core::QzDebug::LogMethod();
  if (!*nullTarget) *nullTarget = New<NullFlyingObjectTarget>();
  return *nullTarget;
}

// False for an empty reference as well as for the null target, so callers need no null test first.
bool IFlyingObjectTargetExtensions::IsValid(const Ref<IFlyingObjectTarget>& target) {
  return target && !Is<NullFlyingObjectTarget>(target);
}

Ref<IFlyingObjectConfig> NullFlyingObjectConfigFactory::MakeConfig(const IReward&,
                                                                   const RectTransform&) {
  Core::QzDebug::LogMethod();
  return NullFlyingObjectConfig::Instance();
}

Ref<IFlyingObjectConfig> NullFlyingObjectConfigFactory::MakeConfig(const IReward&, Vector3,
                                                                   const Bounds&) {
  Core::QzDebug::LogMethod();
  return NullFlyingObjectConfig::Instance();
}

Ref<IFlyingObjectConfig> NullFlyingObjectConfigFactory::MakeConfig(const IReward&, Vector3,
                                                                   std::optional<Vector2>) {
  Core::QzDebug::LogMethod();
  return NullFlyingObjectConfig::Instance();
}

Ref<IFlyingObjectTargetFactory> FlyingObjectTargetFactoryManager::GetFactory() {
  if (!*_instance) *_instance = New<NullFlyingObjectTargetFactory>();
  return *_instance;
}

// An empty factory is allowed: the next GetFactory() then puts the null one back.
void FlyingObjectTargetFactoryManager::SetFactory(Ref<IFlyingObjectTargetFactory> factory) {
  *_instance = std::move(factory);
}

Ref<IFlyingObjectConfigFactory> FlyingObjectConfigFactoryManager::GetFactory() {
  if (!*_instance) *_instance = New<NullFlyingObjectConfigFactory>();
  return *_instance;
}

void FlyingObjectConfigFactoryManager::SetFactory(Ref<IFlyingObjectConfigFactory> factory) {
  *_instance = std::move(factory);
}

}  // namespace Tarnix::Rewards::FlyingObject
