#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <tuple>

#include "base/errors.h"
#include "core/collections/dictionary_extensions.h"
#include "core/collections/listener_stack.h"
#include "core/collections/object_registry.h"
#include "core/collections/priority_queue.h"
#include "core/collections/qz_linq.h"
#include "core/collections/ranked_data.h"
#include "core/collections/registry.h"
#include "core/collections/schedule.h"
#include "engine/runtime/random.h"
#include "protocol/messages/core/collections.gen.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Core {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using Ints = std::vector<int>;

class Line final : public IRankedData {
 public:
  explicit Line(int id = 0, int score = 0, int rank = 0) : _id(id), _score(score), _rank(rank) {}
  int Id() const override { return _id; }
  int Score() const override { return _score; }
  int Rank() const override { return _rank; }
  void SetRank(int rank) override { _rank = rank; }
  void SetScore(int score) { _score = score; }

 private:
  int _id, _score, _rank;
};

TEST(QzLinq, EagerQueriesTakeLambdasAndMemberPointers) {
  const std::vector lines{New<Line>(1, 4), New<Line>(2, 9), New<Line>(3, 9)};
  EXPECT_THAT(QzLinq::Select(lines, &Line::Score), ElementsAre(4, 9, 9));
  EXPECT_EQ(QzLinq::Sum(lines, &Line::Score), 22);
  EXPECT_EQ(QzLinq::Max(lines, &Line::Score), lines[1]);
  EXPECT_THAT(QzLinq::ToDictionary(lines, &Line::Score, &Line::Id),
              ElementsAre(Pair(4, 1), Pair(9, 3)));
  EXPECT_EQ(QzLinq::ToDictionary(lines, &Line::Id).At(2), lines[1]);

  const auto isHigh = [](const Ref<Line>& line) { return line->Score() > 5; };
  EXPECT_THAT(QzLinq::Where(lines, isHigh), ElementsAre(lines[1], lines[2]));
  EXPECT_EQ(QzLinq::FirstOrDefault(lines, isHigh), lines[1]);
  EXPECT_EQ(QzLinq::Count(lines, isHigh), 2);
  EXPECT_FALSE(QzLinq::All(lines, isHigh));
  EXPECT_TRUE(QzLinq::Contains(lines, lines[2]));
  EXPECT_EQ(QzLinq::Cast<IRankedData>(lines).size(), 3u);
  EXPECT_THROW(QzLinq::Cast<IRandomProvider>(lines), InvalidCastError);
  EXPECT_THAT(QzLinq::SelectMany(Ints{1, 0, 2}, [](int n) { return Ints(n, n); }),
              ElementsAre(1, 2, 2));
  // Integers stop at the ends of their type, whatever the order.
  EXPECT_EQ(QzLinq::Sum(Ints{INT32_MAX, 1}, std::identity()), INT32_MAX);
  EXPECT_EQ(QzLinq::Sum(Ints{INT32_MIN, -1, 5}, std::identity()), INT32_MIN + 5);
  EXPECT_EQ(QzLinq::Sum(std::vector<int64_t>{INT64_MAX, INT64_MAX}, std::identity()), INT64_MAX);
}

TEST(QzLinq, OnlyFirstFailsOnAnEmptySource) {
  const Ints none;
  EXPECT_THROW(QzLinq::First(none), InvalidOperationError);
  EXPECT_THROW(QzLinq::ArrayExtensions::First(none), InvalidOperationError);
  EXPECT_EQ(QzLinq::TakeFirst(none), 0);
  EXPECT_EQ(QzLinq::Max(none), 0);
  EXPECT_FALSE(QzLinq::Any(none));
}

// A missing matcher is refused before the walk, a missing predicate of Count counts everything, and
// All meets its missing matcher only at the first element.
TEST(QzLinq, MissingFunctionsAreRefusedOrCountEveryElement) {
  const Ints numbers{3, 1, 2};
  const std::function<bool(int)> none;
  try {
    (void)QzLinq::Any(numbers, none);
    ADD_FAILURE() << "a missing matcher was called";
  } catch (const ArgumentNullError& error) {
    EXPECT_STREQ(error.what(), "IEnumerable.Any(): matcher is null.");
  }
  EXPECT_THROW((void)QzLinq::Any(numbers, static_cast<bool (*)(int)>(nullptr)), ArgumentNullError);
  EXPECT_EQ(QzLinq::Count(numbers, none), 3);
  EXPECT_EQ(QzLinq::Count(Ints{}, none), 0);
  EXPECT_TRUE(QzLinq::All(Ints{}, none));
  EXPECT_THROW((void)QzLinq::All(numbers, none), std::bad_function_call);
}

