#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/debug/method_trace.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

// Markers for what a debugging tool may open, given to the class's `TypeRegistration`: one for
// the class, and one for each of its operations, by name. Nothing reads them yet.
struct OpenableClassAttribute {};
struct OpenableMethodAttribute {
  std::string_view method;
};

namespace QzDebug {

/// Whether the developers' traces are wanted; the debug keys keep it.
inline bool loggingEnabled = true;

/// Messages of timed traces, oldest first. Nothing records any yet.
inline std::vector<std::string>& TimeTraces() {
  static std::vector<std::string> traces;
  return traces;
}

/// Shows a failed assertion in the middle of the screen, across scene loads, until it is tapped
/// away. Give it a root object of its own, which it destroys. It builds its box in code, so that
/// it works when content is what has gone wrong. The engine has no pass of immediate-mode drawing
/// (only the transform of what would be so drawn), so the box is built once, on a canvas of its
/// own above everything, rather than drawn anew each frame; its condition is tested at its start
/// and at each `Setup`, the only places where it can change.
class QzAssertHelper final : public Behaviour {
 public:
  static constexpr int kQzAssertDialogWidthPercent = 50;
  static constexpr int kQzAssertDialogHeightPercent = 30;

  /// Call it in the frame in which the component is added.
  void Setup(bool condition, std::string text);

  void OnWake() override;
  void OnStart() override;

 private:
  void ShowBox();
  void Dismiss() { Destroy(Owner()); }

  bool _assertCondition = true;
  bool _shown = false;
  std::string _text;
  Ref<PlainText> _shownText;
};

}  // namespace QzDebug
}  // namespace Tarnix::Core
