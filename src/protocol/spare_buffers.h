#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/ordered_map.h"
#include "base/slab_heap.h"
#include "base/slabs.h"

namespace Tarnix::Detail {

/// What the spares of all kinds of one thread hold, in bytes, and the most they may hold.
inline constinit thread_local size_t keptBufferBytes = 0;
inline constexpr size_t kMostKeptBufferBytes = 2 * 1024 * 1024;
/// Set on a thread that keeps no spares (`KeepNoSpareMemory`).
inline constinit thread_local bool keepsNoBuffers = false;

/// Keeps the buffers of the texts and lists of a thread's dropped messages for the ones that its
/// next readings make. A login's answer holds more than a thousand strings too long to live inside
/// a `std::string`, a byte list for each model and a thousand lists; each would otherwise be a
/// block of the C library's of its own, made when the answer is read and freed when the models
/// that it replaces go. `Buffer` is `std::string` or a `std::vector`.
template <typename Buffer>
class SpareBuffers {
 public:
  /// Takes the buffer of `buffer`, if it is worth keeping and there is room. A list is emptied
  /// first; a text keeps its characters until it is handed out, since emptying it would touch
  /// memory that a large reply's dropping otherwise never reaches.
  static void Keep(Buffer& buffer) noexcept {
    const size_t capacity = buffer.capacity();
    if (capacity < kShortest || capacity > kLongest || keepsNoBuffers) return;
    // A buffer carved from a slab goes back to it, so that the slab empties as its reply goes.
    if (Slabs::Holds(buffer.data())) return;
    Pool* pool = _pool;
    if (!pool) return;
    // Emptying a list of records drops them, and they may give spares of their own.
    if constexpr (!kIsText) buffer.clear();
    const size_t bytes = capacity * kElementSize;
    if (keptBufferBytes + bytes > kMostKeptBufferBytes) return;
    try {
      const size_t sizeClass = ClassOf(capacity);
      pool->spares[sizeClass].push_back(std::move(buffer));
      pool->held |= uint32_t{1} << sizeClass;
      keptBufferBytes += bytes;
    } catch (...) {
      // Without room for its record the buffer just goes back to the C library.
    }
  }

  /// Gives the empty `buffer` a kept buffer that holds `size` elements, if there is one.
  static void Fit(Buffer& buffer, size_t size) {
    if (size < kShortest || size > kLongest || buffer.capacity() >= size) return;
    // Carved beside its record instead, where the thread carves.
    if (Slabs::Carving() && SlabHeap::CarvesBuffers()) return;
    Pool* pool = Open();
    if (!pool) return;
    if (TakeFrom(*pool, buffer, size)) return;
    // Only a thread that has run out of spares altogether, such as a new one, takes the depot's.
    if (pool->held == 0 && Adopt(*pool)) TakeFrom(*pool, buffer, size);
  }

 private:
  static constexpr size_t kElementSize = sizeof(typename Buffer::value_type);
  static constexpr bool kIsText = std::is_same_v<Buffer, std::string>;
  // Texts of up to 15 characters live inside the string; a block of less than 16 bytes is not
  // worth the trouble.
  static constexpr size_t kShortest = (16 + kElementSize - 1) / kElementSize;
  static constexpr size_t kLongest = 256 * 1024 / kElementSize;
  static constexpr size_t kClasses = std::bit_width(kLongest);
  static_assert(kClasses <= 32);

  static constexpr size_t ClassOf(size_t capacity) {
    return static_cast<size_t>(std::bit_width(capacity)) - 1;
  }

  struct Pool {
    std::vector<Buffer> spares[kClasses];
    uint32_t held = 0;  // a bit for each class that has spares, so that a miss costs little
    size_t classBytes[kClasses] = {};  // kept up in the depot's pool only
  };

  /// What the threads have handed over: what a thread kept when it ended. A thread whose spares
  /// have run out takes as much of it as its room allows, so that a new worker
  /// that reads a login's answer starts from buffers that the process has already touched.
  /// Trivially destructible, so that a thread that ends after the program's statics are gone
  /// still finds it.
  struct Depot {
    std::mutex lock;
    Pool* pool = nullptr;
    size_t bytes = 0;
    std::atomic<bool> held = false;
  };

