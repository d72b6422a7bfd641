/*
 * Reads a descriptor set written by protoc and turns the files below the schema folder into Schema
 * values, the form that the emitters work from. Loader puts each file into its own descriptor
 * pool, reads the custom options through that pool, and builds enums, fields and messages from the
 * descriptors. Anything the protocol doesn't allow ends the run through Refuse, with the place in
 * the .proto file. Partial files are attached once a schema's messages are known, and the schemas
 * are finally sorted by stem.
 */
#include "tools/message_generator/schema.h"

#include <fmt/core.h>
#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <stdexcept>

#include "tools/message_generator/partial_file.h"

namespace Tarnix::MessageGenerator {
namespace {

namespace pb = google::protobuf;

constexpr std::string_view kSchemaFolder = "protocol/messages/";
constexpr std::string_view kDynamicRecord = "Tarnix.DynamicRecord";
constexpr std::string_view kChangeEventHeader = "Tarnix.Core.ChangeEvents.ChangeEventMessage";
constexpr std::string_view kRequestEnvelope = "Tarnix.Core.API.RequestMessage";
// The highest number of fields in a message that can be given an emptyBit; LoadFields refuses the
// 65th.
constexpr int kEmptyBits = 64;

template <typename Descriptor>
[[noreturn]] void Refuse(const Descriptor& descriptor, std::string_view why) {
  pb::SourceLocation location;
  descriptor.GetSourceLocation(&location);
  // protoc counts lines from 0 and editors from 1, hence the + 1. The position comes from source
  // info, which protoc puts in a descriptor set when run with --include_source_info.
  throw std::runtime_error(fmt::format("src/{}:{}: {}: {}", descriptor.file()->name(),
                                       location.start_line + 1, descriptor.name(), why));
}

template <typename Descriptor>
std::string CommentOf(const Descriptor& descriptor) {
  pb::SourceLocation location;
  descriptor.GetSourceLocation(&location);
  // A comment above the declaration and one behind it are joined, in that order.
  return location.leading_comments + location.trailing_comments;
}

std::string StemOf(const pb::FileDescriptor& file) {
  return file.name().substr(0, file.name().rfind(".proto"));
}

std::string NamespaceOf(const pb::FileDescriptor& file) {
  std::string space;
  for (const char c : file.package()) {
    // The package "Tarnix.Core.API" becomes "Tarnix::Core::API"; a file without a package falls
    // back to Tarnix.
    space += c == '.' ? std::string("::") : std::string(1, c);
  }
  return space.empty() ? "Tarnix" : space;
}

// A field named "class" would not compile as a member, so it becomes "class_". The wire goes by
// number, so the changed spelling stays within C++.
std::string Identifier(const std::string& name) {
  static const std::set<std::string> kKeywords = {
      "and",  "auto", "class",    "default", "delete",  "explicit", "friend",   "namespace", "new",
      "not",  "or",   "operator", "private", "public",  "register", "requires", "short",     "long",
      "this", "char", "template", "union",   "virtual", "static",   "switch",   "export"};
  return kKeywords.contains(name) ? name + "_" : name;
}

std::string StringLiteral(const std::string& text) {
  std::string literal = "\"";
  // As unsigned char, the bytes of UTF-8 text are above ' ' and pass through unchanged; as a
  // signed char they would be negative and be escaped as control characters.
  for (const unsigned char c : text) {
    if (c == '"' || c == '\\') {
      literal += '\\';
    }
    // Three octal digits are the most that such an escape takes, so a digit that follows stays
    // separate: a newline before "7" gives \0127, read as \012 and then 7.
    literal += c < ' ' ? fmt::format("\\{:03o}", c) : std::string(1, static_cast<char>(c));
  }
  return literal + "\"";
}

template <typename Real>
std::string RealLiteral(Real value) {
  const std::string digits = fmt::format("{}", value);
  // The value 1 is formatted as "1", and "1f" is no valid literal once DefaultLiteral adds its
  // suffix, so it becomes "1.0". "0.5" and "1e+20" already read as floating point.
  return digits.find_first_of(".e") == std::string::npos ? digits + ".0" : digits;
}

/// The options of options.proto that one message or field sets, by name, as text.
class Options {
 public:
  explicit Options(const pb::Message& options) { Collect(options, ""); }

