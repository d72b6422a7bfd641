#pragma once

#include <string>
#include <vector>

#include "client/i_change_event_controller.h"

namespace Tarnix::Testing {

/// A change-event controller that only writes down what is queued: a subclass turns each event
/// that it knows into `lines`, and sending, hooks and the queue's upkeep do nothing.
class ChangeEventJournal : public Core::IChangeEventController {
 public:
  std::vector<std::string> lines;

  uint32_t NextChangeEventVersion() const override { return 1; }
  std::string ChangeEventQueueDescription() const override { return {}; }
  bool CantSendOnTimer() const override { return false; }
  void SetCantSendOnTimer(bool) override {}
  void Init(Core::ITarnAPI&, Core::IGameContextControllerInternal&,
            Ref<Core::ChangeEventControllerSettings>) override {}
  void FlushChangeEvents(bool, bool) override {}
  void AddPreCommitHook(Ref<Core::IChangeEventPreCommitHook>) override {}
  void AddPostCommitHook(Ref<Core::IChangeEventPostCommitHook>) override {}
  void ClearChangeEventCache() override {}
  void ResetChangeEventController() override {}
  void DebugForceSyncError() override {}
  void DebugSubmitChangeEvents() override {}
  void DebugForceSDVUpdate() override {}
  void Dispose() override {}
};

}  // namespace Tarnix::Testing
