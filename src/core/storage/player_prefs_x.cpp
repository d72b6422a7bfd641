#include "core/storage/player_prefs_x.h"

#include <array>
#include <bit>

#include "base/log.h"
#include "base/strings.h"
#include "base/utf8.h"
#include "core/text/base64.h"
#include "engine/storage/settings.h"

namespace Tarnix::Core::PlayerPrefsX {
namespace {

constexpr char kLowSuffix[] = "_lowBits";
constexpr char kHighSuffix[] = "_highBits";
constexpr int kMaxStringLength = 255;

/// Every getter's way out: logs, and gives the empty result. An entry that isn't Base64, or a
/// message that doesn't decode, ends here too rather than throwing to the caller: these entries
/// are read during the start, where one damaged entry would stop every start of the game.
template <class Result>
Result Corrupt(const std::string& key) {
  Log::Error("Corrupt preference file for " + key);
  return {};
}

bool HasTag(const Bytes& block, ArrayType type) {
  return block[0] == static_cast<uint8_t>(type);
}

// An array's values are kept least significant byte first, whatever the device's own order: the
// offsets map the device's bytes of a value onto that order. A block is written by appending and
// read through a narrowing span, so no cursor or scratch bytes outlive a call, nothing needs
// preparing first, and two conversions may run side by side.
constexpr int endianDiff1 = std::endian::native == std::endian::little ? 0 : 3;
constexpr int endianDiff2 = std::endian::native == std::endian::little ? 0 : 1;

using ByteBlock = std::array<uint8_t, 4>;

/// The value's bytes in the device's own order.
ByteBlock ConvertInt32ToBytes(int value) {
  return std::bit_cast<ByteBlock>(value);
}

int ConvertBytesToInt32(const ByteBlock& byteBlock) {
  return std::bit_cast<int>(byteBlock);
}

void ConvertTo4Bytes(Bytes& block, int value) {
  const ByteBlock byteBlock = ConvertInt32ToBytes(value);
  block.insert(block.end(), {byteBlock[endianDiff1], byteBlock[1 + endianDiff2],
                             byteBlock[2 - endianDiff2], byteBlock[3 - endianDiff1]});
}

int ConvertFrom4Bytes(std::span<const uint8_t> bytes) {
  ByteBlock byteBlock;
  byteBlock[endianDiff1] = bytes[0];
  byteBlock[1 + endianDiff2] = bytes[1];
  byteBlock[2 - endianDiff2] = bytes[2];
  byteBlock[3 - endianDiff1] = bytes[3];
  return ConvertBytesToInt32(byteBlock);
}

/// The name of an array's tag, as the error of a wrong one gives it.
const char* TagName(ArrayType type) {
  static constexpr const char* kNames[] = {"Float",   "Int32",   "Bool",       "String",
                                           "Vector2", "Vector3", "Quaternion", "Color"};
  return kNames[static_cast<uint8_t>(type)];
}

/// Stores a typed array: its tag, then its elements' 32-bit values one after another, in a block
/// of exactly 1 + 4 x the values.
bool SetValue(const std::string& key, ArrayType type, std::span<const int> values) {
  Bytes block;
  block.reserve(1 + 4 * values.size());
  block.push_back(static_cast<uint8_t>(type));
  for (const int value : values) ConvertTo4Bytes(block, value);
  return SaveBytes(key, block);
}

/// Reads a typed array's values back; none when the entry is absent, its length is not a whole
/// number of elements or its tag is another array's.
std::vector<int> GetValue(const std::string& key, ArrayType type, int valuesPerElement) {
  if (!Settings::HasKey(key)) return {};

  const std::optional<Bytes> block = Base64::Decode(Settings::GetString(key));
  if (!block || block->empty() || (block->size() - 1) % (4 * valuesPerElement) != 0) {
    return Corrupt<std::vector<int>>(key);
  }
  if (!HasTag(*block, type)) {
    Log::Error(key + " is not a " + TagName(type) + " array");
    return {};
  }

  std::vector<int> values;
  for (auto bytes = std::span(*block).subspan(1); !bytes.empty(); bytes = bytes.subspan(4)) {
    values.push_back(ConvertFrom4Bytes(bytes));
  }
  return values;
}

}  // namespace

bool GetBool(const std::string& name, bool defaultValue) {
  return Settings::GetInt(name, defaultValue ? 1 : 0) == 1;
}

// The store keeps a write in memory until it saves by itself, and raises nothing, so the setters
// that report a failure of the store (this one, SaveBytes and SetStringArray) always succeed.
bool SetBool(const std::string& name, bool value) {
  Settings::SetInt(name, value ? 1 : 0);
  return true;
}

int GetInt(const std::string& key) {
  return Settings::GetInt(key);
}

void SetInt(const std::string& key, int value) {
  Settings::SetInt(key, value);
}

void UnsetInt(const std::string& key) {
  Settings::DeleteKey(key);
}

int64_t GetLong(const std::string& key, int64_t defaultValue) {
  const auto [lowBits, highBits] = SplitLong(defaultValue);
  return UnsplitLong(Settings::GetInt(key + kLowSuffix, lowBits),
                     Settings::GetInt(key + kHighSuffix, highBits));
}

void SetLong(const std::string& key, int64_t value) {
  const auto [lowBits, highBits] = SplitLong(value);
  Settings::SetInt(key + kLowSuffix, lowBits);
  Settings::SetInt(key + kHighSuffix, highBits);
}

void UnsetLong(const std::string& key) {
  Settings::DeleteKey(key + kLowSuffix);
  Settings::DeleteKey(key + kHighSuffix);
}

LongHalves SplitLong(int64_t input) {
  return {static_cast<int>(input), static_cast<int>(input >> 32)};
}

int64_t UnsplitLong(int lowBits, int highBits) {
  return int64_t{highBits} << 32 | static_cast<uint32_t>(lowBits);
}

std::vector<int> GetIntArray(const std::string& key) {
  return GetValue(key, ArrayType::Int32, 1);
}

bool SetIntArray(const std::string& key, const std::vector<int>& intArray) {
  return SetValue(key, ArrayType::Int32, intArray);
}

std::optional<std::vector<int64_t>> GetLongArray(const std::string& key) {
  const std::vector<int> halves = GetIntArray(key);
  if (halves.size() % 2 != 0) {
    Log::Error(key + " has invalid data.");
    return std::nullopt;
  }

  std::vector<int64_t> values;
  for (size_t i = 0; i < halves.size(); i += 2) {
    values.push_back(UnsplitLong(halves[i], halves[i + 1]));
  }
  return values;
}

bool SetLongArray(const std::string& key, const std::vector<int64_t>& longArray) {
  std::vector<int> halves;
  halves.reserve(2 * longArray.size());
  for (const int64_t value : longArray) {
    const auto [lowBits, highBits] = SplitLong(value);
    halves.insert(halves.end(), {lowBits, highBits});
  }
  return SetIntArray(key, halves);
}

std::vector<std::string> GetStringArray(const std::string& key) {
  using Strings = std::vector<std::string>;
  if (!Settings::HasKey(key)) return {};

  const std::string entry = Settings::GetString(key);
  // The lengths before the bar take four Base64 characters at the least.
  const size_t separator = entry.find('|');
  if (separator == entry.npos || separator < 4) return Corrupt<Strings>(key);
  const std::optional<Bytes> header = Base64::Decode(entry.substr(0, separator));
  if (!header || header->empty()) return Corrupt<Strings>(key);
  if (!HasTag(*header, ArrayType::String)) {
    Log::Error(key + " is not a string array");
    return {};
  }

  Strings strings;
  std::string_view rest = std::string_view(entry).substr(separator + 1);
  for (const uint8_t length : std::span(*header).subspan(1)) {
    const std::string_view element = Utf8::Utf16Prefix(rest, length);
    if (Utf8::Utf16Length(element) != length) return Corrupt<Strings>(key);
    strings.emplace_back(element);
    rest.remove_prefix(element.size());
  }
  return strings;
}

bool SetStringArray(const std::string& key, const std::vector<std::string>& stringArray) {
  Bytes header;
  header.reserve(1 + stringArray.size());
  header.push_back(static_cast<uint8_t>(ArrayType::String));
  // A text here is never missing, so only its length can keep it out.
  for (const std::string& element : stringArray) {
    const int length = Utf8::Utf16Length(element);
    if (length > kMaxStringLength) {
      Log::Error("Strings cannot be longer than 255 characters when setting " + key);
      return false;
    }
    header.push_back(static_cast<uint8_t>(length));
  }
  Settings::SetString(key, Base64::Encode(header) + "|" + Join(stringArray, ""));
  return true;
}

bool SaveBytes(const std::string& key, std::span<const uint8_t> bytes) {
  Settings::SetString(key, Base64::Encode(bytes));
  return true;
}

void SetProtobufMessage(const std::string& key, const ProtobufMessage& message) {
  SaveBytes(key, message.Serialize());
}

bool ReadProtobufMessage(const std::string& key, ProtobufMessage& message) {
  const std::optional<Bytes> bytes = Base64::Decode(Settings::GetString(key));
  if (!bytes) return Corrupt<bool>(key);
  if (bytes->empty()) return false;

  try {
    message.Deserialize(*bytes);
    return true;
  } catch (const DecodeError&) {
    return Corrupt<bool>(key);
  }
}

}  // namespace Tarnix::Core::PlayerPrefsX
