#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Switches a fitter and a layout group off once they have done their work: when the watched
/// rectangle, its own by default, has changed, or after ten seconds. Disabling it switches them on.
class QzDisableLayoutComponents : public Behaviour {
 public:
  static void Describe(Fields<QzDisableLayoutComponents>& fields);

  void StartChecking();
  void SetElements(bool setTo);

  void OnDisable() override;

 private:
  Routine CheckRectValues();
  Routine CheckRectValuesTimeout();

  Ref<RectTransform> _rectTransform;
  Ref<ContentSizeFitter> _contentFitter;
  Ref<LayoutGroup> _layoutGroup;
  /// Between two looks at the rectangle, and the longest it waits, in seconds.
  static constexpr float kCheckTimeDelay = 1;
  static constexpr float kCheckTimeoutDelay = 10;
  Rect _initialRectValues;
  bool _stopChecking = false;
};

class QzDisableLayoutComponentsOnEnable final : public QzDisableLayoutComponents {
 public:
  void OnEnable() override { StartChecking(); }
};

class QzDisableLayoutComponentsOnStart final : public QzDisableLayoutComponents {
 public:
  void OnStart() override { StartChecking(); }
};

}  // namespace Tarnix::UI
