#pragma once

#include <optional>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "core/lifecycle/singleton.h"
#include "features/tutorials/tutorial.h"

namespace Tarnix {
class IAPIRequest;
class ResponseMessage;
class TutorialListMessage;
class TutorialMessage;
class UserTutorialProgressDictionaryMessage;
class UserTutorialProgressMessage;
}  // namespace Tarnix

namespace Tarnix::Tutorials {

/// Tells the server of a tutorial's steps, its completion and its skip, each on a flush of its own.
class ITutorialChangeEventController : public virtual Object {
 public:
  virtual void OnTutorialStart(const ITutorial& tutorial) = 0;
  virtual void OnTutorialProgressUpdate(const ITutorial& tutorial, const ITutorialStep& step) = 0;
  virtual void OnTutorialComplete(const ITutorial& tutorial) = 0;
  virtual void OnTutorialSkip(const ITutorial& tutorial) = 0;
};

/// Plays at most one tutorial at a time, records its progress, tells the server, and repeats the
/// life of the current tutorial as static events.
class TutorialManager final : public Core::Singleton<TutorialManager>,
                              public Core::IGameContextModel {
 public:
  /// The tutorials that the server publishes ("Tutorials"), built into runtime tutorials by id. A
  /// tutorial that plays while the data changes goes on with its old object.
  class TutorialListModel final : public Core::GameContextModel<TutorialListMessage> {
   public:
    std::vector<Ref<TutorialMessage>> TutorialList() const;
    bool TutorialExists(int tutorialId) const { return _tutorialMap.Contains(tutorialId); }
    /// `NullTutorial` when absent.
    Ref<ITutorial> LoadById(int tutorialId) const;

   protected:
    void HandleDataUpdated(const Ref<TutorialListMessage>& data) override;

   private:
    OrderedMap<int, Ref<Tutorial>> _tutorialMap;
  };

  /// The player's progress through the tutorials ("TutorialProgress"), by tutorial id.
  class UserProgressMapModel final
      : public Core::GameContextModel<UserTutorialProgressDictionaryMessage> {
   public:
    /// A new record, not stored, when there is none.
    Ref<UserTutorialProgressMessage> LoadById(int tutorialId) const;
    /// Makes the map when the server sent none.
    void SaveProgress(const Ref<UserTutorialProgressMessage>& record);
    bool IsUserInTutorial(int tutorialId) const;
    bool HasUserCompletedTutorial(int tutorialId) const;
    int StepIdForTutorial(int tutorialId) const;
    void UpdateTutorialProgress(int tutorialId, int stepId);
    void SetTutorialComplete(int tutorialId);
    void SetTutorialSkipped(int tutorialId);
    void ClearProgress();
  };

  enum class ChangeEventSendMode { SendOnEveryStep };

  /// The settings of the manager's object: `disableTutorials`, `changeEventSendMode`.
  static void Describe(Fields<TutorialManager>& fields);

  static Multicast<void(int)>& TutorialStarted() { return *_tutorialStarted; }
  static Multicast<void(int, int)>& TutorialAdvancedToStep() { return *_tutorialAdvancedToStep; }
  /// With the tutorial's id.
  static Multicast<void(int)>& TutorialComplete() { return *_tutorialComplete; }
  /// With the tutorial's id, when the player leaves it before its end.
  static Multicast<void(int)>& TutorialSkipped() { return *_tutorialSkipped; }
  static Multicast<void(int)>& TutorialCancelled() { return *_tutorialCancelled; }

  TutorialManager();

  /// Binds "Tutorials" and "TutorialProgress", and listens for sync errors.
  void InitGameContextModel(Core::IGameContextController& gcController) override;
  /// Lets go of the server client and disposes of both models; a restart, which destroys the
  /// object, makes another manager.
  void OnDestroy() override;

  /// Whether it started or resumed.
  bool PlayTutorial(int tutorialId);
  bool CanPlayTutorial(int tutorialId) const;
  /// Its own record, or that of one of its predecessors, is completed or skipped.
  bool IsTutorialComplete(int tutorialId) const;
  /// Whether the current tutorial plays.
  bool IsUserInTutorial() const;
  /// Whether the record of that tutorial is in progress, playing or not.
  bool IsUserInTutorial(int tutorialId) const;
  bool IsUserInTutorialId(int tutorialId) const;
  /// The tutorial is reported skipped a frame later; the manager lets go at once.
  void SkipCurrentTutorial();
  void CancelCurrentTutorial();
  /// Runs through the remaining steps, a step a frame as soon as each has loaded.
  void FastForwardCurrentTutorial();
  /// Records the current tutorial at its next checkpoint while it plays on where it is, so that a
  /// new start resumes there: a step that has just done what must not be done twice (a result
  /// sent to the server) says so in the same moment, with no frame between for a quit.
  void RecordTheNextCheckpoint();

  bool DisableTutorials() const { return disableTutorials; }
  void SetDisableTutorials(bool disable) { disableTutorials = disable; }

  const Ref<TutorialListModel>& TutorialList() const { return _tutorialListModel; }
  const Ref<UserProgressMapModel>& UserProgress() const { return _userProgressMapModel; }
  const Ref<ITutorial>& CurrentTutorial() const { return _currentTutorial; }

  int DebugGetCurrentTutorialId() const { return _currentTutorial->TutorialId(); }
  void DebugPlayTutorial(int tutorialId, int stepId);
  void DebugClearProgess();

  void HandleOnSyncError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);

 private:
  class TutorialChangeEventController;

  void Attach(const Ref<ITutorial>& tutorial);
  void Detach();
  void LetGo(const Ref<ITutorial>& tutorial);
  /// Forgets a skipped tutorial's handlers; whether it was one.
  bool ForgetStopping(const Ref<ITutorial>& tutorial);
  void OnStarted(const Ref<ITutorial>& tutorial);
  void OnAdvancedToStep(const Ref<ITutorial>& tutorial, const Ref<ITutorialStep>& step);
  void OnComplete(const Ref<ITutorial>& tutorial);
  void OnSkipped(const Ref<ITutorial>& tutorial);
  void OnCancelled(const Ref<ITutorial>& tutorial);
  Routine FastForwardCurrentTutorialInternal();

  static inline Static<Multicast<void(int)>> _tutorialStarted;
  static inline Static<Multicast<void(int, int)>> _tutorialAdvancedToStep;
  static inline Static<Multicast<void(int)>> _tutorialComplete;
  static inline Static<Multicast<void(int)>> _tutorialSkipped;
  static inline Static<Multicast<void(int)>> _tutorialCancelled;

  Ref<ITutorial> _currentTutorial;
  /// A skipped tutorial and its handlers, which hear its skip though another tutorial starts (and
  /// may be skipped) first, or the data that built it is replaced.
  struct Stopping {
    Ref<ITutorial> tutorial;
    Subscriptions events;
  };
  Ref<TutorialListModel> _tutorialListModel;
  Ref<UserProgressMapModel> _userProgressMapModel;
  bool disableTutorials = false;
  ChangeEventSendMode changeEventSendMode = ChangeEventSendMode::SendOnEveryStep;
  std::optional<int> _autocompleteTutorialIdAfterSyncError;
  Ref<ITutorialChangeEventController> _tutorialChangeEventController;
  /// The handlers on the current tutorial's events, attached once a play.
  Subscriptions _tutorialEvents;
  /// The skipped tutorials that have yet to report their skip, in the order skipped.
  std::vector<Stopping> _stopping;
  Subscription _syncError;
};

}  // namespace Tarnix::Tutorials