  static bool TakeFrom(Pool& pool, Buffer& buffer, size_t size) {
    // A class holds the capacities from one power of two to the next: its last spare may be too
    // small, but any spare of a class above is big enough.
    for (uint32_t candidates = pool.held & ~((uint32_t{1} << ClassOf(size)) - 1); candidates;
         candidates &= candidates - 1) {
      const auto sizeClass = static_cast<size_t>(std::countr_zero(candidates));
      std::vector<Buffer>& spares = pool.spares[sizeClass];
      if (spares.back().capacity() < size) continue;
      keptBufferBytes -= spares.back().capacity() * kElementSize;
      buffer = std::move(spares.back());
      spares.pop_back();
      if constexpr (kIsText) buffer.clear();
      if (spares.empty()) pool.held &= ~(uint32_t{1} << sizeClass);
      return true;
    }
    return false;
  }

  /// Takes as many of the depot's buffers as the thread has room for; false when it took none.
  static bool Adopt(Pool& pool) {
    if (!_depot.held.load(std::memory_order_relaxed)) return false;
    if (keptBufferBytes + kShortest * kElementSize > kMostKeptBufferBytes) return false;
    bool took = false;
    std::scoped_lock hold(_depot.lock);
    if (!_depot.pool) return false;
    for (size_t sizeClass = 0; sizeClass < kClasses; ++sizeClass) {
      std::vector<Buffer>& theirs = _depot.pool->spares[sizeClass];
      std::vector<Buffer>& mine = pool.spares[sizeClass];
      if (theirs.empty()) continue;
      size_t& theirBytes = _depot.pool->classBytes[sizeClass];
      if (mine.empty() && keptBufferBytes + theirBytes <= kMostKeptBufferBytes) {
        // The whole class at once, list and all.
        mine.swap(theirs);
        pool.held |= uint32_t{1} << sizeClass;
        keptBufferBytes += theirBytes;
        _depot.bytes -= theirBytes;
        theirBytes = 0;
        took = true;
        continue;
      }
      try {
        mine.reserve(mine.size() + theirs.size());
      } catch (...) {
        break;
      }
      while (!theirs.empty()) {
        const size_t bytes = theirs.back().capacity() * kElementSize;
        if (keptBufferBytes + bytes > kMostKeptBufferBytes) break;
        try {
          mine.push_back(std::move(theirs.back()));
        } catch (...) {
          break;
        }
        theirs.pop_back();
        pool.held |= uint32_t{1} << sizeClass;
        keptBufferBytes += bytes;
        _depot.bytes -= bytes;
        theirBytes -= bytes;
        took = true;
      }
    }
    if (_depot.bytes == 0) _depot.held.store(false, std::memory_order_relaxed);
    return took;
  }

  static void ToDepot(Buffer& buffer) noexcept {
    const size_t bytes = buffer.capacity() * kElementSize;
    std::scoped_lock hold(_depot.lock);
    if (_depot.bytes + bytes > kMostKeptBufferBytes) return;
    try {
      if (!_depot.pool) _depot.pool = new Pool;
      const size_t sizeClass = ClassOf(buffer.capacity());
      _depot.pool->spares[sizeClass].push_back(std::move(buffer));
      _depot.pool->classBytes[sizeClass] += bytes;
      _depot.bytes += bytes;
      _depot.held.store(true, std::memory_order_relaxed);
    } catch (...) {
    }
  }

