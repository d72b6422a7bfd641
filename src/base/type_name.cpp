#include "base/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "base/strings.h"

namespace Tarnix {
namespace {

constexpr std::string_view kAnonymousNamespace = "_GLOBAL__N_1";

/// A class that is neither a template nor local to a function is named by its scopes alone, each a
/// length and that many characters, nested ones between 'N' and 'E': read so, it needs no
/// demangling. Anything else gives nothing.
std::optional<std::string> PlainNestedName(std::string_view mangled) {
  const bool nested = mangled.starts_with('N');
  if (nested) {
    if (!mangled.ends_with('E')) return std::nullopt;
    mangled = mangled.substr(1, mangled.size() - 2);
  }
  std::string name;
  name.reserve(mangled.size());
  while (!mangled.empty()) {
    size_t length = 0;
    size_t digits = 0;
    while (digits < mangled.size() && mangled[digits] >= '0' && mangled[digits] <= '9') {
      length = length * 10 + static_cast<size_t>(mangled[digits] - '0');
      ++digits;
    }
    if (digits == 0 || length == 0 || length > mangled.size() - digits) return std::nullopt;
    const std::string_view scope = mangled.substr(digits, length);
    mangled.remove_prefix(digits + length);
    if (!nested && !mangled.empty()) return std::nullopt;
    if (scope == kAnonymousNamespace) continue;
    if (!name.empty()) name += '.';
    name += scope;
  }
  if (name.empty()) return std::nullopt;
  return name;
}

}  // namespace

std::string TypeName(const std::type_info& type) {
  if (std::optional<std::string> plain = PlainNestedName(type.name())) return std::move(*plain);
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
