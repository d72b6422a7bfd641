#include "ui/collections/collection_view.h"

#include <chrono>

#include "assets/pools/object_pool.h"
#include "base/errors.h"
#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/ui/row_factory.h"
#include "tests/support/ui/view_test.h"
#include "ui/collections/element_factory.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// Twenty rows, of which every odd one names a template that isn't there.
class HalfMissing final : public ICollectionViewDataProvider,
                          public ICollectionElementCallbackSubscriber {
 public:
  int GetElementsCount() override { return 20; }
  std::string GetElementName(int index) override { return index % 2 ? "no_such_row" : "label"; }
  std::string GetStandinName(int) override { return "row_standin"; }
  Size GetElementSize(int) override { return {300, 40}; }
  void OnSetupElement(ICollectionViewElement&) override { ++setUp; }
  void OnCleanupElement(ICollectionViewElement&) override {}

  int setUp = 0;
};

/// Rows of one template, as many as asked, that count their set-ups and the finished layouts.
class CountedRows final : public ICollectionViewDataProvider,
                          public ICollectionElementCallbackSubscriber,
                          public ICollectionViewCallbackSubscriber {
 public:
  explicit CountedRows(int count) : count(count) {}
  int GetElementsCount() override { return count; }
  std::string GetElementName(int) override { return "label"; }
  std::string GetStandinName(int) override { return "row_standin"; }
  Size GetElementSize(int) override { return {300, 40}; }
  void OnSetupElement(ICollectionViewElement&) override {
    ++setUp;
    if (std::exchange(failsSetUpOnce, false)) throw NullReferenceError("the row lost its data");
  }
  void OnCleanupElement(ICollectionViewElement&) override {
    ++cleanedUp;
    if (std::exchange(failsCleanupOnce, false)) throw NullReferenceError("the row lost its data");
  }
  void OnCollectionLayoutComplete(ICollectionView&) override {
    ++layouts;
    if (failsHearing) throw NullReferenceError("the rows lost their view");
  }

  int count;
  bool failsHearing = false;
  bool failsSetUpOnce = false;
  bool failsCleanupOnce = false;
  int setUp = 0;
  int cleanedUp = 0;
  int layouts = 0;
};

class CollectionViewTest : public ViewTest {
 protected:
  /// A list 300 by 200 on the main canvas, showing the given rows.
  Ref<CollectionView> MakeList(const Ref<CountedRows>& rows, Subscription& subscription) {
    StartViews();
    const Ref<SceneObject> list = Instantiate(*Resources::Load<SceneObject>("collection_list"));
    list->SetParent(&MainViews()->Owner(), Keep::Local);
    list->GetRectTransform()->SetSize({300, 200});
    const Ref<CollectionView> view = list->GetComponent<CollectionView>();
    view->SetElementFactory(list->AddComponent<RowFactory>());
    view->SetDataProvider(rows);
    view->SetElementCallbackSubscriber(rows);
    subscription = view->Subscribe(rows);
    return view;
  }
};

TEST_F(CollectionViewTest, ARowWhoseTemplateFailsStaysAPlaceholder) {
  StartViews();
  const Ref<SceneObject> list = Instantiate(*Resources::Load<SceneObject>("collection_list"));
  list->SetParent(&MainViews()->Owner(), Keep::Local);
  list->GetRectTransform()->SetSize({300, 1000});
  const Ref<CollectionView> view = list->GetComponent<CollectionView>();
  view->SetElementFactory(list->AddComponent<RowFactory>());
  const auto rows = New<HalfMissing>();
  view->SetDataProvider(rows);
  view->SetElementCallbackSubscriber(rows);
  view->ReloadData();
  player.Wait(0.5);

  SceneObject& container = view->elementsContainer->Owner();
  ASSERT_EQ(container.ChildCount(), 20);
  for (int index = 0; index < 20; ++index) {
    EXPECT_EQ(CollectionView::IsElementStandin(container.Child(index)), index % 2 == 1) << index;
  }
  EXPECT_EQ(rows->setUp, 10);
}