  bool Has(const std::string& name) const { return _values.contains(name); }
  // An option that isn't set has empty text and so counts as false, the same as one set to false.
  bool Flag(const std::string& name) const { return Text(name) == "true"; }

  std::string Text(const std::string& name) const {
    return Has(name) ? _values.at(name).front() : std::string();
  }

  std::vector<std::string> Texts(const std::string& name) const {
    return Has(name) ? _values.at(name) : std::vector<std::string>();
  }

 private:
  // Flattens the set options into names and texts, with a dot for those inside a message option:
  // request { method: "Join" } is stored as "request" = "true" and "request.method" = "Join".
  // ListFields reports just the fields that are set, which is what gives Has its meaning.
  void Collect(const pb::Message& options, const std::string& prefix) {
    const pb::Reflection& reflection = *options.GetReflection();
    std::vector<const pb::FieldDescriptor*> fields;
    reflection.ListFields(options, &fields);
    for (const pb::FieldDescriptor* field : fields) {
      std::vector<std::string>& values = _values[prefix + field->name()];
      if (field->is_repeated()) {
        for (int i = 0; i < reflection.FieldSize(options, field); ++i) {
          // Read as strings, so a repeated option has to be declared as one of strings.
          values.push_back(reflection.GetRepeatedString(options, field, i));
        }
      } else if (field->type() == pb::FieldDescriptor::TYPE_BOOL) {
        values.emplace_back(reflection.GetBool(options, field) ? "true" : "false");
      } else if (field->type() == pb::FieldDescriptor::TYPE_STRING) {
        values.push_back(reflection.GetString(options, field));
      } else if (field->type() == pb::FieldDescriptor::TYPE_MESSAGE) {
        // This marker makes the option itself answer to Has and Text, even if nothing inside it is
        // set.
        values.emplace_back("true");
        Collect(reflection.GetMessage(options, field), field->name() + ".");
      }
    }
  }

