#include <gmock/gmock.h>

#include <chrono>
#include <limits>

#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/item_summaries.h"
#include "dormant/board/items/scheduled_item_grants.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/board.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Items {
namespace {

/// A kind of progress that has reached the thresholds it is told.
class TestGrantsManager final : public ScheduledItemGrantsManager<TestGrantsManager> {
 public:
  std::vector<int> reached;

 protected:
  std::vector<int> GetRecalculatedThresholdsToGrantForSchedule(const std::string&) override {
    return reached;
  }
};

Ref<ItemGrantsAtThresholdMessage> Threshold(std::vector<std::pair<int, int>> items) {
  auto threshold = New<ItemGrantsAtThresholdMessage>();
  for (const auto& [id, quantity] : items)
    threshold->itemsToGrant.push_back(New<ItemQuantityMessage>(id, quantity));
  return threshold;
}

class BoardItemDataTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    ItemGrantSchedules::Instance()->InitGameContextModel(
        context, ItemGrantSchedules::ITEM_GRANT_SCHEDULES_GAME_CONTEXT_MODEL_KEY,
        Core::CacheDataType::System, true);
    UserScheduledItemGrantList::Instance()->InitGameContextModel(
        context, UserScheduledItemGrantList::USER_SCHEDULED_ITEM_GRANT_GAME_CONTEXT_MODEL_KEY,
        Core::CacheDataType::User, true);
  }

  /// A board whose storage takes plain items.
  void OpenBoard() {
    CellBoard::SharedBoard::Instance()->InitGameContextModel(Context(), "Board",
                                                             Core::CacheDataType::User, true);
    CellBoard::CellBoardHostLocator::Set(New<Testing::PlainItemsHost>());
    auto board = New<BoardMessage>();
    board->width = board->height = 480;
    board->userItems = New<UserItemDictionaryMessage>();
    DeliverModels({{"Board", board}});
  }

  /// Schedule "rooms": threshold 1 grants 7 x5 and nothing of id 0; threshold 2 only id 0.
  /// The player has had 3 of item 7 at threshold 1.
  void Deliver() {
    auto schedule = New<ItemGrantScheduleMessage>();
    schedule->data[1] = Threshold({{7, 5}, {0, 4}});
    schedule->data[2] = Threshold({{-1, 2}});
    auto schedules = New<ItemGrantSchedulesMessage>();
    schedules->data["rooms"] = schedule;
    auto granted = New<UserScheduledItemGrantPerThresholdMessage>();
    granted->itemQuantities.push_back(New<ItemQuantityMessage>(7, 3));
    auto perSchedule = New<UserScheduledItemGrantsPerScheduleMessage>();
    perSchedule->data[1] = granted;
    auto record = New<UserScheduledItemGrantsMessage>();
    record->data["rooms"] = perSchedule;
    DeliverModels({{"ItemGrantSchedules", schedules}, {"UserScheduledItemGrant", record}});
  }
};

/// Entity records of one kind, as a game that registers such a list would keep them.
class TestEntities final : public BaseEntityList<TestEntities, ItemQuantityMessage> {};

// A list of entities answers by id, and its records are the dictionary's own: a walk begun after
// a record was added shows it.
TEST_F(BoardItemDataTest, AnEntityListAnswersByIdAndWalksItsRecordsAsTheyStand) {
  StartClient();
  TestEntities::Instance()->InitGameContextModel(Context(), "TestEntities",
                                                 Core::CacheDataType::User, true);
  const auto list = TestEntities::Instance();
  EXPECT_FALSE(list->LoadById(3)) << "no record yet";
  EXPECT_EQ(std::ranges::distance(list->Entities()), 0);
  auto records = New<EntityDictionaryMessage>();
  records->data[3] = New<ItemQuantityMessage>(3, 1);
  DeliverModels({{"TestEntities", records}});
  EXPECT_TRUE(list->ContainsKey(3));
  EXPECT_FALSE(list->ContainsKey(4));
  EXPECT_FALSE(list->LoadById(4));
  EXPECT_EQ((*list)[3]->quantity, 1);

  const auto entities = list->Entities();
  records->data[5] = New<ItemQuantityMessage>(5, 2);
  std::vector<int> walked;
  for (const Ref<ItemQuantityMessage>& entity : entities) walked.push_back(entity->itemId);
  EXPECT_EQ(walked, (std::vector<int>{3, 5}));
}

