#pragma once

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "server/catalog.h"

namespace YAML {
class Node;
}

namespace Tarnix::Server {

/// The YAML under each feature's content/<feature>/server. In it, `$created+2d-30m` is a time:
/// that long after the server's database was made. Any thread may read it; what it reads on first
/// use it reads under a lock of its own, and it is shared, unchanged, from then on.
class GameData {
 public:
  GameData(const std::filesystem::path& contentDirectory, int64_t createdTime);

  /// Changes with any file, with any bundle and with the creation time. Clients keep versioned
  /// data for as long as it stays the same.
  const std::string& Version() const { return _version; }
  void SetVersion(std::string version) { _version = std::move(version); }
  int64_t CreatedTime() const { return _createdTime; }

  /// Read on first use, and shared from then on.
  ProtobufMessage& Model(const GameModelInfo& model);
  /// A new message: every file of that name merged, the core's first. Throws when there is none.
  Ref<ProtobufMessage> Read(std::string_view fileName, const MessageType& type) const;
  /// The one file of that name, for tuning that no message can hold.
  const YAML::Node& Yaml(std::string_view fileName) const;

 private:
  struct File {
    std::string path;
    std::string text;
    mutable std::shared_ptr<const YAML::Node> parsed;
  };

  const std::vector<File>& FilesNamed(std::string_view fileName) const;
  const YAML::Node& Parse(const File& file) const;
  Ref<ProtobufMessage> Merged(std::string_view fileName, const MessageType& type) const;

  /// Over what is read on first use. Reading a file joins its nodes to others, so no two
  /// readings run at once.
  mutable std::recursive_mutex _mutex;
  int64_t _createdTime;
  std::string _version;
  std::map<std::string, std::vector<File>, std::less<>> _files;
  /// A game model, once read.
  struct Slot {
    std::atomic<ProtobufMessage*> ready = nullptr;
    Ref<ProtobufMessage> message;
  };
  /// One for each model of the catalogue, made with the data, so that finding one takes no lock.
  std::map<const GameModelInfo*, Slot> _models;
  /// What `Read` made of each file for each type.
  mutable std::map<std::pair<std::string, const MessageType*>, Bytes, std::less<>> _read;
};

}  // namespace Tarnix::Server
