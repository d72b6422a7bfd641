#include "ui/visuals/screen/match_reference_resolution_manager.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "base/lists.h"
#include "base/log.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "core/routines/coroutine_helper.h"
#include "engine/graphics/screen.h"
#include "engine/ui/canvas.h"
#include "platform/device/device_utils.h"
#include "ui/cameras/camera_utils.h"
#include "ui/snapshot/snapshotter.h"

namespace Tarnix::UI {
namespace {

Vector2 DisplaySize() {
  return Vector2(Screen::DisplayWidth(), Screen::DisplayHeight());
}

bool IsTurnedLikeTheGame(Vector2 size) {
  return (size.x < size.y) == Core::DeviceUtils::IsGamePortraitOrientation();
}

}  // namespace

/// The resolution with nothing downsized, turned the way the game is.
Vector2 MatchReferenceResolutionManager::FullResolution() {
  // A window neither turns with the game nor keeps its first size: it is drawn in at its present
  // size. Turned or stretched to the size it started at, the picture would be squashed.
  if (!*_startedFullScreen) return DisplaySize();
  const Vector2 start = *_startResolution;
  return IsTurnedLikeTheGame(start) ? start : Vector2(start.y, start.x);
}

/// Whole pixels, truncated toward zero.
Vector2Int MatchReferenceResolutionManager::TargetResolution() {
  const Vector2 full = FullResolution();
  if (!*_matchReferenceResolution) return full;

  // The side of the reference that is matched, against the start side that it runs along.
  const Vector2 reference = kReferenceResolution();
  const int axis = *_matchToReferenceResolutionHeight ? 1 : 0;
  const float matched = reference[axis];
  const float side = full[IsTurnedLikeTheGame(reference) ? axis : 1 - axis];
  // A side the server left at zero is no reference: it would shrink the picture to the floor, or
  // to nothing at all with no floor.
  if (matched <= 0 || side <= matched) return full;
  // The floor is the server's: one above the whole picture would draw it larger than the screen,
  // or past what a pixel count can hold.
  return full * std::min(std::max(matched / side, *_minDownsizePercentage), 1.0f);
}

void MatchReferenceResolutionManager::SwitchOffActiveCanvases() {
  auto& behaviours = *_behavioursToReenable;
  for (Canvas* canvas : Canvas::All()) {
    if (!Contains(behaviours, canvas)) behaviours.emplace_back(canvas);
  }
  // A canvas's hooks may change the set meanwhile.
  for (const Ref<Behaviour>& behaviour : std::vector(behaviours)) {
    if (behaviour) behaviour->SetEnabled(false);
  }
}

Routine MatchReferenceResolutionManager::EnableAfterFrames() {
  for (int frame = 0; frame < kFramesToWaitBeforeTurningCameraBackOn; ++frame) {
    co_await NextFrame();
  }
  // Done now, so there is nothing left to stop.
  *_clearCoroutine = nullptr;
  EnableAndClearAllCachedBehaviours();
}

void MatchReferenceResolutionManager::Initialize() {
  if (std::exchange(*_initialized, true)) return;
  *_startScreenSize = Screen::Size();
  *_startResolution = DisplaySize();
  *_startedFullScreen = Screen::IsFullScreen();
  Core::DeviceUtils::SetStartResolution(*_startResolution);
}

void MatchReferenceResolutionManager::FinishInitialization() {
  if (!Core::SharedConstants::IsAvailable()) {
    return Log::Error("FinishInitialization - no data in SharedConstants!");
  }
  const auto constants = Core::SharedConstants::Instance();
  *_matchToReferenceResolutionHeight = constants->MatchToReferenceResolutionHeight();
  *_minDownsizePercentage = constants->MinDownsizePercentage();
  (*_referenceResolution) =
      Vector2(constants->ReferenceResolutionWidth(), constants->ReferenceResolutionHeight());
  SetMatchReferenceResolution(constants->MatchReferenceResolution());
  RefreshResolution();
}

Vector2 MatchReferenceResolutionManager::kReferenceResolution() {
  return (*_referenceResolution).value_or(kMaxVector2);
}

void MatchReferenceResolutionManager::SetMatchReferenceResolution(bool match) {
  if (std::exchange(*_matchReferenceResolution, match) != match) RefreshResolution();
}

void MatchReferenceResolutionManager::RefreshResolution() {
  if (!(*_referenceResolution)) return;
  const Vector2Int target = TargetResolution();
  if (target.x == Screen::Width() && target.y == Screen::Height()) return;

  // Nothing draws or lays itself out at a size between the two.
  EnableAndClearAllCachedBehaviours();
  CameraUtils::PauseAllCameras();
  Snapshotter::DisableSnapshotter();
  SwitchOffActiveCanvases();
  // Full screen or windowed as it started: this surface never switches between the two, so the
  // start's flag (`kStartedFullScreen`) stands as it is and is not passed again.
  Screen::SetResolution(target.x, target.y);
  // Switched back on, the canvases fit themselves to the new size.
  EnableAndClearAllCachedBehaviours();
}

void MatchReferenceResolutionManager::EnableAndClearAllCachedBehaviours() {
  if (const auto routine = std::exchange(*_clearCoroutine, nullptr)) routine->Stop();
  // A canvas that switches another on or off hears of it with the set already empty.
  for (const Ref<Behaviour>& behaviour : std::exchange(*_behavioursToReenable, {})) {
    if (behaviour) behaviour->SetEnabled(true);
  }
  CameraUtils::ResumeAllCameras();
  Snapshotter::EnableSnapshotter();
}

Ref<Core::CoroutineHelper>
MatchReferenceResolutionManager::EnableAndClearAllCachedBehavioursAfterTwoFrames() {
  if (const auto earlier = std::exchange(*_clearCoroutine, nullptr)) earlier->Stop();
  *_clearCoroutine = Core::CoroutineHelper::StartCoroutine(EnableAfterFrames());
  return *_clearCoroutine;
}

}  // namespace Tarnix::UI
