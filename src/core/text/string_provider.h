#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/format.h"
#include "base/object.h"

namespace Tarnix::Core {

/// Localised texts by key.
class IStringProvider : public virtual Object {
 public:
  /// Without arguments the text comes back as it is stored, braces included. The two forms, with
  /// and without arguments, are this one template, which takes its arguments as they come; as a
  /// template can't be virtual, a table answers both through `FormatStringForKey`.
  template <class... Args>
  std::string StringForKey(std::string_view key, const Args&... args) const {
    const std::initializer_list<FormatArg> list{FormatArg(args)...};
    return FormatStringForKey(key, {list.begin(), list.size()});
  }

  virtual std::string FormatStringForKey(std::string_view key,
                                         std::span<const FormatArg> args) const = 0;
};

/// How the helpers on this layer reach the game's string table, which is a server-fed model.
class DefaultStringProvider {
 public:
  /// The string table defines one constant of this class, which installs it before `main`.
  explicit DefaultStringProvider(Ref<IStringProvider> (*findInstance)());

  /// In a program without a string table, every text is empty.
  static Ref<IStringProvider> Get();
};

}  // namespace Tarnix::Core