  std::map<std::string, std::vector<std::string>> _values;
};

// An enum State inside message Room of package Tarnix gets the wire name "Tarnix.Room+State", the
// C++ name Room_State and the alias State, with Room as its owner. A top-level enum keeps its own
// name, lives in its package's namespace and has no owner.
Enum LoadEnum(const pb::EnumDescriptor& descriptor) {
  Enum result;
  result.comment = CommentOf(descriptor);
  if (const pb::Descriptor* owner = descriptor.containing_type()) {
    result.wireName = owner->full_name() + "+" + descriptor.name();
    result.space = "Tarnix";
    result.name = owner->name() + "_" + descriptor.name();
    result.owner = owner->name();
    result.alias = descriptor.name();
  } else {
    result.wireName = descriptor.full_name();
    result.space = NamespaceOf(*descriptor.file());
    result.name = descriptor.name();
  }
  const std::string prefix = descriptor.name() + "_";
  for (int i = 0; i < descriptor.value_count(); ++i) {
    const pb::EnumValueDescriptor& value = *descriptor.value(i);
    // Protobuf puts enum values in the scope around the enum, so schemas prefix them to stay
    // distinct. An enum class needs no prefix: State_Open in State becomes Open, and a value
    // without the prefix is kept whole.
    const size_t skipped = value.name().starts_with(prefix) ? prefix.size() : 0;
    result.values.push_back({value.name().substr(skipped), value.number(), CommentOf(value)});
  }
  return result;
}

// The kind is passed apart from the field because a map asks twice, once for its key and once for
// its value. The enum and record names come from the field, so LoadValueType must have filled them
// in.
std::string ValueType(Kind kind, const Field& field) {
  switch (kind) {
    case Kind::Bool:
      return "bool";
    case Kind::Int16:
      return "int16_t";
    case Kind::Int32:
      return "int32_t";
    case Kind::Int64:
      return "int64_t";
    case Kind::UInt32:
      return "uint32_t";
    case Kind::UInt64:
      return "uint64_t";
    case Kind::Float:
      return "float";
    case Kind::Double:
      return "double";
    case Kind::Enum:
      return fmt::format("::{}::{}", field.enumType->space, field.enumType->name);
    case Kind::String:
      return "std::string";
    case Kind::Bytes:
      return "Bytes";
    case Kind::Record:
      return fmt::format("Ref<{}>", field.recordClass);
    case Kind::AnyRecord:
      return "Ref<ProtobufMessage>";
  }
  return {};
}

std::string MemberType(const Field& field) {
  const std::string value = ValueType(field.kind, field);
  if (field.shape == Shape::List) {
    return fmt::format("std::vector<{}>", value);
  }
  if (field.shape == Shape::Map) {
    return fmt::format("OrderedMap<{}, {}>", ValueType(field.keyKind, field), value);
  }
  // Reached for single fields alone; Check refuses a nullable list or map.
  return field.nullable ? fmt::format("std::optional<{}>", value) : value;
}

// Protobuf reports zero, false or an enum's first value where the schema declares no default, so
// numbers, bools and enums come out with an initializer. Records and bytes yield an empty text,
// which means none is written.
std::string DefaultLiteral(const pb::FieldDescriptor& descriptor, const Field& field) {
  switch (field.kind) {
    case Kind::Bool:
      return descriptor.default_value_bool() ? "true" : "false";
    case Kind::Int16:
    case Kind::Int32:
      return std::to_string(descriptor.default_value_int32());
    case Kind::Int64:
      return std::to_string(descriptor.default_value_int64());
    case Kind::UInt32:
      return std::to_string(descriptor.default_value_uint32()) + "u";
    case Kind::UInt64:
      return std::to_string(descriptor.default_value_uint64()) + "u";
    case Kind::Float:
      return RealLiteral(descriptor.default_value_float()) + "f";
    case Kind::Double:
      return RealLiteral(descriptor.default_value_double());
    case Kind::Enum: {
      // The index is the position in the declaration, which LoadEnum preserves, so it finds the
      // stripped name. The value's number would not do, as numbers may have gaps.
      const int index = descriptor.default_value_enum()->index();
      return field.type + "::" + field.enumType->values[index].name;
    }
    case Kind::String:
      // A string without a declared default must give an empty text rather than "\"\"", because
      // LoadFields takes an empty initial as the sign that the field needs an emptyBit.
      return descriptor.has_default_value() ? StringLiteral(descriptor.default_value_string()) : "";
    default:
      return {};
  }
}

/// The chain of first fields that leads from `message` to one of type `target`.
std::vector<const pb::FieldDescriptor*> PathTo(const pb::Descriptor& message,
                                               std::string_view target) {
  std::vector<const pb::FieldDescriptor*> path;
  std::set<const pb::Descriptor*> visited;
  // Follows field 1 from message to message until the target is reached. A type seen before ends
  // the loop, so a chain such as A to B to A is refused instead of running forever.
  for (const pb::Descriptor* current = &message; visited.insert(current).second;) {
    const pb::FieldDescriptor* first = current->FindFieldByNumber(1);
    // The chain breaks where field 1 is absent, isn't a message or repeats, since a repeated field
    // offers no single record to go on from.
    if (first == nullptr || first->message_type() == nullptr || first->is_repeated()) {
      break;
    }
    path.push_back(first);
    current = first->message_type();
    if (current->full_name() == target) {
      return path;
    }
  }
  Refuse(message, fmt::format("field 1 doesn't lead to a {}", target));
}

}  // namespace

std::string JoinPath(const std::vector<PathLink>& path) {
  std::string joined;
  for (const PathLink& link : path) {
    // Links named "change" and "header" give "change->header"; an empty path gives an empty text.
    joined += (joined.empty() ? "" : "->") + link.member;
  }
  return joined;
}

// `fields` is kept in number order, so the order of the schema is restored from the positions that
// LoadFields noted. The pointers refer into `fields` and are valid until that vector changes.
std::vector<const Field*> Message::FieldsAsWritten() const {
  std::vector<const Field*> written;
  for (const Field& field : fields) {
    written.push_back(&field);
  }
  std::sort(written.begin(), written.end(),
            [](const Field* a, const Field* b) { return a->written < b->written; });
  return written;
}

namespace {

/// Turns protoc's descriptors into schemas.
class Loader {
 public:
  const pb::FileDescriptor& Add(const pb::FileDescriptorProto& file) {
    // The pool can build a file only when its imports are already in it, which holds because
    // protoc lists imports before the files that use them. The pool owns the result, so the
    // returned reference lasts as long as the loader.
    const pb::FileDescriptor* built = _pool.BuildFile(file);
    if (built == nullptr) {
      throw std::runtime_error("Can't load the descriptor of " + file.name());
    }
    return *built;
  }

