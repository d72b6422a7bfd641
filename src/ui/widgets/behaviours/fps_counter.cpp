#include "ui/widgets/behaviours/fps_counter.h"

#include <unistd.h>

#include <fstream>

#include "base/build_config.h"
#include "base/format.h"
#include "base/numbers.h"
#include "engine/runtime/time.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix::UI {

namespace {

constexpr Color kRed{1, 0, 0};
constexpr Color kYellow{1, 0.92156863f, 0.015686275f};
constexpr Color kGreen{0, 1, 0};

/// What the process holds in memory and shares with no other; 0 where the system doesn't say.
/// The process's own statistics say it here, so the counter keeps no handles to a debug class of
/// the device's system to ask, as a phone's build would.
int PrivateMegabytes() {
  int64_t total = 0;
  int64_t resident = 0;
  int64_t shared = 0;
  std::ifstream("/proc/self/statm") >> total >> resident >> shared;
  return SaturateToInt(SaturatingMultiply(resident - shared, sysconf(_SC_PAGESIZE)) /
                       (1024 * 1024));
}

}  // namespace

void FPSCounter::Describe(Fields<FPSCounter>& fields) {
  fields.Optional("updateInterval", &FPSCounter::updateInterval);
  fields.Optional("updateIntervalMem", &FPSCounter::updateIntervalMem);
}
REGISTER_TYPE(FPSCounter);

void FPSCounter::OnWake() {
  if (!kDebugBuild) return Destroy(Owner());
  _guiText = GetComponent<TextGraphic>();
  if (!_guiText) _guiText = Owner().AddComponent<PlainText>();
}

void FPSCounter::OnStart() {
  if (!_guiText) return SetEnabled(false);
  _timeLeft = updateInterval;
  _timeLeftMem = updateIntervalMem;
}

void FPSCounter::OnFrame() {
  // A frame that took no time (the game paused, its time scale 0) has no rate to add.
  if (Time::Delta() <= 0) return;
  _timeLeft -= Time::Delta();
  _timeLeftMem -= Time::Delta();
  _accum += Time::Scale() / Time::Delta();
  ++_frames;
  if (_timeLeft > 0) return;

  if (_timeLeftMem <= 0) {
    mem = PrivateMegabytes();
    _timeLeftMem = updateIntervalMem;
  }
  Show(_accum / static_cast<float>(_frames));
  _accum = 0;
  _frames = 0;
  _timeLeft = updateInterval;
}

void FPSCounter::Show(float fps) {
  _fpsInfo = Format("{0:F2} FPS\n{1:F1} MEM", fps, mem);
  _guiText->SetText(_fpsInfo);
  // The rate picks the hue; the alpha stays the text's own, so a text that another label reads
  // from and that is authored clear stays hidden.
  const Color hue = fps < 10 ? kRed : fps < 30 ? kYellow : kGreen;
  _guiText->SetColor(hue.WithAlpha(_guiText->GetColor().a));
}

}  // namespace Tarnix::UI
