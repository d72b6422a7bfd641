#pragma once

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/errors.h"
#include "base/object.h"
#include "base/slabs.h"

namespace Tarnix {

class FieldValue;
class PatchDescriptor;
class QzProtobufTypeModel;
class WireReader;
class WireWriter;
struct MessageType;

using Bytes = std::vector<uint8_t>;

/// What one field holds, whatever its type: nothing or one value for a single field, the elements
/// of a list, and key, value, key, value... for a map.
using FieldValues = std::vector<FieldValue>;

/// A message holds something that the wire can't carry.
class EncodeError : public Error {
 public:
  using Error::Error;
};

/// The bytes aren't a valid encoding of the message.
class DecodeError : public Error {
 public:
  using Error::Error;
};

}  // namespace Tarnix

// The message base, its interface and its field accessor have namespaces of their own, and are
// named in Tarnix as well, where the wire messages that derive from them live.

namespace Tarnix::Core::Protobuf::Meta {
struct MetaFieldInfo;
}  // namespace Tarnix::Core::Protobuf::Meta

namespace Tarnix::Core {

/// Anything that travels to the server or into a cache file as bytes, under a type name.
class ISerializableByteArray : public virtual Object {
 public:
  virtual Bytes Serialize() const = 0;
  virtual void Deserialize(std::span<const uint8_t> message) = 0;
  /// The full type name on the wire, such as "Tarnix.Core.API.RequestMessage".
  virtual std::string GetSerializationKey() const = 0;
};

}  // namespace Tarnix::Core

namespace Tarnix::Core::Protobuf {

using Meta::MetaFieldInfo;

/// The base of every generated message: encoding, decoding, patching and access by position.
/// A message may be used on any thread, by one thread at a time.
class ProtobufMessage : public virtual ISerializableByteArray {
 public:
  /// The registry of all message types: the one installed at start-up, or until then the default.
  static const QzProtobufTypeModel& Model();
  /// Replaces the model of every record, for the rest of the run; `model` must last as long.
  static void SetRuntimeTypeModel(const QzProtobufTypeModel& model);

  /// A new T decoded from `message`. Throws DecodeError.
  template <typename T>
  static Ref<T> Deserialize(std::span<const uint8_t> message) {
    const SlabScope slabs(message.size());
    Ref<T> record = New<T>();
    record->Deserialize(message);
    return record;
  }

  /// A new T decoded from a file; empty when there is no such file. Throws when the file can't
  /// be read or decoded.
  template <typename T>
  static Ref<T> DeserializeFromFile(const std::string& fileName) {
    const std::optional<Bytes> message = ReadMessageFile(fileName);
    return message ? Deserialize<T>(*message) : nullptr;
  }

  std::string GetSerializationKey() const override;
  /// Throws EncodeError.
  Bytes Serialize() const override;
  /// Merges `message` into this record: what the bytes don't mention stays. Throws DecodeError,
  /// and then keeps what was read so far.
  void Deserialize(std::span<const uint8_t> message) override;
  /// Merges the whole of `stream` from its start, wherever it stands; the stream stays open.
  virtual void Deserialize(std::istream& stream);

  const MessageType& MetaType() const { return *_metaType; }
  /// `index` is a position in `MetaType().fields`.
  FieldValues GetValueForField(size_t index) const;
  void SetValueForField(size_t index, const FieldValues& values);

  /// Takes over every field of `patchMessage` that isn't absent or zero. Sub-records are patched
  /// in place and lists edited as `patchDescriptor` says. With an empty `patchMessage`, only the
  /// descriptor's removals apply. A patch of another type is logged and ignored.
  void TryPatch(const Ref<ProtobufMessage>& patchMessage, const PatchDescriptor& patchDescriptor);
  void TryPatch(const Ref<ProtobufMessage>& patchMessage);

  /// The step behind TryPatch. `patchMessage` is null or of this record's type.
  virtual void Patch(const ProtobufMessage* patchMessage, const PatchDescriptor& patchDescriptor);

  /// A new list of `size` default elements, for a list field that a patch resizes: of the kind of
  /// `originalList`'s elements, which must have one.
  virtual FieldValues CreateNewListWithSize(int size, const FieldValues& originalList) const;

 protected:
  explicit ProtobufMessage(const MessageType& type) : _metaType(&type) {}

  /// An empty plain string stands for an absent one, unless it arrived empty.
  bool CameEmpty(int bit) const { return (_cameEmpty >> bit) & 1; }

  void NoteEmpty(int bit, bool empty) {
    _cameEmpty = (_cameEmpty & ~(uint64_t{1} << bit)) | (uint64_t{empty} << bit);
  }

 private:
  friend class Tarnix::WireReader;
  friend class Tarnix::WireWriter;
  friend class Tarnix::QzProtobufTypeModel;

  static std::optional<Bytes> ReadMessageFile(const std::string& fileName);

  // The list rules of Patch, for a list of values or the bytes of a bytes field.

  /// What to store in a field that has a value. `patchValue` is null only for a list, when there
  /// are only removals to apply.
  FieldValues GetPatchValueForField(FieldValues localValue, const FieldValues* patchValue,
                                    const MetaFieldInfo& field,
                                    const PatchDescriptor& patchDescriptor) const;
  /// The list to store in `field`, by the same-size rule or by the descriptor's positions.
  template <typename T>
  std::vector<T> PatchList(std::vector<T> localList, const std::vector<T>* patchList,
                           const MetaFieldInfo& field,
                           const PatchDescriptor& patchDescriptor) const;
  /// `localList` with the removed elements gone and a default element in each inserted slot;
  /// `localList` itself when the length stays and nothing is inserted.
  template <typename T>
  std::vector<T> ResizeLocalListIfNeeded(std::vector<T> localList,
                                         const PatchDescriptor& patchDescriptor) const;
  /// Resizes, then writes each patched value that isn't a removal at its place in the new list.
  template <typename T>
  std::vector<T> PatchListWithIndices(std::vector<T> localList, const std::vector<T>& patchList,
                                      const PatchDescriptor& patchDescriptor) const;

  virtual void ReadFields(WireReader& reader) = 0;
  virtual void WriteFields(WireWriter& writer) const = 0;

  /// The installed model, or null while the default one serves.
  static std::atomic<const QzProtobufTypeModel*> _model;

  const MessageType* _metaType;
  uint64_t _cameEmpty = 0;
};

namespace ExtensionMethods {

/// The field description of the type of that full name, from the default model; null for a name
/// that no type has.
const MessageType* GetMetaType(std::string_view fullName);

}  // namespace ExtensionMethods

}  // namespace Tarnix::Core::Protobuf

namespace Tarnix {

using Core::ISerializableByteArray;
using Core::Protobuf::ProtobufMessage;
using Core::Protobuf::Meta::MetaFieldInfo;
namespace ExtensionMethods = Core::Protobuf::ExtensionMethods;

}  // namespace Tarnix
