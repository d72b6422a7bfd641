#pragma once

#include "features/tutorials/tutorial.h"

namespace Tarnix {
class TutorialMessage;
class TutorialStepMessage;
}  // namespace Tarnix

// Builds the runtime tutorials from the server's messages. Steps and actions play by ascending
// order, then by ascending id; equal ones keep their order in the message.
namespace Tarnix::Tutorials {

namespace TutorialMessageExtensions {
Ref<Tutorial> MakeTutorial(const TutorialMessage& message);
}  // namespace TutorialMessageExtensions

namespace TutorialStepMessageExtensions {
Ref<ITutorialStep> MakeStep(const TutorialStepMessage& message);
}  // namespace TutorialStepMessageExtensions

namespace TutorialActionMessageExtensions {
/// The kind whose class name is one of the two prefixes and the message's type, the shared family
/// first; a `NullTutorialAction` for a type that no kind has. Never empty.
Ref<ITutorialAction> MakeAction(const TutorialActionMessage& message);
}  // namespace TutorialActionMessageExtensions

}  // namespace Tarnix::Tutorials
