#include "base/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "base/strings.h"

namespace Tarnix {

std::string TypeName(const std::type_info& type) {
  const std::unique_ptr<char, decltype(&std::free)> readable(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, nullptr), &std::free);
  const char* name = readable ? readable.get() : type.name();
  return Replace(Replace(name, "(anonymous namespace)::", ""), "::", ".");
}

std::string ShortTypeName(const std::type_info& type) {
  const std::string name = TypeName(type);
  const size_t lastDot = name.rfind('.', name.find('<'));
  return lastDot == std::string::npos ? name : name.substr(lastDot + 1);
}

}  // namespace Tarnix
