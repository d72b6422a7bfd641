#include "features/tutorials/tutorial_manager.h"

#include <algorithm>

#include "base/log.h"
#include "client/api/tarn_api.h"
#include "client/i_change_event_controller.h"
#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "features/tutorials/tutorial_factory.h"
#include "protocol/messages/live_ops/tutorial.gen.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"

namespace Tarnix::Tutorials {

using Core::ChangeEventControllerLocator;

// Tells the server at every step, at the end and at a skip, each at once.
class TutorialManager::TutorialChangeEventController final : public ITutorialChangeEventController {
 public:
  void OnTutorialStart(const ITutorial&) override {}
  void OnTutorialProgressUpdate(const ITutorial& tutorial, const ITutorialStep& step) override {
    Send(New<TutorialProgressUpdatedChangeEventMessage>(tutorial.TutorialId(), step.StepId()));
  }
  void OnTutorialComplete(const ITutorial& tutorial) override {
    Send(New<TutorialCompletedChangeEventMessage>(tutorial.TutorialId()));
  }
  void OnTutorialSkip(const ITutorial& tutorial) override {
    Send(New<TutorialSkippedChangeEventMessage>(tutorial.TutorialId()));
  }

 private:
  static void Send(Ref<IChangeEvent> event) {
    const auto controller = ChangeEventControllerLocator::Get();
    controller->AddChangeEvent(std::move(event));
    controller->FlushChangeEvents(false, true);
  }
};

std::vector<Ref<TutorialMessage>> TutorialManager::TutorialListModel::TutorialList() const {
  return Data() ? Data()->values : std::vector<Ref<TutorialMessage>>{};
}

Ref<ITutorial> TutorialManager::TutorialListModel::LoadById(int tutorialId) const {
  if (const Ref<Tutorial>* tutorial = _tutorialMap.Find(tutorialId)) return *tutorial;
  return NullTutorial::Instance();
}

// A second tutorial of one id is left out, so that the rest of the data still arrives.
void TutorialManager::TutorialListModel::HandleDataUpdated(const Ref<TutorialListMessage>& data) {
  _tutorialMap.Clear();
  for (const Ref<TutorialMessage>& message : TutorialList()) {
    if (!message) continue;
    if (_tutorialMap.Contains(message->tutorialId)) {
      Log::Warning("Tutorial {0} is listed twice; the first one counts.", message->tutorialId);
      continue;
    }
    _tutorialMap.Add(message->tutorialId, TutorialMessageExtensions::MakeTutorial(*message));
  }
}

Ref<UserTutorialProgressMessage> TutorialManager::UserProgressMapModel::LoadById(
    int tutorialId) const {
  if (Data()) {
    if (const auto* record = Data()->data.Find(tutorialId); record && *record) return *record;
  }
  const auto record = New<UserTutorialProgressMessage>();
  record->tutorialId = tutorialId;
  record->SetState(TutorialProgressState::NotStarted);
  return record;
}

void TutorialManager::UserProgressMapModel::SaveProgress(
    const Ref<UserTutorialProgressMessage>& record) {
  if (!Data()) SetData(New<UserTutorialProgressDictionaryMessage>());
  Data()->data[record->tutorialId] = record;
}

bool TutorialManager::UserProgressMapModel::IsUserInTutorial(int tutorialId) const {
  return LoadById(tutorialId)->IsInProgress();
}

bool TutorialManager::UserProgressMapModel::HasUserCompletedTutorial(int tutorialId) const {
  return LoadById(tutorialId)->IsCompletedOrSkipped();
}

int TutorialManager::UserProgressMapModel::StepIdForTutorial(int tutorialId) const {
  return LoadById(tutorialId)->stepId;
}

void TutorialManager::UserProgressMapModel::UpdateTutorialProgress(int tutorialId, int stepId) {
  const auto record = LoadById(tutorialId);
  record->stepId = stepId;
  record->SetState(TutorialProgressState::Started);
  SaveProgress(record);
}

void TutorialManager::UserProgressMapModel::SetTutorialComplete(int tutorialId) {
  const auto record = LoadById(tutorialId);
  record->SetState(TutorialProgressState::Completed);
  SaveProgress(record);
}

void TutorialManager::UserProgressMapModel::SetTutorialSkipped(int tutorialId) {
  const auto record = LoadById(tutorialId);
  record->SetState(TutorialProgressState::Skipped);
  SaveProgress(record);
}

void TutorialManager::UserProgressMapModel::ClearProgress() {
  if (Data()) Data()->data.Clear();
}

// The models are made with the manager and only bound by the registration, so that a screen that
// asks the manager before the model loader has run finds no tutorial, rather than no model.
TutorialManager::TutorialManager()
    : _currentTutorial(NullTutorial::Instance()),
      _tutorialListModel(New<TutorialListModel>()),
      _userProgressMapModel(New<UserProgressMapModel>()) {}

void TutorialManager::InitGameContextModel(Core::IGameContextController& gcController) {
  _tutorialListModel->InitGameContextModel(gcController, "Tutorials", Core::CacheDataType::System,
                                           true);
  _userProgressMapModel->InitGameContextModel(gcController, "TutorialProgress",
                                              Core::CacheDataType::User, true);
  if (changeEventSendMode == ChangeEventSendMode::SendOnEveryStep) {
    _tutorialChangeEventController = New<TutorialChangeEventController>();
  }
  // The sync errors are heard from here, where the start-up has set the server client, rather than
  // from the manager's making: the manager is made at its first use, which may come before that.
  if (Core::TarnAPILocator::HasAPI()) {
    _syncError = Core::TarnAPILocator::GetAPI()->SyncError().Subscribe(
        BindWeak(this, &TutorialManager::HandleOnSyncError));
  }
}

REGISTER_TYPE(TutorialManager);

void TutorialManager::Describe(Fields<TutorialManager>& fields) {
  fields.Optional("disableTutorials", &TutorialManager::disableTutorials);
  fields.Optional("changeEventSendMode", &TutorialManager::changeEventSendMode);
}

void TutorialManager::OnDestroy() {
  _syncError.Reset();
  Detach();
  _stopping.clear();
  // Disposed, they are bound to nothing and hold nothing; they stay referenced, so that what still
  // asks the destroyed manager before the next start's one is made finds empty models, not none.
  _tutorialListModel->Dispose();
  _userProgressMapModel->Dispose();
}

bool TutorialManager::PlayTutorial(int tutorialId) {
  if (_autocompleteTutorialIdAfterSyncError == tutorialId) {
    ChangeEventControllerLocator::Get()->AddChangeEvent(
        New<TutorialSkippedChangeEventMessage>(tutorialId));
    _autocompleteTutorialIdAfterSyncError.reset();
    return false;
  }
  if (!CanPlayTutorial(tutorialId)) return false;

  Attach(_tutorialListModel->LoadById(tutorialId));
  const Ref<ITutorial> tutorial = _currentTutorial;
  const auto record = _userProgressMapModel->LoadById(tutorialId);
  bool started = false;
  if (Log::Guard("starting a tutorial", [&] {
        if (record->IsInProgress()) {
          started = tutorial->PlayFromStep(record->stepId);
        } else {
          tutorial->Play();
          started = true;
        }
      })) {
    return started;
  }
  // It failed as it started, and is over: whoever asked hears that it didn't start, rather than
  // waiting for an end that would never come, and the play is heard cancelled, its progress kept.
  Log::Guard("cancelling a tutorial that failed to start", [&] { tutorial->Cancel(); });
  if (_currentTutorial == tutorial) LetGo(tutorial);
  return false;
}

bool TutorialManager::CanPlayTutorial(int tutorialId) const {
  return !IsUserInTutorial() && _tutorialListModel->TutorialExists(tutorialId) &&
         !IsTutorialComplete(tutorialId) && !disableTutorials;
}

bool TutorialManager::IsTutorialComplete(int tutorialId) const {
  if (_userProgressMapModel->HasUserCompletedTutorial(tutorialId)) return true;
  if (!_tutorialListModel->TutorialExists(tutorialId)) return false;
  for (const int predecessor : _tutorialListModel->LoadById(tutorialId)->PredecessorTutorialIds()) {
    if (_userProgressMapModel->HasUserCompletedTutorial(predecessor)) return true;
  }
  return false;
}

bool TutorialManager::IsUserInTutorial() const {
  return _currentTutorial->IsPlaying();
}

bool TutorialManager::IsUserInTutorial(int tutorialId) const {
  return _userProgressMapModel->IsUserInTutorial(tutorialId);
}

bool TutorialManager::IsUserInTutorialId(int tutorialId) const {
  return _currentTutorial->TutorialId() == tutorialId;
}

void TutorialManager::SkipCurrentTutorial() {
  const Ref<ITutorial> tutorial = std::exchange(_currentTutorial, NullTutorial::Instance());
  if (tutorial != NullTutorial::Instance()) {
    _stopping.push_back({tutorial, std::move(_tutorialEvents)});
    _tutorialEvents.Clear();
  }
  tutorial->Stop();
}

// A listener of the cancel may already have played the next tutorial, which stays current.
void TutorialManager::CancelCurrentTutorial() {
  const Ref<ITutorial> tutorial = _currentTutorial;
  tutorial->Cancel();
  if (_currentTutorial == tutorial) LetGo(tutorial);
}

void TutorialManager::FastForwardCurrentTutorial() {
  Core::CoroutineHelper::StartCoroutine(FastForwardCurrentTutorialInternal());
}

Routine TutorialManager::FastForwardCurrentTutorialInternal() {
  while (_currentTutorial->IsPlaying()) {
    if (_currentTutorial->IsCurrentStepFullyLoaded()) _currentTutorial->GoToNextStep();
    co_await NextFrame();
  }
}

void TutorialManager::DebugPlayTutorial(int tutorialId, int stepId) {
  _userProgressMapModel->UpdateTutorialProgress(tutorialId, stepId);
  PlayTutorial(tutorialId);
}

void TutorialManager::DebugClearProgess() {
  _userProgressMapModel->ClearProgress();
}

void TutorialManager::HandleOnSyncError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  if (IsUserInTutorial()) _autocompleteTutorialIdAfterSyncError = _currentTutorial->TutorialId();
}

