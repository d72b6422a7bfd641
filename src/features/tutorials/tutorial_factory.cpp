/*
 * Turns a served tutorial message into a runtime tutorial, top down: the tutorial builder calls
 * the step builder, and both pass their actions to one action builder. Each list is filtered and
 * sorted first, so children are added in play order. No state is kept here between calls.
 */
#include "features/tutorials/tutorial_factory.h"

#include <algorithm>

#include "base/log.h"
#include "core/time/served_pacing.h"
#include "protocol/messages/live_ops/tutorial.gen.h"

namespace Tarnix::Tutorials {
namespace {

// Empty entries are dropped before the sort, because the comparison dereferences both sides.
// Entries (order 2, id 1), (order 1, id 9), (order 1, id 4) come out with ids 4, 9, 1.
template <class T, class Id>
std::vector<Ref<T>> InPlayOrder(const std::vector<Ref<T>>& messages, Id id) {
  std::vector<Ref<T>> sorted;
  for (const Ref<T>& message : messages) {
    if (message) sorted.push_back(message);
  }
  std::ranges::stable_sort(sorted, [&](const Ref<T>& a, const Ref<T>& b) {
    if (a->order != b->order) return a->order < b->order;
    return id(*a) < id(*b);
  });
  return sorted;
}

int ActionId(const TutorialActionMessage& message) {
  return message.actionId;
}

}  // namespace

Ref<Tutorial> TutorialMessageExtensions::MakeTutorial(const TutorialMessage& message) {
  const Ref<Tutorial> tutorial = New<Tutorial>(message.tutorialId, message.predecessors);
  for (const Ref<TutorialStepMessage>& step :
       InPlayOrder(message.steps, [](const TutorialStepMessage& m) { return m.stepId; })) {
    tutorial->AddStep(TutorialStepMessageExtensions::MakeStep(*step));
  }
  // These belong to the tutorial itself, apart from the actions each step gets in MakeStep.
  for (const Ref<TutorialActionMessage>& action : InPlayOrder(message.actions, ActionId)) {
    tutorial->AddAction(TutorialActionMessageExtensions::MakeAction(*action));
  }
  return tutorial;
}

Ref<ITutorialStep> TutorialStepMessageExtensions::MakeStep(const TutorialStepMessage& message) {
  // Milliseconds become seconds here: a paced value of 1500 gives 1.5.
  const float delay = static_cast<float>(Core::ServedPacingMilliseconds(message.delayMs,
                                                                        "before a tutorial step")) *
                      0.001f;
  const Ref<ITutorialStep> step = New<TutorialStep>(message.stepId, delay, message.checkpoint);
  for (const Ref<TutorialActionMessage>& action : InPlayOrder(message.actions, ActionId)) {
    step->AddAction(TutorialActionMessageExtensions::MakeAction(*action));
  }
  return step;
}

Ref<ITutorialAction> TutorialActionMessageExtensions::MakeAction(
    const TutorialActionMessage& message) {
  Ref<ITutorialAction> action = TutorialActionTable::Make(message.type);
  // An unknown type must still yield an object, since it is dereferenced below and the callers add
  // it unchecked.
  if (!action) {
    Log::Info("No tutorial action is of type \"{0}\"; it does nothing.", message.type);
    action = New<NullTutorialAction>();
  }
  action->LoadFromMessage(message);
  return action;
}

}  // namespace Tarnix::Tutorials
