// The level-progression event: which levels hold chests, opening them in any order, their
// pictures, and what happens without an event or a delegate.

#include "dormant/puzzle/events/level_progression/level_progression_event.h"

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "core/time/time_utils.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::LimitedTimeEvents::LevelProgressionEvent {
namespace {

using namespace Testing;

// The fixture delegate and the fixture event list both match on this id, and the tests pass it to
// the manager. Id 0 stands for "no such event" in the last checks.
constexpr int kEvent = 55;

// Writes each notification down as text, so that one comparison of `calls` checks which calls
// came, in what order and with what argument. "rewards" and "dialog" carry the reward point,
// "event" carries the level.
class FixtureDelegate final : public ILevelProgressionEventDelegate {
 public:
  bool IsLevelProgressionEvent(const ILimitedTimeEvent& myEvent) override {
    return myEvent.EventId() == kEvent;
  }
  Rewards::RewardList CreateItemRewardList(const Ref<ItemQuantityListMessage>&, bool) override {
    return {};
  }
  void ApplyRewards(const Ref<ILimitedTimeEvent>&,
                    const Ref<LevelProgressionEventProgress>& progress) override {
    // The point is read from the progress at the moment of the call, so an expected "rewards 3"
    // also proves that the progress had moved before the rewards were applied.
    calls.push_back(Format("rewards {0}", progress->RewardPointReached()));
  }
  void SendChangeEvent(const Ref<ILimitedTimeEvent>&, const Ref<LevelProgressionEventProgress>&,
                       int levelReached) override {
    calls.push_back(Format("event {0}", levelReached));
  }
  void ShowRewardDialog(const Ref<ILimitedTimeEvent>&, int rewardPointReached) override {
    calls.push_back(Format("dialog {0}", rewardPointReached));
  }
  void Dispose() override {
    if (throwOnDispose) throw std::runtime_error("the host's teardown failed");
  }

  std::vector<std::string> calls;
  bool throwOnDispose = false;
};

// Serves a single event whose window straddles the current time. The same object is handed out on
// every lookup.
class OneEvent final : public ILimitedTimeEventList {
 public:
  OneEvent() {
    const auto message = New<LimitedTimeEventMessage>();
    message->eventId = kEvent;
    message->startTime = static_cast<int32_t>(Core::TimeUtils::Now() - 60);
    message->endTime = static_cast<int32_t>(Core::TimeUtils::Now() + 3600);
    _event = New<LimitedTimeEvent>(message);
  }
  std::vector<Ref<ILimitedTimeEvent>> Events() const override { return {_event}; }
  Ref<ILimitedTimeEvent> GetEventById(int eventId) const override {
    return eventId == kEvent ? _event : nullptr;
  }

 private:
  Ref<ILimitedTimeEvent> _event;
};

/// Chests 2, 5 and 9 levels on from level 10.
class LevelProgressionEventTest : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    StartClient();
    // The list sits in a static holder that outlives the test, which is why TearDown takes it out
    // again.
    LimitedTimeEventListFactory::SetEventsList(New<OneEvent>());
    const auto definition = New<LevelProgressionEventMessage>();
    definition->eventId = kEvent;
    definition->rewardPositions = {2, 5, 9};
    const auto events = New<LevelProgressionEventListMessage>();
    events->values = {definition};
    Feed(LevelProgressionEventDictionary::Instance(), events);
    progress->promotionEventId = kEvent;
    progress->initialLevel = 10;
    const auto list = New<LevelProgressionEventProgressListMessage>();
    list->values = {progress};
    Feed(LevelProgressionEventProgressDictionary::Instance(), list);
    manager->Configure(delegate);
  }

  void TearDown() override {
    LimitedTimeEventListFactory::SetEventsList(nullptr);
    ClientTest::TearDown();
  }

  // Stores the data and then runs the model's update handler with the same data, standing in for a
  // delivery from the server. Works for the definitions and the progress alike.
  template <class Model, class Message>
  static void Feed(const Ref<Model>& model, const Ref<Message>& data) {
    model->SetData(data);
    model->HandleDataUpdated(data);
  }

  // The tests keep this message after feeding it and go on using it: a value written here is seen
  // by the manager without another Feed, and CollectChest's result is read back from it. That
  // holds only while the dictionary shares the message instead of copying it.
  Ref<LevelProgressionEventProgressMessage> progress = New<LevelProgressionEventProgressMessage>();
  Ref<LevelProgressionEventManager> manager = LevelProgressionEventManager::Instance();
  Ref<FixtureDelegate> delegate = New<FixtureDelegate>();
};

