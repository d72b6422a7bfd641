#include <climits>
#include <numeric>
#include <utility>

#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_loader.h"
#include "client/context/user_info.h"
#include "engine/animation/animator.h"
#include "engine/content/resources.h"
#include "engine/scene/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "game/bingo/setup/card_select_item.h"
#include "game/bingo/setup/card_select_view.h"
#include "game/bingo/setup/card_select_view_controller.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "tests/game/bingo/setup/setup_models.h"
#include "tests/support/client/client_test.h"
#include "tests/support/ui/pooled_view.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/widgets/buttons/value_stepper.h"

// The card picker's own rules, without its view: which counts open, what the picker's header
// and stepper show, when it reports that it has loaded, and what a tap hands the room.

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;

constexpr int kCoins = 1;
constexpr int kTickets = 3;
constexpr int kRoom = 1;

class FixedCap final : public ICardCapSchedule {
 public:
  explicit FixedCap(int cap) : _cap(cap) {}
  int GetCardCap(int) const override { return _cap; }

 private:
  int _cap;
};

/// One card below level 10, four from it on.
class CapFromLevelTen final : public ICardCapSchedule {
 public:
  int GetCardCap(int level) const override { return level >= 10 ? 4 : 1; }
};

/// A stepper from 1 to 5 that gives no step of its own, starting at 3.
class Stepper final : public ICardSelectStepperDataSource {
 public:
  explicit Stepper(int start = 3) : _start(start) {}

  std::string CardSelectPrefabName() const override { return "card_picker_bet_modes_dialog"; }
  std::string HeaderText() const override { return "Pick a stake"; }
  int StepperMinValue() const override { return 1; }
  int StepperMaxValue() const override { return 5; }
  int StepValue() const override { return 0; }
  int StepperStartingValue() const override { return _start; }
  std::optional<Color32> GetHeaderTextColor(int) const override { return std::nullopt; }
  std::string GetUnlockText(int) const override { return {}; }
  std::optional<Color32> GetUnlockTextColor(int) const override { return std::nullopt; }
  std::string GetBackgroundImageName(int) const override { return {}; }
  std::string GetStepperNameText(int) const override { return {}; }
  std::string GetStepperValueText(int) const override { return {}; }
  std::string GetStepperSecondaryText(int) const override { return {}; }
  std::string GetGameRewardMultiplierText(int value) const override {
    return Format("x{0}", value);
  }
  bool ShowSpecialGameRewardMultiplier(int value) const override { return value == 5; }

 private:
  int _start;
};

/// Prices a count at the stepper's value in tickets, as a staking room does.
class TicketsPerCard final : public ICardCostDataSource {
 public:
  Ref<Currency::ICurrencyCost> GetCardCostForCardCount(int cardCount,
                                                       int costModifier) const override {
    return New<Currency::GameCurrencyCost>(kTickets, int64_t{cardCount} * costModifier, true);
  }
};

/// A stepper whose header text is set by the test, and whose header and unlock texts are coloured
/// only at a value of 2, as bet modes that name no colour for some modes are.
class ColouredAtTwo final : public ICardSelectStepperDataSource {
 public:
  explicit ColouredAtTwo(std::string header) : _header(std::move(header)) {}

  std::string CardSelectPrefabName() const override { return "card_picker_bet_modes_dialog"; }
  std::string HeaderText() const override { return _header; }
  int StepperMinValue() const override { return 1; }
  int StepperMaxValue() const override { return 3; }
  int StepValue() const override { return 1; }
  int StepperStartingValue() const override { return 2; }
  std::optional<Color32> GetHeaderTextColor(int value) const override {
    return value == 2 ? std::optional(kRed) : std::nullopt;
  }
  std::string GetUnlockText(int) const override { return "More cards at level 5"; }
  std::optional<Color32> GetUnlockTextColor(int value) const override {
    return GetHeaderTextColor(value);
  }
  std::string GetBackgroundImageName(int) const override { return {}; }
  std::string GetStepperNameText(int) const override { return {}; }
  std::string GetStepperValueText(int) const override { return {}; }
  std::string GetStepperSecondaryText(int) const override { return {}; }
  std::string GetGameRewardMultiplierText(int) const override { return {}; }
  bool ShowSpecialGameRewardMultiplier(int) const override { return false; }

