#include "engine/content/bundle_cache.h"

#include <fmt/core.h>

#include <charconv>
#include <chrono>

#include "base/static.h"
#include "engine/content/content_layout.h"
#include "engine/runtime/time.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"

namespace Tarnix {

std::optional<Hash128> Hash128::Parse(std::string_view text) {
  constexpr size_t kHalf = 16;
  const auto parse = [](std::string_view digits, uint64_t& value) {
    return std::from_chars(digits.begin(), digits.end(), value, 16).ptr == digits.end();
  };
  Hash128 hash;
  if (text.size() != 2 * kHalf || !parse(text.substr(0, kHalf), hash.high) ||
      !parse(text.substr(kHalf), hash.low)) {
    return std::nullopt;
  }
  return hash;
}

std::string Hash128::ToString() const {
  return fmt::format("{:016x}{:016x}", high, low);
}

namespace BundleCache {
namespace {

namespace fs = std::filesystem;

struct Limits {
  int64_t space = int64_t{4} << 30;
  int expirationDelay = 150 * 24 * 60 * 60;
};
Static<Limits> limits;

/// A copy's modification time is when it was last used, by the engine's clock.
struct Copy {
  fs::path path;
  fs::file_time_type lastUsed;
  int64_t size;
};

fs::file_time_type Now() {
  const std::chrono::milliseconds sinceEpoch(Time::UtcNow().UnixMilliseconds());
  return std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(sinceEpoch));
}

fs::path Root() {
  return DataDirectory::Path() / "bundles";
}

fs::path FolderOf(std::string_view bundle) {
  bundle = bundle.substr(0, bundle.find('?'));
  bundle = bundle.substr(bundle.rfind('/') + 1);
  if (bundle.ends_with(ContentLayout::kBundleExtension)) {
    bundle.remove_suffix(ContentLayout::kBundleExtension.size());
  }
  // With a suffix, even an empty name is a folder of its own.
  return Root() / (Files::SafeName(bundle) + ".versions");
}

std::vector<Copy> CopiesIn(const fs::path& folder) {
  std::vector<Copy> copies;
  // A folder that can't be read is passed over, and one that can't be opened ends the walk with
  // what it found: a step that failed would otherwise throw into whoever asked.
  std::error_code walking;
  for (fs::recursive_directory_iterator
           entry(folder, fs::directory_options::skip_permission_denied, walking),
       end;
       !walking && entry != end; entry.increment(walking)) {
    if (!Hash128::Parse(entry->path().filename().string())) continue;
    // Each step says whether it failed, and a later one that works would clear what an earlier
    // said: a folder named as a copy has no size, yet has a time.
    std::error_code sizing;
    std::error_code dating;
    const auto size = static_cast<int64_t>(entry->file_size(sizing));
    const fs::file_time_type lastUsed = entry->last_write_time(dating);
    if (!sizing && !dating) copies.push_back({entry->path(), lastUsed, size});
  }
  return copies;
}

void Delete(const fs::path& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

}  // namespace

bool Holds(std::string_view bundle, Hash128 version) {
  std::error_code ignored;
  return fs::is_regular_file(PathOf(bundle, version), ignored);
}

std::vector<Hash128> VersionsOf(std::string_view bundle) {
  std::vector<Hash128> versions;
  for (const Copy& copy : CopiesIn(FolderOf(bundle))) {
    versions.push_back(*Hash128::Parse(copy.path.filename().string()));
  }
  return versions;
}

void MarkUsed(std::string_view bundle, Hash128 version) {
  std::error_code ignored;
  fs::last_write_time(PathOf(bundle, version), Now(), ignored);
}

void Remove(std::string_view bundle, Hash128 version) {
  Delete(PathOf(bundle, version));
}
void RemoveAllVersions(std::string_view bundle) {
  Delete(FolderOf(bundle));
}
void Clear() {
  Delete(Root());
}

int64_t SpaceUsed() {
  int64_t bytes = 0;
  for (const Copy& copy : CopiesIn(Root())) bytes += copy.size;
  return bytes;
}

int64_t MaximumSpace() {
  return limits->space;
}

void SetMaximumSpace(int64_t bytes) {
  limits->space = bytes;
  EnforceLimits();
}

int ExpirationDelay() {
  return limits->expirationDelay;
}

void SetExpirationDelay(int seconds) {
  limits->expirationDelay = seconds;
  EnforceLimits();
}

fs::path PathOf(std::string_view bundle, Hash128 version) {
  return FolderOf(bundle) / version.ToString();
}

void EnforceLimits() {
  std::vector<Copy> copies = CopiesIn(Root());
  std::ranges::sort(copies, std::greater(), &Copy::lastUsed);
  const std::chrono::seconds delay(limits->expirationDelay);
  // A copy's time may lie anywhere in the file system's range, so its age would be a difference
  // that can overflow; the earliest time still fresh is one that can't.
  const fs::file_time_type freshSince = Now() - delay;
  int64_t kept = 0;
  for (const Copy& copy : copies) {
    const bool expired = delay.count() <= 0 || copy.lastUsed < freshSince;
    if (expired || kept + copy.size > limits->space) {
      Delete(copy.path);
    } else {
      kept += copy.size;
    }
  }
}

}  // namespace BundleCache
}  // namespace Tarnix
