/*
 * Supplies a configuration that asks for no flight, and two helpers that work on any
 * configuration. The null object is made on first use and then shared; its getters give empty,
 * zero or absent values and its setters drop what they get, so no caller can change what another
 * reads. IsValid tells a usable configuration by its prefab name, which is how the null one fails.
 * CallAllCallbacks runs a configuration's listeners directly, with no tween or delay in between.
 */
#include "ui/widgets/flying/flying_object_config.h"

#include "base/log.h"
#include "base/static.h"
#include "core/debug/qz_debug.h"

namespace Tarnix::Rewards::FlyingObject {
namespace {

// Null until the first Instance() call fills it. One object can serve all callers because it has
// no fields of its own.
Static<Ref<NullFlyingObjectConfig>> nullConfig;

}  // namespace

// Each of the null configuration's members passes the trace hook, where a developer may look for
// a flight that was asked of nothing.

Ref<NullFlyingObjectConfig> NullFlyingObjectConfig::Instance() {
  Core::QzDebug::LogMethod();
  if (!*nullConfig) *nullConfig = New<NullFlyingObjectConfig>();
  return *nullConfig;
}

// The empty name is what makes IsValid answer false for this object.
std::string NullFlyingObjectConfig::prefabName() const {
  Core::QzDebug::LogMethod();
  return {};
}

void NullFlyingObjectConfig::SetPrefabName(std::string) {
  Core::QzDebug::LogMethod();
}

std::string NullFlyingObjectConfig::viewManagerName() const {
  Core::QzDebug::LogMethod();
  return {};
}

void NullFlyingObjectConfig::SetViewManagerName(std::string) {
  Core::QzDebug::LogMethod();
}

std::string NullFlyingObjectConfig::imageUrl() const {
  Core::QzDebug::LogMethod();
  return {};
}

void NullFlyingObjectConfig::SetImageUrl(std::string) {
  Core::QzDebug::LogMethod();
}

std::string NullFlyingObjectConfig::imagePrefabName() const {
  Core::QzDebug::LogMethod();
  return {};
}

void NullFlyingObjectConfig::SetImagePrefabName(std::string) {
  Core::QzDebug::LogMethod();
}

std::string NullFlyingObjectConfig::text() const {
  Core::QzDebug::LogMethod();
  return {};
}

void NullFlyingObjectConfig::SetText(std::string) {
  Core::QzDebug::LogMethod();
}

// A position has no absent form, unlike a size, so the origin is returned.
Vector3 NullFlyingObjectConfig::startWorldPosition() const {
  Core::QzDebug::LogMethod();
  return Vector3(0);
}

void NullFlyingObjectConfig::SetStartWorldPosition(Vector3) {
  Core::QzDebug::LogMethod();
}

Vector3 NullFlyingObjectConfig::targetWorldPosition() const {
  Core::QzDebug::LogMethod();
  return Vector3(0);
}

void NullFlyingObjectConfig::SetTargetWorldPosition(Vector3) {
  Core::QzDebug::LogMethod();
}

std::optional<Vector3> NullFlyingObjectConfig::startSize() const {
  Core::QzDebug::LogMethod();
  return std::nullopt;
}

void NullFlyingObjectConfig::SetStartSize(std::optional<Vector3>) {
  Core::QzDebug::LogMethod();
}

std::optional<Vector3> NullFlyingObjectConfig::targetSize() const {
  Core::QzDebug::LogMethod();
  return std::nullopt;
}

void NullFlyingObjectConfig::SetTargetSize(std::optional<Vector3>) {
  Core::QzDebug::LogMethod();
}

// Absent rather than 0: a view passes a present duration on to its tween controller, even a zero
// one.
std::optional<float> NullFlyingObjectConfig::duration() const {
  Core::QzDebug::LogMethod();
  return std::nullopt;
}

void NullFlyingObjectConfig::SetDuration(std::optional<float>) {
  Core::QzDebug::LogMethod();
}

// With 0 the progress loop in CallAllCallbacks never runs.
int NullFlyingObjectConfig::count() const {
  Core::QzDebug::LogMethod();
  return 0;
}

void NullFlyingObjectConfig::SetCount(int) {
  Core::QzDebug::LogMethod();
}

float NullFlyingObjectConfig::delay() const {
  Core::QzDebug::LogMethod();
  return 0;
}

void NullFlyingObjectConfig::SetDelay(float) {
  Core::QzDebug::LogMethod();
}

Delegate<void(const Ref<SceneObject>&)> NullFlyingObjectConfig::viewLoadedCallback() const {
  Core::QzDebug::LogMethod();
  return {};
}

void NullFlyingObjectConfig::SetViewLoadedCallback(Delegate<void(const Ref<SceneObject>&)>) {
  Core::QzDebug::LogMethod();
}

Delegate<void()> NullFlyingObjectConfig::completionCallback() const {
  Core::QzDebug::LogMethod();
  return {};
}

void NullFlyingObjectConfig::SetCompletionCallback(Delegate<void()>) {
  Core::QzDebug::LogMethod();
}

Delegate<void(int index)> NullFlyingObjectConfig::progressCallback() const {
  Core::QzDebug::LogMethod();
  return {};
}

void NullFlyingObjectConfig::SetProgressCallback(Delegate<void(int index)>) {
  Core::QzDebug::LogMethod();
}

// The name alone decides: a count of 0, absent sizes or unset callbacks still pass.
bool IFlyingObjectConfigExtensions::IsValid(const IFlyingObjectConfig& config) {
  return !config.prefabName().empty();
}

// With a count of 3 the calls are view loaded once, completion, then progress 0, 1 and 2.
// Completion comes before the progress reports here, so a listener must not take it for the last
// call.
void IFlyingObjectConfigExtensions::CallAllCallbacks(const IFlyingObjectConfig& config,
                                                     const Ref<SceneObject>& view) {
  // Each is its listener's own: one that throws keeps none after it from hearing, as in a flight.
  const auto viewLoaded = config.viewLoadedCallback();
  Log::Guard("a flight's start", [&] { viewLoaded(view); });
  // Read after the first listener has run, so a completion which that listener sets is the one
  // called.
  const auto completion = config.completionCallback();
  Log::Guard("a flight's completion", [&] { completion(); });
  // Fetched once, while count() is asked again on each pass: a listener that lowers the count from
  // 3 to 1 during report 0 ends the loop there.
  const auto progress = config.progressCallback();
  for (int i = 0; i < config.count(); ++i) {
    Log::Guard("a flying copy's landing report", [&] { progress(i); });
  }
}

}  // namespace Tarnix::Rewards::FlyingObject
