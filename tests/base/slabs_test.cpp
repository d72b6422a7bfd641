#include "base/slabs.h"

#include <gtest/gtest.h>
#include <sanitizer/asan_interface.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/errors.h"
#include "base/object.h"
#include "base/slab_heap.h"

namespace Tarnix {
namespace {

struct Record : Object {
  explicit Record(int value = 0) : Object(Lifetime::Immediate), value(value) {}
  int value;
  Ref<Record> child;
};

struct Named : Object {
  explicit Named(int number)
      : Object(Lifetime::Immediate),
        name("a name too long to live in its string " + std::to_string(number)),
        numbers(static_cast<size_t>(number % 7 + 1), number) {}
  std::string name;
  std::vector<int> numbers;
};

struct Refusing : Object {
  Refusing() : Object(Lifetime::Immediate) {
    self = this;
    throw std::runtime_error("refused");
  }
  Ref<Refusing> self;
};

constexpr size_t kMany = 20'000;  // some ninety slabs

std::vector<Ref<Record>> MakeMany() {
  const SlabScope scope(SlabScope::kLargeWork);
  std::vector<Ref<Record>> records;
  for (size_t i = 0; i < kMany; ++i) {
    records.push_back(New<Record>(static_cast<int>(i)));
    records.back()->child = New<Record>(-static_cast<int>(i));
  }
  return records;
}

TEST(Slabs, LargeWorkIsCarvedInOrderAndSmallWorkIsNot) {
  std::vector<Ref<Record>> carved;
  carved.reserve(8);  // so that no list is carved between the records
  {
    const SlabScope scope(SlabScope::kLargeWork);
    for (int i = 0; i < 4; ++i) carved.push_back(New<Record>(i));
    {
      const SlabScope inner(10);  // inside a carving scope, whatever its size
      carved.push_back(New<Record>(4));
    }
  }
  for (size_t i = 1; i < carved.size(); ++i) {
    ASSERT_NE(carved[i].Identity()->slab, nullptr);
    const auto step = reinterpret_cast<char*>(carved[i].Identity()) -
                      reinterpret_cast<char*>(carved[i - 1].Identity());
    // Side by side, unless a slab ended between them.
    if (carved[i].Identity()->slab == carved[i - 1].Identity()->slab)
      EXPECT_EQ(step, (sizeof(Detail::Cell) + sizeof(Record) + 15) / 16 * 16);
  }
  const SlabScope small(SlabScope::kLargeWork - 1);
  EXPECT_EQ(New<Record>().Identity()->slab, nullptr);
  EXPECT_EQ(New<Record>().Identity()->slab, nullptr);
}

TEST(Slabs, ARecordKeptPastItsReplyKeepsOnlyItsSlab) {
  const int64_t before = Detail::Slabs::InUse();
  Ref<Record> kept;
  Weak<Record> watched;
  {
    std::vector<Ref<Record>> records = MakeMany();
    EXPECT_GT(Detail::Slabs::InUse(), before + 50);
    kept = records[kMany / 2]->child;
    watched = records[kMany / 3];
  }
  // The watched record's cell outlives it, and keeps its slab while it does; the thread's slab
  // may be one more.
  EXPECT_FALSE(watched);
  EXPECT_LE(Detail::Slabs::InUse(), before + 3);
  EXPECT_EQ(kept->value, -static_cast<int>(kMany / 2));
  watched = nullptr;
  EXPECT_LE(Detail::Slabs::InUse(), before + 2);
  kept = nullptr;
  EXPECT_LE(Detail::Slabs::InUse(), before + 1);

  // Made again into the slabs that went back, it comes out the same.
  const std::vector<Ref<Record>> again = MakeMany();
  for (size_t i = 0; i < kMany; i += 997) {
    EXPECT_EQ(again[i]->value, static_cast<int>(i));
    EXPECT_EQ(again[i]->child->value, -static_cast<int>(i));
  }
}

TEST(Slabs, RecordsDroppedOnOtherThreadsAndAfterTheirOwnEndedGoBack) {
  const int64_t before = Detail::Slabs::InUse();
  std::vector<Ref<Record>> fromWorker;
  std::thread([&] { fromWorker = MakeMany(); }).join();
  // The worker has ended; what it made is still whole, and still holds its slabs.
  EXPECT_GT(Detail::Slabs::InUse(), before + 50);
  EXPECT_EQ(fromWorker[kMany - 1]->child->value, -static_cast<int>(kMany - 1));

  std::vector<Ref<Record>> mine = MakeMany();
  std::thread dropper([&] {
    mine.clear();
    fromWorker.clear();
  });
  dropper.join();
  EXPECT_LE(Detail::Slabs::InUse(), before + 1);

  // Two threads making and dropping each other's records at once.
  std::vector<Ref<Record>> a = MakeMany();
  std::vector<Ref<Record>> b;
  std::thread first([&] {
    b = MakeMany();
    a.clear();
  });
  first.join();
  std::thread second([&] { b.clear(); });
  second.join();
  EXPECT_LE(Detail::Slabs::InUse(), before + 1);
}

TEST(Slabs, ARefusingConstructorGivesItsMemoryBack) {
  const int64_t before = Detail::Slabs::InUse();
  {
    const SlabScope scope(SlabScope::kLargeWork);
    const auto kept = New<Record>(7);
    for (int i = 0; i < 3000; ++i) EXPECT_THROW(New<Refusing>(), std::runtime_error);
    EXPECT_EQ(kept->value, 7);
  }
  const std::vector<Ref<Record>> records = MakeMany();
  EXPECT_EQ(records.front()->child->value, 0);
  EXPECT_LE(Detail::Slabs::InUse(), before + 150);
}

TEST(Slabs, BuffersAreCarvedInOrderOnlyInLargeWorkAndGoBackToTheirSlab) {
  using Detail::Slabs;
  const int64_t before = Slabs::InUse();
  EXPECT_EQ(Slabs::CarveBuffer(100), nullptr) << "outside large work";
  {
    const SlabScope scope(SlabScope::kLargeWork);
    char* first = static_cast<char*>(Slabs::CarveBuffer(100));
    char* second = static_cast<char*>(Slabs::CarveBuffer(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(Slabs::Holds(first));
    EXPECT_FALSE(Slabs::Holds(&before));
    EXPECT_FALSE(Slabs::Holds(nullptr));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    EXPECT_EQ(second - first, 112) << "side by side, rounded to 16";
    EXPECT_EQ(Slabs::CarveBuffer(0), nullptr);
    EXPECT_EQ(Slabs::CarveBuffer(Slabs::kLargest + 1), nullptr);
    std::memset(first, 1, 100);
    std::memset(second, 2, 1);
    Slabs::FreeBuffer(first, 100);
#if __has_feature(address_sanitizer)
    EXPECT_TRUE(__asan_address_is_poisoned(first)) << "a use after free is reported";
#endif
    Slabs::FreeBuffer(second, 0);
  }
  EXPECT_LE(Slabs::InUse(), before + 1);
}

// Where the program's `operator new` carves, the texts and lists of large work's records lie in
// the slabs with them: a record kept past the rest keeps its own, whole, and nothing else.
TEST(Slabs, TheTextsAndListsOfRecordsKeptPastTheirWorkStayWhole) {
  if (!Detail::SlabHeap::CarvesBuffers())
    GTEST_SKIP() << "the sanitizers' operators see each block";
  const int64_t before = Detail::Slabs::InUse();
  Ref<Named> kept;
  std::vector<Ref<Named>> named;
  std::thread([&] {
    const SlabScope scope(SlabScope::kLargeWork);
    for (int i = 0; i < 20'000; ++i) named.push_back(New<Named>(i));
  }).join();
  EXPECT_TRUE(Detail::Slabs::Holds(named[123]->name.data()));
  EXPECT_TRUE(Detail::Slabs::Holds(named[123]->numbers.data()));
  EXPECT_GT(Detail::Slabs::InUse(), before + 50);
  kept = named[10'001];
  std::thread([&] { named.clear(); }).join();
  EXPECT_LE(Detail::Slabs::InUse(), before + 2);
  EXPECT_EQ(kept->name, "a name too long to live in its string 10001");
  EXPECT_EQ(kept->numbers, std::vector<int>(10'001 % 7 + 1, 10'001));
  kept = nullptr;
  EXPECT_LE(Detail::Slabs::InUse(), before + 1);

  // Outside large work, the C library's.
  const std::string plain(100, 'x');
  EXPECT_FALSE(Detail::Slabs::Holds(plain.data()));
}

}  // namespace
}  // namespace Tarnix