  static constexpr Color32 kRed{255, 0, 0, 255};

 private:
  std::string _header;
};

class Presenter final : public IHUDSubviewPresenter {
 public:
  void Present() override { ++presented; }
  void Dismiss() override { ++dismissed; }
  int presented = 0;
  int dismissed = 0;
};

class CardSelectTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override { LoadSetupModels(context); }

  /// The room's table: one row a count, each costing 10 coins a card.
  void SetRows(const std::vector<int>& counts) {
    for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
      if (room->roomId != kRoom) continue;
      room->cardCostMessages.clear();
      for (const int count : counts) {
        auto row = New<CardCostMessage>();
        row->cardCount = count;
        row->currencyCostGroup = New<GameCurrencyAmountGroupMessage>();
        row->currencyCostGroup->requireAll = true;
        auto amount = New<GameCurrencyAmountMessage>();
        amount->currencyId = kCoins;
        amount->amount = 10 * count;
        row->currencyCostGroup->currencyAmounts.push_back(amount);
        room->cardCostMessages.push_back(row);
      }
    }
  }

  /// The room's table of the counts 1 to `rows`, with the client started on it.
  void StartOnCountsUpTo(int rows) {
    std::vector<int> counts(rows);
    std::iota(counts.begin(), counts.end(), 1);
    SetRows(counts);
    StartClient();
  }

  Ref<CardSelectViewController> Picker(int cap, Ref<ICardSelectStepperDataSource> stepper = {},
                                       Ref<ICardCostDataSource> prices = {},
                                       Ref<IHUDSubviewPresenter> alternative = {}) {
    const auto room = RoomList::Instance()->LoadById(kRoom);
    auto picker = New<CardSelectViewController>();
    picker->Configure({
        .roomData = room,
        .cardCapSchedule = New<FixedCap>(cap),
        .cardCostDataSource =
            prices ? prices : Ref<ICardCostDataSource>(New<RoomCardCostDataSource>(room)),
        .cardTappedCallback =
            Closure([this](int count, int value) { taps.emplace_back(count, value); }),
        .onCardSelectDoneLoading = Closure([this] { ++doneLoading; }),
        .stepperDataSource = stepper,
        .cardCollectionAlternativeSubviewPresenter = alternative,
    });
    return picker;
  }

  std::vector<std::pair<int, int>> taps;
  int doneLoading = 0;
};

TEST_F(CardSelectTest, CountsAboveTheCapAreLockedAndTheHintComparesTheCapWithTheRows) {
  struct Case {
    int cap;
    std::vector<int> rows;
    std::vector<bool> unlocked;
    bool canUnlockMore;
  };
  // With 1, 2, 4 and 8 a cap of 4 still locks the 8, but there are only four rows.
  for (const auto& test : std::vector<Case>{{2, {1, 2, 3, 4}, {true, true, false, false}, true},
                                            {4, {1, 2, 4, 8}, {true, true, true, false}, false},
                                            {0, {1, 2}, {false, false}, true}}) {
    SetRows(test.rows);
    StartClient();
    SCOPED_TRACE(Format("cap {0}", test.cap));
    const auto picker = Picker(test.cap);
    ASSERT_EQ(picker->PoolCount(), static_cast<int>(test.rows.size()));
    for (int index = 0; index < picker->PoolCount(); ++index) {
      EXPECT_EQ(picker->GetCardCount(index), test.rows[index]);
      EXPECT_EQ(picker->GetCardUnlocked(index), test.unlocked[index]) << "row " << index;
    }
    EXPECT_EQ(picker->CanUnlockMoreCards(), test.canUnlockMore);
    RestartClient();
  }
}