  Schema Load(const pb::FileDescriptor& file) {
    Schema schema;
    schema.stem = StemOf(file);
    // The stem "protocol/messages/game/room" leaves "game/room" and so the family "game". A file
    // directly in the folder has no slash left and becomes a family of its own name. The file must
    // lie below kSchemaFolder, which LoadSchemas checks first.
    const std::string below = schema.stem.substr(kSchemaFolder.size());
    schema.family = below.substr(0, below.find('/'));
    for (int i = 0; i < file.dependency_count(); ++i) {
      // Imports from elsewhere have no schema loaded and hence no .gen.h file to include.
      if (file.dependency(i)->name().starts_with(kSchemaFolder)) {
        schema.importedStems.push_back(StemOf(*file.dependency(i)));
      }
    }
    for (int i = 0; i < file.enum_type_count(); ++i) {
      schema.enums.push_back(LoadEnum(*file.enum_type(i)));
    }
    for (int i = 0; i < file.message_type_count(); ++i) {
      const pb::Descriptor& message = *file.message_type(i);
      for (int j = 0; j < message.enum_type_count(); ++j) {
        schema.enums.push_back(LoadEnum(*message.enum_type(j)));
      }
      schema.messages.push_back(LoadMessage(message));
    }
    return schema;
  }

 private:
  /// Our options reach us as unknown fields; parsing them again inside the pool names them.
  Options OptionsOf(const pb::Message& raw) {
    // The pool's version of the options type knows the extensions that the pool's files declare.
    // If the set doesn't contain that type, the raw options are read as they are.
    const pb::Descriptor* type = _pool.FindMessageTypeByName(raw.GetTypeName());
    if (type == nullptr) {
      return Options(raw);
    }
    const std::unique_ptr<pb::Message> parsed(_factory.GetPrototype(type)->New());
    parsed->ParseFromString(raw.SerializeAsString());
    // Options copies the texts out, so nothing refers to the parsed message once it is destroyed
    // here.
    return Options(*parsed);
  }

  std::vector<PathLink> Links(const std::vector<const pb::FieldDescriptor*>& fields) {
    std::vector<PathLink> links;
    for (const pb::FieldDescriptor* field : fields) {
      // Every field passed in must be of a message type, which holds for the paths that PathTo
      // returns.
      const pb::Descriptor& record = *field->message_type();
      links.push_back({Identifier(field->name()),
                       fmt::format("::{}::{}", NamespaceOfClass(record), record.name())});
    }
    return links;
  }

  // Classes share the namespace Tarnix whatever their package, unless the message is marked
  // (namespaced). References to a class go through here too, so that they agree with its
  // definition.
  std::string NamespaceOfClass(const pb::Descriptor& message) {
    const bool namespaced = OptionsOf(message.options()).Flag("namespaced");
    return namespaced ? NamespaceOf(*message.file()) : "Tarnix";
  }

  Kind KindOf(const pb::FieldDescriptor& field) {
    switch (field.type()) {
      case pb::FieldDescriptor::TYPE_BOOL:
        return Kind::Bool;
      case pb::FieldDescriptor::TYPE_INT32:
        // Protobuf has no 16-bit integer, so the schema declares an int32 and the option narrows
        // the C++ type.
        return OptionsOf(field.options()).Flag("int16") ? Kind::Int16 : Kind::Int32;
      case pb::FieldDescriptor::TYPE_INT64:
        return Kind::Int64;
      case pb::FieldDescriptor::TYPE_UINT32:
        return Kind::UInt32;
      case pb::FieldDescriptor::TYPE_UINT64:
        return Kind::UInt64;
      case pb::FieldDescriptor::TYPE_FLOAT:
        return Kind::Float;
      case pb::FieldDescriptor::TYPE_DOUBLE:
        return Kind::Double;
      case pb::FieldDescriptor::TYPE_ENUM:
        return Kind::Enum;
      case pb::FieldDescriptor::TYPE_STRING:
        return Kind::String;
      case pb::FieldDescriptor::TYPE_BYTES:
        return Kind::Bytes;
      case pb::FieldDescriptor::TYPE_MESSAGE:
        // kDynamicRecord stands for a record of any type and maps to a reference to the common
        // base class.
        return field.message_type()->full_name() == kDynamicRecord ? Kind::AnyRecord : Kind::Record;
      default:
        Refuse(field, "groups, zigzag and fixed-width integers aren't part of the protocol");
    }
  }

