#include <limits>
#include <vector>

#include "base/errors.h"
#include "core/curves/bezier_curve.h"
#include "core/curves/circle_curve.h"
#include "engine/content/resources.h"
#include "engine/input/input.h"
#include "game/shell/lobby/app_arrows_view.h"
#include "game/shell/lobby/carousel/bezier_scroll_view.h"
#include "game/shell/lobby/carousel/clue_scroll_view.h"
#include "game/shell/lobby/lobby_scroll_locator.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Game::Lobby {
namespace {

using namespace Testing;

/// Five elements on a straight curve, and what the carousel says about them.
class CarouselTest : public EngineTest {
 protected:
  void SetUp() override {
    const Ref<SceneObject> root = SceneObject::Create("Carousel");
    for (int i = 0; i < 5; ++i) SceneObject::Create("Element", root.Get());
    const auto curve = root->AddComponent<Core::BezierCurve>();
    curve->SetSource({-10, 0, 0});
    curve->SetTarget({10, 0, 0});
    carousel = root->AddComponent<BezierScrollView>();
    carousel->SetCurve(curve);
    carousel->OnElementHidden() +=
        Closure([this](int index, const Ref<SceneObject>&) { hidden.push_back(index); });
    carousel->OnElementShown() +=
        Closure([this](int index, const Ref<SceneObject>&) { shown.push_back(index); });
    carousel->OnElementCentered() +=
        Closure([this](int index, const Ref<SceneObject>&) { centred.push_back(index); });
  }

  void TearDown() override {
    carousel = nullptr;
    EngineTest::TearDown();
  }

  /// Four lights on a shorter line above the cards, following nothing yet.
  static Ref<SceneObject> Lights() {
    const Ref<SceneObject> lights = SceneObject::Create("Lights");
    for (int i = 0; i < 4; ++i) SceneObject::Create("Light", lights.Get());
    const auto line = lights->AddComponent<Core::BezierCurve>();
    line->SetSource({-4, 5, 0});
    line->SetTarget({4, 5, 0});
    lights->AddComponent<BezierScrollFollower>()->DirtyData();
    return lights;
  }

  /// The entry index at each parameter, from the start of the curve.
  std::vector<std::pair<float, int>> Layout() const {
    std::vector<std::pair<float, int>> layout;
    for (const auto& data : carousel->Data()) layout.emplace_back(data.CurveT, data.ElementIndex);
    std::ranges::sort(layout);
    return layout;
  }