TEST_F(LevelProgressionEventTest, ChestsOpenInAnyOrderAndOnlyOnce) {
  // rewardPointReached counts chests from the first, so 1 means that level 12 (10 + 2) is open,
  // while 15 and 19, chests 2 and 3, are still locked.
  progress->rewardPointReached = 1;
  EXPECT_FALSE(manager->IsLockedChestLevel(12, kEvent)) << "chest 1 is open";
  EXPECT_TRUE(manager->IsLockedChestLevel(15, kEvent));
  EXPECT_TRUE(manager->IsLockedChestLevel(19, kEvent));
  EXPECT_FALSE(manager->IsLockedChestLevel(13, kEvent)) << "no chest";
  EXPECT_FALSE(LevelProgressionEventManager::OpenedFinalChest(kEvent));

  manager->CollectChest(12, kEvent);
  EXPECT_TRUE(delegate->calls.empty()) << "an open chest changes nothing";
  // Jumps from chest 1 straight to chest 3. The point becomes the number of the chest opened, 3,
  // not one more than before.
  manager->CollectChest(19, kEvent);
  EXPECT_EQ(progress->rewardPointReached, 3);
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{"rewards 3", "event 19", "dialog 3"}));
  EXPECT_TRUE(LevelProgressionEventManager::OpenedFinalChest(kEvent));
  EXPECT_FALSE(manager->IsLockedChestLevel(15, kEvent)) << "skipped chests count as opened";
  manager->CollectChest(15, kEvent);
  // Still the three calls from level 19: level 15 is chest 2, which is not above point 3.
  EXPECT_EQ(delegate->calls.size(), 3u);
}

TEST_F(LevelProgressionEventTest, AServedInitialLevelFarFromTheLevelHoldsNoChest) {
  // A level's offset from the initial level is taken wide: an offset past the int's end must not
  // come round to a reward position.
  constexpr int kMax = std::numeric_limits<int>::max(), kMin = std::numeric_limits<int>::min();
  // The first pair's true offset is -4294967294, which in 32 bits would wrap to 2, the first
  // reward position. The second pair leaves the range at the other end, with 4294967288.
  for (const auto& [initialLevel, levelId] :
       {std::pair{kMax, kMin + 1}, std::pair{kMin, kMax - 7}}) {
    progress->initialLevel = initialLevel;
    // At 0 no chest is open, so a level wrongly matched to a chest would show as locked and would
    // move the progress.
    progress->rewardPointReached = 0;
    EXPECT_FALSE(manager->IsLockedChestLevel(levelId, kEvent)) << initialLevel;
    manager->CollectChest(levelId, kEvent);
    EXPECT_EQ(progress->rewardPointReached, 0) << initialLevel;
    EXPECT_EQ(LevelProgressionEventManager::GetChestImageName(
                  LimitedTimeEventListFactory::GetEventById(kEvent), levelId),
              std::nullopt);
  }
  // Position 9 lands exactly on kMax, the highest level an int can hold.
  progress->initialLevel = kMax - 9;
  EXPECT_TRUE(manager->IsLockedChestLevel(kMax, kEvent)) << "a chest near the int's end is found";
}