TEST_F(BoardItemDataTest, AThresholdIsGrantedWhenEveryRealItemOfItIsGrantedInFull) {
  StartClient();
  Deliver();
  const auto record = UserScheduledItemGrantList::Instance();
  EXPECT_FALSE(record->HasThresholdBeenGranted("rooms", 1));
  EXPECT_TRUE(record->HasThresholdBeenGranted("rooms", 2));  // only ids below 1
  EXPECT_TRUE(record->HasThresholdBeenGranted("rooms", 9));
  EXPECT_TRUE(record->HasThresholdBeenGranted("halls", 1));

  // A recorded grant answers yes at once, though 7 is still one short, until new data comes.
  record->AddItemGrant("rooms", 1, 7, 1);
  EXPECT_TRUE(record->HasThresholdBeenGranted("rooms", 1));
  EXPECT_EQ(record->GetGrantedItemsForScheduleAtThreshold("rooms", 1).GetOr(7), 4);
  record->AddItemGrant("halls", 3, 8, 2);
  EXPECT_EQ(record->GetGrantedItemsForScheduleAtThreshold("halls", 3).GetOr(8), 2);
  // Grants that add up past an int stay at its end.
  record->AddItemGrant("halls", 3, 8, std::numeric_limits<int>::max());
  EXPECT_EQ(record->GetGrantedItemsForScheduleAtThreshold("halls", 3).GetOr(8),
            std::numeric_limits<int>::max());
  Deliver();
  EXPECT_FALSE(record->HasThresholdBeenGranted("rooms", 1));
}

// Many grants at one threshold, as a schedule of many items from a reply gives, are recorded in
// time with their number, where each looked for its item through every entry recorded before it.
TEST_F(BoardItemDataTest, ManyGrantsAtOneThresholdAreRecordedInTimeWithTheirNumber) {
  StartClient();
  Deliver();
  const auto record = UserScheduledItemGrantList::Instance();
  constexpr int kItems = 30000;
  const auto began = Tarnix::Testing::WorkClock::now();
  for (int round = 0; round < 2; ++round) {
    for (int id = 1; id <= kItems; ++id) record->AddItemGrant("rooms", 1, id, 1);
  }
  const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
  EXPECT_LT(took.count(), 3.0);
  const OrderedMap<int, int>& granted = record->GetGrantedItemsForScheduleAtThreshold("rooms", 1);
  EXPECT_EQ(granted.size(), size_t{kItems});
  EXPECT_EQ(granted.GetOr(7), 5);  // 3 had, and 2 more
  EXPECT_EQ(granted.GetOr(kItems), 2);

  // Between thresholds, and after new data, each grant still finds its own record's entry.
  record->AddItemGrant("halls", 3, 7, 1);
  record->AddItemGrant("rooms", 1, 7, 1);
  EXPECT_EQ(record->GetGrantedItemsForScheduleAtThreshold("rooms", 1).GetOr(7), 6);
  EXPECT_EQ(record->GetGrantedItemsForScheduleAtThreshold("halls", 3).GetOr(7), 1);
  Deliver();
  record->AddItemGrant("rooms", 1, 7, 1);
  record->AddItemGrant("rooms", 1, 8, 1);
  const OrderedMap<int, int>& afresh = record->GetGrantedItemsForScheduleAtThreshold("rooms", 1);
  EXPECT_EQ(afresh.Keys(), (std::vector<int>{7, 8}));
  EXPECT_EQ(afresh.Values(), (std::vector<int>{4, 1}));
}

