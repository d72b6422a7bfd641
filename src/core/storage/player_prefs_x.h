#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/protobuf_message.h"

/// Flags, 64-bit numbers, arrays and whole messages in the device's settings, which by themselves
/// hold only integers, floats and texts. Later versions of the game read these stored forms, so
/// they must not change. An entry that cannot be read is logged and gives the empty result.
namespace Tarnix::Core::PlayerPrefsX {

/// The first byte of a stored array.
enum class ArrayType : uint8_t { Float, Int32, Bool, String, Vector2, Vector3, Quaternion, Color };

/// Stored as 1 or 0; only 1 reads as true.
bool GetBool(const std::string& name, bool defaultValue = false);
bool SetBool(const std::string& name, bool value);

int GetInt(const std::string& key);
void SetInt(const std::string& key, int value);
void UnsetInt(const std::string& key);

/// Stored as two integers, under the key plus "_lowBits" and "_highBits".
int64_t GetLong(const std::string& key, int64_t defaultValue = 0);
void SetLong(const std::string& key, int64_t value);
void UnsetLong(const std::string& key);

struct LongHalves {
  int lowBits;
  int highBits;
};
LongHalves SplitLong(int64_t input);
int64_t UnsplitLong(int lowBits, int highBits);

std::vector<int> GetIntArray(const std::string& key);
bool SetIntArray(const std::string& key, const std::vector<int>& intArray);

/// Stored as an integer array of halves. Nothing when that has an odd length.
std::optional<std::vector<int64_t>> GetLongArray(const std::string& key);
bool SetLongArray(const std::string& key, const std::vector<int64_t>& longArray);

std::vector<std::string> GetStringArray(const std::string& key);
/// Fails, storing nothing, when a text is longer than 255 UTF-16 units.
bool SetStringArray(const std::string& key, const std::vector<std::string>& stringArray);

/// Stores the bytes as Base64.
bool SaveBytes(const std::string& key, std::span<const uint8_t> bytes);

void SetProtobufMessage(const std::string& key, const ProtobufMessage& message);
/// Merges the stored message into `message`; false when there is none.
bool ReadProtobufMessage(const std::string& key, ProtobufMessage& message);

/// Empty when there is none.
template <class T>
Ref<T> GetProtobufMessage(const std::string& key) {
  Ref<T> message = New<T>();
  return ReadProtobufMessage(key, *message) ? message : nullptr;
}

}  // namespace Tarnix::Core::PlayerPrefsX