  // Describes one value, be it the field itself, an element of a list or the value of a map. Shape
  // and key are left to LoadField.
  void LoadValueType(const pb::FieldDescriptor& value, Field& field) {
    field.kind = KindOf(value);
    if (field.kind == Kind::Enum) {
      field.enumType = LoadEnum(*value.enum_type());
    }
    if (field.kind == Kind::Record) {
      const pb::Descriptor& record = *value.message_type();
      // A class is named by its last name alone, without the message around it, so a nested one
      // would lose part of its identity.
      if (record.containing_type() != nullptr) {
        Refuse(value, "messages can't be nested in each other");
      }
      // Qualified, because a hand-written operation may have the name of a field's type.
      field.recordClass = fmt::format("::{}::{}", NamespaceOfClass(record), record.name());
    }
  }

  Field LoadField(const pb::FieldDescriptor& descriptor) {
    const Options options = OptionsOf(descriptor.options());
    Field field;
    field.name = descriptor.name();
    field.number = descriptor.number();
    field.comment = CommentOf(descriptor);
    field.create = options.Flag("create");
    field.createWithValues = options.Flag("create_with_values");
    field.nullable = options.Flag("nullable");
    field.replace = options.Flag("replace");
    field.noGaps = options.Flag("no_gaps");
    field.omitZero = options.Flag("omit_zero");
    field.guarded = options.Flag("guarded");
    // The underscore sets the private member apart from the accessors and also keeps it from being
    // a keyword.
    field.member = field.guarded ? "_" + field.name : Identifier(field.name);
    if (options.Has("server_default")) {
      field.serverDefault = StringLiteral(options.Text("server_default"));
    }

    // Has to be asked before is_repeated, because protobuf stores a map as a repeated message of
    // keys and values and would otherwise pass for a list. A map<string, int32> becomes
    // OrderedMap<std::string, int32_t>.
    if (descriptor.is_map()) {
      field.shape = Shape::Map;
      field.keyKind = KindOf(*descriptor.message_type()->map_key());
      LoadValueType(*descriptor.message_type()->map_value(), field);
    } else {
      field.shape = descriptor.is_repeated() ? Shape::List : Shape::Single;
      LoadValueType(descriptor, field);
    }
    // Needs shape, kinds, type names and nullable to be set, and must itself come before
    // DefaultLiteral, which puts the type in front of an enum's value.
    field.type = MemberType(field);
    if (options.Has("initial")) {
      // The option's text goes into the header as C++ code, without quoting, and takes precedence
      // over the declared default. Lists and maps without it start out empty.
      field.initial = options.Text("initial");
    } else if (field.shape == Shape::Single) {
      field.initial = DefaultLiteral(descriptor, field);
    }
    Check(descriptor, field);
    return field;
  }

  static void Check(const pb::FieldDescriptor& descriptor, const Field& field) {
    const bool single = field.shape == Shape::Single;
    if (descriptor.is_required() || descriptor.is_packed() || descriptor.containing_oneof()) {
      Refuse(descriptor, "required, packed and oneof fields aren't part of the protocol");
    }
    if (!single && (field.kind == Kind::Enum || field.kind == Kind::Int16 || field.guarded)) {
      Refuse(descriptor, "an enum, (int16) or (guarded) field can't repeat");
    }
    if ((field.create || field.createWithValues) && !(single && field.kind == Kind::Record)) {
      Refuse(descriptor, "only a single sub-record can be created");
    }
    if (field.nullable && !(single && (field.kind == Kind::String || field.kind == Kind::Bytes))) {
      Refuse(descriptor, "(nullable) is for a single string or bytes");
    }
    // Compares by the order in which Kind declares its values, so a kind added ahead of Enum would
    // be accepted here.
    if (field.omitZero && !(single && field.kind < Kind::Enum)) {
      Refuse(descriptor, "(omit_zero) is for a single number");
    }
  }