TEST(QzLinq, ComparisonFormsOfMaxAndMinReactToExactlyOne) {
  const Ints numbers{3, 1, 2};
  const auto ascending = [](int a, int b) { return (a > b) - (a < b); };
  EXPECT_EQ(QzLinq::Max(numbers), 3);
  EXPECT_EQ(QzLinq::Max(numbers, ascending), 1);
  EXPECT_EQ(QzLinq::Min(numbers, ascending), 3);
  EXPECT_EQ(QzLinq::Max(numbers, [&](int a, int b) { return 5 * ascending(a, b); }), 3);
}

TEST(QzLinq, LazySequencesStartAfreshOnEveryWalk) {
  Ints source{1, 2, 3};
  int calls = 0;
  const auto even =
      QzLinq::GetWhereEnumerable(source, [&](int n) { return ++calls && n % 2 == 0; });
  EXPECT_EQ(calls, 0);
  EXPECT_THAT(QzLinq::ToList(even), ElementsAre(2));
  source[0] = 8;
  EXPECT_THAT(QzLinq::ToList(even), ElementsAre(8, 2));
  EXPECT_EQ(calls, 6);

  auto chain = QzLinq::GetSelectEnumerable(QzLinq::Take(Ints{1, 2, 3}, 2), std::negate());
  EXPECT_THAT(QzLinq::ToArray(chain), ElementsAre(-1, -2));

  // The array is counted before it is filled: a lazy filter runs twice, an empty one once.
  calls = 0;
  EXPECT_THAT(QzLinq::ToArray(even), ElementsAre(8, 2));
  EXPECT_EQ(calls, 6);
  calls = 0;
  EXPECT_THAT(QzLinq::ToArray(QzLinq::GetWhereEnumerable(source, [&](int) { return !++calls; })),
              IsEmpty());
  EXPECT_EQ(calls, 3);

  // A source that grows between the two walks throws instead of writing past the end.
  int walks = 0;
  const auto growing = QzLinq::GetWhereEnumerable(source, [&](int n) {
    if (n == 8) ++walks;
    return n != 2 || walks > 1;
  });
  EXPECT_THROW(QzLinq::ToArray(growing), IndexOutOfRangeError);
}

// A walk holds what it reads: it may outlive its sequence, and the sequence may move away.
TEST(QzLinq, AWalkOutlivesItsSequenceAndSurvivesItsMove) {
  using namespace QzLinq;
  auto kept = GetSelectEnumerable(Take(Ints{1, 2, 3}, 2), std::negate()).begin();
  Ints seen;
  for (; kept != std::default_sentinel; ++kept) seen.push_back(*kept);
  EXPECT_THAT(seen, ElementsAre(-1, -2));

  auto owner = std::make_unique<decltype(Except(Ints{1, 2, 3, 2}, Ints{3}))>(
      Except(Ints{1, 2, 3, 2}, Ints{3}));
  auto walk = owner->begin();
  seen = {*walk};
  const auto moved = std::move(*owner);
  owner.reset();
  for (++walk; walk != std::default_sentinel; ++walk) seen.push_back(*walk);
  EXPECT_THAT(seen, ElementsAre(1, 2, 2));
  EXPECT_THAT(ToList(moved), ElementsAre(1, 2, 2));

  // A sequence made from a named one shares it, and lives on when the named one moves away.
  auto inner = GetWhereEnumerable(Ints{1, 2, 3, 4}, [](int n) { return n % 2 == 0; });
  const auto outer = GetSelectEnumerable(inner, [](int n) { return n * 10; });
  const auto taken = std::move(inner);
  EXPECT_THAT(ToList(outer), ElementsAre(20, 40));
  EXPECT_THAT(ToList(TakeLast(Ints{5, 6, 7}, 2)), ElementsAre(6, 7));
}