// The level at which a locked count unlocks is looked for from the player's level on, which the
// server sets anywhere in an int's range: the search starts at the first level at the lowest and
// ends soon past the schedule's last, where a level at the top wrapped it round to the foot of the
// range and walked two thousand million levels.
TEST_F(CardSelectTest, TheUnlockLevelOfALockedCountIsFoundSoonFromAnyLevel) {
  SetRows({1, 4});
  StartClient();
  const auto room = RoomList::Instance()->LoadById(kRoom);
  const auto picker = New<CardSelectViewController>();
  picker->Configure({.roomData = room,
                     .cardCapSchedule = New<CapFromLevelTen>(),
                     .cardCostDataSource = New<RoomCardCostDataSource>(room)});
  for (const auto [level, unlock] : {std::pair{3, 10}, {INT_MIN, 10}, {INT_MAX, 0}}) {
    Core::UserInfo::Instance()->SetLevel(level);
    EXPECT_EQ(picker->GetCardUnlockLevel(1), unlock) << level;
  }
}

/// Counts what it is asked: one card to level 29, 200 from level 30, 1000 from level 55.
class CountedCaps final : public ICardCapSchedule {
 public:
  int GetCardCap(int level) const override {
    ++asked;
    return level >= 55 ? 1000 : level >= 30 ? 200 : 1;
  }
  mutable int asked = 0;
};

// The levels that open each locked count are found in one walk of the levels ahead, whatever the
// number of counts: both are the server's, and a walk for each count made their product.
TEST_F(CardSelectTest, TheLevelsThatOpenAllTheCountsTakeOneWalkOfTheLevelsAhead) {
  StartOnCountsUpTo(400);
  Core::UserInfo::Instance()->SetLevel(5);
  const auto room = RoomList::Instance()->LoadById(kRoom);
  const auto caps = New<CountedCaps>();
  const auto picker = New<CardSelectViewController>();
  picker->Configure({.roomData = room,
                     .cardCapSchedule = caps,
                     .cardCostDataSource = New<RoomCardCostDataSource>(room)});
  ASSERT_EQ(picker->PoolCount(), 400);
  caps->asked = 0;
  for (int index = 0; index < 400; ++index) {
    const int count = index + 1;
    EXPECT_EQ(picker->GetCardUnlockLevel(index), count == 1 ? 6 : count <= 200 ? 30 : 55) << count;
  }
  EXPECT_LT(caps->asked, 400) << "a walk of the levels for each count";
  Core::UserInfo::Instance()->SetLevel(40);
  EXPECT_EQ(picker->GetCardUnlockLevel(300), 55) << "from the player's level as it is now";
  EXPECT_EQ(picker->GetCardUnlockLevel(100), 41);
}

/// Four cards from level 10 on, twenty from level 30 on: a schedule of the level ahead.
class TwentyFromLevelThirty final : public ICardCapSchedule {
 public:
  int GetCardCap(int level) const override { return level >= 30 ? 20 : level >= 10 ? 4 : 1; }
};

// A round is dealt no more cards than a level's cap allows: of a table of thousands of counts the
// picker lays out, in the table's order and with their locks, as many as the highest cap from the
// player's level on, and a dozen however low the caps, where it made an item for every row in the
// frame that showed it.
TEST_F(CardSelectTest, ATableOfThousandsOfCountsLaysOutNoMoreThanTheHighestCapAhead) {
  StartOnCountsUpTo(3000);
  Core::UserInfo::Instance()->SetLevel(12);
  const auto room = RoomList::Instance()->LoadById(kRoom);
  struct Case {
    Ref<ICardCapSchedule> caps;
    int items;
  };
  for (const auto& [caps, items] : std::vector<Case>{{New<CapFromLevelTen>(), 12},
                                                     {New<TwentyFromLevelThirty>(), 20},
                                                     {New<FixedCap>(0), 12}}) {
    SCOPED_TRACE(Format("{0} items", items));
    const auto picker = New<CardSelectViewController>();
    picker->Configure({.roomData = room,
                       .cardCapSchedule = caps,
                       .cardCostDataSource = New<RoomCardCostDataSource>(room),
                       .onCardSelectDoneLoading = Closure([this] { ++doneLoading; })});
    EXPECT_EQ(picker->PoolCount(), items);
    EXPECT_EQ(picker->CanUnlockMoreCards(), caps->GetCardCap(12) < items);

    doneLoading = 0;
    const Ref<SceneObject> grid = SceneObject::Create("Grid");
    picker->PresentCollection(grid);
    for (int frame = 0; frame < 300 && doneLoading == 0; ++frame) Testing::RunFrames();
    Testing::RunFrames(10);
    EXPECT_EQ(doneLoading, 1);
    const auto shown = grid->ActiveChildren();
    ASSERT_EQ(static_cast<int>(shown.size()), items);
    for (int index = 0; index < items; ++index) {
      const auto item = shown[index]->GetComponent<CardSelectItemView>();
      ASSERT_TRUE(item);
      EXPECT_EQ(shown[index]->Name(), Format("card_picker_view_{0}", index));
      EXPECT_EQ(picker->GetCardCount(index), index + 1);
      EXPECT_EQ(picker->GetCardUnlocked(index), index + 1 <= caps->GetCardCap(12));
    }
    picker->OnViewDismiss(*grid);
    Destroy(*grid);
  }
}

