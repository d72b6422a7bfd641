/*
 * Loads the server's YAML game data and turns it into messages. The constructor reads every file's
 * text, fills in the times and derives the version; parsing waits until a file is first needed.
 * Model goes through Read, which goes through Merged and Parse, and each stage keeps its result:
 * the shared message, the serialized bytes and the parsed nodes. One recursive mutex covers these
 * caches, because the stages lock it again while a caller further up still holds it.
 */
#include "server/game_data.h"

#include <yaml-cpp/yaml.h>

#include <charconv>

#include "base/format.h"
#include "base/lists.h"
#include "engine/content/content_layout.h"
#include "message_yaml/message_yaml.h"
#include "server/storage/digest.h"
#include "server/storage/read_file.h"

namespace Tarnix::Server {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kCreated = "$created";
constexpr size_t kVersionDigits = 12;

/// Takes a term such as "+2d" off the text, and gives it in seconds.
std::optional<int64_t> TakeOffset(std::string_view& text) {
  static const std::map<char, int> kUnits{{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 86400}};
  if (!text.starts_with('+') && !text.starts_with('-')) return std::nullopt;

  int64_t amount = 0;
  const char* end = text.data() + text.size();
  // Parsing starts past the sign because from_chars accepts no plus. A number that is too large,
  // or has no known unit after it, leaves the text untouched, so the term stays in the output as
  // written.
  const auto [unit, error] = std::from_chars(text.data() + 1, end, amount);
  if (error != std::errc() || unit == end || !kUnits.contains(*unit)) return std::nullopt;

  const int sign = text.front() == '-' ? -1 : 1;
  text = {unit + 1, end};
  return sign * amount * kUnits.at(*unit);
}

// With a creation time of 1000, "$created+2d-30m" becomes 1000 + 172800 - 1800 = 172000. Text
// already handled is cut off the front, so the search never looks at its own output.
std::string FillInTimes(std::string_view text, int64_t createdTime) {
  std::string result;
  for (size_t at = text.find(kCreated); at != text.npos; at = text.find(kCreated)) {
    result += text.substr(0, at);
    text.remove_prefix(at + kCreated.size());
    int64_t time = createdTime;
    while (const auto offset = TakeOffset(text)) time += *offset;
    result += std::to_string(time);
  }
  return result += text;
}

/// Relative to the folder: the core's first, and then by name.
std::vector<fs::path> FilesIn(const fs::path& folder) {
  if (!fs::is_directory(folder))
    throw IoError(
        Format("There is no game data in {0}: build the target `content`.", folder.string()));

  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(folder));
  }
  // Directory iteration has no set order, while both the version and the merging depend on it.
  // False sorts before true, so the core's files lead.
  StableSortBy(files,
               [](const fs::path& file) { return std::pair(*file.begin() != "core", file); });
  return files;
}

/// A list's node counts its entries when first asked, and keeps the count: asked now, it only reads
/// from then on, whichever threads ask.
void CountEveryList(const YAML::Node& node) {
  if (node.IsSequence()) node.size();
  if (!node.IsSequence() && !node.IsMap()) return;
  for (const auto& entry : node) {
    if (node.IsMap()) {
      CountEveryList(entry.first);
      CountEveryList(entry.second);
    } else {
      CountEveryList(entry);
    }
  }
}

}  // namespace

GameData::GameData(const fs::path& contentDirectory, int64_t createdTime)
    : _createdTime(createdTime) {
  const fs::path folder = contentDirectory / ContentLayout::kServerFolder;
  // The digest takes the files' text before the times are filled in, so the creation time has to
  // go in separately.
  std::string everything = std::to_string(createdTime);
  for (const fs::path& path : FilesIn(folder)) {
    const std::optional<std::string> text = ReadFile(folder / path);
    if (!text) throw IoError("Cannot read " + (folder / path).string());
    everything += path.string() + *text;
    // Keyed by the bare file name, so files of different features with the same name share one
    // list, in sorted order. A list is created only together with its first file and is therefore
    // never empty.
    _files[path.filename()].push_back({path, FillInTimes(*text, createdTime)});
  }
  // Every slot exists before the first lookup and the map does not change afterwards, which is
  // what lets Model search it without the lock.
  for (const GameModelInfo* model : Catalog::Instance().gameModels) _models.try_emplace(model);
  _version = Digest(everything).substr(0, kVersionDigits);
}

