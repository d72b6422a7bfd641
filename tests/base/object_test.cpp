/*
 * Checks how long an Object lives and what a Ref or Weak reads as once it is gone. A Dialog whose
 * last Ref goes stays in memory until CollectReleasedObjects runs, so tests call that before they
 * expect a Weak to be empty, while a Message goes as soon as its Ref does. The later tests cover
 * checked casts, delegates that are equal when rebuilt, and statics that are emptied and then used
 * again.
 */
#include "base/object.h"

#include <gtest/gtest.h>
#include <sanitizer/lsan_interface.h>

#include <thread>

#include "base/multicast.h"
#include "base/static.h"
#include "base/type_name.h"

namespace Tarnix {
namespace {

struct IClosable : virtual Object {
  virtual void Close() = 0;
};
struct INamed : virtual Object {};

struct Dialog : IClosable, INamed {
  void Close() override {
    // This may drop the last Ref to the object itself. The increment below still writes to live
    // memory because destruction waits for the collection.
    self = nullptr;
    ++closes;
  }
  void Open() {}

  Ref<Dialog> self;
  int closes = 0;
};

struct Message : Object {
  Message() : Object(Lifetime::Immediate) {}
};

TEST(Object, MayDropItselfInItsOwnHandler) {
  Weak<Dialog> dialog;
  Multicast<void()> closed;
  {
    const auto created = New<Dialog>();
    created->self = created;
    dialog = created;
    // Bound weakly, so that after this block the Dialog's own `self` is the only thing that holds
    // it.
    closed += BindWeak(created, &Dialog::Close);
  }
  closed();
  EXPECT_EQ(dialog->closes, 1);
  CollectReleasedObjects();
  EXPECT_FALSE(dialog);
  // The target is gone, so this raise has to pass over the handler without throwing.
  closed();
}

TEST(Object, ARefTakenBeforeTheFrameEndsSavesIt) {
  // The Ref that New returns dies at the end of this statement, so Lock works on an object already
  // released but not yet collected.
  const Weak<Dialog> weak = New<Dialog>();
  const Ref<Dialog> saved = weak.Lock();
  CollectReleasedObjects();
  EXPECT_EQ(saved->closes, 0);
}

TEST(Object, MessagesAreFreedAtOnce) {
  const Weak<Message> weak = New<Message>();
  EXPECT_FALSE(weak);
}

TEST(Object, AnEmptyRefThrows) {
  EXPECT_THROW(Ref<Dialog>()->Close(), NullReferenceError);
  EXPECT_THROW(Weak<Dialog>()->Close(), NullReferenceError);
  EXPECT_THROW(Delegate<int()>()(), NullReferenceError);
}

TEST(Object, RefsMadeByAFailedConstructorOrToALocalReadAsEmpty) {
  struct Failing : Object {
    explicit Failing(Ref<Object>& out) {
      out = this;
      throw ArgumentError("no");
    }
  };
  Ref<Object> ref;
  EXPECT_THROW(New<Failing>(ref), ArgumentError);
  EXPECT_FALSE(ref);
  {
    Dialog local;
    // A Ref to a stack object doesn't keep it alive; it turns empty when the block ends.
    ref = &local;
    EXPECT_TRUE(ref);
  }
  EXPECT_FALSE(ref);
}

TEST(Object, CastsBetweenInterfacesAreChecked) {
  const Ref<IClosable> closable = New<Dialog>();
  EXPECT_EQ(Cast<INamed>(closable), closable);
  EXPECT_FALSE(As<Message>(closable));
  EXPECT_THROW(Cast<Message>(closable), InvalidCastError);
  EXPECT_EQ(closable->ToString(), "Tarnix.Dialog");
  EXPECT_EQ(ShortTypeName<Dialog>(), "Dialog");
}

TEST(Delegate, IsRemovedByRebuildingIt) {
  const auto first = New<Dialog>();
  const auto second = New<Dialog>();
  Multicast<void()> closed;
  closed += Bind(first, &Dialog::Close);
  closed += Bind(second, &Dialog::Close);
  // Same target but another method, so this removes nothing; the next line removes the first
  // handler although that was bound strongly.
  closed -= Bind(second, &Dialog::Open);
  closed -= BindWeak(first, &Dialog::Close);
  closed();
  EXPECT_EQ(first->closes, 0);
  EXPECT_EQ(second->closes, 1);
  EXPECT_EQ(*Delegate<void()>(Bind(first, &IClosable::Close)).TargetType(), typeid(Dialog));
}

TEST(Delegate, ALambdaSurvivesBeingOverwrittenByItsOwnCall) {
  std::string seen;
  Delegate<void()> callback;
  callback = Closure([&, text = std::string(100, 'x')] {
    // Drops the closure while it runs. Reading `text` afterwards works only if the call itself
    // keeps the captures alive.
    callback = nullptr;
    seen = text;
  });
  callback();
  EXPECT_EQ(seen.size(), 100u);
}

TEST(Static, StartsAfreshAfterShutdown) {
  static Static<Ref<Dialog>> dialog;
  *dialog = New<Dialog>();
  const Weak<Dialog> weak = *dialog;
  DestroyStatics();
  EXPECT_FALSE(weak);
  EXPECT_FALSE(*dialog);
}

#if __has_feature(address_sanitizer)
TEST(ObjectDeathTest, TheLeakCheckerReportsACycle) {
  const auto leakACycle = [] {
    // On a thread of its own, so that no stale pointer stays on the stack.
    std::thread([] {
      const auto dialog = New<Dialog>();
      dialog->self = dialog;
    }).join();
    __lsan_do_leak_check();
  };
  EXPECT_DEATH(leakACycle(), "detected memory leaks");
}
#endif

}  // namespace
}  // namespace Tarnix
