#pragma once

#include "base/object.h"

namespace Tarnix::UI {

/// A view that takes what it shows from one value, handed over at every refresh.
template <class Config>
class IConfigurable : public virtual Object {
 public:
  virtual void Configure(const Config& config) = 0;
};

}  // namespace Tarnix::UI
