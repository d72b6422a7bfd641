#include "protocol/wire_writer.h"

#include <algorithm>
#include <utility>

#include "base/block_cache.h"
#include "base/format.h"
#include "protocol/spare_buffers.h"
#include "protocol/type_model.h"

namespace Tarnix {
namespace {

/// Only records nested deeper than this are checked for containing themselves.
constexpr int kUncheckedDepth = 25;

/// The largest buffer that a writer outgrew, kept by its thread for the next long writing. A
/// buffer of more than 128 kB is a mapping of its own in the C library, at least until the library
/// has raised that bound, and a new one is given its pages afresh each time: a thread that writes
/// a login's answer again and again would otherwise fault in a few hundred kilobytes each time.
/// Plain pointers, so that a writer that goes after its thread's statics still finds them.
constexpr size_t kMostKeptBytes = 512 * 1024;
constinit thread_local uint8_t* keptBuffer = nullptr;
constinit thread_local size_t keptCapacity = 0;
constinit thread_local bool keepingClosed = false;

struct KeptBufferCloser {
  ~KeptBufferCloser() {
    delete[] std::exchange(keptBuffer, nullptr);
    keptCapacity = 0;
    keepingClosed = true;
  }
};

/// Takes the thread's kept buffer if it has room for `size` bytes.
std::unique_ptr<uint8_t[]> TakeKept(size_t size, size_t& capacity) {
  if (keptCapacity < size) return nullptr;
  capacity = std::exchange(keptCapacity, 0);
  return std::unique_ptr<uint8_t[]>(std::exchange(keptBuffer, nullptr));
}

/// Keeps `buffer` for the thread if it is larger than the one kept, and not too large.
void Keep(std::unique_ptr<uint8_t[]>& buffer, size_t capacity) {
  if (!buffer || keepingClosed || capacity > kMostKeptBytes || capacity <= keptCapacity) return;
  thread_local const KeptBufferCloser closer;
  delete[] keptBuffer;
  keptBuffer = buffer.release();
  keptCapacity = capacity;
}

}  // namespace

void KeepNoSpareMemory() {
  KeepNoFreedBlocks();
  Detail::keepsNoBuffers = true;
  delete[] std::exchange(keptBuffer, nullptr);
  keptCapacity = 0;
  keepingClosed = true;
}

uint8_t* PutLongVarint(uint8_t* out, uint64_t value) {
  for (; value >= 0x80; value >>= 7) {
    *out++ = static_cast<uint8_t>(value | 0x80);
  }
  *out = static_cast<uint8_t>(value);
  return out + 1;
}

void WireWriter::FailOnMissingRecord() {
  throw EncodeError("A list or dictionary holds an empty element, which the wire can't carry");
}

WireWriter::~WireWriter() {
  Keep(_grownBuffer, _grownCapacity);
}

void WireWriter::Grow(size_t size) {
  const size_t used = Position();
  size_t capacity = 0;
  std::unique_ptr<uint8_t[]> buffer = TakeKept(used + size, capacity);
  if (!buffer) {
    capacity = 4 * used + size;
    buffer = std::make_unique_for_overwrite<uint8_t[]>(capacity);
  }
  std::memcpy(buffer.get(), _begin, used);
  Keep(_grownBuffer, _grownCapacity);
  _grownBuffer = std::move(buffer);
  _grownCapacity = capacity;
  _begin = _grownBuffer.get();
  _at = _begin + used;
  _end = _begin + capacity;
}

void WireWriter::WriteLengthDelimited(uint32_t number, const void* data, size_t size) {
  uint8_t* out = Reserve(kMaxNumberFieldSize + size);
  out = PutVarint(PutVarint(out, MakeTag(number, WireType::LengthDelimited)), size);
  _at = out + size;
  if (size > 0) {
    std::memcpy(out, data, size);
  }
}

void WireWriter::Write(uint32_t number, const std::string& value) {
  WriteLengthDelimited(number, value.data(), value.size());
}

void WireWriter::Write(uint32_t number, const Bytes& value) {
  WriteLengthDelimited(number, value.data(), value.size());
}

void WireWriter::WriteEnum(uint32_t number, int32_t value, const EnumType& type) {
  _at = PutVarint(BeginNumbers(1), MakeTag(number, WireType::Varint));
  if (!type.Declares(value)) {
    throw EncodeError(Format("No wire-value is mapped to the enum {0}.{1} at position {2}",
                             type.fullName, value, Position()));
  }
  _at = PutVarint(_at, static_cast<uint64_t>(value));
}

template <typename T>
void WireWriter::WriteEach(uint32_t number, const std::vector<T>& list) {
  if constexpr (std::is_arithmetic_v<T>) {
    uint8_t* out = BeginNumbers(list.size());
    for (const T element : list) {
      out = PutField(out, number, element);
    }
    EndNumbers(out);
  } else {
    for (const T& element : list) {
      Write(number, element);
    }
  }
}

template void WireWriter::WriteEach(uint32_t, const std::vector<bool>&);
template void WireWriter::WriteEach(uint32_t, const std::vector<int32_t>&);
template void WireWriter::WriteEach(uint32_t, const std::vector<int64_t>&);
template void WireWriter::WriteEach(uint32_t, const std::vector<uint32_t>&);
template void WireWriter::WriteEach(uint32_t, const std::vector<uint64_t>&);
template void WireWriter::WriteEach(uint32_t, const std::vector<float>&);
template void WireWriter::WriteEach(uint32_t, const std::vector<double>&);
template void WireWriter::WriteEach(uint32_t, const std::vector<std::string>&);
template void WireWriter::WriteEach(uint32_t, const std::vector<Bytes>&);

size_t WireWriter::BeginRecord(uint32_t number) {
  // One byte is kept for the length, which is enough for most records.
  _at = PutVarint(Reserve(kMaxTagSize + 1), MakeTag(number, WireType::LengthDelimited)) + 1;
  return Position();
}

void WireWriter::EndRecord(size_t start) {
  const size_t length = Position() - start;
  if (length >= 0x80) {
    const size_t extraBytes = (std::bit_width(length) - 1) / 7;
    _at = Reserve(extraBytes) + extraBytes;
    std::memmove(_begin + start + extraBytes, _begin + start, length);
  }
  PutVarint(_begin + start - 1, length);
}

void WireWriter::WriteRecord(uint32_t number, const ProtobufMessage& record) {
  const size_t start = BeginRecord(number);
  if (++_depth > kUncheckedDepth) [[unlikely]] {
    WriteDeepFields(record);
  } else {
    WriteFieldsOf(record);
  }
  --_depth;
  EndRecord(start);
}

void WireWriter::WriteDeepFields(const ProtobufMessage& record) {
  const auto earlier = std::find(_deepRecords.begin(), _deepRecords.end(), &record);
  if (earlier != _deepRecords.end()) {
    throw EncodeError(Format("Possible recursion detected (offset: {0} level(s)): {1}",
                             _deepRecords.end() - earlier, record.MetaType().fullName));
  }
  _deepRecords.push_back(&record);
  WriteFieldsOf(record);
  _deepRecords.pop_back();
}

// The format lets a field of open type carry a text as well, but every such field of these
// schemas is declared over records, so only a record ever reaches here and no text path is kept.
void WireWriter::Write(uint32_t number, const Ref<ProtobufMessage>& value) {
  if (!value) {
    return;
  }
  const MessageType* type = &value->MetaType();
  if (ProtobufMessage::Model().GetKeyImpl(type) < 0) {
    throw EncodeError(Format("Dynamic type is not a contract-type: {0}", type->Name()));
  }
  const size_t start = BeginRecord(number);
  const auto named = std::find(_namedTypes.begin(), _namedTypes.end(), type);
  const auto typeNumber = named - _namedTypes.begin() + 1;
  if (named != _namedTypes.end()) {
    Write(kKnownTypeField, typeNumber);
  } else {
    _namedTypes.push_back(type);
    Write(kNewTypeField, typeNumber);
    Write(kTypeNameField, QzProtobufTypeModel::FormatDynamicTypeName(*type));
  }
  WriteRecord(kDynamicValueField, *value);
  EndRecord(start);
}

}  // namespace Tarnix