TEST(QzLinq, WindowsAndDifferences) {
  using namespace QzLinq;
  const Ints five{0, 1, 2, 3, 4};
  EXPECT_THAT(ToList(GetRangeEnumerable(five, 3, 9)), ElementsAre(3, 4));
  EXPECT_THAT(ToList(GetRangeEnumerable(five, -2, 3)), ElementsAre(0));
  EXPECT_THAT(ToList(TakeLast(five, 2)), ElementsAre(3, 4));
  EXPECT_THAT(ToList(TakeLast(five, -1)), IsEmpty());
  EXPECT_EQ(ToList(TakeLast(five, 9)), five);

  const Ints first{1, 2, 1, 3, 1, 2};
  EXPECT_THAT(ToList(Except(first, Ints{1, 1, 4})), ElementsAre(2, 3, 2));
  EXPECT_THAT(ToList(ExceptNotUnique(first, Ints{1, 1, 4})), ElementsAre(2, 3, 1, 2));
}

TEST(ListExtensions, IndicesAreChecked) {
  Ints list{10, 20, 30};
  EXPECT_EQ(ListExtensions::GetValueOrDefault(list, 3, -1), -1);
  EXPECT_EQ(ListExtensions::WrapAndGetValue(list, -4), 30);
  EXPECT_EQ(ListExtensions::GetLast(Ints{}), 0);
  EXPECT_THROW(ListExtensions::WrapAndGetValue(Ints{}, 0), IndexOutOfRangeError);
  EXPECT_THROW(ListExtensions::PopAt(list, 3), IndexOutOfRangeError);
  EXPECT_EQ(ListExtensions::PopFront(list), 10);
  EXPECT_EQ(ListExtensions::Join(std::vector<std::optional<int>>{1, {}, 3}, "-"), "1--3");
  EXPECT_TRUE(ListExtensions::IsEmpty(std::optional<Ints>()));
  EXPECT_EQ(ListExtensions::IndexWhere(list, std::function<bool(int)>()), -1);
  EXPECT_EQ(ListExtensions::IndexWhere(list, [](int x) { return x == 30; }), 1);

  // A list is itself without a look at its elements, even one that no element equals.
  const std::vector<double> odd{std::nan("")};
  EXPECT_TRUE(ListExtensions::SequenceEqual(odd, odd));
  EXPECT_FALSE(ListExtensions::SequenceEqual(odd, std::vector<double>(odd)));
  EXPECT_FALSE(ListExtensions::SequenceEqual(list, Ints{20}));

  std::vector<Ref<Line>> lines;
  EXPECT_FALSE(ListExtensions::AddIfNotNull(lines, nullptr));
  EXPECT_TRUE(ListExtensions::AddIfNotNull(list, 0));
}

// A list appended to itself gains each of its elements once more, where the walk over it read past
// the storage that its own growth had freed.
TEST(ListExtensions, AListAppendedToItselfDoublesOnce) {
  Ints list{1, 2, 3};
  EXPECT_TRUE(ListExtensions::AddRangeIfNotNull(list, list));
  EXPECT_THAT(list, ElementsAre(1, 2, 3, 1, 2, 3));
  ListExtensions::AddRequiredRange(list, &list);
  EXPECT_EQ(list.size(), 12u);
  EXPECT_FALSE(ListExtensions::AddRangeIfNotNull(list, static_cast<const Ints*>(nullptr)));
}

TEST(ListExtensions, InsertionSortIsStable) {
  Ints list{21, 10, 20};
  ListExtensions::InsertionSort(list,
                                [](int a, int b) { return (a / 10 > b / 10) - (a / 10 < b / 10); });
  EXPECT_THAT(list, ElementsAre(10, 21, 20));
}

// The long-list sort gives the insertion sort's order under a consistent comparer, for every
// length around its runs' edges, and under one that answers at random it still keeps every element.
TEST(ListExtensions, MergeSortIsStableAndKeepsEveryElementWhateverItsComparer) {
  const auto byTens = [](int a, int b) { return (a / 10 > b / 10) - (a / 10 < b / 10); };
  for (int count = 0; count <= 70; ++count) {
    Ints list;
    for (int i = 0; i < count; ++i) list.push_back((i * 37) % 100);
    Ints expected = list;
    ListExtensions::InsertionSort(expected, byTens);
    ListExtensions::MergeSort(list, byTens);
    EXPECT_EQ(list, expected) << count;
  }
  Ints list;
  for (int i = 0; i < 1000; ++i) list.push_back(i);
  uint32_t state = 1;
  ListExtensions::MergeSort(list, [&state](int, int) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 30) - 1;
  });
  std::ranges::sort(list);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(list[i], i);
}

