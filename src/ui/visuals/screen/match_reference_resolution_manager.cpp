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

namespace Tarnix::UI::MatchReferenceResolutionManager {
namespace {

constexpr Vector2 kMaxVector2{std::numeric_limits<float>::max()};

struct State {
  bool _initialized = false;
  Vector2 startScreenSize{0};
  Vector2 startResolution{0};
  bool startedFullScreen = false;

  std::optional<Vector2> _referenceResolution;
  bool _matchToReferenceResolutionHeight = false;
  float _minDownsizePercentage = 0;
  bool _matchReferenceResolution = false;

  /// The canvases that a change switched off, each once.
  std::vector<Ref<Behaviour>> _behavioursToReenable;
  Ref<Core::CoroutineHelper> _clearCoroutine;
};

Static<State> state;

Vector2 DisplaySize() {
  return Vector2(Screen::DisplayWidth(), Screen::DisplayHeight());
}

bool IsTurnedLikeTheGame(Vector2 size) {
  return (size.x < size.y) == Core::DeviceUtils::IsGamePortraitOrientation();
}

/// The resolution with nothing downsized, turned the way the game is.
Vector2 FullResolution() {
  // A window neither turns with the game nor keeps its first size: it is drawn in at its present
  // size. Turned or stretched to the size it started at, the picture would be squashed.
  if (!state->startedFullScreen) return DisplaySize();
  const Vector2 start = state->startResolution;
  return IsTurnedLikeTheGame(start) ? start : Vector2(start.y, start.x);
}

/// Whole pixels, truncated toward zero.
Vector2Int TargetResolution() {
  const Vector2 full = FullResolution();
  if (!state->_matchReferenceResolution) return full;

  // The side of the reference that is matched, against the start side that it runs along.
  const Vector2 reference = kReferenceResolution();
  const int axis = state->_matchToReferenceResolutionHeight ? 1 : 0;
  const float matched = reference[axis];
  const float side = full[IsTurnedLikeTheGame(reference) ? axis : 1 - axis];
  // A side the server left at zero is no reference: it would shrink the picture to the floor, or
  // to nothing at all with no floor.
  if (matched <= 0 || side <= matched) return full;
  // The floor is the server's: one above the whole picture would draw it larger than the screen,
  // or past what a pixel count can hold.
  return full * std::min(std::max(matched / side, state->_minDownsizePercentage), 1.0f);
}

void SwitchOffActiveCanvases() {
  auto& behaviours = state->_behavioursToReenable;
  for (Canvas* canvas : Canvas::All()) {
    if (!Contains(behaviours, canvas)) behaviours.emplace_back(canvas);
  }
  // A canvas's hooks may change the set meanwhile.
  for (const Ref<Behaviour>& behaviour : std::vector(behaviours)) {
    if (behaviour) behaviour->SetEnabled(false);
  }
}

Routine EnableAfterFrames() {
  for (int frame = 0; frame < kFramesToWaitBeforeTurningCameraBackOn; ++frame) {
    co_await NextFrame();
  }
  // Done now, so there is nothing left to stop.
  state->_clearCoroutine = nullptr;
  EnableAndClearAllCachedBehaviours();
}

}  // namespace

void Initialize() {
  if (std::exchange(state->_initialized, true)) return;
  state->startScreenSize = Screen::Size();
  state->startResolution = DisplaySize();
  state->startedFullScreen = Screen::IsFullScreen();
  Core::DeviceUtils::SetStartResolution(state->startResolution);
}

void FinishInitialization() {
  if (!Core::SharedConstants::IsAvailable()) {
    return Log::Error("FinishInitialization - no data in SharedConstants!");
  }
  const auto constants = Core::SharedConstants::Instance();
  state->_matchToReferenceResolutionHeight = constants->MatchToReferenceResolutionHeight();
  state->_minDownsizePercentage = constants->MinDownsizePercentage();
  state->_referenceResolution =
      Vector2(constants->ReferenceResolutionWidth(), constants->ReferenceResolutionHeight());
  SetMatchReferenceResolution(constants->MatchReferenceResolution());
  RefreshResolution();
}

Vector2 kStartScreenSize() {
  return state->startScreenSize;
}

Vector2 kStartResolution() {
  return state->startResolution;
}

bool kStartedFullScreen() {
  return state->startedFullScreen;
}

Vector2 kReferenceResolution() {
  return state->_referenceResolution.value_or(kMaxVector2);
}

bool MatchReferenceResolution() {
  return state->_matchReferenceResolution;
}

void SetMatchReferenceResolution(bool match) {
  if (std::exchange(state->_matchReferenceResolution, match) != match) RefreshResolution();
}

void RefreshResolution() {
  if (!state->_referenceResolution) return;
  const Vector2Int target = TargetResolution();
  if (target.x == Screen::Width() && target.y == Screen::Height()) return;

  // Nothing draws or lays itself out at a size between the two.
  EnableAndClearAllCachedBehaviours();
  CameraUtils::PauseAllCameras();
  Snapshotter::DisableSnapshotter();
  SwitchOffActiveCanvases();
  Screen::SetResolution(target.x, target.y);
  // Switched back on, the canvases fit themselves to the new size.
  EnableAndClearAllCachedBehaviours();
}

void EnableAndClearAllCachedBehaviours() {
  if (const auto routine = std::exchange(state->_clearCoroutine, nullptr)) routine->Stop();
  // A canvas that switches another on or off hears of it with the set already empty.
  for (const Ref<Behaviour>& behaviour : std::exchange(state->_behavioursToReenable, {})) {
    if (behaviour) behaviour->SetEnabled(true);
  }
  CameraUtils::ResumeAllCameras();
  Snapshotter::EnableSnapshotter();
}

Ref<Core::CoroutineHelper> EnableAndClearAllCachedBehavioursAfterTwoFrames() {
  if (const auto earlier = std::exchange(state->_clearCoroutine, nullptr)) earlier->Stop();
  state->_clearCoroutine = Core::CoroutineHelper::StartCoroutine(EnableAfterFrames());
  return state->_clearCoroutine;
}

}  // namespace Tarnix::UI::MatchReferenceResolutionManager
