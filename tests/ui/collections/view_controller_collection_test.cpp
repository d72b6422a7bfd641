#include "ui/collections/view_controller_collection.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/errors.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"
#include "ui/collections/scrollable_view_controller_collection.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// A row that counts what its collection does to it.
class Row final : public IScrollableViewControllerCollectionElement {
 public:
  void Present() override {
    ++presents;
    if (whenPresented) whenPresented();
  }
  void Refresh() override { ++refreshes; }
  void Dismiss() override {
    ++dismissals;
    if (failsDismissing) throw NullReferenceError("the row lost its view");
  }

  int presents = 0;
  int refreshes = 0;
  int dismissals = 0;
  int configuredFor = -1;
  bool failsDismissing = false;
  std::function<void()> whenPresented;
};

/// Rows 100 high; `count` of them.
class Rows final : public IScrollableViewControllerCollectionDelegate<Row>,
                   public IScrollableViewControllerCollectionCallbackSubscriber<Row> {
 public:
  int PoolCount() override { return count; }
  Ref<Row> MakeViewController(int index) override {
    if (index == refused) return nullptr;
    if (index == failsMaking) {
      ++failedMakes;
      throw NullReferenceError("the row's data has gone");
    }
    made.push_back(New<Row>());
    made.back()->configuredFor = index;
    if (onMake) onMake(*made.back());
    return made.back();
  }
  void ConfigureViewController(Row& row, int index) override {
    if (index == failsConfiguring) throw NullReferenceError("the row's data is damaged");
    row.configuredFor = index;
  }
  std::type_index GetViewControllerType(int) override { return typeid(Row); }
  LayoutElementConfig GetViewLayoutConfig(int) override {
    return {.preferredWidth = 300, .preferredHeight = height};
  }
  void OnLayoutComplete() override {
    ++layouts;
    if (failsHearing) throw NullReferenceError("the rows lost their view");
  }

  int count = 10;
  bool failsHearing = false;
  int refused = -1;           // the index for which no controller is made
  int failsMaking = -1;       // the index whose controller throws as it is made
  int failsConfiguring = -1;  // the index whose controller throws as it is bound again
  int failedMakes = 0;
  float height = 100;
  int layouts = 0;
  std::vector<Ref<Row>> made;
  std::function<void(Row&)> onMake;
};

/// A view 250 high over a column of placeholders, which shows two and a half rows at a time.
class ViewControllerCollectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EXPECT_EQ(_content.Build({{"test/rows.yaml", R"(
size: [300, 250]
children:
  Column:
    anchor: fill-top
    height: 1000
    ColumnLayout: {padding: 0, spacing: 0, stretchWidth: true, align: top}
)"}}),
              std::vector<std::string>());
    engine.emplace(_content.Options());
    Spawn<Core::EngineLifecycleHelper>();  // which runs the collection's step every frame
    SceneObject& canvas = Spawn<Canvas>()->Owner();
    view = Instantiate(*Resources::Load<SceneObject>("rows"), &canvas);
    column = view->FindChild("Column")->GetRectTransform();
    collection = New<ScrollableViewControllerCollection<Row>>(column, view->GetRectTransform(),
                                                              rows, "Task");
    collection->Subscribe(rows);
  }
  void TearDown() override {
    collection->Dispose();
    EngineTest::TearDown();
  }

  std::vector<int> Shown() const {
    std::vector<int> indices;
    for (const Ref<Row>& row : collection->Controllers()) indices.push_back(row->Index());
    std::ranges::sort(indices);
    return indices;
  }
  void ScrollTo(float offset) {
    column->SetAnchoredPosition({0, offset});
    RunFrames(2);
  }

  Ref<Rows> rows = New<Rows>();
  Ref<SceneObject> view;
  Ref<RectTransform> column;
  Ref<ScrollableViewControllerCollection<Row>> collection;

 private:
  BuiltContent _content;
};