TEST(ListExtensions, ShuffleRunsFromTheBack) {
  // Seed 1 samples 0.36, 0.20 and 0.95, which pick the places 1 of 4, 0 of 3 and 1 of 2.
  Ints list{0, 1, 2, 3};
  ListExtensions::Shuffle(list, 1);
  EXPECT_THAT(list, ElementsAre(2, 3, 0, 1));
}

// A pick comes from the game's one shared source, which a seed sets for every later draw; an empty
// list neither draws nor seeds.
TEST(ListExtensions, RandomPicksFromTheSharedSource) {
  const Ints list{1, 2, 3, 4, 5, 6, 7, 8};
  Tarnix::Random::Seed(5);
  const int next = Tarnix::Random::Range(0, 1000);
  Tarnix::Random::Seed(5);
  EXPECT_EQ(ListExtensions::Random(Ints{}, 99), 0);
  EXPECT_EQ(Tarnix::Random::Range(0, 1000), next);

  const int picked = ListExtensions::Random(list, 42);
  EXPECT_EQ(ListExtensions::Random(list, 42), picked);
  Tarnix::Random::Seed(42);
  EXPECT_EQ(list[Tarnix::Random::Range(0, 8)], picked);
}

TEST(DictionaryExtensions, ProvidersRunOnceAndAbsentKeysAreNotStored) {
  using namespace DictionaryExtensions;
  OrderedMap<int, Ref<Line>> lines;
  EXPECT_EQ(GetValueOrCreateNew(lines, 7), GetValueOrCreateNew(lines, 7));

  OrderedMap<int, Ints> plain;
  GetValueOrCreateNew(plain, 3);
  EXPECT_THAT(plain, ElementsAre(Pair(3, testing::IsEmpty())));

  // An absent key is never looked up, even where the map holds one: the short forms answer as if
  // it weren't there, and the form with a value of its own refuses it.
  OrderedMap<Ref<Line>, int> scores;
  EXPECT_EQ(GetValueOrSet(scores, nullptr, [](const auto&) { return 5; }), 5);
  EXPECT_TRUE(scores.empty());
  scores[nullptr] = 8;
  EXPECT_EQ(GetValueOrSet(scores, nullptr, [](const auto&) { return 5; }), 5);
  EXPECT_EQ(GetValueOrDefault(scores, nullptr), 0);
  EXPECT_THROW(GetValueOrDefault(scores, nullptr, 3), ArgumentNullError);
  const Ref<Line> line = New<Line>();
  EXPECT_EQ(GetValueOrDefault(scores, line, 3), 3);
  scores[line] = 4;
  EXPECT_EQ(GetValueOrDefault(scores, line, 3), 4);
  EXPECT_EQ(GetValueOrDefault(scores, line), 4);

  EXPECT_TRUE(QueueExtensions::IsEmpty(std::deque<int>()));

  OrderedMap<int, int> map{{9, 9}};
  CopyFrom(map, {1, 2, 3}, {10, 20});
  EXPECT_THAT(map, ElementsAre(Pair(9, 9), Pair(1, 10), Pair(2, 20)));
  EXPECT_THROW(Add(map, {1, 0}), ArgumentError);
}

TEST(PriorityQueue, OrdersAndLetsTheLaterOfTwoEqualsGoFirst) {
  MaxPriorityQueue<int> queue;
  for (const int n : {5, 3, 8, 1, 9, 4}) queue.Add(n);
  Ints order;
  while (!queue.IsEmpty()) order.push_back(queue.ExtractMin());
  EXPECT_THAT(order, ElementsAre(9, 8, 5, 4, 3, 1));
  EXPECT_EQ(queue.ExtractMin(), 0);

  // Past several growths, in and out in turns.
  MinPriorityQueue<int> many;
  for (int n = 0; n < 45; ++n) many.Add((n * 17) % 45);
  for (int n = 0; n < 20; ++n) EXPECT_EQ(many.ExtractMin(), n);
  for (int n = 0; n < 20; ++n) many.Add(n);
  for (int n = 0; n < 45; ++n) EXPECT_EQ(many.ExtractMin(), n);
  EXPECT_TRUE(many.IsEmpty());

  const auto byTens = [](int a, int b) { return (a / 10 > b / 10) - (a / 10 < b / 10); };
  PriorityQueue<int, decltype(byTens)> ties;
  ties.Add(11);
  ties.Add(12);
  EXPECT_EQ(ties.Peek(), 12);
}

