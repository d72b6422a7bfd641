#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/ordered_map.h"

namespace Tarnix::Detail {

/// What the spares of all kinds of one thread hold, in bytes, and the most they may hold.
inline constinit thread_local size_t keptBufferBytes = 0;
inline constexpr size_t kMostKeptBufferBytes = 2 * 1024 * 1024;

/// Keeps the buffers of the texts and lists of a thread's dropped messages for the ones that its
/// next readings make. A login's answer holds more than a thousand strings too long to live inside
/// a `std::string`, a byte list for each model and a thousand lists; each would otherwise be a
/// block of the C library's of its own, made when the answer is read and freed when the models
/// that it replaces go. `Buffer` is `std::string` or a `std::vector`.
template <typename Buffer>
class SpareBuffers {
 public:
  /// Empties `buffer` and takes its buffer, if it is worth keeping and there is room.
  static void Keep(Buffer& buffer) noexcept {
    const size_t capacity = buffer.capacity();
    if (capacity < kShortest || capacity > kLongest) return;
    Pool* pool = _pool;
    if (!pool) return;
    // Emptying a list of records drops them, and they may give spares of their own.
    buffer.clear();
    const size_t bytes = capacity * kElementSize;
    if (keptBufferBytes + bytes > kMostKeptBufferBytes) return;
    try {
      pool->spares[ClassOf(capacity)].push_back(std::move(buffer));
      keptBufferBytes += bytes;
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
      keptBufferBytes -= spares.back().capacity() * kElementSize;
      buffer = std::move(spares.back());
      spares.pop_back();
      return;
    }
  }

 private:
  static constexpr size_t kElementSize = sizeof(typename Buffer::value_type);
  // Texts of up to 15 characters live inside the string; a block of less than 16 bytes is not
  // worth the trouble.
  static constexpr size_t kShortest = (16 + kElementSize - 1) / kElementSize;
  static constexpr size_t kLongest = 256 * 1024 / kElementSize;
  static constexpr size_t kClasses = std::bit_width(kLongest);

  static constexpr size_t ClassOf(size_t capacity) {
    return static_cast<size_t>(std::bit_width(capacity)) - 1;
  }

  struct Pool {
    std::vector<Buffer> spares[kClasses];
  };

  /// Hands the buffers back when its thread ends; nothing is kept after that. Only a thread that
  /// reads keeps anything.
  struct Closer {
    ~Closer() {
      Pool* pool = std::exchange(_pool, nullptr);
      for (std::vector<Buffer>& spares : pool->spares) {
        for (Buffer& spare : spares) keptBufferBytes -= spare.capacity() * kElementSize;
      }
      delete pool;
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
  if (text.capacity() >= 16) SpareBuffers<std::string>::Keep(text);
}

template <typename E>
void KeepBuffers(std::vector<E>& list) noexcept {
  if constexpr (!std::is_same_v<E, bool>) {  // a vector of bools is packed bits
    if constexpr (std::is_same_v<E, std::string> || std::is_same_v<E, std::vector<uint8_t>>) {
      for (E& element : list) KeepBuffers(element);
    }
    SpareBuffers<std::vector<E>>::Keep(list);
  }
}

template <typename Buffer>
void KeepBuffers(std::optional<Buffer>& buffer) noexcept {
  if (buffer) KeepBuffers(*buffer);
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
