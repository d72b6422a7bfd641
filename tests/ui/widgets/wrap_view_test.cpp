#include <cmath>
#include <limits>
#include <string>

#include "base/errors.h"
#include "engine/content/resources.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout/layout_group.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"
#include "ui/collections/collection_wrap_view.h"
#include "ui/collections/element_factory.h"
#include "ui/collections/scroll_rect_wrap.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;
using ::testing::ElementsAre;

/// Ten data items shown by three objects, from item 8, unless a test changes them.
class TenItems final : public ICollectionViewDataProvider, public ICollectionWrapViewDataProvider {
 public:
  int GetElementsCount() override { return count; }
  std::string GetElementName(int) override { return "label"; }
  std::string GetStandinName(int) override { return ""; }
  Size GetElementSize(int) override { return {100, 100}; }
  int GetAllocatedElementsCount() override { return allocated; }
  int GetStartingElementIndex() override { return start; }

  int count = 10;
  int allocated = 3;
  int start = 8;
};

/// An element that knows its index.
class Item final : public Behaviour, public ICollectionViewElement {};

/// Makes an element only when told to, as a template still downloading would.
class HeldFactory final : public IElementFactory {
 public:
  void SetDataProvider(Ref<ICollectionViewDataProvider>) override {}
  Ref<SceneObject> GetStandin(int) override { return nullptr; }
  void LoadElement(const std::string&, OnLoadCallback callback,
                   Delegate<void()> onFailed) override {
    held.emplace_back(std::move(callback), std::move(onFailed));
  }

  /// Makes them all, but fails the first `failures`, makes the next `bare` without a rectangle, as
  /// from a template saved broken, and the next `plain` without the element that shows an item.
  void Release(size_t failures = 0, size_t bare = 0, size_t plain = 0) {
    for (const auto& [callback, onFailed] : std::exchange(held, {})) {
      if (failures > 0) {
        --failures;
        onFailed();
        continue;
      }
      const Ref<SceneObject> element = SceneObject::Create("Cell");
      if (bare > 0) {
        --bare;
      } else {
        element->AddComponent<RectTransform>();
      }
      if (plain > 0) {
        --plain;
      } else {
        element->AddComponent<Item>();
      }
      callback(element);
    }
  }

  std::vector<std::pair<OnLoadCallback, Delegate<void()>>> held;
};

/// A carousel's view over ten items, with what it told of the objects it showed and hid and of its
/// range.
class WrapFixture : public EngineTest {
 protected:
  /// Feeds the view and hears the carousel, once `wrap` and `view` are made.
  void Listen() {
    view->SetDataProvider(data);
    view->SetWrapDataProvider(data);
    wrap->onElementHide() += Closure([this](int index, SceneObject&) { heard.push_back(-index); });
    wrap->onElementShow() += Closure([this](int index, SceneObject&) { heard.push_back(index); });
    wrap->onElementRangeChanged() += Closure([this](int start, int end) { range = {start, end}; });
    view->ReloadData();
    RunFrames(2);
  }

  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const SceneObject* child : view->Content()->Owner().Children()) {
      names.push_back(child->Name());
    }
    return names;
  }

  Ref<TenItems> data = New<TenItems>();
  Ref<ScrollRectWrap> wrap;
  Ref<CollectionWrapView> view;
  std::vector<int> heard;  // shown indices, and hidden ones negated
  std::pair<int, int> range{-1, -1};
};

/// A horizontal carousel three cells wide, which already holds its three objects.
class WrapViewTest : public WrapFixture {
 protected:
  WrapViewTest() {
    SceneObject& canvas = Spawn<Canvas>()->Owner();
    const Ref<SceneObject> holder = SceneObject::Create("Carousel", &canvas);
    holder->SetActive(false);
    holder->AddComponent<RectTransform>()->SetSize({300, 100});
    const Ref<SceneObject> content = SceneObject::Create("Content", holder.Get());
    const Ref<RectTransform> contentRect = content->AddComponent<RectTransform>();
    contentRect->SetSize({300, 100});
    content->AddComponent<GridLayout>()->SetCellSize({100, 100});
    for (int i = 0; i < 3; ++i) {
      SceneObject::Create("Cell", content.Get())->AddComponent<RectTransform>();
    }
    wrap = holder->AddComponent<ScrollRectWrap>();
    wrap->SetRootContent(contentRect);
    view = holder->AddComponent<CollectionWrapView>();
    holder->SetActive(true);

    Listen();
  }
};