  void LoadFields(const pb::Descriptor& descriptor, Message& message) {
    for (int i = 0; i < descriptor.field_count(); ++i) {
      message.fields.push_back(LoadField(*descriptor.field(i)));
      // The position is noted before sorting. Fields written with the numbers 3, 1, 2 get
      // positions 0, 1, 2 and then stand in the order 1, 2, 3 with positions 1, 2, 0. LoadMessage
      // relies on the sorting when it takes front() for field 1.
      message.fields.back().written = i;
    }
    std::sort(message.fields.begin(), message.fields.end(),
              [](const Field& a, const Field& b) { return a.number < b.number; });

    int emptyBits = 0;
    for (Field& field : message.fields) {
      const bool text = field.kind == Kind::String || field.kind == Kind::Bytes;
      // Plain single strings and bytes that start out empty get consecutive bits, in number order.
      // With a string 1, an int32 2 and a bytes 3, the string gets bit 0 and the bytes bit 1.
      // Nullable fields need none, as std::optional can tell absent from empty.
      if (text && field.shape == Shape::Single && !field.nullable && field.initial.empty()) {
        field.emptyBit = emptyBits++;
      }
    }
    if (emptyBits > kEmptyBits) {
      Refuse(descriptor, "too many plain strings; make some of them (nullable)");
    }
  }

  static bool IsList(const Field& field, std::string_view name, int number) {
    return field.shape == Shape::List && field.name == name && field.number == number;
  }

  static void MakeList(const pb::Descriptor& descriptor, Message& message) {
    if (message.fields.size() != 1 || !IsList(message.fields[0], "values", 1)) {
      Refuse(descriptor, "a list has only `repeated ... values = 1`");
    }
    message.base = Base::List;
    // Set before the field is copied into the constructor's parameters, so that both copies agree.
    message.fields[0].replace = true;
    message.constructors.push_back(message.fields);
  }

  static void MakeDictionary(const pb::Descriptor& descriptor, Message& message) {
    const std::vector<Field>& fields = message.fields;
    if (fields.size() != 2 || !IsList(fields[0], "keys", 1) || !IsList(fields[1], "values", 2)) {
      Refuse(descriptor, "a dictionary has only `repeated ... keys = 1` and `values = 2`");
    }
    // `fields` refers to message.fields, so the new field is completed as a copy before that
    // vector is replaced. Starting from "values" keeps the value's kind, class and number 2; the
    // key's kind comes from "keys". Lists of std::string and int32_t thus become one
    // OrderedMap<std::string, int32_t> named data.
    Field data = fields[1];
    data.name = data.member = "data";
    data.shape = Shape::Map;
    data.keyKind = fields[0].kind;
    // Worked out again, because the copied type is still the std::vector of the values.
    data.type = MemberType(data);
    message.base = Base::Dictionary;
    message.fields = {data};
    message.constructors.push_back(message.fields);
  }

  static std::vector<Field> Parameters(const pb::Descriptor& descriptor, const Message& message,
                                       std::string names) {
    // Names may be parted by commas, blanks or both: "roomId, name" and "roomId name" give the
    // same two parameters, in that order.
    std::replace(names.begin(), names.end(), ',', ' ');
    std::vector<Field> parameters;
    std::istringstream stream(names);
    for (std::string name; stream >> name;) {
      const auto field = std::find_if(message.fields.begin(), message.fields.end(),
                                      [&](const Field& each) { return each.name == name; });
      if (field == message.fields.end() || field->guarded) {
        Refuse(descriptor, fmt::format("(constructor) names no public field '{}'", name));
      }
      parameters.push_back(*field);
    }
    // An empty list would declare a second constructor without parameters beside the one that
    // EmitOperations writes for each class.
    if (parameters.empty()) {
      Refuse(descriptor, "(constructor) names no field");
    }
    return parameters;
  }

