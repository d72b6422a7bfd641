#include <algorithm>
#include <array>
#include <set>

#include "tools/message_generator/emitter.h"

namespace Tarnix::MessageGenerator {
namespace {

constexpr std::array kKindNames = {"Bool",   "Int16",  "Int32",    "Int64", "UInt32",
                                   "UInt64", "Float",  "Double",   "Enum",  "String",
                                   "Bytes",  "Record", "AnyRecord"};
constexpr std::array kShapeNames = {"Single", "List", "Map"};
constexpr std::array kBaseNames = {"Record", "List", "Dictionary"};

template <typename Names, typename Value>
const char* NameOf(const Names& names, Value value) {
  return names.at(static_cast<size_t>(value));
}

bool IsNumber(const Field& field) {
  return field.shape == Shape::Single && field.kind < Kind::Enum;
}

std::string EnumTable(const Enum& type) {
  return "k" + type.name;
}

std::string FamilyFunction(const std::string& family) {
  return "Types_" + family;
}

void EmitEnumTable(Text& out, const Enum& type) {
  out.Line("constexpr EnumType::Value {}Values[] = {{", EnumTable(type));
  for (const Enum::Value& value : type.values) {
    out.Line("    {{\"{}\", {}}},", value.name, value.number);
  }
  out.Line("}};");
  out.Line("constexpr EnumType {0}{{\"{1}\", {0}Values}};\n", EnumTable(type), type.wireName);
}

void EmitFieldTable(Text& out, const Message& message) {
  out.Line("constinit const MetaFieldInfo {}::kFields[] = {{", message.name);
  for (const Field& field : message.fields) {
    std::string rest;
    if (field.shape == Shape::Map) {
      rest += fmt::format(", .keyKind = ValueKind::{}", NameOf(kKindNames, field.keyKind));
    }
    if (field.emptyBit >= 0) {
      rest += fmt::format(", .emptyBit = {}", field.emptyBit);
    }
    if (field.kind == Kind::Record) {
      rest += fmt::format(", .recordType = &{}::kType", field.recordClass);
    }
    if (field.enumType) {
      rest += fmt::format(", .enumType = &{}", EnumTable(*field.enumType));
    }
    if (field.serverDefault) {
      rest += fmt::format(", .serverDefault = {{{}}}", *field.serverDefault);
    }
    if (field.guarded) {
      rest += fmt::format(", ._propertyInfo = &CallSetter<&{}::Set{}>", message.name,
                          Capitalized(field.name));
    }
    out.Line("    {{.name = \"{}\", .number = {}, .offset = offsetof({}, {}),", field.name,
             field.number, message.name, field.member);
    out.Line("     ._fieldInfo = &kFieldAccess<{}>,", field.type);
    out.Line("     .kind = ValueKind::{}, .shape = FieldShape::{}{}}},",
             NameOf(kKindNames, field.kind), NameOf(kShapeNames, field.shape), rest);
  }
  out.Line("}};\n");
}

void EmitType(Text& out, const Message& message) {
  if (!message.fields.empty()) {
    EmitFieldTable(out, message);
  }
  out.Line("constinit const MessageType {}::kType{{", message.name);
  out.Line("    \"{}\", MessageShape::{}, MessageModule::{}, {},", message.wireName,
           NameOf(kBaseNames, message.base), message.inAppModule ? "App" : "Shared",
           !message.unlisted);
  out.Line("    {}, &MakeMessageOf<{}>}};\n", message.fields.empty() ? "{}" : "kFields",
           message.name);
}

void EmitCreation(Text& out, const Message& message, const Field& field) {
  out.Line("  this->{} = New<{}>();", field.member, field.recordClass);
  if (field.number == 1) {
    for (const auto& [name, literal] : message.envelopeValues) {
      out.Line("  this->{}->{} = {};", JoinPath(message.envelopePath), name,
               name == "method" ? "kMethod" : literal);
    }
  }
}

void EmitConstructors(Text& out, const Message& message) {
  constexpr std::array kBaseClasses = {"ProtobufMessage", "ProtobufList", "ProtobufDictionary"};
  out.Line(
      "{0}::{0}() : Object(Lifetime::Immediate), {1}(kType) {{", message.name,
      message.asReceived ? "ProtobufDictionaryAsReceived" : NameOf(kBaseClasses, message.base));
  for (const Field& field : message.fields) {
    if (field.create) {
      EmitCreation(out, message, field);
    }
  }
  if (message.partial && message.partial->body.find("void SetDefaults()") != std::string::npos) {
    out.Line("  SetDefaults();");
  }
  out.Line("}}\n");

  for (const std::vector<Field>& parameters : message.constructors) {
    out.Line("{0}::{0}({1}) : {0}() {{", message.name, ParameterList(parameters));
    for (const Field& field : message.fields) {
      if (field.createWithValues && !field.create) {
        EmitCreation(out, message, field);
      }
    }
    for (const Field& field : parameters) {
      const bool plain = field.shape == Shape::Single && field.kind <= Kind::Enum;
      out.Line("  this->{} = {};", field.member,
               plain ? field.member : "std::move(" + field.member + ")");
    }
    out.Line("}}\n");
  }
  // The buffers of its texts and lists go to the thread's spares, for the next message that it
  // reads.
  std::vector<const Field*> texts;
  for (const Field& field : message.fields) {
    const bool keyed = field.shape == Shape::Map && field.keyKind == Kind::String;
    const bool buffered = field.kind == Kind::String || field.kind == Kind::Bytes;
    if (buffered || field.shape == Shape::List || keyed) {
      texts.push_back(&field);
    }
  }
  if (texts.empty()) {
    out.Line("{0}::~{0}() = default;\n", message.name);
    return;
  }
  out.Line("{0}::~{0}() {{", message.name);
  for (const Field* field : texts) {
    out.Line("  Detail::KeepBuffers(this->{});", field->member);
  }
  out.Line("}}\n");
}

/// Reads the record at the end of `path`, or an empty one: a message decoded from a file or a
/// peer may lack any record on the way, and a reader must be able to tell instead of throwing.
void EmitPathRead(Text& out, const std::vector<PathLink>& path) {
  std::string reached = "this";
  for (size_t link = 0; link + 1 < path.size(); ++link) {
    reached += "->" + path[link].member;
    out.Line("  if (!{}) return {{}};", reached);
  }
  out.Line("  return this->{};\n}}\n", JoinPath(path));
}

void EmitInterfaces(Text& out, const Message& message) {
  if (!message.headerPath.empty()) {
    out.Line("Ref<ChangeEventMessage> {}::GetChangeEventMessage() const {{", message.name);
    EmitPathRead(out, message.headerPath);
  }
  if (!message.headerPath.empty() && message.headerSetter) {
    out.Line("void {}::SetChangeEventMessage(Ref<::Tarnix::ChangeEventMessage> header) {{",
             message.name);
    std::string reached = "this";
    for (size_t link = 0; link + 1 < message.headerPath.size(); ++link) {
      reached += "->" + message.headerPath[link].member;
      out.Line("  if (!{0}) {0} = New<{1}>();", reached, message.headerPath[link].recordClass);
    }
    out.Line("  this->{} = std::move(header);\n}}\n", JoinPath(message.headerPath));
  }
  if (!message.envelopePath.empty()) {
    out.Line("Ref<RequestMessage> {}::GetRequestMessage() const {{", message.name);
    EmitPathRead(out, message.envelopePath);
  }
}

std::string ReadStatement(const Field& field) {
  const std::string member = "this->" + field.member;
  if (field.shape == Shape::Map) {
    return fmt::format("reader.AddEntry({});", member);
  }
  if (field.shape == Shape::List) {
    return fmt::format("reader.{}({});", field.replace ? "Replace" : "Append", member);
  }

  const std::string table = field.enumType ? ", " + EnumTable(*field.enumType) : "";
  std::string statement = fmt::format("reader.Read({}{});", member, table);
  if (field.guarded) {
    statement = fmt::format("{{ auto value = {}; reader.Read(value{}); Set{}(std::move(value)); }}",
                            member, table, Capitalized(field.name));
  }
  if (field.emptyBit >= 0) {
    statement += fmt::format(" NoteEmpty({}, {}.empty());", field.emptyBit, member);
  }
  return statement;
}

void EmitReader(Text& out, const Message& message) {
  out.Line("void {}::ReadFields(WireReader& reader) {{", message.name);
  if (message.decodeHooks) {
    // The hook after the read runs also when the bytes turn out bad half-way.
    out.Line("  BeforeDeserialization();\n  try {{");
  }
  if (message.base == Base::Dictionary) {
    out.Line("  reader.ReadDictionary(*this);");
  } else {
    out.Line("  while (reader.NextField()) {{\n    switch (reader.FieldNumber()) {{");
    for (const Field& field : message.fields) {
      out.Line("      case {}: {} break;", field.number, ReadStatement(field));
    }
    out.Line("      default: reader.SkipField();\n    }}\n  }}");
  }
  if (message.decodeHooks) {
    out.Line("  }} catch (...) {{\n    AfterDeserialization();\n    throw;\n  }}");
    out.Line("  AfterDeserialization();");
  }
  out.Line("}}\n");
}

std::string WriteStatement(const Field& field) {
  const std::string arguments = fmt::format("{}, this->{}", field.number, field.member);
  if (field.shape == Shape::Map) {
    return fmt::format("writer.WriteEntries({});", arguments);
  }
  if (field.shape == Shape::List) {
    const bool records = field.kind == Kind::Record || field.kind == Kind::AnyRecord;
    return fmt::format("writer.WriteEach{}({});", records && field.noGaps ? "Present" : "",
                       arguments);
  }
  if (field.enumType) {
    return fmt::format("writer.Write({}, {});", arguments, EnumTable(*field.enumType));
  }
  if (field.emptyBit >= 0) {
    return fmt::format("if (!this->{}.empty() || CameEmpty({})) writer.Write({});", field.member,
                       field.emptyBit, arguments);
  }
  return fmt::format("writer.Write({});", arguments);
}

/// Neighbouring numbers are written through one pointer, after one check for room.
void EmitNumbers(Text& out, std::vector<Field>::const_iterator first,
                 std::vector<Field>::const_iterator last) {
  out.Line("  {{\n    uint8_t* out = writer.BeginNumbers({});", last - first);
  for (auto field = first; field != last; ++field) {
    const std::string guard = field->omitZero ? fmt::format("if (this->{}) ", field->member) : "";
    out.Line("    {}out = PutField(out, {}, this->{});", guard, field->number, field->member);
  }
  out.Line("    writer.EndNumbers(out);\n  }}");
}

void EmitWriter(Text& out, const Message& message) {
  out.Line("void {}::WriteFields([[maybe_unused]] WireWriter& writer) const {{", message.name);
  if (message.base == Base::Dictionary) {
    out.Line("  writer.{}(*this);\n}}\n",
             message.asReceived ? "WriteDictionaryAsReceived" : "WriteDictionary");
    return;
  }
  for (auto field = message.fields.begin(); field != message.fields.end();) {
    const auto numbersEnd = std::find_if_not(field, message.fields.end(), IsNumber);
    if (numbersEnd == field) {
      out.Line("  {}", WriteStatement(*field++));
    } else {
      EmitNumbers(out, field, numbersEnd);
      field = numbersEnd;
    }
  }
  out.Line("}}\n");
}

}  // namespace

std::string EmitFamily(const std::string& family, const std::vector<const Schema*>& schemas) {
  Text out;
  out.Line("// Generated from the schemas in src/protocol/messages/{}.", family);
  out.Line("#include \"protocol/field_access.h\"");
  out.Line("#include \"protocol/spare_buffers.h\"");
  out.Line("#include \"protocol/wire_reader.h\"");
  out.Line("#include \"protocol/wire_writer.h\"");
  std::vector<const Message*> messages;
  for (const Schema* schema : schemas) {
    out.Line("#include \"{}.gen.h\"", schema->stem);
    for (const Message& message : schema->messages) {
      messages.push_back(&message);
    }
  }

  out.Line("\nnamespace Tarnix {{\nnamespace {{\n");
  std::set<std::string> enums;
  for (const Message* message : messages) {
    for (const Field& field : message->fields) {
      if (field.enumType && enums.insert(field.enumType->wireName).second) {
        EmitEnumTable(out, *field.enumType);
      }
    }
  }
  out.Line("}}  // namespace\n}}  // namespace Tarnix\n");

  for (const Message* message : messages) {
    out.Line("namespace {} {{\n", message->space);
    EmitType(out, *message);
    EmitConstructors(out, *message);
    EmitInterfaces(out, *message);
    EmitReader(out, *message);
    EmitWriter(out, *message);
    out.Line("}}  // namespace {}\n", message->space);
  }

  out.Line("namespace Tarnix::Generated {{\n");
  out.Line("std::vector<const MessageType*> {}() {{\n  return {{", FamilyFunction(family));
  for (const Message* message : messages) {
    out.Line("      &::{}::{}::kType,", message->space, message->name);
  }
  out.Line("  }};\n}}\n\n}}  // namespace Tarnix::Generated");
  return out.Get();
}

std::string EmitRegistry(const std::vector<std::string>& families) {
  Text out;
  out.Line("// Generated from the schemas in src/protocol/messages.");
  out.Line("#include \"protocol/type_model.h\"\n\nnamespace Tarnix::Generated {{\n");
  for (const std::string& family : families) {
    out.Line("std::vector<const MessageType*> {}();", FamilyFunction(family));
  }
  out.Line("\nstd::vector<std::vector<const MessageType*>> TypesByFamily() {{\n  return {{");
  for (const std::string& family : families) {
    out.Line("      {}(),", FamilyFunction(family));
  }
  out.Line("  }};\n}}\n\n}}  // namespace Tarnix::Generated");
  return out.Get();
}

}  // namespace Tarnix::MessageGenerator
