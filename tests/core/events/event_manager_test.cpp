#include "core/events/event_manager.h"

#include "tests/support/engine/engine_test.h"

namespace Tarnix::Events {
namespace {

struct Daubed {
  int number = 0;
};
struct DaubedFree : Daubed {};
struct Won {};
struct Named final : QuestEventBase<Named> {};

struct Listener final : Behaviour, IEventListener<Daubed>, IEventListener<Won>, IEventListener<> {
  explicit Listener(std::string* heard = nullptr) : heard(heard) {}

  void AttachToEvents() override {
    EventManager::AttachListener<Daubed>(this);
    EventManager::AttachListener<Won>(this);
  }
  void DetachFromEvents() override { EventManager::DetachListener<Daubed>(this); }
  void OnEventReceived(const Daubed& event) override { *heard += std::to_string(event.number); }
  void OnEventReceived(const Won&) override { *heard += "won"; }
  void OnEventReceived(const IEvent&) override { *heard += "named"; }

  std::string* heard;
};

// Attaches with `Listen`, and never detaches by hand.
struct Keeper final : Behaviour, IEventListener<Daubed>, IEventListener<Won> {
  void AttachToEvents() override { Listen<Daubed, Won>(this); }
  void OnEventReceived(const Daubed& event) override { heard += std::to_string(event.number); }
  void OnEventReceived(const Won&) override { heard += "won"; }

  std::string heard;
};

// Listens for stretches of its life, through the subscription that it holds.
struct Stretches final : IEventListener<Daubed> {
  void AttachToEvents() override { Listen<Daubed>(this); }
  void OnEventReceived(const Daubed& event) override { heard += std::to_string(event.number); }
  void Begin() { listening = ListenWhileHeld(); }

  Subscription listening;
  std::string heard;
};

class EventManagerTest : public Testing::EngineTest {
 protected:
  EventManagerTest() {
    listener->heard = &heard;
    listener->AttachToEvents();
  }

  std::string heard;
  Ref<Listener> listener = Testing::Spawn<Listener>();
};

TEST_F(EventManagerTest, AnEventReachesTheListenersOfItsOwnTypeOnce) {
  listener->AttachToEvents();
  EventManager::Broadcast(Daubed{7});
  EventManager::Broadcast(DaubedFree{{8}});
  listener->DetachFromEvents();
  EventManager::Broadcast(Daubed{9});
  EventManager::Broadcast(Won());
  EXPECT_EQ(heard, "7won");
}

TEST_F(EventManagerTest, AComponentDestroyedWhileSubscribedIsNeverCalledAgain) {
  Destroy(listener);
  Testing::RunFrames();
  EventManager::Broadcast(Won());
  EXPECT_EQ(heard, "");
}

TEST_F(EventManagerTest, AListenerLetsGoOfEverythingItAttachedAtOnce) {
  const auto keeper = Testing::Spawn<Keeper>();
  keeper->AttachToEvents();
  keeper->AttachToEvents();
  EventManager::Broadcast(Daubed{1});
  keeper->DetachFromEvents();
  EventManager::Broadcast(Daubed{2});
  EventManager::Broadcast(Won());
  keeper->AttachToEvents();
  EventManager::DetachListener<Daubed>(keeper);
  EventManager::Broadcast(Daubed{3});
  keeper->AttachToEvents();
  EventManager::Broadcast(Daubed{4});
  EventManager::Broadcast(Won());
  EXPECT_EQ(keeper->heard, "14won");
}

TEST_F(EventManagerTest, AStretchListensOnceUntilItsSubscriptionEndsAndANewOneTakesItsPlace) {
  const auto stretches = New<Stretches>();
  stretches->Begin();
  stretches->Begin();  // the old stretch's end lets go of nothing
  EventManager::Broadcast(Daubed{1});
  stretches->listening.Reset();
  EventManager::Broadcast(Daubed{2});
  stretches->Begin();
  EventManager::Broadcast(Daubed{3});
  stretches->DetachFromEvents();  // sooner, by the bus's own operation
  EventManager::Broadcast(Daubed{4});
  EXPECT_EQ(stretches->heard, "13");
}

TEST_F(EventManagerTest, ASelfNamingEventDoesNotMixWithTheTypeOfThatName) {
  EventManager::AttachListenerToEvent(*Named::GetSharedEvent(), listener);
  EventManager::BroadcastEvent(Named());
  EXPECT_EQ(heard, "named");
  EXPECT_THROW(EventManager::Broadcast(Named()), InvalidOperationError);
}

}  // namespace
}  // namespace Tarnix::Events