TEST_F(CardSelectTest, AnItemShowsItsCountsPictureAndPrice) {
  SetRows({4, 12, 100});
  StartClient();
  const auto picker = Picker(100);
  EXPECT_TRUE(picker->ShowCurrency());
  EXPECT_EQ(picker->CurrencyId(), kCoins);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"btn_cardpicker04", "40"}, {"btn_cardpicker12", "120"}, {"btn_cardpicker100", "1000"}};
  for (int index = 0; index < 3; ++index) {
    const auto item = New<CardSelectItemViewController>(nullptr, picker, picker);
    item->SetIndex(index);
    EXPECT_EQ(item->CardNumberImageName(), expected[index].first);
    EXPECT_EQ(item->CardCostText(), expected[index].second) << "plain digits, no separators";
    EXPECT_TRUE(item->ShowCoins());
    EXPECT_FALSE(item->ShowTickets());
    EXPECT_TRUE(item->ShowCostTray());
  }

  // A row beyond the table has no price to show.
  const auto beyond = New<CardSelectItemViewController>(nullptr, picker, picker);
  beyond->SetIndex(3);
  EXPECT_EQ(beyond->CardCostText(), "0");
  EXPECT_FALSE(beyond->ShowCostTray());
}

TEST_F(CardSelectTest, TheStepperStepsByOneAtLeastAndItsValueReachesThePricesAndTheRoom) {
  SetRows({1, 2, 4});
  StartClient();
  const auto picker = Picker(4, New<Stepper>(), New<TicketsPerCard>());
  EXPECT_TRUE(picker->StepperEnabled());
  EXPECT_EQ(picker->StepValue(), 1) << "a stepper that gives no step moves by one";
  EXPECT_EQ(picker->SelectedStepperValue(), 3) << "a new picker starts where the stepper says";
  EXPECT_EQ(picker->HeaderText(), "Pick a stake");
  EXPECT_EQ(picker->GameRewardMultiplierText(), "x3");

  const auto item = New<CardSelectItemViewController>(nullptr, picker, picker);
  item->SetIndex(2);
  EXPECT_EQ(item->CardCostText(), "12");
  EXPECT_TRUE(item->ShowTickets());
  picker->SetSelectedStepperValue(5);
  EXPECT_EQ(item->CardCostText(), "20") << "every price follows the stepper";
  EXPECT_TRUE(item->Unlocked()) << "but the locks don't";
  EXPECT_TRUE(picker->ShowSpecialGameRewardMultiplier());

  picker->HandleCardTapped(4);
  EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{4, 5}}));

  // Without a stepper the picker answers with the plain values.
  const auto plain = Picker(4);
  EXPECT_FALSE(plain->StepperEnabled());
  EXPECT_EQ(plain->StepValue(), 1);
  EXPECT_EQ(plain->SelectedStepperValue(), 0);
  EXPECT_EQ(plain->HeaderText(), "");
}

