#pragma once

#include "base/object.h"

namespace Tarnix {

class CoinPackageMessage;

/// A game's own record around a coin package.
class ICoinPackageMessage : public virtual Object {
 public:
  virtual CoinPackageMessage& BaseCoinPackage() = 0;
};

}  // namespace Tarnix