// Only the rows in view have controllers, and those that leave wait to be used again: scrolling
// through the list makes no more than the view can hold.
TEST_F(ViewControllerCollectionTest, OnlyRowsInViewArePresentedAndTheOthersAreReused) {
  collection->Refresh();
  RunFrames();
  EXPECT_TRUE(Shown().empty()) << "not before the placeholders have been laid out";
  RunFrames(2);
  EXPECT_EQ(rows->layouts, 1);
  ASSERT_EQ(collection->LayoutElements().size(), 10u);
  EXPECT_EQ(collection->LayoutElements()[0]->Owner().Name(), "TaskContainer_1");
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));

  ScrollTo(350);
  EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 5})) << "a row that only touches the edge is out";
  ScrollTo(0);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(rows->made.size(), 3u);
  for (const Ref<Row>& row : rows->made) {
    EXPECT_EQ(row->presents, row->dismissals + 1);
    EXPECT_EQ(row->configuredFor, row->Index());
  }

  // Unchanged, the layout is not waited for again; the rows shown are refreshed.
  collection->Refresh();
  ScrollTo(350);
  EXPECT_EQ(rows->layouts, 1);
  EXPECT_EQ(Shown(), (std::vector<int>{3, 4, 5}));

  // Fewer rows: the placeholders beyond go, and with them their controllers.
  rows->count = 4;
  collection->Refresh();
  RunFrames(3);
  EXPECT_EQ(collection->LayoutElements().size(), 4u);
  EXPECT_EQ(rows->layouts, 2);
  EXPECT_EQ(Shown(), (std::vector<int>{3}));

  // A subscriber that leaves hears no more layouts; one that subscribed twice still hears once.
  collection->Subscribe(rows);
  collection->Unsubscribe(rows);
  rows->count = 5;
  collection->Refresh();
  RunFrames(3);
  EXPECT_EQ(rows->layouts, 3);
  collection->Unsubscribe(rows);
  rows->count = 6;
  collection->Refresh();
  RunFrames(3);
  EXPECT_EQ(rows->layouts, 3);
}

// A subscriber that throws as it hears of the layout is logged, and the ones after it still hear;
// the rows in view are shown all the same.
TEST_F(ViewControllerCollectionTest, ASubscriberThatThrowsAtTheLayoutKeepsNoneAfterItFromHearing) {
  Testing::ExpectLoggedError("the rows lost their view");
  const auto failing = New<Rows>();
  failing->failsHearing = true;
  collection->Unsubscribe(rows);
  collection->Subscribe(failing);
  collection->Subscribe(rows);
  collection->Refresh();
  RunFrames(3);
  EXPECT_EQ(failing->layouts, 1);
  EXPECT_EQ(rows->layouts, 1);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
}

// A row for which the delegate makes no controller stays empty, and is asked for again when it
// comes back into view; the others show as ever.
TEST_F(ViewControllerCollectionTest, ARowWithoutAControllerStaysEmpty) {
  rows->refused = 1;
  collection->Refresh();
  RunFrames(3);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 2}));
  EXPECT_EQ(collection->Controllers().size(), 2u);
  rows->refused = -1;
  ScrollTo(350);
  ScrollTo(0);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
}

// A row whose controller throws as it is made is logged once and stays empty, and the rows after
// it show; it is asked for again when it comes back into view. The rows after it were never shown,
// and the error came again every frame.
TEST_F(ViewControllerCollectionTest, ARowWhoseControllerThrowsAsItIsMadeLeavesTheOthersShown) {
  Testing::ExpectLoggedError("the row's data has gone");
  rows->failsMaking = 0;
  collection->Refresh();
  RunFrames(5);
  EXPECT_EQ(Shown(), (std::vector<int>{1, 2}));
  EXPECT_EQ(rows->failedMakes, 1);
  rows->failsMaking = -1;
  ScrollTo(350);
  ScrollTo(0);
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
}

// A row whose showing shortens the list, as a claim that takes its own row away may, leaves the
// rows that were coming into view with it unshown: their placeholders have gone.
TEST_F(ViewControllerCollectionTest, ARowThatShortensTheListAsItShowsLeavesNoRowWithoutAPlace) {
  rows->onMake = [this](Row& row) {
    if (row.configuredFor != 0) return;
    row.whenPresented = [this] {
      rows->count = 1;
      collection->Refresh();
    };
  };
  collection->Refresh();
  RunFrames(5);
  EXPECT_EQ(collection->LayoutElements().size(), 1u);
  EXPECT_EQ(Shown(), (std::vector<int>{0}));
  EXPECT_EQ(rows->made.size(), 1u);
}