  static void ExpectLayout(const std::vector<std::pair<float, int>>& actual,
                           const std::vector<int>& entries) {
    ASSERT_EQ(actual.size(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
      EXPECT_NEAR(actual[i].first, 0.1f + 0.2f * static_cast<float>(i), 1e-3);
      EXPECT_EQ(actual[i].second, entries[i]) << "at " << actual[i].first;
    }
  }

  Ref<BezierScrollView> carousel;
  std::vector<int> hidden, shown, centred;
};

TEST_F(CarouselTest, LaysTheStartingEntryAtThePivotAndPagesOnToTheNext) {
  carousel->Configure(10, 3);
  ExpectLayout(Layout(), {1, 2, 3, 4, 5});
  EXPECT_EQ(carousel->RangeStart(), 1);
  EXPECT_EQ(carousel->RangeEnd(), 5);

  carousel->NextPage();
  RunSeconds(2);
  ExpectLayout(Layout(), {2, 3, 4, 5, 6});
  EXPECT_EQ(hidden, std::vector<int>{1});
  EXPECT_EQ(shown, std::vector<int>{6});
  EXPECT_EQ(carousel->RangeStart(), 2);
  EXPECT_EQ(carousel->RangeEnd(), 6);
  EXPECT_EQ(centred, std::vector<int>{4});
  EXPECT_EQ(carousel->InternalState(), BezierScrollView::ScrollState::Idle);
}

TEST_F(CarouselTest, TheEditorsPreviewLaysOutAfreshAndPagesByKey) {
  carousel->Configure(10, 3);
  carousel->Owner().Child(0).SetPosition({0, 9, 0});
  carousel->HandleEditorUpdate();
  EXPECT_EQ(carousel->Owner().Child(0).Position(), carousel->CalculateCurvePosition(0.5f));
  EXPECT_EQ(carousel->InternalState(), BezierScrollView::ScrollState::Idle);

  Input::PostKeyDown(KeyCode::S);
  RunFrames(1);
  carousel->HandleEditorUpdate();
  EXPECT_EQ(carousel->InternalState(), BezierScrollView::ScrollState::Paging);
  Input::PostKeyUp(KeyCode::S);
  RunSeconds(2);
  EXPECT_EQ(centred, std::vector<int>{4});

  Input::PostKeyDown(KeyCode::A);
  RunFrames(1);
  carousel->HandleEditorUpdate();
  Input::PostKeyUp(KeyCode::A);
  RunSeconds(2);
  // Laid out afresh from the starting entry first, then a page back from it.
  EXPECT_EQ(centred.back(), 2);
}

TEST_F(CarouselTest, TwoQuickPagesSettleTwoFurtherAndCentreOnce) {
  carousel->Configure(10, 3);
  carousel->NextPage();
  carousel->NextPage();
  RunSeconds(2);
  ExpectLayout(Layout(), {3, 4, 5, 6, 7});
  EXPECT_EQ(centred, std::vector<int>{5});

  carousel->PrevPage();
  RunSeconds(2);
  EXPECT_EQ(centred.back(), 4);
}

// Laid out afresh in the middle of a page, as the lobby does when its rooms change, it rests with
// the entry it was given at the pivot: the rest of the old page is the old layout's.
TEST_F(CarouselTest, ALayoutInTheMiddleOfAPageRestsWithItsStartingEntryAtThePivot) {
  carousel->Configure(10, 3);
  carousel->NextPage();
  carousel->NextPage();
  RunFrames(3);
  ASSERT_EQ(carousel->InternalState(), BezierScrollView::ScrollState::Paging);
  carousel->Configure(10, 7);
  RunSeconds(2);
  ExpectLayout(Layout(), {5, 6, 7, 8, 9});
  EXPECT_EQ(carousel->InternalState(), BezierScrollView::ScrollState::Idle);

  // Its next page is a page from there.
  carousel->NextPage();
  RunSeconds(2);
  EXPECT_EQ(centred.back(), 8);
}

TEST_F(CarouselTest, AStepOfMoreThanAWholeCurveShiftsOnceForEachCrossing) {
  carousel->Configure(10, 3);
  // From 0.1, 0.3, 0.5, 0.7 and 0.9, the first two cross the start twice and the rest once.
  carousel->UpdateElementPositions(-1.5f);
  EXPECT_EQ(hidden.size(), 7u);
  EXPECT_EQ(shown.size(), 7u);
  EXPECT_EQ(carousel->RangeStart(), 8) << "each shift moves the range on by one";
  for (const auto& data : carousel->Data()) {
    EXPECT_GE(data.CurveT, 0);
    EXPECT_LT(data.CurveT, 1);
  }
}

// An element that a step takes past three or more ends of the curve comes round once for each,
// where it came round twice at most and showed the entries of a step two turns shorter. Ten
// entries: -2.4 and 2.6 are each ten pages from -0.4 and 0.6, and so show the same entries.
TEST_F(CarouselTest, AStepPastThreeEndsShiftsOnceForEachCrossing) {
  const auto layoutAfter = [&](float step) {
    carousel->Configure(10, 3);
    hidden.clear();
    carousel->UpdateElementPositions(step);
    return Layout();
  };
  struct Case {
    float step, within;
    size_t shifts;
  };
  for (const auto [step, within, shifts] : {Case{-2.4f, -0.4f, 12}, Case{2.6f, 0.6f, 13}}) {
    SCOPED_TRACE(step);
    const auto expected = layoutAfter(within);
    const auto actual = layoutAfter(step);
    EXPECT_EQ(hidden.size(), shifts);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i].first, expected[i].first, 1e-3);
      EXPECT_EQ(actual[i].second, expected[i].second) << "at " << actual[i].first;
    }
  }
}