// The handlers come off whatever tutorial had them first: one that a scene change ended silently
// would otherwise hear each event twice when it plays again.
void TutorialManager::Attach(const Ref<ITutorial>& tutorial) {
  Detach();
  // Played again before its skip came: the new play is the one heard.
  ForgetStopping(tutorial);
  _currentTutorial = tutorial;
  _tutorialEvents +=
      tutorial->TutorialStarted().Subscribe(BindWeak(this, &TutorialManager::OnStarted));
  _tutorialEvents += tutorial->TutorialAdvancedToStep().Subscribe(
      BindWeak(this, &TutorialManager::OnAdvancedToStep));
  _tutorialEvents +=
      tutorial->TutorialComplete().Subscribe(BindWeak(this, &TutorialManager::OnComplete));
  _tutorialEvents +=
      tutorial->TutorialSkipped().Subscribe(BindWeak(this, &TutorialManager::OnSkipped));
  _tutorialEvents +=
      tutorial->TutorialCancelled().Subscribe(BindWeak(this, &TutorialManager::OnCancelled));
}

void TutorialManager::Detach() {
  _tutorialEvents.Clear();
}

// A skipped tutorial that reports after another has started lets go of its own handlers only.
void TutorialManager::LetGo(const Ref<ITutorial>& tutorial) {
  if (ForgetStopping(tutorial)) return;
  Detach();
  if (_currentTutorial == tutorial) _currentTutorial = NullTutorial::Instance();
}

