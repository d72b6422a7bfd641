#include "base/object.h"

#include <sanitizer/asan_interface.h>

#include <vector>

#include "base/block_cache.h"
#include "base/format.h"
#include "base/slabs.h"
#include "base/type_name.h"

namespace Tarnix {
namespace {

using Detail::Cell;

/// The cell that the next `Object` constructed inside its allocation will take.
constinit thread_local Cell* pendingCell = nullptr;
thread_local std::vector<Cell*> releasedCells;
constinit std::atomic<int64_t> liveObjects = 0;

/// The memory of a cell and its object, rounded as the carving needs.
constexpr size_t CarvedSize(size_t objectSize) {
  return (sizeof(Cell) + objectSize + alignof(Cell) - 1) / alignof(Cell) * alignof(Cell);
}

Cell* AllocateCell(size_t objectSize) {
  const size_t carved = CarvedSize(objectSize);
  if (Detail::Slabs::Carving() && carved <= Detail::Slabs::kLargest) {
    Detail::Slab* slab = nullptr;
    if (void* memory = Detail::Slabs::Carve(carved, slab)) {
      Cell* cell = ::new (memory) Cell;
      cell->slab = slab;
      cell->size = static_cast<uint32_t>(objectSize);
      return cell;
    }
  }
  Cell* cell = ::new (Detail::BlockCache::Allocate(sizeof(Cell) + objectSize)) Cell;
  cell->size = static_cast<uint32_t>(objectSize);
  return cell;
}

bool IsInside(const Cell& cell, const void* address) {
  return reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(&cell + 1) < cell.size;
}

/// Drops one count and says whether it was the last. A sole owner skips the locked instruction.
bool DropLast(std::atomic<int32_t>& count) {
  if (count.load(std::memory_order_acquire) == 1) {
    count.store(0, std::memory_order_relaxed);
    return true;
  }
  return count.fetch_sub(1, std::memory_order_acq_rel) == 1;
}

void Destruct(Cell& cell, Object& object) {
  cell.object = nullptr;
  // Holding a count keeps a destructor that makes a `Ref` of `this` from starting over.
  cell.strong.store(cell.strong.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  object.~Object();
  ASAN_POISON_MEMORY_REGION(&cell + 1, cell.size);
  cell.lifetime = Lifetime::Owned;
  if (DropLast(cell.strong)) Detail::ReleaseWeak(&cell);
}

}  // namespace

namespace Detail {

void Retain(Cell* cell) noexcept {
  cell->strong.fetch_add(1, std::memory_order_relaxed);
}

void Release(Cell* cell) noexcept {
  if (!DropLast(cell->strong)) return;
  switch (cell->lifetime) {
    case Lifetime::EndOfFrame:
      if (!std::exchange(cell->queued, true)) releasedCells.push_back(cell);
      break;
    case Lifetime::Immediate:
      Destruct(*cell, *cell->object);
      break;
    case Lifetime::Owned:  // the owner holds a count, so the object has gone already
      ReleaseWeak(cell);
      break;
  }
}

void RetainWeak(Cell* cell) noexcept {
  cell->weak.fetch_add(1, std::memory_order_relaxed);
}

void ReleaseWeak(Cell* cell) noexcept {
  if (!DropLast(cell->weak)) return;
  if (Slab* slab = cell->slab) {
    Slabs::Free(slab, cell, CarvedSize(cell->size));
  } else {
    BlockCache::Free(cell, sizeof(Cell) + cell->size);
  }
}

Allocation::Allocation(size_t size)
    : _cell(AllocateCell(size)), _outer(std::exchange(pendingCell, _cell)) {}

Allocation::~Allocation() {
  pendingCell = _outer;
  if (!_cell) return;
  // The constructor threw. References that it handed out read as empty.
  _cell->lifetime = Lifetime::Owned;
  Release(_cell);
}

void ThrowInvalidCast(const std::type_info& from, const std::type_info& to) {
  throw InvalidCastError(Format("A {0} is not a {1}.", TypeName(from), TypeName(to)));
}

}  // namespace Detail

Object::Object(Lifetime lifetime) {
  if (pendingCell && IsInside(*pendingCell, this)) {
    _cell = std::exchange(pendingCell, nullptr);
  } else {
    _cell = AllocateCell(0);  // a local variable or a member
  }
  _cell->object = this;
  _cell->lifetime = lifetime;
  if (lifetime != Lifetime::Immediate) liveObjects.fetch_add(1, std::memory_order_relaxed);
}

Object::Object(const Object& other)
    : Object(other._cell->lifetime == Lifetime::Immediate ? Lifetime::Immediate
                                                          : Lifetime::EndOfFrame) {}

Object::~Object() {
  if (_cell->lifetime != Lifetime::Immediate) liveObjects.fetch_sub(1, std::memory_order_relaxed);
  _cell->object = nullptr;
  if (_cell->size != 0) return;
  _cell->lifetime = Lifetime::Owned;
  Detail::Release(_cell);
}

std::string Object::ToString() const {
  return TypeName(typeid(*this));
}

bool CollectReleasedObjects() {
  if (releasedCells.empty()) return false;
  // Destructors release more, so the list grows while it is walked.
  for (size_t i = 0; i < releasedCells.size(); ++i) {
    Cell& cell = *releasedCells[i];
    cell.queued = false;
    if (cell.strong.load(std::memory_order_relaxed) == 0) Destruct(cell, *cell.object);
  }
  releasedCells.clear();
  return true;
}

int64_t LiveObjectCount() {
  return liveObjects.load(std::memory_order_relaxed);
}

void Ownership::Take(Object& object) {
  object.Identity()->lifetime = Lifetime::Owned;
  Detail::Retain(object.Identity());
}

void Ownership::Expire(Object& object) {
  object.Identity()->object = nullptr;
}

void Ownership::Delete(Object& object) {
  Cell* cell = object.Identity();
  Destruct(*cell, object);
  Detail::Release(cell);
}

}  // namespace Tarnix
