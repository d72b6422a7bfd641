/*
 * Writes YAML nodes into wire messages, guided by the messages' own type descriptions. MergeText
 * and MergeFile parse their input and hand the node to a Reader, which walks node and message
 * together: Merge goes by the message's shape, SetField by the field's and ReadValue by the
 * value's kind, coming back to Merge for nested records. The message is changed in place, so
 * fields set before an error stay set.
 */
#include "message_yaml/message_yaml.h"

#include <yaml-cpp/yaml.h>

#include <charconv>

#include "base/format.h"
#include "protocol/field_value.h"
#include "protocol/type_model.h"

namespace Tarnix::MessageYaml {
namespace {

/// An anchor can contain itself.
constexpr int kMaxDepth = 100;

/// Reads the messages of one text.
class Reader {
 public:
  explicit Reader(const std::string& source) : _source(source) {}

  void Merge(const YAML::Node& node, ProtobufMessage& message) {
    // An absent or null node leaves the message as it is, so a map without "<<" needs no check of
    // its own, and a record written as ~ in a list keeps its defaults.
    if (!node.IsDefined() || node.IsNull()) {
      return;
    }
    const MessageType& type = message.MetaType();
    // Nested records and "<<" bases both count as levels, and the 101st fails. Without the limit,
    // an anchor that contains itself would recurse until the stack ran out.
    if (++_depth > kMaxDepth) {
      Fail(node, Format("{0} contains itself", type.Name()));
    }
    if (type.shape == MessageShape::Record) {
      MergeFields(node, message);
    } else {
      // Any other shape is written as the bare value of its field 0, with no field name around it.
      SetField(node, message, 0);
    }
    --_depth;
  }

 private:
  [[noreturn]] void Fail(const YAML::Node& node, const std::string& why) const {
    throw YamlError(Format("{0}:{1}: {2}", _source, node.Mark().line + 1, why));
  }

  void MergeFields(const YAML::Node& node, ProtobufMessage& message) {
    const MessageType& type = message.MetaType();
    if (!node.IsMap()) {
      Fail(node, Format("a {0} is a map of its fields", type.Name()));
    }
    // The base goes in first so that the map's own fields, set after it, win: with a base of {id:
    // 1, level: 2} and an own level of 3, the message ends with id 1 and level 3.
    Merge(node["<<"], message);
    for (const auto& entry : node) {
      const std::string& name = entry.first.Scalar();
      const auto field = std::ranges::find(type.fields, name, &MetaFieldInfo::name);
      if (field != type.fields.end()) {
        SetField(entry.second, message, field - type.fields.begin());
      } else if (name != "<<") {
        // An unknown name is an error, so that a misspelt field isn't passed over; "<<" was dealt
        // with before the loop.
        Fail(entry.first, Format("{0} has no field '{1}'", type.Name(), name));
      }
    }
  }

  void SetField(const YAML::Node& node, ProtobufMessage& message, size_t index) {
    const MetaFieldInfo& field = message.MetaType().Field(index);
    // Tested before the shapes, so that a null clears a list or a map too instead of failing as
    // the wrong kind of node.
    if (node.IsNull()) {
      message.SetValueForField(index, {});
    } else if (field.shape == FieldShape::List) {
      message.SetValueForField(index, ReadList(node, field));
    } else if (field.shape == FieldShape::Map) {
      message.SetValueForField(index, ReadMap(node, field));
    } else if (const FieldValues held = message.GetValueForField(index);
               field.kind == ValueKind::Record && !held.empty()) {
      // A record that the field already holds is merged in place, so its defaults or a base's
      // fields stay unless the YAML names them. Elements of lists and maps start from new records
      // instead.
      Merge(node, *held.front().Get<Ref<ProtobufMessage>>());
    } else {
      message.SetValueForField(index, {ReadValue(node, field, field.kind)});
    }
  }

  FieldValues ReadList(const YAML::Node& node, const MetaFieldInfo& field) {
    if (!node.IsSequence()) {
      Fail(node, Format("'{0}' is a sequence", field.name));
    }
    FieldValues values;
    for (const YAML::Node& element : node) {
      values.push_back(ReadValue(element, field, field.kind));
    }
    return values;
  }

  FieldValues ReadMap(const YAML::Node& node, const MetaFieldInfo& field) {
    if (!node.IsMap()) {
      Fail(node, "a dictionary is a map from key to value");
    }
    // Flat and alternating, key then value: {1: 5, 2: 6} becomes 1, 5, 2, 6.
    FieldValues values;
    for (const auto& entry : node) {
      values.push_back(ReadValue(entry.first, field, field.keyKind));
      values.push_back(ReadValue(entry.second, field, field.kind));
    }
    return values;
  }

  template <typename T>
  T ReadScalar(const YAML::Node& node, const MetaFieldInfo& field) const {
    T value{};
    if (!YAML::convert<T>::decode(node, value)) {
      Fail(node, Format("'{0}' can't hold '{1}'", field.name, node.Scalar()));
    }
    return value;
  }