TEST_F(BoardItemDataTest, AGrantThatStorageRefusesIsNeitherRecordedNorReported) {
  StartClient();
  const auto manager = TestGrantsManager::Instance();
  int announced = 0;
  const Subscription granted = TestGrantsManager::OnItemsGranted().Subscribe(
      Closure([&](const OrderedMap<int, int>&) { ++announced; }));
  Deliver();  // no threshold reached
  manager->reached = {1, 2};
  // The board's storage takes nothing in this game.
  manager->RecalculateItemsToGrant();
  EXPECT_EQ(announced, 0);
  for (const auto& event : Events().ChangeEvents().ToArray())
    EXPECT_FALSE(Is<GrantScheduledItemChangeEventMessage>(event));
  EXPECT_EQ(UserScheduledItemGrantList::Instance()
                ->GetGrantedItemsForScheduleAtThreshold("rooms", 1)
                .GetOr(7),
            3);
}

TEST_F(BoardItemDataTest, AReachedThresholdGrantsWhatIsStillOwedIntoStorageAndReportsIt) {
  StartClient();
  OpenBoard();
  Deliver();

  const auto manager = TestGrantsManager::Instance();
  std::vector<std::pair<int, int>> granted;
  const Subscription heard =
      TestGrantsManager::OnItemsGranted().Subscribe(Closure([&](const OrderedMap<int, int>& items) {
        for (const auto& [id, quantity] : items) granted.emplace_back(id, quantity);
      }));
  manager->reached = {1};
  manager->RecalculateItemsToGrantForSchedule("rooms");
  EXPECT_EQ(granted, (std::vector<std::pair<int, int>>{{7, 2}}));  // 5 promised, 3 had
  EXPECT_EQ(CellBoard::BoardStorageManager::Instance()->GetNumberInStorage(7), 2);
  const auto record = UserScheduledItemGrantList::Instance();
  EXPECT_EQ(record->GetGrantedItemsForScheduleAtThreshold("rooms", 1).GetOr(7), 5);
  int reports = 0;
  for (const auto& event : Events().ChangeEvents().ToArray())
    reports += Is<GrantScheduledItemChangeEventMessage>(event);
  EXPECT_EQ(reports, 1);

  // Nothing more is owed.
  manager->RecalculateItemsToGrantForSchedule("rooms");
  EXPECT_EQ(granted.size(), 1u);
  CellBoard::CellBoardHostLocator::Set(nullptr);
}

// A listener of the grants that throws is reported: the others still hear, and the schedules
// after the one that raised it are settled all the same.
TEST_F(BoardItemDataTest, AListenerThatThrowsStopsNeitherTheOthersNorTheGrantsAfterIt) {
  StartClient();
  OpenBoard();
  Testing::ExpectLoggedError("broken");
  auto schedules = New<ItemGrantSchedulesMessage>();
  for (const char* key : {"rooms", "halls"}) {
    auto schedule = New<ItemGrantScheduleMessage>();
    schedule->data[1] = Threshold({{7, 2}});
    schedules->data[key] = schedule;
  }
  DeliverModels({{"ItemGrantSchedules", schedules}});

  const auto manager = TestGrantsManager::Instance();
  manager->reached = {1};
  int heard = 0;
  Subscriptions listeners;
  listeners += TestGrantsManager::OnItemsGranted().Subscribe(
      Closure([](const OrderedMap<int, int>&) { throw InvalidOperationError("broken"); }));
  listeners += TestGrantsManager::OnItemsGranted().Subscribe(
      Closure([&](const OrderedMap<int, int>&) { ++heard; }));
  manager->RecalculateItemsToGrant();
  EXPECT_EQ(heard, 2);
  EXPECT_EQ(CellBoard::BoardStorageManager::Instance()->GetNumberInStorage(7), 4);

  // A listener of the storage that throws holds back neither the record nor the report of a grant,
  // so that nothing stored is owed, and stored, again.
  auto more = New<ItemGrantScheduleMessage>();
  more->data[1] = Threshold({{8, 3}});
  schedules->data["courts"] = more;
  listeners += CellBoard::BoardStorageManager::OnStorageChanged().Subscribe(
      Closure([] { throw InvalidOperationError("broken"); }));
  manager->RecalculateItemsToGrantForSchedule("courts");
  manager->RecalculateItemsToGrantForSchedule("courts");
  EXPECT_EQ(CellBoard::BoardStorageManager::Instance()->GetNumberInStorage(8), 3);
  EXPECT_EQ(UserScheduledItemGrantList::Instance()
                ->GetGrantedItemsForScheduleAtThreshold("courts", 1)
                .GetOr(8),
            3);
  CellBoard::CellBoardHostLocator::Set(nullptr);
}