// A subscriber that throws as it hears of the layout is logged, and the ones after it still hear.
TEST_F(CollectionViewTest, ASubscriberThatThrowsAtTheLayoutKeepsNoneAfterItFromHearing) {
  Testing::ExpectLoggedError("the rows lost their view");
  const auto failing = New<CountedRows>(5);
  failing->failsHearing = true;
  Subscription first;
  const Ref<CollectionView> view = MakeList(failing, first);
  const auto rows = New<CountedRows>(5);
  const Subscription second = view->Subscribe(rows);
  view->ReloadData();
  player.Wait(0.5);
  EXPECT_EQ(failing->layouts, 1);
  EXPECT_EQ(rows->layouts, 1);
}

// Only the rows in sight are real; scrolled away they go back to the pool under their template's
// name, and the rows scrolled into sight take them again.
TEST_F(CollectionViewTest, RowsOutOfSightGoBackToThePoolAndComeBackForOthers) {
  const auto rows = New<CountedRows>(20);
  Subscription subscription;
  const Ref<CollectionView> view = MakeList(rows, subscription);
  view->ReloadData();
  EXPECT_EQ(rows->layouts, 0) << "the layout completes when the frame ends";
  player.Wait(0.5);
  EXPECT_EQ(rows->layouts, 1);

  SceneObject& container = view->elementsContainer->Owner();
  const auto realRows = [&] {
    std::vector<std::string> names;
    for (SceneObject* child : container.Children()) {
      if (!CollectionView::IsElementStandin(*child)) names.push_back(child->Name());
    }
    return names;
  };
  const std::vector<std::string> before = realRows();
  ASSERT_GE(before.size(), 3u) << "a few rows fit in sight";
  EXPECT_LT(before.size(), 20u);
  EXPECT_EQ(before.front(), "label_0");
  const int loaded = rows->setUp;

  container.SetLocalPosition(container.LocalPosition() + Vector3(0, 400, 0));
  player.Wait(0.5);
  const std::vector<std::string> after = realRows();
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(std::ranges::find_first_of(after, before), after.end()) << "a whole view further";
  EXPECT_EQ(rows->cleanedUp, static_cast<int>(before.size()));
  EXPECT_EQ(rows->setUp, loaded + static_cast<int>(after.size()));
  // The rows that left were taken again: none waits in the pool under a numbered name.
  for (SceneObject* stored : view->reusableElementsContainer->Owner().Children()) {
    EXPECT_TRUE(stored->Name() == "label" || stored->Name() == "row_standin") << stored->Name();
  }

  // Emptied, the list still says that its layout is done.
  rows->count = 0;
  view->ReloadData();
  player.Wait(0.5);
  EXPECT_EQ(container.ChildCount(), 0);
  EXPECT_EQ(rows->layouts, 2);

  // Reloaded twice before the frame ends, it tells of the last list's layout alone, where the first
  // list's, which had gone, was told of beside it.
  rows->count = 4;
  view->ReloadData();
  rows->count = 5;
  view->ReloadData();
  player.Wait(0.5);
  EXPECT_EQ(container.ChildCount(), 5);
  EXPECT_EQ(rows->layouts, 3);

  // Hidden, it fills its places but tells nobody.
  rows->count = 3;
  view->Owner().SetActive(false);
  view->ReloadData();
  player.Wait(0.5);
  EXPECT_EQ(container.ChildCount(), 3);
  EXPECT_EQ(rows->layouts, 3);
}