TEST(CountMap, OnlyDecrementFromOneRemovesAnEntry) {
  CountMap<char> counts(std::string("xyxy"));
  EXPECT_EQ(counts.Max(), 'x');
  counts.Decrement('x');
  counts.Decrement('x');
  counts.SetCount('z', 0);
  EXPECT_EQ(counts.Decrement('z'), -1);
  EXPECT_EQ(counts.Decrement('q'), 0);
  EXPECT_EQ(counts.Length(), 2);
  EXPECT_EQ(counts.GetTotalCount(), 1);

  // Counts are 32-bit and stop at its ends, as the sum of them does, never turning round to the
  // other end.
  counts.SetCount('m', std::numeric_limits<int>::max());
  EXPECT_EQ(counts.GetTotalCount(), std::numeric_limits<int>::max());
  EXPECT_EQ(counts.Increment('m'), std::numeric_limits<int>::max());
  EXPECT_EQ(counts.Increment('m', std::numeric_limits<int>::min()), -1);
  counts.SetCount('n', std::numeric_limits<int>::min());
  EXPECT_EQ(counts.Decrement('n'), std::numeric_limits<int>::min());
  EXPECT_EQ(counts.GetTotalCount(), std::numeric_limits<int>::min());
}

TEST(Schedule, TheLargestStepReachedIsInForce) {
  IntToIntSchedule schedule(OrderedMap<int, int>{{10, 30}, {1, 10}, {5, 20}});
  for (const auto [step, value] : {std::pair(0, -1), {1, 10}, {4, 10}, {5, 20}, {100, 30}}) {
    EXPECT_EQ(schedule.GetCurrentValue(step, -1), value) << step;
  }
  EXPECT_EQ(schedule.GetCurrentKey(7, 0, [](int value) { return value != 20; }), 1);
  EXPECT_EQ(schedule.GetValueAtStep(4), 0);
  EXPECT_THAT(schedule.Keys(), ElementsAre(1, 5, 10));
  schedule.UpdateStepValue(3, 99);
  EXPECT_THAT(schedule.Keys(), ElementsAre(1, 3, 5, 10));
  EXPECT_EQ(ScheduleExtensions::GetCurrentStep(schedule, 50, 0), 1) << "it stops at the 99";
}

// A lookup asks of the steps from the one reached down, not of every step below it: a pay table of
// many tiers from a reply, whose rows each look up their own, fills in time with its length rather
// than with its square.
TEST(Schedule, ALookupAsksOnlyOfTheStepsFromTheOneReachedDown) {
  constexpr int kSteps = 2000;
  IntToIntSchedule schedule;
  for (int step = 1; step <= kSteps; ++step) schedule.UpdateStepValue(step * 2, step);
  int asked = 0;
  const auto anyValue = [&asked](int) {
    ++asked;
    return true;
  };
  for (int step = 2; step <= 2 * kSteps; ++step) {
    ASSERT_EQ(schedule.GetCurrentKey(step, 0, anyValue), step / 2 * 2);
  }
  EXPECT_EQ(asked, 2 * kSteps - 1) << "one question for each lookup";
  asked = 0;
  const auto lowTiers = [&asked](int value) {
    ++asked;
    return value <= 3;
  };
  EXPECT_EQ(schedule.GetCurrentValue(2 * kSteps + 1, -1, lowTiers), 3);
  EXPECT_EQ(asked, kSteps - 2) << "the steps above the one found, and it";
  EXPECT_EQ(schedule.GetCurrentValue(1, -1, lowTiers), -1) << "below every step";
}

TEST(Schedule, CopiesAMessageThatMayBeAbsent) {
  Ref<IntToIntDictionaryMessage> message;
  EXPECT_EQ(IntToIntSchedule(message).Count(), 0);
  message = New<IntToIntDictionaryMessage>();
  message->data[2] = 7;
  EXPECT_EQ(IntToIntSchedule(message).GetCurrentValue(3), 7);
}

TEST(Registry, ATakenNameKeepsItsFirstObject) {
  const auto first = New<Line>();
  const auto second = New<Line>();
  auto* registry = Registry<Line>::Instance();
  registry->Register("a", first);
  registry->Register("a", second);
  registry->Unregister("a", second);
  EXPECT_EQ(registry->NamedObject("a"), first);
  registry->Unregister("a");
  EXPECT_FALSE(registry->HasObject("a"));
}

