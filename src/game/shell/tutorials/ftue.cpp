#include "game/shell/tutorials/ftue.h"

#include "base/log.h"
#include "client/i_change_event_controller.h"
#include "features/tutorials/tutorial_manager.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Tutorials {
using Game::AppConstants;
namespace AppSharedStrings = Game::AppSharedStrings;

namespace {

int TutorialId() {
  return AppConstants::Instance()->FTUETutorialId();
}

/// An offer that never showed leaves the lobby as a "no" would for this run, but records nothing:
/// the player wasn't asked, so the next start asks again.
void OfferNeverShown() {
  FTUE::AnnounceCancel();
}

/// Whether the player, on an earlier start, played the tutorial past its first checkpoint: past
/// the practice round's result, whose rewards they have had. A "yes" could then bring back no
/// practice round, only what follows it, so the offer of one would promise what it can't give.
bool ResumesPastItsStart() {
  const auto manager = TutorialManager::Instance();
  if (!manager->IsUserInTutorial(TutorialId())) return false;
  const auto tutorial = As<Tutorial>(manager->TutorialList()->LoadById(TutorialId()));
  return tutorial &&
         tutorial->ResumeIndex(manager->UserProgress()->StepIdForTutorial(TutorialId())) > 0;
}

}  // namespace

void FTUE::StartIfNecessary() {
  if (!TutorialManager::Instance()->CanPlayTutorial(TutorialId())) return;
  if (ResumesPastItsStart()) {
    Log::Info("The first-time tutorial goes on where the player left it on an earlier start.");
    StartTutorial();
    return;
  }
  UI::MessageViewController::Present(
      {
          .header = AppSharedStrings::Text("TUTORIAL_START_HEADER"),
          .message = AppSharedStrings::Text("TUTORIAL_START_BODY"),
          .prefabName = "message_two_actions_dialog",
          .positiveButtonText = AppSharedStrings::Text("DIALOG_YES"),
          .negativeButtonText = AppSharedStrings::Text("DIALOG_NO"),
          .confirmPositiveCallback = Closure(&FTUE::StartTutorial),
          .confirmNegativeCallback = Closure(&FTUE::CancelTutorial),
          .unaskedCallback = Closure(&OfferNeverShown),
          .shouldSnapshot = false,
      },
      UI::ViewPresentation::Immediate);
}

void FTUE::StartTutorial() {
  TutorialManager::Instance()->PlayTutorial(TutorialId());
}

// The local progress follows when the server's answer brings it.
void FTUE::CancelTutorial() {
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(
      New<TutorialSkippedChangeEventMessage>(TutorialId()));
  AnnounceCancel();
}

void FTUE::AnnounceCancel() {
  OnCancelTutorial().RaiseEach([](const std::exception& error) {
    Log::Exception(error, "a listener of the end of the first-time tutorial's offer");
  });
}

}  // namespace Tarnix::Tutorials
