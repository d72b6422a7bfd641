/*
 * Shows three progress notifiers side by side, two of them tied to steps that end when Finish or
 * Fail is called. OnStart gathers each notifier with its bar and caption into a row and counts the
 * completions it hears; OnFrame then redraws the rows. Progress is polled while completions come
 * by event, so a caption can show both the state and how often it was announced.
 */
#include "game/shell/loading/progress_notifiers_scene.h"

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/text/text_block.h"
#include "engine/ui/controls/slider.h"
#include "game/shell/loading/initializable_progress_notifier.h"

namespace Tarnix::Game {

REGISTER_TYPE(SceneStartUpStep);
REGISTER_TYPE(ProgressNotifiersScene);

void SceneStartUpStep::Describe(Fields<SceneStartUpStep>& fields) {
  fields.Method("Finish", &SceneStartUpStep::Finish);
  fields.Method("Fail", &SceneStartUpStep::Fail);
}

void ProgressNotifiersScene::Describe(Fields<ProgressNotifiersScene>& fields) {
  fields.Required("finishedNotifier", &ProgressNotifiersScene::_finishedNotifier);
  fields.Required("finishedBar", &ProgressNotifiersScene::_finishedBar);
  fields.Required("finishedCaption", &ProgressNotifiersScene::_finishedCaption);
  fields.Required("failedNotifier", &ProgressNotifiersScene::_failedNotifier);
  fields.Required("failedBar", &ProgressNotifiersScene::_failedBar);
  fields.Required("failedCaption", &ProgressNotifiersScene::_failedCaption);
  fields.Required("untargetedNotifier", &ProgressNotifiersScene::_untargetedNotifier);
  fields.Required("untargetedBar", &ProgressNotifiersScene::_untargetedBar);
  fields.Required("untargetedCaption", &ProgressNotifiersScene::_untargetedCaption);
}

void ProgressNotifiersScene::OnStart() {
  // The handlers below find their row by index, so the order and size of this list must stay as
  // they are set here.
  _shown = {{_finishedNotifier, _finishedBar, _finishedCaption},
            {_failedNotifier, _failedBar, _failedCaption},
            {_untargetedNotifier, _untargetedBar, _untargetedCaption}};
  // The one without a step completed as it woke, before anyone listened; the others are heard.
  for (Shown& shown : _shown) {
    if (!shown.notifier->initializable) continue;
    // The subscriptions are declared after the rows, so they are destroyed first and no handler
    // outlives the row it counts in.
    _completions += shown.notifier->ProgressCompleteEvent.Subscribe(
        Closure([this, at = &shown - _shown.data()](Core::IProgressNotifier&) {
          ++_shown[at].completions;
        }));
  }
}

void ProgressNotifiersScene::OnFrame() {
  for (Shown& shown : _shown) Show(shown);
}

void ProgressNotifiersScene::Show(Shown& shown) const {
  const float progress = shown.notifier->Progress();
  // Progress 0.25 on a bar from 2 to 10 gives 2 + 0.25 * 8 = 4.
  shown.bar->SetValueWithoutNotify(shown.bar->MinValue() +
                                   progress * (shown.bar->MaxValue() - shown.bar->MinValue()));
  const Ref<Core::IInitializable>& step = shown.notifier->initializable;
  // Tested before progress: a notifier without a step is complete too, and the last branch would
  // call into a null step.
  if (!step) {
    shown.caption->SetText(
        Format("Nothing to wait for: complete from its creation, at {0:0}%", progress * 100));
  } else if (progress < 1) {
    shown.caption->SetText("Waiting for its step: 0%");
  } else {
    // A failed step also brings progress to 1, so only the step can tell which ending it was.
    shown.caption->SetText(
        Format("{0}: complete at 100%, heard {1} {2}",
               step->InitializedFailed() ? "The step failed" : "The step is done",
               shown.completions, shown.completions == 1 ? "time" : "times"));
  }
}

}  // namespace Tarnix::Game
