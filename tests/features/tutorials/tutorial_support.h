/*
 * Test doubles and message builders for the tutorial tests: probes go straight into a queue or
 * step, while built messages pass through the factory, which makes the steps and actions.
 */
#pragma once

#include <string>
#include <vector>

#include "features/tutorials/tutorial.h"
#include "protocol/messages/live_ops/tutorial.gen.h"

namespace Tarnix::Tutorials::Testing {

/// An action that records what the queue asks of it; it loads and lets go when told to.
class ProbeAction final : public TutorialAction {
 public:
  void OnActionStarted() override {
    ++started;
    if (log) log->push_back("start " + name);
  }
  void OnActionEnded() override {
    ++ended;
    if (log) log->push_back("end " + name);
  }
  bool IsExitConditionMet() override { return exit; }
  bool IsFinishedLoading() override { return loaded; }

  std::string name;
  // Borrowed, so it must outlive the probe; probes sharing one log show their relative order, and
  // null leaves just the counts.
  std::vector<std::string>* log = nullptr;
  int started = 0;
  int ended = 0;
  // With both flags true a probe holds nothing up; a test clears this one to keep a step open, or
  // `loaded` to keep the queue waiting.
  bool exit = true;
  bool loaded = true;
};

/// A reverting probe with no delay.
inline Ref<ProbeAction> MakeProbe(std::string name, std::vector<std::string>* log = nullptr) {
  const auto probe = New<ProbeAction>();
  TutorialActionMessage message;
  // Set before the load, since the probe takes its settings from the message there.
  message.revertsOnEnded = true;
  probe->LoadFromMessage(message);
  probe->name = std::move(name);
  probe->log = log;
  return probe;
}

inline Ref<TutorialActionMessage> ActionMessage(int id, std::string type, int order = 0) {
  const auto message = New<TutorialActionMessage>();
  message->actionId = id;
  message->type = std::move(type);
  message->order = order;
  return message;
}

// Steps play by order, then id, whatever their place in the message: (id 5, order 2), (9, 1), (3,
// 1) play as 3, 9, 5.
inline Ref<TutorialStepMessage> StepMessage(int id, int order,
                                            std::vector<Ref<TutorialActionMessage>> actions = {},
                                            bool checkpoint = false, int delayMs = 0) {
  const auto message = New<TutorialStepMessage>();
  message->stepId = id;
  message->order = order;
  message->actions = std::move(actions);
  message->checkpoint = checkpoint;
  // Milliseconds here, seconds in the step made from it: 250 becomes 0.25.
  message->delayMs = delayMs;
  return message;
}

}  // namespace Tarnix::Tutorials::Testing
