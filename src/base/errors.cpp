#include "base/errors.h"

namespace Tarnix {

void ThrowNullReference() {
  throw NullReferenceError("An empty reference was used.");
}

void ThrowKeyNotFound() {
  throw KeyNotFoundError("The given key is not in the map.");
}

void ThrowDuplicateKey() {
  throw ArgumentError("The map already has an entry with this key.");
}

}  // namespace Tarnix