bool TutorialManager::ForgetStopping(const Ref<ITutorial>& tutorial) {
  const auto stopping =
      std::ranges::find(_stopping, tutorial, [](const Stopping& entry) { return entry.tutorial; });
  if (stopping == _stopping.end()) return false;
  _stopping.erase(stopping);
  return true;
}

void TutorialManager::OnStarted(const Ref<ITutorial>& tutorial) {
  if (_tutorialChangeEventController) _tutorialChangeEventController->OnTutorialStart(*tutorial);
  TutorialStarted()(tutorial->TutorialId());
}

void TutorialManager::OnAdvancedToStep(const Ref<ITutorial>& tutorial,
                                       const Ref<ITutorialStep>& step) {
  _userProgressMapModel->UpdateTutorialProgress(tutorial->TutorialId(), step->StepId());
  if (_tutorialChangeEventController) {
    _tutorialChangeEventController->OnTutorialProgressUpdate(*tutorial, *step);
  }
  TutorialAdvancedToStep()(tutorial->TutorialId(), step->StepId());
}

void TutorialManager::RecordTheNextCheckpoint() {
  const auto tutorial = As<Tutorial>(_currentTutorial);
  if (!tutorial || !tutorial->IsPlaying()) return;
  const auto steps = tutorial->Steps();
  for (size_t index = static_cast<size_t>(tutorial->CurrentStepIndex()) + 1; index < steps.size();
       ++index) {
    const Ref<ITutorialStep>& step = steps[index];
    if (!step->IsCheckpoint()) continue;
    _userProgressMapModel->UpdateTutorialProgress(tutorial->TutorialId(), step->StepId());
    if (_tutorialChangeEventController)
      _tutorialChangeEventController->OnTutorialProgressUpdate(*tutorial, *step);
    return;
  }
}

void TutorialManager::OnComplete(const Ref<ITutorial>& tutorial) {
  _userProgressMapModel->SetTutorialComplete(tutorial->TutorialId());
  if (_tutorialChangeEventController) _tutorialChangeEventController->OnTutorialComplete(*tutorial);
  LetGo(tutorial);
  TutorialComplete()(tutorial->TutorialId());
}

void TutorialManager::OnSkipped(const Ref<ITutorial>& tutorial) {
  _userProgressMapModel->SetTutorialSkipped(tutorial->TutorialId());
  if (_tutorialChangeEventController) _tutorialChangeEventController->OnTutorialSkip(*tutorial);
  LetGo(tutorial);
  TutorialSkipped()(tutorial->TutorialId());
}

void TutorialManager::OnCancelled(const Ref<ITutorial>& tutorial) {
  LetGo(tutorial);
  TutorialCancelled()(tutorial->TutorialId());
}

}  // namespace Tarnix::Tutorials
