/*
 * Builds the text of one generated header from a loaded Schema. The order of the output matters:
 * includes, forward declarations, enums, the hand-written preamble, then the full classes, so that
 * each part can use what stands before it. Output gathers in one Text, while the currently open
 * namespace is remembered between calls so that neighbours in the same namespace share one block.
 * Hand-written code is pasted in between #line directives, which send the compiler's errors to the
 * partial file and then back to the generated one.
 */
#include <algorithm>
#include <sstream>

#include "tools/message_generator/emitter.h"

namespace Tarnix::MessageGenerator {
namespace {

/// Writes one schema's header.
class HeaderEmitter {
 public:
  explicit HeaderEmitter(const Schema& schema) : _schema(schema) {}

  std::string Emit() {
    _out.Line("// Generated from src/{}.proto. Edit that file, not this one.", _schema.stem);
    _out.Line("#pragma once\n");
    EmitIncludes();
    // Declaring the classes ahead of the enums, preamble and definitions lets fields and
    // hand-written code mention a class that is defined further down, or two classes mention each
    // other.
    for (const Message& message : _schema.messages) {
      EnterNamespace(message.space);
      _out.Line("class {};", message.name);
    }
    for (const Enum& type : _schema.enums) {
      EnterNamespace(type.space);
      EmitEnum(type);
    }
    EnterNamespace("");
    EmitHandWritten(_schema.preamble, 1);
    for (const Message& message : _schema.messages) {
      EnterNamespace(message.space);
      EmitClass(message);
    }
    EnterNamespace("");
    return _out.Get();
  }

 private:
  template <typename Predicate>
  void IncludeIfAny(std::string_view header, Predicate needs) {
    if (std::any_of(_schema.messages.begin(), _schema.messages.end(), needs)) {
      _out.Line("#include \"{}\"", header);
    }
  }

  void EmitIncludes() {
    IncludeIfAny("protocol/api_request.h",
                 [](const Message& message) { return !message.envelopePath.empty(); });
    IncludeIfAny("protocol/change_event.h",
                 [](const Message& message) { return !message.headerPath.empty(); });
    for (const std::string& stem : _schema.importedStems) {
      _out.Line("#include \"{}.gen.h\"", stem);
    }
    _out.Line("#include \"protocol/protobuf_collections.h\"");
  }

  // Closes the open namespace and opens the new one, or does nothing if they are the same. An
  // empty name stands for global scope, so the final call with "" closes the last block.
  void EnterNamespace(const std::string& space) {
    if (space == _space) {
      return;
    }
    if (!_space.empty()) {
      _out.Line("\n}}  // namespace {}", _space);
    }
    if (!space.empty()) {
      _out.Line("\nnamespace {} {{\n", space);
    }
    _space = space;
  }

  void EmitComment(const std::string& comment, std::string_view indent) {
    std::istringstream lines(comment);
    for (std::string line; std::getline(lines, line);) {
      // protoc keeps the blank that follows the slashes in a schema comment, so none is added
      // here. An empty comment yields no lines.
      _out.Line("{}///{}", indent, line);
    }
  }

  /// Pastes part of the partial file, so that the compiler reports errors in it there.
  void EmitHandWritten(const std::string& code, int line) {
    if (code.empty()) {
      return;
    }
    _out.Line("#line {} \"src/{}.partial.h\"\n{}", line, _schema.stem, code);
    const auto written = std::count(_out.Get().begin(), _out.Get().end(), '\n');
    _out.Line("#line {} \"{}.gen.h\"", written + 2, _schema.stem);
  }

  void EmitEnum(const Enum& type) {
    _out.Line();
    EmitComment(type.comment, "");
    _out.Line("enum class {} : int32_t {{", type.name);
    for (const Enum::Value& value : type.values) {
      EmitComment(value.comment, "  ");
      _out.Line("  {} = {},", value.name, value.number);
    }
    _out.Line("}};");
  }

  static std::string Bases(const Message& message) {
    std::string bases = "public ProtobufMessage";
    // A list or dictionary has exactly one field by now, and its template arguments are reused for
    // the base: "std::vector<int32_t>" gives "public ProtobufList<int32_t>", and
    // "OrderedMap<std::string, int32_t>" gives "public ProtobufDictionary<std::string, int32_t>".
    if (message.base != Base::Record) {
      const std::string& type = message.fields.front().type;
      const char* name = message.base == Base::List ? "ProtobufList"
                         : message.asReceived       ? "ProtobufDictionaryAsReceived"
                                                    : "ProtobufDictionary";
      bases = fmt::format("public {}{}", name, type.substr(type.find('<')));
    }
    if (!message.headerPath.empty()) {
      bases += ", public virtual IChangeEvent";
    }
    if (!message.envelopePath.empty()) {
      bases += ", public virtual IAPIRequest";
    }
    if (message.partial && !message.partial->bases.empty()) {
      // BasesOf keeps the blank after the colon, so a bare comma is enough to join the
      // hand-written bases.
      bases += "," + message.partial->bases;
    }
    return bases;
  }

