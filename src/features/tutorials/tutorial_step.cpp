#include "features/tutorials/tutorial_step.h"

#include "base/static.h"

namespace Tarnix::Tutorials {

Ref<ITutorialStep> NullTutorialStep::Instance() {
  static Static<Ref<ITutorialStep>> instance;
  if (!*instance) *instance = New<NullTutorialStep>();
  return *instance;
}

}  // namespace Tarnix::Tutorials
