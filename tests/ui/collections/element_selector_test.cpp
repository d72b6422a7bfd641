#include "ui/collections/element_selector.h"

#include <gtest/gtest.h>

#include <chrono>

#include "assets/pools/object_pool.h"
#include "base/errors.h"
#include "engine/scene/rect_transform.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/engine/engine_test.h"
#include "ui/views/element_recycler.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

/// A pickable element, which the player taps through `Tap`.
class Pick final : public Behaviour,
                   public ISelectableElement,
                   public IRecyclable,
                   public Core::IPooledPart {
 public:
  bool Selected() const override { return _selected; }
  void SetSelected(bool selected) override { _selected = selected; }
  void Tap(bool selected) { OnElementSelected(*this, selected); }

  void OnReuse() override {
    ++reuses;
    if (fails) throw NullReferenceError("the pick lost its row");
  }
  void OnStore() override {
    ++stores;
    if (fails) throw NullReferenceError("the pick lost its row");
  }
  void Forget() override { ++forgets; }
  int reuses = 0;
  int stores = 0;
  int forgets = 0;
  bool fails = false;  // throws after it hears a store or a reuse

 private:
  bool _selected = false;
};

REGISTER_TYPE(Pick);

class ElementSelectorTest : public EngineTest {
 protected:
  void SetUp() override {
    const Ref<RectTransform> container = Spawn<RectTransform>();
    selector = Spawn<ElementSelector>();
    selector->SetElementsContainer(container);
    for (int index = 0; index < 3; ++index) {
      picks.push_back(Spawn<Pick>(&container->Owner()));
      picks.back()->SetIndex(index);
      selector->SetupSelectionObject(*picks.back());
    }
  }

  std::vector<bool> Selection() const {
    std::vector<bool> selected;
    for (const Ref<Pick>& pick : picks) selected.push_back(pick->Selected());
    return selected;
  }

  Ref<ElementSelector> selector;
  std::vector<Ref<Pick>> picks;
};