// A row that throws as it is refreshed is logged, and the rows after it are refreshed all the same
// and the new layout is still told of.
TEST_F(ViewControllerCollectionTest, ARowThatThrowsAsItIsRefreshedKeepsTheOthersRefreshed) {
  Testing::ExpectLoggedError("the row's data is damaged");
  collection->Refresh();
  RunFrames(3);
  ASSERT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(rows->layouts, 1);

  rows->failsConfiguring = 0;
  rows->count = 12;
  collection->Refresh();
  RunFrames(3);
  EXPECT_EQ(rows->layouts, 2);
  EXPECT_EQ(collection->LayoutElements().size(), 12u);
  for (const Ref<Row>& row : rows->made) {
    EXPECT_EQ(row->refreshes, row->Index() == 0 ? 0 : 1) << "row " << row->Index();
  }
  EXPECT_EQ(Shown(), (std::vector<int>{0, 1, 2}));
}

TEST_F(ViewControllerCollectionTest, APlainCollectionGrowsAndShrinksAtItsEnd) {
  ViewControllerCollection<Row> plain(rows);
  rows->count = 3;
  plain.Refresh();
  ASSERT_EQ(plain.Count(), 3);
  EXPECT_EQ(plain[2]->configuredFor, 2) << "made for its index";
  EXPECT_FALSE(plain[-1]);
  EXPECT_FALSE(plain[3]);

  const Ref<Row> last = plain[2];
  rows->count = 1;
  plain.Refresh();
  EXPECT_EQ(plain.Count(), 1);
  EXPECT_EQ(last->dismissals, 1);
  EXPECT_EQ(plain[0]->refreshes, 1) << "kept and refreshed";
  plain.Clear();
  EXPECT_EQ(rows->made[0]->dismissals, 1);
}

// A delegate that makes no controller for an index ends the plain list before it, logged: the
// list neither throws half-filled nor holds an empty entry, and the next refresh tries again.
TEST_F(ViewControllerCollectionTest, APlainCollectionEndsBeforeAnItemThatHasNoController) {
  Testing::ExpectLoggedError("No view controller was made for item 1 of 3");
  ViewControllerCollection<Row> plain(rows);
  rows->count = 3;
  rows->refused = 1;
  plain.Refresh();
  EXPECT_EQ(plain.Count(), 1);
  EXPECT_EQ(plain.Controllers().size(), 1u);
  rows->refused = -1;
  plain.Refresh();
  EXPECT_EQ(plain.Count(), 3);
  EXPECT_EQ(plain[2]->presents, 1);
}

// A row that throws as it is presented is the list's all the same: the next refresh makes no
// second one for its index, and a clear dismisses it. It was left presented and forgotten, and the
// next refresh showed another beside it.
TEST_F(ViewControllerCollectionTest, APlainCollectionKeepsARowThatThrowsAsItIsPresented) {
  ViewControllerCollection<Row> plain(rows);
  rows->count = 3;
  rows->onMake = [](Row& row) {
    if (row.configuredFor == 1) row.whenPresented = [] { throw NullReferenceError("no view yet"); };
  };
  EXPECT_THROW(plain.Refresh(), NullReferenceError);
  rows->onMake = nullptr;
  plain.Refresh();
  EXPECT_EQ(plain.Count(), 3);
  EXPECT_EQ(rows->made.size(), 3u);
  plain.Clear();
  for (const Ref<Row>& row : rows->made) EXPECT_EQ(row->dismissals, 1);
}

// A row that throws as it is dismissed at a clear is logged, and every row after it is dismissed
// all the same: none is left presented and forgotten. So for both kinds of collection.
TEST_F(ViewControllerCollectionTest, ARowThatThrowsAsItIsClearedKeepsNoneAfterItPresented) {
  Testing::ExpectLoggedError("the row lost its view");
  collection->Refresh();
  RunFrames(3);
  ASSERT_EQ(rows->made.size(), 3u);
  rows->made[0]->failsDismissing = true;
  collection->Clear();
  for (const Ref<Row>& row : rows->made) EXPECT_EQ(row->dismissals, 1);
  EXPECT_TRUE(collection->Controllers().empty());
  EXPECT_TRUE(collection->LayoutElements().empty()) << "the rows' places go with them";

  const auto others = New<Rows>();
  others->count = 3;
  ViewControllerCollection<Row> plain(others);
  plain.Refresh();
  plain[0]->failsDismissing = true;
  plain.Clear();
  for (const Ref<Row>& row : others->made) EXPECT_EQ(row->dismissals, 1);
  EXPECT_EQ(plain.Count(), 0);
  EXPECT_EQ(Testing::CountLogged("the row lost its view"), 2);
}

}  // namespace
}  // namespace Tarnix::UI