  // Runs twice for a class, first for the public members and then, below "private:", for the
  // guarded ones. Lists and dictionaries declare none, since their contents belong to the base
  // class.
  void EmitMembers(const Message& message, bool guarded) {
    if (message.base != Base::Record) {
      return;
    }
    // The members stand as the schema writes them; the tables and the wire go by number.
    for (const Field* field : message.FieldsAsWritten()) {
      if (field->guarded == guarded) {
        EmitComment(field->comment, "  ");
        const char* equals = field->initial.empty() ? "" : " = ";
        _out.Line("  {} {}{}{};", field->type, field->member, equals, field->initial);
      }
    }
  }

  void EmitOperations(const Message& message) {
    _out.Line("  {}();", message.name);
    for (const std::vector<Field>& parameters : message.constructors) {
      // A constructor with one parameter would otherwise also serve as an implicit conversion.
      const char* prefix = parameters.size() == 1 ? "explicit " : "";
      _out.Line("  {}{}({});", prefix, message.name, ParameterList(parameters));
    }
    _out.Line("  ~{}() override;\n", message.name);
    if (!message.headerPath.empty()) {
      _out.Line("  Ref<::Tarnix::ChangeEventMessage> GetChangeEventMessage() const override;");
      if (message.headerSetter)
        _out.Line("  void SetChangeEventMessage(Ref<::Tarnix::ChangeEventMessage> header);");
      _out.Line("");
    }
    if (!message.envelopePath.empty()) {
      _out.Line("  Ref<::Tarnix::RequestMessage> GetRequestMessage() const override;\n");
    }
    for (const Field* field : message.FieldsAsWritten()) {
      // A guarded field is private, so it gets a reader and a setter: a std::string "title"
      // becomes Title(), which returns _title, and SetTitle(std::string value).
      if (field->guarded) {
        const std::string name = Capitalized(field->name);
        _out.Line("  const {}& {}() const {{ return {}; }}", field->type, name, field->member);
        _out.Line("  void Set{}({} value);\n", name, field->type);
      }
    }
  }

  void EmitClass(const Message& message) {
    _out.Line();
    EmitComment(message.comment, "");
    _out.Line("class {} final : {} {{\n public:", message.name, Bases(message));
    // An enum nested in a message is emitted outside the class under a joined name; the alias lets
    // code still write Room::State for Room_State.
    for (const Enum& type : _schema.enums) {
      if (type.owner == message.name) {
        _out.Line("  using {} = {};", type.alias, type.name);
      }
    }
    _out.Line("  static const MessageType kType;");
    for (const auto& [name, literal] : message.envelopeValues) {
      // The one spelling of the method's name, which the client sends and the server answers.
      if (name == "method") _out.Line("  static constexpr char kMethod[] = {};", literal);
    }
    _out.Line();
    EmitOperations(message);
    EmitMembers(message, false);

    _out.Line("\n private:");
    // C++ has no arrays of length zero, so a message without fields gets no table.
    if (!message.fields.empty()) {
      _out.Line("  static const MetaFieldInfo kFields[{}];", message.fields.size());
    }
    _out.Line("  void ReadFields(WireReader& reader) override;");
    _out.Line("  void WriteFields(WireWriter& writer) const override;");
    EmitMembers(message, true);
    if (message.partial) {
      // The body lands after "private:", so hand-written members are private until the body has an
      // access label of its own.
      EmitHandWritten(message.partial->body, message.partial->line);
    }
    _out.Line("}};");
  }

  // Held by reference: the schema has to outlive the emitter, which in EmitHeader lasts for one
  // expression.
  const Schema& _schema;
  Text _out;
  std::string _space;
};

}  // namespace

std::string EmitHeader(const Schema& schema) {
  return HeaderEmitter(schema).Emit();
}

std::string ParameterList(const std::vector<Field>& parameters) {
  std::string list;
  for (const Field& parameter : parameters) {
    list += fmt::format("{}{} {}", list.empty() ? "" : ", ", parameter.type, parameter.member);
  }
  return list;
}

}  // namespace Tarnix::MessageGenerator