// A row whose template came broken, without a rectangle to take a place in the list with, goes,
// and its place keeps its placeholder: every other row stays at its own index.
TEST_F(CollectionViewTest, ARowWithoutARectangleLeavesEveryPlaceAsItWas) {
  const auto rows = New<CountedRows>(20);
  Subscription subscription;
  const Ref<CollectionView> view = MakeList(rows, subscription);
  Testing::ExpectLoggedError("\"label\" has no rectangle");
  const Ref<SceneObject> broken = SceneObject::Create("label");
  Core::ObjectPoolFactory::GetObjectPool()->AddObject(broken, "label", 1);
  view->ReloadData();
  player.Wait(0.5);

  SceneObject& container = view->elementsContainer->Owner();
  ASSERT_EQ(container.ChildCount(), 20);
  EXPECT_FALSE(broken) << "neither shown nor kept for another row";
  EXPECT_TRUE(CollectionView::IsElementStandin(container.Child(0)));
  for (int index = 1; index < 3; ++index) {
    EXPECT_EQ(container.Child(index).Name(), Format("label_{0}", index));
  }
}

// Rows whose template comes without the part that the list hands to its callbacks go, and their
// places keep their placeholders, where they stood blank and went to the pool to be handed on
// blank to the rows scrolled into sight.
TEST_F(CollectionViewTest, RowsWithoutTheirPartAreNeitherShownNorKept) {
  Testing::ExpectLoggedError("\"label\" came without what it shows");
  const auto rows = New<CountedRows>(20);
  Subscription subscription;
  const Ref<CollectionView> view = MakeList(rows, subscription);
  view->SetElementFactory(view->Owner().AddComponent<ElementFactory>());
  view->ReloadData();
  player.Wait(0.5);

  SceneObject& container = view->elementsContainer->Owner();
  ASSERT_EQ(container.ChildCount(), 20);
  for (int index = 0; index < 3; ++index) {
    EXPECT_TRUE(CollectionView::IsElementStandin(container.Child(index))) << index;
  }
  container.SetLocalPosition(container.LocalPosition() + Vector3(0, 400, 0));
  player.Wait(0.5);
  for (SceneObject* stored : view->reusableElementsContainer->Owner().Children()) {
    EXPECT_EQ(stored->Name(), "row_standin") << "a blank row kept for the next";
  }
  EXPECT_EQ(rows->setUp, 0);
}

// A row whose callback throws as it is taken away or set up is logged, and the late step goes on:
// the rows scrolled into sight in the same frame are shown, where they stood as placeholders until
// they were scrolled away and back.
TEST_F(CollectionViewTest, ARowWhoseCallbackThrowsLeavesTheOthersToBeShown) {
  Testing::ExpectLoggedError("the row lost its data");
  const auto rows = New<CountedRows>(40);
  Subscription subscription;
  const Ref<CollectionView> view = MakeList(rows, subscription);
  view->ReloadData();
  player.Wait(0.5);
  SceneObject& container = view->elementsContainer->Owner();
  const auto realRows = [&] {
    std::vector<std::string> names;
    for (SceneObject* child : container.Children()) {
      if (!CollectionView::IsElementStandin(*child)) names.push_back(child->Name());
    }
    return names;
  };
  const auto scrollOneViewFurther = [&] {
    container.SetLocalPosition(container.LocalPosition() + Vector3(0, 400, 0));
    player.Wait(0.5);
  };
  scrollOneViewFurther();
  const std::vector<std::string> first = realRows();
  ASSERT_GE(first.size(), 3u);

  // The rows that leave are taken for those that come, in the same frame.
  rows->failsCleanupOnce = true;
  scrollOneViewFurther();
  EXPECT_FALSE(rows->failsCleanupOnce) << "the callback was called";
  const std::vector<std::string> second = realRows();
  EXPECT_EQ(second.size(), first.size());
  EXPECT_EQ(std::ranges::find_first_of(second, first), second.end()) << "none left behind";

  rows->failsSetUpOnce = true;
  container.SetLocalPosition(container.LocalPosition() - Vector3(0, 400, 0));
  player.Wait(0.5);
  EXPECT_FALSE(rows->failsSetUpOnce);
  EXPECT_EQ(realRows(), first);
}