// A step of whole turns moves each element on by one entry per element each turn, so it lands as
// its rest after the turns that bring every entry back would, however long it is: in single
// precision, a step of 2^24 or more loses nothing to a turn. A step of no number moves nothing.
TEST_F(CarouselTest, AStepOfAnyLengthEndsWhereItsRestWould) {
  const auto layoutAfter = [&](float step) {
    carousel->Configure(7, 3);
    carousel->UpdateElementPositions(step);
    return Layout();
  };
  // Seven entries: 2^24 and the float nearest 10^30 are each a turn past a multiple of 7, and 2^25
  // is two, which a turn at a time never got below.
  const std::pair<float, float> steps[] = {{16777216.0f, 1},
                                           {33554432.0f, 2},
                                           {-33554432.0f, -2},
                                           {1e30f, 1},
                                           {std::numeric_limits<float>::quiet_NaN(), 0},
                                           {std::numeric_limits<float>::infinity(), 0}};
  for (const auto& [step, rest] : steps) {
    SCOPED_TRACE(step);
    const auto expected = layoutAfter(rest);
    const auto actual = layoutAfter(step);
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
      EXPECT_NEAR(actual[i].first, expected[i].first, 1e-3);
      EXPECT_EQ(actual[i].second, expected[i].second);
    }
  }
}

// A listener that fails on an element it is shown, as a room whose record is gone does, fails
// once: the page still ends and the carousel rests, where it went on failing in every frame.
TEST_F(CarouselTest, AListenerThatThrowsFailsOnceAndThePageStillEnds) {
  AllowLoggedError("An empty reference was used.");
  carousel->Configure(10, 3);
  int throws = 0;
  carousel->OnElementShown() += Closure([&](int, const Ref<SceneObject>&) {
    ++throws;
    throw NullReferenceError("An empty reference was used.");
  });
  carousel->NextPage();
  RunSeconds(2);
  EXPECT_EQ(throws, 1);
  ExpectLayout(Layout(), {2, 3, 4, 5, 6});
  EXPECT_EQ(shown, std::vector<int>{6});
  EXPECT_EQ(centred, std::vector<int>{4});
  EXPECT_EQ(carousel->InternalState(), BezierScrollView::ScrollState::Idle);
}

TEST_F(CarouselTest, TooFewEntriesAreAsManyAsTheElements) {
  carousel->Configure(0, 0);
  EXPECT_GT(CountLogged("not enough elements to populate"), 0);
  ExpectLayout(Layout(), {3, 4, 0, 1, 2});
}

// With no elements there is nothing to move and nothing to say: a page, a swipe or a reel's step
// tells no listener of a move, and nothing follows it.
TEST_F(CarouselTest, WithoutChildrenItMovesNothingAndSaysNothing) {
  const auto empty = SceneObject::Create("Empty")->AddComponent<BezierScrollView>();
  int told = 0;
  empty->OnScrollDeltaChanged() += Closure([&](float) { ++told; });
  empty->OnElementCentered() += Closure([&](int, const Ref<SceneObject>&) { ++told; });
  const Ref<SceneObject> lights = Lights();
  lights->GetComponent<BezierScrollFollower>()->Configure(empty);
  const float light = lights->GetComponent<BezierScrollFollower>()->Data().front().CurveT;
  empty->Configure(10, 0);
  empty->NextPage();
  RunFrames(5);
  empty->UpdateElementPositions(0.3f);
  EXPECT_TRUE(empty->Data().empty());
  EXPECT_EQ(told, 0);
  EXPECT_EQ(lights->GetComponent<BezierScrollFollower>()->Data().front().CurveT, light);
  EXPECT_EQ(empty->InternalState(), ScrollState::Idle);
}

