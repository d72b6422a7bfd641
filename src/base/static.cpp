#include "base/static.h"

#include <mutex>
#include <vector>

#include "base/object.h"

namespace Tarnix {
namespace {

std::recursive_mutex mutex;  // making one value may make others

std::vector<Detail::StaticBase*>& Created() {
  static auto& created = *new std::vector<Detail::StaticBase*>;
  return created;
}

}  // namespace

void* Detail::StaticBase::Create(void* (*make)(), void (*destroy)(void*)) {
  const std::lock_guard lock(mutex);
  if (!Exists()) {
    _value.store(make(), std::memory_order_release);
    _destroy = destroy;
    Created().push_back(this);
  }
  return _value;
}

void Detail::StaticBase::Reset() {
  const std::lock_guard lock(mutex);
  std::erase(Created(), this);
  if (void* value = _value.exchange(nullptr)) _destroy(value);
}

void DestroyStatics() {
  const std::lock_guard lock(mutex);
  // A destructor may use a static that has gone, which makes it again; so go on until none is left.
  CollectReleasedObjects();
  while (!Created().empty()) {
    Created().back()->Reset();
    CollectReleasedObjects();
  }
}

}  // namespace Tarnix