TEST(ObjectRegistry, ResetTakesEverythingBackAndInvalidObjectsAreSkipped) {
  ObjectRegistry<Line> pool;
  pool.checkValid = [](const Ref<Line>& line) { return line->Rank() == 0; };
  const std::vector made{pool.Fetch(), pool.Fetch(), pool.Fetch()};
  made[1]->SetRank(1);
  pool.Dump(made[0]);
  pool.Reset();
  EXPECT_EQ(pool.Fetch(), made[2]);
  EXPECT_EQ(pool.Fetch(), made[0]);
  EXPECT_FALSE(Contains(made, pool.Fetch()));
}

// An object returned twice, or none, is kept once: two askers were handed the same object, and a
// pool that checks nothing handed out none.
TEST(ObjectRegistry, AnObjectReturnedTwiceIsHandedOutOnce) {
  ObjectRegistry<Line> pool;
  int dumped = 0;
  pool.onDumpAction = Closure([&dumped](const Ref<Line>&) { ++dumped; });
  const auto line = pool.Fetch();
  pool.Dump(line);
  pool.Dump(line);
  pool.Dump(nullptr);
  EXPECT_EQ(dumped, 1);
  EXPECT_EQ(pool.Fetch(), line);
  const auto next = pool.Fetch();
  EXPECT_TRUE(next && next != line);
}

// An object that fails as it is destroyed is logged, and the pool destroys the others all the same.
TEST(ObjectRegistry, AnObjectThatFailsAsItIsDestroyedKeepsNoneAfterItAlive) {
  Testing::ExpectLoggedError("the line was lost");
  ObjectRegistry<Line> pool;
  std::vector<Ref<Line>> destroyed;
  pool.destroyAction = Closure([&](const Ref<Line>& line) {
    destroyed.push_back(line);
    if (destroyed.size() == 1) throw NullReferenceError("the line was lost");
  });
  const std::vector made{pool.Fetch(), pool.Fetch(), pool.Fetch()};
  pool.ClearFromMemory();
  EXPECT_EQ(destroyed, made);
  EXPECT_FALSE(Contains(made, pool.Fetch())) << "none is kept for reuse";
}

TEST(ListenerStack, ReportsPositionsFromTheTop) {
  ListenerStack<int> stack;
  std::vector<std::pair<ListenerStackActionType, int>> heard;
  stack.OnStackChanged += Closure([&](auto action, int at) { heard.emplace_back(action, at); });
  stack.Initialize({1, 2, 3});
  EXPECT_EQ(stack.Remove(2), 2);
  EXPECT_EQ(stack.Remove(7), 0);
  EXPECT_EQ(stack.Pop(), 3);
  EXPECT_THAT(heard, ElementsAre(Pair(ListenerStackActionType::Remove, 1),
                                 Pair(ListenerStackActionType::Pop, 0)));
}

TEST(RankedData, KeepsCompetitionRanks) {
  std::vector<Ref<Line>> board;
  const auto update = [&](int id, int score) {
    IRankedDataExtensions::UpdateRankedEntry(board, New<Line>(id, score));
    return QzLinq::Select(board, [](auto& line) { return std::pair(line->Id(), line->Rank()); });
  };
  update(1, 100);
  update(2, 50);
  update(3, 40);
  EXPECT_THAT(update(4, 50), ElementsAre(Pair(1, 1), Pair(4, 2), Pair(2, 2), Pair(3, 4)));
  EXPECT_THAT(update(4, 80), ElementsAre(Pair(1, 1), Pair(4, 2), Pair(2, 3), Pair(3, 4)));
  EXPECT_THAT(update(3, 100), ElementsAre(Pair(3, 1), Pair(1, 1), Pair(4, 3), Pair(2, 4)));
}

// A line placed last counts everyone who shares the last rank, as competition ranks do: behind two
// lines tied at 2 it is 4th, not 3rd.
TEST(RankedData, ALinePlacedLastCountsAllThatShareTheLastRank) {
  std::vector<Ref<Line>> board;
  for (const auto& [id, score] : {std::pair(1, 100), {2, 50}, {3, 50}}) {
    IRankedDataExtensions::UpdateRankedEntry(board, New<Line>(id, score));
  }
  EXPECT_EQ(IRankedDataExtensions::UpdateRankedEntry(board, New<Line>(4, 40)), 4);
}