// The owner dresses each element for the index it is shown: one past the entries, as a lobby whose
// list of rooms shrank under its last place gives, left the centre element as it last was. So does
// a starting index that the sums of the layout would take past an int.
TEST_F(CarouselTest, AStartingIndexOutsideTheEntriesStartsWhereItWraps) {
  const struct {
    int start;
    std::vector<int> entries;
  } cases[] = {{13, {1, 2, 3, 4, 5}},
               {-7, {1, 2, 3, 4, 5}},
               {std::numeric_limits<int>::max(), {5, 6, 7, 8, 9}},
               {std::numeric_limits<int>::min(), {0, 1, 2, 3, 4}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    carousel->Configure(10, c.start);
    ExpectLayout(Layout(), c.entries);
    EXPECT_EQ(carousel->RangeStart(), c.entries.front());
    EXPECT_EQ(carousel->RangeEnd(), c.entries.back());
  }
}

TEST_F(CarouselTest, IndicesWrapRoundAShortList) {
  carousel->Configure(5, 0);
  for (int page = 0; page < 6; ++page) carousel->NextPage();
  RunSeconds(3);
  EXPECT_EQ(centred, std::vector<int>{1});
}

TEST_F(CarouselTest, AFollowerRepeatsEachPageAlongItsOwnCurveAndGoesWhenToldAnother) {
  carousel->Configure(10, 0);
  const Ref<SceneObject> lights = Lights();
  const auto follower = lights->GetComponent<BezierScrollFollower>();
  // The first light stands at the follower's pivot, halfway along.
  EXPECT_NEAR(lights->Child(0).Position().x, 0, 1e-3);
  follower->Configure(carousel);
  carousel->NextPage();
  RunSeconds(3);
  // A page is a fifth of the carousel's curve, and so a fifth of the follower's: 1.6 to the left.
  EXPECT_NEAR(lights->Child(0).Position().x, -1.6f, 1e-2);

  // Told to follow nothing, it stays where it is.
  follower->Configure(nullptr);
  carousel->NextPage();
  RunSeconds(3);
  EXPECT_NEAR(lights->Child(0).Position().x, -1.6f, 1e-2);

  // The editor's preview puts a light that was moved by hand back where its curve has it.
  const Vector3 onItsCurve = lights->Child(0).Position();
  lights->Child(0).SetPosition({0, 9, 0});
  follower->HandleEditorUpdate();
  EXPECT_NEAR(lights->Child(0).Position().x, onItsCurve.x, 1e-4);
  EXPECT_NEAR(lights->Child(0).Position().y, onItsCurve.y, 1e-4);
}

// A follower walks a Bezier curve of its own: a circle on its object is no curve of its, and its
// lights stand at the origin as with no curve at all.
TEST_F(CarouselTest, AFollowerTakesOnlyABezierCurveOfItsObject) {
  const Ref<SceneObject> lights = SceneObject::Create("Lights");
  lights->SetPosition({3, 3, 0});
  for (int i = 0; i < 4; ++i) SceneObject::Create("Light", lights.Get());
  lights->AddComponent<Core::CircleCurve>();
  lights->AddComponent<BezierScrollFollower>()->DirtyData();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lights->Child(i).Position(), Vector3(0)) << i;
}

// The group's followers take up the lobby's carousel that is there when it starts, and each one
// that the lobby sets after it.
TEST_F(CarouselTest, AGroupOfFollowersFollowsWhicheverLobbyCarouselIsCurrent) {
  carousel->Configure(10, 0);
  LobbyScrollLocator::SetLobbyScrollView(carousel);
  const Ref<SceneObject> lights = Lights();
  const auto follower = lights->GetComponent<BezierScrollFollower>();
  const auto group = Spawn<BezierScrollFollowerGroupPresenter>();
  FieldOf<std::vector<Ref<BezierScrollFollower>>>(*group, "followers") = {follower};
  RunFrames(1);
  const auto lightX = [&] { return lights->Child(0).Position().x; };

  carousel->NextPage();
  RunSeconds(3);
  EXPECT_NEAR(lightX(), -1.6f, 1e-2);

  // Another carousel, such as the next lobby's: the old one moves the lights no more.
  const Ref<SceneObject> nextRoot = SceneObject::Create("Next");
  for (int i = 0; i < 5; ++i) SceneObject::Create("Element", nextRoot.Get());
  const auto nextCurve = nextRoot->AddComponent<Core::BezierCurve>();
  nextCurve->SetTarget({10, 0, 0});
  const auto next = nextRoot->AddComponent<BezierScrollView>();
  next->SetCurve(nextCurve);
  next->Configure(10, 0);
  LobbyScrollLocator::SetLobbyScrollView(next);
  carousel->NextPage();
  RunSeconds(3);
  EXPECT_NEAR(lightX(), -1.6f, 1e-2);
  next->PrevPage();
  RunSeconds(3);
  EXPECT_NEAR(lightX(), 0, 1e-2);
  LobbyScrollLocator::SetLobbyScrollView(nullptr);
}

