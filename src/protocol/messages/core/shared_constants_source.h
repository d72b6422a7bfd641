#pragma once

#include "base/object.h"

// In `Tarnix` itself, as every wire record and the code written beside it are, whatever the
// record's package.
namespace Tarnix {

class SharedConstantsMessage;

/// A game's own constants record, as far as the code that knows no game needs it.
class ISharedConstants : public virtual Object {
 public:
  /// Empty when the server sent none.
  virtual Ref<SharedConstantsMessage> SharedConstants() const = 0;
};

}  // namespace Tarnix
