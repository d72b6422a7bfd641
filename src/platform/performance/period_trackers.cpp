/*
 * Gathers performance figures for a period and turns them into messages: long gaps between frames,
 * finished bundle downloads, and a census of loaded objects. The first two build up while the game
 * runs, through OnFrame and ProcessCompletedDownload, and their FlushData copies the figures out
 * before emptying the period. The census stores nothing and counts afresh in each flush. A flush
 * returns null when HasData is false, and it leaves the tracking switch as it was.
 */
#include "platform/performance/period_trackers.h"

#include <numeric>
#include <set>

#include "base/lists.h"
#include "base/numbers.h"
#include "engine/content/asset_library.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"

namespace Tarnix::PerformanceTracking {
namespace {

// Without a slash, rfind gives npos and adding 1 wraps it to 0, so the whole text comes back:
// "a/b/pack" gives "pack", and "pack" stays "pack".
std::string FileNameOf(const std::string& url) {
  return url.substr(url.rfind('/') + 1);
}

int64_t ObjectsIn(const SceneObject& root) {
  int64_t objects = 1;
  for (const SceneObject* child : root.Children()) objects += ObjectsIn(*child);
  return objects;
}

/// The templates read so far are objects in memory as much as those of the scenes.
int64_t TemplateObjects() {
  int64_t objects = 0;
  const auto countIn = [&](const AssetLibrary& library) {
    for (const Ref<SceneObject>& root : library.LoadedTemplates()) objects += ObjectsIn(*root);
  };
  countIn(AssetLibrary::BuiltIn());
  for (const Ref<AssetLibrary>& bundle : AssetLibrary::OfBundles()) countIn(*bundle);
  return objects;
}

}  // namespace

// Repeating the current value leaves the period untouched, whereas StartTracking drops what was
// recorded even when tracking is already on.
void StallServerTracker::SetEnableTracking(bool enabled) {
  if (enabled == _isTrackingEnabled) return;
  if (!enabled) {
    StopTracking();
    return;
  }
  ResetTracking();
  _isTrackingEnabled = true;
}

void StallServerTracker::StartTracking() {
  if (_isTrackingEnabled) StopTracking();
  ResetTracking();
  _isTrackingEnabled = true;
}

void StallServerTracker::StopTracking() {
  _isTrackingEnabled = false;
  ResetTracking();
}

void StallServerTracker::ResetTracking() {
  // OnFrame leaves this time alone at the cap or while tracking is off, so without a new value the
  // next gap would cover that whole stretch.
  lastSampleTime = Time::Real();
  stallTimes.clear();
}

void StallServerTracker::OnFrame() {
  if (!IsTrackingEnabled() || Count(stallTimes) >= kMaxSamples) return;

  const double now = Time::Real();
  // The exchange makes this frame the start of the next gap. Frames at 10.0 and 10.3 seconds give
  // 0.3, which is kept; a gap of exactly kMinStallTime is not.
  const auto gap = static_cast<float>(now - std::exchange(lastSampleTime, now));
  if (gap > kMinStallTime) stallTimes.push_back(gap);
}

Ref<StallSampleMessage> StallServerTracker::FlushData() {
  if (!HasData()) return nullptr;

  const int count = Count(stallTimes);
  // HasData has ensured that count is at least 1. Stalls of 0.3 and 0.5 average 0.4; their squared
  // differences sum to 0.02, and the root of 0.02 / 2 gives a deviation of 0.1.
  const float average = std::accumulate(stallTimes.begin(), stallTimes.end(), 0.0f) / count;
  float varianceSum = 0;
  for (const float time : stallTimes) varianceSum += (time - average) * (time - average);

  const auto sample = New<StallSampleMessage>();
  sample->stalls = count;
  sample->stallsAvg = average;
  sample->stallsMax = std::ranges::max(stallTimes);
  sample->stallsStdDeviation = std::sqrt(varianceSum / count);
  ResetTracking();
  return sample;
}

bool DownloadServerTracker::ShouldTrackDownload(const std::string& url,
                                                std::optional<Hash128> bundleHash) {
  return bundleHash && !BundleCache::Holds(FileNameOf(url), *bundleHash);
}

void DownloadServerTracker::ProcessCompletedDownload(const std::string& url, int64_t byteCount,
                                                     bool failed) {
  if (!IsTrackingEnabled()) return;
  // One full list stops both, and the byte total too, until the period is emptied.
  if (std::max(Count(filesDownloaded), Count(failedDownloads)) >= kMaxSamples) return;

  if (failed) {
    failedDownloads.push_back(FileNameOf(url));
  } else {
    filesDownloaded.push_back(FileNameOf(url));
    // Each size is what the far end sent: the period's total stops at the most an int holds.
    bytesDownloaded =
        SaturateToInt(SaturatingAdd(int64_t{bytesDownloaded}, std::max<int64_t>(byteCount, 0)));
  }
}

void DownloadServerTracker::SetEnableTracking(bool enabled) {
  if (enabled == _isTrackingEnabled) return;
  if (!enabled) {
    StopTracking();
    return;
  }
  _isTrackingEnabled = true;
}

void DownloadServerTracker::StartTracking() {
  if (_isTrackingEnabled) StopTracking();
  _isTrackingEnabled = true;
}

void DownloadServerTracker::StopTracking() {
  _isTrackingEnabled = false;
  ResetTracking();
}

void DownloadServerTracker::ResetTracking() {
  bytesDownloaded = 0;
  filesDownloaded.clear();
  failedDownloads.clear();
}

Ref<DownloadSampleMessage> DownloadServerTracker::FlushData() {
  // The lists alone decide: bytes are added only along with a file name, so a download of zero
  // bytes is still reported.
  if (!HasData()) return nullptr;

  const auto sample = New<DownloadSampleMessage>();
  sample->bytesDownloaded = bytesDownloaded;
  sample->filesDownloaded = filesDownloaded;
  sample->failedDownloads = failedDownloads;
  ResetTracking();
  return sample;
}

Ref<PerformanceDiagnosticsMessage> PerformanceDiagnosticsServerTracker::FlushData() const {
  if (!HasData()) return nullptr;

  const auto sample = New<PerformanceDiagnosticsMessage>();
  sample->gameObjects =
      SaturateToInt(std::ssize(Scenes::AllObjects(Inactive::Include)) + TemplateObjects());
  // Unlike the count above, this one leaves out inactive objects and templates.
  sample->activeGameObjects = Count(Scenes::AllObjects());

  std::set<const Material*> materials;
  std::set<const Shader*> shaders;
  // One mesh that many renderers share counts for each of them: the sum may pass an int.
  int64_t vertices = 0;
  for (const Ref<Renderer>& renderer : Scenes::FindComponents<Renderer>()) {
    if (!renderer->IsVisible()) continue;

    ++sample->visibleRenderers;
    if (const auto solid = As<MeshRenderer>(renderer))
      vertices = SaturatingAdd(vertices, solid->SharedMesh()->VertexCount());
    // The sets compare addresses, so sharing counts once: three renderers using two materials with
    // the same shader give 2 materials and 1 shader. A renderer without a material still counts as
    // visible.
    if (const Material* material = renderer->SharedMaterial().Get()) {
      materials.insert(material);
      shaders.insert(&material->GetShader());
    }
  }
  sample->visibleVertices = SaturateToInt(vertices);
  sample->visibleMaterials = Count(materials);
  sample->visibleShaders = Count(shaders);
  return sample;
}

}  // namespace Tarnix::PerformanceTracking
