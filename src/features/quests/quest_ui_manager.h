#pragma once

#include "core/lifecycle/managed_singleton.h"

namespace Tarnix::Quests {

// TODO(quests): the manager itself, which announces completed quests.
class QuestUIManager final : public Core::ManagedSingleton<QuestUIManager> {
 public:
  void PreInitialzeSetup() {}
  /// Disposing of the result ends the announcements.
  Ref<Core::IDisposable> Initialize() { return this; }
  /// Forgets the completion sliders still to be shown.
  void ClearCompleteSliderViewQueue() {}
};

}  // namespace Tarnix::Quests