TEST_F(WrapViewTest, PagingRebindsTheObjectThatLeavesToTheDataBeyondTheOtherEnd) {
  EXPECT_THAT(Names(), ElementsAre("8", "9", "0"));

  view->PageForward();
  RunSeconds(3);  // each step eases a share of the way there
  EXPECT_THAT(heard, ElementsAre(-8, 1));
  EXPECT_THAT(Names(), ElementsAre("1", "9", "0"));  // the first object now shows the last item

  heard.clear();
  view->PageBack();
  view->PageBack();
  RunSeconds(3);
  EXPECT_THAT(heard, ElementsAre(-1, 8, -0, 7));
  EXPECT_THAT(Names(), ElementsAre("8", "9", "7"));
}

// A second page asked for while the first still eases aims one more cell on, not one cell from
// wherever the first had got to.
TEST_F(WrapViewTest, PagingTwiceInARowGoesTwoCellsFromWherePagingBegan) {
  const float start = view->Content()->Owner().Child(0).GetRectTransform()->AnchoredPosition().x;
  view->PageForward();
  RunFrames(2);
  view->PageForward();
  RunSeconds(3);
  EXPECT_THAT(heard, ElementsAre(-8, 1, -9, 2));
  EXPECT_THAT(Names(), ElementsAre("1", "2", "0"));
  // Every object lies on a whole cell again.
  for (const SceneObject* child : view->Content()->Owner().Children()) {
    const float x = child->GetRectTransform()->AnchoredPosition().x - start;
    EXPECT_NEAR(std::remainder(x, 100.0f), 0, 0.5f) << child->Name();
  }
}

// A drag moves the content with the finger, and an object dragged out of the view comes round to
// the other end bound to the next item. The wheel scrolls by its larger component, whichever axis
// that is.
TEST_F(WrapViewTest, DraggingAndTheWheelRebindWhatLeavesTheView) {
  int rangeStart = -1;
  int rangeEnd = -1;
  wrap->onElementRangeChanged() += Closure([&](int start, int end) {
    rangeStart = start;
    rangeEnd = end;
  });
  const Vector2 from{640, 360};
  PointerEventData press(from);
  wrap->OnPotentialDrag(press);
  wrap->OnBeginDrag(press);
  PointerEventData move(from - Vector2(130, 0));
  wrap->OnDrag(move);
  EXPECT_THAT(heard, ElementsAre(-8, 1));
  EXPECT_EQ(rangeStart, 9);
  EXPECT_EQ(rangeEnd, 1);
  wrap->SetInertia(false);
  wrap->OnEndDrag(move);

  heard.clear();
  PointerEventData wheel(from);
  wheel.scrollDelta = {-120, 10};  // mostly sideways
  wrap->OnScroll(wheel);
  EXPECT_THAT(heard, ElementsAre(-9, 2));
  EXPECT_EQ(rangeStart, 0);
  EXPECT_EQ(rangeEnd, 2);
}

// Objects still loading for an earlier reload fill the places of the latest, bound to its data:
// none shows an item that the data no longer has.
TEST_F(WrapViewTest, ObjectsThatArriveAfterTheDataChangedAreBoundToTheNewData) {
  const auto factory = New<HeldFactory>();
  view->SetElementFactory(factory);
  data->allocated = 5;
  view->ReloadData();
  data->count = 4;
  view->ReloadData();
  factory->Release();
  RunFrames(2);
  EXPECT_THAT(Names(), ElementsAre("0", "1", "2", "3", "0"));
}

// The carousel is set going with the data that its objects were bound to, even when the data has
// changed or its provider gone in the frame before: it counted from a data count read a frame
// later, so the object that showed item 8 was hidden as item 0, and without a provider the
// carousel never started.
TEST_F(WrapViewTest, TheCarouselGoesWithTheDataItsObjectsWereBoundTo) {
  data->count = 10;
  view->ReloadData();
  data->count = 2;
  RunFrames(2);
  heard.clear();
  view->PageForward();
  RunSeconds(3);
  EXPECT_THAT(heard, ElementsAre(-8, 1));

  view->ReloadData();
  view->SetDataProvider(nullptr);
  RunFrames(2);
  ASSERT_TRUE(wrap->ContentHead()) << "it was set going";
}

/// Counts the layouts that a collection reports complete.
class LayoutCounter final : public ICollectionViewCallbackSubscriber {
 public:
  void OnCollectionLayoutComplete(ICollectionView&) override { ++completed; }
  int completed = 0;
};