ProtobufMessage& GameData::Model(const GameModelInfo& model) {
  Slot& slot = _models.at(&model);
  // Pairs with the release store below: a thread that sees the pointer also sees the finished
  // message. Threads that find it null queue on the mutex, and the later ones find the message
  // already made.
  if (ProtobufMessage* ready = slot.ready.load(std::memory_order_acquire)) return *ready;
  const std::lock_guard lock(_mutex);
  if (!slot.message) slot.message = Read(model.file, *model.type);
  slot.ready.store(slot.message.Get(), std::memory_order_release);
  return *slot.message;
}

Ref<ProtobufMessage> GameData::Read(std::string_view fileName, const MessageType& type) const {
  const Bytes* bytes = nullptr;
  {
    const std::lock_guard lock(_mutex);
    const auto key = std::pair(std::string(fileName), &type);
    auto made = _read.find(key);
    // If merging throws, nothing is stored, and the next call tries again.
    if (made == _read.end()) made = _read.emplace(key, Merged(fileName, type)->Serialize()).first;
    bytes = &made->second;  // never changed nor moved once made
  }
  Ref<ProtobufMessage> message = type.make();
  // Each caller gets a message decoded from the kept bytes, so changing one does not affect
  // another. A std::map's entries stay in place when others are added, so the pointer remains good
  // after the lock is released.
  message->Deserialize(*bytes);
  return message;
}

// Files that hold a map are merged one by one in file order, and the joined list goes in last. An
// empty file adds nothing, and a model without a file name is an empty message.
Ref<ProtobufMessage> GameData::Merged(std::string_view fileName, const MessageType& type) const {
  Ref<ProtobufMessage> message = type.make();
  if (fileName.empty()) return message;
  // Every feature can add to a model that is a list: their entries are read as one list, since
  // decoding a list replaces the one before.
  YAML::Node entries(YAML::NodeType::Sequence);
  std::string firstListPath;
  for (const File& file : FilesNamed(fileName)) {
    const YAML::Node& node = Parse(file);
    if (node.IsSequence()) {
      if (firstListPath.empty()) firstListPath = file.path;
      for (const YAML::Node& entry : node) entries.push_back(entry);
    } else if (!node.IsNull()) {
      MessageYaml::Merge(node, *message, file.path);
    }
  }
  // Errors in the joined list are reported under the first list's path, whichever file the entry
  // came from.
  if (entries.size() > 0) MessageYaml::Merge(entries, *message, firstListPath);
  return message;
}

const YAML::Node& GameData::Yaml(std::string_view fileName) const {
  const std::vector<File>& files = FilesNamed(fileName);
  if (files.size() > 1)
    throw InvalidOperationError(Format("Several features have a {0}.", fileName));
  return Parse(files.front());
}

const std::vector<GameData::File>& GameData::FilesNamed(std::string_view fileName) const {
  const auto found = _files.find(fileName);
  if (found == _files.end()) throw IoError(Format("No feature has a server/{0}.", fileName));
  return found->second;
}

const YAML::Node& GameData::Parse(const File& file) const {
  // The lock is held over the check and the parse, so each file is parsed once. The nodes are
  // counted before they are stored, so no caller gets them uncounted.
  const std::lock_guard lock(_mutex);
  try {
    if (!file.parsed) {
      auto parsed = std::make_shared<const YAML::Node>(YAML::Load(file.text));
      CountEveryList(*parsed);
      file.parsed = std::move(parsed);
    }
    return *file.parsed;
  } catch (const YAML::Exception& error) {
    throw MessageYaml::YamlError(Format("{0}:{1}: {2}", file.path, error.mark.line + 1, error.msg));
  }
}

}  // namespace Tarnix::Server
