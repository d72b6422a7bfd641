#pragma once

#include <atomic>
#include <exception>
#include <optional>
#include <span>
#include <string>

#include "base/errors.h"
#include "protocol/message_type.h"

namespace Tarnix::Core::GameContext {

/// Somewhere that keeps one message between runs.
template <typename T>
class IProtobufCache {
 public:
  virtual ~IProtobufCache() = default;

  /// Empty when nothing usable is kept.
  virtual Ref<T> ReadFromCache() = 0;
  /// False on any failure, which leaves what was kept before.
  virtual bool WriteToCache(const Ref<T>& message) = 0;
  /// False when what was kept is still there. A deletion can fail, as in a folder turned
  /// read-only, and a caller that reports a copy gone, or the only copy left, must know which.
  virtual bool DeleteCache() = 0;
};

}  // namespace Tarnix::Core::GameContext

namespace Tarnix::Core::Protobuf {

/// A file of a cache couldn't be written.
class ProtobufCacheException : public Error {
 public:
  using Error::Error;
};

/// What a cache does with its file, whatever the message's type: written and compiled once, and
/// keeping nothing itself. Each cache keeps its own path and hands it over.
class ProtobufCacheFile {
 public:
  /// Waits until the file at `path`, and its name in its folder, are on the device. A file that
  /// is no longer there has nothing left to lose. False on a failure of the device.
  static bool FlushToDevice(const std::string& path);

 protected:
  static bool Exists(const std::string& cachePath);
  /// The record that the file keeps, its check taken off; nothing when there is no file. A file
  /// of a build before the check is read as it stands. Throws `DecodeError` when the check
  /// doesn't hold, and `IoError` when the file can't be read.
  static std::optional<Bytes> ReadChecked(const std::string& cachePath);
  /// False when the file is still there: the folder refused its removal.
  static bool Delete(const std::string& cachePath);
  /// Flushes `data`, with its check after it, to a temporary file beside `outputPath`, then
  /// renames that over it. Unflushed,
  /// the file is only handed to the system, which keeps it whatever becomes of the game but not
  /// through a loss of power, until `FlushToDevice` has had it.
  static void Replace(const std::string& outputPath, std::span<const uint8_t> data,
                      const MessageType& type, uint32_t uniqueId, bool flush = true);
};

/// Keeps one message in one file. However a write is interrupted, the file holds either the old
/// message or the new one. A check follows the message, as a field that no message has, which
/// every reader passes over: a value changed where it stands still decodes, and only the check
/// shows the file damaged. It is a plain value, so a worker thread may use it.
template <typename T>
class ProtobufCache final : public GameContext::IProtobufCache<T>, public ProtobufCacheFile {
 public:
  explicit ProtobufCache(std::string cachePath) : cachePath(std::move(cachePath)) {}

  bool CacheExists() const { return Exists(cachePath); }

  /// A file that can't be decoded, or whose check doesn't hold, is deleted, so that the next start
  /// doesn't trip over it too. One that can't be opened or read now, as for want of a free
  /// descriptor, reads as nothing and is kept: it may hold the one copy of its record.
  Ref<T> ReadFromCache() override {
    try {
      const std::optional<Bytes> message = ReadChecked(cachePath);
      return message ? ProtobufMessage::Deserialize<T>(*message) : nullptr;
    } catch (const IoError&) {
      return nullptr;
    } catch (const std::exception&) {
      DeleteCache();
      return nullptr;
    }
  }

  bool WriteToCache(const Ref<T>& message) override {
    try {
      return message && WriteToFile(cachePath, message->Serialize());
    } catch (const std::exception&) {
      return false;
    }
  }

  /// As `WriteToCache`, but the file only outlives the game's end until `FlushToDevice` has had
  /// it: the wait for the device is left to whoever can spare it.
  bool WriteToCacheUnflushed(const Ref<T>& message) {
    try {
      return message && WriteToFile(cachePath, message->Serialize(), false);
    } catch (const std::exception&) {
      return false;
    }
  }

  bool DeleteCache() override { return Delete(cachePath); }

  /// Returns true, or throws ProtobufCacheException.
  bool WriteToFile(const std::string& outputPath, std::span<const uint8_t> data,
                   bool flush = true) {
    Replace(outputPath, data, T::kType, uniqueid++, flush);
    return true;
  }

 private:
  std::string cachePath;
  /// Makes the temporary names unique, for all caches of this message type.
  static inline std::atomic<uint32_t> uniqueid{0};
};

}  // namespace Tarnix::Core::Protobuf

namespace Tarnix {

// The file caches of every layer name the contract and the cache without their namespaces.
using Core::GameContext::IProtobufCache;
using Core::Protobuf::ProtobufCache;
using Core::Protobuf::ProtobufCacheException;
using Core::Protobuf::ProtobufCacheFile;

}  // namespace Tarnix
