#include "ui/visuals/screen/match_reference_resolution_manager.h"

#include <limits>
#include <optional>

#include "base/log.h"
#include "base/static.h"
#include "client/models/shared_constants.h"
#include "engine/display/screen.h"
#include "platform/device/device_utils.h"

namespace Tarnix::UI::MatchReferenceResolutionManager {
namespace {

constexpr Vector2 kMaxVector2{std::numeric_limits<float>::max()};

struct State {
  bool initialized = false;
  Vector2 startScreenSize{0};
  Vector2 startResolution{0};
  bool startedFullScreen = false;

  std::optional<Vector2> referenceResolution;
  bool matchHeight = false;
  float minDownsizePercentage = 0;
  bool match = false;
};

Static<State> state;

Vector2 DisplaySize() {
  return Vector2(Screen::DisplayWidth(), Screen::DisplayHeight());
}

bool IsTurnedLikeTheGame(Vector2 size) {
  return (size.x < size.y) == Core::DeviceUtils::IsGamePortraitOrientation();
}

Vector2 FullResolution() {
  // A window doesn't turn with the game, and the player may have resized it.
  if (!state->startedFullScreen) return DisplaySize();
  const Vector2 start = state->startResolution;
  return IsTurnedLikeTheGame(start) ? start : Vector2(start.y, start.x);
}

Vector2Int TargetResolution() {
  const Vector2 full = FullResolution();
  if (!state->match) return full;

  const Vector2 reference = *state->referenceResolution;
  const int axis = state->matchHeight ? 1 : 0;
  const float side = full[IsTurnedLikeTheGame(reference) ? axis : 1 - axis];
  if (reference[axis] <= 0 || side <= reference[axis]) return full;
  return full * std::max(reference[axis] / side, state->minDownsizePercentage);
}

}  // namespace

void Initialize() {
  if (std::exchange(state->initialized, true)) return;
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
  state->matchHeight = constants->MatchToReferenceResolutionHeight();
  state->minDownsizePercentage = constants->MinDownsizePercentage();
  state->referenceResolution =
      Vector2(constants->ReferenceResolutionWidth(), constants->ReferenceResolutionHeight());
  state->match = constants->MatchReferenceResolution();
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
  return state->referenceResolution.value_or(kMaxVector2);
}

bool MatchReferenceResolution() {
  return state->match;
}

void SetMatchReferenceResolution(bool match) {
  if (std::exchange(state->match, match) != match) RefreshResolution();
}

// The engine changes resolution between two pictures, so no camera or canvas has to be paused.
void RefreshResolution() {
  if (!state->referenceResolution) return;
  const Vector2Int target = TargetResolution();
  if (Vector2(target) != Screen::Size()) Screen::SetResolution(target.x, target.y);
}

}  // namespace Tarnix::UI::MatchReferenceResolutionManager
