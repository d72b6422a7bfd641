#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Tarnix::MessageGenerator {

/// What one value of a field is. The names are those of the runtime's `ValueKind`.
enum class Kind {
  Bool,
  Int16,
  Int32,
  Int64,
  UInt32,
  UInt64,
  Float,
  Double,
  Enum,
  String,
  Bytes,
  Record,
  AnyRecord,
};

/// How many values a field holds. The names are those of the runtime's `FieldShape`.
enum class Shape { Single, List, Map };

/// What a message is built on. The names are those of the runtime's `MessageShape`.
enum class Base { Record, List, Dictionary };

struct Enum {
  struct Value {
    std::string name;
    int number = 0;
    std::string comment;
  };

  std::string wireName;  ///< "Tarnix.Core.API.ErrorMessage+ErrorType"
  std::string space;     ///< the C++ namespace
  std::string name;      ///< its name there; a nested enum is "Outer_Inner"
  std::string owner;     ///< the message that it is nested in, if any
  std::string alias;     ///< its name inside that message
  std::string comment;
  std::vector<Value> values;
};

struct Field {
  std::string name;
  std::string member;  ///< the C++ member that holds it
  int number = 0;
  int written = 0;  ///< where it stands among its message's fields in the schema
  Kind kind = Kind::Int32;
  Shape shape = Shape::Single;
  Kind keyKind = Kind::Int32;  ///< of a map
  std::string recordClass;     ///< of a Record
  std::optional<Enum> enumType;
  std::string type;     ///< of the member, in C++
  std::string initial;  ///< a C++ initialiser, or empty
  std::string comment;
  std::optional<std::string> serverDefault;
  /// The bit that remembers that a plain string or bytes arrived empty; -1 if it needs none.
  int emptyBit = -1;
  bool create = false;
  bool createWithValues = false;
  bool nullable = false;
  bool replace = false;
  bool noGaps = false;
  bool omitZero = false;
  bool guarded = false;
};

/// The hand-written part of a class.
struct PartialClass {
  std::string bases;
  std::string body;
  int line = 0;  ///< on which the body starts
};

/// One member on the way from a message down to a record nested in its field 1.
struct PathLink {
  std::string member;
  std::string recordClass;
};

/// The members joined as C++ reads them: `a->b->c`.
std::string JoinPath(const std::vector<PathLink>& path);

struct Message {
  std::string wireName;
  std::string space;
  std::string name;
  std::string comment;
  Base base = Base::Record;
  std::vector<Field> fields;  ///< by ascending number; a dictionary has the one map `data`

  /// The fields in the order the schema writes them, the order of the class's members.
  std::vector<const Field*> FieldsAsWritten() const;
  std::vector<std::vector<Field>> constructors;
  std::vector<PathLink> headerPath;    ///< of a change event: the members that lead to its header
  bool headerSetter = true;            ///< of a change event: it can be handed a header
  std::vector<PathLink> envelopePath;  ///< of a request: the members that lead to its envelope
  std::vector<std::pair<std::string, std::string>> envelopeValues;  ///< field, C++ literal
  std::optional<PartialClass> partial;
  bool decodeHooks = false;
  bool asReceived = false;  ///< of a dictionary: it keeps its pairs as they came
  bool unlisted = false;
  bool inAppModule = false;
};

/// One .proto file, with everything resolved that the emitters need.
struct Schema {
  std::string stem;    ///< "protocol/messages/core/envelope"
  std::string family;  ///< "core"
  std::vector<std::string> importedStems;
  std::vector<Enum> enums;
  std::vector<Message> messages;
  std::string preamble;  ///< what the partial file holds outside its classes
};

/// Reads the schemas of a descriptor set that protoc wrote, and the partial files beside them
/// under `sourceRoot`. Throws on anything that the runtime couldn't honour.
std::vector<Schema> LoadSchemas(const std::filesystem::path& descriptorSet,
                                const std::filesystem::path& sourceRoot);

/// "systemDataVersion" gives "SystemDataVersion".
std::string Capitalized(std::string name);

}  // namespace Tarnix::MessageGenerator
