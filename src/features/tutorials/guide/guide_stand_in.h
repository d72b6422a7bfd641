#pragma once

#include "engine/scene/component.h"

namespace Tarnix::Tutorials {

/// On a screen's own picture of a host who also speaks as the tutorials' guide: while a tutorial
/// plays, the guide speaks for the host, so the picture stays hidden rather than show the same
/// face twice. Each time the picture is shown it asks again. It needs a `CanvasGroup` beside it.
class GuideStandIn final : public Behaviour {
 public:
  static void Describe(Fields<GuideStandIn>& fields);

  void OnEnable() override;
};

}  // namespace Tarnix::Tutorials
