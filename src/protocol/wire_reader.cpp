#include "protocol/wire_reader.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "base/format.h"
#include "protocol/spare_buffers.h"
#include "protocol/type_model.h"

namespace Tarnix {
namespace {

/// Far beyond any real message, and far short of a worker thread's stack.
constexpr int kMaxDepth = 100;
constexpr size_t kBatchSize = 128;
constexpr size_t kRoomEnoughMostly = 256;
/// How far ahead a run is counted. Beyond the core's cache, counting would fetch each element's
/// head from memory only for it to be gone again when the element is read; a run as long as that
/// is of elements so large that growing its list as they come costs little beside them.
constexpr ptrdiff_t kRunScanBytes = 64 * 1024;
constexpr uint64_t kMaxFieldNumber = (1 << 29) - 1;

constexpr const char* kTruncated = "The message ends in the middle of a field";
constexpr const char* kWrongWireType = "A field has a wire type that its member doesn't accept";
constexpr const char* kOverflow = "A number doesn't fit its field";

template <typename T>
constexpr WireType kPackedWireType = std::is_same_v<T, float>    ? WireType::Fixed32
                                     : std::is_same_v<T, double> ? WireType::Fixed64
                                                                 : WireType::Varint;

/// Writes a text read from the input over what `into` held. Most texts fit the buffer that is
/// there already (a kept one, or the one that the same text had last time), and then they are
/// copied in without `assign`'s care for a source that overlaps, which only bytes taken from the
/// string itself can do.
void PutText(std::string& into, std::span<const uint8_t> text) {
  const char* from = reinterpret_cast<const char*>(text.data());
  const size_t size = text.size();
  const auto source = reinterpret_cast<uintptr_t>(from);
  const auto buffer = reinterpret_cast<uintptr_t>(into.data());
  const bool apart = source + size <= buffer || source > buffer + into.capacity();
  if (size <= into.capacity() && apart) [[likely]] {
    into.clear();
    into.append(from, size);
  } else {
    into.assign(from, size);
  }
}

}  // namespace

void WireReader::Fail(const char* why) {
  throw DecodeError(why);
}

uint64_t WireReader::ReadLongVarint() {
  const uint8_t* at = _at;
  uint64_t value = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (at == _end) {
      Fail(kTruncated);
    }
    const uint64_t byte = *at++;
    value |= (byte & 0x7F) << shift;
    if (byte < 0x80) {
      if (shift == 63 && byte > 1) {
        break;
      }
      _at = at;
      return value;
    }
  }
  Fail(kOverflow);
}

template <typename T>
T WireReader::ReadFixed() {
  if (Remaining() < sizeof(T)) {
    Fail(kTruncated);
  }
  T value;
  std::memcpy(&value, _at, sizeof(T));
  _at += sizeof(T);
  return value;
}

template <typename Fixed32>
[[gnu::always_inline]] inline uint64_t WireReader::ReadInteger() {
  if (CurrentWireType() == WireType::Varint) [[likely]] {
    return ReadVarint();
  }
  if (CurrentWireType() == WireType::Fixed64) {
    return ReadFixed<uint64_t>();
  }
  if (CurrentWireType() == WireType::Fixed32) {
    return static_cast<uint64_t>(ReadFixed<Fixed32>());
  }
  Fail(kWrongWireType);
}

int32_t WireReader::ReadInt32() {
  const auto value = static_cast<int64_t>(ReadInteger<int32_t>());
  // Some senders write a negative number, or a 32-bit mask, without extending its sign.
  const bool unextended = CurrentWireType() == WireType::Varint && std::in_range<uint32_t>(value);
  if (!std::in_range<int32_t>(value) && !unextended) {
    Fail(kOverflow);
  }
  return static_cast<int32_t>(value);
}

int32_t WireReader::ReadEnum(const EnumType& type) {
  const int32_t number = ReadInt32();
  if (!type.Declares(number)) {
    throw DecodeError(Format("No {0} enum is mapped to the wire-value {1}", type.fullName, number));
  }
  return number;
}

