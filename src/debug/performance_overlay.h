#pragma once

#include <optional>

#include "base/subscription.h"
#include "core/lifecycle/singleton.h"
#include "engine/forward.h"

namespace Tarnix::Core {

/// The frame rate, the frame time and the memory in use, in a corner of the screen.
class PerformanceOverlay final : public Behaviour {
 public:
  enum class Alignment { TopLeft, TopRight, BottomLeft, BottomRight };
  enum class Mode { Full, FrameRateOnly };
  enum class Style { Light, Dark };

  static constexpr char kTemplateName[] = "PerformanceOverlay";

  static void Describe(Fields<PerformanceOverlay>& fields);

  void SetAlignment(Alignment alignment);
  void SetMode(Mode mode) { _mode = mode; }
  void SetStyle(Style style);
  const std::string& Text() const { return _text; }

  void OnFrame() override;

 private:
  Ref<TextGraphic> _label;
  Mode _mode = Mode::Full;
  float _elapsed = 0;
  int _frames = 0;
  float _slowest = 0;
  std::string _text;
};

/// The build's settings for the overlay, none of which the game's build sets.
namespace PerformanceOverlayDefaults {
std::optional<PerformanceOverlay::Alignment> GetAlignment();
std::optional<PerformanceOverlay::Mode> GetMode();
std::optional<PerformanceOverlay::Style> GetStyle();
}  // namespace PerformanceOverlayDefaults

/// Puts the overlay on screen once shared initialisation has finished, in a debug build or for a
/// player whom the server's record marks as testing (and takes it off when a new record doesn't).
class PerformanceOverlayLoader final : public Singleton<PerformanceOverlayLoader> {
 public:
  static void Initialize();
  const Ref<PerformanceOverlay>& Overlay() const { return _overlay; }

 private:
  void LoadOverlay();
  void FollowTheUser();

  Ref<PerformanceOverlay> _overlay;
  bool _shouldActivate = false;
  Subscription _userKnown;
};

}  // namespace Tarnix::Core