  /// In hexadecimal it may be a mask or a colour that uses all 32 bits: 0xRRGGBBAA, or "#RRGGBB"
  /// and "#RRGGBBAA" as a colour is written elsewhere, the first of them opaque.
  int32_t ReadInt32(const YAML::Node& node, const MetaFieldInfo& field) const {
    const std::string& text = node.Scalar();
    // Such a text has to be quoted in the YAML, or the # starts a comment.
    if (text.starts_with('#')) return ReadColour(node, field);
    // Hexadecimal goes through uint32_t because 0xFF0000FF, which is 4278190335, is beyond
    // int32_t; the cast keeps its bits and gives -16776961. Decimal text keeps to the signed
    // range.
    return text.starts_with("0x") || text.starts_with("0X")
               ? static_cast<int32_t>(ReadScalar<uint32_t>(node, field))
               : ReadScalar<int32_t>(node, field);
  }

  int32_t ReadColour(const YAML::Node& node, const MetaFieldInfo& field) const {
    std::string digits = node.Scalar().substr(1);
    // "#FF0000" becomes FF0000FF, the same value as 0xFF0000FF.
    if (digits.size() == 6) digits += "FF";
    uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops at the first character that is no hexadecimal digit and calls that no
    // error, so the end is checked too: 12G45678 would otherwise read as 0x12.
    if (digits.size() != 8 || error != std::errc() || end != digits.data() + digits.size()) {
      Fail(node, Format("'{0}' can't hold '{1}': a colour is #RRGGBB or #RRGGBBAA", field.name,
                        node.Scalar()));
    }
    return static_cast<int32_t>(value);
  }

  int32_t ReadEnum(const YAML::Node& node, const EnumType& type) const {
    for (const EnumType::Value& value : type.values) {
      // A number has to be one that the enum declares, written in plain decimal.
      if (node.Scalar() == value.name || node.Scalar() == std::to_string(value.number)) {
        return value.number;
      }
    }
    Fail(node, Format("{0} has no value '{1}'", type.fullName, node.Scalar()));
  }

  Ref<ProtobufMessage> ReadRecord(const YAML::Node& node, const MessageType& type) {
    Ref<ProtobufMessage> record = type.make();
    Merge(node, *record);
    return record;
  }

  Ref<ProtobufMessage> ReadAnyRecord(const YAML::Node& node, const MetaFieldInfo& field) {
    if (!node.IsMap() || node.size() != 1) {
      Fail(node,
           Format("a value of '{0}' is a map with one key, the name of its type", field.name));
    }
    const auto entry = *node.begin();
    const MessageType* type = FindType(entry.first.Scalar());
    if (type == nullptr) {
      Fail(node, Format("'{0}' isn't the name of exactly one message type", entry.first.Scalar()));
    }
    return ReadRecord(entry.second, *type);
  }

  FieldValue ReadValue(const YAML::Node& node, const MetaFieldInfo& field, ValueKind kind) {
    switch (kind) {
      case ValueKind::Bool:
        return FieldValue(ReadScalar<bool>(node, field));
      case ValueKind::Int16:
        // Integers are read at the field's own width, which checks their range, and only then
        // widened to 64 bits.
        return FieldValue(int64_t{ReadScalar<int16_t>(node, field)});
      case ValueKind::Int32:
        return FieldValue(int64_t{ReadInt32(node, field)});
      case ValueKind::Int64:
        return FieldValue(ReadScalar<int64_t>(node, field));
      case ValueKind::UInt32:
        return FieldValue(uint64_t{ReadScalar<uint32_t>(node, field)});
      case ValueKind::UInt64:
        return FieldValue(ReadScalar<uint64_t>(node, field));
      case ValueKind::Float:
        return FieldValue(double{ReadScalar<float>(node, field)});
      case ValueKind::Double:
        return FieldValue(ReadScalar<double>(node, field));
      case ValueKind::Enum:
        return FieldValue(int64_t{ReadEnum(node, *field.enumType)});
      case ValueKind::String:
        return FieldValue(ReadScalar<std::string>(node, field));
      case ValueKind::Bytes: {
        const auto binary = ReadScalar<YAML::Binary>(node, field);
        return FieldValue(Bytes(binary.data(), binary.data() + binary.size()));
      }
      case ValueKind::Record:
        return FieldValue(ReadRecord(node, *field.recordType));
      case ValueKind::AnyRecord:
        return FieldValue(ReadAnyRecord(node, field));
    }
    Fail(node, Format("'{0}' is of an unknown kind", field.name));
  }

  const std::string& _source;
  int _depth = 0;
};

}  // namespace

void Merge(const YAML::Node& node, ProtobufMessage& message, const std::string& source) {
  Reader(source).Merge(node, message);
}

void MergeText(const std::string& text, ProtobufMessage& message) {
  try {
    Merge(YAML::Load(text), message);
  } catch (const YAML::Exception& error) {
    // Only the parser's own exceptions are turned into a YamlError here; one thrown by the reader
    // passes through with its line already in it.
    throw YamlError(error.what());
  }
}

void MergeFile(const std::string& path, ProtobufMessage& message) {
  try {
    Merge(YAML::LoadFile(path), message, path);
  } catch (const YAML::Exception& error) {
    throw YamlError(Format("{0}: {1}", path, error.what()));
  }
}

const MessageType* FindType(std::string_view name) {
  if (const MessageType* type = ProtobufMessage::Model().Find(name)) {
    return type;
  }
  const MessageType* found = nullptr;
  for (const MessageType* type : ProtobufMessage::Model().RecordTypes()) {
    // The exchange keeps the latest match and shows whether there was one before it. A second
    // match makes the short name ambiguous, and the answer is null.
    if (type->Name() == name && std::exchange(found, type) != nullptr) {
      return nullptr;
    }
  }
  return found;
}

}  // namespace Tarnix::MessageYaml
