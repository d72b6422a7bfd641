/*
 * Keeps one function pointer through which the string table is found, and falls back to a provider
 * of empty texts.
 */
#include "core/text/string_provider.h"

namespace Tarnix::Core {
namespace {

class NullStringProvider final : public IStringProvider {
 public:
  std::string FormatStringForKey(std::string_view, std::span<const FormatArg>) const override {
    return {};
  }
};

// Null from constant initialisation, so no later initialiser can overwrite what a constructor
// installed before `main`.
constinit Ref<IStringProvider> (*findDefault)() = nullptr;

}  // namespace

DefaultStringProvider::DefaultStringProvider(Ref<IStringProvider> (*findInstance)()) {
  findDefault = findInstance;
}

Ref<IStringProvider> DefaultStringProvider::Get() {
  if (!findDefault) return New<NullStringProvider>();
  return findDefault();
}

}  // namespace Tarnix::Core
