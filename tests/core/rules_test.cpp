/*
 * Checks how answers are put together from small parts: criteria folded into one verdict,
 * notifiers passing on their children's updates, hooks changing a value in turn, matchers testing
 * facts, display values held apart from their source, and a table of type bases. Hand-made
 * implementations with known answers are fed in, and results are compared with sums that can be
 * done by hand. The order of heard updates is checked as closely as the values. The criterion
 * factory, the time skew and the display value registry are reached by static calls, so what is
 * set there is shared beyond the objects that a test builds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/multicast.h"
#include "base/numbers.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/lifecycle/scene_change_resettable.h"
#include "core/rules/criteria_notifier.h"
#include "core/rules/criterion_factory.h"
#include "core/rules/display_value.h"
#include "core/rules/hook_list.h"
#include "core/rules/requirement_matcher.h"
#include "core/scene/scene_manager_utils.h"
#include "core/time/time_utils.h"
#include "core/types/type_table.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using testing::ElementsAre;

// A criterion with a set answer that counts how often it is asked, so that a test can tell whether
// a fold passed it over.
struct Fixed final : ICriterion<int> {
  explicit Fixed(bool answer) : answer(answer) {}
  // The count comes first because `&&` stops at a false left side: with the answer first, a false
  // criterion would go uncounted. The raised count is not zero, so the result is the answer alone.
  bool IsCriterionMet(const int&) const override { return ++timesAsked && answer; }
  bool answer;
  mutable int timesAsked = 0;
};

// The rule reads as (yes or no) and no, which is false. `no` is asked twice: once in the Or,
// though `yes` had already settled it, and once in the And. A fold that stopped early would leave
// the count at 1.
TEST(Criteria, FoldFromTheLeftAndAskEverybody) {
  const auto yes = New<Fixed>(true);
  const auto no = New<Fixed>(false);
  const auto rule = ICriterionExtensions::Or(yes, no)->And(no);
  EXPECT_FALSE(rule->IsCriterionMet(0));
  EXPECT_EQ(no->timesAsked, 2);
  // Asking the negated rule asks its parts again, so the count above has to be read before this
  // line.
  EXPECT_TRUE(rule->Not()->IsCriterionMet(0));
  EXPECT_TRUE(New<Criteria<int>>()->IsCriterionMet(0));
  // An empty Criteria is met, yet Or with a false criterion gives false: the first one added
  // decides by itself and is not joined to the empty set's true.
  EXPECT_FALSE(New<Criteria<int>>()->Or(no)->IsCriterionMet(0));
  EXPECT_TRUE(New<CriterionEntityInSet<int>>(std::vector{1, 1, 2})->IsCriterionMet(2));
}

TEST(Criteria, AServerRuleIsAnAndOfOrs) {
  const auto rule = New<CriteriaAndMessage>();
  // Groups pile up in the one rule, and the Criteria is built anew from all of them, so each check
  // below also covers the groups added before it.
  const auto addGroup = [&](std::vector<bool> negations) {
    const auto group = rule->criteriaOrMessages.emplace_back(New<CriteriaOrMessage>());
    for (const bool negated : negations) {
      group->criterionMessages.emplace_back(New<CriterionMessage>())->negated = negated;
    }
    return New<Criteria<int>>(*rule)->IsCriterionMet(0);
  };
  // A group with no messages holds nothing back. In the next group the default criterion is never
  // met, so its negated message is, and one met message is enough for an Or. The last group has
  // only an unmet message, and that one group fails the whole And.
  EXPECT_TRUE(addGroup({}));
  EXPECT_TRUE(addGroup({true, false}));
  EXPECT_FALSE(addGroup({false}));

  // Every factory of a type hands out the one criterion that is never met.
  EXPECT_EQ(New<NullCriterionFactory<int>>()->MakeCriterion(CriterionMessage()),
            CriterionFactory<int>::GetDefaultCriterionFactory()->MakeCriterion(CriterionMessage()));
}

TEST(Criteria, AServerRuleTakesItsMeaningFromTheInstalledFactory) {
  struct Always final : ICriterionFactory<int> {
    Ref<ICriterion<int>> MakeCriterion(const CriterionMessage&) override {
      return New<Fixed>(true);
    }
  };
  const auto rule = New<CriteriaAndMessage>();
  rule->criteriaOrMessages.emplace_back(New<CriteriaOrMessage>())
      ->criterionMessages.emplace_back(New<CriterionMessage>());
  // The factory is static and kept per criterion type, so this changes what every later rule on
  // int is built from until it is set again.
  CriterionFactory<int>::SetCriterionFactory(New<Always>());
  EXPECT_TRUE(New<Criteria<int>>(*rule)->IsCriterionMet(0));
  // Null brings back the default factory, whose criterion is never met. Without this line the
  // installed factory would stay in place for tests that run later in the same process.
  CriterionFactory<int>::SetCriterionFactory(nullptr);
  EXPECT_FALSE(New<Criteria<int>>(*rule)->IsCriterionMet(0));
}

TEST(Criteria, TypedValuesGiveNothingWhenTheyDoNotParse) {
  using CriterionMessageExtensions::Value;
  // Reads a text as the given value type; a result that is false in a condition means that there
  // is no value.
  const auto read = [](int type, const char* text) {
    const auto message = New<CriterionMessage>();
    message->valueType = type;
    message->value = text;
    return CriterionMessageExtensions::GetValue(*message);
  };
  EXPECT_EQ(read(2, "42"), Value(int64_t{42}));
  EXPECT_EQ(read(4, "tRUE"), Value(true));
  EXPECT_FALSE(read(2, "4.2"));
  EXPECT_FALSE(read(5, "1"));
}

// A notifier opened and closed by hand. Changing `isOpen` tells nobody: the test raises `updated`
// itself, which lets it change the state in silence.
struct Gate final : ICriteriaNotifier {
  QzEvent<ICriteriaNotifier&>& CriteriaIsMetUpdated() override { return updated; }
  bool IsCriteriaMet() const override { return isOpen; }
  QzEvent<ICriteriaNotifier&> updated;
  bool isOpen = false;
};

// Three updates are heard. Adding the closed gate gives false, and its own update once open gives
// true. Removing it gives true although it has closed again, because a notifier with no children
// counts as met. The gate's last update comes after the removal and is not heard.
TEST(CriteriaNotifier, PassesOnItsChildrensUpdatesUntilTheyAreRemoved) {
  const auto all = New<CriteriaNotifier>();
  const auto gate = New<Gate>();
  std::vector<bool> heard;
  all->CriteriaIsMetUpdated() +=
      Closure([&](auto& from) { heard.push_back(from.IsCriteriaMet()); });
  all->AddCriteriaNotifier(gate);
  gate->isOpen = true;
  gate->updated.Invoke(*gate);
  gate->isOpen = false;
  all->RemoveCriteriaNotifier(gate);
  gate->updated.Invoke(*gate);
  EXPECT_THAT(heard, ElementsAre(false, true, true));
}

// A listener that fails as it hears is logged, and the others still hear every update, the first
// included: where it failed as the child was added, the child went unheard for good, and so did
// the step that waited for it.
TEST(CriteriaNotifier, AListenerThatFailsHoldsBackNoUpdate) {
  Testing::ExpectLoggedError("The listener failed");
  const auto all = New<CriteriaNotifier>();
  const auto gate = New<Gate>();
  std::vector<bool> heard;
  // The failing listener is added first, so the second one hears an update only if the throw does
  // not end the round.
  all->CriteriaIsMetUpdated() += Closure([](auto&) { throw Error("The listener failed"); });
  all->CriteriaIsMetUpdated() +=
      Closure([&](auto& from) { heard.push_back(from.IsCriteriaMet()); });
  EXPECT_NO_THROW(all->AddCriteriaNotifier(gate));
  gate->isOpen = true;
  EXPECT_NO_THROW(gate->updated.Invoke(*gate));
  EXPECT_THAT(heard, ElementsAre(false, true));
}

struct Scale final : IHook<int, int> {
  Scale(int factor, int offset) : factor(factor), offset(offset) {}
  int GetValue(const int&, int value) override {
    // The product is worked out in 64 bits, where any two ints multiplied and a third added still
    // fit; only then is it cut to the range of int.
    return SaturateToInt(int64_t{value} * factor + offset);
  }
  int factor, offset;
};

// The same two hooks give three results from 5. Chained, each takes the result before it: 5 + 10 =
// 15, then 15 * 2 = 30. Summed, each starts from the base, so the changes are +10 and +5, and 5 +
// 15 = 20. The null list leaves 5 as it was.
TEST(HookLists, ChainSumOrIgnore) {
  const auto apply = [](Ref<HookList<int, int>> hooks) {
    hooks->AddHook(New<Scale>(1, 10));
    hooks->AddHook(New<Scale>(2, 0));
    return hooks->Apply(0, 5);
  };
  EXPECT_EQ(apply(New<HookList<int, int>>()), 30);
  EXPECT_EQ(apply(New<SummatedIntHookList<int>>()), 20);
  EXPECT_EQ(apply(New<NullHookList<int, int>>()), 5);

  // Changes that together pass the end of the range stop at it, never turning round to the other.
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const auto up = New<SummatedIntHookList<int>>();
  up->AddHook(New<Scale>(1, kMax));
  up->AddHook(New<Scale>(1, kMax));
  // Each hook stops at kMax, a change of kMax - 5. Two such changes and the base pass the end of
  // int, so the list has to limit its own sum as well.
  EXPECT_EQ(up->Apply(0, 5), kMax);
  const auto down = New<SummatedIntHookList<int>>();
  down->AddHook(New<Scale>(1, kMin));
  down->AddHook(New<Scale>(1, kMin));
  EXPECT_EQ(down->Apply(0, -5), kMin);
  const auto wide = New<SummatedLongHookList<int>>();
  struct Add final : IHook<int, int64_t> {
    int64_t GetValue(const int&, int64_t value) override { return SaturatingAdd(value, INT64_MAX); }
  };
  wide->AddHook(New<Add>());
  wide->AddHook(New<Add>());
  // Here the two changes of INT64_MAX - 5 do not fit in 64 bits even before the base is added, so
  // the adding itself has to saturate; a wider int64_t total is not there to fall back on.
  EXPECT_EQ(wide->Apply(0, 5), INT64_MAX);
  // Float changes add in list order before the base: two hooks of +0.25 each lift 1 to 1.5.
  struct Quarter final : IHook<int, float> {
    float GetValue(const int&, float value) override { return value + 0.25f; }
  };
  const auto fine = New<SummatedFloatHookList<int>>();
  fine->AddHook(New<Quarter>());
  fine->AddHook(New<Quarter>());
  EXPECT_FLOAT_EQ(fine->Apply(0, 1.0f), 1.5f);
  // A display value's own sums stop at the ends alike.
  EXPECT_EQ(DisplayValueRegistryExtensions::AddInt(kMax, 1), kMax);
  EXPECT_EQ(DisplayValueRegistryExtensions::AddInt(kMin, -1), kMin);
  EXPECT_EQ(DisplayValueRegistryExtensions::AddLong(INT64_MIN, -1), INT64_MIN);
}

struct Facts final : IKeyValueMatchableHolder {
  const std::vector<KeyValueMatchable>& Matchables() const override { return facts; }
  std::vector<KeyValueMatchable> facts{{"name", "Garden"}, {"rating", 3}};
};

TEST(Matchers, LookForFactsOfTheSameKind) {
  const Facts event;
  // The value keeps the type it is passed with, so the matcher is set with a text or a number just
  // as the call writes it.
  const auto matches = [&](const char* key, auto value) {
    KeyValueMatcher matcher;
    matcher.SetValueToCompare(key, value);
    return matcher.Matches(event);
  };
  EXPECT_TRUE(matches("name", "Garden"));
  EXPECT_FALSE(matches("name", "garden"));
  // The fact holds the number 3, and a text that reads the same is another kind of value.
  EXPECT_FALSE(matches("rating", "3"));

  MinRatingMatcher rating;
  rating.SetValueToCompare("rating", 3);
  // The minimum is inclusive: a rating of 3 passes a minimum of 3 and fails one of 4. Something
  // that carries no facts does not match.
  EXPECT_TRUE(rating.Matches(event));
  EXPECT_FALSE(rating.Matches(IMatchable()));
  rating.SetValueToCompare("rating", 4);
  EXPECT_FALSE(rating.Matches(event));
}

// Equal facts hash alike, whatever kind of value each holds; a NaN is equal to itself alone.
TEST(Matchers, AFactEqualsAndHashesByEveryField) {
  const std::hash<KeyValueMatchable> hash;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Equal pairs must share a hash, or a hashed container would miss one when asked for the other.
  // Zero and false differ in type, and 0.0f and -0.0f differ in their bits, so hashing the type or
  // the raw bytes would break this.
  const std::vector<std::pair<KeyValueMatchable, KeyValueMatchable>> equal{
      {{"rating", 0}, {"rating", false}},
      {{"rating", 0.0f}, {"rating", -0.0f}},
      {{"name", "Garden"}, {"name", std::string("Garden")}},
  };
  for (const auto& [left, right] : equal) {
    EXPECT_TRUE(left == right);
    EXPECT_FALSE(left != right);
    EXPECT_EQ(hash(left), hash(right));
  }
  EXPECT_NE(KeyValueMatchable("rating", 5), KeyValueMatchable("rating", "5"));
  EXPECT_NE(KeyValueMatchable("rating", 5), KeyValueMatchable("level", 5));

  const KeyValueMatchable undefined("score", nan);
  // A float NaN compares unequal even to itself, so comparing the held values alone would fail
  // here. The fact equals itself as an object, while a second fact built from the same NaN does
  // not equal it.
  EXPECT_TRUE(undefined == undefined);
  EXPECT_FALSE(undefined != undefined);
  EXPECT_NE(undefined, KeyValueMatchable("score", nan));
}

using RulesTest = Testing::EngineTest;

TEST_F(RulesTest, AReleaseHoldsFromItsOwnSecondOn) {
  ReleaseTimeMatcher release;
  release.SetValueToCompare("2031-05-06 07:08");
  // The skew puts the clock at 07:07:59, one second before the release. One second more makes it
  // exactly 07:08:00, which already counts as released.
  TimeUtils::SetTimeSkew(DateTime(2031, 5, 6, 7, 7, 59).UnixSeconds() - TimeUtils::UnixTime());
  EXPECT_FALSE(release.Matches());
  TimeUtils::SetTimeSkew(TimeUtils::TimeSkew() + 1);
  EXPECT_TRUE(release.Matches());
  // Text that is not a time throws as it is set, rather than leaving a release that quietly never
  // comes.
  EXPECT_THROW(release.SetValueToCompare("soon"), FormatError);
}

TEST_F(RulesTest, ADisplayValueLagsBehindUntilItIsAdjustedBackOrReplaced) {
  using namespace DisplayValueRegistry;
  int coins = 100;
  Multicast<void()> coinsChanged;
  const auto registerCoins = [&] {
    RegisterIDisplayValue<int>(
        "coins",
        New<DisplayValue<int>>(
            Closure([&] { return coins; }), &DisplayValueRegistryExtensions::AddInt,
            Closure([&](Delegate<void()> to) { return coinsChanged.Subscribe(std::move(to)); })));
  };
  registerCoins();
  std::vector<bool> heard;
  const Delegate<void(bool)> listener = Closure([&](bool adjusted) { heard.push_back(adjusted); });
  const Subscription hearing = RegisterOnValueChanged<int>("coins", listener);

  // An adjustment is heard as true, and one of 0 is not heard. The source's own change is heard as
  // false and keeps the adjustment, so 150 - 30 shows 120.
  AdjustDisplayValue<int>("coins", -30);
  AdjustDisplayValue<int>("coins", 0);
  coins = 150;
  coinsChanged();
  EXPECT_EQ(GetDisplayValue<int>("coins"), 120);
  // Values are registered by type as well as by name, so the same name asked for as int64_t finds
  // nothing and gives 0.
  EXPECT_EQ(GetDisplayValue<int64_t>("coins"), 0);

  // Unregistered by its callback, it hears no more, though its subscription stays.
  UnregisterOnValueChanged<int64_t>("coins", listener);
  UnregisterOnValueChanged<int>("no such coins", listener);
  // This is still heard, since neither call above named the int listener of this value. The
  // adjustment is now -25, and the +25 below brings it to 0, so the display meets the source at
  // 150.
  AdjustDisplayValue<int>("coins", 5);
  UnregisterOnValueChanged<int>("coins", listener);
  AdjustDisplayValue<int>("coins", 25);
  EXPECT_EQ(GetDisplayValue<int>("coins"), 150);

  registerCoins();
  coinsChanged();
  EXPECT_EQ(GetDisplayValue<int>("coins"), 150);
  EXPECT_THAT(heard, ElementsAre(true, false, true));
}

// A value hands its source one callback to attach, and at its clean-up an equal one to detach.
TEST_F(RulesTest, ADisplayValueDetachesFromItsSourceWhatItAttached) {
  int coins = 100;
  std::vector<Delegate<void()>> attached;
  std::vector<Delegate<void()>> detached;
  const auto value = New<DisplayValue<int>>(
      Closure([&] { return coins; }), &DisplayValueRegistryExtensions::AddInt,
      Closure([&](Delegate<void()> callback) { attached.push_back(std::move(callback)); }),
      Closure([&](Delegate<void()> callback) { detached.push_back(std::move(callback)); }));
  // The callback is attached while the value is being built, before anybody listens to it.
  ASSERT_EQ(attached.size(), 1u);
  EXPECT_TRUE(detached.empty());
  std::vector<bool> heard;
  const Subscription hearing =
      value->OnValueChanged().Subscribe(Closure([&](bool adjusted) { heard.push_back(adjusted); }));
  attached[0]();
  EXPECT_THAT(heard, ElementsAre(false));

  value->Cleanup();
  ASSERT_EQ(detached.size(), 1u);
  // The two have to compare equal, because a source that removes a listener by comparing would
  // otherwise never find the one it was given.
  EXPECT_TRUE(detached[0] == attached[0]);
  coins = 90;
  EXPECT_EQ(value->GetDisplayValue(), 90) << "it can still be read";
}

// A scene load drops the adjustment of every value that is registered, and of none that was
// replaced: the replaced one follows nothing any more.
TEST_F(RulesTest, ASceneLoadDropsTheAdjustmentsOfTheRegisteredValuesOnly) {
  using namespace DisplayValueRegistry;
  Spawn<EngineLifecycleHelper>();
  SceneChangeResettableManager::Initialize();
  int coins = 100;
  const auto make = [&] {
    // The source is given no way to report changes, so the updates heard below come from
    // adjustments and the load alone.
    return New<DisplayValue<int>>(Closure([&] { return coins; }),
                                  &DisplayValueRegistryExtensions::AddInt,
                                  Closure([](Delegate<void()>) { return Subscription(); }));
  };
  const Ref<IDisplayValue<int>> replaced = make();
  RegisterIDisplayValue<int>("coins", replaced);
  replaced->AdjustDisplayValue(-10);
  RegisterIDisplayValue<int>("coins", make());
  std::vector<bool> heard;
  const Subscription hearing = RegisterOnValueChanged<int>(
      "coins", Closure([&](bool adjusted) { heard.push_back(adjusted); }));
  AdjustDisplayValue<int>("coins", -30);
  // The new value starts with no adjustment: 100 - 30 is 70, where taking over the replaced one's
  // -10 would give 60.
  ASSERT_EQ(GetDisplayValue<int>("coins"), 70);

  SceneManagerUtils::LoadSceneAdditive("Empty");
  RunFrames(2);
  EXPECT_EQ(GetDisplayValue<int>("coins"), 100);
  // The first true is the adjustment, the second the load dropping it. The replaced value keeps
  // its -10 and still reads 90.
  EXPECT_THAT(heard, ElementsAre(true, true));
  EXPECT_EQ(replaced->GetDisplayValue(), 90);
}

struct Shape : virtual Object {};
struct Square : Shape {};
struct Tile final : Square {};
// Each registration names only the direct base, so Tile reaches Shape by way of Square. The marker
// is given as a std::string because it is looked up by its type.
const TypeRegistration<Square, Shape> kSquare(std::string("four corners"));
const TypeRegistration<Tile, Square> kTile;

// Inheritance runs one way: a Tile counts as a Shape, but a Square is no Tile. The marker set on
// Square is found from Tile, and asking for a type of marker that nobody set gives an empty
// result.
TEST(TypeTable, BasesAndMarkersAreInherited) {
  EXPECT_TRUE(TypeExtensions::ImplementsInterface(typeid(Tile), typeid(Shape)));
  EXPECT_FALSE(TypeExtensions::ImplementsInterface(typeid(Square), typeid(Tile)));
  EXPECT_EQ(*TypeExtensions::GetAttribute<std::string>(typeid(Tile)), "four corners");
  EXPECT_FALSE(TypeExtensions::GetAttribute<int>(typeid(Tile)));
  EXPECT_TRUE(Is<Tile>(TypeTable::Find(typeid(Tile))->create()));
}

}  // namespace
}  // namespace Tarnix::Core
