#pragma once

#include "features/tutorials/tutorial.h"

namespace Tarnix {
class TutorialMessage;
class TutorialStepMessage;
}  // namespace Tarnix

/// Builds the runtime tutorials from the server's messages. Steps and actions play by ascending
/// order, then by ascending id.
namespace Tarnix::Tutorials::TutorialFactory {

Ref<Tutorial> MakeTutorial(const TutorialMessage& message);
Ref<ITutorialStep> MakeStep(const TutorialStepMessage& message);
/// A `NullTutorialAction` for a type that no action kind has; never empty.
Ref<ITutorialAction> MakeAction(const TutorialActionMessage& message);

}  // namespace Tarnix::Tutorials::TutorialFactory