/// Summaries that count their refreshes.
TEST_F(BoardItemDataTest, OwedAndGrantedAmountsStayAtAnIntsEndWhateverTheRecordsSay) {
  StartClient();
  OpenBoard();
  constexpr int kMost = std::numeric_limits<int>::max();
  // The schedule promises the most of item 7 twice; the player's record says -1 were granted.
  auto schedule = New<ItemGrantScheduleMessage>();
  schedule->data[4] = Threshold({{7, kMost}, {7, kMost}});
  auto schedules = New<ItemGrantSchedulesMessage>();
  schedules->data["rooms"] = schedule;
  auto granted = New<UserScheduledItemGrantPerThresholdMessage>();
  granted->itemQuantities.push_back(New<ItemQuantityMessage>(7, -1));
  auto perSchedule = New<UserScheduledItemGrantsPerScheduleMessage>();
  perSchedule->data[4] = granted;
  auto record = New<UserScheduledItemGrantsMessage>();
  record->data["rooms"] = perSchedule;
  DeliverModels({{"ItemGrantSchedules", schedules}, {"UserScheduledItemGrant", record}});

  const auto manager = TestGrantsManager::Instance();
  std::vector<std::pair<int, int>> announced;
  const Subscription heard =
      TestGrantsManager::OnItemsGranted().Subscribe(Closure([&](const OrderedMap<int, int>& items) {
        for (const auto& [id, quantity] : items) announced.emplace_back(id, quantity);
      }));
  manager->reached = {4};
  manager->RecalculateItemsToGrantForSchedule("rooms");
  EXPECT_EQ(announced, (std::vector<std::pair<int, int>>{{7, kMost}}));
  EXPECT_EQ(CellBoard::BoardStorageManager::Instance()->GetNumberInStorage(7), kMost);
  CellBoard::CellBoardHostLocator::Set(nullptr);
}

class CountedSummaries final : public ItemSummaries<CountedSummaries> {
 public:
  void RefreshSummaries() override { ++refreshes; }
  /// Outlives the component.
  static inline int refreshes = 0;
};

class ItemSummariesTest : public BoardItemDataTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    BoardItemDataTest::LoadModels(context);
    CountedSummaries::Instance()->InitGameContextModel(
        context, CountedSummaries::ITEM_SUMMARIES_GAME_CONTEXT_MODEL_KEY, Core::CacheDataType::User,
        true);
  }
};

// Only an update of its own key refreshes the summaries; once they are destroyed, nothing of them
// hears the game context any more.
TEST_F(ItemSummariesTest, SummariesRefreshOnTheirOwnKeyAndHearNothingOnceDestroyed) {
  StartClient();
  const int& refreshes = CountedSummaries::refreshes;
  const int before = refreshes;
  Deliver();
  EXPECT_EQ(refreshes, before) << "other models' keys";
  DeliverModels({{"ItemSummaries", New<ItemSummariesMessage>()}});
  EXPECT_EQ(refreshes, before + 1);

  const size_t observers = Context().Observers().size();
  Destroy(CountedSummaries::Instance()->Owner());
  Testing::RunFrames(1);
  ASSERT_FALSE(CountedSummaries::IsInstantiated());
  DeliverModels({{"ItemSummaries", New<ItemSummariesMessage>()}});
  EXPECT_EQ(refreshes, before + 1);
  EXPECT_EQ(Context().Observers().size(), observers - 1) << "the model's own binding went too";
}

}  // namespace
}  // namespace Tarnix::Items
