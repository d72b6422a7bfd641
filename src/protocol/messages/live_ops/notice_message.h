#pragma once

#include <string_view>

#include "base/object.h"

namespace Tarnix {

/// A server notice, which knows the dialog that shows it.
class INoticeMessage : public virtual Object {
 public:
  /// The full name under which the notice's view controller is registered; empty for none.
  virtual std::string_view ControllerNamespaceAndClassName() const = 0;
};

}  // namespace Tarnix