[[gnu::always_inline]] inline std::span<const uint8_t> WireReader::ReadLengthDelimited() {
  if (CurrentWireType() != WireType::LengthDelimited) {
    Fail(kWrongWireType);
  }
  const uint64_t length = ReadVarint();
  if (length > Remaining()) {
    Fail(kTruncated);
  }
  _at += length;
  return {_at - length, length};
}

void WireReader::Read(bool& value) {
  const uint64_t number = ReadInteger<uint32_t>();
  if (number > 1) {
    Fail("Unexpected boolean value");
  }
  value = number == 1;
}

void WireReader::Read(int16_t& value) {
  const int32_t number = ReadInt32();
  if (!std::in_range<int16_t>(number)) {
    Fail(kOverflow);
  }
  value = static_cast<int16_t>(number);
}

void WireReader::Read(int64_t& value) {
  value = static_cast<int64_t>(ReadInteger<int32_t>());
}

void WireReader::Read(uint32_t& value) {
  const uint64_t number = ReadInteger<uint32_t>();
  if (!std::in_range<uint32_t>(number)) {
    Fail(kOverflow);
  }
  value = static_cast<uint32_t>(number);
}

void WireReader::Read(uint64_t& value) {
  value = ReadInteger<uint32_t>();
}

void WireReader::Read(float& value) {
  if (CurrentWireType() == WireType::Fixed32) {
    value = ReadFixed<float>();
    return;
  }
  double wide = 0;
  Read(wide);
  if (std::isfinite(wide) && std::abs(wide) > std::numeric_limits<float>::max()) {
    Fail(kOverflow);
  }
  value = static_cast<float>(wide);
}

void WireReader::Read(double& value) {
  if (CurrentWireType() == WireType::Fixed64) {
    value = ReadFixed<double>();
  } else if (CurrentWireType() == WireType::Fixed32) {
    value = ReadFixed<float>();
  } else {
    Fail(kWrongWireType);
  }
}

std::span<const uint8_t> WireReader::ReadView() {
  return ReadLengthDelimited();
}

void WireReader::Read(std::string& value) {
  const std::span<const uint8_t> text = ReadLengthDelimited();
  Detail::SpareBuffers<std::string>::Fit(value, text.size());
  PutText(value, text);
}

void WireReader::Read(Bytes& value) {
  const std::span<const uint8_t> bytes = ReadLengthDelimited();
  if (value.empty()) Detail::SpareBuffers<Bytes>::Fit(value, bytes.size());
  value.insert(value.end(), bytes.begin(), bytes.end());
}

void WireReader::SkipField() {
  if (FieldNumber() == 0 || FieldNumber() > kMaxFieldNumber) {
    Fail("A field has an invalid number");
  }
  if (CurrentWireType() == WireType::LengthDelimited) {
    ReadLengthDelimited();
  } else if (CurrentWireType() == WireType::StartGroup) {
    const Enclosing enclosing = BeginRecord();
    while (NextField()) {
      SkipField();
    }
    EndRecord(enclosing);
  } else {
    ReadInteger<uint32_t>();
  }
}

size_t WireReader::RunLength() {
  if (CurrentWireType() != WireType::LengthDelimited) return 0;
  const uint8_t* start = _at;
  size_t length = 0;
  do {
    ReadLengthDelimited();
    ++length;
  } while (_at != _end && _at - start < kRunScanBytes && ReadVarint() == _tag);
  _at = start;
  return length;
}

