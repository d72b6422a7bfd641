#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "core/lifecycle/disposable.h"
#include "game_data/limited_time_events/limited_time_event.h"

// The one service that tells which events run and which the player may take part in, marks their
// notices seen, finishes their tasks and opens their dialogs.
namespace Tarnix::LimitedTimeEvents {

class ILimitedTimeEventManager : public virtual Core::IDisposable {
 public:
  /// A new list, in the installed list's order.
  virtual std::vector<Ref<ILimitedTimeEvent>> ActiveEventsUserCanParticipateIn() = 0;
  /// The null event unless the player may take part in it; it need not be active.
  virtual Ref<ILimitedTimeEvent> ActiveEventUserCanParticipateIn(int eventId) = 0;
  /// Whatever its state.
  virtual Ref<ILimitedTimeEvent> EventWithId(int eventId) = 0;
  virtual Ref<ILimitedTimeEvent> ActiveEventUserIsEligibleForForFilter(
      const Ref<ILimitedTimeEventFilter>& filter) = 0;
  virtual Ref<ILimitedTimeEvent> ActiveEventUserCanParticipateInForFilter(
      const Ref<ILimitedTimeEventFilter>& filter) = 0;
  virtual void HandleTimerIconViewHudIconTapped(int eventId) = 0;
  virtual void HandleTimerIconViewEndTimeReached(int eventId) = 0;
  virtual void AddNoticeDialogForEvent(const Ref<ILimitedTimeEvent>& myEvent,
                                       LimitedTimeEventNoticeType noticeType) = 0;
  virtual void AddLockedDialogForEvent(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void AddEventCompleteDialogForEvent(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void AddConnectionDialogForEvent(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void ResetOnLogin() = 0;
  virtual void HandleEventCompleted(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void HandleTaskCompletedInEvent(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void CollectEventCompletedRewards(int eventId) = 0;
  virtual void UpdateEventProgress(const Ref<ILimitedTimeEvent>& myEvent,
                                   DialogSeenState seenState) = 0;
  /// `eventDialogSeenState` is the whole bit set after the change.
  virtual void SendSeenStateChangeEventMessage(int eventId, int eventDialogSeenState) = 0;
  virtual void RefreshEventsAndNoticeOnGameContextUpdate() = 0;
  /// True when the sets were rebuilt.
  virtual bool RefreshEvents(bool forceUpdate) = 0;
  virtual void UpdateEventHUD(bool forceUpdate) = 0;
  virtual void OnEventNoticeOKButtonPressed(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void OnEventIntroDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void OnEventMainDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void OnEventAlmostExpiredDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void OnEventExpiredDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual void OnEventCompleteDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual bool CanParticipateInEvent(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual bool CanCompleteEvent(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual bool CanShowEventIcon(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual bool CanCompleteCurrentTaskOfEvent(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual bool IsEligibleForEvent(const Ref<ILimitedTimeEvent>& myEvent) = 0;
  virtual bool EventEnabledForCurrentUserLevel(const Ref<ILimitedTimeEvent>& myEvent) = 0;
};

class LimitedTimeEventManagerLocator final {
 public:
  LimitedTimeEventManagerLocator() = delete;
  /// The installed manager; while none is, one null manager that stays until replaced.
  static Ref<ILimitedTimeEventManager> GetManager();
  /// Disposes the one installed before.
  static void SetManager(Ref<ILimitedTimeEventManager> manager);

 private:
  /// The installed manager.
  static inline Static<Ref<ILimitedTimeEventManager>> _manager;
};

/// Sorts the installed list into active, upcoming and expired events and answers the queries
/// from those sets. The rules of who may take part, the notices and what the server hears are
/// the subclass's.
class DefaultLimitedTimeEventManager : public ILimitedTimeEventManager {
 public:
  // What the base answers itself, the same for every manager.
  std::vector<Ref<ILimitedTimeEvent>> ActiveEventsUserCanParticipateIn() final;
  Ref<ILimitedTimeEvent> ActiveEventUserCanParticipateIn(int eventId) final;
  Ref<ILimitedTimeEvent> EventWithId(int eventId) final;
  Ref<ILimitedTimeEvent> ActiveEventUserIsEligibleForForFilter(
      const Ref<ILimitedTimeEventFilter>& filter) final;
  Ref<ILimitedTimeEvent> ActiveEventUserCanParticipateInForFilter(
      const Ref<ILimitedTimeEventFilter>& filter) final;
  void ResetOnLogin() final { RefreshEvents(true); }
  bool RefreshEvents(bool forceUpdate) final;
  void OnEventMainDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) final;
  void OnEventAlmostExpiredDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) final;

  // What a manager may do otherwise, in this order; the rest of the contract is the subclass's.
  void Dispose() override {}
  void UpdateEventProgress(const Ref<ILimitedTimeEvent>& myEvent,
                           DialogSeenState seenState) override;
  void OnEventIntroDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) override;
  void OnEventExpiredDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) override;
  bool CanCompleteCurrentTaskOfEvent(const Ref<ILimitedTimeEvent>& myEvent) override;
  void RefreshEventsAndNoticeOnGameContextUpdate() override {}

 protected:
  /// In the installed list's order.
  OrderedMap<int, Ref<ILimitedTimeEvent>> activeEvents;
  OrderedMap<int, Ref<ILimitedTimeEvent>> incomingEvents;
  /// Every event expired at the last rebuild; which still owe a notice is the subclass's rule.
  OrderedMap<int, Ref<ILimitedTimeEvent>> expiredWithDialogToShowEvents;
};

/// Stands in while no manager is installed: no events, every test false.
class NullLimitedTimeEventManager final : public ILimitedTimeEventManager {
 public:
  std::vector<Ref<ILimitedTimeEvent>> ActiveEventsUserCanParticipateIn() override { return {}; }
  Ref<ILimitedTimeEvent> ActiveEventUserCanParticipateIn(int) override {
    return NullLimitedTimeEvent::Instance();
  }
  Ref<ILimitedTimeEvent> EventWithId(int eventId) override {
    return LimitedTimeEventListFactory::GetEventById(eventId);
  }
  Ref<ILimitedTimeEvent> ActiveEventUserIsEligibleForForFilter(
      const Ref<ILimitedTimeEventFilter>&) override {
    return NullLimitedTimeEvent::Instance();
  }
  Ref<ILimitedTimeEvent> ActiveEventUserCanParticipateInForFilter(
      const Ref<ILimitedTimeEventFilter>&) override {
    return NullLimitedTimeEvent::Instance();
  }
  void HandleTimerIconViewHudIconTapped(int) override {}
  void HandleTimerIconViewEndTimeReached(int) override {}
  void AddNoticeDialogForEvent(const Ref<ILimitedTimeEvent>&, LimitedTimeEventNoticeType) override {
  }
  void AddLockedDialogForEvent(const Ref<ILimitedTimeEvent>&) override {}
  void AddEventCompleteDialogForEvent(const Ref<ILimitedTimeEvent>&) override {}
  void AddConnectionDialogForEvent(const Ref<ILimitedTimeEvent>&) override {}
  void ResetOnLogin() override {}
  void HandleEventCompleted(const Ref<ILimitedTimeEvent>&) override {}
  void HandleTaskCompletedInEvent(const Ref<ILimitedTimeEvent>&) override {}
  void CollectEventCompletedRewards(int) override {}
  void UpdateEventProgress(const Ref<ILimitedTimeEvent>&, DialogSeenState) override {}
  void SendSeenStateChangeEventMessage(int, int) override {}
  void RefreshEventsAndNoticeOnGameContextUpdate() override {}
  bool RefreshEvents(bool) override { return false; }
  void UpdateEventHUD(bool) override {}
  void OnEventNoticeOKButtonPressed(const Ref<ILimitedTimeEvent>&) override {}
  void OnEventIntroDialogSeen(const Ref<ILimitedTimeEvent>&) override {}
  void OnEventMainDialogSeen(const Ref<ILimitedTimeEvent>&) override {}
  void OnEventAlmostExpiredDialogSeen(const Ref<ILimitedTimeEvent>&) override {}
  void OnEventExpiredDialogSeen(const Ref<ILimitedTimeEvent>&) override {}
  void OnEventCompleteDialogSeen(const Ref<ILimitedTimeEvent>&) override {}
  bool CanParticipateInEvent(const Ref<ILimitedTimeEvent>&) override { return false; }
  bool CanCompleteEvent(const Ref<ILimitedTimeEvent>&) override { return false; }
  bool CanShowEventIcon(const Ref<ILimitedTimeEvent>&) override { return false; }
  bool CanCompleteCurrentTaskOfEvent(const Ref<ILimitedTimeEvent>&) override { return false; }
  bool IsEligibleForEvent(const Ref<ILimitedTimeEvent>&) override { return false; }
  bool EventEnabledForCurrentUserLevel(const Ref<ILimitedTimeEvent>&) override { return false; }
  void Dispose() override {}
};

}  // namespace Tarnix::LimitedTimeEvents