// A start outside the stepper's bounds, as a staking room whose pay table is none gives (0), is
// held to them, and the picker prices and plays what the stepper shows: also in the kept view,
// whose stepper stands there already from its last showing, so that holding the start there moves
// nothing.
TEST_F(CardSelectTest, AStartOutsideTheStepperIsPlayedWhereTheStepperHoldsIt) {
  SetRows({1, 2});
  StartClient();
  const Ref<SceneObject> object =
      Instantiate(*Resources::Load<SceneObject>(CardSelectViewController::kBetModesPrefabName));
  const auto view = object->GetComponent<CardSelectView>();
  ASSERT_TRUE(view);
  const auto stepper = object->GetComponentInChildren<UI::ValueStepper>(Inactive::Include);
  ASSERT_TRUE(stepper);
  for (const int showing : {1, 2}) {
    const auto picker = Picker(2, New<Stepper>(0), New<TicketsPerCard>());
    view->Configure({.cardSelectDataSource = picker, .cardSelectDelegate = picker});
    EXPECT_EQ(stepper->Value(), 1) << "showing " << showing;
    EXPECT_EQ(picker->SelectedStepperValue(), 1) << "showing " << showing;
    picker->HandleCardTapped(2);
    Testing::RunFrames();
    view->Release(picker.Get());
  }
  EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{2, 1}, {2, 1}}));
  Destroy(*object);
}

// A tournament's word on its patterns stands for its seconds from each showing of the kept view:
// a showing that begins while the last one's wait still runs is not cut short by that wait, and a
// showing without the word ends it.
TEST_F(CardSelectTest, TheWordOnATournamentsPatternsStandsItsTimeFromEachShowing) {
  SetRows({1, 2});
  StartClient();
  const Ref<SceneObject> object =
      Instantiate(*Resources::Load<SceneObject>(CardSelectViewController::kDefaultPrefabName));
  const auto view = object->GetComponent<CardSelectView>();
  ASSERT_TRUE(view);
  const Ref<SceneObject> word = object->FindChild("Panel/WinPatterns");
  ASSERT_TRUE(word);
  const auto room = RoomList::Instance()->LoadById(kRoom);
  bool showWord = true;
  const auto picker = New<CardSelectViewController>();
  picker->Configure({.roomData = room,
                     .cardCapSchedule = New<FixedCap>(2),
                     .cardCostDataSource = New<RoomCardCostDataSource>(room),
                     .showTournamentWinPatterns = Closure([&showWord] { return showWord; })});
  const auto show = [&] {
    view->Configure({.cardSelectDataSource = picker, .cardSelectDelegate = picker});
    view->OnViewShowBegin(*object);
  };

  show();
  EXPECT_TRUE(word->IsActiveSelf());
  Testing::RunSeconds(3);
  show();
  Testing::RunSeconds(3);
  EXPECT_TRUE(word->IsActiveSelf()) << "taken down by the last showing's wait";
  Testing::RunSeconds(3);
  EXPECT_FALSE(word->IsActiveSelf()) << "its own wait is over";

  show();
  Testing::RunSeconds(3);
  showWord = false;
  show();
  EXPECT_FALSE(word->IsActiveSelf());
  showWord = true;
  Testing::RunSeconds(1);
  show();
  Testing::RunSeconds(3);
  EXPECT_TRUE(word->IsActiveSelf()) << "taken down by the wait of a showing two before";

  view->Release(picker.Get());
  Destroy(*object);
}