// A super tournament sets its totals, so the player's own line can fall: it lands behind those
// that now score more, and those it falls behind or ties with move up.
TEST(RankedData, ALineWhoseScoreFallsMovesDown) {
  std::vector<Ref<Line>> board;
  const auto lines = [&] {
    return QzLinq::Select(board, [](auto& line) { return std::pair(line->Id(), line->Rank()); });
  };
  for (const auto& [id, score] : {std::pair(1, 100), {2, 90}, {3, 80}, {4, 80}, {5, 50}}) {
    IRankedDataExtensions::UpdateRankedEntry(board, New<Line>(id, score));
  }
  const Ref<Line> own = board[0];
  own->SetScore(80);
  EXPECT_EQ(IRankedDataExtensions::UpdateRankedEntry(board, own), 2);
  EXPECT_THAT(lines(), ElementsAre(Pair(2, 1), Pair(1, 2), Pair(4, 2), Pair(3, 2), Pair(5, 5)));

  own->SetScore(10);
  EXPECT_EQ(IRankedDataExtensions::UpdateRankedEntry(board, own), 5);
  EXPECT_THAT(lines(), ElementsAre(Pair(2, 1), Pair(4, 2), Pair(3, 2), Pair(5, 4), Pair(1, 5)));

  // A new line of a known id does the same.
  EXPECT_EQ(IRankedDataExtensions::UpdateRankedEntry(board, New<Line>(2, 60)), 3);
  EXPECT_THAT(lines(), ElementsAre(Pair(4, 1), Pair(3, 1), Pair(2, 3), Pair(5, 4), Pair(1, 5)));
}

// A board placed at once stands as it would one line at a time: ties, ids sent twice and lines
// already listed included.
TEST(RankedData, ManyLinesAtOnceStandAsOneAtATime) {
  using Lines = std::vector<std::pair<int, int>>;  // id, score
  const auto ranked = [](const std::vector<Ref<Line>>& board) {
    return QzLinq::Select(board, [](auto& line) { return std::tuple(line->Id(), line->Rank()); });
  };
  const auto make = [](const Lines& lines) {
    return QzLinq::Select(lines, [](auto& l) { return New<Line>(l.first, l.second); });
  };
  const struct {
    Lines listed, arriving;
  } kCases[] = {
      {{}, {{1, 100}, {2, 50}, {3, 50}, {4, 100}, {5, 10}}},
      {{}, {{1, 100}, {2, 50}, {1, 20}, {3, 50}, {2, 70}, {1, 70}}},
      {{{1, 90}, {2, 60}, {3, 60}}, {{4, 60}, {2, 95}, {5, 90}, {6, 5}}},
      {{{1, 90}, {2, 60}}, {}},
      {{}, {{7, INT_MAX}, {8, INT_MIN}, {9, 0}, {7, INT_MIN}}},
  };
  for (const auto& c : kCases) {
    std::vector<Ref<Line>> one, all;
    for (const auto& line : make(c.listed)) IRankedDataExtensions::UpdateRankedEntry(one, line);
    for (const auto& line : make(c.listed)) IRankedDataExtensions::UpdateRankedEntry(all, line);
    for (const auto& line : make(c.arriving)) IRankedDataExtensions::UpdateRankedEntry(one, line);
    IRankedDataExtensions::UpdateRankedEntries(all, make(c.arriving));
    EXPECT_EQ(ranked(all), ranked(one));
  }
}

// The ranks below the player's line are the server's: one already at the bottom of the range stays
// there as the player passes it, and a line behind it takes the same place.
TEST(RankedData, RanksAtTheEndOfTheRangeStayThere) {
  std::vector<Ref<Line>> board{New<Line>(1, 100, 1), New<Line>(2, 50, INT_MAX)};
  EXPECT_EQ(IRankedDataExtensions::UpdateRankedEntry(board, New<Line>(3, 60)), INT_MAX);
  EXPECT_EQ(board.back()->Rank(), INT_MAX) << "passed";
  EXPECT_EQ(IRankedDataExtensions::UpdateRankedEntry(board, New<Line>(4, 10)), INT_MAX) << "behind";
}

}  // namespace
}  // namespace Tarnix::Core
