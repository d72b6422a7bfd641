/*
 * Checks when listeners hear events from the static bus, and when they stop. A listener attaches
 * either through EventManager or through Listen, whose subscriptions it can let go of itself; the
 * tests mix, repeat and end both ways, also during a broadcast and after a listener is destroyed.
 * Listeners append what they hear to a string, so one comparison covers which events arrived, how
 * often and in what order. The fixture attaches its own listener to Daubed and Won before each
 * test body.
 */
#include "core/events/event_manager.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/engine/engine_test.h"

namespace Tarnix::Events {
namespace {

struct Daubed {
  int number = 0;
};
// Derived only to show that a broadcast goes by the exact type: listeners for Daubed do not hear
// it.
struct DaubedFree : Daubed {};
struct Won {};
struct Named final : QuestEventBase<Named> {};
// Slow to make, so that two threads that ask for it at once both find it missing.
struct SlowlyMade final : QuestEventBase<SlowlyMade> {
  SlowlyMade() { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }
};

struct Listener final : Behaviour, IEventListener<Daubed>, IEventListener<Won>, IEventListener<> {
  // The pointer must be set before an event arrives, as the handlers write through it. The fixture
  // does so before attaching.
  explicit Listener(std::string* heard = nullptr) : heard(heard) {}

  void AttachToEvents() override {
    EventManager::AttachListener<Daubed>(this);
    EventManager::AttachListener<Won>(this);
  }
  // Leaves Won attached on purpose of the first test, which expects to hear it after this call.
  void DetachFromEvents() override { EventManager::DetachListener<Daubed>(this); }
  void OnEventReceived(const Daubed& event) override { *heard += std::to_string(event.number); }
  void OnEventReceived(const Won&) override { *heard += "won"; }
  void OnEventReceived(const IEvent&) override { *heard += "named"; }
  void ListenNamed() { Listen(*Named::GetSharedEvent(), this); }

  std::string* heard;
};

// Attaches with `Listen`, and never detaches by hand.
struct Keeper final : Behaviour, IEventListener<Daubed>, IEventListener<Won> {
  // There is no DetachFromEvents here: the inherited one ends whatever Listen has attached.
  void AttachToEvents() override { Listen<Daubed, Won>(this); }
  void OnEventReceived(const Daubed& event) override { heard += std::to_string(event.number); }
  void OnEventReceived(const Won&) override { heard += "won"; }

  std::string heard;
};

// Listens for stretches of its life, through the subscription that it holds.
struct Stretches final : IEventListener<Daubed> {
  void AttachToEvents() override { Listen<Daubed>(this); }
  void OnEventReceived(const Daubed& event) override { heard += std::to_string(event.number); }
  // The new subscription is made before the assignment ends the old one, so for a moment both
  // exist. Ending the old one must not detach the listener that the new one still covers.
  void Begin() { listening = ListenWhileHeld(); }

  Subscription listening;
  std::string heard;
};

// Hears the events of one type through the bus's own attach, and may act while it hears one.
struct Hearer final : Behaviour, IEventListener<Daubed> {
  void AttachToEvents() override { EventManager::AttachListener<Daubed>(this); }
  void OnEventReceived(const Daubed& event) override {
    *heard += name + std::to_string(event.number);
    // Runs after the event is written down, so a hook that reads the string already finds this
    // event in it.
    if (onHeard) onHeard();
  }

  std::string* heard = nullptr;
  std::string name;
  std::function<void()> onHeard;
};

// A plain object, no component, that listens both ways and says when it goes.
struct Plain final : IEventListener<Daubed>, IEventListener<Won> {
  Plain(std::string* heard, bool* gone) : heard(heard), gone(gone) {}
  ~Plain() override { *gone = true; }
  void AttachToEvents() override {
    // One type through each way of attaching, so that a single object shows that neither keeps it
    // alive.
    Listen<Daubed>(this);
    EventManager::AttachListener<Won>(this);
  }
  void OnEventReceived(const Daubed& event) override { *heard += std::to_string(event.number); }
  void OnEventReceived(const Won&) override { *heard += "won"; }

