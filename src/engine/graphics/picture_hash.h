#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace Tarnix {

/// A running hash of what decides a picture, taken eight bytes at a time: the marks of a frame
/// hash every vertex on the screen, and a byte at a time that cost more than the rest of an idle
/// frame. Each step is a bijection of the hash for a given word, so two runs that differ in one
/// word always differ in the end. Fields go in one by one, as structs have padding.
class PictureHash {
 public:
  void Word(uint64_t word) {
    _hash = (_hash ^ word) * 0x9E3779B97F4A7C15;
    _hash ^= _hash >> 29;
  }

  void Bytes(const void* bytes, size_t size) {
    const auto* byte = static_cast<const uint8_t*>(bytes);
    for (; size >= 8; size -= 8, byte += 8) {
      uint64_t word;
      std::memcpy(&word, byte, 8);
      Word(word);
    }
    if (size == 0) return;
    uint64_t word = 0;
    std::memcpy(&word, byte, size);
    // The length in the top byte, which a shorter tail leaves empty, tells "1" from "1, 0".
    Word(word | uint64_t{size} << 56);
  }

  template <class T>
    requires std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>
  void Add(T value) {
    if constexpr (sizeof value == 8) {
      uint64_t word;
      std::memcpy(&word, &value, 8);
      Word(word);
    } else {
      Bytes(&value, sizeof value);
    }
  }

  /// Never 0, which stands for "unknown" among pictures.
  uint64_t Value() const { return _hash | 1; }

 private:
  uint64_t _hash = 0xCBF29CE484222325;
};

}  // namespace Tarnix
