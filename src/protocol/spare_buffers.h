#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/ordered_map.h"

namespace Tarnix::Detail {

/// Keeps the buffers of the texts and byte lists of a thread's dropped messages for the ones that
/// its next readings make. A login's answer holds more than a thousand strings too long to live
/// inside a `std::string`, and a byte list for each model; each would otherwise be a block of the
/// C library's of its own, made when the answer is read and freed when the models that it
/// replaces go. `Buffer` is `std::string` or `std::vector<uint8_t>`.
template <typename Buffer>
class SpareBuffers {
 public:
  /// Takes the buffer of `buffer`, which is left empty, if it is worth keeping and there is room.
  static void Keep(Buffer& buffer) noexcept {
    const size_t capacity = buffer.capacity();
    if (capacity < kShortest || capacity > kLongest) return;
    Pool* pool = _pool;
    if (!pool || pool->room < capacity) return;
    std::vector<Buffer>& spares = pool->spares[ClassOf(capacity)];
    try {
      buffer.clear();
      spares.push_back(std::move(buffer));
      pool->room -= capacity;
    } catch (...) {
      // Without room for its record the buffer just goes back to the C library.
    }
  }

  /// Gives the empty `buffer` a kept buffer that holds `size` elements, if there is one.
  static void Fit(Buffer& buffer, size_t size) {
    if (size < kShortest || size > kLongest || buffer.capacity() >= size) return;
    Pool* pool = Open();
    if (!pool) return;
    // A class holds the capacities from one power of two to the next: its last spare may be too
    // small, but any spare of a class above is big enough.
    for (size_t sizeClass = ClassOf(size); sizeClass < kClasses; ++sizeClass) {
      std::vector<Buffer>& spares = pool->spares[sizeClass];
      if (spares.empty() || spares.back().capacity() < size) continue;
      pool->room += spares.back().capacity();
      buffer = std::move(spares.back());
      spares.pop_back();
      return;
    }
  }

 private:
  static constexpr bool kText = std::is_same_v<Buffer, std::string>;
  // Texts of up to 15 characters live inside the string.
  static constexpr size_t kShortest = kText ? 16 : 64;
  static constexpr size_t kLongest = kText ? 4096 : 256 * 1024;
  static constexpr size_t kCapacity = 1024 * 1024;
  static constexpr size_t kClasses = std::bit_width(kLongest);

  static constexpr size_t ClassOf(size_t capacity) {
    return static_cast<size_t>(std::bit_width(capacity)) - 1;
  }

  struct Pool {
    std::vector<Buffer> spares[kClasses];
    size_t room = kCapacity;
  };

  /// Hands the buffers back when its thread ends; nothing is kept after that. Only a thread that
  /// reads keeps anything.
  struct Closer {
    ~Closer() {
      delete _pool;
      _pool = nullptr;
    }
  };

  static Pool* Open() noexcept {
    if (_pool || _opened) return _pool;
    _opened = true;  // once at most
    try {
      thread_local const Closer closer;
      _pool = new Pool;
    } catch (...) {
    }
    return _pool;
  }

  static constinit inline thread_local Pool* _pool = nullptr;
  static constinit inline thread_local bool _opened = false;
};

// Hand the buffers of a member of a message to its thread's spares as the message goes.

inline void KeepBuffers(std::string& text) noexcept {
  SpareBuffers<std::string>::Keep(text);
}

inline void KeepBuffers(std::vector<uint8_t>& bytes) noexcept {
  SpareBuffers<std::vector<uint8_t>>::Keep(bytes);
}

template <typename Buffer>
void KeepBuffers(std::optional<Buffer>& buffer) noexcept {
  if (buffer) KeepBuffers(*buffer);
}

template <typename Buffer>
void KeepBuffers(std::vector<Buffer>& list) noexcept {
  for (Buffer& buffer : list) KeepBuffers(buffer);
}

template <typename K, typename V>
void KeepBuffers(OrderedMap<K, V>& map) noexcept {
  constexpr bool kKeys = std::is_same_v<K, std::string>;
  constexpr bool kValues =
      std::is_same_v<V, std::string> || std::is_same_v<V, std::vector<uint8_t>>;
  if constexpr (kKeys || kValues) {
    for (auto& [key, value] : map) {
      if constexpr (kKeys) KeepBuffers(key);
      if constexpr (kValues) KeepBuffers(value);
    }
  }
}

}  // namespace Tarnix::Detail
