#pragma once

#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Shows the frame rate and the memory in use. Outside a debug build it destroys its object.
class FPSCounter final : public Behaviour {
 public:
  static void Describe(Fields<FPSCounter>& fields);

  const std::string& FpsInfo() const { return _fpsInfo; }

  void OnWake() override;
  void OnStart() override;
  void OnFrame() override;

  // Seconds.
  float updateInterval = 0.5f;
  float updateIntervalMem = 10;

 private:
  void Show(float fps);

  float _accum = 0;
  int _frames = 0;
  float _timeLeft = 0;
  float _timeLeftMem = 0;
  Ref<TextGraphic> _guiText;
  std::string _fpsInfo = "N/A";
  /// Megabytes, as last read. They come from the system's count of what the process holds
  /// (`PrivateMegabytes`, 0 where the system doesn't say), so no handles to Android's `Debug`
  /// class and its memory record are kept.
  int mem = 0;
};

}  // namespace Tarnix::UI
