#pragma once

#include <fmt/core.h>

#include <string>
#include <vector>

#include "tools/message_generator/schema.h"

namespace Tarnix::MessageGenerator {

/// The text of a generated file, built line by line.
class Text {
 public:
  template <typename... Args>
  void Line(fmt::format_string<Args...> format, Args&&... args) {
    _text += fmt::format(format, std::forward<Args>(args)...);
    _text += '\n';
  }

  void Line() { _text += '\n'; }
  const std::string& Get() const { return _text; }

 private:
  std::string _text;
};

/// The header that declares one schema's classes.
std::string EmitHeader(const Schema& schema);

/// The constructors, readers, writers and field tables of a whole family. They share one file
/// because the cost of compiling a file is mostly that of the headers that it includes.
std::string EmitFamily(const std::string& family, const std::vector<const Schema*>& schemas);

/// The list of every family's types.
std::string EmitRegistry(const std::vector<std::string>& families);

/// "int32_t roomId, std::string name"
std::string ParameterList(const std::vector<Field>& parameters);

}  // namespace Tarnix::MessageGenerator