  std::string* heard;
  bool* gone;
};

Ref<Hearer> SpawnHearer(std::string* heard, std::string name) {
  auto hearer = Testing::Spawn<Hearer>();
  hearer->heard = heard;
  hearer->name = std::move(name);
  return hearer;
}

class EventManagerTest : public Testing::EngineTest {
 protected:
  // The members declared below are already built when this body runs, so the listener exists and
  // can be attached.
  EventManagerTest() {
    listener->heard = &heard;
    listener->AttachToEvents();
  }

  std::string heard;
  Ref<Listener> listener = Testing::Spawn<Listener>();
};

TEST_F(EventManagerTest, AnEventReachesTheListenersOfItsOwnTypeOnce) {
  // The constructor attached it already; the second time adds nothing, and 7 is heard once.
  listener->AttachToEvents();
  EventManager::Broadcast(Daubed{7});
  // The inner braces fill the Daubed base. The 8 is missing from the expected string because the
  // type differs.
  EventManager::Broadcast(DaubedFree{{8}});
  listener->DetachFromEvents();
  EventManager::Broadcast(Daubed{9});
  EventManager::Broadcast(Won());
  EXPECT_EQ(heard, "7won");
}

TEST_F(EventManagerTest, AComponentDestroyedWhileSubscribedIsNeverCalledAgain) {
  Destroy(listener);
  // Lets the destruction take its course before the broadcast.
  Testing::RunFrames();
  EventManager::Broadcast(Won());
  EXPECT_EQ(heard, "");
}

TEST_F(EventManagerTest, AListenerLetsGoOfEverythingItAttachedAtOnce) {
  const auto keeper = Testing::Spawn<Keeper>();
  keeper->AttachToEvents();
  keeper->AttachToEvents();
  EventManager::Broadcast(Daubed{1});
  // Ends both types at once, so neither the 2 nor the first Won is heard.
  keeper->DetachFromEvents();
  EventManager::Broadcast(Daubed{2});
  EventManager::Broadcast(Won());
  keeper->AttachToEvents();
  // The bus's detach also ends what Listen attached, but for this one type; the 3 is lost while
  // Won stays attached.
  EventManager::DetachListener<Daubed>(keeper);
  EventManager::Broadcast(Daubed{3});
  // Brings Daubed back without doubling Won, so the 4 and the last Won arrive once each: "14won".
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

TEST_F(EventManagerTest, TheBusHoldsWhatItAttachesOnceUntilItsDetach) {
  std::string heardByA, heardByB;
  const auto a = SpawnHearer(&heardByA, "a");
  const auto b = SpawnHearer(&heardByB, "b");
  // Detaching is harmless at any time, before the first attach as here or a second time as below.
  EventManager::DetachListener<Daubed>(a);  // never attached: nothing happens
  a->AttachToEvents();
  a->AttachToEvents();  // twice is once
  b->AttachToEvents();
  EventManager::Broadcast(Daubed{1});
  EventManager::DetachListener<Daubed>(a);
  EventManager::DetachListener<Daubed>(a);
  EventManager::Broadcast(Daubed{2});
  a->AttachToEvents();
  EventManager::Broadcast(Daubed{3});
  EXPECT_EQ(heardByA, "a1a3");
  EXPECT_EQ(heardByB, "b1b2b3");
}

TEST_F(EventManagerTest, ChangesDuringABroadcastTakeEffectWhenItEnds) {
  std::string order;
  const auto a = SpawnHearer(&order, "a");
  const auto b = SpawnHearer(&order, "b");
  const auto late = SpawnHearer(&order, "c");
  a->AttachToEvents();
  b->AttachToEvents();
  a->onHeard = [&] {
    // On the first call the string is "a1", two characters long, so the changes go through. Any
    // later call would find it longer and leave the listeners alone.
    if (order.size() > 2) return;
    EventManager::DetachListener<Daubed>(b);
    EventManager::DetachListener<Daubed>(a);
    late->AttachToEvents();
  };
  EventManager::Broadcast(Daubed{1});
  EventManager::Broadcast(Daubed{2});
  // Although detached by a's hook, b still hears the 1, and c, attached in the same hook, does
  // not. The 2 then reaches c alone.
  EXPECT_EQ(order, "a1b1c2");
}

TEST_F(EventManagerTest, EachWayOfAttachingHoldsUntilItsOwnEnd) {
  // The bus's attach and the listener's own: letting go of one leaves the other, and the bus's
  // detach ends both.
  const auto keeper = Testing::Spawn<Keeper>();
  EventManager::AttachListener<Daubed>(keeper);
  keeper->AttachToEvents();
  // Ends only the subscription made by Listen; the bus's own attach still delivers the 1.
  keeper->DetachFromEvents();
  EventManager::Broadcast(Daubed{1});
  keeper->AttachToEvents();
  // Now both ways are attached again, and this one call ends them both, so the 2 is not heard.
  EventManager::DetachListener<Daubed>(keeper);
  EventManager::Broadcast(Daubed{2});
  EXPECT_EQ(keeper->heard, "1");
}

TEST_F(EventManagerTest, AListenerDestroyedWhileTheBusHoldsItIsNeverCalledAgain) {
  std::string order;
  auto gone = SpawnHearer(&order, "a");
  gone->AttachToEvents();
  Destroy(gone);
  Testing::RunFrames();
  EventManager::DetachListener<Daubed>(gone);  // reads as empty: nothing to do
  // Gives up the test's own ref before the bus is used again, so nothing here props up the
  // destroyed listener.
  gone = nullptr;
  const auto next = SpawnHearer(&order, "b");
  next->AttachToEvents();  // the bus drops the destroyed one's subscription here
  EventManager::Broadcast(Daubed{1});
  EXPECT_EQ(order, "b1");
}

TEST_F(EventManagerTest, APlainListenerGoesWithItsLastRefAndHearsNothingAfter) {
  std::string plainHeard;
  bool gone = false;
  auto plain = New<Plain>(&plainHeard, &gone);
  plain->AttachToEvents();
  EventManager::Broadcast(Daubed{1});
  EventManager::Broadcast(Won());
  plain = nullptr;  // the bus holds nothing of it alive: it goes at the frame's end
  Testing::RunFrames();
  EXPECT_TRUE(gone);
  EventManager::Broadcast(Daubed{2});
  EventManager::Broadcast(Won());
  EXPECT_EQ(plainHeard, "1won");
}

TEST_F(EventManagerTest, ASelfNamingEventDoesNotMixWithTheTypeOfThatName) {
  EventManager::AttachListenerToEvent(*Named::GetSharedEvent(), listener);
  EventManager::AttachListenerToEvent(*Named::GetSharedEvent(), listener);
  EventManager::BroadcastEvent(Named());
  EventManager::DetachListenerForEvent(*Named::GetSharedEvent(), listener);
  EventManager::BroadcastEvent(Named());
  // This time the listener attaches through Listen, and the bus's detach for the event must end
  // that as well.
  listener->ListenNamed();
  EventManager::DetachListenerForEvent(*Named::GetSharedEvent(), listener);
  EventManager::BroadcastEvent(Named());
  // Of three broadcasts only the first is heard, and once, though the listener was attached twice.
  EXPECT_EQ(heard, "named");
  // An event that names itself has to go through BroadcastEvent; the broadcast by type refuses it
  // with an error.
  EXPECT_THROW(EventManager::Broadcast(Named()), InvalidOperationError);
}

TEST_F(EventManagerTest, TwoThreadsAskingAtOnceForTheSharedEventGetTheOneInstance) {
  Ref<SlowlyMade> first;
  Ref<SlowlyMade> second;
  std::thread other([&first] { first = SlowlyMade::GetSharedEvent(); });
  second = SlowlyMade::GetSharedEvent();
  // The join has to come before the comparison: the other thread writes to a local of this test,
  // and only afterwards is its result certain to be there.
  other.join();
  EXPECT_EQ(first, second);
  EXPECT_EQ(SlowlyMade::GetSharedEvent(), first);
}

}  // namespace
}  // namespace Tarnix::Events