  Message LoadMessage(const pb::Descriptor& descriptor) {
    const Options options = OptionsOf(descriptor.options());
    Message message;
    message.wireName = descriptor.full_name();
    message.space = NamespaceOfClass(descriptor);
    message.name = descriptor.name();
    message.comment = CommentOf(descriptor);
    message.decodeHooks = options.Flag("decode_hooks");
    message.unlisted = options.Flag("unlisted");
    message.inAppModule =
        message.wireName.starts_with("Tarnix.Game.") && !options.Flag("shared_module");
    // Tarnix.Game.Room and Tarnix.Core.Room would both become Tarnix::Room. The set lasts as long
    // as the loader, so clashes between files are found too.
    if (!_classes.insert(message.space + "::" + message.name).second) {
      Refuse(descriptor, "another package has this name too; mark both (namespaced)");
    }

    // Comes first, since the list, dictionary and constructor steps work on the loaded fields. A
    // (constructor) option on a dictionary therefore sees the merged field "data" and not "keys"
    // or "values".
    LoadFields(descriptor, message);
    if (options.Flag("list")) {
      MakeList(descriptor, message);
    } else if (options.Flag("dictionary")) {
      MakeDictionary(descriptor, message);
      message.asReceived = options.Flag("as_received");
    } else if (options.Flag("as_received")) {
      Refuse(descriptor, "only a dictionary keeps its pairs as received");
    }
    for (const std::string& names : options.Texts("constructor")) {
      message.constructors.push_back(Parameters(descriptor, message, names));
    }
    if (options.Flag("change_event")) {
      message.headerPath = Links(PathTo(descriptor, kChangeEventHeader));
      message.headerSetter = !options.Flag("header_of_field_1");
    } else if (options.Flag("header_of_field_1")) {
      Refuse(descriptor, "only a change event has a header");
    }
    if (options.Has("request")) {
      message.envelopePath = Links(PathTo(descriptor, kRequestEnvelope));
    }
    // The fixed order of the names, not that of the schema, decides the order of the values.
    for (const std::string name : {"method", "ct", "vsdrf"}) {
      if (options.Has("request." + name)) {
        message.envelopeValues.emplace_back(name, StringLiteral(options.Text("request." + name)));
        // Field 1 leads to the envelope, so it is marked for creation unless it is already created
        // with values. It exists at this point: a "request." option implies "request", and PathTo
        // has then refused a message without field 1.
        message.fields.front().create = !message.fields.front().createWithValues;
      }
    }
    return message;
  }

  // Declared before the factory, which holds its address; members are destroyed in reverse, so the
  // pool outlives the factory's messages.
  pb::DescriptorPool _pool;
  pb::DynamicMessageFactory _factory{&_pool};
  std::set<std::string> _classes;
};

}  // namespace

std::vector<Schema> LoadSchemas(const std::filesystem::path& descriptorSet,
                                const std::filesystem::path& sourceRoot) {
  std::ifstream input(descriptorSet, std::ios::binary);
  pb::FileDescriptorSet files;
  if (!input || !files.ParseFromIstream(&input)) {
    throw std::runtime_error("Can't read " + descriptorSet.string());
  }

  Loader loader;
  std::vector<Schema> schemas;
  for (const pb::FileDescriptorProto& file : files.file()) {
    // Files outside the schema folder are added as well, because schemas import them and the
    // options are looked up in the pool; they just yield no schema of their own.
    const pb::FileDescriptor& descriptor = loader.Add(file);
    if (file.name().starts_with(kSchemaFolder)) {
      // The reference is good until the next emplace_back, so it isn't kept beyond this round. The
      // partial file comes after loading because its classes are matched to the schema's messages.
      Schema& schema = schemas.emplace_back(loader.Load(descriptor));
      AttachPartialFile(sourceRoot / (schema.stem + ".partial.h"), schema);
    }
  }
  // protoc lists files in import order, which shifts whenever any schema gains an import.
  std::sort(schemas.begin(), schemas.end(),
            [](const Schema& a, const Schema& b) { return a.stem < b.stem; });
  return schemas;
}

std::string Capitalized(std::string name) {
  // The name must not be empty, as front() of an empty string is undefined.
  name.front() = static_cast<char>(std::toupper(name.front()));
  return name;
}

}  // namespace Tarnix::MessageGenerator
