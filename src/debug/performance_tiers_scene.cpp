/*
 * Lets someone change the engine's target frame rate by hand and watch the performance tier
 * respond. OnStart remembers the original rate and starts the tracker, the three pace methods set
 * a new target, and OnFrame shows the handler's tier and rolling average. The target belongs to
 * the engine and not to the scene, so OnDestroy puts it back.
 */
#include "debug/performance_tiers_scene.h"

#include "base/format.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/engine.h"
#include "engine/ui/text_graphic.h"
#include "platform/performance/fps_tracker.h"
#include "platform/performance/performance_tiers.h"

namespace Tarnix::Core {
namespace {

using PerformanceTracking::PerformanceTier;

const char* TierName(PerformanceTier tier) {
  switch (tier) {
    case PerformanceTier::DEGENERATE:
      return "slowest";
    case PerformanceTier::LOW:
      return "low";
    case PerformanceTier::MEDIUM:
      return "medium";
    case PerformanceTier::HIGH:
      return "high";
    case PerformanceTier::ULTRA:
      return "top";
  }
  // Reached only by a value outside the enumerators. With no default case, compilers can warn when
  // a new tier lacks a name.
  return "";
}

}  // namespace

void PerformanceTiersScene::Describe(Fields<PerformanceTiersScene>& fields) {
  fields.Required("tracker", &PerformanceTiersScene::_tracker);
  fields.Required("lamp", &PerformanceTiersScene::_lamp);
  fields.Optional("status", &PerformanceTiersScene::_status);
  fields.Optional("slowFrameRate", &PerformanceTiersScene::_slowFrameRate);
  fields.Optional("middleFrameRate", &PerformanceTiersScene::_middleFrameRate);
  fields.Method("SlowDown", &PerformanceTiersScene::SlowDown);
  fields.Method("MiddlePace", &PerformanceTiersScene::MiddlePace);
  fields.Method("FullSpeed", &PerformanceTiersScene::FullSpeed);
}
REGISTER_TYPE(PerformanceTiersScene);

void PerformanceTiersScene::OnStart() {
  // Must be read before a pace method runs, or the slowed rate would be remembered as the full
  // one.
  _fullFrameRate = Engine::Current().TargetFrameRate();
  // The handler hears every tracker of its kind; this one is the scene's.
  PerformanceTracking::PerformanceHandlerFactory::GetInstance();
  _tracker->StartTracking();
}

void PerformanceTiersScene::OnFrame() {
  // The status text is optional, and without it there is nothing to refresh.
  if (!_status) return;
  const auto handler = PerformanceTracking::PerformanceHandlerFactory::GetInstance();
  _status->SetText(Format("Tier: {0}, {1:0} frames a second over the last samples. The lamp {2}.",
                          TierName(handler->CurrentTier()), handler->GetRollingAverage(),
                          _lamp && _lamp->IsEnabled() ? "pulses" : "rests"));
}

void PerformanceTiersScene::OnDestroy() {
  FullSpeed();
}

void PerformanceTiersScene::SlowDown() {
  Engine::Current().SetTargetFrameRate(_slowFrameRate);
}

void PerformanceTiersScene::MiddlePace() {
  Engine::Current().SetTargetFrameRate(_middleFrameRate);
}

void PerformanceTiersScene::FullSpeed() {
  // A rate of 0 is taken as none remembered, so the engine's target is left alone.
  if (_fullFrameRate != 0) Engine::Current().SetTargetFrameRate(_fullFrameRate);
}

}  // namespace Tarnix::Core