// Every picker evaluates its view's graph as it begins to show, so the frame it comes in is drawn
// in the graph's first state (unseen, before its fade in) and not in the look it was made or left
// with.
TEST_F(CardSelectTest, EveryPickerBeginsToShowInItsGraphsFirstState) {
  SetRows({1, 2});
  StartClient();
  const auto room = RoomList::Instance()->LoadById(kRoom);
  for (const char* prefab : {CardSelectViewController::kDefaultPrefabName,
                             "card_picker_bet_modes_dialog", "card_picker_high_stake_dialog"}) {
    SCOPED_TRACE(prefab);
    const Ref<SceneObject> object = Instantiate(*Resources::Load<SceneObject>(prefab));
    const auto view = object->GetComponent<CardSelectView>();
    const auto animator = object->GetComponent<Animator>();
    const auto group = object->GetComponent<CanvasGroup>();
    ASSERT_TRUE(view && animator && group);
    const auto picker = New<CardSelectViewController>();
    picker->Configure({.roomData = room,
                       .cardCapSchedule = New<FixedCap>(2),
                       .cardCostDataSource = New<RoomCardCostDataSource>(room)});
    view->Configure({.cardSelectDataSource = picker, .cardSelectDelegate = picker});
    view->OnViewShowBegin(*object);
    EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Waiting");
    EXPECT_EQ(group->Alpha(), 0) << "drawn whole in the frame before its fade in";
    view->Release(picker.Get());
    Destroy(*object);
  }
}

// The picker's view is kept from one room to the next: a header that a stepper leaves empty, and a
// colour that a value names none of, are the template's, not what the last room or value showed.
TEST_F(CardSelectTest, AKeptPickerShowsItsTemplatesHeaderAndColoursWhereTheStepperNamesNone) {
  SetRows({1, 2});
  StartClient();
  const Ref<SceneObject> object =
      Instantiate(*Resources::Load<SceneObject>(CardSelectViewController::kBetModesPrefabName));
  const auto view = object->GetComponent<CardSelectView>();
  ASSERT_TRUE(view);
  const auto label = [&](const char* path) {
    return object->FindChild(path)->GetComponent<UI::FontController>();
  };
  const auto header = label("Panel/Title/Label");
  const auto unlock = label("Panel/Unlock/Label");
  const std::string title = header->Text();
  const Color titleColour = header->GetColor();
  const Color unlockColour = unlock->GetColor();
  const auto stepper = object->GetComponentInChildren<UI::ValueStepper>(Inactive::Include);
  ASSERT_TRUE(stepper);

  const auto staked = Picker(2, New<ColouredAtTwo>("Pick a stake"), New<TicketsPerCard>());
  view->Configure({.cardSelectDataSource = staked, .cardSelectDelegate = staked});
  EXPECT_EQ(header->Text(), "Pick a stake");
  EXPECT_EQ(header->GetColor(), ColouredAtTwo::kRed.ToColor());
  stepper->SetValue(1);
  EXPECT_EQ(header->GetColor(), titleColour) << "the last value's colour";
  EXPECT_EQ(unlock->GetColor(), unlockColour) << "the last value's colour";
  view->Release(staked.Get());

  const auto plain = Picker(2, New<ColouredAtTwo>(""), New<TicketsPerCard>());
  view->Configure({.cardSelectDataSource = plain, .cardSelectDelegate = plain});
  EXPECT_EQ(header->Text(), title) << "the last room's header";
  view->Release(plain.Get());
  Destroy(*object);
}

TEST_F(CardSelectTest, ThePlayButtonOfAFixedCountPlaysThatCountAndOnlyInSuchARoom) {
  SetRows({1, 2});
  StartClient();
  Picker(2, New<Stepper>())->HandleFixedCardCountPlayButtonTapped();
  EXPECT_TRUE(taps.empty()) << "a room of two counts has no play button to answer";
  EXPECT_EQ(Picker(2, New<Stepper>())->FixedCardCountCostText(), "");

  SetRows({4});
  RestartClient();
  const auto picker = Picker(4, New<Stepper>(), New<TicketsPerCard>());
  EXPECT_EQ(picker->FixedCardCountCostText(), "12");
  picker->HandleFixedCardCountPlayButtonTapped();
  EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{4, 3}}));
}