  /// Hands the buffers to the depot when its thread ends, as far as it has room, and the rest
  /// back; the thread keeps nothing after that. Only a thread that reads keeps anything.
  struct Closer {
    ~Closer() {
      Pool* pool = std::exchange(_pool, nullptr);
      for (std::vector<Buffer>& spares : pool->spares) {
        for (Buffer& spare : spares) {
          keptBufferBytes -= spare.capacity() * kElementSize;
          ToDepot(spare);
        }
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
  static Depot _depot;
};

template <typename Buffer>
constinit typename SpareBuffers<Buffer>::Depot SpareBuffers<Buffer>::_depot;

/// Keeps the whole entry lists of a thread's dropped dictionaries of texts, the texts still in
/// them, so that the next such dictionary that the thread reads writes each text into a buffer
/// that is already there, instead of handing every text's buffer back and taking one again. A
/// login's answer holds thousands of such texts, most of them in one dictionary.
template <typename Entries>
class SpareEntries {
 public:
  /// Takes the list, or hands its texts to `SpareBuffers` when it isn't worth keeping whole.
  static void Keep(Entries& entries) noexcept {
    if (entries.size() >= kFewest && entries.size() <= kMost && !InSlabs(entries)) {
      size_t bytes = entries.capacity() * sizeof(typename Entries::value_type);
      for (const auto& entry : entries) {
        if (entry) bytes += Held(entry->first) + Held(entry->second);
      }
      std::vector<Store>* stores = Open();
      if (stores && stores->size() < kMostStores &&
          keptBufferBytes + bytes <= kMostKeptBufferBytes) {
        try {
          stores->push_back({std::move(entries), bytes});
          keptBufferBytes += bytes;
          return;
        } catch (...) {
        }
      }
    }
    for (auto& entry : entries) {
      if (!entry) continue;
      KeepTextBuffer(entry->first);
      KeepTextBuffer(entry->second);
    }
  }

  /// The kept list that best fits `count` entries: the smallest that holds as many, else the
  /// largest, of those within twice as many or half as many. Empty when none is kept, or when
  /// `count` is too few for a list to have been kept for it. A list much longer than `count`
  /// stays for the dictionary that it came from: a small dictionary read before a large one
  /// would otherwise take the large one's texts and give most of them back one by one, and the
  /// large one would then find no list of its size.
  static Entries Take(size_t count) noexcept {
    if (!_stores || _stores->empty() || count < kFewest) return {};
    if (Slabs::Carving() && SlabHeap::CarvesBuffers()) return {};
    std::vector<Store>& stores = *_stores;
    const auto fits = [count](size_t size) { return size <= 2 * count && 2 * size >= count; };
    size_t best = stores.size();
    for (size_t i = 0; i < stores.size(); ++i) {
      const size_t size = stores[i].entries.size();
      if (!fits(size)) continue;
      if (best == stores.size()) {
        best = i;
        continue;
      }
      const size_t bestSize = stores[best].entries.size();
      if (bestSize >= count ? size >= count && size < bestSize : size > bestSize) best = i;
    }
    if (best == stores.size()) return {};
    std::swap(stores[best], stores.back());
    Entries entries = std::move(stores.back().entries);
    keptBufferBytes -= stores.back().bytes;
    stores.pop_back();
    return entries;
  }

 private:
  static constexpr size_t kFewest = 8;
  static constexpr size_t kMost = 64 * 1024;
  static constexpr size_t kMostStores = 16;

  struct Store {
    Entries entries;
    size_t bytes;
  };

  /// Whether the texts were carved from slabs, as those of a large reply are: kept, they would
  /// keep their slabs.
  static bool InSlabs(const Entries& entries) {
    for (const auto& entry : entries) {
      if (!entry) continue;
      if (Held(entry->first)) return Slabs::Holds(entry->first.data());
      if (Held(entry->second)) return Slabs::Holds(entry->second.data());
    }
    return false;
  }

  static size_t Held(const std::string& text) {
    return text.capacity() >= 16 ? text.capacity() : 0;
  }

  static void KeepTextBuffer(std::string& text) noexcept {
    if (text.capacity() >= 16) SpareBuffers<std::string>::Keep(text);
  }

  /// When the thread ends, its texts go to the text spares, and with them to the next threads.
  /// After that the thread keeps no lists: messages that go later, with the program's statics,
  /// give their texts back one by one, or to the C library.
  struct Closer {
    ~Closer() {
      std::vector<Store>* stores = std::exchange(_stores, nullptr);
      if (!stores) return;
      for (Store& store : *stores) {
        keptBufferBytes -= store.bytes;
        for (auto& entry : store.entries) {
          if (!entry) continue;
          KeepTextBuffer(entry->first);
          KeepTextBuffer(entry->second);
        }
      }
      delete stores;
    }
  };

  static std::vector<Store>* Open() noexcept {
    if (_stores || _opened) return _stores;
    _opened = true;  // once at most
    try {
      thread_local const Closer closer;
      _stores = new std::vector<Store>;
    } catch (...) {
    }
    return _stores;
  }

  static constinit inline thread_local std::vector<Store>* _stores = nullptr;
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
  if constexpr (std::is_same_v<K, std::string> && std::is_same_v<V, std::string>) {
    typename OrderedMap<K, V>::Storage entries = map.ReleaseEntries();
    SpareEntries<typename OrderedMap<K, V>::Storage>::Keep(entries);
    return;
  }
  constexpr bool kKeys = std::is_same_v<K, std::string>;
  constexpr bool kValues =
      std::is_same_v<V, std::string> || std::is_same_v<V, std::vector<uint8_t>>;
  if constexpr (kKeys || kValues) {
    map.ForEachHeld([](K& key, V& value) {
      if constexpr (kKeys) KeepBuffers(key);
      if constexpr (kValues) KeepBuffers(value);
    });
  }
}

}  // namespace Tarnix::Detail