// A reload that another follows within its frame completes no more: only the latest does, once its
// objects have all come, where the first told its subscribers that the layout was complete while
// the second's objects were still on their way, and set the carousel going with them missing.
TEST_F(WrapViewTest, OnlyTheLatestOfTwoReloadsInAFrameCompletes) {
  const auto counter = New<LayoutCounter>();
  const Subscription subscription = view->Subscribe(counter);
  const auto factory = New<HeldFactory>();
  view->SetElementFactory(factory);
  view->ReloadData();
  data->allocated = 5;
  view->ReloadData();
  RunFrames(2);
  EXPECT_EQ(counter->completed, 0);
  factory->Release();
  RunFrames(2);
  EXPECT_EQ(counter->completed, 1);
  EXPECT_THAT(Names(), ElementsAre("8", "9", "0", "1", "2"));
}

// An element that can't be made leaves the carousel one short; it still starts scrolling.
TEST_F(WrapViewTest, AnElementThatCannotBeMadeLeavesTheRestScrolling) {
  const auto factory = New<HeldFactory>();
  view->SetElementFactory(factory);
  data->allocated = 5;
  view->ReloadData();
  factory->Release(1);
  RunFrames(2);
  EXPECT_THAT(Names(), ElementsAre("8", "9", "0", "1"));
  ASSERT_TRUE(wrap->ContentHead()) << "it was set going";
  heard.clear();
  view->PageForward();
  RunSeconds(3);
  EXPECT_THAT(heard, ElementsAre(-8, 2));
}

// An element without a rectangle, which the carousel could neither lay out nor move, goes as an
// element that can't be made does, and so does one without the element that shows an item, which
// stood among the rest showing its template's own words for every item it came round to: the
// rest scroll.
TEST_F(WrapViewTest, AnElementWithoutARectangleOrWithoutWhatItShowsGoesAndLeavesTheRestScrolling) {
  struct Case {
    size_t bare;
    size_t plain;
    std::string error;
  };
  for (const Case& each :
       {Case{1, 0,
             "The element \"Cell\" came without a rectangle to stand in the wrapping collection "
             "(Carousel)."},
        Case{0, 1, "The list's item \"label\" came without what it shows, so it goes unseen."}}) {
    SCOPED_TRACE(each.error);
    const auto factory = New<HeldFactory>();
    view->SetElementFactory(factory);
    data->allocated = 3;
    view->ReloadData();
    RunFrames(2);
    data->allocated = 5;
    view->ReloadData();
    ExpectLoggedError(each.error);
    factory->Release(0, each.bare, each.plain);
    RunFrames(2);
    EXPECT_THAT(Names(), ElementsAre("8", "9", "0", "1"));
    ASSERT_TRUE(wrap->ContentHead()) << "it was set going";
    heard.clear();
    view->PageForward();
    RunSeconds(3);
    EXPECT_THAT(heard, ElementsAre(-8, 2));
  }
}

// Without either provider a reload says so and leaves the objects as they were.
TEST_F(WrapViewTest, AReloadWithoutItsProvidersChangesNothing) {
  view->SetWrapDataProvider(nullptr);
  ExpectLoggedError("A wrapping collection needs to be told how many elements to make.");
  view->ReloadData();
  view->SetDataProvider(nullptr);
  ExpectLoggedError(
      "CollectionView requires a data provider implementing IDataProvider interface.");
  view->ReloadData();
  RunFrames(2);
  EXPECT_THAT(Names(), ElementsAre("8", "9", "0"));
  EXPECT_TRUE(wrap->ContentHead()) << "still scrolling";
}

/// A subscriber whose first set-up throws.
class FailsFirstSetUp final : public ICollectionElementCallbackSubscriber {
 public:
  void OnSetupElement(ICollectionViewElement& element) override {
    if (setUp.empty()) {
      setUp.push_back(-1);
      throw NullReferenceError("the item lost its data");
    }
    setUp.push_back(element.Index());
  }
  void OnCleanupElement(ICollectionViewElement&) override {}
  std::vector<int> setUp;
};