TEST_F(ElementSelectorTest, OnePickAtATimeAndNoUnpickingUnlessAllowed) {
  picks[0]->Tap(true);
  picks[2]->Tap(true);
  EXPECT_EQ(Selection(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(selector->SelectedIndex(), 2);
  picks[2]->Tap(false);
  EXPECT_EQ(Selection(), (std::vector<bool>{false, false, true})) << "it stays picked";
  picks[0]->Tap(false);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, false, false}))
      << "a refused unpick picks, and lets the last pick go";
  picks[2]->Tap(true);

  selector->SetAllowDeselection(true);
  picks[2]->Tap(false);
  EXPECT_EQ(Selection(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(selector->SelectedIndex(), 2) << "unpicking leaves the index";

  selector->SetAllowMultiselection(true);
  picks[0]->Tap(true);
  picks[1]->Tap(true);
  EXPECT_EQ(Selection(), (std::vector<bool>{true, true, false}));
}

// The index is what is remembered: an element set up again for it comes back picked, and one that
// is set up for another index comes up unpicked; a cleaned-up element no longer listens.
TEST_F(ElementSelectorTest, TheSelectionFollowsTheIndexAcrossReuse) {
  picks[1]->Tap(true);
  selector->CleanupSelectionObject(*picks[1]);
  EXPECT_FALSE(picks[1]->Selected());
  picks[1]->Tap(true);
  EXPECT_FALSE(picks[1]->Selected()) << "no longer listened to";

  picks[1]->SetIndex(7);
  selector->SetupSelectionObject(*picks[1]);
  EXPECT_FALSE(picks[1]->Selected());
  picks[1]->SetIndex(1);
  selector->SetupSelectionObject(*picks[1]);
  EXPECT_TRUE(picks[1]->Selected());
}

// What the recycler keeps forgets its user as what a pool admits does, and so does what it
// destroys for want of an identifier.
TEST_F(ElementSelectorTest, TheRecyclerHandsOutTheOldestFirstAndTellsTheParts) {
  const Ref<ElementRecycler> recycler = Spawn<ElementRecycler>();
  recycler->SetReusableElementsContainer(ElementRecycler::MakeContainer(&recycler->Owner()));
  recycler->StoreElementForReuse(picks[0]->Owner(), "row");
  recycler->StoreElementForReuse(picks[1]->Owner(), "row");
  EXPECT_EQ(picks[0]->stores, 1);
  EXPECT_EQ(picks[0]->forgets, 1);
  EXPECT_EQ(recycler->GetReusableElement("row"), &picks[0]->Owner());
  EXPECT_EQ(picks[0]->reuses, 1);
  EXPECT_EQ(recycler->GetReusableElement("row"), &picks[1]->Owner());
  EXPECT_FALSE(recycler->GetReusableElement("row"));
  EXPECT_FALSE(recycler->GetReusableElement("nothing"));

  recycler->StoreElementForReuse(picks[2]->Owner(), "");
  EXPECT_EQ(picks[2]->forgets, 1);
  RunFrames();
  EXPECT_FALSE(picks[2]) << "no identifier, no reuse";
}

// A part that fails as it hears of its store or reuse is logged: the parts after it still hear,
// the element still forgets its user and is kept, and is handed out again, where the throw left
// the other parts unheard and the element holding its last user outside the recycler.
TEST_F(ElementSelectorTest, APartThatFailsAsItIsStoredOrReusedKeepsNeitherTheOthersNorTheRecycler) {
  ExpectLoggedError("the pick lost its row");
  const Ref<ElementRecycler> recycler = Spawn<ElementRecycler>();
  recycler->SetReusableElementsContainer(ElementRecycler::MakeContainer(&recycler->Owner()));
  SceneObject& element = picks[0]->Owner();
  const auto second = element.AddComponent<Pick>();
  picks[0]->fails = true;
  recycler->StoreElementForReuse(element, "row");
  EXPECT_EQ(second->stores, 1);
  EXPECT_EQ(picks[0]->forgets, 1);
  EXPECT_EQ(second->forgets, 1);
  EXPECT_EQ(recycler->GetReusableElement("row"), &element);
  EXPECT_EQ(second->reuses, 1);
}

// A list of many rows, as a reply may give (gifts, requests), waits under one identifier: each was
// sought among all that waited before it was kept, and the oldest taken from the front of them
// all, so that a list's reload made the square of its rows.
TEST_F(ElementSelectorTest, ManyRowsAreKeptAndTakenInTimeWithTheirNumber) {
  constexpr int kRows = 60000;
  const Ref<ElementRecycler> recycler = Spawn<ElementRecycler>();
  recycler->SetReusableElementsContainer(ElementRecycler::MakeContainer(&recycler->Owner()));
  // Each in a place of its own, as a list's rows are when they go back: leaving it costs nothing.
  std::vector<Ref<SceneObject>> rows;
  for (int index = 0; index < kRows; ++index)
    rows.push_back(SceneObject::Create("row", SceneObject::Create("place").Get()));

  const auto began = Tarnix::Testing::WorkClock::now();
  for (const Ref<SceneObject>& row : rows) recycler->StoreElementForReuse(*row, "row");
  recycler->StoreElementForReuse(*rows[7], "row");
  for (int index = 0; index < kRows; ++index) {
    ASSERT_TRUE(recycler->GetReusableElement("row") == rows[index]) << index;
  }
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(1));
  EXPECT_FALSE(recycler->GetReusableElement("row")) << "one kept twice is handed out once";

  // One destroyed while it waits is passed over, and one handed out may be kept again.
  recycler->StoreElementForReuse(*rows[0], "row");
  recycler->StoreElementForReuse(*rows[1], "row");
  Destroy(rows[0]);
  RunFrames();
  EXPECT_TRUE(recycler->GetReusableElement("row") == rows[1]) << "a destroyed one is passed over";
  recycler->StoreElementForReuse(*rows[1], "row");
  EXPECT_TRUE(recycler->GetReusableElement("row") == rows[1]);
}

}  // namespace
}  // namespace Tarnix::UI