// Two fingers on the picker in one frame make one choice: the second count, or the play button
// pressed twice, is neither voiced nor handed to the room.
TEST_F(CardSelectTest, TwoTapsInOneFrameChooseOnceAndTheNextFrameMayChooseAgain) {
  SetRows({1, 4});
  StartClient();
  const auto picker = Picker(4);
  picker->HandleCardTapped(1);
  picker->HandleCardTapped(4);
  EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{1, 0}}));

  // A choice that the room turned down, for want of coins, can be made again.
  Testing::RunFrames();
  picker->HandleCardTapped(4);
  EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{1, 0}, {4, 0}}));

  SetRows({4});
  RestartClient();
  taps.clear();
  const auto fixed = Picker(4);
  fixed->HandleFixedCardCountPlayButtonTapped();
  fixed->HandleFixedCardCountPlayButtonTapped();
  EXPECT_EQ(taps, (std::vector<std::pair<int, int>>{{4, 0}}));
}

TEST_F(CardSelectTest, ThePickerHasLoadedOnceEveryItemHasShownOrItsAlternativeHasBeenPresented) {
  SetRows({1, 2, 3});
  StartClient();
  const auto picker = Picker(3);
  picker->HandleItemShown();
  picker->HandleItemShown();
  EXPECT_EQ(doneLoading, 0);
  // The grid is built on a container the test doesn't have: only the count matters here.
  picker->PresentCollection(nullptr);
  for (int i = 0; i < 5; ++i) picker->HandleItemShown();
  EXPECT_EQ(doneLoading, 1) << "once, when the last of the three has shown";

  const auto alternative = New<Presenter>();
  const auto speed = Picker(3, {}, {}, alternative);
  speed->PresentCollection(nullptr);
  EXPECT_EQ(alternative->presented, 1);
  EXPECT_EQ(doneLoading, 2) << "the alternative stands for the whole grid";
  speed->HandleItemShown();
  EXPECT_EQ(doneLoading, 2);
}

TEST_F(CardSelectTest, APickerSetUpAgainBeforeItsViewHasGoneLeavesNoItemOfTheLastInItsGrid) {
  SetRows({1, 2});
  StartClient();
  const auto picker = Picker(2);
  const Ref<SceneObject> grid = SceneObject::Create("Grid");
  const auto activeItems = [&grid] { return static_cast<int>(grid->ActiveChildren().size()); };
  picker->PresentCollection(grid);
  for (int frame = 0; frame < 300 && activeItems() < 2; ++frame) Testing::RunFrames();
  ASSERT_EQ(activeItems(), 2);

  // The room comes back to card selection while the last picker is still hiding: it is set up
  // again, and its view's end and the next show follow.
  const auto room = RoomList::Instance()->LoadById(kRoom);
  picker->Configure({.roomData = room,
                     .cardCapSchedule = New<FixedCap>(2),
                     .cardCostDataSource = New<RoomCardCostDataSource>(room)});
  picker->OnViewDismiss(*grid);
  picker->PresentCollection(grid);
  for (int frame = 0; frame < 60; ++frame) Testing::RunFrames();
  EXPECT_EQ(activeItems(), 2) << "one item a row, none left over from the last round";
  Destroy(*grid);

  // So does a panel shown in place of the grid: the last one goes, whichever comes next.
  const auto last = New<Presenter>();
  const auto speed = Picker(1, {}, {}, last);
  speed->PresentCollection(nullptr);
  speed->Configure({.roomData = room,
                    .cardCapSchedule = New<FixedCap>(1),
                    .cardCostDataSource = New<RoomCardCostDataSource>(room),
                    .cardCollectionAlternativeSubviewPresenter = New<Presenter>()});
  EXPECT_EQ(last->dismissed, 1);
}

TEST_F(CardSelectTest, AnItemsViewBackInItsPoolTapsNoPickerThatLetItGo) {
  SetRows({1, 2});
  StartClient();
  const auto picker = Picker(2);
  const Ref<SceneObject> grid = SceneObject::Create("Grid");
  auto item = New<CardSelectItemViewController>(grid, picker, picker);
  item->Present();
  for (int frame = 0; frame < 300 && grid->ChildCount() == 0; ++frame) Testing::RunFrames();
  ASSERT_EQ(grid->ChildCount(), 1);
  // Taken again, and tapped before its next item has configured it, it taps no picker.
  const Ref<SceneObject> again = ::Tarnix::Testing::LetGoAndTakeAgain(
      item, grid, CardSelectItemViewController::kItemViewPrefabName);
  ASSERT_TRUE(again);
  for (const auto& button : again->GetComponentsInChildren<Button>(Inactive::Include))
    button->onClick.Invoke();
  EXPECT_TRUE(taps.empty());
  Destroy(*grid);
}

