/*
 * Turns records into bytes and back through the type model, and gives access to their fields by
 * position. Serialize and Deserialize both take the model from Model(), ask it for the key of the
 * record's type, and hand it the record with a writer or reader. The stream overload only gathers
 * bytes for the span overload.
 */
#include "protocol/protobuf_message.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <istream>
#include <iterator>

#include "base/format.h"
#include "protocol/field_value.h"
#include "protocol/type_model.h"
#include "protocol/wire_reader.h"
#include "protocol/wire_writer.h"

namespace Tarnix {

namespace {

/// The model that every record starts with, and where field descriptions come from.
const QzProtobufTypeModel& DefaultModel() {
  static const QzProtobufTypeModel model;
  return model;
}

}  // namespace

std::atomic<const QzProtobufTypeModel*> ProtobufMessage::_model{nullptr};

const QzProtobufTypeModel& ProtobufMessage::Model() {
  // Acquire pairs with the release in SetRuntimeTypeModel: a thread that sees the new pointer also
  // sees the model behind it fully built.
  const QzProtobufTypeModel* installed = _model.load(std::memory_order_acquire);
  return installed ? *installed : DefaultModel();
}

void ProtobufMessage::SetRuntimeTypeModel(const QzProtobufTypeModel& model) {
  _model.store(&model, std::memory_order_release);
}

const MessageType* ExtensionMethods::GetMetaType(std::string_view fullName) {
  return DefaultModel().Find(fullName);
}

void ProtobufMessage::Deserialize(std::istream& stream) {
  // A stream already read to its end may carry a fail bit, and seekg fails while that is set.
  stream.clear();
  if (!stream.seekg(0)) throw DecodeError("The stream cannot go back to its start.");
  const Bytes message{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  Deserialize(message);
}

Bytes ProtobufMessage::Serialize() const {
  const QzProtobufTypeModel& model = Model();
  const int32_t key = model.GetKeyImpl(_metaType);
  if (key < 0) {
    throw EncodeError(
        Format("Type is not expected, and no contract can be inferred: {0}", _metaType->fullName));
  }
  WireWriter writer;
  model.Serialize(key, this, writer);
  return writer.Output();
}

void ProtobufMessage::Deserialize(std::span<const uint8_t> message) {
  const QzProtobufTypeModel& model = Model();
  const int32_t key = model.GetKeyImpl(_metaType);
  if (key < 0) {
    throw DecodeError(
        Format("Type is not expected, and no contract can be inferred: {0}", _metaType->fullName));
  }
  // Declared before the reader, so it is destroyed after it and spans the whole decode.
  const SlabScope slabs(message.size());
  WireReader reader(message);
  model.Deserialize(key, this, reader);
}

std::string ProtobufMessage::GetSerializationKey() const {
  return std::string(_metaType->fullName);
}

FieldValues ProtobufMessage::GetValueForField(size_t index) const {
  const MetaFieldInfo& field = _metaType->Field(index);
  FieldValues values;
  field.GetValue(*this, values);
  // With emptyBit 3, an empty text comes back as one value if bit 3 of _cameEmpty is set, and as
  // no values if it is clear.
  if (field.emptyBit >= 0 && values.front().IsEmptyText() && !CameEmpty(field.emptyBit)) {
    values.clear();
  }
  return values;
}

void ProtobufMessage::SetValueForField(size_t index, const FieldValues& values) {
  const MetaFieldInfo& field = _metaType->Field(index);
  field.SetValue(*this, values);
  if (field.emptyBit >= 0) {
    // Any other value, or none at all, clears the bit, so a stale mark can't outlive the text it
    // described.
    NoteEmpty(field.emptyBit, !values.empty() && values.front().IsEmptyText());
  }
}

std::optional<Bytes> ProtobufMessage::ReadMessageFile(const std::string& fileName) {
  if (!std::filesystem::is_regular_file(fileName)) {
    return std::nullopt;
  }
  Bytes message(std::filesystem::file_size(fileName));
  std::ifstream file(fileName, std::ios::binary);
  // A file that shrank since its size was taken fails here, rather than yielding a message padded
  // with zeros.
  if (!file.read(reinterpret_cast<char*>(message.data()), std::ssize(message))) {
    throw IoError(Format("Can't read {0}", fileName));
  }
  return message;
}

}  // namespace Tarnix