/// Five children round a ring, the first facing the front.
class RingCarouselTest : public EngineTest {
 protected:
  void SetUp() override {
    const Ref<SceneObject> root = SceneObject::Create("Ring");
    for (int i = 0; i < 5; ++i) SceneObject::Create("Element", root.Get());
    ring = root->AddComponent<ClueScrollView>();
    ring->SetCenterStartingAngleY(45);  // an element faces along its right and forward axes
    ring->OnElementCentered() +=
        Closure([this](int index, const Ref<SceneObject>&) { centred.push_back(index); });
  }

  void TearDown() override {
    ring = nullptr;
    EngineTest::TearDown();
  }

  std::vector<int> Names() const {
    std::vector<int> names;
    for (const auto& data : ring->Data()) names.push_back(data.ElementIndex);
    return names;
  }

  Ref<ClueScrollView> ring;
  std::vector<int> centred;
};

TEST_F(RingCarouselTest, NumbersTheFrontForwardAndTheBackFromBeforeTheStart) {
  ring->Configure(10, 0);
  EXPECT_EQ(Names(), (std::vector<int>{0, 1, 2, 8, 9}));
  EXPECT_EQ(ring->RangeStart(), 8);
  EXPECT_EQ(ring->RangeEnd(), 2);
}

TEST_F(RingCarouselTest, AStartingIndexAtTheEndOfAnIntsRangeNumbersWhereItWraps) {
  ring->Configure(10, std::numeric_limits<int>::max());
  EXPECT_EQ(Names(), (std::vector<int>{7, 8, 9, 5, 6}));
  EXPECT_EQ(ring->RangeStart(), 5);
  EXPECT_EQ(ring->RangeEnd(), 9);
}

TEST_F(RingCarouselTest, ALayoutInTheMiddleOfAPageRestsAsItWasLaidOut) {
  ring->Configure(10, 0);
  ring->NextPage();
  RunFrames(3);
  ASSERT_EQ(ring->InternalState(), ScrollState::Paging);
  ring->Configure(10, 4);
  RunSeconds(4);
  EXPECT_EQ(Names(), (std::vector<int>{4, 5, 6, 2, 3}));
  EXPECT_EQ(ring->InternalState(), ScrollState::Idle);
}

TEST_F(RingCarouselTest, APageReindexesTheOneElementThatPassesTheBack) {
  ring->Configure(10, 0);
  ring->NextPage();
  RunSeconds(4);  // degrees take longer than the curve's fractions to fall below the threshold
  EXPECT_EQ(ring->InternalState(), ScrollState::Idle);
  ASSERT_EQ(centred.size(), 1u);
  const std::vector<int> names = Names();
  EXPECT_EQ(std::ranges::count(names, 8) + std::ranges::count(names, 3), 1)
      << "one of the back pair has moved to the other end of the range";
  EXPECT_NE(ring->RangeStart(), 8);
}

TEST_F(RingCarouselTest, ARingToldOfNoEntriesStillTurnsAndNumbersNothing) {
  ring->Configure(10, 0);
  ring->Configure(0, 0);  // a world whose rooms have all gone
  ring->NextPage();
  RunSeconds(4);
  EXPECT_EQ(ring->InternalState(), ScrollState::Idle);
  EXPECT_EQ(Names(), (std::vector<int>{0, 1, 2, 8, 9}));
}

TEST_F(RingCarouselTest, WithoutChildrenItHasNothingToSay) {
  const auto empty = SceneObject::Create("Empty")->AddComponent<ClueScrollView>();
  empty->Configure(10, 0);
  empty->NextPage();
  RunFrames(5);
  EXPECT_TRUE(empty->Data().empty());
}

class AppArrowsTest : public EngineTest {};

TEST_F(AppArrowsTest, ShowOnlyTheArrowOfTheirDirection) {
  const Ref<SceneObject> arrows = Instantiate(*Resources::Load<SceneObject>("app_arrows"));
  const auto view = arrows->GetComponent<AppArrowsView>();
  const auto shown = [&] {
    std::vector<std::string> names;
    for (SceneObject* child : arrows->Children()) {
      if (child->IsActiveSelf()) names.push_back(child->Name());
    }
    return names;
  };
  view->Configure({.OffsetDirection = Core::Direction::Left});
  EXPECT_EQ(shown(), std::vector<std::string>{"Left"});
  view->Configure({.OffsetDirection = static_cast<Core::Direction>(7)});
  EXPECT_TRUE(shown().empty());
}

}  // namespace
}  // namespace Tarnix::Game::Lobby