void WireReader::ReadTextDictionary(OrderedMap<std::string, std::string>& data) {
  using Entries = OrderedMap<std::string, std::string>::Storage;
  Entries entries;
  bool touched = false;
  size_t keys = 0;
  size_t values = 0;
  while (NextField()) {
    const bool isKey = FieldNumber() == kKeyField;
    if (!isKey && FieldNumber() != kValueField) {
      SkipField();
      continue;
    }
    if (!std::exchange(touched, true)) {
      const size_t length = RunLength();
      entries = Detail::SpareEntries<Entries>::Take(length);
      entries.reserve(length);
    }
    // A later run replaces the side's texts, as it replaces a list.
    size_t& count = isKey ? keys : values;
    count = 0;
    do {
      const std::span<const uint8_t> text = ReadLengthDelimited();
      if (count == entries.size()) {
        entries.emplace_back(std::in_place);
      } else if (!entries[count]) {
        entries[count].emplace();
      }
      std::string& into = isKey ? entries[count]->first : entries[count]->second;
      if (into.capacity() < text.size()) {
        Detail::KeepBuffers(into);
        Detail::SpareBuffers<std::string>::Fit(into, text.size());
      }
      PutText(into, text);
      ++count;
    } while (NextInRun());
  }
  if (!touched) return;
  // The surplus of the longer side goes, and so do the entries of the kept list beyond both.
  const size_t count = std::min(keys, values);
  for (size_t i = count; i < entries.size(); ++i) {
    if (!entries[i]) continue;
    Detail::KeepBuffers(entries[i]->first);
    Detail::KeepBuffers(entries[i]->second);
  }
  entries.resize(count);
  data.AdoptEntriesLater(std::move(entries));
}

template <typename T>
void WireReader::AppendPacked(std::vector<T>& list) {
  const std::span<const uint8_t> chunk = ReadLengthDelimited();
  const uint8_t* recordEnd = std::exchange(_end, _at);
  _at = chunk.data();
  _tag = MakeTag(FieldNumber(), kPackedWireType<T>);
  while (_at != _end) {
    T element{};
    Read(element);
    list.push_back(element);
  }
  _end = recordEnd;
}

template <typename T>
void WireReader::AppendUnpacked(std::vector<T>& list) {
  // Gathered on the stack, so that most lists are allocated once and at their final size.
  T batch[kBatchSize];
  for (bool more = true; more;) {
    T* end = batch;
    do {
      Read(*end++);
      more = NextInRun();
    } while (more && end != std::end(batch));
    if constexpr (!std::is_same_v<T, bool>) {
      if (list.capacity() == 0) Detail::SpareBuffers<std::vector<T>>::Fit(list, end - batch);
    }
    list.insert(list.end(), batch, end);
  }
}

template <typename T>
void WireReader::Append(std::vector<T>& list) {
  if constexpr (std::is_arithmetic_v<T>) {
    CurrentWireType() == WireType::LengthDelimited ? AppendPacked(list) : AppendUnpacked(list);
  } else {
    // Sized for the whole run at once. A list lent by the thread may have room for less, but one
    // with room for many has mostly enough, and the run isn't counted for it.
    if (list.empty() && list.capacity() < kRoomEnoughMostly) {
      const size_t length = RunLength();
      if (list.capacity() < length) {
        Detail::SpareBuffers<std::vector<T>>::Fit(list, length);
        list.reserve(length);
      }
    }
    do {
      // Made at its size at once.
      const std::span<const uint8_t> contents = ReadLengthDelimited();
      T& element = list.emplace_back();
      Detail::SpareBuffers<T>::Fit(element, contents.size());
      if constexpr (std::is_same_v<T, std::string>) {
        PutText(element, contents);
      } else {
        element.assign(contents.begin(), contents.end());
      }
    } while (NextInRun());
  }
}

template void WireReader::Append(std::vector<bool>&);
template void WireReader::Append(std::vector<int32_t>&);
template void WireReader::Append(std::vector<int64_t>&);
template void WireReader::Append(std::vector<uint32_t>&);
template void WireReader::Append(std::vector<uint64_t>&);
template void WireReader::Append(std::vector<float>&);
template void WireReader::Append(std::vector<double>&);
template void WireReader::Append(std::vector<std::string>&);
template void WireReader::Append(std::vector<Bytes>&);

WireReader::Enclosing WireReader::BeginRecord() {
  if (++_depth > kMaxDepth) {
    Fail("Records are nested too deeply");
  }
  if (_recordsLeft == 0) [[unlikely]] {
    Fail("The message holds more records than its size allows");
  }
  --_recordsLeft;
  const Enclosing enclosing{_end, _groupEndTag};
  if (CurrentWireType() == WireType::StartGroup) {
    _groupEndTag = MakeTag(FieldNumber(), WireType::EndGroup);
    return enclosing;
  }
  const std::span<const uint8_t> payload = ReadLengthDelimited();
  _end = _at;
  _at = payload.data();
  _groupEndTag = 0;
  return enclosing;
}

