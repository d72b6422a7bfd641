#include "core/events/qz_event.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "core/events/action_extensions.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Core {
namespace {

class QzEventTest : public ::testing::Test {
 protected:
  using Handler = QzEvent<>::Handler;

  /// A handler that writes its letter and then runs `then`.
  Handler Say(char letter, std::function<void()> then = [] {}) {
    return Closure([=, this] {
      heard += letter;
      then();
    });
  }

  std::string Raise() {
    heard.clear();
    event.Invoke();
    return heard;
  }

  QzEvent<> event;
  std::string heard;
};

struct Target : Object {
  void Hear() { ++heard; }

  int heard = 0;
  Subscription subscription;
};

// A handler may be called while it has a target that exists, or none; whatever it throws reaches
// whoever called it.
TEST(ActionExtensions, AHandlerIsValidWhileItsTargetLives) {
  using namespace ActionExtensions;
  Delegate<void(int, int, int)> none;
  EXPECT_TRUE(IsInvalid(none));
  SafeInvoke(Delegate<void()>());
  EXPECT_FALSE(IsInvalid(Delegate<void(int)>([](int) {})));

  Delegate<void()> bound;
  {
    Target target;
    bound = Bind(&target, &Target::Hear);
    EXPECT_FALSE(IsInvalid(bound));
    SafeInvoke(bound);
    EXPECT_EQ(target.heard, 1);
  }
  EXPECT_TRUE(IsInvalid(bound));
  SafeInvoke(bound);

  const auto owner = New<Target>();
  const Delegate<void(int)> throws = Bind(owner, [](int) { throw Error("its own"); });
  EXPECT_THROW(SafeInvoke(throws, 1), Error);
}

TEST_F(QzEventTest, RegistersAHandlerOnceAndReusesFreedPlaces) {
  const Handler a = Say('a');
  event += a;
  event += a;
  event += Say('b');
  EXPECT_EQ(Raise(), "ab");
  event -= a;
  event += Say('c');
  EXPECT_EQ(Raise(), "cb");

  // The operators hand back the event itself.
  const Handler d = Say('d');
  (event += d) -= d;
  EXPECT_EQ(Raise(), "cb");
}

TEST_F(QzEventTest, ChangesDuringARaiseWaitForItsEnd) {
  const Handler b = Say('b');
  const Handler c = Say('c');
  event += Say('a', [&] {
    event -= b;
    event += c;
  });
  event += b;
  EXPECT_EQ(Raise(), "ab");
  EXPECT_EQ(Raise(), "ac");
}

TEST_F(QzEventTest, DroppingADeadHandlerPutsNewcomersFirst) {
  const Handler c = Say('c');
  Handler dead;
  {
    Target target;
    dead = Bind(&target, [this] { heard += 'x'; });
  }
  event += dead;
  event += Say('a', [&] { event += c; });
  EXPECT_EQ(Raise(), "a");
  EXPECT_EQ(Raise(), "ca");
  ActionExtensions::SafeInvoke(dead);
  EXPECT_EQ(heard, "ca");
}

TEST_F(QzEventTest, SurvivesGrowingDuringANestedRaise) {
  bool nested = false;
  event += Say('a', [&] {
    if (std::exchange(nested, true)) return;
    event.Invoke();
    for (int i = 0; i < 50; ++i) event += Say('n');
  });
  event += Say('b');
  EXPECT_TRUE(Raise().starts_with("aabb"));
}

// A raise within a raise of the same event changes nothing of the handlers that the outer one
// still walks: each live handler hears the outer raise once, though the inner one met a dead
// handler, and one added after the inner raise, while the outer still runs, waits for the next.
TEST_F(QzEventTest, ARaiseWithinARaiseLeavesTheOuterOnesHandlersInPlace) {
  Handler dead;
  {
    Target target;
    dead = Bind(&target, [this] { heard += 'x'; });
  }
  event += dead;
  bool nested = false;
  const Handler late = Say('n');
  event += Say('a', [&] {
    if (std::exchange(nested, true)) return;
    event.Invoke();
    event += late;
  });
  event += Say('b');
  event += Say('c');
  EXPECT_EQ(Raise(), "aabcbc");
  nested = true;
  EXPECT_EQ(Raise(), "nabc") << "the newcomer first, as a dead handler was dropped";
}

// A handler's error is logged and the rest hear; the raise ends as any other, for what changed
// during it too.
TEST_F(QzEventTest, AHandlerThatThrowsIsLoggedAndTheRestStillHear) {
  Testing::ExpectLoggedError("InvalidOperationError: once In a handler of a raise");
  bool thrown = false;
  const Handler b = Say('b');
  event += Say('a', [&] {
    if (std::exchange(thrown, true)) return;
    event -= b;
    throw InvalidOperationError("once");
  });
  event += b;
  event += Say('c');
  EXPECT_EQ(Raise(), "abc");
  EXPECT_EQ(Raise(), "ac");
}

// What a handler throws that is no error of ours ends the raise, which ends all the same: what
// changed during it, and what changes after it, takes effect at once, so that an ended
// subscription neither hears the next raise nor waits for one that may never come, holding its
// target.
TEST_F(QzEventTest, AfterAThrowThatEndsTheRaiseItHasEndedForWhatChanges) {
  struct Abort {};
  bool thrown = false;
  const Handler b = Say('b');
  event += Say('a', [&] {
    if (std::exchange(thrown, true)) return;
    event -= b;
    throw Abort();
  });
  event += b;
  EXPECT_THROW(Raise(), Abort);
  event += Say('c');
  EXPECT_EQ(Raise(), "ac");

  Weak<Target> gone;
  {
    const auto target = New<Target>();
    gone = target;
    target->subscription = event.Subscribe(Bind(target, &Target::Hear));
    thrown = false;
    EXPECT_THROW(Raise(), Abort);
    target->subscription.Reset();
  }
  CollectReleasedObjects();
  EXPECT_FALSE(gone) << "the event let go of the ended subscription's target";
}

TEST_F(QzEventTest, AHandlerThatRemovesItselfRunsOnce) {
  Handler self;
  self = Say('a', [&] { event -= self; });
  event += self;
  Subscription own;
  own = event.Subscribe(Say('b', [&] { own.Reset(); }));
  EXPECT_EQ(Raise(), "ab");
  EXPECT_EQ(Raise(), "");
  EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST_F(QzEventTest, ATargetDestroyedDuringTheRaiseIsSkippedAndDropped) {
  std::optional<Target> target(std::in_place);
  const Handler added = Say('n');
  event += Say('a', [&] {
    target.reset();
    event += added;
  });
  event += BindWeak(&*target, &Target::Hear);
  event += Say('b');
  EXPECT_EQ(Raise(), "ab");
  EXPECT_EQ(event.HandlerCount(), 3u);
  EXPECT_EQ(Raise(), "nab") << "newcomers first after a drop";
}

TEST_F(QzEventTest, SubscriptionsOfOneHandlerShareItsPlace) {
  Target target;
  Subscription first = event.Subscribe(Bind(&target, &Target::Hear));
  // Subscribing again before the old one ends, as a subscriber that moves to a new source does.
  first = event.Subscribe(BindWeak(&target, &Target::Hear));
  event.Invoke();
  EXPECT_EQ(target.heard, 1);
  Subscription second = event.Subscribe(Bind(&target, &Target::Hear));
  first.Reset();
  event.Invoke();
  EXPECT_EQ(target.heard, 2);
  second.Reset();
  EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST_F(QzEventTest, ASubscriptionEndsWithItsHolderAndOutlivesTheEvent) {
  Weak<Target> gone;
  auto local = std::make_unique<QzEvent<>>();
  {
    const auto target = New<Target>();
    gone = target;
    target->subscription = local->Subscribe(Bind(target, &Target::Hear));
    local->Invoke();
    EXPECT_EQ(target->heard, 1);
  }
  CollectReleasedObjects();
  ASSERT_TRUE(gone) << "the event holds its target";
  const Ref<Target> target = gone.Lock();
  local.reset();
  target->subscription.Reset();
  EXPECT_FALSE(target->subscription.Active());

  Subscription ended;
  {
    QzEvent<> other;
    other += Say('a', [&] { ended.Reset(); });
    ended = other.Subscribe(Say('b'));
    other.Invoke();
    other.Invoke();
    EXPECT_EQ(heard, "aba") << "an end during a raise waits for it, as a removal does";
  }
}

}  // namespace
}  // namespace Tarnix::Core
