#include "game_data/navigation/store_locator.h"

#include "base/static.h"

namespace Tarnix::Game {
namespace {

// Set before main and never again, so it outlives every engine of a test program.
Ref<IStoreOpener> (*registered)() = nullptr;

Static<Ref<IStoreOpener>> installed;

}  // namespace

Ref<IStoreOpener> StoreLocator::Get() {
  if (!*installed) {
    *installed = registered ? registered() : Ref<IStoreOpener>(New<NullStoreOpener>());
  }
  return *installed;
}

void StoreLocator::Set(Ref<IStoreOpener> opener) {
  *installed = std::move(opener);
}

void StoreLocator::Register(Ref<IStoreOpener> (*make)()) {
  registered = make;
}

}  // namespace Tarnix::Game
