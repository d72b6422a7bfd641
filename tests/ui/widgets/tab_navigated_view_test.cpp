/*
 * Drives a tab view through a fixture that builds three toggles and three pages, writes them into
 * the view's fields and configures it with one object as both data source and delegate. A test
 * sets the active index there, calls Refresh, then reads which pages are active and which indices
 * were reported back.
 */
#include "ui/widgets/tab_navigated_view.h"

#include <gtest/gtest.h>

#include "engine/ui/controls/toggle.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

// Reports are only recorded: SetActiveIndex leaves active alone, so a reported tab isn't the one
// shown on the next Refresh unless a test sets active too.
class Tabs final : public ITabNavigatedViewDataSource, public ITabNavigatedViewDelegate {
 public:
  int ActiveIndex() const override { return active; }
  void SetActiveIndex(int index) override { chosen.push_back(index); }

  int active = 0;
  std::vector<int> chosen;
};

class TabNavigatedViewTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    const Ref<SceneObject> bar = SceneObject::Create("Tabs");
    view = bar->AddComponent<TabNavigatedView>();
    for (int i = 0; i < 3; ++i) {
      toggles.push_back(SceneObject::Create("Tab", bar.Get())->AddComponent<Toggle>());
      pages.push_back(SceneObject::Create("Page", bar.Get()));
    }
    Author("toggles", toggles);
    Author("gameObjectContainers", pages);
    view->Configure({.viewDelegate = tabs, .viewDataSource = tabs});
  }

  void TearDown() override {
    view = nullptr;
    toggles.clear();
    pages.clear();
    EngineTest::TearDown();
  }

  /// Sets a list as the template would.
  template <class Value>
  void Author(std::string_view field, const Value& value) {
    // Writes to whichever view the fixture holds now, so a test that replaces view must do so
    // before it authors the lists.
    FieldOf<Value>(*view, field) = value;
  }

  // Also expects each toggle to agree with its page, so it suits only a view that was given the
  // fixture's full toggle list.
  std::vector<bool> Shown() const {
    std::vector<bool> shown;
    for (size_t i = 0; i < pages.size(); ++i) {
      EXPECT_EQ(toggles[i]->IsOn(), pages[i]->IsActiveSelf()) << "tab " << i;
      shown.push_back(pages[i]->IsActiveSelf());
    }
    return shown;
  }

  Ref<Tabs> tabs = New<Tabs>();
  Ref<TabNavigatedView> view;
  std::vector<Ref<Toggle>> toggles;
  std::vector<Ref<SceneObject>> pages;
};

TEST_F(TabNavigatedViewTest, OnlyTheActiveTabShowsAndOneOutOfRangeShowsNone) {
  tabs->active = 1;
  view->Refresh();
  EXPECT_EQ(Shown(), (std::vector<bool>{false, true, false}));
  tabs->active = 2;
  view->Refresh();
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, true}));
  tabs->active = 5;
  view->Refresh();
  EXPECT_EQ(Shown(), (std::vector<bool>{false, false, false}));
  EXPECT_TRUE(tabs->chosen.empty()) << "switched from code, so nobody is told";
}

TEST_F(TabNavigatedViewTest, ATabTurnedOnIsReportedAndOneTurnedOffIsNot) {
  tabs->active = 0;
  view->Refresh();
  toggles[2]->SetIsOn(true);
  view->OnToggleValueChanged(2);
  toggles[0]->SetIsOn(false);
  view->OnToggleValueChanged(0);
  // An exact match: a report from SetIsOn itself, or from tab 0 going off, would add a second
  // entry.
  EXPECT_EQ(tabs->chosen, std::vector<int>{2});

  // Content may call its setup check, which leaves the tabs as they stand.
  view->Refresh();
  // Taken after the Refresh because active is still 0 while the test left toggle 2 on and toggle 0
  // off; without it, Shown would find toggles and pages at odds.
  const std::vector<bool> before = Shown();
  const Method* check = view->Type().FindMethod("AssertSetup");
  ASSERT_NE(check, nullptr);
  check->Call(*view);
  EXPECT_EQ(Shown(), before);
  EXPECT_EQ(tabs->chosen, std::vector<int>{2});
}

TEST_F(TabNavigatedViewTest, WithoutItsConfigurationOrAToggleItWarnsAndDoesWhatItCan) {
  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  view = bare->AddComponent<TabNavigatedView>();
  // Two entries for three pages: tab 1 has a null toggle and tab 2 has no entry at all.
  Author("toggles", std::vector<Ref<Toggle>>{toggles[0], nullptr});
  Author("gameObjectContainers", pages);
  const std::vector<bool> before = {pages[0]->IsActiveSelf(), pages[1]->IsActiveSelf(),
                                    pages[2]->IsActiveSelf()};
  view->Refresh();
  view->OnToggleValueChanged(1);
  view->OnToggleValueChanged(7);
  // One warning is expected from all three calls together, with index 1 meeting the null toggle
  // and 7 lying past both lists.
  EXPECT_EQ(CountLogged("before it is configured"), 1);
  EXPECT_EQ((std::vector<bool>{pages[0]->IsActiveSelf(), pages[1]->IsActiveSelf(),
                               pages[2]->IsActiveSelf()}),
            before);

  // A tab without a toggle of its own still shows and hides its page.
  tabs->active = 2;
  view->Configure({.viewDelegate = tabs, .viewDataSource = tabs});
  view->Refresh();
  EXPECT_FALSE(pages[0]->IsActiveSelf());
  EXPECT_FALSE(pages[1]->IsActiveSelf());
  EXPECT_TRUE(pages[2]->IsActiveSelf());
}

}  // namespace
}  // namespace Tarnix::UI
