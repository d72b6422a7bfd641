#pragma once

#include <string>

#include "protocol/message_type.h"

namespace YAML {
class Node;
}

/// Wire messages written as YAML, for the local server's data and for tests.
///
/// A message is a map from field name to value, merged over its constructor's defaults; a list
/// given replaces the default one, and `~` clears a field. A ProtobufList is a sequence and a
/// ProtobufDictionary a map. An enum is a name or a number, and bytes are base64. A value of open
/// type is a map with one key, the type's name: `{MandatoryNoticeMessage: {id: 4}}`. Anchors and
/// `<<: *base` work.
namespace Tarnix::MessageYaml {

/// Says which field is wrong, and on which line.
class YamlError : public Error {
 public:
  using Error::Error;
};

// `source` is what errors call the text.
void Merge(const YAML::Node& node, ProtobufMessage& message, const std::string& source = "YAML");
void MergeText(const std::string& text, ProtobufMessage& message);
void MergeFile(const std::string& path, ProtobufMessage& message);

/// The type with this full name, or with this name alone where only one package has it; else null.
const MessageType* FindType(std::string_view name);

template <typename T>
Ref<T> Read(const YAML::Node& node, const std::string& source = "YAML") {
  Ref<T> message = New<T>();
  Merge(node, *message, source);
  return message;
}

template <typename T>
Ref<T> Parse(const std::string& text) {
  Ref<T> message = New<T>();
  MergeText(text, *message);
  return message;
}

template <typename T>
Ref<T> Load(const std::string& path) {
  Ref<T> message = New<T>();
  MergeFile(path, *message);
  return message;
}

}  // namespace Tarnix::MessageYaml
