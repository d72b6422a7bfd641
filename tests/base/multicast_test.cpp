#include "base/multicast.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/errors.h"
#include "base/subscription.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix {
namespace {

struct Listener : Object {
  void Hear() { heard += 'l'; }
  void Fail() { throw NullReferenceError("a listener that lost its view"); }

  std::string heard;
  Subscription subscription;
};

class MulticastTest : public ::testing::Test {
 protected:
  using Handler = Multicast<void()>::Handler;

  /// A handler that writes its letter and then runs `then`.
  Handler Say(char letter, std::function<void()> then = [] {}) {
    return Closure([=, this] {
      heard += letter;
      then();
    });
  }

  std::string Raise() {
    heard.clear();
    event();
    return heard;
  }

  Multicast<void()> event;
  std::string heard;
};

TEST_F(MulticastTest, ChangesDuringARaiseWaitForTheNext) {
  Handler self;
  const Handler added = Say('n');
  self = Say('a', [&] {
    event -= self;
    event += added;
  });
  event += self;
  event += Say('b', [&] { event -= added; });
  EXPECT_EQ(Raise(), "ab");
  EXPECT_EQ(Raise(), "b");
  EXPECT_EQ(event.Size(), 1u);
}

TEST_F(MulticastTest, SkipsATargetDestroyedDuringTheRaise) {
  std::optional<Listener> listener(std::in_place);
  event += Say('a', [&] { listener.reset(); });
  event += BindWeak(&*listener, &Listener::Hear);
  event += Say('b');
  EXPECT_EQ(Raise(), "ab");
  event += Say('c');
  EXPECT_EQ(event.Size(), 3u) << "adding drops what can't be called";
}

TEST_F(MulticastTest, HoldsItsHandlersTargetsUnlessBoundWeakly) {
  Weak<Listener> strong;
  Weak<Listener> weak;
  {
    const auto first = New<Listener>();
    const auto second = New<Listener>();
    strong = first;
    weak = second;
    event += Bind(first, &Listener::Hear);
    event += BindWeak(second, &Listener::Hear);
  }
  CollectReleasedObjects();
  ASSERT_TRUE(strong);
  EXPECT_FALSE(weak);
  event();
  EXPECT_EQ(strong->heard, "l");
  event -= BindWeak(strong.Lock(), &Listener::Hear);
  EXPECT_EQ(event.Size(), 1u) << "the weak form removes the strong one";
}

// A null object's event: whatever is added goes at once, so no subscriber is held by it, however
// it was bound, and a copy or a move of it is the same.
TEST_F(MulticastTest, AnEventThatKeepsNoHandlersHoldsNoTargetAndHearsNothing) {
  event += Say('a');
  event.KeepNoHandlers();
  EXPECT_EQ(Raise(), "") << "what it held goes too";
  Weak<Listener> gone;
  {
    const auto listener = New<Listener>();
    gone = listener;
    event += Bind(listener, &Listener::Hear);
    listener->subscription = event.Subscribe(Bind(listener, &Listener::Hear));
    EXPECT_FALSE(listener->subscription.Active());
  }
  CollectReleasedObjects();
  EXPECT_FALSE(gone);
  EXPECT_EQ(event.Size(), 0u);
  for (Multicast<void()> other : {Multicast<void()>(event), Multicast<void()>(std::move(event))}) {
    other += Say('b');
    EXPECT_EQ(other.Size(), 0u);
  }
}

TEST_F(MulticastTest, ASubscriptionEndsWithItsHolder) {
  Weak<Listener> gone;
  {
    const auto listener = New<Listener>();
    gone = listener;
    listener->subscription = event.Subscribe(Bind(listener, &Listener::Hear));
    event();
    EXPECT_EQ(listener->heard, "l");
  }
  // The event holds the listener; the subscription inside it must not keep it as well.
  EXPECT_EQ(event.Size(), 1u);
  event.Clear();
  CollectReleasedObjects();
  EXPECT_FALSE(gone);

  std::optional<Listener> listener(std::in_place);
  listener->subscription = event.Subscribe(Bind(&*listener, &Listener::Hear));
  listener.reset();
  EXPECT_EQ(event.Size(), 0u);
}

TEST_F(MulticastTest, ASubscriptionMayOutliveItsEvent) {
  Subscription subscription;
  {
    Multicast<void()> local;
    subscription = local.Subscribe(Say('a'));
    EXPECT_TRUE(subscription.Active());
  }
  EXPECT_FALSE(subscription.Active());
  subscription.Reset();
  subscription = event.Subscribe(Say('a'));
  EXPECT_EQ(Raise(), "a");
}

TEST_F(MulticastTest, MovesCarryTheSubscription) {
  Subscription first = event.Subscribe(Say('a'));
  Subscription moved = std::move(first);
  first.Reset();
  EXPECT_EQ(Raise(), "a");

  // Assigning a new subscription ends the old one.
  moved = event.Subscribe(Say('b'));
  EXPECT_EQ(Raise(), "b");

  // A moved event takes its subscriptions along; a copy shares only the handlers.
  Multicast<void()> target = std::move(event);
  Multicast<void()> copy = target;
  moved.Reset();
  EXPECT_EQ(target.Size(), 0u);
  EXPECT_EQ(copy.Size(), 1u);
}

TEST_F(MulticastTest, ASubscriptionEndedDuringARaiseEndsOnce) {
  Subscription own;
  Subscription later;
  own = event.Subscribe(Say('a', [&] {
    own.Reset();
    later.Reset();
  }));
  later = event.Subscribe(Say('b'));
  event += Say('c');
  EXPECT_EQ(Raise(), "abc") << "the raise works on the list it began with";
  EXPECT_EQ(Raise(), "c");
}

TEST_F(MulticastTest, SubscriptionsEndTogether) {
  Subscriptions subscriptions;
  subscriptions += event.Subscribe(Say('a'));
  subscriptions += event.Subscribe(Say('b'));
  subscriptions += Subscription();
  event += Say('c');
  EXPECT_EQ(Raise(), "abc");
  Subscriptions moved = std::move(subscriptions);
  subscriptions.Clear();
  EXPECT_EQ(Raise(), "abc");
  moved.Clear();
  EXPECT_EQ(Raise(), "c");
  EXPECT_TRUE(moved.Empty());
}

TEST_F(MulticastTest, ASubscribedLambdaIsFoundByItsOwnStorage) {
  Listener owner;
  const auto say = [&](char letter) { return Bind(&owner, [this, letter] { heard += letter; }); };
  Subscription first = event.Subscribe(say('1'));
  Subscription second = event.Subscribe(say('2'));
  first.Reset();
  EXPECT_EQ(Raise(), "2");
  // Once the event has let a lambda go, another of its kind may take its place in memory: ending
  // the old subscription must not remove the newcomer.
  event.Clear();
  Subscription third = event.Subscribe(say('3'));
  second.Reset();
  EXPECT_EQ(Raise(), "3");
}

TEST_F(MulticastTest, AHandlerThatThrowsIsLoggedAndTheRestStillHear) {
  Testing::ExpectLoggedError(
      "NullReferenceError: a listener that lost its view In a handler of Listener");
  Testing::ExpectLoggedError("InvalidOperationError: no view In a handler of a raise");
  Listener listener;
  event += Say('a');
  event += Bind(&listener, &Listener::Fail);
  event += Say('b', [] { throw InvalidOperationError("no view"); });
  event += Say('c');
  // The raise returns to its raiser, whose next step runs whatever its listeners did.
  EXPECT_EQ(Raise(), "abc");

  // A raiser that reports in its own words hears each throw, and the rest still run.
  std::vector<std::string> reported;
  heard.clear();
  event.RaiseEach([&](const std::exception& error) { reported.emplace_back(error.what()); });
  EXPECT_EQ(heard, "abc");
  EXPECT_EQ(reported, (std::vector<std::string>{"a listener that lost its view", "no view"}));
}

}  // namespace
}  // namespace Tarnix
