#include "core/events/qz_event.h"

#include <gtest/gtest.h>

#include "core/events/action_extensions.h"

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

struct Target : Object {};

TEST_F(QzEventTest, RegistersAHandlerOnceAndReusesFreedPlaces) {
  const Handler a = Say('a');
  event += a;
  event += a;
  event += Say('b');
  EXPECT_EQ(Raise(), "ab");
  event -= a;
  event += Say('c');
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

TEST_F(QzEventTest, AfterAThrowAdditionsWaitForTheNextCompleteRaise) {
  bool thrown = false;
  event += Say('a', [&] {
    if (!std::exchange(thrown, true)) throw InvalidOperationError("once");
  });
  EXPECT_THROW(Raise(), InvalidOperationError);
  event += Say('b');
  EXPECT_EQ(Raise(), "a");
  EXPECT_EQ(Raise(), "ab");
}

}  // namespace
}  // namespace Tarnix::Core