// An element whose set-up throws is logged, and the rest are bound and the carousel set going,
// where the reload stopped at it and never completed: no later element was bound, and the
// carousel stood still for good.
TEST_F(WrapViewTest, AnElementWhoseSetUpThrowsLeavesTheRestBoundAndScrolling) {
  for (SceneObject* cell : view->Content()->Owner().Children()) cell->AddComponent<Item>();
  const auto subscriber = New<FailsFirstSetUp>();
  view->SetElementCallbackSubscriber(subscriber);
  const auto counter = New<LayoutCounter>();
  const Subscription subscription = view->Subscribe(counter);
  ExpectLoggedError("the item lost its data");
  view->ReloadData();
  RunFrames(2);
  EXPECT_THAT(subscriber->setUp, ElementsAre(-1, 9, 0));
  EXPECT_THAT(Names(), ElementsAre("8", "9", "0"));
  EXPECT_EQ(counter->completed, 1);
}

/// A carousel of three objects in a column three cells high, scrolling up and down.
class VerticalWrapViewTest : public WrapFixture {
 protected:
  void SetUp() override {
    EXPECT_EQ(_content.Build({{"test/column.yaml", R"(
size: [100, 300]
ScrollRectWrap: {rootContent: Content, scrollType: Vertical, inertia: false}
CollectionWrapView:
children:
  Content:
    anchor: fill
    GridLayout: {cellSize: [100, 100], columns: 1, align: top}
    children:
      A: {size: [100, 100]}
      B: {size: [100, 100]}
      C: {size: [100, 100]}
)"}}),
              std::vector<std::string>());
    engine.emplace(_content.Options());
    SceneObject& canvas = Spawn<Canvas>()->Owner();
    const Ref<SceneObject> column = Instantiate(*Resources::Load<SceneObject>("column"), &canvas);
    wrap = column->GetComponent<ScrollRectWrap>();
    view = column->GetComponent<CollectionWrapView>();
    Listen();
  }

 private:
  BuiltContent _content;
};

// The object dragged out at the top comes round to the bottom bound to the item after the last,
// and the wheel, by its larger component, brings it back: the data and the objects turn together
// and the range reported is that of the first and the last object.
TEST_F(VerticalWrapViewTest, ObjectsWrapDownwardsAndBackUp) {
  EXPECT_THAT(Names(), ElementsAre("8", "9", "0"));
  const Vector2 from{640, 360};
  PointerEventData press(from);
  wrap->OnPotentialDrag(press);
  wrap->OnBeginDrag(press);
  PointerEventData move(from + Vector2(0, 130));
  wrap->OnDrag(move);
  wrap->OnEndDrag(move);
  EXPECT_THAT(heard, ElementsAre(-8, 1));
  EXPECT_EQ(range, std::make_pair(9, 1));
  EXPECT_THAT(Names(), ElementsAre("1", "9", "0"));

  heard.clear();
  PointerEventData wheel(from);
  wheel.scrollDelta = {-200, 10};  // mostly sideways, which scrolls it down
  wrap->OnScroll(wheel);
  EXPECT_THAT(heard, ElementsAre(-1, 8));
  EXPECT_EQ(range, std::make_pair(8, 0));
  EXPECT_THAT(Names(), ElementsAre("8", "9", "0"));

  // Fewer items than objects: the last object shows the first item again, and the range ends there.
  data->count = 2;
  view->ReloadData();
  RunFrames(2);
  EXPECT_THAT(Names(), ElementsAre("0", "1", "0"));
  heard.clear();
  wrap->PageForward();
  RunSeconds(3);
  EXPECT_THAT(heard, ElementsAre(-0, 1));
  EXPECT_EQ(range, std::make_pair(1, 1));
}

// Near the end of an int the objects' indices and the carousel's range still come round past the
// last item to the first, where the sums that found them went past the int's end.
TEST_F(WrapViewTest, IndicesNearTheEndOfAnIntComeRoundToTheFirstItem) {
  constexpr int kMost = std::numeric_limits<int>::max();
  data->count = kMost;
  data->start = kMost - 1;
  view->ReloadData();
  RunFrames(2);
  EXPECT_THAT(Names(), ElementsAre(std::to_string(kMost - 1), "0", "1"));
  heard.clear();
  view->PageForward();
  RunSeconds(3);
  EXPECT_THAT(heard, ElementsAre(-(kMost - 1), 2));
  EXPECT_EQ(range, std::make_pair(0, 2));
}

TEST_F(WrapViewTest, ItCannotReloadOneIndex) {
  EXPECT_THROW(view->ReloadIndex(0), NotImplementedError);
}

}  // namespace
}  // namespace Tarnix::UI
