#pragma once

#include "base/static.h"
#include "core/lifecycle/disposable.h"
#include "protocol/change_event.h"

// How features report what the player did. They apply the change locally, then queue its event:
//
//     QueueEvent(New<VisitRoomChangeEventMessage>(roomId));
namespace Tarnix {
class IAPIRequest;
}

namespace Tarnix::Core {

class ChangeEventControllerSettings;
class IGameContextControllerInternal;
class ITarnAPI;

class IChangeEventPreCommitHook : public virtual Object {
 public:
  /// Returns what to queue under that version: the same event, or another in its place.
  virtual Ref<IChangeEvent> EditChangeEventBeforeSubmit(Ref<IChangeEvent> eventMessage,
                                                        uint32_t eventVersion) = 0;
};

class IChangeEventPostCommitHook : public virtual Object {
 public:
  virtual void HandleActionsAfterSubmit(uint32_t eventVersion) = 0;
};

/// Numbers change events and keeps them until the server has confirmed them. They leave with every
/// blocking request, on a timer, and on pause and quit.
class IChangeEventController : public IDisposable {
 public:
  // The operations of its design, in the order of their slots.
  /// What the next event will get. Some draws are seeded with it.
  virtual uint32_t NextChangeEventVersion() const = 0;
  virtual std::string ChangeEventQueueDescription() const = 0;
  /// Holds the timer, as during a round.
  virtual bool CantSendOnTimer() const = 0;
  virtual void SetCantSendOnTimer(bool cantSend) = 0;

  /// After the server client's `Init` and before the game context's, so that it hears of an answer
  /// between the two.
  virtual void Init(ITarnAPI& tarnAPI, IGameContextControllerInternal& gameContextController,
                    Ref<ChangeEventControllerSettings> settings) = 0;

  virtual void AddChangeEvent(Ref<IChangeEvent> changeEvent) = 0;
  /// Sends nothing before login, or while an earlier batch is unconfirmed.
  virtual void FlushChangeEvents(bool updateTimeSkew) { FlushChangeEvents(false, updateTimeSkew); }
  virtual void FlushChangeEvents(bool synchronousFlush, bool updateTimeSkew) = 0;

  virtual void AddPreCommitHook(Ref<IChangeEventPreCommitHook> hook) = 0;
  virtual void AddPostCommitHook(Ref<IChangeEventPostCommitHook> hook) = 0;

  /// For a switch of server: removes the kept events, and keeps none for the rest of the run.
  virtual void ClearChangeEventCache() = 0;
  /// Forgets every event and the numbering, for a switch of account.
  virtual void ResetChangeEventController() = 0;

  virtual void DebugForceSyncError() = 0;
  virtual void DebugSubmitChangeEvents() = 0;
  virtual void DebugForceSDVUpdate() = 0;

  // Its own, after them.
  /// For an event that reports what another action brought about, such as an offer that a level
  /// reached opens: it is queued at the end of the frame, after the event of the action itself,
  /// which the server must have applied first. Whatever sends or keeps the queue takes it in first.
  virtual void AddConsequentChangeEvent(Ref<IChangeEvent> changeEvent) {
    AddChangeEvent(std::move(changeEvent));
  }
  /// Whether the kept events wait for the login to name the account they go to: a call that moves
  /// the device to another account was on its way when the game last ended.
  virtual bool WaitsToKnowItsAccount() const { return false; }
  /// Whether events wait to be sent or confirmed.
  virtual bool HasPendingChangeEvents() const { return false; }
  /// Counts those resets. A request made before the last one was made for the account that was
  /// there then, and its answer is no longer this store's.
  virtual uint32_t StoreGeneration() const { return 0; }
};

/// What the server client needs besides.
class IChangeEventControllerInternal : public IChangeEventController {
 public:
  virtual void PiggybackChangeEventsOntoRequestMessage(const Ref<IAPIRequest>& requestMessage) = 0;
};

class ChangeEventControllerLocator final {
 public:
  ChangeEventControllerLocator() = delete;
  static void Set(Ref<IChangeEventController> controller);
  /// Throws `InvalidOperationError` when none was set.
  static Ref<IChangeEventController> Get();
  static bool IsSet();

 private:
  static inline Static<Ref<IChangeEventController>> _controller;
};

namespace IChangeEventExtensions {
void QueueEvent(Ref<IChangeEvent> changeEvent);
}
using IChangeEventExtensions::QueueEvent;

}  // namespace Tarnix::Core