// The items go back to the default pool, which keeps a dozen of them for the next picker; a
// thirteenth is let go.
TEST_F(CardSelectTest, ADozenItemsWaitInThePoolForTheNextPicker) {
  StartOnCountsUpTo(13);
  const auto picker = Picker(13);
  const Ref<SceneObject> grid = SceneObject::Create("Grid");
  std::vector<Ref<CardSelectItemViewController>> items;
  for (int index = 0; index < 13; ++index) {
    items.push_back(New<CardSelectItemViewController>(grid, picker, picker));
    items.back()->SetIndex(index);
    items.back()->Present();
  }
  for (int frame = 0; frame < 300 && grid->ChildCount() < 13; ++frame) Testing::RunFrames();
  ASSERT_EQ(grid->ChildCount(), 13);
  for (const auto& item : items) item->Dismiss();
  const auto& pooling = CardSelectItemViewController::kPrefabPoolConfig;
  EXPECT_TRUE(pooling.objectPoolKey.empty());
  EXPECT_EQ(Core::ObjectPoolFactory::GetObjectPool()->ObjectCount(
                pooling.EntryKey(CardSelectItemViewController::kItemViewPrefabName)),
            12);
  Destroy(*grid);
}

// The room may come back to card selection while its picker is still hiding, as a start that the
// server refused does: the picker shows again, with its grid, and a dismissal still takes it down.
TEST_F(CardSelectTest, APickerShownAgainWhileItHidesStaysWithItsGridAndGoesWhenDismissed) {
  SetRows({1, 2});
  StartClient();
  SceneObject::Create(CardSelectViewController::kViewManagerName)->AddComponent<UI::ViewManager>();
  const auto standing = [] {
    return std::ranges::count_if(
        Scenes::AllObjects(Inactive::Include), [](const Ref<SceneObject>& object) {
          return object->IsActiveInHierarchy() && object->GetComponent<CardSelectView>();
        });
  };
  const auto items = [] {
    return std::ranges::count_if(
        Scenes::AllObjects(Inactive::Include), [](const Ref<SceneObject>& object) {
          return object->IsActiveInHierarchy() && object->GetComponent<CardSelectItemView>();
        });
  };
  const auto picker = Picker(2);
  picker->Present();
  ASSERT_TRUE(RunUntil([&] { return standing() == 1 && items() == 2; }));
  for (const int framesHiding : {0, 2}) {
    SCOPED_TRACE(Format("shown again {0} frames into its hide", framesHiding));
    picker->Dismiss();
    RunFrames(framesHiding);
    picker->Present();
    RunSeconds(2);
    EXPECT_EQ(standing(), 1);
    EXPECT_EQ(items(), 2) << "one item a row";
  }
  picker->Dismiss();
  RunSeconds(2);
  EXPECT_EQ(standing(), 0) << "the dismissal reaches the picker on screen";

  // A room that shows another panel in place of the grid sets the picker up again with it.
  const auto alternative = New<Presenter>();
  const auto speed = Picker(2, {}, {}, alternative);
  speed->Present();
  ASSERT_TRUE(RunUntil([&] { return alternative->presented == 1; }));
  speed->Dismiss();
  const auto room = RoomList::Instance()->LoadById(kRoom);
  speed->Configure({.roomData = room,
                    .cardCapSchedule = New<FixedCap>(2),
                    .cardCostDataSource = New<RoomCardCostDataSource>(room),
                    .cardCollectionAlternativeSubviewPresenter = alternative});
  speed->Present();
  RunSeconds(2);
  EXPECT_EQ(alternative->presented, alternative->dismissed + 1) << "it stands with the picker";
  EXPECT_EQ(items(), 0);
  speed->Dismiss();
  RunSeconds(2);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