/// Loads nothing until told: each row asked for waits for `Deliver`.
class HeldRows final : public Behaviour, public IElementFactory {
 public:
  void SetDataProvider(Ref<ICollectionViewDataProvider> provider) override {
    Inner().SetDataProvider(std::move(provider));
  }
  Ref<SceneObject> GetStandin(int index) override { return Inner().GetStandin(index); }
  void LoadElement(const std::string& name, OnLoadCallback callback,
                   Delegate<void()> = nullptr) override {
    asked.push_back({name, std::move(callback)});
  }
  void Deliver(size_t which) {
    const Ref<SceneObject> row = Instantiate(*Resources::Load<SceneObject>(asked[which].first));
    row->AddComponent<Row>();
    asked[which].second(row);
  }

  std::vector<std::pair<std::string, OnLoadCallback>> asked;

 private:
  ElementFactory& Inner() {
    if (!_inner) _inner = SceneObject::Create("RowLoader")->AddComponent<ElementFactory>();
    return *_inner;
  }

  Ref<ElementFactory> _inner;
};

// A row that arrives after its place was scrolled away waits in the pool under its template's name,
// and its place keeps its placeholder; scrolled back, the place takes it from there.
TEST_F(CollectionViewTest, ARowThatArrivesAfterItsPlaceLeftSightWaitsInThePool) {
  const auto rows = New<CountedRows>(20);
  Subscription subscription;
  const Ref<CollectionView> view = MakeList(rows, subscription);
  const auto held = view->Owner().AddComponent<HeldRows>();
  view->SetElementFactory(held);
  view->ReloadData();
  player.Wait(0.5);
  ASSERT_FALSE(held->asked.empty());
  SceneObject& container = view->elementsContainer->Owner();
  SceneObject& pool = view->reusableElementsContainer->Owner();

  container.SetLocalPosition(container.LocalPosition() + Vector3(0, 400, 0));
  player.Wait(0.2);
  held->Deliver(0);
  EXPECT_TRUE(CollectionView::IsElementStandin(container.Child(0)));
  EXPECT_TRUE(std::ranges::any_of(
      pool.Children(), [](const SceneObject* stored) { return stored->Name() == "label"; }));
  EXPECT_EQ(rows->setUp, 0);

  container.SetLocalPosition(container.LocalPosition() - Vector3(0, 400, 0));
  player.Wait(0.2);
  EXPECT_EQ(container.Child(0).Name(), "label_0");
  EXPECT_EQ(rows->setUp, 1);
}

// A list of many rows, as a reply may give (gifts, requests), is reloaded in time with their
// number. Each row that went back was sought through every row of its list, and each waiting one
// that came back through every one that waited, so that a reload made the square of its rows: at
// this length some fifteen times the work of the first load, which made every row, where in time
// with the rows it is about three and a half. The bound is set on the thread's own work, and as a
// share of the first load measured the same way, so that neither suites running beside it nor a
// slower build can move it.
TEST_F(CollectionViewTest, ALongListIsReloadedInTimeWithItsRows) {
  const auto rows = New<CountedRows>(120000);
  Subscription subscription;
  const Ref<CollectionView> view = MakeList(rows, subscription);
  const auto made = WorkClock::now();
  view->ReloadData();
  const std::chrono::duration<double> making = WorkClock::now() - made;
  const SceneObject& container = view->elementsContainer->Owner();
  const SceneObject* first = &container.Child(0);

  const auto began = WorkClock::now();
  view->ReloadData();
  const std::chrono::duration<double> reloading = WorkClock::now() - began;
  EXPECT_LT(reloading / making, 8)
      << reloading.count() << " s of work against " << making.count() << " s for the first load";
  EXPECT_EQ(container.ChildCount(), 120000);
  EXPECT_EQ(&container.Child(119999), first) << "those that wait come back oldest first";
}

}  // namespace
}  // namespace Tarnix::UI