TEST_F(LevelProgressionEventTest, ChestPicturesTakeTurnsAndNeedAnEventAndAChest) {
  // Replaces the fixture's definition for the same event, since three chests are too few to see
  // the pictures repeat.
  const auto definition = New<LevelProgressionEventMessage>();
  definition->eventId = kEvent;
  definition->rewardPositions = {1, 2, 3, 4, 5};
  const auto events = New<LevelProgressionEventListMessage>();
  events->values = {definition};
  Feed(LevelProgressionEventDictionary::Instance(), events);
  const auto event = LimitedTimeEventListFactory::GetEventById(kEvent);
  // Pictures repeat after three chests: levels 11 and 14 are chests 1 and 4 and share the first,
  // and level 15, chest 5, gets the second. Level 10 has offset 0, which is no reward position.
  EXPECT_EQ(LevelProgressionEventManager::GetChestImageName(event, 11), "puzzle_chest_1");
  EXPECT_EQ(LevelProgressionEventManager::GetChestImageName(event, 14), "puzzle_chest_1");
  EXPECT_EQ(LevelProgressionEventManager::GetChestImageName(event, 15), "puzzle_chest_2");
  EXPECT_EQ(LevelProgressionEventManager::GetChestImageName(event, 10), std::nullopt);
  EXPECT_EQ(LevelProgressionEventManager::GetChestImageName(NullLimitedTimeEvent::Instance(), 11),
            std::nullopt);
}

TEST_F(LevelProgressionEventTest, WithoutAnActiveEventOrADelegateNothingHappens) {
  EXPECT_FALSE(LevelProgressionEventManager::IsLevelProgressionEventActive());
  EXPECT_FALSE(manager->IsLockedChestLevel(15, 0));
  manager->CollectChest(15, 0);
  EXPECT_TRUE(delegate->calls.empty());

  // From here on the event is known but there is no delegate. Level 15 is chest 2, hence the point
  // of 2 below.
  manager->Configure(nullptr);
  manager->CollectChest(15, kEvent);
  EXPECT_EQ(progress->rewardPointReached, 2) << "the progress moves; nobody is told";
  EXPECT_TRUE(manager->CreateItemRewardList(New<ItemQuantityListMessage>(), true).empty());
  // The event has the right id, but it is the delegate that recognises level-progression events,
  // so without one none is valid.
  EXPECT_FALSE(manager->IsValid(*LimitedTimeEventListFactory::GetEventById(kEvent)));
  const auto nothing = NullLevelProgressionEvent::Instance();
  EXPECT_EQ(nothing->EventId(), 0);
  EXPECT_TRUE(nothing->RewardPositions().empty());
  // A null message yields the shared null event itself, not a new empty one.
  EXPECT_EQ(LevelProgressionEvent::MakeWithMessage(nullptr), nothing);
}

// A host's delegate that throws as it is disposed still gives way: to the one that replaces it,
// and at a restart to none, so that nobody is told of a chest after the end.
TEST_F(LevelProgressionEventTest, ADelegateThatThrowsAsItIsDisposedStillGivesWay) {
  delegate->throwOnDispose = true;
  const auto next = New<FixtureDelegate>();
  // Must come before Configure, which logs the old delegate's exception and carries on with the
  // new one.
  ExpectLoggedError("the host's teardown failed");
  manager->Configure(next);
  manager->CollectChest(15, kEvent);
  EXPECT_TRUE(delegate->calls.empty()) << "the old delegate heard of the chest";
  EXPECT_FALSE(next->calls.empty());

  next->throwOnDispose = true;
  // Drops what the chest on level 15 recorded, so that the last check sees only calls made after
  // Dispose.
  next->calls.clear();
  // Unlike Configure, Dispose lets the delegate's exception through to its caller.
  EXPECT_THROW(manager->Dispose(), std::runtime_error);
  manager->CollectChest(16, kEvent);
  EXPECT_TRUE(next->calls.empty()) << "a delegate disposed of heard of a chest";
}

}  // namespace
}  // namespace Tarnix::LimitedTimeEvents::LevelProgressionEvent