void WireReader::EndRecord(Enclosing enclosing) {
  if (_groupEndTag != 0) {
    Fail("A group is never closed");
  }
  _end = enclosing.end;
  _groupEndTag = enclosing.groupEndTag;
  --_depth;
}

void WireReader::CloseGroup() {
  if (_groupEndTag == 0) {
    Fail("A field has an invalid number");
  }
  _groupEndTag = 0;
}

void WireReader::ReadRecord(ProtobufMessage& record) {
  const uint64_t tag = _tag;
  const Enclosing enclosing = BeginRecord();
  record.ReadFields(*this);
  EndRecord(enclosing);
  _tag = tag;  // a run goes on from here
}

const MessageType& WireReader::ReadTypeName() {
  const std::span<const uint8_t> text = ReadLengthDelimited();
  const std::string_view name(reinterpret_cast<const char*>(text.data()), text.size());
  const MessageType* type = ProtobufMessage::Model().ResolveDynamicTypeName(name);
  if (type == nullptr) {
    throw DecodeError("Unable to resolve type: " + std::string(name));
  }
  // A handler of the type-name event may name a type that the model doesn't know.
  if (ProtobufMessage::Model().GetKeyImpl(type) < 0) {
    throw DecodeError("Dynamic type is not a contract-type: " + std::string(type->Name()));
  }
  return *type;
}

void WireReader::ReadDynamicValue(const MessageType& type, Ref<ProtobufMessage>& value) {
  const uint64_t tag = _tag;
  const Enclosing enclosing = BeginRecord();
  const QzProtobufTypeModel& model = ProtobufMessage::Model();
  value = model.Deserialize(model.GetKeyImpl(&type), value.Get(), *this);
  EndRecord(enclosing);
  _tag = tag;
}

void WireReader::Read(Ref<ProtobufMessage>& value) {
  if (CurrentWireType() != WireType::LengthDelimited) {
    Fail(kWrongWireType);
  }
  const uint64_t tag = _tag;
  const Enclosing enclosing = BeginRecord();
  const MessageType* type = nullptr;
  std::optional<int32_t> newTypeNumber;
  bool newObjectKey = false;
  while (NextField()) {
    switch (FieldNumber()) {
      case kExistingObjectField:
        Fail("Object key in input stream, but reference-tracking was not expected");
      case kNewObjectField:
        // Refused at the record's end, once whatever else is wrong in it has spoken.
        newObjectKey = true;
        SkipField();
        break;
      case kKnownTypeField: {
        const auto known = _typesByNumber.find(ReadInt32());
        if (known == _typesByNumber.end()) {
          Fail("A record refers to a type number that was never introduced");
        }
        type = known->second;
        break;
      }
      case kNewTypeField:
        newTypeNumber = ReadInt32();
        break;
      case kTypeNameField:
        type = &ReadTypeName();
        break;
      case kDynamicValueField:
        if (type == nullptr) {
          Fail("A record of open type gives its value before its type");
        }
        if (newTypeNumber) {
          _typesByNumber[*newTypeNumber] = type;
        }
        // The dispatch would refuse a held value of another type as a wrong cast; bytes from a
        // peer are refused as bad bytes, which is what every caller of a decoding catches.
        if (value && &value->MetaType() != type) {
          Fail("A record of open type can't be merged into one of another type");
        }
        ReadDynamicValue(*type, value);
        break;
      default:
        SkipField();
    }
  }
  if (newObjectKey) {
    Fail("Object key in input stream, but reference-tracking was not expected");
  }
  // An empty element would fall out of a list, or of a dictionary's pairing, when written back.
  if (!value) {
    Fail("A record of open type has no value");
  }
  EndRecord(enclosing);
  _tag = tag;
}

}  // namespace Tarnix
