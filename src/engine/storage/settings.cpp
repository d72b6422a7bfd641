#include "engine/storage/settings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <variant>

#include "base/json_numbers.h"
#include "base/log.h"
#include "base/static.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"

namespace Tarnix::Settings {
namespace {

using Json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

constexpr double kSaveInterval = 1;  // seconds; a dragged slider changes a setting every frame

// A number of a damaged file beyond what a setting holds stays at the end of the range, where a cut
// would wrap it round into another value, or, for a float, be undefined.
std::optional<Value> FromJson(const Json& json) {
  if (json.is_number_integer()) return JsonNumbers::IntegerOf<int>(json);
  if (json.is_number_float()) return JsonNumbers::FloatOf(json);
  if (json.is_string()) return json.get<std::string>();
  if (json.is_null()) return NAN;  // which JSON cannot spell
  return std::nullopt;
}

class Store {
 public:
  Store() {
    std::error_code ignored;
    if (!std::filesystem::exists(_path, ignored)) return;
    if (!Load()) {
      SetFileAside(_readError);
    } else if (_valuesLeftOut > 0) {
      SetFileAsideKeepingWhatWasRead();
    }
  }

  ~Store() { Save(); }

  const Value* Find(std::string_view key) const {
    const auto entry = _values.find(key);
    return entry == _values.end() ? nullptr : &entry->second;
  }

  void Set(std::string_view key, Value value) {
    if (const Value* old = Find(key); old && *old == value) return;
    _values[std::string(key)] = std::move(value);
    _isDirty = true;
  }

  void Delete(std::string_view key) { _isDirty |= _values.erase(std::string(key)) > 0; }

  void Clear() {
    _values.clear();
    _isDirty = true;
  }

  bool Save() {
    if (!_isDirty) return true;

    Json json = Json::object();
    for (const auto& [key, value] : _values) {
      std::visit([&](const auto& typed) { json[key] = typed; }, value);
    }
    const std::error_code error =
        Files::WriteAtomically(_path, json.dump(2, ' ', false, Json::error_handler_t::replace));
    // A full disk is worth one line, not one a second.
    if (error && error != _lastError) {
      Log::Warning("Could not save {0}: {1}", _path.string(), error.message());
    }
    _lastError = error;
    // Replaced but not flushed, the file still holds what the next start reads.
    _isDirty = !Files::IsInPlace(error);
    return !_isDirty;
  }

  void SaveIfDue() {
    if (!_isDirty) return;
    if (Time::Real() < _nextSaveTime && !Engine::Current().IsPaused()) return;
    _nextSaveTime = Time::Real() + kSaveInterval;
    Save();
  }

 private:
  /// False when the file can't be read or holds no settings. Each value is read on its own: one
  /// that no setting can hold is left out and counted, and the values after it are kept.
  bool Load() {
    const std::optional<std::string> text = Files::Read(_path, _readError);
    if (!text) return false;
    const Json json = Json::parse(*text, nullptr, false);
    if (!json.is_object()) return false;

    for (const auto& [key, stored] : json.items()) {
      const std::optional<Value> value = FromJson(stored);
      if (!value) {
        ++_valuesLeftOut;
        continue;
      }
      _values[key] = *value;
    }
    return true;
  }

  /// Keeps the file's bytes under another name, as a damaged one's, and writes the values that
  /// could be read back in its place.
  void SetFileAsideKeepingWhatWasRead() {
    const std::string aside = _path.string() + ".damaged";
    std::error_code ignored;
    std::filesystem::rename(_path, aside, ignored);
    _isDirty = true;
    Log::Warning(
        "The settings file is damaged and was moved to {0}: {1} of its values could not be read "
        "and were left out, and the other {2} are kept",
        aside, _valuesLeftOut, _values.size());
  }

  /// Keeps the file's bytes under another name, saying whether it couldn't be read or held no
  /// settings.
  void SetFileAside(std::error_code readError) {
    const std::string aside = _path.string() + ".damaged";
    std::error_code ignored;
    std::filesystem::rename(_path, aside, ignored);
    _values.clear();
    if (readError) {
      Log::Warning("The settings file could not be read ({0}) and was moved to {1}",
                   readError.message(), aside);
    } else {
      Log::Warning("The settings file is damaged and was moved to {0}", aside);
    }
  }

  const std::filesystem::path _path = DataDirectory::Path() / "settings.json";
  std::map<std::string, Value, std::less<>> _values;
  bool _isDirty = false;
  double _nextSaveTime = 0;
  std::error_code _lastError;
  std::error_code _readError;
  int _valuesLeftOut = 0;
};

Static<Store> store;

// This phase also runs while the game is paused, so what the pause handlers stored gets saved.
const FrameStep kSaveStep{FramePhase::Events, [] {
                            if (store.Exists()) store->SaveIfDue();
                          }};

template <class T>
T Get(std::string_view key, T defaultValue) {
  const T* value = std::get_if<T>(store->Find(key));
  return value ? *value : defaultValue;
}

}  // namespace

bool HasKey(std::string_view key) {
  return store->Find(key) != nullptr;
}

int GetInt(std::string_view key, int defaultValue) {
  return Get(key, defaultValue);
}

float GetFloat(std::string_view key, float defaultValue) {
  return Get(key, defaultValue);
}

std::string GetString(std::string_view key, std::string_view defaultValue) {
  return Get(key, std::string(defaultValue));
}

void SetInt(std::string_view key, int value) {
  store->Set(key, value);
}

void SetFloat(std::string_view key, float value) {
  store->Set(key, value);
}

void SetString(std::string_view key, std::string_view value) {
  store->Set(key, std::string(value));
}

void DeleteKey(std::string_view key) {
  store->Delete(key);
}

void DeleteAll() {
  store->Clear();
}

bool Save() {
  return store->Save();
}

}  // namespace Tarnix::Settings
